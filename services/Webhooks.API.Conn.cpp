/*
 * Sends JSON documents to services listed in a database registry and logs the outcome. RequestJson
 * reads the API's address and login on the source's session, sends the document, judges the answer
 * and either returns a text or raises; GravaLogIntegracao writes the row on a second session
 * cloned from the source, apart from the caller's transaction. That second session is one object
 * shared by the TConexao instances, which hold a reference to it, so FechaSessaoIntegracao may run
 * only when no instance will be used again. Each instance caches the resource list of the last API
 * name looked up.
 */
#include "services/Webhooks.API.Conn.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Instalacao.h"
#include "platform/db/Query.h"

#include <QLoggingCategory>
#include <charconv>
#include <functional>
#include <cmath>
#include <curl/curl.h>
#include <libpq-fe.h>
#include <optional>

Q_LOGGING_CATEGORY(lcWebhook, "compragado.webhook")

namespace {

const QByteArray kUserAgent = "compragado/1.0";
const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr int kConnectTimeoutMs = 10000;
constexpr int kTimeoutMs = 30000;
// The number under which a refused connection is logged.
constexpr int kConexaoRecusada = 10061;
// Stands for failures with no status of their own, such as a time-out or an answer that isn't in
// the expected form; statusDoCodigo files it under the client's pending range.
constexpr int kFalhaGeral = 404;

// Walks objects and arrays itself only to reach the floating-point numbers inside them; the other
// values use the library's dump. Invalid UTF-8 in a string is written as the replacement character
// instead of raising.
void escreve(const TJson& json, std::string& out)
{
    switch (json.type()) {
    case TJson::value_t::object: {
        out += '{';
        bool primeiro = true;
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!primeiro)
                out += ',';
            primeiro = false;
            out += TJson(it.key()).dump(-1, ' ', false, TJson::error_handler_t::replace);
            out += ':';
            escreve(it.value(), out);
        }
        out += '}';
        break;
    }
    case TJson::value_t::array: {
        out += '[';
        for (size_t i = 0; i < json.size(); ++i) {
            if (i > 0)
                out += ',';
            escreve(json[i], out);
        }
        out += ']';
        break;
    }
    case TJson::value_t::number_float: {
        const double valor = json.get<double>();
        // JSON has no NaN nor infinity; a document holding one is never written.
        if (!std::isfinite(valor))
            throw cg::Error(QStringLiteral("Valor numérico inválido no documento JSON (NaN ou infinito)."));
        // printf's %.15g in the C locale: "5", "0.3", "1e+20"; never nlohmann's "5.0" or 17 digits.
        char buffer[32];
        // Fifteen significant digits turn 0.1 + 0.2 into 0.3. The longest result has a sign, 15
        // digits, a point and an exponent, 22 characters, so 32 are enough and r.ec isn't tested.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, 15);
        out.append(buffer, r.ptr);
        break;
    }
    // Integers land here too, so a long key keeps its digits beyond the fifteenth.
    default:
        out += json.dump(-1, ' ', false, TJson::error_handler_t::replace);
        break;
    }
}

struct Status {
    QString situacao;
    QString ultimaMensagem;
    int resolve;
};

// Codes between the ranges, such as 415 or 429, and a 0 fall through to the last line. 10061 is
// beyond the HTTP range, so it can't be mistaken for an answer's status.
Status statusDoCodigo(int codigo)
{
    if (codigo >= 200 && codigo <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (codigo >= 300 && codigo <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), QStringLiteral("Integração com pendências"), 1};
    if (codigo >= 500 && codigo <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), QStringLiteral("Integração com pendências"), 1};
    if (codigo == kConexaoRecusada)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), QStringLiteral("Integração com pendências"), 1};
}

// A query with its lines on the database.
std::unique_ptr<cg::Query> consulta(cg::Database& db, const QStringList& linhas)
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabase(&db);
    q->SQL().setLines(linhas);
    return q;
}

