/*
 * Reads the bar-code reader's serial settings for one company and workstation, turns them into
 * port settings and opens the port with them. ConfiguraLeitorCodBar drives that path in a fixed
 * order: close, read the row, merge it over the current settings, open. B_LeitorClick works on the
 * same port through its settings dialog instead of the stored row. Apart from the port,
 * DestinoLeitorCodBar picks from a table the name of the edit that takes a scanned code, or
 * returns a refusal.
 */
#include "payment_modalities/U_LeitorCodBar.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <array>

namespace {

// The comparison is exact, case included. A null value reads as empty text, so it matches none of
// the names tested below.
bool texto(const QVariant& v, const char* valor) { return v.toString() == QLatin1String(valor); }

// One row of the routing table: arrecadacao is the edit for launch form "11", outro the edit for
// every other form.
struct Destino {
    int banco;
    const char* leiaute; // nullptr: any layout
    const char* arrecadacao;
    const char* outro;
};

// Bradesco's CNAB 240 row comes before its catch-all row.
constexpr std::array<Destino, 14> kDestinos{{
    {1, nullptr, "edtCodBarBB", "edtCodBarBB"},
    {33, nullptr, "edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"},
    {41, nullptr, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"},
    {237, "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco"},
    {237, nullptr, "ed_Codigo_Barra", "ed_Codigo_Barra"},
    {341, nullptr, "edtCodBarItau", "edtCodBarItau"},
    {356, nullptr, "edtCodBarReal", "edtCodBarReal"},
    {399, nullptr, "edtCodBarHSBC", "edtCodBarHSBC"},
    {409, nullptr, "edtCodBarUnb", "edtCodBarUnb"},
    {422, nullptr, "edtSafraCodBarraTT", "edtSafraCodBarraTT"},
    {637, nullptr, "EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"},
    {745, nullptr, "edtCodBarCtb", "edtCodBarCtb"},
    {748, nullptr, "EdtCodBarraSicrediCtaTriComCodigoBarra", "Edt_CodBarraSicredi"},
    {756, nullptr, "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"},
}};

} // namespace

std::optional<ParametroLeitor> LeParametroLeitor(qint64 codigoEmpresa, const QString& estacao)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("/*PRG #6018 */"),
                      QStringLiteral("SELECT porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor,"),
                      QStringLiteral("       paridade_leitor, controle_fluxo_leitor"),
                      QStringLiteral("  FROM torva_pcp.parametro_balanca"),
                      QStringLiteral(" WHERE codigo_empresa = :CODIGO_EMPRESA"),
                      QStringLiteral("   AND estacao = :ESTACAO")});
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(codigoEmpresa);
    q.ParamByName(QStringLiteral("ESTACAO")).setAsString(estacao);
    q.Open();
    // No row is told apart from a row with null columns: the first ends the set-up, the second
    // still yields settings.
    if (q.IsEmpty())
        return std::nullopt;
    return ParametroLeitor{q.FieldValues(QStringLiteral("porta_leitor")), q.FieldValues(QStringLiteral("bits_segundos_leitor")),
                           q.FieldValues(QStringLiteral("bits_dados_leitor")), q.FieldValues(QStringLiteral("bits_parada_leitor")),
                           q.FieldValues(QStringLiteral("paridade_leitor")), q.FieldValues(QStringLiteral("controle_fluxo_leitor"))};
}

