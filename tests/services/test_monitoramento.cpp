// The monitoring client against a loopback peer that plays the monitoring API and the test
// cluster: the requests on the wire, the results, the log rows, and the text routines.
#include "platform/core/Errors.h"
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "services/Servicos.h"
#include "services/U_NicePlanetAPI.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using cgtest::PeerRequest;
using cgtest::PeerResponse;

// The position in this list fixes the id: registra stores entry i under id i + 1, and recurso()
// turns the id back into the name. "solicitacao" is the fifth, hence the literal 5 in the test of
// the principal API. Inserting a name in the middle shifts the ids after it.
const QStringList kRecursos = {
    "autenticacao", "pecuarista", "propriedade", "vinculos", "solicitacao", "solicitacao_consulta",
    "monitoramento", "pecuarista_novo", "pecuarista_editar", "propriedade_nova", "propriedade_editar",
    "vinculo_novo", "vinculo_editar", "gta_nova", "nfe_nova", "nfe_editar", "pecuarista_files_novo",
    "pecuarista_files_editar", "propriedade_files_novo", "propriedade_files_editar"};
const QByteArray kLoginOk = R"({"X-Token":"tk-9"})";
// insert_id is a number here on purpose; the same answer with "77" as text is expected to fail in
// the test of refused requests. The empty data_conclusao must come out as a null date.
const QByteArray kSolicitacaoOk =
    R"({"error":false,"status":"ok","insert_id":77,"data_solicitacao":"2024-03-05 14:07:09","data_conclusao":""})";

// Takes the response by value and returns it, so a status line text can be set inside an
// expression, as the case tables do.
PeerResponse comRazao(PeerResponse r, const QByteArray& razao)
{
    r.reason = razao;
    return r;
}

// One row of integracao_log. linhas() fills it by position, so the field order must match the
// column order of its SELECT.
struct Linha {
    int recurso;
    QString identificador, chave, situacao, jsonEnvio, jsonRetorno, mensagem;
};

// The API's answers by "METHOD path"; anything else is a 404.
class Respostas {
public:
    // A second definition for the same key replaces the first. That lets a test keep the default
    // login and swap one answer between cases, even while the peer is running.
    void define(const QByteArray& chave, const PeerResponse& resposta)
    {
        // The same mutex guards the lookup in operator(), so an answer cannot be replaced while
        // the peer's handler is reading the table.
        std::lock_guard trava(mutex_);
        mapa_[chave] = resposta;
    }
    // The key is the method, one space and the exact target, such as "GET /api/monitoramento/77".
    // The answer is returned as a copy, so it stays valid after the lock is released.
    PeerResponse operator()(const PeerRequest& r)
    {
        std::lock_guard trava(mutex_);
        return mapa_.value(r.method + ' ' + r.target, PeerResponse::json(404, R"({"message":"nada"})"));
    }

private:
    std::mutex mutex_;
    QHash<QByteArray, PeerResponse> mapa_;
};

// Gives each test a database with one purchase order, a registered API that points at the loopback
// peer, and a login that works. Tests then define the answers they need, call the client, and
// compare three things: the result, the peer's recorded requests and the log rows.
class Monitoramento : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writes the settings before any client exists. Tests that need other timeouts or a CA
        // call instalacao again.
        instalacao(5000, 5000);
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        Data_Base.Attach(host.connectionName());
        // Order 57 ties owner 10 to property 3, whose stored ids are 501, 3001 and V1. Owner 20
        // and property 4 are a second set with ids 502 and 3002, there to show which set a lookup
        // picks. Both owners have an id_integracao, but property 4 has no link id.
        db.exec(QStringLiteral(
            "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, niceplanet_id_api) VALUES (1, 1);"
            "INSERT INTO torva_ven.entidade (id_entidade, cpf_cnpj) VALUES (10, '12345678901'), (20, '98765432100');"
            "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, cpf_cnpj, id_integracao)"
            " VALUES (1, 10, '123.456.789-01', '501'), (2, 20, NULL, '502');"
            "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car,"
            "  codigo_fazenda_integracao, id_integracao_vinculo)"
            " VALUES (3, 10, 'Fazenda Um', 'MT-1', '3001', 'V1'), (4, 20, 'Fazenda Dois', 'MT-2', '3002', NULL);"
            "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario,"
            "  id_propriedade_rural) VALUES (57, 1, 10, 3);"));
        // The peer's origin is known only at run time, so the API row is written here and not with
        // the fixed rows above.
        registra(peer.origin() + QStringLiteral("/api/"));
        respostas.define("POST /api/autenticacao", PeerResponse::json(200, kLoginOk));
    }

    // Rewrites the installation file and points the environment variable at it. Truncate matters
    // because tests call this more than once, and a shorter text would otherwise leave the tail of
    // the earlier one. An omitted CA gives an empty ca_file entry.
    void instalacao(int connectMs, int totalMs, const QString& ca = {})
    {
        const QString arquivo = pasta.filePath(QStringLiteral("compragado.ini"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[monitoramento]\nconnect_timeout_ms=%1\ntimeout_ms=%2\nca_file=%3\n")
                    .arg(connectMs)
                    .arg(totalMs)
                    .arg(ca)
                    .toUtf8());
        qputenv("COMPRAGADO_INSTALACAO", arquivo.toUtf8());
    }

    // The API "SMGEO" (id 1) at the URL with every resource at the path of its name.
    void registra(const QString& url)
    {
        // Can be called again in the middle of a test to move the API to another address: it
        // clears the log, the resources and the API rows first, so ids 1 to 20 are free again.
        QString sql = QStringLiteral(
                          "DELETE FROM torva_mat.integracao_log; DELETE FROM torva_mat.integracao_recurso;"
                          "DELETE FROM torva_mat.integracao_api;"
                          "INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio)"
                          " VALUES (1, 'SMGEO', '%1', 'compras', 's3nh@', 'frig');")
                          .arg(url);
        // Each statement gets its own arguments before it is appended, so %1 and %2 are never
        // looked for in the text already built. The name also serves as stored_procedure.
        for (int i = 0; i < kRecursos.size(); ++i)
            sql += QStringLiteral("INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
                                  " nome_recurso, stored_procedure) VALUES (%1, 1, '%2', '%2');")
                       .arg(i + 1)
                       .arg(kRecursos[i]);
        db.exec(sql);
    }

    // Reads through an owner connection of its own and not through Data_Base, so a test that opens
    // a transaction has to commit it before calling this. Sorting by id lets tests address rows by
    // index.
    QList<Linha> linhas()
    {
        QSqlDatabase owner = db.connectOwner();
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT id_integracao_recurso, identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno"
            "  FROM torva_mat.integracao_log ORDER BY id_integracao_log")));
        QList<Linha> out;
        // A NULL resource becomes 0 through toInt and a NULL text becomes an empty string. The
        // test without an API relies on that 0.
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
        return out;
    }

    // Undoes the numbering of registra: 5 gives kRecursos[4], "solicitacao". An id outside the
    // list, such as 0, comes back as digits, so a failed comparison shows the number instead of
    // reading past the list.
    QString recurso(int id) const { return id > 0 && id <= kRecursos.size() ? kRecursos[id - 1] : QString::number(id); }

    // Lists the requests in the order the peer recorded them, so comparing with a whole list also
    // proves that nothing else was sent.
    QStringList caminhos() const
    {
        QStringList out;
        for (const PeerRequest& r : peer.requests())
            out << QString::fromUtf8(r.method + ' ' + r.target);
        return out;
    }

    // The common call for order 57. An empty idSolicitacao makes the client open a new request,
    // while "77" makes it consult that one. The note carries quotes and a "ç" so that JSON
    // escaping and UTF-8 are exercised by every new request.
    TMonitoramento solicita(tNicePlanetAPI& api, const QString& idSolicitacao = {})
    {
        return api.obterMonitoramento(QStringLiteral("MT-1"), QStringLiteral("12"), QStringLiteral("57"),
                                      idSolicitacao, true, QStringLiteral("1"), QStringLiteral("ver \"curral\" ç"),
                                      QStringLiteral("3"));
    }

    // Declaration order matters, since members are destroyed in reverse. The peer's handler reads
    // respostas and the callback of perguntas writes to falhas, so respostas must stand before
    // peer and falhas before perguntas.
    QTemporaryDir pasta;
    cgtest::TestDatabase db;
    QSqlDatabase host;
    cg::Database Data_Base{QStringLiteral("Data_Base")};
    Respostas respostas;
    cgtest::HttpsPeer peer{[this](const PeerRequest& r) { return respostas(r); }};
    QStringList falhas;
    cg::ScriptedQuestions perguntas{[this](const QString& f) { falhas << f; }};
};

