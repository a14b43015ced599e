// The serial reader against a pseudo-terminal: packets cut at each line end, overlong runs dropped, the
// lost device reported, and its settings dialog.
#include "platform/serial/SerialReader.h"
#include "platform/serial/SerialSettingsDialog.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/serial/PseudoTerminal.h"
#include "tests/support/Shots.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Bytes written to the master of a pseudo-terminal reach a reader opened on its slave, and the
// packets it signals pile up in a list the tests compare. Writer and reader share one thread, so
// packets only arrive while a wait runs the event loop. The tests open the reader themselves after
// the constructor has given it the port. Port names, missing ports and the settings dialog are
// tested without the terminal.
struct Leitura {
    // Declared before the reader so that it outlives it: members are destroyed in reverse order.
    cgtest::PseudoTerminal pty;
    cg::SerialReader leitor;
    QStringList pacotes;

    // The port name in `s` is overwritten with the terminal's path; the other settings go through
    // as given. Opening is left to the test, which can attach its spies first.
    explicit Leitura(cg::SerialSettings s = {})
    {
        EXPECT_TRUE(pty.valid());
        s.portName = pty.slavePath();
        leitor.setSettings(s);
        QObject::connect(&leitor, &cg::SerialReader::packetReceived, [this](const QString& p) { pacotes << p; });
    }
    // Writes the pieces one after the other and waits until `esperados` packets came in.
    QStringList envia(const QList<QByteArray>& pedacos, int esperados)
    {
        // Packets of an earlier call would otherwise count towards this one.
        pacotes.clear();
        for (const QByteArray& p : pedacos) {
            EXPECT_TRUE(pty.write(p));
            // Running the event loop between writes lets the reader take each piece by itself;
            // back to back, "abc\r" and "\nxyz\r" could arrive as one read and the split would go
            // untested.
            QTest::qWait(20);
        }
        (void)QTest::qWaitFor([&] { return pacotes.size() >= esperados; }, 2000);
        // A timeout needs no check here: the caller compares the list, and a missing packet shows
        // up there.
        return pacotes;
    }
};

// 44 digits, short enough to pass as a packet, unlike the runs of 256 and 300 bytes that are
// dropped.
const QByteArray kCodigo = "83630000004231700482024112000000000000055555";

