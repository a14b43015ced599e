/*
 * Exchanges cattle owners, properties, their links, documents and monitoring requests with a web
 * service, and logs the exchanges in the database. A typical operation logs in for a token, finds
 * its resource by name, sends through enviar, checks the JSON answer and calls gravarLog.
 * localizarRecurso leaves the address in FServicoHost and the resource's id in FServicoIdRecurso;
 * both describe the last resource found, and the login changes them too, so lookup, request and
 * log must follow each other in that order. Transport failures travel as a JSON answer. Monitoring
 * and registrations return failures as results, while the property listing can throw.
 */
#include "services/U_NicePlanetAPI.h"

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/core/Instalacao.h"
#include "platform/core/JsonLimitado.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/http/HttpClient.h"
#include "services/Webhooks.API.Conn.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>

Q_LOGGING_CATEGORY(lcMonitoramento, "compragado.monitoramento")

namespace {

using Json = nlohmann::ordered_json;

// Written to the log as the message of a completed exchange, and also shown to the user by
// obterMonitoramento.
const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
const QString kExecutada = QStringLiteral("Executada");
// Login and listings log a failure with this text, monitoring and registrations with kFalha. A
// search of the log for failures has to look for both.
const QString kFalhaExecucao = QStringLiteral("Falha na Execução");
const QString kFalha = QStringLiteral("Falha");
const QString kMascara = QStringLiteral("***");
// Fallbacks of 10 and 60 seconds, passed along when enviar reads the installation's settings.
constexpr int kMonitoramentoConnectMs = 10000;
constexpr int kMonitoramentoTimeoutMs = 60000;

QString compacto(const Json& json)
{
    return QString::fromUtf8(JsonCompacto(json));
}

// The JSON library expects its strings in UTF-8, which is what toStdString gives.
Json texto(const QString& valor)
{
    return Json(valor.toStdString());
}

QString qtexto(const std::string& valor)
{
    return QString::fromStdString(valor);
}

// The answer read as JSON; an unreadable one fails with the parser's message, one nested beyond
// the limit with its own.
Json le(const QString& resposta)
{
    // Both failures become cg::Error, so callers deal with one kind of exception and the catch
    // blocks can take its Qt text through message().
    try {
        return cg::lerJsonLimitado<Json>(resposta.toStdString());
    } catch (const Json::exception& e) {
        throw cg::Error(QString::fromUtf8(e.what()));
    } catch (const cg::JsonProfundoDemais&) {
        throw cg::Error(QStringLiteral("A resposta do serviço tem mais de %1 níveis de aninhamento.")
                            .arg(cg::kProfundidadeJson));
    }
}

// The failure object that a request leaves in place of an answer ({"status":"error","message":..})
// fails with its message.
void verificaFalha(const Json& json)
{
    // The exact size of two ties the test to the object that enviar builds. An answer with a third
    // member, such as {"status":"error","message":"x","id":1}, is not taken as a failed request
    // and goes on to the caller's own checks.
    if (json.is_object() && json.size() == 2 && json.contains("status") && json.contains("message")
        && json["status"] == "error" && json["message"].is_string())
        throw cg::Error(QString::fromStdString(json["message"].get<std::string>()));
}

// Passing false for falhaDaRequisicao lets the failure object through as an ordinary answer. The
// login does this so that it can log the failure and return its message instead of throwing.
Json objeto(const QString& resposta, bool falhaDaRequisicao = true)
{
    Json json = le(resposta);
    if (falhaDaRequisicao)
        verificaFalha(json);
    if (!json.is_object())
        throw cg::Error(QStringLiteral("A resposta do serviço não é um objeto JSON: %1").arg(resposta.left(200)));
    return json;
}

// The failure object is checked before the kind, because it is no list either: in the other order
// its message would be lost behind the general one.
Json lista(const QString& resposta)
{
    Json json = le(resposta);
    verificaFalha(json);
    if (!json.is_array())
        throw cg::Error(QStringLiteral("A resposta do serviço não é uma lista JSON: %1").arg(resposta.left(200)));
    return json;
}

// The first element of a list, an object.
const Json& primeiro(const Json& lista, const char* nome)
{
    // The result is a reference into the caller's list, so the list must be a variable that
    // outlives it. The name serves the error text only.
    if (!lista.is_array() || lista.empty() || !lista.front().is_object())
        throw cg::Error(QStringLiteral("A resposta do serviço não traz \"%1\".").arg(QLatin1String(nome)));
    return lista.front();
}

// A number's text: integers as they are, others in the library's format.
QString numero(const Json& valor)
{
    // Integers avoid the double conversion, which is exact only up to 2^53: an id such as
    // 9007199254740993 would change. Unsigned values are read as such so that those above the
    // signed range keep their value.
    if (valor.is_number_integer())
        return valor.is_number_unsigned() ? QString::number(valor.get<quint64>()) : QString::number(valor.get<qint64>());
    return cg::floatToStr(valor.get<double>());
}

// A member read as a text: a string, or a number's text. Missing or of another kind, it fails
// naming the member.
QString membro(const Json& obj, const char* nome)
{
    // Ids may come quoted or not: 45 and "45" both give the text 45, which makes ids from
    // different answers comparable.
    const auto it = obj.find(nome);
    if (it != obj.end()) {
        if (it->is_string())
            return qtexto(it->get<std::string>());
        if (it->is_number())
            return numero(*it);
    }
    throw cg::Error(QStringLiteral("O membro \"%1\" da resposta do serviço está ausente ou não é um texto.")
                        .arg(QLatin1String(nome)));
}

// The same, with an empty text when the member is missing or null.
QString membroOpcional(const Json& obj, const char* nome)
{
    // Only absence and null are forgiven. A member that is there but holds, say, a list still
    // fails in membro.
    const auto it = obj.find(nome);
    return it == obj.end() || it->is_null() ? QString() : membro(obj, nome);
}

// An integer member as text.
QString inteiro(const Json& obj, const char* nome)
{
    // Stricter than membro: 45 gives "45", while "45" in quotes and 45.0 both fail.
    const auto it = obj.find(nome);
    if (it == obj.end() || !it->is_number_integer())
        throw cg::Error(QStringLiteral("O membro \"%1\" da resposta do serviço não é um número inteiro.")
                            .arg(QLatin1String(nome)));
    return numero(*it);
}

// Only a boolean true counts. A missing member, the number 1 or the text "true" all mean no error.
bool erro(const Json& obj)
{
    const auto it = obj.find("error");
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

// A monitoring member, read leniently.
QString leniente(const Json& obj, const char* nome)
{
    // Never fails over the kind of value: a missing member, null, a list or an object gives an
    // empty text. Monitoring members are descriptive, so an odd one must not lose the rest of the
    // record.
    const auto it = obj.find(nome);
    if (it == obj.end())
        return {};
    if (it->is_string())
        return qtexto(it->get<std::string>());
    if (it->is_number())
        return cg::floatToStr(it->get<double>());
    if (it->is_boolean())
        return it->get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    return {};
}

// A "yyyy-mm-dd hh:mm:ss" text as a date and time; null when blank or not a date.
QDateTime dataHora(const QString& valor)
{
    // The text is put in day/month/year order first, because tryStrToDateTime is given that form
    // here; a failed conversion becomes a null date, not an error.
    const QString convertido = converterDataHora(valor);
    if (convertido.isEmpty())
        return {};
    return cg::tryStrToDateTime(convertido.trimmed()).value_or(QDateTime());
}

// Unlike dataHora, this does not reorder the text: it is passed on as received, apart from
// trimming. A blank or unreadable one gives a null date.
QDateTime dataHoraMonitoramento(const Json& obj, const char* nome)
{
    const QString valor = leniente(obj, nome).trimmed();
    return valor.isEmpty() ? QDateTime() : cg::tryStrToDateTime(valor).value_or(QDateTime());
}

// The service can answer with a bare false when nothing matches. Callers test for it before
// reading the text as an object or list, as it is valid JSON but neither of these.
bool respostaFalse(const QString& resposta)
{
    return resposta.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// Reading the JSON already resolves its escapes, so this acts on backslashes still in the decoded
// value: a\/b becomes a/b.
QString semBarras(QString texto)
{
    return texto.remove(u'\\');
}

double numeroChave(const QString& texto)
{
    return cg::strToFloat(texto);
}

// With identificadorOrdem this names an order's log rows: order 123 has the key "OC 123" and the
// identifier "Ordem Compra Gado - 123".
QString chaveOrdem(const QString& ordem)
{
    return QStringLiteral("OC ") + ordem;
}

QString identificadorOrdem(const QString& ordem)
{
    return QStringLiteral("Ordem Compra Gado - ") + ordem;
}

// The answer text with the token's value written as the mask.
QString mascaraToken(const QString& resposta, const QString& token)
{
    // The token is searched for as a quoted JSON string, so a longer value that merely contains it
    // is not cut up. This finds it only where the answer writes it exactly as compacto does; the
    // login checks for what remains.
    const QString citado = compacto(texto(token));
    if (token.isEmpty() || !resposta.contains(citado))
        return resposta;
    QString saida = resposta;
    return saida.replace(citado, u'"' + kMascara + u'"');
}

// A name or file name inside the quotes of a form part's header.
QByteArray nomeParte(const QString& nome)
{
    // A quote would end the name early and a line break would start a new header line, so the
    // three characters are percent-encoded: a"b becomes a%22b.
    QByteArray saida = nome.toUtf8();
    saida.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return saida;
}

// The boundary ends in 24 random hexadecimal digits, 96 bits, so that it practically cannot occur
// inside a part. The content is not searched for it.
QByteArray fronteira()
{
    static const char digitos[] = "0123456789abcdef";
    QByteArray saida = "----CompraGadoForm";
    for (int i = 0; i < 24; ++i)
        saida += digitos[cg::random().bounded(16)];
    return saida;
}

} // namespace

// Describes one kind of registration for cadastra, so the public methods differ by data and not by
// code. They fill it by position, so the order of the fields matters. A short list such as
// {"nfe_editar", "NFe", "NFe - ", PUT, false, true} leaves the rest at the defaults.
struct tNicePlanetAPI::Cadastro {
    // The name localizarRecurso looks up, ignoring case and outer blanks.
    const char* recurso;
    // Prefix and label form the log's key and identifier: "PEC" and "Pecuarista - " with id 10
    // give "PEC 10" and "Pecuarista - 10".
    const char* prefixo;
    const char* rotulo;
    tMetodo metodo;
    // When set, enviar turns the JSON's members into form parts, and the member "file" into an
    // uploaded file.
    bool multipart = false;
    bool recortar = false;      // the answer is cut after its last "}" before it is read
    bool aceitaDados = false;   // an answer with "error" true and "dados" is the existing record
    // Says where the answer holds the new id. Nenhuma, the default, returns the caller's own id
    // and suits the changes of existing records.
    enum Leitura { Nenhuma, IdDeDados, IdPropriedade, InsertId, Arquivo } leitura = Nenhuma;
};

// ---------------------------------------------------------------------------------------------
// Settings and resources

tNicePlanetAPI::tNicePlanetAPI(cg::Database& dataBase, cg::Questions* perguntas)
    : FDataBase(dataBase), FPerguntas(perguntas)
{
    // Loads the address and credentials of the API named SMGEO as a starting point. Each resource
    // found later replaces them with those of the API that owns it.
    carregarParametrosAPI(0);
    // The API of the purchase-order parameters (the smallest id over all rows) or its principal
    // API owns the resources; the principal's address and credentials are used.
    SQLBuscaRecurso = QStringLiteral(
        "SELECT R.ID_INTEGRACAO_RECURSO, AP.ID_INTEGRACAO_API, A.ID_INTEGRACAO_API AS ID_INTEGRACAO_API_PARAMETRO,\n"
        "       A.ID_INTEGRACAO_API_PRINCIPAL, R.NOME_RECURSO, R.STORED_PROCEDURE\n"
        "  FROM TORVA_MAT.INTEGRACAO_RECURSO R, TORVA_MAT.INTEGRACAO_API A, TORVA_MAT.INTEGRACAO_API AP,\n"
        "       (SELECT MIN(NICEPLANET_ID_API) AS NICEPLANET_ID_API FROM TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO) P\n"
        " WHERE A.ID_INTEGRACAO_API = P.NICEPLANET_ID_API\n"
        "   AND AP.ID_INTEGRACAO_API = COALESCE(A.ID_INTEGRACAO_API_PRINCIPAL, A.ID_INTEGRACAO_API)\n"
        "   AND R.ID_INTEGRACAO_API = AP.ID_INTEGRACAO_API\n"
        "   AND UPPER(TRIM(R.NOME_RECURSO)) = UPPER(TRIM(:NOME_RECURSO))");
    // One query object serves all lookups; localizarRecurso only closes it, sets the name and
    // opens it again.
    QBuscaRecurso = std::make_unique<cg::Query>();
    QBuscaRecurso->setDatabase(&FDataBase);
    QBuscaRecurso->SQL().setText(SQLBuscaRecurso);
}

tNicePlanetAPI::~tNicePlanetAPI() = default;

void tNicePlanetAPI::carregarParametrosAPI(int idApi)
{
    cg::Query q;
    q.setDatabase(&FDataBase);
    // Zero is not an id but asks for the row by its fixed name.
    if (idApi == 0) {
        q.SQL().setText(QStringLiteral("SELECT URL, USUARIO, SENHA, DOMINIO FROM TORVA_MAT.INTEGRACAO_API"
                                       " WHERE NOME = 'SMGEO'"));
    } else {
        q.SQL().setText(QStringLiteral("SELECT URL, USUARIO, SENHA, DOMINIO FROM TORVA_MAT.INTEGRACAO_API"
                                       " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
        q.ParamByName(QStringLiteral("ID_INTEGRACAO_API")).setAsInteger(idApi);
    }
    q.Open();
    // Without a row the four fields keep their earlier values; in the constructor's call that
    // means their initial ones.
    if (q.IsEmpty())
        return;
    FHost = q.FieldByName(QStringLiteral("URL")).AsString();
    FUsuario = q.FieldByName(QStringLiteral("USUARIO")).AsString();
    FSenha = q.FieldByName(QStringLiteral("SENHA")).AsString();
    FDominio = q.FieldByName(QStringLiteral("DOMINIO")).AsString();
}

// Makes a resource the current one. It returns false only if neither the resource nor an API named
// SMGEO is registered, and then FServicoHost and FServicoIdRecurso stay as they were. If the API
// exists, a missing resource is a setup error and throws.
bool tNicePlanetAPI::localizarRecurso(const QString& nomeRecurso)
{
    QBuscaRecurso->Close();
    QBuscaRecurso->ParamByName(QStringLiteral("NOME_RECURSO")).setAsString(nomeRecurso);
    QBuscaRecurso->Open();
    if (!QBuscaRecurso->IsEmpty()) {
        // The three values are copied out before Close, since the query's row is gone after it.
        const int idApi = int(QBuscaRecurso->FieldByName(QStringLiteral("ID_INTEGRACAO_API")).AsInteger());
        const int idRecurso = int(QBuscaRecurso->FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).AsInteger());
        const QString caminho = QBuscaRecurso->FieldByName(QStringLiteral("STORED_PROCEDURE")).AsString();
        QBuscaRecurso->Close();
        // This has to precede the address below: it sets FHost to the owning API, and the path is
        // appended to that. No separator is added, so one of the two texts must bring the slash.
        carregarParametrosAPI(idApi);
        FServicoIdRecurso = idRecurso;
        FServicoHost = FHost + caminho;
        return true;
    }
    QBuscaRecurso->Close();
    cg::Query api;
    api.setDatabase(&FDataBase);
    api.SQL().setText(QStringLiteral("SELECT 1 FROM TORVA_MAT.INTEGRACAO_API WHERE UPPER(NOME) = 'SMGEO'"));
    api.Open();
    if (!api.IsEmpty())
        throw cg::Error(QStringLiteral("Recurso ") + nomeRecurso
                        + QStringLiteral(" não parametrizado na VellumorAPI! Por farvor verifique"));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Login, transport and log

TAutenticacao tNicePlanetAPI::autenticacao(const QString& chave, const QString& prefixo)
{
    // The login moves FServicoHost and FServicoIdRecurso to its own resource, which is why callers
    // look up theirs after it. An empty token in the result means failure, with the reason in
    // smessage.
    localizarRecurso(QStringLiteral("autenticacao"));
    Json corpo = Json::object();
    corpo["email"] = texto(FUsuario);
    corpo["senha"] = texto(FSenha);
    corpo["dominio"] = texto(FDominio);
    QString resposta;
    requisicaoJSON(FServicoHost, compacto(corpo), resposta, POST, QString());

    TAutenticacao a;
    // A failed request arrives here as an object without X-Token. It takes the else branch, so a
    // network failure is logged and reported like refused credentials.
    Json lida = objeto(resposta, false);
    const auto token = lida.find("X-Token");
    TResultado log;
    if (token != lida.end() && token->is_string()) {
        a.status = QStringLiteral("Autenticado");
        // The token is copied before its member is overwritten with the mask, because jsonRetorno
        // is built from the same object further down.
        a.token = qtexto(token->get<std::string>());
        log.situacaoIntegracao = kExecutada;
        *token = texto(kMascara);
    } else {
        const auto mensagem = lida.find("message");
        a.smessage = mensagem != lida.end() && mensagem->is_string() ? qtexto(mensagem->get<std::string>())
                                                                      : QString();
        log.situacaoIntegracao = kFalhaExecucao;
        log.mensagemRetorno = a.smessage;
    }
    // The request has gone out by now, so the password can be masked in the body before that body
    // is kept for the result and the log.
    corpo["senha"] = texto(kMascara);
    a.jsonEnviado = compacto(corpo);
    a.jsonRetorno = compacto(lida);
    log.jsonEnvio = a.jsonEnviado;
    // The log keeps the service's own text with the token masked, rather than the rewritten form.
    log.jsonRetorno = mascaraToken(resposta, a.token);
    // If the token still shows, for instance inside a longer text, the raw answer is dropped for
    // the version rebuilt with its X-Token member masked.
    if (!a.token.isEmpty() && log.jsonRetorno.contains(a.token))
        log.jsonRetorno = a.jsonRetorno;
    gravarLog(prefixo + u' ' + chave, prefixo + QStringLiteral(" - ") + chave, log, FServicoIdRecurso);
    return a;
}

void tNicePlanetAPI::requisicaoJSON(const QString& url, const QString& json, QString& resposta, tMetodo metodo,
                                    const QString& token)
{
    enviar(url, json, resposta, metodo, token, false);
}

void tNicePlanetAPI::requisicaoMultipart(const QString& url, const QString& json, QString& resposta, tMetodo metodo,
                                         const QString& token)
{
    enviar(url, json, resposta, metodo, token, true);
}

// Sends one request and always leaves something in resposta: the body on success, or the failure
// object if a standard exception occurs. Callers need no try block for the network but must tell
// the two apart, mostly through verificaFalha.
void tNicePlanetAPI::enviar(const QString& url, const QString& corpo, QString& resposta, tMetodo metodo,
                            const QString& token, bool multipart)
{
    try {
        cg::HttpClient http;
        cg::HttpSettings& ajustes = http.settings();
        // A redirect is not followed. Its 3xx status then counts as a failure below, so the token
        // header and the body go to the configured address only.
        ajustes.maxRedirects = 0;
        ajustes.connectTimeoutMs =
            ConfiguracaoInstalacaoMs(QStringLiteral("monitoramento/connect_timeout_ms"), kMonitoramentoConnectMs);
        ajustes.timeoutMs = ConfiguracaoInstalacaoMs(QStringLiteral("monitoramento/timeout_ms"), kMonitoramentoTimeoutMs);
        ajustes.caFile = ConfiguracaoInstalacao(QStringLiteral("monitoramento/ca_file")).trimmed();
        // The login's password and the session's token: an answer that echoes either (a quoted
        // body, an echoed X-Token header) has it hidden in every text shown, logged or stored.
        ajustes.otherSecrets = {FSenha.toUtf8(), token.toUtf8()};
        // Calls and results only: the bodies carry owners' documents and the login's password.
        http.setLogSink([](int nivel, const QString& linha) {
            if (nivel <= 2)
                qCDebug(lcMonitoramento).noquote() << linha;
        });

        cg::HttpRequest pedido;
        pedido.url = url;
        // Anything other than GET and PUT goes as a POST.
        pedido.method = metodo == GET ? "GET" : metodo == PUT ? "PUT" : "POST";
        if (!token.isEmpty())
            pedido.headers.append("X-Token: " + token.toUtf8());
        // A GET carries no body, so the text given is ignored; what it asks for has to be in the
        // address.
        if (!multipart) {
            pedido.contentType = "application/json";
            if (metodo != GET)
                pedido.body = corpo.toUtf8();
        } else if (metodo != GET) {
            // A fresh Json is null and an empty text leaves it so, which makes empty input and a
            // JSON null fail with the same message.
            Json obj;
            if (!corpo.isEmpty()) {
                obj = le(corpo);
                if (!obj.is_object())
                    throw cg::Error(QStringLiteral("JSON de Envio está vazio."));
            }
            if (obj.is_null())
                throw cg::Error(QStringLiteral("JSON de Envio está vazio."));
            const QByteArray limite = fronteira();
            QByteArray form;
            for (auto it = obj.begin(); it != obj.end(); ++it) {
                // The file member is held back here because its value is a local path, not data
                // for the service; the file's content is added after the loop.
                const QString nome = qtexto(it.key());
                if (nome.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
                    continue;
                // Strings go in without their JSON quotes, other values as JSON text: "abc" gives
                // abc, 5 gives 5 and true gives true.
                const QString valor = it->is_string() ? qtexto(it->get<std::string>()) : compacto(*it);
                form += "--" + limite + "\r\nContent-Disposition: form-data; name=\"" + nomeParte(nome)
                        + "\"\r\n\r\n" + valor.toUtf8() + "\r\n";
            }
            const auto arquivo = obj.find("file");
            if (arquivo != obj.end() && arquivo->is_string()) {
                const QString caminho = qtexto(arquivo->get<std::string>());
                QFile f(caminho);
                // A path that is empty or cannot be opened adds no file part, and the form is
                // still sent with its other parts.
                if (!caminho.isEmpty() && f.open(QIODevice::ReadOnly)) {
                    const QByteArray conteudo = f.readAll();
                    // The type comes from the file name's extension alone; the content is not
                    // examined.
                    const QString tipo = QMimeDatabase().mimeTypeForFile(caminho, QMimeDatabase::MatchExtension).name();
                    form += "--" + limite + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\""
                            + nomeParte(QFileInfo(caminho).fileName()) + "\"\r\nContent-Type: " + tipo.toUtf8()
                            + "\r\n\r\n" + conteudo + "\r\n";
                }
            }
            // The two dashes after the boundary close the form; a receiver would otherwise expect
            // another part.
            form += "--" + limite + "--\r\n";
            pedido.method = "POST";   // the form always goes as a POST
            pedido.contentType = "multipart/form-data; boundary=" + limite;
            pedido.body = form;
        }

        const cg::HttpResponse r = http.send(pedido);
        // No response came back at all, so there is no status to judge. The transport's text is
        // cleared of credentials as it can end up on screen and in the log.
        if (!r.completed)
            throw cg::Error(r.error.isEmpty() ? QStringLiteral("Falha de comunicação com o serviço.")
                                              : http.hideCredentials(r.error));
        // Every status from 300 up is a failure and only its status line is kept, so a message in
        // the body of such an answer does not reach the caller.
        if (r.status >= 300)
            throw cg::Error(http.hideCredentials(QString::fromUtf8(r.statusLine)));
        resposta = http.hideCredentials(QString::fromUtf8(r.body));
    } catch (const std::exception& e) {
        // A cg::Error gives its Qt text directly; the text of other exceptions is read as UTF-8.
        const cg::Error* falha = dynamic_cast<const cg::Error*>(&e);
        Json erro = Json::object();
        // This object must keep exactly these two members, for verificaFalha recognises a failed
        // request by them.
        erro["status"] = "error";
        erro["message"] = texto(falha ? falha->message() : QString::fromUtf8(e.what()));
        resposta = compacto(erro);
    }
}

// Writes one row through the database package. Errors are not caught here: the closing logs of
// obterMonitoramento and cadastra turn them into a warning, while in the login and the listings
// they reach the caller.
void tNicePlanetAPI::gravarLog(const QString& chave, const QString& identificador, const TResultado& resultado,
                               int idRecurso)
{
    cg::Query q;
    q.setDatabase(&FDataBase);
    q.SQL().setLines({QStringLiteral("BEGIN"),
                      QStringLiteral("  TORVA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG(:P_ID_INTEGRACAO_RECURSO, :P_IDENTIFICADOR,"
                                     " :P_CHAVE, :P_SITUACAO, :P_JSONENVIO, :P_JSONRETORNO, :P_MENSAGEMRETORNO,"
                                     " :P_RESOLVE_PENDENCIA, :P_ID_VELLUMORAPI_CONTINGENCIA);"),
                      QStringLiteral("END;")});
    q.ParamByName(QStringLiteral("P_ID_INTEGRACAO_RECURSO")).setAsFloat(idRecurso);
    q.ParamByName(QStringLiteral("P_IDENTIFICADOR")).setAsString(identificador);
    q.ParamByName(QStringLiteral("P_CHAVE")).setAsString(chave);
    q.ParamByName(QStringLiteral("P_SITUACAO")).setAsString(resultado.situacaoIntegracao);
    q.ParamByName(QStringLiteral("P_JSONENVIO")).setAsString(resultado.jsonEnvio);
    q.ParamByName(QStringLiteral("P_JSONRETORNO")).setAsString(resultado.jsonRetorno);
    q.ParamByName(QStringLiteral("P_MENSAGEMRETORNO")).setAsString(resultado.mensagemRetorno);
    // These two parameters are fixed at zero for each row written here.
    q.ParamByName(QStringLiteral("P_RESOLVE_PENDENCIA")).setAsFloat(0);
    q.ParamByName(QStringLiteral("P_ID_VELLUMORAPI_CONTINGENCIA")).setAsFloat(0);
    q.ExecSQL();
}

// ---------------------------------------------------------------------------------------------
// Owner and property

TPecuarista tNicePlanetAPI::listarPecuarista(const QString& cpf, const QString& id_ordem_compra_gado)
{
    // An empty idPecuarista in the result means that no owner was found, whatever the reason. An
    // answer that cannot be read throws, and that happens before the log is written.
    TPecuarista p;
    // Without a document there is nothing to ask, so neither the login nor the request takes
    // place.
    if (cpf.isEmpty()) {
        p.status = QStringLiteral("CPF não Informado");
        return p;
    }
    const TAutenticacao a = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
    if (a.token.isEmpty()) {
        p.status = a.smessage;
        return p;
    }
    // Looked up after the login, which has just pointed the shared address at its own resource.
    localizarRecurso(QStringLiteral("pecuarista"));
    Json corpo = Json::object();
    corpo["cpf"] = texto(cpf);
    TResultado log;
    log.jsonEnvio = compacto(corpo);
    requisicaoJSON(FServicoHost, log.jsonEnvio, log.jsonRetorno, POST, a.token);
    // Not found is a normal outcome: it is logged as a failed execution, and the result stays
    // without id or status.
    if (respostaFalse(log.jsonRetorno)) {
        log.situacaoIntegracao = kFalhaExecucao;
        log.mensagemRetorno = QStringLiteral("Pecuarista não localizado!");
    } else {
        const Json lida = le(log.jsonRetorno);
        // The service lists owners in an array, so an object carries a refusal or a failed
        // request. Its message goes into the status, for example "Listar Pecuarista - X - CPF: "
        // and the number, and nothing is thrown.
        if (lida.is_object()) {
            p.status = QStringLiteral("Listar Pecuarista - ") + membroOpcional(lida, "message")
                       + QStringLiteral(" - CPF: ") + cpf;
            log.situacaoIntegracao = kFalhaExecucao;
        } else {
            const Json& item = primeiro(lida, "id");
            p.idPecuarista = membro(item, "id");
            p.status = membro(item, "status");
            log.situacaoIntegracao = kExecutada;
        }
    }
    gravarLog(chaveOrdem(id_ordem_compra_gado), identificadorOrdem(id_ordem_compra_gado), log, FServicoIdRecurso);
    return p;
}

TPecuarista tNicePlanetAPI::listarPecuaristaOffline(const QString& id_ordem_compra_gado,
                                                    const QString& id_propriedade_rural)
{
    cg::Query q;
    q.setDatabase(&FDataBase);
    // The order's own owner wins over the owner of the property.
    q.SQL().setText(QStringLiteral(
        "SELECT 1 AS RAMO, P.ID_INTEGRACAO\n"
        "  FROM TORVA_PEC.ORDEM_COMPRA_GADO O, TORVA_PEC.PECUARISTA P\n"
        " WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
        "   AND P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
        "   AND P.ID_INTEGRACAO IS NOT NULL\n"
        "UNION ALL\n"
        "SELECT 2 AS RAMO, P.ID_INTEGRACAO\n"
        "  FROM TORVA_PEC.PROPRIEDADE_RURAL PR, TORVA_PEC.PECUARISTA P\n"
        " WHERE PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL\n"
        "   AND P.ID_ENTIDADE = PR.ID_ENTIDADE\n"
        "   AND P.ID_INTEGRACAO IS NOT NULL\n"
        " ORDER BY 1"));
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numeroChave(id_ordem_compra_gado));
    q.ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(numeroChave(id_propriedade_rural));
    // The rows are sorted by RAMO, 1 for the order's owner and 2 for the property's, and only the
    // first is read. The second branch therefore counts only when the order gives no owner with an
    // integration id.
    q.Open();
    TPecuarista p;
    if (q.IsEmpty())
        p.status = QStringLiteral("Pecuarista não encontrado para este domínio!");
    else
        p.idPecuarista = q.FieldByName(QStringLiteral("ID_INTEGRACAO")).AsString();
    return p;
}

TPropriedade tNicePlanetAPI::listarPropriedade(const QString& car, const QString& id_ordem_compra_gado,
                                               const QString& tokenMonitoramento)
{
    TPropriedade p;
    // A token passed in saves this method its own login. The owner lookup further down logs in
    // separately in either case.
    QString token = tokenMonitoramento;
    if (token.isEmpty()) {
        const TAutenticacao a = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        if (a.token.isEmpty()) {
            p.status = a.smessage;
            return p;
        }
        token = a.token;
    }
    localizarRecurso(QStringLiteral("propriedade"));
    Json corpo = Json::object();
    corpo["car"] = texto(car);
    p.jsonEnvio = compacto(corpo);
    requisicaoJSON(FServicoHost, p.jsonEnvio, p.jsonRetorno, POST, token);
    // Unlike a missing owner, an unknown property throws, and does so before the log row is
    // written.
    if (respostaFalse(p.jsonRetorno))
        throw cg::Error(QStringLiteral("Propriedade não encontrada para o car ") + car
                        + QStringLiteral("! Por forvor verifique"));
    // The list is kept in a variable because item refers into it.
    const Json propriedades = lista(p.jsonRetorno);
    const Json& item = primeiro(propriedades, "id");
    p.idPropriedade = membro(item, "id");
    p.status = membro(item, "status");
    TResultado log;
    log.jsonEnvio = p.jsonEnvio;
    log.jsonRetorno = p.jsonRetorno;
    log.situacaoIntegracao = kExecutada;
    // Logged before the owner is searched for: listarPecuarista changes FServicoIdRecurso, and the
    // row would then belong to another resource.
    gravarLog(chaveOrdem(id_ordem_compra_gado), identificadorOrdem(id_ordem_compra_gado), log, FServicoIdRecurso);

    // The owner's document: a company's (more than 11 digits) as a CNPJ, else as a CPF.
    cg::Query q;
    // The owner is taken from the order and must own a property with this CAR. The document in
    // PECUARISTA wins over the one in ENTIDADE.
    q.setDatabase(&FDataBase);
    q.SQL().setText(QStringLiteral(
        "SELECT CASE WHEN LENGTH(TORVA.SO_NUMERO(COALESCE(P.CPF_CNPJ, E.CPF_CNPJ))) > 11\n"
        "            THEN TORVA.FORMATA_CNPJ(TORVA.SO_NUMERO(COALESCE(P.CPF_CNPJ, E.CPF_CNPJ)))\n"
        "            ELSE TORVA.FORMATA_CPF(TORVA.SO_NUMERO(COALESCE(P.CPF_CNPJ, E.CPF_CNPJ))) END AS CPF\n"
        "  FROM TORVA_PEC.ORDEM_COMPRA_GADO O\n"
        "  JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
        "  JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = E.ID_ENTIDADE AND PR.NUMERO_CAR = :NUMERO_CAR\n"
        "  LEFT JOIN TORVA_PEC.PECUARISTA P ON P.ID_ENTIDADE = E.ID_ENTIDADE\n"
        " WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"));
    q.ParamByName(QStringLiteral("NUMERO_CAR")).setAsString(car);
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numeroChave(id_ordem_compra_gado));
    q.Open();
    // With no row the document is empty, and listarPecuarista returns at once without a request;
    // the links below are then tried.
    const QString cpf = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CPF")).AsString();
    p.pecuarista = listarPecuarista(cpf, id_ordem_compra_gado);

    if (p.pecuarista.idPecuarista.isEmpty()) {
        // Second way to the owner, through the property's links. The resource has to be located
        // anew because the owner lookup may have moved the shared address.
        localizarRecurso(QStringLiteral("vinculos"));
        // The id becomes part of the shared address itself. This does not add up over calls, since
        // the next successful lookup assigns the address afresh.
        FServicoHost += u'/' + p.idPropriedade;
        TResultado vinculo;
        vinculo.jsonEnvio = u'/' + p.idPropriedade;
        requisicaoJSON(FServicoHost, QString(), vinculo.jsonRetorno, GET, token);
        if (vinculo.jsonRetorno.trimmed().isEmpty()) {
            vinculo.situacaoIntegracao = kFalhaExecucao;
        } else {
            const Json vinculos = lista(vinculo.jsonRetorno);
            for (const Json& item : vinculos) {
                // Both sides are compared as texts, so a link with the number 7 matches the
                // property "7". The first match wins.
                if (item.is_object() && item.contains("propriedade") && membro(item, "propriedade") == p.idPropriedade) {
                    p.pecuarista.idPecuarista = membro(item, "pecuarista");
                    break;
                }
            }
            // The query counts as executed even when no link matches; the owner's id just stays
            // empty.
            vinculo.situacaoIntegracao = kExecutada;
        }
        gravarLog(chaveOrdem(id_ordem_compra_gado), identificadorOrdem(id_ordem_compra_gado), vinculo,
                  FServicoIdRecurso);
    }
    return p;
}

TPropriedade tNicePlanetAPI::listarPropriedadeOffline(const QString& id_ordem_compra_gado,
                                                      const QString& id_propriedade_rural, const QString& car,
                                                      const QString& token)
{
    cg::Query q;
    q.setDatabase(&FDataBase);
    // The order's own property wins over the property given.
    q.SQL().setText(QStringLiteral(
        "SELECT 1 AS RAMO, PR.CODIGO_FAZENDA_INTEGRACAO AS ID_INTEGRACAO, PR.ID_INTEGRACAO_VINCULO\n"
        "  FROM TORVA_PEC.ORDEM_COMPRA_GADO O, TORVA_PEC.PROPRIEDADE_RURAL PR\n"
        " WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
        "   AND PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "   AND PR.CODIGO_FAZENDA_INTEGRACAO IS NOT NULL\n"
        "UNION ALL\n"
        "SELECT 2 AS RAMO, PR.CODIGO_FAZENDA_INTEGRACAO AS ID_INTEGRACAO, PR.ID_INTEGRACAO_VINCULO\n"
        "  FROM TORVA_PEC.PROPRIEDADE_RURAL PR\n"
        " WHERE PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL\n"
        "   AND PR.CODIGO_FAZENDA_INTEGRACAO IS NOT NULL\n"
        " ORDER BY 1"));
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(numeroChave(id_ordem_compra_gado));
    q.ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(numeroChave(id_propriedade_rural));
    // Sorted by RAMO, so the order's own property comes first and only that row is used.
    q.Open();
    TPropriedade p;
    if (!q.IsEmpty()) {
        p.idPropriedade = q.FieldByName(QStringLiteral("ID_INTEGRACAO")).AsString();
        p.idVinculo = q.FieldByName(QStringLiteral("ID_INTEGRACAO_VINCULO")).AsString();
    } else {
        // Without a CAR there is nothing to ask the service: the property is not known to it.
        if (!car.isEmpty()) {
            // Only the request and answer texts are taken from the online result, not its ids: the
            // property remains reported as not found here. A failure of the online call passes
            // through to the caller.
            const TPropriedade online = listarPropriedade(car, id_ordem_compra_gado, token);
            p.jsonEnvio = online.jsonEnvio;
            p.jsonRetorno = online.jsonRetorno;
        }
        p.status = QStringLiteral("Propriedade Rural não encontrado para este domínio!");
    }
    // The owner is looked up even if the property was not found, so the result may hold one
    // without the other.
    p.pecuarista = listarPecuaristaOffline(id_ordem_compra_gado, id_propriedade_rural);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Monitoring of an order

TMonitoramento tNicePlanetAPI::obterMonitoramento(const QString& car, const QString& unidade_origem,
                                                  const QString& id_ordem_compra_gado, const QString& idSolicitacao,
                                                  bool exibirMensagem, const QString& prioridade,
                                                  const QString& observacao, const QString& id_propriedade_rural)
{
    // Without idSolicitacao a new request is opened; with it, that request and its monitoring are
    // read. Standard exceptions do not leave this method: they become a result with the reason in
    // smessage. The log record is filled along the way, so a failure is stored with the last texts
    // exchanged.
    TMonitoramento m;
    TResultado log;
    QString corpo;
    try {
        if (car.isEmpty())
            throw cg::Error(QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado"));
        const TAutenticacao a = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        // The login's own texts go into the log record, as no other exchange has taken place yet.
        if (a.token.isEmpty()) {
            log.jsonEnvio = a.jsonEnviado;
            log.jsonRetorno = a.jsonRetorno;
            throw cg::Error(a.smessage);
        }

        if (idSolicitacao.isEmpty()) {
            TPropriedade p;
            // The empty CAR keeps this lookup inside the database, as listarPropriedadeOffline
            // asks the service only when it has one.
            p = listarPropriedadeOffline(id_ordem_compra_gado, id_propriedade_rural, QString(), QString());
            if (p.idPropriedade.isEmpty())
                throw cg::Error(p.status);
            if (p.pecuarista.idPecuarista.isEmpty())
                throw cg::Error(QStringLiteral("Vínculo não localizado para a propriedade CAR ") + car);

            localizarRecurso(QStringLiteral("solicitacao"));
            Json envio = Json::object();
            envio["pecuarista"] = texto(p.pecuarista.idPecuarista);
            envio["propriedade"] = texto(p.idPropriedade);
            envio["unidade_origem"] = texto(unidade_origem);
            envio["prioridade"] = texto(prioridade);
            envio["observacoes"] = texto(observacao);
            corpo = compacto(envio);
            log.jsonEnvio = corpo;
            requisicaoJSON(FServicoHost, corpo, log.jsonRetorno, POST, a.token);
            const Json resposta = objeto(log.jsonRetorno);
            // "error" with "dados" means that the request exists already and is accepted as the
            // answer; "error" alone is a refusal. The existing record names its members
            // differently, such as dataSolicitacao against data_solicitacao.
            if (erro(resposta)) {
                const auto dados = resposta.find("dados");
                if (dados == resposta.end()) {
                    m.smessage = membroOpcional(resposta, "message");
                    throw cg::Error(m.smessage);
                }
                // The service already holds a request for this property: that one is the answer.
                const Json& item = primeiro(*dados, "dados");
                m.status_solicitacao = membroOpcional(item, "status_solicitacao");
                m.idSolicitacao = membro(item, "idSolicitacao");
                m.data_solicitacao = dataHora(membro(item, "dataSolicitacao"));
                m.data_conclusao = dataHora(membroOpcional(item, "dataConclusao"));
            } else {
                m.status_solicitacao = membroOpcional(resposta, "status_solicitacao");
                // A new request's id must be a number in the answer, while the existing one's may
                // also be a text.
                m.idSolicitacao = inteiro(resposta, "insert_id");
                m.data_solicitacao = dataHora(membro(resposta, "data_solicitacao"));
                m.data_conclusao = dataHora(membroOpcional(resposta, "data_conclusao"));
            }
            m.status_servico = membro(resposta, "status");
        } else {
            localizarRecurso(QStringLiteral("solicitacao_consulta"));
            log.jsonEnvio = QStringLiteral("idSolicitacao: ") + idSolicitacao;
            requisicaoJSON(FServicoHost + u'/' + idSolicitacao, QString(), log.jsonRetorno, GET, a.token);
            const Json pedidos = lista(log.jsonRetorno);
            const Json& pedido = primeiro(pedidos, "status_solicitacao");
            m.status_servico = membro(pedido, "status");
            m.status_solicitacao = membro(pedido, "status_solicitacao");
            m.parecer = membroOpcional(pedido, "parecer");
            try {
                m.data_conclusao = dataHora(membroOpcional(pedido, "data_conclusao"));
            } catch (const cg::Error&) {
                // An unreadable conclusion date of the request is left out.
            }
            m.idSolicitacao = idSolicitacao;
            // The consultation gets its own row before the next lookup replaces the resource's id.
            // A copy is logged, so the main record stays open for the monitoring that follows.
            if (FServicoIdRecurso != 0) {
                TResultado consulta = log;
                consulta.mensagemRetorno = kSucesso;
                consulta.situacaoIntegracao = kExecutada;
                gravarLog(QStringLiteral("idSolicitacao: ") + idSolicitacao, identificadorOrdem(id_ordem_compra_gado),
                          consulta, FServicoIdRecurso);
            }

            localizarRecurso(QStringLiteral("monitoramento"));
            requisicaoJSON(FServicoHost + u'/' + idSolicitacao, QString(), log.jsonRetorno, GET, a.token);
            const Json monitoramentos = lista(log.jsonRetorno);
            // An empty list means there is no monitoring. If the request was closed for
            // insufficient data (status 3) with an opinion, that opinion explains why and becomes
            // the message; otherwise a general text does.
            if (monitoramentos.empty()) {
                m.status_monitoramento = QStringLiteral("0");
                throw cg::Error(m.status_solicitacao == QLatin1String("3") && !m.parecer.isEmpty()
                                    ? m.parecer
                                    : QStringLiteral("Monitoramento não localizado!"));
            }
            const Json& mon = primeiro(monitoramentos, "monitoramento");
            // From here on members are read leniently, so one that is missing or of another kind
            // only leaves its field blank.
            m.status_monitoramento = leniente(mon, "situacao");
            m.monitoramento = leniente(mon, "id");
            m.bioma = leniente(mon, "biomas");
            m.latitude = leniente(mon, "latitude");
            m.longitude = leniente(mon, "longitude");
            m.coordenadas_alteradas = leniente(mon, "coordenadas_alteradas");
            m.tipo_monitoramento = leniente(mon, "tipo_monitoramento");
            m.data_monitoramento = dataHoraMonitoramento(mon, "data_monitoramento");
            m.analista = leniente(mon, "analista");
            m.anotacoes = leniente(mon, "anotacoes");
            m.status = leniente(mon, "status");
            m.latitudeDecimal = leniente(mon, "latitudeDecimal");
            m.longitudeDecimal = leniente(mon, "longitudeDecimal");
            m.id_smba = leniente(mon, "id_smba");
            m.nao_teve_comercializacao = leniente(mon, "nao_teve_comercializacao");
            m.data_cadastro_partida = dataHoraMonitoramento(mon, "data_cadastro_partida");
            m.user_alteracao_partida = leniente(mon, "user_alteracao_partida");
            m.blockChainHash = leniente(mon, "blockChainHash");
            m.analise_cartografica_complemento = leniente(mon, "analise_cartografica_complemento");
            m.analise_cartografica_parecer = leniente(mon, "analise_cartografica_parecer");
            m.pdf = semBarras(leniente(mon, "PDF"));
            // Replaces the request's opinion read earlier with the monitoring's, even if that is
            // empty.
            m.parecer = leniente(mon, "parecer");
            m.status_monitoramento_descricao = descricaoStatusMonitoramento(m.status_monitoramento);
        }

        // A blank status counts as "0", which gives the description "Em Aberto" instead of none.
        if (m.status_solicitacao.isEmpty())
            m.status_solicitacao = QStringLiteral("0");
        m.status_solicitacao_descricao = descricaoStatusSolicitacao(m.status_solicitacao);
        // The log shows what was asked for: the body sent for a new request, the id for a
        // consultation.
        log.jsonEnvio = idSolicitacao.isEmpty() ? corpo : QStringLiteral("idSolicitacao: ") + idSolicitacao;
        log.mensagemRetorno = kSucesso;
        log.situacaoIntegracao = kExecutada;
        if (exibirMensagem && FPerguntas)
            FPerguntas->tell(cg::MessageKind::Information, kSucesso);
    } catch (const std::exception& e) {
        const cg::Error* falha = dynamic_cast<const cg::Error*>(&e);
        const QString mensagem = falha ? falha->message() : QString::fromUtf8(e.what());
        // Callers find the reason in status_servico as well as in smessage, and the monitoring
        // status falls back to "0".
        m.status_servico = mensagem;
        m.status_monitoramento = QStringLiteral("0");
        m.smessage = mensagem;
        m.status_solicitacao_descricao.clear();
        // A failed new request must not look usable, so its id is cleared and its status set to
        // "3", with the description left empty. A failed consultation keeps the id and status if
        // they had been read by then.
        if (idSolicitacao.isEmpty()) {
            m.idSolicitacao.clear();
            m.status_solicitacao = QStringLiteral("3");
        }
        log.situacaoIntegracao = kFalha;
        log.mensagemRetorno = mensagem;
        if (exibirMensagem && FPerguntas)
            FPerguntas->tell(cg::MessageKind::Warning, mensagem);
    }

    // Zero means that no resource has been located, so there is nothing to attach a row to.
    if (FServicoIdRecurso != 0) {
        try {
            // Once a request has an id its rows are keyed by it, for example "idSolicitacao: 55";
            // before that they are keyed by the order.
            gravarLog(m.idSolicitacao.isEmpty() ? chaveOrdem(id_ordem_compra_gado)
                                                : QStringLiteral("idSolicitacao: ") + m.idSolicitacao,
                      identificadorOrdem(id_ordem_compra_gado), log, FServicoIdRecurso);
        } catch (const std::exception& e) {
            qCWarning(lcMonitoramento).noquote() << "Falha ao gravar o log do monitoramento:" << e.what();
        }
    }
    return m;
}

// ---------------------------------------------------------------------------------------------
// Registrations

tNicePlanetAPI::Registro tNicePlanetAPI::cadastra(const Cadastro& c, const QString& id, const QString& jsonEnvio,
                                                  QString& jsonRetorno)
{
    // Runs each insertion and change along the same path: checks, login, request, reading of the
    // id and log. Standard exceptions raised on the way end up in the result's status with an
    // empty id, so an empty id is the caller's sign of failure.
    Registro r;
    TResultado log;
    // Tells whether log.jsonRetorno already holds an answer. If it does not, the catch block puts
    // an error object there so that the caller and the log never get an empty text.
    bool respondeu = false;
    try {
        if (jsonEnvio.isEmpty())
            throw cg::Error(QStringLiteral("JSON de Envio está vazio."));
        // A change keeps its record, so the caller's id is also the result. A later failure clears
        // it again.
        if (c.leitura == Cadastro::Nenhuma)
            r.id = id;
        // Without the caller's id the call could not be told apart later: nothing is sent.
        if (id.isEmpty())
            throw cg::Error(QStringLiteral("Identificador local não informado."));
        const TAutenticacao a = autenticacao(id, QLatin1String(c.prefixo));
        if (a.token.isEmpty()) {
            log.jsonEnvio = a.jsonEnviado;
            log.jsonRetorno = a.jsonRetorno;
            respondeu = true;
            throw cg::Error(a.smessage);
        }
        localizarRecurso(QLatin1String(c.recurso));
        log.jsonEnvio = jsonEnvio;
        if (c.multipart)
            requisicaoMultipart(FServicoHost, jsonEnvio, log.jsonRetorno, c.metodo, a.token);
        else
            requisicaoJSON(FServicoHost, jsonEnvio, log.jsonRetorno, c.metodo, a.token);
        respondeu = true;
        // Only the reading uses the shortened text; the log and the caller receive the answer in
        // full.
        const Json resposta = objeto(c.recortar ? recortarJSON(log.jsonRetorno) : log.jsonRetorno);
        const bool comDados = resposta.contains("dados");
        // For {"error":true,"dados":[{"id":7}]} an insertion that accepts existing records goes on
        // and reads the id, while other calls fail with the message.
        if (erro(resposta) && !(c.aceitaDados && comDados))
            throw cg::Error(membroOpcional(resposta, "message"));
        switch (c.leitura) {
        case Cadastro::Nenhuma:
            break;
        case Cadastro::IdDeDados:
        case Cadastro::IdPropriedade: {
            // The property's record names its id idPropriedade, the others id.
            const char* membroId = c.leitura == Cadastro::IdPropriedade ? "idPropriedade" : "id";
            if (comDados) {
                const Json& item = primeiro(resposta.at("dados"), "dados");
                r.id = membro(item, membroId);
                r.status = membro(item, "status");
            } else {
                // For a property insert_id may be a text or a number; for the others it must be an
                // integer.
                r.id = c.leitura == Cadastro::IdPropriedade ? membro(resposta, "insert_id")
                                                             : inteiro(resposta, "insert_id");
            }
            break;
        }
        case Cadastro::InsertId:
            r.id = inteiro(resposta, "insert_id");
            break;
        case Cadastro::Arquivo: {
            // Here "dados" is an object, not the list that the other registrations bring. Without
            // it the members are looked for in the answer itself.
            const Json& origem = comDados ? resposta.at("dados") : resposta;
            if (!origem.is_object())
                throw cg::Error(QStringLiteral("A resposta do serviço não traz \"dados\"."));
            r.id = inteiro(origem, "insert_id");
            r.url = semBarras(membro(origem, "url"));
            break;
        }
        }
        log.mensagemRetorno = kSucesso;
        log.situacaoIntegracao = kExecutada;
    } catch (const std::exception& e) {
        const cg::Error* falha = dynamic_cast<const cg::Error*>(&e);
        const QString mensagem = falha ? falha->message() : QString::fromUtf8(e.what());
        // Drops whatever was read before the failure, so that a half-read answer does not leave an
        // id beside an error text.
        r = Registro{};
        r.status = mensagem;
        log.mensagemRetorno = mensagem;
        log.situacaoIntegracao = kFalha;
        if (!respondeu)
            log.jsonRetorno = jsonErro(mensagem);
    }
    // Set on success and failure alike, so the caller can always store or show the text.
    jsonRetorno = log.jsonRetorno;
    // A row that cannot be written only gives a warning. The service may already have created the
    // record, and its id must still reach the caller.
    if (FServicoIdRecurso != 0) {
        try {
            gravarLog(QLatin1String(c.prefixo) + u' ' + id, QLatin1String(c.rotulo) + id, log, FServicoIdRecurso);
        } catch (const std::exception& e) {
            qCWarning(lcMonitoramento).noquote() << "Falha ao gravar o log do cadastro:" << e.what();
        }
    }
    return r;
}

namespace {

using C = tNicePlanetAPI::Cadastro;

} // namespace

TPecuarista tNicePlanetAPI::inserirPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    // The three flags are multipart, recortar and aceitaDados. The last is set here, so
    // registering an owner the service already has returns the existing id instead of an error.
    const Registro r = cadastra({"pecuarista_novo", "PEC", "Pecuarista - ", POST, false, false, true, C::IdDeDados},
                                id, jsonEnvio, jsonRetorno);
    return {r.id, r.status};
}

TPropriedade tNicePlanetAPI::inserirPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    // Accepts an existing property as well, and reads its id from the property's own member name.
    const Registro r = cadastra(
        {"propriedade_nova", "PRO", "Propriedade - ", POST, false, false, true, C::IdPropriedade}, id, jsonEnvio,
        jsonRetorno);
    TPropriedade p;
    p.idPropriedade = r.id;
    p.status = r.status;
    return p;
}

TVinculo tNicePlanetAPI::inserirVinculo(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    const Registro r = cadastra({"vinculo_novo", "VCL", "Vinculo - ", POST, false, false, true, C::IdDeDados}, id,
                                jsonEnvio, jsonRetorno);
    return {r.id, r.status};
}

TGTA tNicePlanetAPI::inserirGTA(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    // The answer is cut after its last brace before it is read, which lets trailing text through.
    // An existing record is not accepted here: "error" true fails.
    const Registro r =
        cadastra({"gta_nova", "GTA", "GTA - ", POST, false, true, false, C::InsertId}, id, jsonEnvio, jsonRetorno);
    return {r.id, r.status};
}

TNFe tNicePlanetAPI::inserirNFe(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    const Registro r =
        cadastra({"nfe_nova", "NFe", "NFe - ", POST, false, true, false, C::InsertId}, id, jsonEnvio, jsonRetorno);
    return {r.id, r.status};
}

TArquivo tNicePlanetAPI::inserirArquivoPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    // The JSON goes out as a form, with the member "file" naming the local file to upload. On
    // success the result also carries the stored file's address.
    const Registro r = cadastra(
        {"pecuarista_files_novo", "APC", "Arquivo Pecuarista - ", POST, true, false, false, C::Arquivo}, id,
        jsonEnvio, jsonRetorno);
    return {r.id, r.url, r.status};
}

TArquivo tNicePlanetAPI::inserirArquivoPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    const Registro r = cadastra(
        {"propriedade_files_novo", "APR", "Arquivo Propriedade - ", POST, true, false, false, C::Arquivo}, id,
        jsonEnvio, jsonRetorno);
    return {r.id, r.url, r.status};
}

TPecuarista tNicePlanetAPI::alterarPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    // Only the first four values are given: plain JSON, no cutting, and the caller's id returned
    // when the answer reports no error.
    const Registro r =
        cadastra({"pecuarista_editar", "PEC", "Pecuarista - ", PUT}, id, jsonEnvio, jsonRetorno);
    return {r.id, r.status};
}