TEST_F(Monitoramento, NovaSolicitacaoEnviaOsTextosExatosELogaLoginEFinal)
{
    respostas.define("POST /api/solicitacao", PeerResponse::json(200, kSolicitacaoOk));
    perguntas.expectTell(QStringLiteral("Operação realizada com sucesso!"));
    tNicePlanetAPI api(Data_Base, &perguntas);
    // The client runs inside a transaction opened by its caller. The commit comes before linhas()
    // reads the rows through the other connection.
    Data_Base.StartTransaction();
    const TMonitoramento m = solicita(api);
    Data_Base.Commit();
    // Checks that the expected message box was really shown. Mismatches are collected in falhas,
    // which the next line requires to be empty.
    perguntas.verify();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();

    // Stored ids: the login and one request, nothing looked up.
    ASSERT_EQ(caminhos(), QStringList({"POST /api/autenticacao", "POST /api/solicitacao"}));
    const PeerRequest login = peer.requests()[0];
    EXPECT_EQ(login.body, R"({"email":"compras","senha":"s3nh@","dominio":"frig"})");
    // The token comes from the login's answer, so the login itself must go without one; the
    // request after it carries "tk-9".
    EXPECT_TRUE(login.header("X-Token").isEmpty());
    const PeerRequest pedido = peer.requests()[1];
    // Compares the text and not the parsed object, so key order, the escaped quotes and the plain
    // UTF-8 "ç" are all fixed. 501 and 3001 are the ids stored for order 57.
    EXPECT_EQ(QString::fromUtf8(pedido.body),
              QStringLiteral(R"({"pecuarista":"501","propriedade":"3001","unidade_origem":"12","prioridade":"1","observacoes":"ver \"curral\" ç"})"));
    EXPECT_EQ(pedido.header("X-Token"), "tk-9");
    // Counts the headers by hand, because header() gives one value and would hide a second
    // Content-Type. The name is compared without regard to case, as HTTP requires.
    int tipos = 0;
    for (const auto& h : pedido.headers)
        tipos += h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(tipos, 1);
    EXPECT_EQ(pedido.header("Content-Type"), "application/json");

    EXPECT_EQ(m.idSolicitacao, QStringLiteral("77"));
    // The answer's "status":"ok" goes to status_servico. The state of the request is a separate
    // code, "0" for one just opened.
    EXPECT_EQ(m.status_solicitacao, QStringLiteral("0"));
    EXPECT_EQ(m.status_solicitacao_descricao, QStringLiteral("Em Aberto"));
    EXPECT_EQ(m.data_solicitacao, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_TRUE(m.data_conclusao.isNull());
    EXPECT_EQ(m.status_servico, QStringLiteral("ok"));
    EXPECT_TRUE(m.smessage.isEmpty());

    const QList<Linha> log = linhas();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(recurso(log[0].recurso), QStringLiteral("autenticacao"));
    // The login row is keyed by the order, as no request id exists yet; the final row is keyed by
    // the id the service returned.
    EXPECT_EQ(log[0].chave, QStringLiteral("OC 57"));
    EXPECT_EQ(log[0].identificador, QStringLiteral("OC - 57"));
    EXPECT_EQ(log[0].situacao, QStringLiteral("Executada"));
    // The peer received the real password and sent the real token, yet the stored row must show
    // both as "***".
    EXPECT_EQ(log[0].jsonEnvio, QStringLiteral(R"({"email":"compras","senha":"***","dominio":"frig"})"));
    EXPECT_EQ(log[0].jsonRetorno, QStringLiteral(R"({"X-Token":"***"})"));
    EXPECT_EQ(recurso(log[1].recurso), QStringLiteral("solicitacao"));
    EXPECT_EQ(log[1].chave, QStringLiteral("idSolicitacao: 77"));
    EXPECT_EQ(log[1].identificador, QStringLiteral("Ordem Compra Gado - 57"));
    EXPECT_EQ(log[1].jsonEnvio, QString::fromUtf8(pedido.body));
    EXPECT_EQ(log[1].jsonRetorno, QString::fromUtf8(kSolicitacaoOk));
    EXPECT_EQ(log[1].mensagem, QStringLiteral("Operação realizada com sucesso!"));
    EXPECT_EQ(log[1].situacao, QStringLiteral("Executada"));
}

// With an id given, the client makes two reads: the state of the request first, then the
// monitoring itself. The answer mixes JSON types on purpose, because the result holds most of them
// as text.
TEST_F(Monitoramento, ConsultaRespondidaLeOMonitoramentoComLeitura)
{
    respostas.define("GET /api/solicitacao_consulta/77",
                     PeerResponse::json(200, R"([{"status":"ok","status_solicitacao":"2","parecer":"p1","data_conclusao":"2024-03-06 08:00:00"}])"));
    respostas.define("GET /api/monitoramento/77", PeerResponse::json(200, R"([{"id":900,"situacao":3,"biomas":"Cerrado",)"
                                                                          R"("latitude":-15.5,"coordenadas_alteradas":true,"anotacoes":null,)"
                                                                          R"("data_monitoramento":"2024-03-06 09:10:11","PDF":"http:\/\/x","parecer":"final"}])"));
    perguntas.expectTell(QStringLiteral("Operação realizada com sucesso!"));
    tNicePlanetAPI api(Data_Base, &perguntas);
    const TMonitoramento m = solicita(api, QStringLiteral("77"));
    perguntas.verify();
    ASSERT_TRUE(m.smessage.isEmpty()) << m.smessage.toStdString();

    ASSERT_EQ(caminhos(), QStringList({"POST /api/autenticacao", "GET /api/solicitacao_consulta/77",
                                       "GET /api/monitoramento/77"}));
    EXPECT_TRUE(peer.requests()[1].body.isEmpty());
    EXPECT_EQ(peer.requests()[2].header("X-Token"), "tk-9");
    EXPECT_EQ(m.idSolicitacao, QStringLiteral("77"));
    EXPECT_EQ(m.status_solicitacao_descricao, QStringLiteral("Respondida"));
    EXPECT_EQ(m.status_monitoramento, QStringLiteral("3"));
    EXPECT_EQ(m.status_monitoramento_descricao, QStringLiteral("Bloqueado"));
    EXPECT_EQ(m.monitoramento, QStringLiteral("900"));
    // Numbers turn into text with a decimal comma, so -15.5 becomes "-15,5". Likewise true becomes
    // "True" and null becomes an empty text.
    EXPECT_EQ(m.latitude, QStringLiteral("-15,5"));
    EXPECT_EQ(m.coordenadas_alteradas, QStringLiteral("True"));
    EXPECT_TRUE(m.anotacoes.isEmpty());
    EXPECT_TRUE(m.analista.isEmpty());   // no "analista": the others are read
    EXPECT_EQ(m.bioma, QStringLiteral("Cerrado"));
    EXPECT_EQ(m.pdf, QStringLiteral("http://x"));
    // Both answers carry a "parecer": the monitoring's "final" wins over "p1" from the first read.
    // data_conclusao still comes from the first read, as the second has none.
    EXPECT_EQ(m.parecer, QStringLiteral("final"));
    EXPECT_EQ(m.data_conclusao, QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    EXPECT_EQ(m.data_monitoramento, QDateTime(QDate(2024, 3, 6), QTime(9, 10, 11)));
    EXPECT_TRUE(m.data_cadastro_partida.isNull());

    const QList<Linha> log = linhas();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(recurso(log[1].recurso), QStringLiteral("solicitacao_consulta"));
    EXPECT_EQ(recurso(log[2].recurso), QStringLiteral("monitoramento"));
    // A GET has no body, so the log stores the id in the place of the sent JSON.
    for (int i : {1, 2}) {
        EXPECT_EQ(log[i].chave, QStringLiteral("idSolicitacao: 77"));
        EXPECT_EQ(log[i].jsonEnvio, QStringLiteral("idSolicitacao: 77"));
        EXPECT_EQ(log[i].situacao, QStringLiteral("Executada"));
    }
}

// An empty list from the monitoring resource is a failure, though both HTTP calls succeed. The
// text shown is the "parecer" of the first read when there is one, otherwise the fixed message.
// The given id and the state code are kept in the result.
TEST_F(Monitoramento, ConsultaSemMonitoramentoFalhaComOIdDado)
{
    struct Caso {
        const char* nome;
        QByteArray pedido;
        QString mensagem, estado;
    } casos[] = {
        {"em análise", R"([{"status":"ok","status_solicitacao":"1"}])", "Monitoramento não localizado!", "1"},
        {"dados insuficientes com parecer", R"([{"status":"ok","status_solicitacao":"3","parecer":"Falta o CAR"}])",
         "Falta o CAR", "3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Empties the log for each case, so that the count of 3 and the index 2 refer to this case
        // alone.
        db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_log"));
        respostas.define("GET /api/solicitacao_consulta/77", PeerResponse::json(200, c.pedido));
        respostas.define("GET /api/monitoramento/77", PeerResponse::json(200, "[]"));
        // Each case has its own script, so an expectation left over from one cannot be met by the
        // next.
        cg::ScriptedQuestions caixas([this](const QString& f) { falhas << f; });
        caixas.expectTell(c.mensagem);
        tNicePlanetAPI api(Data_Base, &caixas);
        const TMonitoramento m = solicita(api, QStringLiteral("77"));
        caixas.verify();
        EXPECT_EQ(m.idSolicitacao, QStringLiteral("77"));
        EXPECT_EQ(m.status_solicitacao, c.estado);
        // Code "1" does have a description, "Em Análise", but on this failure path the description
        // stays empty and only the code is filled.
        EXPECT_TRUE(m.status_solicitacao_descricao.isEmpty());
        EXPECT_EQ(m.status_monitoramento, QStringLiteral("0"));
        EXPECT_EQ(m.smessage, c.mensagem);
        EXPECT_EQ(m.status_servico, c.mensagem);
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), 3);
        EXPECT_EQ(log[2].situacao, QStringLiteral("Falha"));
        EXPECT_EQ(log[2].jsonRetorno, QStringLiteral("[]"));
        EXPECT_EQ(log[2].mensagem, c.mensagem);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

TEST_F(Monitoramento, SenhaETokenNaoChegamAoRegistroHttp)
{
    // Static because Qt's message handler is a plain function pointer: the lambda may not capture,
    // and a static needs no capture. It is cleared since it keeps its content if the test runs
    // again in the same process.
    static QStringList registro;
    registro.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        // Keeps the client's own category only. The next test drops this filter and checks the
        // messages of every category.
        if (QByteArray(c.category) == "compragado.monitoramento")
            registro << m;
    });
    respostas.define("POST /api/solicitacao", PeerResponse::json(200, kSolicitacaoOk));
    tNicePlanetAPI api(Data_Base);
    const TMonitoramento m = solicita(api);
    // Puts the former handler back before the assertions, so that no early return leaves the
    // test's handler installed.
    qInstallMessageHandler(anterior);
    EXPECT_EQ(m.idSolicitacao, QStringLiteral("77"));
    const QString tudo = registro.join(u'\n');
    // Without this check the two below would also pass if nothing had been logged at all.
    EXPECT_FALSE(tudo.isEmpty());
    EXPECT_FALSE(tudo.contains(QStringLiteral("s3nh@"))) << tudo.toStdString();
    EXPECT_FALSE(tudo.contains(QStringLiteral("tk-9"))) << tudo.toStdString();
}

// A service that echoes the login's password and the session's token (in a body, a quoted text,
// an error's status line) has neither shown, logged in a row nor written to the debug log.
TEST_F(Monitoramento, SenhaETokenEcoadosNaoAparecemEmNenhumTexto)
{
    static QStringList registro;
    registro.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        registro << m;
    });
    // The password returns twice, once under "senha" and once under the unrelated key "texto".
    // Masking by key name alone would miss the second, so the value itself has to be recognised.
    respostas.define("POST /api/autenticacao",
                     PeerResponse::json(200, R"({"X-Token":"tk-9","eco":{"email":"compras","senha":"s3nh@"},"texto":"s3nh@"})"));
    // The token returns in the message text and in the reason of the status line, the part that
    // becomes the error message when a call fails.
    respostas.define("POST /api/solicitacao",
                     comRazao(PeerResponse::json(500, R"({"message":"X-Token: tk-9 recusado"})"), "tk-9 recusado"));
    tNicePlanetAPI api(Data_Base);
    const TMonitoramento m = solicita(api);
    qInstallMessageHandler(anterior);
    // Gathers each text a person could read: the result's messages, the debug log, the question
    // failures and, below, the three text columns of each log row.
    QStringList textos = {m.smessage, m.status_servico, registro.join(u'\n'), falhas.join(u'\n')};
    for (const Linha& l : linhas())
        textos << l.jsonEnvio << l.jsonRetorno << l.mensagem;
    EXPECT_FALSE(m.smessage.isEmpty());
    for (const QString& t : textos) {
        EXPECT_FALSE(t.contains(QStringLiteral("tk-9"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("s3nh@"))) << t.toStdString();
    }
}