// The settings come in by value, so what is not assigned here keeps its current value. Port name,
// stop bits and parity are assigned on every call; rate, data bits and flow control only when the
// row holds a listed value.
cg::SerialSettings ConfiguracaoLeitor(const ParametroLeitor& p, cg::SerialSettings s)
{
    // A row without a port names none: the reader stays off (it is not the default COM2, which
    // the same row may give to a scale).
    s.portName = p.porta.toString().trimmed();
    static constexpr std::array kBitsSegundos{2400, 4800, 9600, 14400, 19200, 38400};
    const int bitsSegundos = p.bitsSegundos.toInt();
    // A rate of 9600 is taken, while 57600 is not in the list and leaves the current rate. Text
    // that is no number converts to 0, which is not listed either.
    if (!p.bitsSegundos.isNull() && std::find(kBitsSegundos.begin(), kBitsSegundos.end(), bitsSegundos) != kBitsSegundos.end())
        s.baudRate = bitsSegundos;
    const int bitsDados = p.bitsDados.toInt();
    if (!p.bitsDados.isNull() && bitsDados >= 5 && bitsDados <= 8)
        s.dataBits = static_cast<QSerialPort::DataBits>(bitsDados);
    // Null becomes 0 and so ends as two stop bits. Comparing with 1.5 by equality works because a
    // double holds that value exactly.
    const double bitsParada = p.bitsParada.isNull() ? 0 : p.bitsParada.toDouble();
    s.stopBits = bitsParada == 1 ? QSerialPort::OneStop
               : bitsParada == 1.5 ? QSerialPort::OneAndHalfStop : QSerialPort::TwoStop;
    // "Ímpar" does not go through texto(), which reads its argument as Latin-1: the accented
    // letter, two bytes in UTF-8, would never match.
    s.parity = texto(p.paridade, "Nenhum") ? QSerialPort::NoParity
             : texto(p.paridade, "Par") ? QSerialPort::EvenParity
             : p.paridade.toString() == QStringLiteral("Ímpar") ? QSerialPort::OddParity
             : texto(p.paridade, "Marca") ? QSerialPort::MarkParity : QSerialPort::SpaceParity;
    if (texto(p.controleFluxo, "Nenhum"))
        s.flowControl = QSerialPort::NoFlowControl;
    else if (texto(p.controleFluxo, "Hardware"))
        s.flowControl = QSerialPort::HardwareControl;
    else if (texto(p.controleFluxo, "Software"))
        s.flowControl = QSerialPort::SoftwareControl;
    return s;
}

DestinoCodBar DestinoLeitorCodBar(int bancoModalidade, const QString& leiautePagfor, const QString& modalidadePagamento)
{
    for (const Destino& d : kDestinos) {
        // The first row that fits wins. Bank 237 with "CNAB 240" and form "11" gives
        // edtCodBarraBradescoCtaTriComCodigoBarra; with any other layout the first 237 row is
        // skipped and the next gives ed_Codigo_Barra.
        if (d.banco != bancoModalidade || (d.leiaute && leiautePagfor != QLatin1String(d.leiaute)))
            continue;
        return {QString::fromLatin1(modalidadePagamento == QLatin1String("11") ? d.arrecadacao : d.outro), std::nullopt};
    }
    return {{}, Recusa::erro(QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!"))};
}

QString TextoStatusLeitor(bool aberto)
{
    return aberto ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado");
}

TLeitorCodBar::TLeitorCodBar(QObject* parent) : QObject(parent), porta_(this) {}

void TLeitorCodBar::ConfiguraLeitorCodBar(QWidget* janela)
{
    try {
        // Closing comes first, so a workstation without a row, or a failed read, ends with the
        // reader off rather than on its former settings.
        porta_.close();
        const std::optional<ParametroLeitor> p =
            LeParametroLeitor(EmpresaCorrente().toLongLong(), NomeEstacao().toUpper());
        if (!p)
            return;
        porta_.setSettings(ConfiguracaoLeitor(*p, porta_.settings()));
        // open() reports failure by its return value; throwing brings it to the same message as a
        // failed query.
        if (!porta_.open())
            throw cg::Error(porta_.errorString());
    } catch (const std::exception&) {
        cg::showMessage(QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r"
                                       "Verifique as suas configurações no cadastro de parâmetros ou no botão "
                                       "\"Leitor\" desta Tela!"),
                        cg::MessageKind::Error, QMessageBox::Ok, janela);
    }
}

void TLeitorCodBar::B_LeitorClick(QWidget* janela)
{
    try {
        porta_.close();
        porta_.setup(janela);
        // The port is opened here only if it is still closed once the dialog has returned.
        if (!porta_.isOpen())
            porta_.open();
    } catch (const std::exception&) {
        // The window works without the reader.
    }
}