TPropriedade tNicePlanetAPI::alterarPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    const Registro r =
        cadastra({"propriedade_editar", "PRO", "Propriedade - ", PUT}, id, jsonEnvio, jsonRetorno);
    TPropriedade p;
    p.idPropriedade = r.id;
    p.status = r.status;
    return p;
}

TVinculo tNicePlanetAPI::alterarVinculo(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    const Registro r = cadastra({"vinculo_editar", "VCL", "Vinculo - ", PUT}, id, jsonEnvio, jsonRetorno);
    return {r.id, r.status};
}

TNFe tNicePlanetAPI::alterarNFe(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    // Like the insertion, a change of an invoice reads the answer only up to its last brace.
    const Registro r = cadastra({"nfe_editar", "NFe", "NFe - ", PUT, false, true}, id, jsonEnvio, jsonRetorno);
    return {r.id, r.status};
}

TArquivo tNicePlanetAPI::alterarArquivoPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    // The change sends plain JSON and uploads nothing. No address is read from the answer, so the
    // result's url stays empty.
    const Registro r =
        cadastra({"pecuarista_files_editar", "APC", "Arquivo Pecuarista - ", PUT}, id, jsonEnvio, jsonRetorno);
    return {r.id, r.url, r.status};
}

TArquivo tNicePlanetAPI::alterarArquivoPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno)
{
    const Registro r =
        cadastra({"propriedade_files_editar", "APR", "Arquivo Proprietario - ", PUT}, id, jsonEnvio, jsonRetorno);
    return {r.id, r.url, r.status};
}