// An answer nested beyond any reason fails with a text of its own; one within the limit is read.
TEST_F(Monitoramento, RespostaAninhadaDemaisFalhaSemDerrubarOProcesso)
{
    // Builds an object whose "d" holds the given number of nested arrays, so the depth is one more
    // than niveis. With 100000 the login fails with a message about nesting; with 500 the token
    // beside it is read and the request goes on.
    const auto aninhado = [](int niveis) {
        return QByteArray(R"({"X-Token":"tk-9","d":)") + QByteArray(niveis, '[') + QByteArray(niveis, ']') + '}';
    };
    respostas.define("POST /api/solicitacao", PeerResponse::json(200, kSolicitacaoOk));
    respostas.define("POST /api/autenticacao", PeerResponse::json(200, aninhado(100000)));
    {
        tNicePlanetAPI api(Data_Base);
        const TMonitoramento m = solicita(api);
        EXPECT_TRUE(m.smessage.contains(QStringLiteral("níveis de aninhamento"))) << m.smessage.toStdString();
        EXPECT_TRUE(m.idSolicitacao.isEmpty());
    }
    respostas.define("POST /api/autenticacao", PeerResponse::json(200, aninhado(500)));
    tNicePlanetAPI api(Data_Base);
    EXPECT_EQ(solicita(api).idSolicitacao, QStringLiteral("77"));
}

