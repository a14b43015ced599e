// The purchase-order post to the webhook API against a loopback peer and the test cluster: the
// document on the wire, the answers and failures, the integration log on the client's own session.
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "services/ConsultaCNPJ.h"
#include "services/Post_OrdemCompraAnimais.h"
#include "services/Webhooks.API.Conn.h"
#include "services/Webhooks.API.OrdemCompraAnimais.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using cgtest::PeerRequest;
using cgtest::PeerResponse;

// Compared as exact text, so key order and number format count. NULL columns become 0 for the
// flags, "" for the cnpj and null for the slaughter date. The item's total is quantity times
// weight times price: 12 x 520.5 = 6246, and 6246 x 310.25 = 1937821.5.
const QString kDocumento57 = QStringLiteral(
    R"({"documento":"OrdemCompraAnimais","operacao":"insert","id_integracao":57,"dados":{"codigo_empresa":1,)"
    R"("documento":"57","cnpj":"","id_propriedade_rural":3,"data_emissao":"2024-03-05 14:07:09",)"
    R"("data_embarque":"2024-03-10 00:00:00","data_abate":null,"tipo_abate":"N","rastreado":0,"id_procedencia":2,)"
    R"("peso_morto":0,"pesar_balancao":1,"funrural_livre":0,"id_monitoramento":0,"itens":[{"id_raca":4,)"
    R"("codigo_produto":1001,"quantidade":12,"media_peso":520.5,"valor_unitario":310.25,"valor_total":1937821.5}]}})");
const QString kUsuario = QStringLiteral("comprador");
// The "/" matters to the echo test: a JSON writer may escape it as "\/", which gives the
// credential a second spelling that must be masked too.
const QString kSenha = QStringLiteral("s3nh@:secreta?"); // its base64 form holds a "/"
// The same text is checked in three places: the result of a post, the message of the error
// RequestJson throws, and the log row.
const QString kForaDoPadrao = QStringLiteral(
    "Atenção Json fora do padrão esperado pelo Vellumor ERP! Campos esperados: status e message, por favor verifique!");

// One row of the integration log as the checks need it, read back after it was committed.
struct Linha {
    double id;
    QString identificador, chave, situacao, jsonEnvio, jsonRetorno, mensagem;
    // 1 while the row is still pending, 0 once it succeeded or a later row took it over.
    int resolve;
    // The id of the row that took this one over.
    QVariant resolvidoPor;
};

// Gives each test an order numbered 57 with one item, a buyer's session attached to Data_Base, and
// settings of its own. The API and its resource are not registered here because most tests know
// the peer's port only later.
class Webhook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five minutes for both limits, so a slow machine does not turn an ordinary test into a
        // time-out. Tests about time set their own.
        instalacao(300000, 300000);
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        Data_Base.Attach(host.connectionName());
        // The NULLs in the order are deliberate: they drive the default values seen in
        // kDocumento57. The species row supplies product code 1001, which the item does not hold
        // itself.
        db.exec(QStringLiteral(
            "INSERT INTO torva_pec.parametros (codigo_empresa) VALUES (1);"
            "INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla) VALUES (2, 'AB');"
            "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao, codigo_material_recebimento)"
            " VALUES (1, 'Bovino', 1001);"
            "INSERT INTO torva_ven.entidade (id_entidade) VALUES (10);"
            "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario,"
            "  id_propriedade_rural, data_emissao, data_embarque, data_abate, tipo_abate, rastreado, id_destino_abate,"
            "  peso_morto, pesar_balanca, funrural_livre)"
            " VALUES (57, 1, 10, 3, '2024-03-05 14:07:09', '2024-03-10', NULL, 'N', NULL, 2, NULL, 1, 0);"
            "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
            "  id_especie_gado, id_raca, quantidade, peso_medio, valor_arroba) VALUES (1, 57, 1, 4, 12, 520.5, 310.25);"));
    }

    // The installation settings of the webhook (a file of the test's own).
    void instalacao(int connectMs, int totalMs)
    {
        const QString arquivo = pasta.filePath(QStringLiteral("compragado.ini"));
        QFile f(arquivo);
        // In a helper an ASSERT ends the helper alone, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[webhook]\nconnect_timeout_ms=%1\ntimeout_ms=%2\nca_file=%3\n")
                    .arg(connectMs)
                    .arg(totalMs)
                    .arg(caFile)
                    .toUtf8());
        // The file is flushed and closed when f goes out of scope on return, before a client can
        // read it.
        qputenv("COMPRAGADO_INSTALACAO", arquivo.toUtf8());
    }

    // The webhook API at the URL, with its purchase-order resource at the path "ordem".
    void registraApi(const QString& url, const QString& nome = QStringLiteral("VellumorWebhooks"))
    {
        db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_log; DELETE FROM torva_mat.integracao_recurso;"
                               "DELETE FROM torva_mat.integracao_api;"
                               "INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)"
                               " VALUES (1, '%1', '%2', ' %3 ', ' %4 ');"
                               "INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
                               " nome_recurso, stored_procedure) VALUES (1, 1, 'OrdemCompraAnimais', 'ordem');")
                    .arg(nome, url, kUsuario, kSenha));
    }

    // Lighter than registraApi: the API and resource rows stay, so the same peer serves the next
    // case. The resource's two result columns are cleared too, since they outlive the log rows.
    void limpaLog()
    {
        db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_log;"
                               "UPDATE torva_mat.integracao_recurso SET ponteiro_integracao = NULL, ultima_mensagem = NULL;"));
    }

    // Goes through the same entry point as the program: failures come back as the returned text,
    // not as an exception, and "OK" is the one success value. The TConexao tests below see the
    // exception instead.
    QString post(const QString& id = QStringLiteral("57"), const QString& operacao = QStringLiteral("I"))
    {
        TOrdemCompraAnimais ordem;
        return ordem.Post_OrdemCompraAnimais(id, operacao, QStringLiteral("N"));
    }

    // The log rows, oldest first, read on a session of the owner.
    QList<Linha> linhas()
    {
        QSqlDatabase owner = db.connectOwner();
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT id_integracao_log, identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno,"
            " resolve_integracao, id_resolve_integracao FROM torva_mat.integracao_log ORDER BY id_integracao_log")));
        QList<Linha> out;
        while (q.next())
            out.append({q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toInt(),
                        q.value(8)});
        return out;
    }

    // The first column of the first row on an owner session, or a null QVariant when there is
    // none. A database NULL also arrives as null, and toString makes it an empty text.
    QVariant valor(const QString& sql)
    {
        QSqlDatabase owner = db.connectOwner();
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    QTemporaryDir pasta;
    // Empty means the settings file names no CA file; the plain HTTP tests leave it so.
    QString caFile;
    cgtest::TestDatabase db;
    QSqlDatabase host;
    cg::Database Data_Base{QStringLiteral("Data_Base")};
};