// ---------------------------------------------------------------------------------------------
// Text routines

int ultimaPosicao(const QString& texto, const QString& caractere)
{
    // Counts from 1 and gives 0 for not found, since lastIndexOf returns -1 then. Only the first
    // character of the second text is searched for: "}" in "a}b}" gives 4.
    if (caractere.isEmpty())
        return 0;
    return int(texto.lastIndexOf(caractere.at(0))) + 1;
}

QString recortarJSON(const QString& texto)
{
    // {"a":1}xyz has its last brace at position 7, so the first seven characters remain. Without a
    // brace the result is empty, which then fails as unreadable JSON.
    const int posicao = ultimaPosicao(texto, QStringLiteral("}"));
    return posicao == 0 ? QString() : texto.left(posicao);
}

QString converterDataHora(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    // Works by fixed positions: "2024-03-05 10:20:30" gives "05/03/2024 10:20:30". The last piece
    // takes the blank and the eight characters of the time; a fraction of a second is left off,
    // and a date alone yields no time. Nothing is validated here.
    return texto.mid(8, 2) + u'/' + texto.mid(5, 2) + u'/' + texto.mid(0, 4) + texto.mid(10, 9);
}

QString jsonErro(const QString& mensagem)
{
    // With its single member this object differs from the one verificaFalha looks for.
    Json erro = Json::object();
    erro["Erro"] = texto(mensagem);
    return compacto(erro);
}