// The message is the status line itself, not the "message" of the body.
TEST_F(Monitoramento, LoginRecusadoFalhaComALinhaDeStatus)
{
    respostas.define("POST /api/autenticacao", comRazao(PeerResponse::json(401, R"({"message":"sem acesso"})"), "Unauthorized"));
    tNicePlanetAPI api(Data_Base);
    const TMonitoramento m = solicita(api);
    EXPECT_EQ(m.smessage, QStringLiteral("HTTP/1.1 401 Unauthorized"));
    EXPECT_TRUE(m.idSolicitacao.isEmpty());
    EXPECT_EQ(m.status_solicitacao, QStringLiteral("3"));
    const QList<Linha> log = linhas();
    // Two rows although the login was the only call: the login writes "Falha na Execução" and the
    // operation as a whole closes with "Falha". Both name the login's resource and hold the same
    // error JSON.
    ASSERT_EQ(log.size(), 2);
    const QString erro = QStringLiteral(R"({"status":"error","message":"HTTP/1.1 401 Unauthorized"})");
    EXPECT_EQ(log[0].situacao, QStringLiteral("Falha na Execução"));
    EXPECT_EQ(log[1].situacao, QStringLiteral("Falha"));
    for (const Linha& l : log) {
        EXPECT_EQ(recurso(l.recurso), QStringLiteral("autenticacao"));
        EXPECT_EQ(l.jsonRetorno, erro);
        EXPECT_FALSE(l.jsonEnvio.contains(QStringLiteral("s3nh@")));
    }
}

// Runs the answers that do not open a new request. Only "existe" counts as a success: in spite of
// "error":true, the client takes id 66 and its state from "dados". The others end with no id,
// state "3" and a message.
TEST_F(Monitoramento, NovasSolicitacoesQueOServicoRecusaOuJaConhece)
{
    struct Caso {
        const char* nome;
        PeerResponse resposta;
        QString id, estado, descricao, mensagem;
    } casos[] = {
        {"já existe", PeerResponse::json(200, R"({"error":true,"status":"existe","dados":[{"idSolicitacao":"66",)"
                                              R"("status_solicitacao":"1","dataSolicitacao":"2024-03-01 10:00:00"}]})"),
         "66", "1", "Em Análise", ""},
        {"recusada", PeerResponse::json(200, R"({"error":true,"message":"Propriedade bloqueada"})"), "", "3", "",
         "Propriedade bloqueada"},
        {"redirecionada", comRazao(PeerResponse::redirect(302, "/api/outra"), "Found"), "", "3", "", "HTTP/1.1 302 Found"},
        {"não é JSON", PeerResponse::json(200, "<html>"), "", "3", "", ""},
        {"lista no lugar do objeto", PeerResponse::json(200, "[1,2]"), "", "3", "", ""},
        {"insert_id em texto", PeerResponse::json(200, R"({"status":"ok","insert_id":"77","data_solicitacao":""})"), "",
         "3", "", ""},
        {"10 MB", PeerResponse::json(200, QByteArray(10 * 1024 * 1024, ' ') + "{}"), "", "3", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        peer.clearRequests();
        respostas.define("POST /api/solicitacao", c.resposta);
        tNicePlanetAPI api(Data_Base);
        const TMonitoramento m = solicita(api);
        EXPECT_EQ(m.idSolicitacao, c.id);
        EXPECT_EQ(m.status_solicitacao, c.estado);
        EXPECT_EQ(m.status_solicitacao_descricao, c.descricao);
        // A failure sets the monitoring state to "0"; for the existing request it stays empty.
        // QString() equals any empty string, so null and empty are not told apart here.
        EXPECT_EQ(m.status_monitoramento, c.id.isEmpty() ? QStringLiteral("0") : QString());
        // An empty mensagem in the table means that the wording is not fixed. The check after this
        // block still requires some text whenever there is no id.
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(m.smessage, c.mensagem);
        }
        EXPECT_EQ(m.smessage.isEmpty(), !c.id.isEmpty()) << m.smessage.toStdString();
        // No redirect is followed.
        EXPECT_EQ(caminhos().count(QStringLiteral("POST /api/solicitacao")), 1);
        // The login and one request. The redirect case would show a third entry if the client went
        // on to the new address.
        EXPECT_EQ(caminhos().size(), 2);
    }
}