TEST_F(Webhook, OrdemAprovadaChegaAoPeerComoUmDocumentoAutenticado)
{
    cgtest::HttpsPeer peer([](const PeerRequest&) { return PeerResponse::json(200, R"({"status":"OK","message":"x"})"); });
    // Registered with a closing slash here and without one in other tests. Both must give
    // "/hooks/ordem", with one slash between the base and the resource.
    registraApi(peer.origin() + QStringLiteral("/hooks/"));

    Data_Base.StartTransaction();
    // Counts the caller's session, so the limit below would be passed by a query per item once
    // orders grow. The log insert runs on the client's own session and is not part of it.
    const quint64 antes = Data_Base.StatementCount();
    EXPECT_EQ(post(), QStringLiteral("OK"));
    // Reads of the order, the registry and the log's key: a fixed number of statements.
    EXPECT_LE(Data_Base.StatementCount() - antes, 8u);
    Data_Base.Rollback();

    // One request means the credentials were not held back until a 401 asked for them.
    ASSERT_EQ(peer.requests().size(), 1);
    const PeerRequest r = peer.requests().front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/hooks/ordem");
    EXPECT_EQ(QString::fromUtf8(r.body), kDocumento57);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Content-Encoding"), "UTF-8");
    EXPECT_EQ(r.header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_TRUE(r.header("User-Agent").startsWith("compragado/"));
    // Basic credentials, trimmed, sent with the first request.
    EXPECT_EQ(r.header("Authorization"), "Basic " + (kUsuario + u':' + kSenha).toUtf8().toBase64());

    // The row stays although the caller rolled its transaction back.
    const QList<Linha> log = linhas();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].identificador, QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(log[0].chave, QStringLiteral("57"));
    EXPECT_EQ(log[0].situacao, QStringLiteral("Integração Concluida"));
    EXPECT_EQ(log[0].jsonEnvio, kDocumento57);
    EXPECT_EQ(log[0].resolve, 0);

    // The undo posts the same document as a "delete", logged as an exclusion.
    peer.clearRequests();
    // Through the order class an undo is still a POST, with the operation named inside the
    // document. The DELETE method belongs to the letter given to RequestJson directly, which a
    // later test covers.
    EXPECT_EQ(post(QStringLiteral("57"), QStringLiteral("D")), QStringLiteral("OK"));
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests().front().method, "POST");
    QString desfeito = kDocumento57;
    // Everything but the operation word must stay the same, so the receiver can match the undo
    // with the insert.
    desfeito.replace(QStringLiteral("\"insert\""), QStringLiteral("\"delete\""));
    EXPECT_EQ(QString::fromUtf8(peer.requests().front().body), desfeito);
    EXPECT_EQ(linhas().back().identificador, QStringLiteral("EXCLUSÃO"));
}

TEST_F(Webhook, SenhaETokenNaoAparecemNoLogNemNoRegistroHttp)
{
    // Static because the message handler is a plain function pointer: its lambda cannot capture,
    // so it can reach only static data.
    static QStringList registro;
    registro.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        // Other categories are skipped, or Qt's own messages would mix with the webhook's.
        if (QByteArray(c.category) == "compragado.webhook")
            registro << m;
    });
    cgtest::HttpsPeer peer([](const PeerRequest&) { return PeerResponse::json(500, R"({"status":"ERRO"})"); });
    registraApi(peer.origin() + QStringLiteral("/hooks"));
    // The result is not needed here; the post runs for what it writes to the debug log and the
    // table.
    post();
    // Put back before the checks, so messages of the later code go to their usual handler again.
    qInstallMessageHandler(anterior);

    // The token is the base64 text after "Basic ". Whoever holds it has the password, so it is
    // searched for as well as the plain form.
    const QByteArray token = (kUsuario + u':' + kSenha).toUtf8().toBase64();
    const QString tudo = registro.join(u'\n');
    // The order, the resource, the status and the answer's size; never the document (it holds the
    // owner's CPF or CNPJ) nor the answer.
    EXPECT_TRUE(tudo.contains(QStringLiteral("Ordem 57, recurso ordem: HTTP 500, resposta de 17 bytes"))) << tudo.toStdString();
    EXPECT_FALSE(tudo.contains(QStringLiteral("OrdemCompraAnimais"))) << tudo.toStdString();
    EXPECT_FALSE(tudo.contains(QStringLiteral("ERRO"))) << tudo.toStdString();
    EXPECT_FALSE(tudo.contains(kSenha));
    EXPECT_FALSE(tudo.contains(QString::fromLatin1(token)));
    // Casting the whole row to text searches all its columns at once, including ones the test does
    // not name.
    const QVariant noLog = valor(QStringLiteral("SELECT count(*) FROM torva_mat.integracao_log l"
                                                " WHERE strpos(l::text, '%1') > 0 OR strpos(l::text, '%2') > 0")
                                     .arg(kSenha, QString::fromLatin1(token)));
    EXPECT_EQ(noLog.toInt(), 0);
    // Proves the search above looked at a real row and did not pass on an empty table.
    EXPECT_EQ(linhas().size(), 1);
}