int configuracaoMs(const QString& chave, int padrao)
{
    bool ok = false;
    const int valor = ConfiguracaoInstalacao(chave).trimmed().toInt(&ok);
    // " 5000 " gives 5000; a blank setting, "5s", "0" and "-1" give the default.
    return ok && valor > 0 ? valor : padrao;
}

// A failure of the request that is logged and raised: its message, and the answer kept when the
// answer itself was refused.
struct FalhaRequest {
    QString mensagem;
    // Set only for a non-empty answer that lacks the expected words; its presence decides what the
    // log row holds as answer and as message.
    std::optional<QString> retorno;
    int status = kFalhaGeral;
};

} // namespace

QByteArray JsonCompacto(const TJson& json)
{
    std::string out;
    escreve(json, out);
    return QByteArray::fromStdString(out);
}

namespace {

// The integration log's session: one for the library, opened on first use with the login of the
// source's session and kept. It follows the source: a source on another session (another login,
// server or database, or the same opened again) gets a new clone.
struct SessaoIntegracao {
    cg::Database banco;
    QString origem; // what identifies the source's session it was cloned from
};
SessaoIntegracao* sessaoIntegracao = nullptr;

// The server process number is part of the text, so reopening the source with the same login
// changes it. An unconnected source gives an empty text, which abreSessao takes as a reason to
// open the clone again.
QString identidade(const cg::Database& origem)
{
    PGconn* c = origem.handle();
    if (!c)
        return {};
    return QStringLiteral("%1:%2/%3/%4/%5")
        .arg(QString::fromUtf8(PQhost(c)), QString::fromUtf8(PQport(c)), QString::fromUtf8(PQdb(c)),
             QString::fromUtf8(PQuser(c)))
        .arg(PQbackendPID(c));
}

void preparaSessao(cg::Database& sender)
{
    // The role is granted to the login; no password travels in SQL. No company is set here.
    cg::Query q;
    q.setDatabase(&sender);
    q.SQL().setLines({QStringLiteral("SET ROLE TORVA_USER")});
    q.ExecSQL();
    q.SQL().setLines({QStringLiteral("BEGIN TORVA.SET_NLS_PARAMETERS; END;")});
    q.ExecSQL();
}

cg::Database& abreSessao(cg::Database& origem, bool deNovo = false)
{
    const QString id = identidade(origem);
    if (!sessaoIntegracao) {
        // Never freed at the process's end (the driver may be gone by then): FechaSessaoIntegracao
        // closes it when the library unloads.
        sessaoIntegracao = new SessaoIntegracao;
        sessaoIntegracao->banco.AfterConnect = preparaSessao;
    }
    SessaoIntegracao& s = *sessaoIntegracao;
    if (deNovo || id.isEmpty() || id != s.origem || !s.banco.Connected()) {
        // Cleared first: if OpenClone raises, the stored text no longer matches the source, and
        // the next call opens again instead of returning a half-made session.
        s.origem.clear();
        // The same Database object is reopened, so references held by existing TConexao objects
        // stay valid and follow it to the new session.
        s.banco.OpenClone(origem);
        s.origem = id;
    }
    return s.banco;
}

// Whether a failure left the session lost (the server closed it): then it is opened once more.
bool perdida(cg::Database& banco)
{
    PGconn* c = banco.handle();
    return !c || PQstatus(c) != CONNECTION_OK;
}

// Runs the work once, and a second time only when the first try lost the shared session.
// `trabalho` must therefore build its query anew on each run. An SQL error on a live connection
// goes straight up, and so does whatever the second run raises.
void naSessao(cg::Database& banco, cg::Database& origem, const std::function<void()>& trabalho)
{
    try {
        trabalho();
        return;
    } catch (const cg::Error&) {
        if (!perdida(banco) || !sessaoIntegracao || &banco != &sessaoIntegracao->banco)
            throw;
    }
    abreSessao(origem, true);
    trabalho();
}

} // namespace