TEST_F(Monitoramento, PropriedadeSemIdGuardadoFalhaSemPerguntarAoServico)
{
    // Has no WHERE, so property 4 loses its id too and cannot stand in for property 3.
    db.exec(QStringLiteral("UPDATE torva_pec.propriedade_rural SET codigo_fazenda_integracao = NULL"));
    tNicePlanetAPI api(Data_Base);
    const TMonitoramento m = solicita(api);
    EXPECT_EQ(m.smessage, QStringLiteral("Propriedade Rural não encontrado para este domínio!"));
    EXPECT_EQ(caminhos(), QStringList({"POST /api/autenticacao"}));

    // Without a CAR nothing at all is sent.
    peer.clearRequests();
    // Here the CAR is empty. The check comes before the login, whereas the missing property id
    // above is found only after it.
    EXPECT_EQ(api.obterMonitoramento({}, QStringLiteral("12"), QStringLiteral("57"), {}, false, QStringLiteral("0"), {},
                                     QStringLiteral("3"))
                  .smessage,
              QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado"));
    EXPECT_TRUE(caminhos().isEmpty());
}

// listarPropriedadeOffline is given order 57 together with property 4, which belongs to another
// owner. The order's own property and owner take precedence, and the lookup uses the database
// alone.
TEST_F(Monitoramento, IdsGuardadosDaPropriaOrdemVencem)
{
    tNicePlanetAPI api(Data_Base);
    // Order 57 has property 3 and owner 10; property 4 and owner 20 are stored too.
    const TPropriedade p = api.listarPropriedadeOffline(QStringLiteral("57"), QStringLiteral("4"), {}, {});
    EXPECT_EQ(p.idPropriedade, QStringLiteral("3001"));
    EXPECT_EQ(p.idVinculo, QStringLiteral("V1"));
    EXPECT_EQ(p.pecuarista.idPecuarista, QStringLiteral("501"));
    // Without the order's own, the property's.
    db.exec(QStringLiteral("UPDATE torva_pec.propriedade_rural SET codigo_fazenda_integracao = NULL WHERE id_propriedade_rural = 3;"
                           "UPDATE torva_pec.pecuarista SET id_integracao = NULL WHERE id_entidade = 10;"));
    const TPropriedade q = api.listarPropriedadeOffline(QStringLiteral("57"), QStringLiteral("4"), {}, {});
    EXPECT_EQ(q.idPropriedade, QStringLiteral("3002"));
    // Property 3 still has its link "V1", but the result now describes property 4, whose link is
    // NULL. Ids of two properties must not be mixed in one result.
    EXPECT_TRUE(q.idVinculo.isEmpty());
    EXPECT_EQ(q.pecuarista.idPecuarista, QStringLiteral("502"));
    EXPECT_TRUE(caminhos().isEmpty());
}

TEST_F(Monitoramento, RegistroDaApiPrincipalEMenorParametro)
{
    // Parameters name API 2 (smallest of 2 and 5); API 2's principal is API 1, which owns the
    // resources and whose address and credentials are used.
    db.exec(QStringLiteral(
        "UPDATE torva_mat.integracao_api SET nome = 'PRINCIPAL';"
        "INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio,"
        "  id_integracao_api_principal) VALUES (2, 'SMGEO', 'http://127.0.0.1:1/filha/', 'filha', 'x', 'y', 1),"
        " (5, 'OUTRA', 'http://127.0.0.1:1/outra/', 'outra', 'x', 'y', NULL);"
        "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, niceplanet_id_api) VALUES (2, 5);"
        "UPDATE torva_pec.parametro_ordem_compra_gado SET niceplanet_id_api = 2 WHERE codigo_empresa = 1;"));
    tNicePlanetAPI api(Data_Base);
    EXPECT_EQ(api.usuario(), QStringLiteral("filha"));   // "SMGEO" at creation
    // The name is matched without its outer spaces and without regard to case. A successful lookup
    // also changes the client's credentials, from "filha" at creation to those of the principal,
    // "compras".
    EXPECT_TRUE(api.localizarRecurso(QStringLiteral(" Solicitacao ")));
    EXPECT_EQ(api.servicoHost(), peer.origin() + QStringLiteral("/api/solicitacao"));
    EXPECT_EQ(api.servicoIdRecurso(), 5);
    EXPECT_EQ(api.usuario(), QStringLiteral("compras"));
    EXPECT_EQ(api.dominio(), QStringLiteral("frig"));
    // With a valid API an unknown resource throws. When no API carries the name, further down, the
    // same call returns false and leaves the earlier resource in place.
    try {
        api.localizarRecurso(QStringLiteral("inexistente"));
        ADD_FAILURE() << "no failure";
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Recurso inexistente não parametrizado na VellumorAPI! Por farvor verifique"));
    }
    // Without an API "SMGEO" the located resource stays.
    db.exec(QStringLiteral("UPDATE torva_mat.integracao_api SET nome = 'FILHA' WHERE id_integracao_api = 2"));
    EXPECT_FALSE(api.localizarRecurso(QStringLiteral("inexistente")));
    EXPECT_EQ(api.servicoIdRecurso(), 5);
}

TEST_F(Monitoramento, SemApiSmgeoFalhaNoTransporteComSoALinhaDoLogin)
{
    // Both ways to an API are closed: the parameter is NULL and no row is named "SMGEO". The
    // client is still created, and the failure appears only when it tries to log in.
    db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET niceplanet_id_api = NULL;"
                           "UPDATE torva_mat.integracao_api SET nome = 'OUTRA';"));
    tNicePlanetAPI api(Data_Base);
    const TMonitoramento m = solicita(api);
    EXPECT_FALSE(m.smessage.isEmpty());
    EXPECT_TRUE(m.idSolicitacao.isEmpty());
    EXPECT_TRUE(caminhos().isEmpty());
    const QList<Linha> log = linhas();
    // One row, against two when the service refuses the login. No resource was located, so its id
    // is NULL and reads as 0.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].recurso, 0);
    EXPECT_EQ(log[0].situacao, QStringLiteral("Falha na Execução"));
    EXPECT_TRUE(log[0].jsonRetorno.startsWith(QStringLiteral(R"({"status":"error","message":)")));
}