TEST_F(Webhook, RespostasDoPeerViramResultadoELinhasDoLog)
{
    // One answer of the peer and everything it must lead to. The two lists run in parallel, one
    // entry for each log row.
    struct Caso {
        const char* nome;
        int status;
        QByteArray corpo;
        QString resultado;
        // Most answers give one row. A well-formed refusal gives two: the HTTP call itself
        // concluded, then a pending row for the status "ERRO" inside it.
        QStringList situacoes;   // of the rows, oldest first
        QList<int> resolves;
        // Not always the bytes received: a "mensagem" key is stored as "message", and a refusal is
        // rewritten as an error object with a code.
        QString ultimoRetorno;   // json_retorno of the newest row (null: not checked)
        QString ultimaMensagem;  // mensagem_retorno of the newest row (null: not checked)
    };
    const QString concluida = QStringLiteral("Integração Concluida");
    const QString cliente = QStringLiteral("Integração Pendente (Cliente)");
    const QString invalida = QStringLiteral("Resposta inválida do WebHooks (status HTTP 200)");
    // The enclosing object is a level too, so 499 lists make 500 levels, which must still be read.
    // With 100000 a reader that recurses without limit would exhaust the stack.
    const auto aninhado = [](int niveis) {
        return QByteArray(R"({"status":"OK","message":"x","d":)") + QByteArray(niveis, '[') + QByteArray(niveis, ']') + '}';
    };
    const Caso casos[] = {
        // An answer that is no JSON object: one failed call, never a concluded one beside it.
        {"200 que nao e JSON", 200, R"({"status":"OK","message":"x")", invalida, {cliente}, {1},
         QStringLiteral(R"({"status":"OK","message":"x")"), invalida},
        {"200 que e uma lista", 200, R"(["status","message"])", invalida, {cliente}, {1}, {}, invalida},
        // Nested far beyond what any answer needs: refused while read, the process alive.
        {"JSON aninhado demais", 200, aninhado(100000), invalida, {cliente}, {1}, {}, invalida},
        {"JSON aninhado 500 niveis", 200, aninhado(499), QStringLiteral("OK"), {concluida}, {0}, {}, {}},
        {"status OK", 200, R"({"status":"OK","message":"x"})", QStringLiteral("OK"), {concluida}, {0}, {}, {}},
        {"mensagem em vez de message", 200, R"({"status":"OK","mensagem":"x"})", QStringLiteral("OK"), {concluida}, {0},
         QStringLiteral(R"({"status":"OK","message":"x"})"), {}},
        {"status ERRO", 200, R"({"status":"ERRO","message":"falhou"})", QStringLiteral("falhou"), {concluida, cliente},
         {0, 1}, QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"falhou"})"), {}},
        {"fora do padrao", 200, "texto", kForaDoPadrao, {cliente}, {1}, QStringLiteral("texto"), kForaDoPadrao},
        {"403 vazio", 403, "", QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})"),
         {cliente}, {1}, {}, {}},
        {"500 com corpo", 500, "pane", QStringLiteral("pane"), {QStringLiteral("Integração Pendente (Servidor)")}, {1},
         QStringLiteral("pane"), QStringLiteral("pane")},
        // Without a body the status and its reason phrase are the answer (an empty text before).
        {"redirecionamento nao seguido", 302, "", QStringLiteral("HTTP 302 Found"), {cliente}, {1},
         QStringLiteral("HTTP 302 Found"), QStringLiteral("HTTP 302 Found")},
        {"500 vazio", 500, "", QStringLiteral("HTTP 500 Internal Server Error"),
         {QStringLiteral("Integração Pendente (Servidor)")}, {1}, QStringLiteral("HTTP 500 Internal Server Error"), {}},
        {"404 so com brancos", 404, " \r\n", QStringLiteral("HTTP 404 Not Found"), {cliente}, {1},
         QStringLiteral("HTTP 404 Not Found"), {}},
        {"403 so com brancos", 403, " ",
         QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})"), {cliente}, {1}, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The peer is built anew for each case and captures the case by reference, so it must end
        // with the iteration.
        cgtest::HttpsPeer peer([&](const PeerRequest&) {
            PeerResponse r = PeerResponse::json(c.status, c.corpo);
            // The reason phrase becomes part of the result when the body is empty or blank: 302
            // with no body gives "HTTP 302 Found". For 403 the phrase plays no part, since a fixed
            // permission message takes its place.
            r.reason = c.status == 302 ? "Found" : c.status == 500 ? "Internal Server Error" : c.status == 404 ? "Not Found" : "OK";
            // The target exists on the same peer, so a client that followed the redirect would
            // show up as a second request.
            if (c.status == 302)
                r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/hooks/outro")));
            return r;
        });
        registraApi(peer.origin() + QStringLiteral("/hooks/"));
        EXPECT_EQ(post(), c.resultado);
        EXPECT_EQ(peer.requests().size(), 1);
        const QList<Linha> log = linhas();
        // Checked before the loop, which uses the same index for the rows and for both expected
        // lists.
        ASSERT_EQ(log.size(), c.situacoes.size());
        for (int i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].situacao, c.situacoes[i]) << i;
            EXPECT_EQ(log[i].resolve, c.resolves[i]) << i;
            // The document sent is kept with failed calls too, and with both rows of a refusal.
            EXPECT_EQ(log[i].jsonEnvio, kDocumento57) << i;
        }
        // Null and empty differ here: a null text skips the check, an empty one would be compared.
        if (!c.ultimoRetorno.isNull()) {
            EXPECT_EQ(log.back().jsonRetorno, c.ultimoRetorno);
        }
        if (!c.ultimaMensagem.isNull()) {
            EXPECT_EQ(log.back().mensagem, c.ultimaMensagem);
        }
    }
}

// Calls that never get an HTTP answer. The transport's own message is returned to the caller, and
// the log row keeps it wrapped in an error object.
TEST_F(Webhook, FalhasDeTransporteSaoRegistradasELevantadas)
{
    cgtest::ClosedPort porta;
    cgtest::SilentPeer silencioso;
    struct Caso {
        const char* nome;
        int porta;
        QString mensagem;    // the start of the transport's message, which is the result
        QString situacao;
        // A refused connection counts as no integration at all, while a time-out counts as one
        // with something pending, as the peer may have received the document.
        QString ultima;      // the resource's last message
    } casos[] = {
        {"conexao recusada", porta.port(), QStringLiteral("Failed to connect to 127.0.0.1 port %1").arg(porta.port()),
         QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração")},
        // A peer that never answers: the 300 ms setting ends the call well within a second (the
        // transport may report 299 ms or a little over 300, so only the start is compared).
        {"peer mudo", silencioso.port(), QStringLiteral("Operation timed out after "),
         QStringLiteral("Integração Pendente (Cliente)"), QStringLiteral("Integração com pendências")},
    };
    // Written before the first post. Both limits are 300 ms, so the silent peer is cut off by the
    // total limit after it has accepted the connection.
    instalacao(300, 300);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The address is written out from the port, because one of the two cases has no peer that
        // could give its origin.
        registraApi(QStringLiteral("http://127.0.0.1:%1/hooks/").arg(c.porta));
        QElapsedTimer relogio;
        relogio.start();
        const QString resultado = post();
        EXPECT_LT(relogio.elapsed(), 1000);
        EXPECT_TRUE(resultado.startsWith(c.mensagem)) << resultado.toStdString();
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].situacao, c.situacao);
        EXPECT_EQ(log[0].resolve, 1);
        // The expected row is built from the returned text, so the user's message and the logged
        // one cannot drift apart.
        EXPECT_EQ(log[0].jsonRetorno, QString::fromUtf8(JsonCompacto(TConexao::RetornaJsonErro(resultado))));
        EXPECT_EQ(valor(QStringLiteral("SELECT ultima_mensagem FROM torva_mat.integracao_recurso")).toString(), c.ultima);
    }
}