void FechaSessaoIntegracao()
{
    if (!sessaoIntegracao)
        return;
    // The hook is removed before the object goes, and the pointer is emptied at the end, so a
    // second call does nothing and a later abreSessao would start afresh.
    sessaoIntegracao->banco.AfterConnect = nullptr;
    sessaoIntegracao->banco.Close();
    delete sessaoIntegracao;
    sessaoIntegracao = nullptr;
}

TConexao::TConexao(QObject* owner) : TConexao(cg::Database::require(QStringLiteral("Data_Base")), owner) {}

// The source is compared with the shared session's origin here and not at each request, so a
// change of login is picked up when the next TConexao is built or when a lost session is reopened.
TConexao::TConexao(cg::Database& origem, QObject* owner)
    : QObject(owner), Conexao(abreSessao(origem)), origem_(origem)
{
    setObjectName(QStringLiteral("Webhooks"));
}

TConexao::~TConexao() = default;

// Prepares both queries without opening them and keeps them while the name stays the same. The
// pointers stay owned by this object and dangle once another name is asked for. The resource query
// accepts APIs whose name contains the given text; the other one needs the whole name.
QList<cg::Query*> TConexao::ConsultasRegistro(const QString& ANomeApi)
{
    if (!recursosConsulta_ || apiDoRegistro_ != ANomeApi) {
        recursosLidos_ = false;
        recursosConsulta_ = consulta(origem_, {QStringLiteral("SELECT R.NOME_RECURSO, R.STORED_PROCEDURE"),
                                               QStringLiteral("  FROM TORVA_MAT.INTEGRACAO_RECURSO R"),
                                               QStringLiteral("  JOIN TORVA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API"),
                                               QStringLiteral(" WHERE STRPOS(UPPER(A.NOME), UPPER(:API)) > 0"),
                                               QStringLiteral("   AND NULLIF(A.URL, '') IS NOT NULL"),
                                               QStringLiteral(" ORDER BY R.ID_INTEGRACAO_RECURSO")});
        recursosConsulta_->ParamByName(QStringLiteral("API")).setAsString(ANomeApi);
        // One final slash is dropped because RequestJson puts its own between address and service.
        apiConsulta_ = consulta(origem_, {QStringLiteral("SELECT ID_INTEGRACAO_API, NOME,"),
                                          QStringLiteral("       CASE WHEN RIGHT(URL, 1) = '/' THEN LEFT(URL, -1) ELSE URL END URL,"),
                                          QStringLiteral("       TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA"),
                                          QStringLiteral("  FROM TORVA_MAT.INTEGRACAO_API"),
                                          QStringLiteral(" WHERE UPPER(NOME) = :nome_api"),
                                          QStringLiteral(" ORDER BY ID_INTEGRACAO_API")});
        apiConsulta_->ParamByName(QStringLiteral("nome_api")).setAsString(ANomeApi.toUpper());
        apiDoRegistro_ = ANomeApi;
    }
    return {recursosConsulta_.get(), apiConsulta_.get()};
}

const QList<std::pair<QString, QString>>& TConexao::recursos(const QString& ANomeApi)
{
    if (recursosLidos_ && apiDoRegistro_ == ANomeApi)
        return recursos_;
    ConsultasRegistro(ANomeApi);
    cg::Query& q = *recursosConsulta_;
    q.Open();
    recursos_.clear();
    for (q.First(); !q.Eof(); q.Next())
        recursos_.append({q.Fields(0).AsString(), q.Fields(1).AsString()});
    // Set last, so a failure while reading leaves the list unread and the next lookup tries again.
    // Once set, changes in the registry go unseen by this object until another name is looked up.
    recursosLidos_ = true;
    return recursos_;
}