// The cases share one open reader, so a new case must finish with a line end, or its leftover
// bytes would join the first packet of the next.
TEST(SerialReader, CortaPacotesEmCrLf)
{
    Leitura l;
    // Created before open(), which emits the signal; a later spy would miss it.
    QSignalSpy conexao(&l.leitor, &cg::SerialReader::connectionChanged);
    ASSERT_TRUE(l.leitor.open()) << l.leitor.errorString().toStdString();
    EXPECT_EQ(conexao.count(), 1);
    EXPECT_TRUE(conexao.at(0).at(0).toBool());

    const QString codigo = QString::fromLatin1(kCodigo);
    struct Caso {
        const char* nome;
        QList<QByteArray> pedacos;
        QStringList esperado;
    };
    // Adjacent literals such as "\x02" "9" stay apart because a hex escape takes every hex digit
    // after it. In that case the bare line ends give no packet and the two control bytes vanish,
    // leaving "98". In the last case 256 bytes without an end start a drop that also swallows
    // "333", so only "4" comes out.
    const Caso casos[] = {
        {"um código", {kCodigo + "\r\n"}, {codigo}},
        {"em três escritas", {"836300", kCodigo.mid(6) + "\r", "\n"}, {codigo}},
        {"dois numa escrita", {"123\r\n" + kCodigo + "\r\n"}, {"123", codigo}},
        {"brancos aparados", {"  " + kCodigo + " \t\r\n"}, {codigo}},
        // A scanner set to a one-character suffix: its codes were once glued together.
        {"CR sozinho termina", {"abc\rxyz\r\n"}, {"abc", "xyz"}},
        {"LF sozinho termina", {"abc\nxyz\n"}, {"abc", "xyz"}},
        {"CR LF em duas leituras é um fim", {"abc\r", "\nxyz\r", "\n"}, {"abc", "xyz"}},
        {"fins sem código e controles", {"\r", "\n", "\r\r\n\n", "\x02" "9\x03" "8\r\n"}, {"98"}},
        {"linha vazia", {"   \r\n", "7\r\n"}, {"7"}},
        {"300 bytes sem fim descartados", {QByteArray(300, '1') + "\r\n" + kCodigo + "\r\n"}, {codigo}},
        {"descarte até o próximo CR LF", {QByteArray(256, '2'), "333\r\n", "4\r\n"}, {"4"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(l.envia(c.pedacos, int(c.esperado.size())), c.esperado) << c.nome;
}

TEST(SerialReader, UmMegabyteSemFimDeLinha)
{
    Leitura l;
    ASSERT_TRUE(l.leitor.open()) << l.leitor.errorString().toStdString();
    // A megabyte exceeds the terminal's buffer, so a plain write would not do: writeAll processes
    // events between partial writes and the reader empties the terminal meanwhile.
    ASSERT_TRUE(l.pty.writeAll(QByteArray(1 << 20, '7')));
    // writeAll returns once the terminal has taken the bytes; the reader may still have the last
    // of them to read.
    QTest::qWait(50);
    EXPECT_TRUE(l.pacotes.isEmpty());
    EXPECT_TRUE(l.leitor.isOpen());
    // The run is dropped up to its line end; the next code comes through.
    EXPECT_EQ(l.envia({"\r\n" + kCodigo + "\r\n"}, 1), QStringList{QString::fromLatin1(kCodigo)});

    // The same run fed straight to the splitter in a single call: what it holds back stays below
    // kMaxPacket however large the input.
    cg::PacketSplitter corte;
    EXPECT_TRUE(corte.feed(QByteArray(1 << 20, '7')).isEmpty());
    EXPECT_LT(corte.pending(), cg::PacketSplitter::kMaxPacket);
    EXPECT_GE(corte.discarded(), 1);
}

TEST(SerialReader, AbreComAjustesQueOPseudoTerminalNaoTemEInformaAQueda)
{
    cg::SerialSettings s;
    s.baudRate = 14400;                       // no standard rate
    s.stopBits = QSerialPort::OneAndHalfStop; // two on Linux
    s.flowControl = QSerialPort::HardwareControl;
    Leitura l(s);
    ASSERT_TRUE(l.leitor.open()) << l.leitor.errorString().toStdString();
    EXPECT_EQ(l.envia({"42\r\n"}, 1), QStringList{"42"});

    // Created after open(), so the list holds no `true` from the opening and the wait ends on the
    // loss itself.
    QSignalSpy conexao(&l.leitor, &cg::SerialReader::connectionChanged);
    // Closing the master hangs up the slave side, even though the fixture still holds its own
    // slave descriptor.
    l.pty.closeMaster();
    ASSERT_TRUE(conexao.wait(2000));
    EXPECT_FALSE(conexao.last().at(0).toBool());
    EXPECT_FALSE(l.leitor.isOpen());
}

TEST(SerialReader, PortaInexistenteOuSemNomeNaoAbre)
{
    // A fresh reader for each name, so an error text cannot be left over from the name before.
    for (const QString& nome : {QStringLiteral("/dev/nao-existe-leitor"), QString()}) {
        cg::SerialReader leitor;
        leitor.setSettings({.portName = nome});
        EXPECT_FALSE(leitor.open()) << nome.toStdString();
        EXPECT_FALSE(leitor.errorString().isEmpty());
        EXPECT_FALSE(leitor.isOpen());
    }
}

TEST(SerialReader, NomesDePorta)
{
    // COM numbers start at 1 and ttyS numbers at 0, so COM12 becomes ttyS11; other names pass
    // unchanged.
    EXPECT_EQ(cg::serialPortName(QStringLiteral("COM1")), QStringLiteral("ttyS0"));
    EXPECT_EQ(cg::serialPortName(QStringLiteral("COM12")), QStringLiteral("ttyS11"));
    EXPECT_EQ(cg::serialPortName(QStringLiteral("ttyUSB0")), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(cg::serialPortName(QStringLiteral("/dev/pts/3")), QStringLiteral("/dev/pts/3"));
}

TEST(SerialReader, DialogoDeAjustes)
{
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    cg::SerialReader leitor;
    const cg::SerialSettings antes = leitor.settings();

    // Must be queued before setup(), which runs the dialog and returns only after it closes. The
    // combo boxes are found by object name; a renamed one gives a null pointer here.
    script->expectWindow(QStringLiteral("SerialSettingsDialog"), [](QDialog& d) {
        cgtest::saveShot(d, QStringLiteral("SerialSettingsDialog"));
        d.findChild<QComboBox*>(QStringLiteral("cbPorta"))->setCurrentText(QStringLiteral("COM4"));
        d.findChild<QComboBox*>(QStringLiteral("cbBitsSegundo"))->setCurrentText(QStringLiteral("19200"));
        d.findChild<QComboBox*>(QStringLiteral("cbBitsDados"))->setCurrentText(QStringLiteral("7"));
        d.findChild<QComboBox*>(QStringLiteral("cbBitsParada"))->setCurrentText(QStringLiteral("2"));
        d.findChild<QComboBox*>(QStringLiteral("cbParidade"))->setCurrentText(QStringLiteral("Ímpar"));
        d.findChild<QComboBox*>(QStringLiteral("cbControleFluxo"))->setCurrentText(QStringLiteral("Software"));
        d.accept();
    });
    ASSERT_TRUE(leitor.setup());
    // Values go by member order; the last one has no step in the dialog script above.
    const cg::SerialSettings depois{QStringLiteral("COM4"), 19200, QSerialPort::Data7, QSerialPort::TwoStop,
                                    QSerialPort::OddParity, QSerialPort::SoftwareControl, false};
    EXPECT_EQ(leitor.settings(), depois);

    script->expectWindow(QStringLiteral("SerialSettingsDialog"), [](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbPorta"))->setCurrentText(QStringLiteral("COM9"));
        d.reject();
    });
    EXPECT_FALSE(leitor.setup());
    EXPECT_EQ(leitor.settings(), depois);
    // Guards the comparisons above: had the defaults equalled the chosen values, a dialog that
    // stored nothing would pass.
    EXPECT_NE(antes, depois);
}

} // namespace