// Each operation letter: insert, update and delete send the document with their method; a
// consult and any other letter send nothing and fail on the empty answer, with one row.
TEST_F(Webhook, CadaLetraDeOperacaoComSeuMetodo)
{
    cgtest::HttpsPeer peer([](const PeerRequest&) { return PeerResponse::json(200, R"({"status":"OK","message":"x"})"); });
    registraApi(peer.origin() + QStringLiteral("/hooks"));
    // A document of one key is enough: RequestJson passes on what it is given and does not ask for
    // an order's fields.
    TJson documento = TJson::object();
    documento["documento"] = "OrdemCompraAnimais";
    // A letter without a method skips the call, yet it still leaves a pending row with its own
    // word.
    struct Caso {
        const char* letra;
        QByteArray metodo;   // empty: nothing sent
        QString palavra;
    } casos[] = {
        {"I", "POST", QStringLiteral("INCLUSÃO")},   {"U", "PUT", QStringLiteral("ALTERAÇÃO")},
        {"D", "DELETE", QStringLiteral("EXCLUSÃO")}, {"G", {}, QStringLiteral("CONSULTA")},
        {"X", {}, QStringLiteral("PATCH")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letra);
        peer.clearRequests();
        limpaLog();
        TConexao conexao;
        // A value no path sets, so the checks prove that the call wrote the status: 0 when nothing
        // was sent, 200 after an answer.
        int status = -5;
        QString resultado, erro;
        // Used directly, the client throws on failure. For "G" and "X" the empty answer is treated
        // as one out of the expected form.
        try {
            resultado = conexao.RequestJson(QStringLiteral("VellumorWebhooks"), QString::fromLatin1(c.letra),
                                            QStringLiteral("ordem"), QStringLiteral("57"), documento, status,
                                            QString::fromLatin1(c.letra), QStringLiteral("N"));
        } catch (const cg::Error& e) {
            erro = e.message();
        }
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].identificador, c.palavra);
        EXPECT_EQ(log[0].jsonEnvio, QStringLiteral(R"({"documento":"OrdemCompraAnimais"})"));
        if (c.metodo.isEmpty()) {
            EXPECT_TRUE(peer.requests().isEmpty());
            EXPECT_EQ(erro, kForaDoPadrao);
            EXPECT_EQ(log[0].situacao, QStringLiteral("Integração Pendente (Cliente)"));
            EXPECT_EQ(log[0].resolve, 1);
            EXPECT_EQ(status, 0);
            // The checks below need a request to look at, and these letters sent none.
            continue;
        }
        EXPECT_EQ(resultado, QStringLiteral("OK"));
        EXPECT_EQ(status, 200);
        ASSERT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(peer.requests().front().method, c.metodo);
        EXPECT_EQ(peer.requests().front().target, "/hooks/ordem");
        EXPECT_EQ(peer.requests().front().body, QByteArray(R"({"documento":"OrdemCompraAnimais"})"));
        EXPECT_EQ(log[0].situacao, QStringLiteral("Integração Concluida"));
    }
}