namespace {

// Names compared as the registry's lookups compare them: whole, in upper case; an empty name (NULL
// on the server) matches nothing.
bool mesmoNome(const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() && a.toUpper() == b.toUpper(); }

} // namespace

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso)
{
    for (const auto& [nome, servico] : recursos(ANomeApi))
        if (mesmoNome(nome, ANomeRecurso))
            return true;
    return false;
}

// An unregistered resource is returned unchanged, so the caller's name doubles as the service;
// with duplicates the lowest resource id wins.
QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso)
{
    for (const auto& [nome, servico] : recursos(ANomeApi))
        if (mesmoNome(nome, ANomeRecurso))
            return servico;
    return ANomeRecurso;
}

QString TConexao::RetornaNomeRecurso(const QString& ANomeApi, const QString& AServico)
{
    for (const auto& [nome, servico] : recursos(ANomeApi))
        if (mesmoNome(servico, AServico))
            return nome;
    return AServico;
}

// Only the first letter counts, and only in upper case: "I" and "INSERT" give insert; "G", "i" and
// an empty text give update.
QString TConexao::RetornaOperacao(const QString& AOperacao)
{
    if (AOperacao.startsWith(u'D'))
        return QStringLiteral("delete");
    if (AOperacao.startsWith(u'I'))
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

TTipoOperacao TConexao::RetornaTipoOperacao(const QString& AOperacao)
{
    // An empty text becomes character 0 so that at(0) isn't read; it ends, like a lower-case
    // letter, in toPatch.
    switch (AOperacao.isEmpty() ? char16_t(0) : AOperacao.at(0).unicode()) {
    case u'I':
        return toInclusao;
    case u'U':
        return toAlteracao;
    case u'G':
        return toConsulta;
    case u'D':
        return toExclusao;
    default:
        return toPatch;
    }
}

QString TConexao::PalavraOperacao(TTipoOperacao tipo)
{
    switch (tipo) {
    case toInclusao:
        return QStringLiteral("INCLUSÃO");
    case toAlteracao:
        return QStringLiteral("ALTERAÇÃO");
    case toConsulta:
        return QStringLiteral("CONSULTA");
    case toExclusao:
        return QStringLiteral("EXCLUSÃO");
    case toPatch:
        break;
    }
    return QStringLiteral("PATCH");
}

TJson TConexao::RetornaJsonErro(const QString& mensagem)
{
    TJson erro = TJson::object();
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = mensagem.toStdString();
    return erro;
}

TJson TConexao::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao)
{
    TJson head = TJson::object();
    head["documento"] = ADocumento.toStdString();
    head["operacao"] = AOperacao.toStdString();
    // " 123 " becomes 123.0, which JsonCompacto writes as 123; text that isn't a number becomes 0.
    head["id_integracao"] = Aid_integracao.trimmed().toDouble();
    return head;
}

double TConexao::RetornaSequencial(const QString& sequencia)
{
    return ProximoSequencial(sequencia);
}