// Describes the request, not its monitoring. The codes overlap with those of
// descricaoStatusMonitoramento but differ in meaning: "3" is insufficient data here and blocked
// there. Unknown codes give an empty text.
QString descricaoStatusSolicitacao(const QString& codigo)
{
    if (codigo == QLatin1String("0"))
        return QStringLiteral("Em Aberto");
    if (codigo == QLatin1String("1"))
        return QStringLiteral("Em Análise");
    if (codigo == QLatin1String("2"))
        return QStringLiteral("Respondida");
    if (codigo == QLatin1String("3"))
        return QStringLiteral("Dados Insuficientes");
    return {};
}

// The codes are texts and must match exactly, so "01" or a blank has no description.
QString descricaoStatusMonitoramento(const QString& codigo)
{
    if (codigo == QLatin1String("0"))
        return QStringLiteral("Em Aberto");
    if (codigo == QLatin1String("1"))
        return QStringLiteral("Liberado");
    if (codigo == QLatin1String("2"))
        return QStringLiteral("Alerta");
    if (codigo == QLatin1String("3"))
        return QStringLiteral("Bloqueado");
    return {};
}

QString textoMonitoramento(const QString& valorJson)
{
    // The value is placed in an object because leniente reads members. This way a single value
    // follows the same rules as a monitoring record: true gives "True", null an empty text.
    // Unreadable JSON gives an empty text too.
    Json obj = Json::object();
    try {
        obj["v"] = cg::lerJsonLimitado<Json>(valorJson.toStdString());
    } catch (const std::exception&) {
        return {};
    }
    return leniente(obj, "v");
}