TEST_F(Monitoramento, ConsultasOnlineDoPecuaristaEDaPropriedade)
{
    tNicePlanetAPI api(Data_Base);
    // Without a CPF the reason comes back in status, and the call ends before the login.
    EXPECT_EQ(api.listarPecuarista({}, QStringLiteral("57")).status, QStringLiteral("CPF não Informado"));
    EXPECT_TRUE(caminhos().isEmpty());

    struct Caso {
        const char* nome;
        QByteArray resposta;
        QString id, status, situacao, mensagem;
    } casos[] = {
        {"não localizado", "FALSE", "", "", "Falha na Execução", "Pecuarista não localizado!"},
        {"mensagem", R"({"message":"m"})", "", "Listar Pecuarista - m - CPF: 123.456.789-01", "Falha na Execução", ""},
        {"lista", R"([{"id":501,"status":"ativo"}])", "501", "ativo", "Executada", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_log"));
        respostas.define("POST /api/pecuarista", PeerResponse::json(200, c.resposta));
        const TPecuarista p = api.listarPecuarista(QStringLiteral("123.456.789-01"), QStringLiteral("57"));
        EXPECT_EQ(p.idPecuarista, c.id);
        EXPECT_EQ(p.status, c.status);
        const QList<Linha> log = linhas();
        // The client is the same for the three cases, yet each leaves two rows: listarPecuarista
        // logs in on every call instead of keeping the token.
        ASSERT_EQ(log.size(), 2);
        EXPECT_EQ(recurso(log[1].recurso), QStringLiteral("pecuarista"));
        EXPECT_EQ(log[1].chave, QStringLiteral("OC 57"));
        EXPECT_EQ(log[1].jsonEnvio, QStringLiteral(R"({"cpf":"123.456.789-01"})"));
        EXPECT_EQ(log[1].situacao, c.situacao);
        EXPECT_EQ(log[1].mensagem, c.mensagem);
    }

    respostas.define("POST /api/propriedade", PeerResponse::json(200, "false"));
    db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_log"));
    // Unlike listarPecuarista, which reports "not found" in its result, this one throws. It also
    // leaves no row in the log.
    try {
        api.listarPropriedade(QStringLiteral("MT-1"), QStringLiteral("57"), QStringLiteral("tk"));
        ADD_FAILURE() << "no failure";
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Propriedade não encontrada para o car MT-1! Por forvor verifique"));
    }
    EXPECT_TRUE(linhas().isEmpty());
}

// The owner lookup answers "false", so the owner's id has to come from the property's links. Of
// the two links the second matches, 3001 as a number against "3001" as text, and gives 777.
TEST_F(Monitoramento, PropriedadeOnlineFormataODocumentoEBuscaOVinculo)
{
    respostas.define("POST /api/propriedade", PeerResponse::json(200, R"([{"id":"3001","status":"ativa"}])"));
    respostas.define("POST /api/pecuarista", PeerResponse::json(200, "false"));
    respostas.define("GET /api/vinculos/3001",
                     PeerResponse::json(200, R"([{"propriedade":"9","pecuarista":"1"},{"propriedade":3001,"pecuarista":"777"}])"));
    const struct {
        QString documento, enviado;
    } casos[] = {
        {"12.345.678/0001-90", "12.345.678/0001-90"},
        {"11222333000181", "11.222.333/0001-81"},
        {"123.456.789-01", "123.456.789-01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento.toStdString());
        peer.clearRequests();
        // The document is taken from the owner of order 57. Bare digits are punctuated before
        // sending, 11222333000181 as 11.222.333/0001-81, while the two already punctuated go out
        // unchanged.
        db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_log;"
                               "UPDATE torva_pec.pecuarista SET cpf_cnpj = '%1' WHERE id_entidade = 10")
                    .arg(c.documento));
        tNicePlanetAPI api(Data_Base);
        const TPropriedade p = api.listarPropriedade(QStringLiteral("MT-1"), QStringLiteral("57"), QStringLiteral("tk"));
        EXPECT_EQ(p.idPropriedade, QStringLiteral("3001"));
        EXPECT_EQ(p.pecuarista.idPecuarista, QStringLiteral("777"));
        // The login in the middle belongs to the owner lookup, which gets a token of its own. The
        // property and link lookups use the "tk" passed by the caller.
        EXPECT_EQ(caminhos(), QStringList({"POST /api/propriedade", "POST /api/autenticacao", "POST /api/pecuarista",
                                           "GET /api/vinculos/3001"}));
        EXPECT_EQ(QString::fromUtf8(peer.requests()[2].body), QStringLiteral(R"({"cpf":"%1"})").arg(c.enviado));
        EXPECT_EQ(peer.requests()[3].header("X-Token"), "tk");
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), 4);
        // This request has no body, so the log keeps the path suffix as the sent text.
        EXPECT_EQ(log[3].jsonEnvio, QStringLiteral("/3001"));
        EXPECT_EQ(log[3].situacao, QStringLiteral("Executada"));
    }
}

