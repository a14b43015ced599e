/*
 * Calls a SOAP service over HTTP and turns its XML answer into a list of address records. Both
 * operations hand their ordered parameters to one private call, which reads the settings, builds
 * the envelope, posts it and sorts the outcome into records or a raised error. The free functions
 * prepare the arguments: the session's description and an authentication text hashed from the
 * database's identification and the installation's settings. Only the address is kept between
 * calls; the other settings are read again each time.
 */
#include "services/WS_CEP.h"

#include "platform/core/Errors.h"
#include "platform/core/Instalacao.h"
#include "platform/db/Query.h"
#include "platform/http/HttpClient.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kCepSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kCepSoapEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kCepXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kCepXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
constexpr int kCepTempoPadraoMs = 30000;

QString cepAjuste(const char* chave)
{
    return ConfiguracaoInstalacao(QStringLiteral("cep/") + QLatin1String(chave));
}

// The envelope of an RPC call: the operation's element in the interface's namespace, one element
// per parameter in order, each with its XML type.
QByteArray cepEnvelope(const QString& operacao, const QList<IKPWCep::ParametroSoap>& parametros)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // No element is open yet, so the writer puts these four declarations on the Envelope start tag
    // that follows.
    w.writeNamespace(kCepSoapEnv, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(kCepXsd, QStringLiteral("xsd"));
    w.writeNamespace(kCepXsi, QStringLiteral("xsi"));
    w.writeNamespace(kCepSoapEnc, QStringLiteral("SOAP-ENC"));
    w.writeStartElement(kCepSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kCepSoapEnv, QStringLiteral("Body"));
    w.writeAttribute(kCepSoapEnv, QStringLiteral("encodingStyle"), kCepSoapEnc);
    // Body's start tag is still open at this point, so NS1 is declared on Body and is in scope for
    // the operation element inside it.
    w.writeNamespace(QString::fromLatin1(IKPWCep::Namespace), QStringLiteral("NS1"));
    w.writeStartElement(QString::fromLatin1(IKPWCep::Namespace), operacao);
    for (const IKPWCep::ParametroSoap& p : parametros) {
        w.writeStartElement(p.nome);
        // A limit of 10 goes out typed as "xsd:int"; a parameter without the flag goes out as
        // "xsd:string".
        w.writeAttribute(kCepXsi, QStringLiteral("type"), p.inteiro ? QStringLiteral("xsd:int") : QStringLiteral("xsd:string"));
        w.writeCharacters(p.valor);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Reads an answer: the array's elements, or the fault's text (`falha` set). A DOCTYPE (and so any
// entity declaration) is refused; malformed text raises.
CepStructArray cepLeResposta(const QByteArray& corpo, bool& falha, QString& textoFalha)
{
    CepStructArray itens;
    falha = false;
    QXmlStreamReader r(corpo);
    // Counts the open elements. readElementText consumes the end tag too, so each use of it below
    // lowers the count by hand; otherwise the count would drift and records would be split
    // wrongly.
    int profundidade = 0;
    int nivelItem = -1;   // depth of the element whose children are the current item's fields
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD)
            throw cg::Error(QStringLiteral("Resposta do WebService CEP recusada: declara um DOCTYPE"));
        if (r.isStartElement()) {
            ++profundidade;
            const QStringView nome = r.name();
            // Once a fault is seen, fields are no longer collected and only faultstring is read.
            if (nome == u"Fault" && r.namespaceUri() == kCepSoapEnv) {
                falha = true;
                continue;
            }
            if (falha && nome == u"faultstring") {
                textoFalha = r.readElementText();
                --profundidade;
                continue;
            }
            // The order here must match destinos below, as the index found in one list picks the
            // member in the other.
            static const QStringList campos = {QStringLiteral("cod_munic"), QStringLiteral("cep"),
                                               QStringLiteral("endereco"), QStringLiteral("uf"),
                                               QStringLiteral("nome_munic"), QStringLiteral("bairro")};
            const int campo = campos.indexOf(nome.toString());
            if (campo >= 0 && !falha) {
                // A field whose parent isn't the current record starts a new one. With the record
                // element at depth 5, its first field is at 6, so nivelItem becomes 5 and the
                // following fields join the same record.
                if (nivelItem != profundidade - 1) {
                    itens.append(CepStruct());
                    nivelItem = profundidade - 1;
                }
                const QString valor = r.readElementText(QXmlStreamReader::SkipChildElements);
                --profundidade;
                CepStruct& item = itens.last();
                QString* destinos[] = {&item.cod_munic, &item.cep, &item.endereco, &item.uf, &item.nome_munic,
                                       &item.bairro};
                *destinos[campo] = valor;
            }
        } else if (r.isEndElement()) {
            // Tested before the count drops, while it still stands for the element being closed;
            // the reset makes the next sibling at the same depth a new record.
            if (profundidade == nivelItem)
                nivelItem = -1;
            --profundidade;
        }
    }
    // A reader error also ends the loop, so truncated XML is noticed only here, and the records
    // read up to then are discarded.
    if (r.hasError())
        throw cg::Error(QStringLiteral("Resposta do WebService CEP ilegível: ") + r.errorString());
    return itens;
}

} // namespace

IKPWCep::IKPWCep(QString endereco) : endereco_(std::move(endereco))
{
    if (endereco_.trimmed().isEmpty())
        endereco_ = cepAjuste("url").trimmed();
}