// Over TLS the peer's certificate is verified against the installation's CA file: a certificate
// for another name, or from a CA not trusted, refuses the call, which the approval rolls back,
// and the refusal is logged.
TEST_F(Webhook, PeerTlsVerificadoPelaCaDaInstalacao)
{
    cgtest::TestPki pki;
    // A second authority with a key of its own. Its certificate names the right address, so that
    // case can fail on trust alone, as the wrong-name case can fail on the name alone.
    cgtest::TestPki outra(QStringLiteral("Outra CA"));
    struct Caso {
        const char* nome;
        QString certificado;
        bool aceito;
    } casos[] = {
        {"certificado do 127.0.0.1", pki.issue(QStringLiteral("local"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")}), true},
        {"certificado de outro nome", pki.issue(QStringLiteral("outro"), QStringLiteral("outro.exemplo"), {QStringLiteral("outro.exemplo")}), false},
        {"certificado de outra CA", outra.issue(QStringLiteral("estranho"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")}), false},
    };
    // The member has to be set before the settings are written, because instalacao copies its
    // value into the file.
    caFile = pki.caFile();
    instalacao(5000, 5000);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cgtest::HttpsPeer peer(c.certificado, [](const PeerRequest&) {
            return PeerResponse::json(200, R"({"status":"OK","message":"x"})");
        });
        registraApi(peer.origin() + QStringLiteral("/hooks/"));
        ASSERT_TRUE(peer.origin().startsWith(QLatin1String("https://")));
        // As the approval does: the order changes in a transaction that commits only when the
        // post answers "OK".
        Data_Base.StartTransaction();
        // Left uncommitted during the post. The client therefore has to write its log on another
        // session, or the rollback would take the log row with it.
        Data_Base.ExecuteDirect(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
        const QString resultado = post();
        if (resultado == QLatin1String("OK"))
            Data_Base.Commit();
        else
            Data_Base.Rollback();
        EXPECT_EQ(resultado == QLatin1String("OK"), c.aceito) << resultado.toStdString();
        // A refused certificate ends the handshake, so the peer never sees a request and the
        // credentials are not sent.
        EXPECT_EQ(peer.requests().size(), c.aceito ? 1 : 0);
        // Read on another session: "FE" proves the commit. After the rollback the column is NULL
        // again, which reads as an empty text.
        EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")).toString(),
                  c.aceito ? QStringLiteral("FE") : QString());
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].situacao, c.aceito ? QStringLiteral("Integração Concluida") : QStringLiteral("Integração Pendente (Cliente)"));
        if (!c.aceito) {
            EXPECT_EQ(log[0].jsonRetorno, QString::fromUtf8(JsonCompacto(TConexao::RetornaJsonErro(resultado))));
        }
        // The next case must start from an order without a status, or an earlier "FE" would hide a
        // failed commit.
        db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = NULL"));
    }
}

TEST_F(Webhook, ConfiguracaoAusenteOuIncompleta)
{
    // No resource of the API: nothing is sent, nothing logged.
    db.exec(QStringLiteral("DELETE FROM torva_mat.integracao_recurso"));
    // An installation that does not use the webhook must still be able to approve orders, so a
    // missing resource counts as success.
    EXPECT_EQ(post(), QStringLiteral("OK"));
    // A blank address counts as none.
    registraApi(QString());
    EXPECT_EQ(post(), QStringLiteral("OK"));
    // An API whose name only contains the webhook's: the resource is found but the API's own
    // row is not.
    cgtest::HttpsPeer peer([](const PeerRequest&) { return PeerResponse::json(200, R"({"status":"OK","message":"x"})"); });
    registraApi(peer.origin(), QStringLiteral("XVellumorWebhooksLegado"));
    // This is an error and not "OK": a resource was found, so the installation means to integrate,
    // but no address can be read for it. Nothing is logged either.
    EXPECT_EQ(post(), QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})"));
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_TRUE(linhas().isEmpty());
    // Orders that cannot be sent: none, an id that is not a number, and an order whose company has
    // no purchasing parameters (told as a missing order before).
    registraApi(peer.origin());
    const QString naoEncontrada = QStringLiteral("Ordem de Compra Animais não foi encontrada, Verifique.");
    // The reasons are told apart although none of these orders is sent. An id that is not a number
    // is reported as not found and does not raise a conversion error.
    const std::pair<const char*, QString> casos[] = {
        {"99", naoEncontrada},
        {"abc", naoEncontrada},
        {"57", QStringLiteral("Parâmetros da empresa 1 não encontrados para o envio da Ordem de Compra Animais.")},
    };
    // Deleted for all three cases. The first two still answer "not found", so the order is looked
    // up before its company's parameters.
    db.exec(QStringLiteral("DELETE FROM torva_pec.parametros"));
    for (const auto& [id, resultado] : casos)
        EXPECT_EQ(post(QString::fromLatin1(id)), resultado) << id;
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(Webhook, ClienteUsaUmaSessaoPropriaQueSobreviveAoRollback)
{
    // No call is made in this test, so the address only has to be present; the log needs the API
    // and the resource.
    registraApi(QStringLiteral("http://127.0.0.1:1/"));
    Data_Base.StartTransaction();
    TConexao conexao;
    // The server process id tells two sessions apart even when user and database are the same.
    auto pid = [](cg::Database& d) {
        cg::Query q;
        q.setDatabase(&d);
        q.SQL().setLines({QStringLiteral("SELECT pg_backend_pid() PID, current_user USUARIO")});
        q.Open();
        return std::make_pair(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    };
    // A different process but the same kind of role: the clone connects as the caller does and
    // works under torva_user, with no wider rights.
    const auto proprio = pid(conexao.Conexao);
    EXPECT_NE(proprio.first, pid(Data_Base).first);
    EXPECT_EQ(proprio.second, QStringLiteral("torva_user"));
    // With no transaction open, the log row is committed as soon as it is written.
    EXPECT_FALSE(conexao.Conexao.InTransaction());
    // Written while the caller's transaction is still open, so the rollback that follows would
    // remove the row if the two shared a session.
    conexao.GravaLogIntegracao(QStringLiteral("ordem"), toInclusao, 200, QStringLiteral("57"), QStringLiteral("{}"),
                               QStringLiteral("{}"), QString(), QStringLiteral("VellumorWebhooks"), QString());
    Data_Base.Rollback();
    EXPECT_EQ(linhas().size(), 1);

    // A source that is not connected cannot be cloned.
    cg::Database fechado;
    cg::Database clone;
    EXPECT_THROW(clone.OpenClone(fechado), cg::Error);
}

TEST_F(Webhook, SituacaoDoLogPeloCodigo)
{
    registraApi(QStringLiteral("http://127.0.0.1:1/"));
    struct Caso {
        int codigo;
        const char* situacao;
        const char* ultima;
        int resolve;
    };
    // The codes sit at the edges of the ranges: 414 is still a pending client error and 415 is
    // unknown, 511 is still a server error and 512 is unknown. 10061 marks a refused connection,
    // and it is the one code that reports no integration. Every code outside the 200s leaves the
    // row to be resolved.
    const Caso casos[] = {
        {200, "Integração Concluida", "Integração OK", 0},
        {299, "Integração Concluida", "Integração OK", 0},
        {300, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {414, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {415, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {499, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {500, "Integração Pendente (Servidor)", "Integração com pendências", 1},
        {503, "Integração Pendente (Servidor)", "Integração com pendências", 1},
        {511, "Integração Pendente (Servidor)", "Integração com pendências", 1},
        {512, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {10061, "Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1},
        {-1, "ERRO DESCONHECIDO", "Integração com pendências", 1},
    };
    TConexao conexao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Clears the time of the previous code, so the check at the end of the loop proves that
        // this call wrote it.
        db.exec(QStringLiteral("UPDATE torva_mat.integracao_recurso SET ponteiro_integracao = NULL"));
        // A key of its own per code: nothing to resolve, so the resource takes every result.
        conexao.GravaLogIntegracao(QStringLiteral("ordem"), toAlteracao, c.codigo, QString::number(c.codigo),
                                   QStringLiteral("{}"), QStringLiteral("resposta"), QStringLiteral("lote"),
                                   QStringLiteral("VellumorWebhooks"), QString());
        const Linha l = linhas().back();
        EXPECT_EQ(l.situacao, QString::fromUtf8(c.situacao));
        EXPECT_EQ(l.resolve, c.resolve);
        EXPECT_EQ(l.identificador, QStringLiteral("lote ALTERAÇÃO"));
        // The answer's text also fills the row's message, on success as on failure.
        EXPECT_EQ(l.mensagem, QStringLiteral("resposta"));
        EXPECT_EQ(valor(QStringLiteral("SELECT ultima_mensagem FROM torva_mat.integracao_recurso")).toString(),
                  QString::fromUtf8(c.ultima));
        // The resource's last integration is the row's own time, the server's.
        EXPECT_TRUE(valor(QStringLiteral("SELECT r.ponteiro_integracao = l.timestamp_log FROM torva_mat.integracao_recurso r,"
                                         " torva_mat.integracao_log l WHERE l.id_integracao_log = %1").arg(l.id))
                        .toBool());
    }
    // A service path of no resource: nothing is logged.
    const int antes = linhas().size();
    conexao.GravaLogIntegracao(QStringLiteral("outro"), toInclusao, 200, QStringLiteral("1"), {}, {}, {},
                               QStringLiteral("VellumorWebhooks"), {});
    EXPECT_EQ(linhas().size(), antes);
}

TEST_F(Webhook, FalhasSeguidasDeSucessoResolvemEmCadeia)
{
    // The peer fails three times and then accepts. The counter is shared by the four posts, so one
    // peer plays the whole sequence.
    int respostas = 0;
    cgtest::HttpsPeer peer([&](const PeerRequest&) {
        return ++respostas <= 3 ? PeerResponse::json(500, "pane") : PeerResponse::json(200, R"({"status":"OK","message":"ok"})");
    });
    registraApi(peer.origin() + QStringLiteral("/hooks/"));
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(post(), i <= 3 ? QStringLiteral("pane") : QStringLiteral("OK"));
        // Plants a time no post could write. If it is still there after the fourth post, the later
        // posts left the resource's columns alone.
        if (i == 1)
            db.exec(QStringLiteral("UPDATE torva_mat.integracao_recurso SET ponteiro_integracao = '2001-02-03 04:05:06'"));
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), i);
        // Each older row is closed by the next one and points to it, even when that next one
        // failed too. After the third post, row 1 points to row 2, row 2 to row 3, and row 3 is
        // pending.
        for (int k = 0; k + 1 < log.size(); ++k) {
            EXPECT_EQ(log[k].resolve, 0);
            EXPECT_EQ(log[k].resolvidoPor.toDouble(), log[k + 1].id);
        }
        // Only the newest row can be open, so one retry is enough however many attempts failed
        // before it.
        EXPECT_EQ(log.back().resolve, i <= 3 ? 1 : 0);
    }
    // Only the first post found nothing to resolve and wrote the resource's columns.
    EXPECT_EQ(valor(QStringLiteral("SELECT ultima_mensagem FROM torva_mat.integracao_recurso")).toString(),
              QStringLiteral("Integração com pendências"));
    // The planted time has survived, and so has the message of the first failure although the last
    // post succeeded.
    EXPECT_EQ(valor(QStringLiteral("SELECT ponteiro_integracao FROM torva_mat.integracao_recurso")).toDateTime(),
              QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
}

TEST_F(Webhook, DocumentoPelosTiposDasColunas)
{
    // One object builds all the documents of this test, so nothing of an earlier order may remain
    // in it.
    TOrdemCompraAnimais ordem;
    // Builds the document without sending it, so this test needs neither a peer nor a registered
    // API.
    auto documento = [&](const QString& id = QStringLiteral("57")) {
        return QString::fromUtf8(JsonCompacto(ordem.MontaDocumento(id, QStringLiteral("I"))));
    };
    // Payment terms in key order, a name with characters to escape, a slaughter date, a weight.
    db.exec(QStringLiteral(
        "UPDATE torva_ven.entidade SET cpf_cnpj = E'ç\"\\\\' WHERE id_entidade = 10;"
        "UPDATE torva_pec.ordem_compra_gado SET data_abate = '2024-03-12 06:30:00', peso_morto = 1,"
        "  rastreado = 1 WHERE id_ordem_compra_gado = 57;"
        "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
        "  codigo_forma_pagamento, sequencial_especie_titulo, data, porcentagem)"
        "  VALUES (8, 57, 2, 5, '2024-04-01', 40), (7, 57, 1, 5, '2024-03-20', 60);"));
    // The payment rows were inserted with key 8 before key 7, so the expected order proves a sort
    // by key and not by insertion.
    const QString texto = documento();
    // The stored value is ç, a quote and a backslash. The quote and the backslash get a backslash
    // before them, and ç stays as it is.
    EXPECT_TRUE(texto.contains(QStringLiteral(R"("cnpj":"ç\"\\",)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(R"("data_abate":"2024-03-12 06:30:00","tipo_abate":"N","rastreado":1,)")));
    EXPECT_TRUE(texto.contains(QStringLiteral(R"("peso_morto":1,)")));
    // The terms stand between the monitoring id and the items, and a date without a time is
    // written with midnight. Without payment rows the key is left out, as in kDocumento57.
    EXPECT_TRUE(texto.contains(QStringLiteral(
        R"("id_monitoramento":0,"forma_pagamento":[{"codigo_forma_pagamento":1,"codigo_especie_titulo":5,)"
        R"("data_pagamento":"2024-03-20 00:00:00","porcentagem":60},{"codigo_forma_pagamento":2,)"
        R"("codigo_especie_titulo":5,"data_pagamento":"2024-04-01 00:00:00","porcentagem":40}],"itens":[)")))
        << texto.toStdString();

    // The monitoring id: the newest of the order's own property that has one, else the newest of any.
    struct Caso {
        const char* linhas;
        const char* esperado;
    };
    // In the first case 900 is newer, but it is of property 9; of the order's property 3 the
    // newest is 200. In the second, property 3 has no id, so the newest of the others wins: 800 of
    // 3 March over 900 of 2 March. With no id anywhere the value is 0.
    const Caso casos[] = {
        {"(1, 57, 3, '2024-03-01', 100), (2, 57, 3, '2024-03-02', 200), (3, 57, 9, '2024-03-09', 900)",
         R"("id_monitoramento":200)"},
        {"(1, 57, 3, '2024-03-05', NULL), (2, 57, 9, '2024-03-02', 900), (3, 57, 8, '2024-03-03', 800)",
         R"("id_monitoramento":800)"},
        {"(1, 57, 3, '2024-03-05', NULL)", R"("id_monitoramento":0)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linhas);
        // Replaces the rows of the previous case, since any that stayed could win by date.
        db.exec(QStringLiteral("DELETE FROM torva_pec.ordem_compra_monitoramento;"
                               "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                               " id_ordem_compra_gado, id_propriedade_rural, data_solicitacao, id_monitoramento) VALUES %1")
                    .arg(QString::fromUtf8(c.linhas)));
        EXPECT_TRUE(documento().contains(QString::fromUtf8(c.esperado)));
    }

    // Without items or purchasing parameters of the company.
    db.exec(QStringLiteral("DELETE FROM torva_pec.item_ordem_compra_gado; DELETE FROM torva_pec.forma_pagamento_ordem_compra"));
    // Without rows both lists are left out, not written as empty, so the monitoring id closes the
    // document.
    EXPECT_TRUE(documento().endsWith(QStringLiteral(R"("id_monitoramento":0}})")));
    db.exec(QStringLiteral("DELETE FROM torva_pec.parametros"));
    // The builder throws here; the post turns the same failure into the text it returns.
    EXPECT_THROW(documento(), cg::Error);
}

TEST(JsonCompacto, NumerosNaFormaGeralCurta)
{
    // At most 15 significant digits, so binary noise disappears: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and written "0.3". The cost is precision on long numbers, as the
    // 18-digit one shows: its last digits are rounded away.
    const std::pair<double, const char*> casos[] = {
        {5, "5"}, {0.1 + 0.2, "0.3"}, {1e20, "1e+20"}, {1937821.5, "1937821.5"}, {-0.25, "-0.25"},
        {123456789012345678.0, "1.23456789012346e+17"}, {1e-7, "1e-07"},
    };
    for (const auto& [numero, texto] : casos)
        EXPECT_EQ(JsonCompacto(TJson(numero)), QByteArray(texto)) << texto;
    TJson objeto = TJson::object();
    // "b" is added before "a" and must stay first: keys keep the order of insertion, which the
    // exact document texts rely on.
    objeto["b"] = "ação";
    objeto["a"] = TJson::array({1, nullptr, true});
    EXPECT_EQ(QString::fromUtf8(JsonCompacto(objeto)), QStringLiteral(R"({"b":"ação","a":[1,null,true]})"));
}

TEST(Post_OrdemCompraAnimais, SemRegistroNaoHaImplementacao)
{
    // An empty factory clears the registration, which is shared by the whole process and may have
    // been set earlier.
    RegistraPost_OrdemCompraAnimais({});
    EXPECT_THROW(CriaPost_OrdemCompraAnimais(), cg::Error);
}

TEST(ConsultaCNPJ, SemClienteRegistradoARespostaEFalhaDeComunicacao)
{
    // Starts with no client. Unlike the order's post, which throws, the consult then answers with
    // code 9, the one used for an unavailable channel.
    RegistraConsultaCNPJ({});
    EXPECT_EQ(ConsultaCNPJ(1, QStringLiteral("12345678000199"), QStringLiteral("MS")), 9);
    // Answers 0 only when all three arguments arrive unchanged, so the pair of calls below proves
    // they are passed through in order.
    struct Registro : IConsultaCNPJ {
        int ConsultaCNPJ(double empresa, const QString& cnpj, const QString& uf) override
        {
            return empresa == 1 && cnpj == QLatin1String("12345678000199") && uf == QLatin1String("MS") ? 0 : 1;
        }
    };
    RegistraConsultaCNPJ([] { return std::make_unique<Registro>(); });
    EXPECT_EQ(ConsultaCNPJ(1, QStringLiteral("12345678000199"), QStringLiteral("MS")), 0);
    EXPECT_EQ(ConsultaCNPJ(2, QStringLiteral("12345678000199"), QStringLiteral("MS")), 1);
    // Clears the registration again: its factory makes a type local to this test, and later tests
    // expect no client.
    RegistraConsultaCNPJ({});
}

// A peer that echoes the request's Authorization header and its body, in every place an answer
// reaches: the message of a refused answer, an error body, an answer out of the expected form and
// the reason phrase. Neither the text the user is shown, nor the log rows, nor the debug log hold
// the password, the header's value or its base64 form.
TEST_F(Webhook, CredencialEcoadaPeloPeerNaoApareceEmLugarNenhum)
{
    // Static for the handler, which cannot capture, and emptied for each case so that a leak is
    // reported under the right name.
    static QStringList registro;
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        if (QByteArray(c.category) == "compragado.webhook")
            registro << m;
    });
    // The expected secret is computed from the trimmed user and password, the form the client
    // sends, not from the padded values in the table.
    const QByteArray base64 = (kUsuario + u':' + kSenha).toUtf8().toBase64();
    const QByteArray cabecalho = "Basic " + base64;
    // The credential as a JSON writer may put it: "/" escaped, non-ASCII as \u.
    const QByteArray escapado = QByteArray(base64).replace("/", "\\/");
    struct Caso {
        const char* nome;
        // Each answer is computed from the request, so the peer returns the credential it really
        // received.
        std::function<PeerResponse(const PeerRequest&)> resposta;
    } casos[] = {
        {"mensagem de status ERRO",
         [&](const PeerRequest& r) {
             return PeerResponse::json(200, R"({"status":"ERRO","message":"Authorization: )" + r.header("Authorization")
                                                + " senha " + kSenha.toUtf8() + " " + escapado + R"("})");
         }},
        {"corpo de erro 500",
         [&](const PeerRequest& r) {
             return PeerResponse::json(500, "Authorization: " + r.header("Authorization") + "\r\n\r\n" + r.body);
         }},
        {"fora do padrao",
         [&](const PeerRequest& r) { return PeerResponse::json(200, "eco " + r.header("Authorization") + " " + r.body); }},
        {"frase de status",
         [&](const PeerRequest& r) {
             // With an empty body the reason phrase is shown as the answer, which makes the status
             // line another way for the header to come back.
             PeerResponse p = PeerResponse::json(502, "");
             p.reason = r.header("Authorization");
             return p;
         }},
        {"json escapado",
         [&](const PeerRequest& r) {
             return PeerResponse::json(200, R"({"status":"ERRO","message":"x","eco":")" + escapado + "\"}");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        registro.clear();
        cgtest::HttpsPeer peer(c.resposta);
        registraApi(peer.origin() + QStringLiteral("/hooks/"));
        const QString resultado = post();
        ASSERT_EQ(peer.requests().size(), 1);
        // Without this check the searches below could pass simply because no credential was ever
        // sent.
        EXPECT_EQ(peer.requests().front().header("Authorization"), cabecalho); // the peer got it
        // What the user is shown and what the debug log took are searched together; the table is
        // searched separately.
        const QString tudo = resultado + u'\n' + registro.join(u'\n');
        for (const QString& segredo : {kSenha, QString::fromLatin1(base64), QString::fromLatin1(escapado)}) {
            EXPECT_FALSE(tudo.contains(segredo)) << tudo.toStdString();
            // The dollar quotes keep the text literal, so the backslash of the escaped form
            // reaches strpos unchanged.
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_mat.integracao_log l"
                                           " WHERE strpos(l::text, $s$%1$s$) > 0").arg(segredo)).toInt(), 0);
        }
        // The search in the log rows means something only if the case did write one.
        EXPECT_FALSE(linhas().isEmpty());
    }
    qInstallMessageHandler(anterior);
}

// An answer just under the body cap is kept once in its row; the user is shown a short text that
// says it was cut.
TEST_F(Webhook, RespostaEnormeGuardadaUmaVezEMostradaCurta)
{
    // 15.9 million bytes, large enough that a second copy in another column or row would be
    // costly.
    const QByteArray enorme = QByteArray(15900 * 1000, 'x');
    struct Caso {
        const char* nome;
        int status;
        // Both answers must leave a single row, so the large text is stored once.
        int linhas;
    } casos[] = {{"erro 500", 500, 1}, {"fora do padrao", 200, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cgtest::HttpsPeer peer([&](const PeerRequest&) { return PeerResponse::json(c.status, enorme); });
        registraApi(peer.origin() + QStringLiteral("/hooks/"));
        const QString resultado = post();
        // The 200 characters beyond the limit leave room for the note that the text was cut.
        EXPECT_LE(resultado.size(), TConexao::kCaracteresMostrados + 200);
        const QList<Linha> log = linhas();
        ASSERT_EQ(log.size(), c.linhas);
        // The full answer is kept in json_retorno, while the message column holds the short form.
        EXPECT_EQ(log[0].jsonRetorno.size(), enorme.size());
        EXPECT_LE(log[0].mensagem.size(), TConexao::kCaracteresMostrados + 200);
        // An error body is shown from its start, cut at the limit. An answer out of the expected
        // form gives the fixed message and none of its own text.
        if (c.status == 500) {
            EXPECT_TRUE(resultado.startsWith(QString(TConexao::kCaracteresMostrados, u'x')));
            EXPECT_TRUE(resultado.contains(QStringLiteral("texto cortado"))) << resultado.left(600).toStdString();
            EXPECT_EQ(log[0].mensagem, resultado);
        } else {
            EXPECT_EQ(resultado, kForaDoPadrao);
        }
    }
    // A text within the limit comes back unchanged, without the note.
    EXPECT_EQ(TConexao::TextoParaMostrar(QStringLiteral("curto")), QStringLiteral("curto"));
}

// JSON has no NaN nor infinity: a document holding one, or a number beyond a double's range, in
// any numeric column is refused, naming the field, before any call and without a log row. The
// plant's tables refuse such values themselves; here their checks are dropped, as in a database
// that holds one all the same.
TEST_F(Webhook, NumeroInvalidoRecusaODocumentoAntesDeQualquerChamada)
{
    // Would accept anything it is sent, so a wrong value that slipped through would show as a
    // result of "OK" and a request.
    cgtest::HttpsPeer peer([](const PeerRequest&) { return PeerResponse::json(200, R"({"status":"OK","message":"x"})"); });
    registraApi(peer.origin() + QStringLiteral("/hooks/"));
    // Finds the checks by their definition and not by name, so new ones that mention NaN are
    // dropped too. Only the schema of the purchasing tables is touched.
    db.exec(QStringLiteral(
        "DO $$ DECLARE k record; BEGIN"
        " FOR k IN SELECT conrelid::regclass AS t, conname FROM pg_constraint"
        "  WHERE contype = 'c' AND pg_get_constraintdef(oid) LIKE '%NaN%'"
        "   AND connamespace = 'torva_pec'::regnamespace LOOP"
        "  EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', k.t, k.conname);"
        " END LOOP; END $$"));
    // Adds a payment term and a monitoring row, which SetUp leaves out: an UPDATE on an empty
    // table would change nothing and the case would test nothing.
    db.exec(QStringLiteral(
        "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
        "  codigo_forma_pagamento, sequencial_especie_titulo, data, porcentagem) VALUES (7, 57, 1, 5, '2024-03-20', 100);"
        "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
        "  id_propriedade_rural, id_monitoramento) VALUES (1, 57, 3, 9)"));
    // Links a column to the key it feeds, since the names differ in places:
    // sequencial_especie_titulo is sent as codigo_especie_titulo and peso_medio as media_peso.
    struct Coluna {
        const char* tabela;
        const char* coluna;
        const char* campo;     // the document's key
        // PostgreSQL refuses an infinity in a numeric column with a declared precision but takes
        // NaN, so those columns are tried with NaN alone.
        bool infinito;         // the column holds an infinite value too (no precision of its own)
    } colunas[] = {
        {"torva_pec.ordem_compra_gado", "id_propriedade_rural", "id_propriedade_rural", true},
        {"torva_pec.ordem_compra_gado", "rastreado", "rastreado", false},
        {"torva_pec.ordem_compra_gado", "peso_morto", "peso_morto", false},
        {"torva_pec.ordem_compra_gado", "pesar_balanca", "pesar_balancao", false},
        {"torva_pec.ordem_compra_gado", "funrural_livre", "funrural_livre", false},
        {"torva_pec.ordem_compra_monitoramento", "id_monitoramento", "id_monitoramento", true},
        {"torva_pec.forma_pagamento_ordem_compra", "codigo_forma_pagamento", "codigo_forma_pagamento", true},
        {"torva_pec.forma_pagamento_ordem_compra", "sequencial_especie_titulo", "codigo_especie_titulo", true},
        {"torva_pec.forma_pagamento_ordem_compra", "porcentagem", "porcentagem", true},
        {"torva_pec.item_ordem_compra_gado", "id_raca", "id_raca", true},
        {"torva_pec.especie_gado", "codigo_material_recebimento", "codigo_produto", true},
        {"torva_pec.item_ordem_compra_gado", "quantidade", "quantidade", true},
        {"torva_pec.item_ordem_compra_gado", "peso_medio", "media_peso", true},
        {"torva_pec.item_ordem_compra_gado", "valor_arroba", "valor_unitario", true},
    };
    for (const Coluna& c : colunas) {
        for (const char* invalido : {"NaN", "Infinity", "-Infinity", "1e400"}) {
            if (!c.infinito && qstrcmp(invalido, "NaN") != 0)
                continue;
            // The column holds 1e400 exactly, but a double ends near 1.8e308. It is a proper
            // number in the database that could only become infinite in the document.
            const bool enorme = qstrcmp(invalido, "1e400") == 0;
            SCOPED_TRACE(std::string(c.coluna) + " = " + invalido);
            const QString tabela = QString::fromLatin1(c.tabela), coluna = QString::fromLatin1(c.coluna);
            // Each table has one row here, so the first is the one that is changed. The text form
            // keeps the number exact for the way back.
            const QString antes = valor(QStringLiteral("SELECT %1::text FROM %2 LIMIT 1").arg(coluna, tabela)).toString();
            db.exec(QStringLiteral("UPDATE %1 SET %2 = '%3'").arg(tabela, coluna, QLatin1String(invalido)));
            const QString resultado = post();
            // Restored before the checks, so a failed check does not leave the bad value in place
            // for the next column. An empty text stands for NULL.
            db.exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(tabela, coluna, antes.isEmpty() ? QStringLiteral("NULL") : antes));
            // The message names the document's key and not the database column: a bad
            // pesar_balanca is reported as "pesar_balancao".
            EXPECT_TRUE(resultado.contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.campo)))) << resultado.toStdString();
            // NaN and the infinities are quoted by name, while the oversized number is quoted with
            // its digits, which begin with 1 and zeros.
            EXPECT_TRUE(resultado.contains(enorme ? QStringLiteral("(100000") : QLatin1String(invalido))) << resultado.toStdString();
            EXPECT_TRUE(peer.requests().isEmpty());
            EXPECT_TRUE(linhas().isEmpty());
        }
    }
    // The same document with its values back goes out.
    EXPECT_EQ(post(), QStringLiteral("OK"));
    // The total for the whole test: none of the refused documents reached the peer.
    EXPECT_EQ(peer.requests().size(), 1);
    // The writer itself never writes one.
    for (const double invalido : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_THROW(JsonCompacto(TJson::array({1, invalido})), cg::Error);
}