TEST_F(Monitoramento, CadastrosDosTrezeMembros)
{
    using Membro = std::function<QStringList(tNicePlanetAPI&, const QString&, const QString&, QString&)>;
    // Wraps a member pointer in one common signature that returns the id and the status as a list,
    // with the URL added for files. The members return different structs, so this lets a single
    // table and loop drive them all.
    auto par = [](auto f) -> Membro {
        return [f](tNicePlanetAPI& a, const QString& id, const QString& json, QString& ret) {
            const auto r = (a.*f)(id, json, ret);
            // The order of the branches matters: TPropriedade also has an idVinculo, so
            // idPropriedade must be tried first or a property would be read as a link. Each
            // requires depends on the type of f, so a missing field makes the branch false instead
            // of failing to compile.
            if constexpr (requires { r.idArquivo; })
                return QStringList{r.idArquivo, r.status, r.url};
            else if constexpr (requires { r.idPropriedade; })
                return QStringList{r.idPropriedade, r.status};
            else if constexpr (requires { r.idPecuarista; })
                return QStringList{r.idPecuarista, r.status};
            else if constexpr (requires { r.idVinculo; })
                return QStringList{r.idVinculo, r.status};
            else if constexpr (requires { r.idGTA; })
                return QStringList{r.idGTA, r.status};
            else
                return QStringList{r.idNFe, r.status};
        };
    };
    // One row per member. An insert takes its id from the answer, as with "3009" or 12. An update
    // answered with "{}" returns the local id it was given, 8. Some answers have text after the
    // JSON, such as "{} fim", which must not spoil the reading.
    struct Caso {
        const char* nome;
        Membro membro;
        QByteArray alvo;
        QByteArray resposta;
        QStringList resultado;
        QString chave, identificador;
    } casos[] = {
        {"pecuarista existente", par(&tNicePlanetAPI::inserirPecuarista), "POST /api/pecuarista_novo",
         R"({"error":true,"dados":[{"id":"501","status":"ativo"}]})", {"501", "ativo"}, "PEC 8", "Pecuarista - 8"},
        {"propriedade nova", par(&tNicePlanetAPI::inserirPropriedade), "POST /api/propriedade_nova",
         R"({"insert_id":"3009"})", {"3009", ""}, "PRO 8", "Propriedade - 8"},
        {"vínculo novo", par(&tNicePlanetAPI::inserirVinculo), "POST /api/vinculo_novo", R"({"insert_id":12})",
         {"12", ""}, "VCL 8", "Vinculo - 8"},
        {"GTA com texto depois", par(&tNicePlanetAPI::inserirGTA), "POST /api/gta_nova", R"({"insert_id":4} ok)",
         {"4", ""}, "GTA 8", "GTA - 8"},
        {"NF-e recusada", par(&tNicePlanetAPI::inserirNFe), "POST /api/nfe_nova",
         R"({"error":true,"message":"duplicada","dados":[]})", {"", "duplicada"}, "NFe 8", "NFe - 8"},
        {"arquivo do pecuarista", par(&tNicePlanetAPI::inserirArquivoPecuarista), "POST /api/pecuarista_files_novo",
         R"({"insert_id":5,"url":"http:\/\/f\/a.pdf"})", {"5", "", "http://f/a.pdf"}, "APC 8", "Arquivo Pecuarista - 8"},
        {"arquivo da propriedade", par(&tNicePlanetAPI::inserirArquivoPropriedade), "POST /api/propriedade_files_novo",
         R"({"dados":{"insert_id":6,"url":"u"}})", {"6", "", "u"}, "APR 8", "Arquivo Propriedade - 8"},
        {"altera pecuarista", par(&tNicePlanetAPI::alterarPecuarista), "PUT /api/pecuarista_editar", "{}", {"8", ""},
         "PEC 8", "Pecuarista - 8"},
        {"altera propriedade", par(&tNicePlanetAPI::alterarPropriedade), "PUT /api/propriedade_editar", "{}", {"8", ""},
         "PRO 8", "Propriedade - 8"},
        {"altera vínculo", par(&tNicePlanetAPI::alterarVinculo), "PUT /api/vinculo_editar", "{}", {"8", ""}, "VCL 8",
         "Vinculo - 8"},
        {"altera NF-e", par(&tNicePlanetAPI::alterarNFe), "PUT /api/nfe_editar", "{} fim", {"8", ""}, "NFe 8", "NFe - 8"},
        {"altera arquivo do pecuarista", par(&tNicePlanetAPI::alterarArquivoPecuarista),
         "PUT /api/pecuarista_files_editar", "{}", {"8", "", ""}, "APC 8", "Arquivo Pecuarista - 8"},
        {"altera arquivo da propriedade", par(&tNicePlanetAPI::alterarArquivoPropriedade),
         "PUT /api/propriedade_files_editar", "{}", {"8", "", ""}, "APR 8", "Arquivo Proprietario - 8"},
    };
    // The file must exist before the members run, since the body below holds its path and the form
    // sends its content.
    const QString arquivo = pasta.filePath(QStringLiteral("laudo.pdf"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 laudo");
    }
    // Two keys differ only in case. In a form "file" is the path of the attachment and "File" is
    // dropped; as JSON the whole text goes out untouched.
    const QString corpo = QStringLiteral(R"({"nome":"Ana","File":"x","file":"%1","n":3})").arg(arquivo);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        peer.clearRequests();
        db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_log"));
        const QList<QByteArray> partes = c.alvo.split(' ');
        respostas.define(c.alvo, PeerResponse::json(200, c.resposta));
        tNicePlanetAPI api(Data_Base);
        QString retorno;
        EXPECT_EQ(c.membro(api, QStringLiteral("8"), corpo, retorno), c.resultado);
        EXPECT_EQ(retorno, QString::fromUtf8(c.resposta));
        ASSERT_EQ(peer.requests().size(), 2);
        const PeerRequest r = peer.requests()[1];
        EXPECT_EQ(r.method + ' ' + r.target, c.alvo);
        EXPECT_EQ(r.header("X-Token"), "tk-9");
        // Which format a member uses is read from the request itself. In a form, three parts must
        // remain of the four keys: nome, file and n. The path is cut down to "laudo.pdf", and the
        // number 3 is written as text.
        if (r.header("Content-Type").startsWith("multipart/form-data; boundary=")) {
            const QByteArray corpoForm = r.body;
            EXPECT_TRUE(corpoForm.contains("name=\"nome\"\r\n\r\nAna\r\n"));
            EXPECT_TRUE(corpoForm.contains("name=\"n\"\r\n\r\n3\r\n"));
            EXPECT_FALSE(corpoForm.contains("name=\"File\""));
            EXPECT_TRUE(corpoForm.contains("name=\"file\"; filename=\"laudo.pdf\"\r\nContent-Type: application/pdf\r\n\r\n%PDF-1.4 laudo\r\n"));
            EXPECT_EQ(corpoForm.count("Content-Disposition"), 3);
        } else {
            EXPECT_EQ(r.header("Content-Type"), "application/json");
            EXPECT_EQ(QString::fromUtf8(r.body), corpo);
        }
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), 2);
        EXPECT_EQ(log[0].chave, c.chave);
        // The login made for a registration carries the key of the record, such as "PEC 8", so
        // both rows can be found by it.
        EXPECT_EQ(log[1].chave, c.chave);
        EXPECT_EQ(log[1].identificador, c.identificador);
        // The row keeps the JSON given by the caller even when a form was sent, so the file's
        // content does not reach the log.
        EXPECT_EQ(log[1].jsonEnvio, corpo);
        EXPECT_EQ(log[1].situacao, c.resultado[0].isEmpty() ? QStringLiteral("Falha") : QStringLiteral("Executada"));
    }
}

TEST_F(Monitoramento, CadastroSemIdOuSemRespostaNaoEnviaNadaELogaOErro)
{
    tNicePlanetAPI api(Data_Base);
    QString retorno;
    // A missing local id ends the call before the login and before any log row. The caller gets
    // the reason twice: plain in status and as an "Erro" object in retorno.
    const TPecuarista semId = api.inserirPecuarista({}, QStringLiteral("{}"), retorno);
    EXPECT_EQ(semId.status, QStringLiteral("Identificador local não informado."));
    EXPECT_EQ(retorno, QStringLiteral(R"({"Erro":"Identificador local não informado."})"));
    EXPECT_TRUE(caminhos().isEmpty());
    EXPECT_TRUE(linhas().isEmpty());

    const TGTA vazio = api.inserirGTA(QStringLiteral("8"), {}, retorno);
    EXPECT_EQ(vazio.status, QStringLiteral("JSON de Envio está vazio."));
    EXPECT_EQ(retorno, QStringLiteral(R"({"Erro":"JSON de Envio está vazio."})"));

    // A form without an object fails before anything is sent.
    const TArquivo lista = api.inserirArquivoPecuarista(QStringLiteral("8"), QStringLiteral("[1]"), retorno);
    EXPECT_EQ(lista.status, QStringLiteral("JSON de Envio está vazio."));
    // One login is the whole traffic of the three calls; no record reached the service.
    EXPECT_EQ(caminhos(), QStringList({"POST /api/autenticacao"}));
}

