#pragma once
// TConexao: the library's client of the plant's webhook API, the outside HTTP service that
// receives the ERP's JSON documents. It offers the document builders the registry lookups, the
// operation letters, one request with its checks, and the integration log.
//
// A TConexao lives for one document post. It works on a database session of the library's own,
// cloned from the login of the shared connection "Data_Base" when first needed and kept for the
// library's life (opened again only when the source's session changes, or once when it is found
// lost); the log rows and the resource's last-integration columns are written there in
// auto-commit, so they stay when the caller rolls its transaction back. The registry lookups and
// the log's key sequence run on "Data_Base".
#include "platform/db/Database.h"
#include "platform/http/HttpClient.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

using TJson = nlohmann::ordered_json;

// Operation kind of an operation code (its first letter).
enum TTipoOperacao : unsigned char {
    toInclusao = 0,  // "I": POST, logged "INCLUSÃO"
    toAlteracao = 1, // "U": PUT, logged "ALTERAÇÃO"
    toConsulta = 2,  // "G": nothing sent, logged "CONSULTA"
    toExclusao = 3,  // "D": DELETE with the document as body, logged "EXCLUSÃO"
    toPatch = 4,     // any other letter: nothing sent, logged "PATCH"
};

// The JSON text as the peers receive it: compact, keys in their order, non-ASCII characters as
// plain UTF-8, floating-point numbers in the shortest general form of up to 15 significant digits
// ("5", "0.3", "1e+20") whatever the locale. A NaN or infinite number, which JSON cannot carry,
// raises instead.
QByteArray JsonCompacto(const TJson& json);

class TConexao : public QObject {
    Q_OBJECT
public:
    // Opens the own session with the login of `origem` (the shared connection by default);
    // a failure to connect raises.
    explicit TConexao(QObject* owner = nullptr);
    TConexao(cg::Database& origem, QObject* owner);
    ~TConexao() override;

    // Whether an API whose name contains ANomeApi (any case), with a URL, has the resource
    // ANomeRecurso (whole name, any case). These three read the API's resources once.
    bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
    // The resource's service path; the resource's name when there is none.
    QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);
    // The name of the resource whose service path is AServico (any case); AServico when none.
    QString RetornaNomeRecurso(const QString& ANomeApi, const QString& AServico);
    // "delete" for "D", "insert" for "I", "update" for any other letter.
    static QString RetornaOperacao(const QString& AOperacao);
    static TTipoOperacao RetornaTipoOperacao(const QString& AOperacao);
    // The operation word of the log rows ("INCLUSÃO", "ALTERAÇÃO", ...).
    static QString PalavraOperacao(TTipoOperacao tipo);
    // {"errorCode":"404","status":"Erro","message":<mensagem>}
    static TJson RetornaJsonErro(const QString& mensagem);
    // {"documento":..,"operacao":..,"id_integracao":<number>}
    static TJson RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                 const QString& Aid_integracao);
    // Next value of the sequence on "Data_Base"; raises "Sequence <name> não existe!".
    double RetornaSequencial(const QString& sequencia);

    // Sends AJson to the API's URL + "/" + AServico with the method of AOperacao and logs the
    // call under the operation word of AMetodoLog and the key Aid_integracao. With AJsonRetorno
    // "N" a successful answer comes back as "OK" and an answer whose "status" is not "OK" fails
    // with its "message". An HTTP error status comes back as the error body (no exception); any
    // other failure is logged and raised.
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const TJson& AJson, int& AStatusCode,
                        const QString& AMetodoLog, const QString& AJsonRetorno);

    // Writes one log row on the own session (committed at once) through the server's
    // PKG_INTEGRACAO_LOG.INSERIR_LOG, which stamps it with the server's clock and resolves the
    // earlier open rows of the same resource, identifier and key; the resource's last-integration
    // columns are written only when there was none to resolve. Nothing is written when the
    // resource is not found.
    void GravaLogIntegracao(const QString& AServico, TTipoOperacao ATipo, int AStatusCode,
                            const QString& AChave, const QString& AJsonEnvio, const QString& AJsonRetorno,
                            const QString& AIdentificador, const QString& ANomeApi,
                            const QString& AMensagem);

    // A failure text as the user is shown it: at most kCaracteresMostrados characters, and when
    // the text was longer, a note that it was cut (the whole answer stays in the log row).
    static constexpr qsizetype kCaracteresMostrados = 400;
    static QString TextoParaMostrar(const QString& texto);

    // The own session and the HTTP client (tests read them).
    cg::Database& Conexao;
    cg::HttpClient idHTTP;

    // The API's registry on the source connection, set up and not yet read: its resources (what
    // the three lookups above answer from) and its own row (address and login, which RequestJson
    // reads). The caller may send them together with its own reads (cg::OpenTogether); whatever
    // it leaves unread is read at the first need. Read once for the post.
    QList<cg::Query*> ConsultasRegistro(const QString& ANomeApi);

private:
    const QList<std::pair<QString, QString>>& recursos(const QString& ANomeApi);
    QList<std::pair<QString, QString>> recursos_;
    bool recursosLidos_ = false;
    std::unique_ptr<cg::Query> recursosConsulta_;
    std::unique_ptr<cg::Query> apiConsulta_;
    QString apiDoRegistro_;
    cg::Database& origem_;
};

// Closes the integration log's session kept by the library (when it unloads).
void FechaSessaoIntegracao();