CepStructArray IKPWCep::chama(const QString& operacao, const QList<ParametroSoap>& parametros)
{
    if (endereco_.isEmpty())
        throw cg::Error(QStringLiteral("Endereço do WebService CEP não configurado (cep/url)"));
    cg::HttpClient http;
    cg::HttpSettings& ajustes = http.settings();
    ajustes.caFile = cepAjuste("ca_file").trimmed();
    bool ok = false;
    const int tempo = cepAjuste("timeout_ms").trimmed().toInt(&ok);
    // One value serves both limits; text that isn't a number, zero and negatives give 30000.
    ajustes.connectTimeoutMs = ajustes.timeoutMs = ok && tempo > 0 ? tempo : kCepTempoPadraoMs;
    ajustes.maxRedirects = 0;
    // The service's key: a fault that quotes it never shows it.
    for (const ParametroSoap& p : parametros)
        if (p.nome == QLatin1String("pHashAut"))
            ajustes.otherSecrets.append(p.valor.toUtf8());
    cg::HttpRequest pedido;
    pedido.method = "POST";
    pedido.url = endereco_;
    pedido.contentType = "text/xml; charset=utf-8";
    // For ConsultaCep the quoted value is urn:U_KPW-IKPWCep#ConsultaCep.
    pedido.headers = {"SOAPAction: \"" + QByteArray(Namespace) + '#' + operacao.toUtf8() + '"'};
    pedido.body = cepEnvelope(operacao, parametros);
    const cg::HttpResponse resposta = http.send(pedido);
    if (!resposta.completed)
        throw cg::Error(http.hideCredentials(resposta.error));
    bool falha = false;
    QString textoFalha;
    // The status isn't judged yet: SOAP 1.1 sends faults with HTTP 500, and the fault's own text
    // tells more than the status line.
    const bool sucesso = resposta.status >= 200 && resposta.status <= 299;
    CepStructArray itens;
    try {
        itens = cepLeResposta(resposta.body, falha, textoFalha);
    } catch (const cg::Error&) {
        // An unreadable body under a failing status, such as a proxy's HTML page with 502, is
        // reported by the status line; under 2xx the reading error itself goes up.
        if (sucesso)
            throw;
        throw cg::Error(http.hideCredentials(QString::fromUtf8(resposta.statusLine)));
    }
    if (falha)
        throw cg::Error(textoFalha.isEmpty() ? QStringLiteral("Falha do WebService CEP") : http.hideCredentials(textoFalha));
    if (!sucesso)
        throw cg::Error(http.hideCredentials(QString::fromUtf8(resposta.statusLine)));
    return itens;
}

CepStructArray IKPWCep::ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo)
{
    return chama(QStringLiteral("ConsultaCep"),
                 {{QStringLiteral("pHashAut"), pHashAut}, {QStringLiteral("cep"), cep}, {QStringLiteral("pInfo"), pInfo}});
}

CepStructArray IKPWCep::ConsultaEndereco(const QString& pHashAut, const QString& endereco, const QString& bairro,
                                         const QString& nome_munic, const QString& uf, int limit, const QString& pInfo)
{
    return chama(QStringLiteral("ConsultaEndereco"),
                 {{QStringLiteral("pHashAut"), pHashAut},
                  {QStringLiteral("endereco"), endereco},
                  {QStringLiteral("bairro"), bairro},
                  {QStringLiteral("nome_munic"), nome_munic},
                  {QStringLiteral("uf"), uf},
                  {QStringLiteral("limit"), QString::number(limit), true},
                  {QStringLiteral("pInfo"), pInfo}});
}

IKPWCep GetIKPWCep(const QString& Addr)
{
    return IKPWCep(Addr);
}

QString GeraHashAutenticacaoCep(const QString& texto)
{
    // Latin-1 makes "ç" one byte where UTF-8 makes two, so the encoding is part of the hash. The
    // settings go in untrimmed: a blank at either end changes the result.
    const QByteArray dados = (cepAjuste("prefixo") + texto + cepAjuste("sufixo")).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Md5).toHex().toUpper());
}

QString IdentificacaoBaseCep()
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("SELECT UPPER(SUBSTR(current_database(), 1, 100)) DB_NAME, "
                                     "SUBSTR(TORVA.SO_NUMERO(CGC), 1, 100) CNPJ"),
                      QStringLiteral("  FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = pkg_torva.get_empresa()")});
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.FieldByName(QStringLiteral("DB_NAME")).AsString() + q.FieldByName(QStringLiteral("CNPJ")).AsString();
}

QString InfoSessaoOracle()
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // concat() skips NULLs, so a missing part leaves its label empty instead of the whole text.
    q.SQL().setLines({QStringLiteral("SELECT concat('SR:', ' CL:', ' DB:', current_database(), ' U:', ' UC:', "
                                     "session_user) INFO")});
    q.Open();
    return q.FieldByName(QStringLiteral("INFO")).AsString();
}

QString AutenticacaoCep()
{
    // The code is appended after hashing, so it follows the 32 digits as it stands.
    return GeraHashAutenticacaoCep(IdentificacaoBaseCep()) + cepAjuste("codigo");
}

QString CepComHifen(const QString& cep)
{
    if (cep.isEmpty())
        return cep;
    QString out = cep;
    // "01310100" becomes "01310-100". The position is held to the length because an insert past
    // the end would pad with spaces: "123" gives "123-". The argument is expected without a dash.
    out.insert(qMin<qsizetype>(5, out.size()), QLatin1Char('-'));
    return out;
}
