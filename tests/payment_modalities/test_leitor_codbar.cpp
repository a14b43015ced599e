// The bar-code reader of the modality window: settings of the company and workstation, the
// opening of the port and where a scanned code goes.
#include "payment_modalities/U_LeitorCodBar.h"
#include "framework/routines/U_Rotinas.h"
#include "tests/platform/serial/PseudoTerminal.h"
#include "tests/platform/ui/UiFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Compared as a whole with what the reader shows, so the accents, the quotes and the bare \r
// between the two sentences all count.
const QString kFalhaAbertura = QStringLiteral(
    "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
    "parâmetros ou no botão \"Leitor\" desta Tela!");

TEST(LeitorCodBar, AjustesDaLinha)
{
    const cg::SerialSettings inicio; // first use
    // The starting settings are also the second argument of every conversion below, so this pins
    // the baseline those cases rest on.
    EXPECT_EQ(inicio, (cg::SerialSettings{"COM2", 9600, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity,
                                          QSerialPort::HardwareControl, false}));
    struct Caso {
        const char* nome;
        ParametroLeitor linha;
        cg::SerialSettings esperado;
    };
    // Values outside the lists do not simply return to the starting settings. A speed of 57600
    // gives 9600 and 9 data bits give 8, but stop bits other than 1 or 1.5 give two, where the
    // start has one, and an unknown parity gives space, where the start has none. Parity text must
    // match exactly: "Ímpar" is odd, while "impar" ends as space. An empty port stays empty.
    const Caso casos[] = {
        {"tudo informado", {"COM1", 19200, 7, 1, "Par", "Nenhum"},
         {"COM1", 19200, QSerialPort::Data7, QSerialPort::OneStop, QSerialPort::EvenParity, QSerialPort::NoFlowControl}},
        {"fora das listas", {"COM3", 57600, 9, 2, "Ímpar", "Xon"},
         {"COM3", 9600, QSerialPort::Data8, QSerialPort::TwoStop, QSerialPort::OddParity, QSerialPort::HardwareControl}},
        {"vazios: sem porta, não a COM2", {{}, {}, {}, {}, {}, {}},
         {"", 9600, QSerialPort::Data8, QSerialPort::TwoStop, QSerialPort::SpaceParity, QSerialPort::HardwareControl}},
        {"um e meio, marca", {"ttyUSB0", 14400, 5, 1.5, "Marca", "Software"},
         {"ttyUSB0", 14400, QSerialPort::Data5, QSerialPort::OneAndHalfStop, QSerialPort::MarkParity,
          QSerialPort::SoftwareControl}},
        {"paridade desconhecida", {"COM2", 2400, 6, 3, "impar", "Hardware"},
         {"COM2", 2400, QSerialPort::Data6, QSerialPort::TwoStop, QSerialPort::SpaceParity, QSerialPort::HardwareControl}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConfiguracaoLeitor(c.linha, inicio), c.esperado) << c.nome;
}

TEST(LeitorCodBar, DestinoDoCodigoLido)
{
    struct Caso {
        int banco;
        const char* leiaute;
        const char* modalidade;
        const char* edit;
    };
    // Bank alone does not decide the edit. Bank 33 sends modality 11 and 31 to different edits,
    // and bank 237 sends modality 11 to one edit under CNAB 240 and to another under PAGFOR. For
    // bank 748, "11" and "110" differ, so a modality cannot be matched by its prefix.
    const Caso casos[] = {
        {1, "", "11", "edtCodBarBB"},
        {33, "", "11", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "", "31", "edtCodBarSantander"},
        {41, "", "30", "edtBanrisulCodBarraTT"},
        {237, "CNAB 240", "11", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "CNAB 240", "31", "edtCodBarBradesco"},
        {237, "PAGFOR", "11", "ed_Codigo_Barra"},
        {341, "", "11", "edtCodBarItau"},
        {422, "", "CAB", "edtSafraCodBarraTT"},
        {637, "", "11", "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {745, "", "081", "edtCodBarCtb"},
        {748, "", "11", "EdtCodBarraSicrediCtaTriComCodigoBarra"},
        {748, "", "110", "Edt_CodBarraSicredi"},
        {756, "", "31", "EdtCodBarraSicoob"},
    };
    for (const Caso& c : casos) {
        const DestinoCodBar d = DestinoLeitorCodBar(c.banco, c.leiaute, c.modalidade);
        EXPECT_FALSE(d.recusa);
        EXPECT_EQ(d.edit, QString::fromLatin1(c.edit)) << c.banco << " " << c.modalidade;
    }
    // Modality 11 is accepted for several banks above, so here the bank code alone causes the
    // refusal, and no edit is named with it.
    for (int banco : {0, 104, 999}) {
        const DestinoCodBar d = DestinoLeitorCodBar(banco, {}, "11");
        EXPECT_EQ(d.recusa, Recusa::erro("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!")) << banco;
        EXPECT_TRUE(d.edit.isEmpty());
    }
    EXPECT_EQ(TextoStatusLeitor(true), QStringLiteral("Leitor CodBar ativado"));
    EXPECT_EQ(TextoStatusLeitor(false), QStringLiteral("Leitor CodBar desativado"));
}

struct Estacao : cgtest::UiFixture {
    // The last argument of set_config, false, keeps the value for the whole session instead of the
    // current transaction. It must agree with the company 1 that semeia writes.
    Estacao()
    {
        // The session's company is 1.
        QSqlQuery(connection).exec("SELECT set_config('pkg_torva.empresa', '1', false)");
    }
    // Stores the reader's row under this workstation's name. A null QString becomes an empty text
    // in the statement, not a database NULL.
    void semeia(const QString& porta)
    {
        db.exec(QStringLiteral("INSERT INTO torva_pcp.parametro_balanca VALUES (1, '%1', '%2', 9600, 8, 1, "
                               "'Nenhum', 'Hardware')")
                    .arg(NomeEstacao(), porta));
    }
};

TEST(LeitorCodBar, AbreAPortaDaEstacaoELeCodigos)
{
    Estacao e;
    // The pseudo-terminal stands in for the device: the reader opens the slave path while the test
    // writes at the other end.
    cgtest::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    TLeitorCodBar leitor;

    // No row for the workstation: the port stays closed and nothing is said.
    leitor.ConfiguraLeitorCodBar();
    EXPECT_FALSE(leitor.Porta().isOpen());

    e.semeia(pty.slavePath());
    QStringList lidos;
    // Connected before the port opens, so no early packet is lost. It also relies on Porta()
    // remaining the same object through the second configuration.
    QObject::connect(&leitor.Porta(), &cg::SerialReader::packetReceived, [&](const QString& p) { lidos << p; });
    leitor.ConfiguraLeitorCodBar();
    ASSERT_TRUE(leitor.Porta().isOpen());
    EXPECT_EQ(leitor.Porta().settings().flowControl, QSerialPort::HardwareControl);
    // The spaces around the code and the closing \r\n must not reach the packet, which holds the
    // digits alone.
    ASSERT_TRUE(pty.write(" 87610000001951500010000000000000000000098765 \r\n"));
    // Packets arrive through the event loop, so the test keeps it running, for two seconds at
    // most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lidos.isEmpty(); }, 2000));
    EXPECT_EQ(lidos, QStringList{"87610000001951500010000000000000000000098765"});
}

TEST(LeitorCodBar, FalhaAoAbrirAvisaESegue)
{
    // A row without a port once opened COM2, which the same row may give to a scale.
    for (const QString& porta : {QStringLiteral("/dev/nao-existe-leitor"), QString(), QStringLiteral("  ")}) {
        Estacao e;
        e.semeia(porta);
        TLeitorCodBar leitor;
        // Queued before the call because the message appears while the port is being configured.
        e.script->expectMessage(kFalhaAbertura);
        leitor.ConfiguraLeitorCodBar(); // shown, not aborted
        EXPECT_FALSE(leitor.Porta().isOpen()) << porta.toStdString();
    }
}

} // namespace