TEST_F(Monitoramento, FormularioVaiComoPostComUmContentTypeESemArquivoQueFalta)
{
    respostas.define("POST /api/form", PeerResponse::json(200, "{}"));
    tNicePlanetAPI api(Data_Base);
    QString resposta;
    // PUT is passed, but the form must go out as POST. The file does not exist, so its part is
    // left out and the rest is still sent.
    api.requisicaoMultipart(peer.origin() + QStringLiteral("/api/form"),
                            QStringLiteral(R"({"a":"1","FILE":"x","file":"/nao/existe.pdf"})"), resposta, PUT,
                            QStringLiteral("tk"));
    EXPECT_EQ(resposta, QStringLiteral("{}"));
    ASSERT_EQ(peer.requests().size(), 1);
    const PeerRequest r = peer.requests().front();
    EXPECT_EQ(r.method, "POST");
    int tipos = 0;
    for (const auto& h : r.headers)
        tipos += h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(tipos, 1);
    EXPECT_TRUE(r.header("Content-Encoding").isEmpty());
    // The boundary is chosen by the sender, so the test cuts it out of the header and builds the
    // expected body with it. The exact comparison proves that "a" is the only part: neither "FILE"
    // nor the missing file left a trace.
    const QByteArray limite = r.header("Content-Type").mid(QByteArray("multipart/form-data; boundary=").size());
    ASSERT_FALSE(limite.isEmpty());
    EXPECT_EQ(r.body, "--" + limite + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + limite + "--\r\n");

    // Not an object: nothing is sent and the failure comes back as the answer.
    api.requisicaoMultipart(peer.origin() + QStringLiteral("/api/form"), QString(), resposta, POST, {});
    EXPECT_EQ(resposta, QStringLiteral(R"({"status":"error","message":"JSON de Envio está vazio."})"));
    // Still the single request of the first call.
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST_F(Monitoramento, OsServicosRegistramOCliente)
{
    // Registers the factory that CriaMonitoramento depends on; after FinalizaServicos the same
    // call has to throw. The client already created outlives that step and is destroyed at the end
    // of the test.
    IniciaServicos();
    const std::unique_ptr<IMonitoramento> cliente = CriaMonitoramento(Data_Base, &perguntas);
    EXPECT_NE(dynamic_cast<tNicePlanetAPI*>(cliente.get()), nullptr);
    FinalizaServicos();
    EXPECT_THROW(CriaMonitoramento(Data_Base, nullptr), cg::Error);
}

TEST_F(Monitoramento, PeerMudoFalhaDentroDoPrazo)
{
    cgtest::SilentPeer mudo;
    registra(QStringLiteral("http://127.0.0.1:%1/api/").arg(mudo.port()));
    // Both limits drop to 300 ms. The bound of 1000 ms below leaves room for the database work,
    // yet is far under the 5000 ms set by the fixture, so it fails if the new values are not used.
    instalacao(300, 300);
    tNicePlanetAPI api(Data_Base);
    QElapsedTimer relogio;
    relogio.start();
    const TMonitoramento m = solicita(api);
    EXPECT_LT(relogio.elapsed(), 1000);
    EXPECT_FALSE(m.smessage.isEmpty());
    EXPECT_EQ(m.status_solicitacao, QStringLiteral("3"));
}

TEST_F(Monitoramento, TlsVerificadoPelaCaDaInstalacao)
{
    cgtest::TestPki pki;
    // The client connects by address, so the certificate must name IP 127.0.0.1.
    const QString base = pki.issue(QStringLiteral("local"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")});
    cgtest::HttpsPeer seguro(base, [this](const PeerRequest& r) { return respostas(r); });
    respostas.define("POST /api/solicitacao", PeerResponse::json(200, kSolicitacaoOk));
    registra(seguro.origin() + QStringLiteral("/api/"));
    instalacao(5000, 5000, pki.caFile());
    tNicePlanetAPI api(Data_Base);
    // This success gives the failure below its meaning: client, server and answers stay the same,
    // and only ca_file changes.
    EXPECT_EQ(solicita(api).idSolicitacao, QStringLiteral("77"));
    // Without the CA the server is not trusted.
    instalacao(5000, 5000);
    EXPECT_TRUE(solicita(api).idSolicitacao.isEmpty());
}

TEST(MonitoramentoTextos, RotinasECodigos)
{
    EXPECT_EQ(converterDataHora(QStringLiteral("2024-03-05 14:07:09")), QStringLiteral("05/03/2024 14:07:09"));
    EXPECT_EQ(converterDataHora(QStringLiteral("   ")), QString());
    // The cut ends at the last closing brace, so the inner one does not end it early. Text without
    // a brace gives an empty string.
    EXPECT_EQ(recortarJSON(QStringLiteral(R"({"a":{"b":1}} lixo)")), QStringLiteral(R"({"a":{"b":1}})"));
    EXPECT_EQ(recortarJSON(QStringLiteral("sem chave")), QString());
    // Positions count from 1: the last "}" of "a}b}" is at index 3 and gives 4. That leaves 0 free
    // to mean "not found".
    EXPECT_EQ(ultimaPosicao(QStringLiteral("a}b}"), QStringLiteral("}")), 4);
    EXPECT_EQ(ultimaPosicao(QStringLiteral("ab"), QStringLiteral("}")), 0);
    EXPECT_EQ(jsonErro(QStringLiteral("a\"b")), QStringLiteral(R"({"Erro":"a\"b"})"));

    // The same code means different things in the two scales: "1" is "Em Análise" for a request
    // but "Liberado" for a monitoring. An unknown or empty code gives an empty text, not an error.
    const struct {
        const char* codigo;
        const char* solicitacao;
        const char* monitoramento;
    } codigos[] = {{"0", "Em Aberto", "Em Aberto"}, {"1", "Em Análise", "Liberado"}, {"2", "Respondida", "Alerta"},
                   {"3", "Dados Insuficientes", "Bloqueado"}, {"4", "", ""}, {"", "", ""}};
    for (const auto& c : codigos) {
        EXPECT_EQ(descricaoStatusSolicitacao(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.solicitacao));
        EXPECT_EQ(descricaoStatusMonitoramento(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.monitoramento));
    }

    // Each row is one JSON value and its text in the result. Booleans get a capital letter,
    // fractions a comma, and null and arrays become empty.
    const struct {
        const char* json;
        const char* texto;
    } valores[] = {{R"("x")", "x"}, {"1.5", "1,5"}, {"3", "3"}, {"true", "True"}, {"false", "False"},
                   {"null", ""}, {"[1]", ""}};
    for (const auto& v : valores)
        EXPECT_EQ(textoMonitoramento(QString::fromUtf8(v.json)), QString::fromUtf8(v.texto)) << v.json;
}

} // namespace