// A session whose clock runs seven days ahead (the host's connection and the client's own, which
// copies its options) logs the post at the server's time.
TEST_F(Webhook, OLogDoPostTemAHoraDoServidor)
{
    cgtest::HttpsPeer peer([](const PeerRequest&) { return PeerResponse::json(200, R"({"status":"OK","message":"x"})"); });
    registraApi(peer.origin() + QStringLiteral("/hooks/"));
    const cgtest::Cluster& c = db.cluster();
    // A connection made by hand, because the fixture's helper gives no way to set options.
    QSqlDatabase adiantado = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("adiantado"));
    adiantado.setHostName(c.socket);
    adiantado.setPort(c.port);
    adiantado.setDatabaseName(db.name());
    adiantado.setUserName(c.buyer);
    adiantado.setPassword(c.buyerPassword);
    // In this notation the sign is reversed: minus means ahead of UTC. The session's local clock
    // therefore runs 167 hours ahead, one hour short of seven days, and a local timestamp taken
    // from it would fall far outside the range checked below.
    adiantado.setConnectOptions(QStringLiteral("options='-c TimeZone=XXX-167'"));
    ASSERT_TRUE(adiantado.open());
    // The fixture's own session is released first, so the post and the client's clone both start
    // from the shifted one.
    Data_Base.Detach();
    Data_Base.Attach(QStringLiteral("adiantado"));
    // The reference time comes from an owner session, which does not carry the shifted option. It
    // is written in the same format as the log's times.
    const auto servidor = [&] {
        return valor(QStringLiteral("SELECT to_char(statement_timestamp() AT TIME ZONE (SELECT setting FROM pg_settings"
                                    " WHERE name = 'TimeZone'), 'YYYY-MM-DD HH24:MI:SS')")).toString();
    };
    const QString antes = servidor();
    EXPECT_EQ(post(), QStringLiteral("OK"));
    const QString depois = servidor();
    {
        // The block ends the client and its session once the zone has been read. Without this
        // check the test could pass merely because the clone had lost the option.
        TConexao conexao;
        cg::Query q;
        q.setDatabase(&conexao.Conexao);
        q.SQL().setLines({QStringLiteral("SELECT current_setting('TimeZone') FUSO")});
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("XXX-167")); // the client's session runs ahead too
    }
    // One log row and one resource row, so the join without a condition gives a single line. It
    // holds both times.
    const QString gravado = valor(QStringLiteral("SELECT to_char(l.timestamp_log, 'YYYY-MM-DD HH24:MI:SS') || ' ' ||"
                                                 " to_char(r.ponteiro_integracao, 'YYYY-MM-DD HH24:MI:SS')"
                                                 " FROM torva_mat.integracao_log l, torva_mat.integracao_recurso r"))
                                .toString();
    // Each time has a blank between date and hour, so two of them give four parts, put together in
    // pairs below.
    const QStringList partes = gravado.split(u' ');
    ASSERT_EQ(partes.size(), 4);
    // With year first and fixed widths, comparing the texts compares the times. Both must lie
    // between the readings taken before and after the post.
    for (const QString& hora : {partes[0] + u' ' + partes[1], partes[2] + u' ' + partes[3]})
        EXPECT_TRUE(hora >= antes && hora <= depois) << hora.toStdString() << " fora de " << antes.toStdString();
    // Detached before the connection is closed, so Data_Base does not keep working on a closed
    // session.
    Data_Base.Detach();
    adiantado.close();
}

} // namespace