// Ends in one of three ways: a returned answer or "OK"; a returned error text, for a blank address
// or an HTTP status of 300 and above; or a raised cg::Error. Callers must therefore look at the
// returned text as well as catch. With a blank address nothing is logged and AStatusCode is left
// as it was.
QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const TJson& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno)
{
    // Built outside the try, so a NaN in the document raises before a request or a log row exists.
    const QByteArray corpo = JsonCompacto(AJson);
    const QString enviado = QString::fromUtf8(corpo);
    const TTipoOperacao tipo = RetornaTipoOperacao(AOperacao);
    // The log's operation word comes from AMetodoLog and the HTTP method from AOperacao; the two
    // may differ.
    const TTipoOperacao tipoLog = RetornaTipoOperacao(AMetodoLog);
    const auto registra = [&](int status, const QString& retorno, const QString& mensagem) {
        GravaLogIntegracao(AServico, tipoLog, status, Aid_integracao, enviado, retorno, QString(), ANomeApi,
                           mensagem);
    };

    FalhaRequest falha;
    try {
        ConsultasRegistro(ANomeApi);
        cg::Query* api = apiConsulta_.get();
        api->Open();
        const QString url = api->IsEmpty() ? QString() : api->FieldByName(QStringLiteral("URL")).AsString();
        // A blank address is no address, as the ERP's server stores an empty text as NULL.
        if (url.isEmpty())
            return QString::fromUtf8(JsonCompacto(RetornaJsonErro(QStringLiteral("URL API não informado."))));

        cg::HttpSettings& ajustes = idHTTP.settings();
        ajustes.basicUser = api->FieldByName(QStringLiteral("USUARIO")).AsString();
        ajustes.basicPassword = api->FieldByName(QStringLiteral("SENHA")).AsString().toUtf8();
        // A redirected POST would reach the peer as a GET without its document: none is followed.
        ajustes.maxRedirects = 0;
        ajustes.connectTimeoutMs = configuracaoMs(QStringLiteral("webhook/connect_timeout_ms"), kConnectTimeoutMs);
        ajustes.timeoutMs = configuracaoMs(QStringLiteral("webhook/timeout_ms"), kTimeoutMs);
        ajustes.caFile = ConfiguracaoInstalacao(QStringLiteral("webhook/ca_file")).trimmed();
        api->Close();
        // Calls, results and transport errors only: headers and bodies (the document carries the
        // owner's CPF or CNPJ) stay out of the log.
        idHTTP.setLogSink([](int nivel, const QString& linha) {
            if (nivel <= 2)
                qCDebug(lcWebhook).noquote() << linha;
        });

        cg::HttpRequest pedido;
        pedido.url = url + u'/' + AServico;
        pedido.contentType = "application/json";
        pedido.headers = {"Content-Encoding: UTF-8", "Accept: " + kAccept, "User-Agent: " + kUserAgent};
        pedido.body = corpo;
        QString retorno;
        AStatusCode = 0;
        // Consultations and patches send nothing: the answer stays empty, fails the test for the
        // expected words below, and ends as a raised failure logged under 404.
        if (tipo == toInclusao || tipo == toAlteracao || tipo == toExclusao) {
            pedido.method = tipo == toInclusao ? "POST" : tipo == toAlteracao ? "PUT" : "DELETE";
            const cg::HttpResponse resposta = idHTTP.send(pedido);
            qCDebug(lcWebhook).noquote() << QStringLiteral("Ordem %1, recurso %2: %3, resposta de %4 bytes")
                                                .arg(Aid_integracao, AServico,
                                                     resposta.completed ? QStringLiteral("HTTP %1").arg(resposta.status)
                                                                        : QStringLiteral("sem resposta"))
                                                .arg(resposta.body.size());
            if (!resposta.completed) {
                falha.status = resposta.errorCode == CURLE_COULDNT_CONNECT ? kConexaoRecusada : kFalhaGeral;
                throw cg::Error(idHTTP.hideCredentials(resposta.error));
            }
            // Handed out before the answer is judged, so the caller has the HTTP status even when
            // an error is raised below.
            AStatusCode = resposta.status;
            // A peer may echo the request's credentials: they are kept out of every text stored,
            // shown or raised from here on.
            retorno = idHTTP.hideCredentials(QString::fromUtf8(resposta.body));
            if (resposta.status >= 300) {
                // The server's error status: its body is the result. Without a body the status says
                // what happened (an empty 403 keeps its own refusal text).
                QString resultado = retorno;
                // A blank body with status 500 gives "HTTP 500 Internal Server Error", or just
                // "HTTP 500" if the server sent no reason text.
                if (retorno.trimmed().isEmpty())
                    resultado = resposta.status == 403
                        ? QString::fromUtf8(JsonCompacto(RetornaJsonErro(QStringLiteral("403 : Permissão negada"))))
                        : idHTTP.hideCredentials((QStringLiteral("HTTP %1 ").arg(resposta.status)
                                                  + QString::fromLatin1(resposta.statusText))
                                                     .trimmed());
                registra(resposta.status, resultado, QString());
                return TextoParaMostrar(resultado);
            }
        }

        // An answer that names its text in Portuguese passes the same checks: the first "mensagem"
        // becomes "message". 10 is the length of the word with its two quotes.
        const qsizetype mensagem = retorno.indexOf(QLatin1String("\"mensagem\""));
        if (mensagem >= 0)
            retorno.replace(mensagem, 10, QStringLiteral("\"message\""));
        // A plain text search: the two words may stand anywhere, even inside a value. Parsing
        // comes later and only when AJsonRetorno is "N".
        if (!retorno.contains(QLatin1String("status")) || !retorno.contains(QLatin1String("message"))) {
            if (!retorno.isEmpty())
                falha.retorno = retorno;
            throw cg::Error(QStringLiteral("Atenção Json fora do padrão esperado pelo Vellumor ERP! Campos "
                                           "esperados: status e message, por favor verifique!"));
        }
        // Logged before the status member is looked at. With "N", an answer that then proves
        // unreadable or not "OK" gets a second row at the end, under 404 with the error document.
        registra(AStatusCode, retorno, QString());
        // Other callers get the answer as it came, apart from the renamed key and hidden
        // credentials, and judge its status themselves.
        if (AJsonRetorno != QLatin1String("N"))
            return retorno;

        TJson resposta;
        try {
            resposta = TJson::parse(retorno.toStdString());
        } catch (const std::exception& e) {
            throw cg::Error(QString::fromUtf8(e.what()));
        }
        if (!resposta.is_object())
            throw cg::Error(QStringLiteral("A resposta não é um objeto JSON: %1").arg(retorno));
        const auto texto = [](const TJson& valor) {
            return QString::fromStdString(valor.is_string() ? valor.get<std::string>() : valor.dump());
        };
        const auto status = resposta.find("status");
        // The word was found in the text but isn't a top-level member: the answer goes back
        // unjudged.
        if (status == resposta.end())
            return retorno;
        // The match is exact: "ok" or a numeric 1 counts as a failure.
        if (texto(*status) != QLatin1String("OK")) {
            const auto msg = resposta.find("message");
            throw cg::Error(msg == resposta.end() ? QString() : TextoParaMostrar(texto(*msg)));
        }
        return QStringLiteral("OK");
    } catch (const std::exception& e) {
        falha.mensagem = QString::fromUtf8(e.what());
        if (const auto* erro = dynamic_cast<const cg::Error*>(&e))
            falha.mensagem = erro->message();
        // Credentials are hidden before the text is cut, since a cut through the middle of one
        // would leave a piece that no longer matches.
        falha.mensagem = TextoParaMostrar(idHTTP.hideCredentials(falha.mensagem));
    }
    // Every failure but the server's error status: logged, then raised with the same message.
    const QString resultado = falha.retorno
        ? *falha.retorno
        : QString::fromUtf8(JsonCompacto(RetornaJsonErro(falha.mensagem)));
    // With a kept answer, the row holds the answer and the message apart; otherwise the message is
    // inside the error document and GravaLogIntegracao derives the row's message from it.
    // AStatusCode may still say 200 while the row is filed under 404.
    registra(falha.status, resultado, falha.retorno ? falha.mensagem : QString());
    throw cg::Error(falha.mensagem);
}

void TConexao::GravaLogIntegracao(const QString& AServico, TTipoOperacao ATipo, int AStatusCode,
                                  const QString& AChave, const QString& AJsonEnvio, const QString& AJsonRetorno,
                                  const QString& AIdentificador, const QString& ANomeApi,
                                  const QString& AMensagem)
{
    const QString identificador = AIdentificador.isEmpty() ? PalavraOperacao(ATipo)
                                                           : AIdentificador + u' ' + PalavraOperacao(ATipo);
    const Status status = statusDoCodigo(AStatusCode);
    // The answer is kept once, in json_retorno; without a message of the caller's, the row's
    // message is the answer as the user is shown it.
    const QString mensagem = AMensagem.isEmpty() ? TextoParaMostrar(AJsonRetorno) : AMensagem;

    // Looked up on the source's session before the retry wrapper, so a repeat concerns only the
    // log session.
    const QString nomeRecurso = RetornaNomeRecurso(ANomeApi, AServico);
    // One statement: the resource found and the row written by the server (its key and time, the
    // resolution of the earlier open rows of the same resource, identifier and key, and, when
    // there was none, the resource's last integration); nothing when the resource is not found.
    // A session found lost is opened again once and the row written there.
    naSessao(Conexao, origem_, [&] {
        // Built inside the work, as a repeat needs a new query on the reopened session. The
        // resource must match by name and also have the service within its stored procedure's
        // name.
        auto linha = consulta(Conexao, {QStringLiteral("SELECT pkg_integracao_log.inserir_log(r.id_integracao_recurso,"),
                                        QStringLiteral("         :p_identificador, :p_chave, :p_situacao, :p_jsonenvio, :p_jsonretorno,"),
                                        QStringLiteral("         :p_mensagemretorno, :p_resolve_pendencia, :p_id_vellumorapi_contingencia,"),
                                        QStringLiteral("         :p_ultima_mensagem) ID_INTEGRACAO_LOG"),
                                        QStringLiteral("  FROM (SELECT ID_INTEGRACAO_RECURSO"),
                                        QStringLiteral("          FROM TORVA_MAT.INTEGRACAO_RECURSO"),
                                        QStringLiteral("         WHERE UPPER(NOME_RECURSO) = UPPER(:nome_recurso)"),
                                        QStringLiteral("           AND STRPOS(UPPER(STORED_PROCEDURE), :stored_procedure) > 0"),
                                        QStringLiteral("         ORDER BY ID_INTEGRACAO_RECURSO LIMIT 1) r")});
        linha->ParamByName(QStringLiteral("nome_recurso")).setAsString(nomeRecurso);
        linha->ParamByName(QStringLiteral("stored_procedure")).setAsString(AServico.toUpper());
        linha->ParamByName(QStringLiteral("p_identificador")).setAsString(identificador);
        linha->ParamByName(QStringLiteral("p_chave")).setAsString(AChave);
        linha->ParamByName(QStringLiteral("p_situacao")).setAsString(status.situacao);
        linha->ParamByName(QStringLiteral("p_jsonenvio")).setAsString(AJsonEnvio);
        linha->ParamByName(QStringLiteral("p_jsonretorno")).setAsString(AJsonRetorno);
        linha->ParamByName(QStringLiteral("p_mensagemretorno")).setAsString(mensagem);
        linha->ParamByName(QStringLiteral("p_resolve_pendencia")).setAsFloat(status.resolve);
        linha->ParamByName(QStringLiteral("p_id_vellumorapi_contingencia")).setAsFloat(0);
        linha->ParamByName(QStringLiteral("p_ultima_mensagem")).setAsString(status.ultimaMensagem);
        // Opening the SELECT is what calls the function and writes the row; the id it yields isn't
        // read.
        linha->Open();
    });
}

QString TConexao::TextoParaMostrar(const QString& texto)
{
    // A text of exactly the limit passes whole. A longer one keeps its first part and gains the
    // notice, so the result exceeds the limit.
    if (texto.size() <= kCaracteresMostrados)
        return texto;
    return texto.left(kCaracteresMostrados)
           + QStringLiteral("... (texto cortado: %1 de %2 caracteres mostrados; a resposta completa está no log da "
                            "integração)")
                 .arg(kCaracteresMostrados)
                 .arg(texto.size());
}
