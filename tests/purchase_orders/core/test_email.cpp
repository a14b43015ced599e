// "&Enviar" of an order, as the core runs it: scripted questions and password prompt, the order
// document made by the test, the shared connection on the test cluster, and the company's mail
// server as an SMTP sink on loopback.
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "platform/mail/SenhaEmail.h"
#include "purchase_orders/core/U_OrdemCompraEmail.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/platform/mail/peer/SmtpSink.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString kFalhaEnvio = QStringLiteral("Problemas no envio do e-mail...");
const QString kFalhaFornecedor = QStringLiteral("Problemas no envio do e-mail do fornecedor ...");
const QString kPergunta57 = QStringLiteral("Deseja enviar a Ordem de Compra 57 por e-mail ao Fornecedor?");
const QString kComprador = QStringLiteral("comprador@frigorifico.com.br");

// Stands in for the password dialog: each call is recorded with its three arguments and answered
// with the same resposta. While resposta is unset the answer is nullopt, which the sending code
// takes as a cancelled prompt.
struct PromptRoteirizado : IAutenticacaoEmail {
    struct Chamada {
        QString email;
        bool lembrar;
        QString senha;
    };
    QList<Chamada> chamadas;
    std::optional<Resposta> resposta;
    std::optional<Resposta> pedeSenha(const QString& email, bool lembrar, const QString& senha) override
    {
        chamadas.append({email, lembrar, senha});
        return resposta;
    }
};

// Members are built in declaration order, and contexto is built from perguntas and prompt, so it
// has to stay below them; falhas likewise precedes the callback that fills it. The document maker
// counts its calls in documentos and puts the order's id in the bytes, so a test can tell whether
// and for which order it ran.
struct Email : ::testing::Test {
    cgtest::TestDatabase db;
    QSqlDatabase host;
    cg::Database Data_Base{QStringLiteral("Data_Base")};
    QStringList falhas;
    cg::ScriptedQuestions perguntas{[this](const QString& m) { falhas << m; }};
    PromptRoteirizado prompt;
    int documentos = 0;
    ContextoEnvioEmail contexto{perguntas, prompt, [this](qint64 id) {
                                    ++documentos;
                                    return QByteArray("%PDF-1.4 ordem ") + QByteArray::number(id);
                                }};

    void SetUp() override
    {
        // The seed goes in through db, while the code under test works on Data_Base, attached by
        // name to a separate login of the buyer. It therefore runs with the buyer's rights.
        db.exec(SementeStatusOrdem(db.cluster().buyer));
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        Data_Base.Attach(host.connectionName());
        // A fixed key of 32 bytes lets a test decrypt what was stored; clearing it later exercises
        // the path without a key.
        contexto.chave = QByteArray(32, '\x5a');
        // One-second limits keep the cases where the server fails to answer from holding up the
        // run.
        contexto.servidor.connectTimeoutMs = 1000;
        contexto.servidor.timeoutMs = 1000;
        db.exec(QStringLiteral("UPDATE torva_ven.entidade SET e_mail = 'dono@fazenda.com.br' WHERE id_entidade = 10"));
    }
    void TearDown() override
    {
        // The check of the script comes before falhas is read, so that anything it reports still
        // counts against the test.
        perguntas.verify();
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    }
    // The company's mailbox on the sink's port.
    void servidor(int porta, int autentica = 0, int ssl = 0, const QString& comprador = kComprador)
    {
        // The chained arg calls fill the markers in number order: port, ssl, buyer,
        // authentication. That differs from the parameter order of the function, so a new marker
        // must be placed with care. An empty buyer address becomes NULL.
        db.exec(QStringLiteral("UPDATE torva_fis.empresa SET smtp = '127.0.0.1', porta = %1, pop3 = 110,"
                               " possui_conexao_segura_ssl = %2, e_mail_comprador = NULLIF('%3', ''),"
                               " utiliza_autenticacao_servidor = %4 WHERE codigo_empresa = 1")
                    .arg(porta)
                    .arg(ssl)
                    .arg(comprador)
                    .arg(autentica));
    }
    QString valor(const QString& sql)
    {
        // Reads through the owner's connection rather than the buyer's, so it sees what the send
        // has committed. No row and a NULL value both come back as an empty string.
        QSqlQuery q(db.connectOwner());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    QString guardada(const char* coluna = "gravar_senha_autenticacao")
    {
        // The column is pasted in as SQL text, which is what lets callers pass an expression such
        // as coalesce(...) as well as a plain name.
        return valor(QStringLiteral("SELECT %1 FROM torva_pec.email_comprador_senha WHERE codigo_empresa = 1"
                                    " AND e_mail_comprador = '%2'")
                         .arg(QLatin1String(coluna), kComprador));
    }
    int linhasGuardadas() { return valor(QStringLiteral("SELECT count(*) FROM torva_pec.email_comprador_senha")).toInt(); }
    // The whole company row as one JSON text, so a change in whichever column shows up in a single
    // comparison.
    QString empresa() { return valor(QStringLiteral("SELECT row_to_json(e)::text FROM torva_fis.empresa e WHERE codigo_empresa = 1")); }
    ResultadoAcao envia(qint64 id = 57) { return EnviarOrdemCompraEmail(id, contexto); }
};

} // namespace

// With authentication off, the prompt must stay unused and the session must carry no AUTH command,
// even though a remembered password exists for this buyer.
TEST_F(Email, SendsTheOrderDocumentToTheOwnerWithoutCredentials)
{
    cgtest::SmtpSink sink;
    servidor(sink.port());
    // Starts from a row with flag 1 and a password; otherwise the checks at the end could not show
    // that the send resets both.
    db.exec(QStringLiteral("INSERT INTO torva_pec.email_comprador_senha VALUES (1, '%1', 1, 'antiga')").arg(kComprador));
    // Taken after servidor(), which updates this same row; taken earlier, the final comparison
    // would fail.
    const QString antes = empresa();
    perguntas.expectConfirm(kPergunta57, true);
    EXPECT_TRUE(envia().feita());

    EXPECT_TRUE(prompt.chamadas.isEmpty());
    ASSERT_EQ(sink.sessions().size(), 1);
    const cgtest::SmtpSession s = sink.sessions().first();
    EXPECT_TRUE(s.authMechanism.isEmpty());
    for (const QByteArray& c : s.commands)
        EXPECT_FALSE(c.startsWith("AUTH")) << c.constData();
    EXPECT_TRUE(s.commands.contains("MAIL FROM:<comprador@frigorifico.com.br>"));
    EXPECT_TRUE(s.commands.contains("RCPT TO:<dono@fazenda.com.br>"));
    const cgtest::SmtpMessage m = cgtest::SmtpMessage::parse(s.data);
    EXPECT_EQ(m.subject, QStringLiteral("Referente à Ordem de Compra 57"));
    EXPECT_EQ(m.text, QStringLiteral("Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado "
                                     "referente a Ordem de Compra 57"));
    EXPECT_EQ(m.attachmentName, QStringLiteral("ORDEM_COMPRA.PDF"));
    EXPECT_EQ(m.attachment, QByteArray("%PDF-1.4 ordem 57"));
    // The attachment has a file name, but no file of that name may be left in the working
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("ORDEM_COMPRA.PDF"))));
    // No authentication: the choice is "not remembered", with no password kept.
    EXPECT_EQ(guardada(), QStringLiteral("0"));
    EXPECT_EQ(guardada("coalesce(senha_autenticacao, '')"), QString());
    EXPECT_EQ(empresa(), antes);
}

TEST_F(Email, ARememberedPasswordIsStoredEncryptedAndOffered)
{
    cgtest::TestPki pki;
    const QString cert = pki.issue(QStringLiteral("sink"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")});
    cgtest::SmtpSink sink(cgtest::SmtpSink::Tls::StartTls, cert);
    // The sink's certificate comes from the test's own authority, so the client must be told to
    // accept that one for the STARTTLS handshake.
    contexto.servidor.caFile = pki.caFile();
    servidor(sink.port(), 1, 1);
    prompt.resposta = IAutenticacaoEmail::Resposta{QStringLiteral("s3nha-da-caixa"), true};
    QStringList guardadas;
    // The first send finds nothing stored and offers an empty password with the box unticked; the
    // second must offer what the first one saved.
    for (int vez = 0; vez < 2; ++vez) {
        perguntas.expectConfirm(kPergunta57, true);
        ASSERT_TRUE(envia().feita());
        guardadas << guardada("senha_autenticacao");
        EXPECT_EQ(guardada(), QStringLiteral("1"));
    }
    ASSERT_EQ(prompt.chamadas.size(), 2);
    EXPECT_EQ(prompt.chamadas[0].email, kComprador);
    EXPECT_FALSE(prompt.chamadas[0].lembrar);
    EXPECT_EQ(prompt.chamadas[0].senha, QString());
    EXPECT_TRUE(prompt.chamadas[1].lembrar);
    EXPECT_EQ(prompt.chamadas[1].senha, QStringLiteral("s3nha-da-caixa"));
    // The same password saved twice under the same key gives two different texts, so equal stored
    // values cannot be expected.
    EXPECT_NE(guardadas[0], guardadas[1]);
    for (const QString& g : guardadas) {
        EXPECT_FALSE(g.contains(QStringLiteral("s3nha")));
        // Decryption needs the same context bytes as encryption: the company code 1, a line feed
        // and the buyer's address, the values that also identify the row.
        EXPECT_EQ(cg::Decrypt(g, QByteArray("1\n") + kComprador.toUtf8(), contexto.chave), QStringLiteral("s3nha-da-caixa"));
    }
    for (const cgtest::SmtpSession& s : sink.sessions()) {
        EXPECT_TRUE(s.tls);
        EXPECT_EQ(s.user, kComprador);
        EXPECT_EQ(s.password, QStringLiteral("s3nha-da-caixa"));
    }

    // Unticked: flag 0 and no password; without a key the row stays as it is.
    prompt.resposta = IAutenticacaoEmail::Resposta{QStringLiteral("s3nha-da-caixa"), false};
    perguntas.expectConfirm(kPergunta57, true);
    ASSERT_TRUE(envia().feita());
    EXPECT_EQ(guardada(), QStringLiteral("0"));
    EXPECT_EQ(guardada("coalesce(senha_autenticacao, '')"), QString());
    // The answer asks to remember again, but with no key the mail still goes out and flag 0 from
    // the previous send remains.
    contexto.chave.clear();
    prompt.resposta->lembrar = true;
    perguntas.expectConfirm(kPergunta57, true);
    ASSERT_TRUE(envia().feita());
    EXPECT_EQ(guardada(), QStringLiteral("0"));
}

TEST_F(Email, AFailedSendTellsTwiceAndStoresNothing)
{
    cgtest::TestPki pki, outra(QStringLiteral("Outra CA"));
    const QString cert = pki.issue(QStringLiteral("sink"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")});
    prompt.resposta = IAutenticacaoEmail::Resposta{QStringLiteral("s3nha"), true};
    // Each case makes its sink inside the loop, so a refusal or a drop scripted for one case
    // cannot affect the next.
    const struct {
        const char* caso;
        std::function<std::unique_ptr<cgtest::SmtpSink>()> sink;
        int ssl;
    } casos[] = {
        {"refused recipient", [] { auto s = std::make_unique<cgtest::SmtpSink>(); s->refuse("RCPT", "550 no"); return s; }, 0},
        {"dropped", [] { auto s = std::make_unique<cgtest::SmtpSink>(); s->drop("MAIL"); return s; }, 0},
        {"wrong certificate", [&] { return std::make_unique<cgtest::SmtpSink>(cgtest::SmtpSink::Tls::StartTls, cert); }, 1},
    };
    // The client is given the other authority's file, so the certificate issued by pki does not
    // verify in the third case. The first two use no TLS.
    contexto.servidor.caFile = outra.caFile();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto sink = c.sink();
        servidor(sink->port(), 1, c.ssl);
        // The failure reaches the user in two parts: one message told through the questions, the
        // other returned as the refusal's text.
        perguntas.expectConfirm(kPergunta57, true).expectTell(kFalhaEnvio);
        const ResultadoAcao r = envia();
        ASSERT_TRUE(r.recusa);
        EXPECT_EQ(r.recusa->text, kFalhaFornecedor);
        // The prompt's answer asks to remember the password, yet nothing may be stored when the
        // message was not sent.
        EXPECT_EQ(linhasGuardadas(), 0);
    }
    cgtest::SilentPeer silencioso;
    servidor(silencioso.port(), 1);
    perguntas.expectConfirm(kPergunta57, true).expectTell(kFalhaEnvio);
    EXPECT_EQ(envia().recusa->text, kFalhaFornecedor);
    EXPECT_EQ(linhasGuardadas(), 0);
}

// The cases fix the order of the checks: buyer's address, then the prompt, then the owner's
// address. Hence a missing owner address is refused after one prompt when authentication is on,
// and after none when it is off.
TEST_F(Email, MissingOrUnsafeAddressesStopBeforeSending)
{
    cgtest::SmtpSink sink;
    const QString semComprador = QStringLiteral("É necessário configurar o mail do comprador.");
    const QString semFornecedor = QStringLiteral("É necessário configurar o mail do fornecedor Pecuarista Um.");
    const struct {
        const char* caso;
        qint64 ordem;
        QString comprador;
        QString fornecedor;   // NULL when empty
        int autentica;
        bool prompt;
        QString recusa;       // empty: the two failure messages
    } casos[] = {
        {"no buyer address", 57, QString(), QStringLiteral("dono@fazenda.com.br"), 1, false, semComprador},
        {"no items", 58, kComprador, QStringLiteral("dono@fazenda.com.br"), 1, false, semComprador},
        {"no owner address", 57, kComprador, QString(), 0, false, semFornecedor},
        {"no owner address, after the prompt", 57, kComprador, QString(), 1, true, semFornecedor},
        {"injected recipient", 57, kComprador, QStringLiteral("a@b.com\r\nRCPT TO:<x@y.com>"), 0, false, QString()},
        {"two recipients", 57, kComprador, QStringLiteral("a@b.com; c@d.com"), 0, false, QString()},
    };
    prompt.resposta = IAutenticacaoEmail::Resposta{QStringLiteral("s3nha"), true};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        servidor(sink.port(), c.autentica, 0, c.comprador);
        // Dollar quoting carries the line break and angle brackets of the injected address into
        // the column unescaped. An empty address is stored as NULL.
        db.exec(QStringLiteral("UPDATE torva_ven.entidade SET e_mail = NULLIF($$%1$$, '') WHERE id_entidade = 10").arg(c.fornecedor));
        prompt.chamadas.clear();
        documentos = 0;
        perguntas.expectConfirm(QStringLiteral("Deseja enviar a Ordem de Compra %1 por e-mail ao Fornecedor?").arg(c.ordem), true);
        // A missing address gives its own refusal and no told message; an address that is present
        // but unusable ends like a failed send, with both messages.
        if (c.recusa.isEmpty())
            perguntas.expectTell(kFalhaEnvio);
        const ResultadoAcao r = envia(c.ordem);
        ASSERT_TRUE(r.recusa);
        EXPECT_EQ(r.recusa->text, c.recusa.isEmpty() ? kFalhaFornecedor : c.recusa);
        EXPECT_EQ(prompt.chamadas.size(), c.prompt ? 1 : 0);
        // The document count is checked just for the missing addresses; for the unusable ones the
        // test leaves open whether the document was made.
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(documentos, 0);
        }
    }
    EXPECT_TRUE(sink.sessions().isEmpty());
    EXPECT_EQ(linhasGuardadas(), 0);
}

TEST_F(Email, NoAndACancelledPromptSendNothing)
{
    cgtest::SmtpSink sink;
    servidor(sink.port(), 1);
    // Counted after the server row is set, so the difference covers the send alone: a "no" must be
    // answered before the first statement runs.
    const quint64 antes = Data_Base.StatementCount();
    perguntas.expectConfirm(kPergunta57, false);
    EXPECT_EQ(envia().estado, ResultadoAcao::Desistiu);
    EXPECT_EQ(Data_Base.StatementCount(), antes);

    // Here resposta is unset, so the prompt returns nullopt. One recorded call in total also shows
    // that the earlier "no" never reached the prompt.
    perguntas.expectConfirm(kPergunta57, true);
    EXPECT_EQ(envia().estado, ResultadoAcao::Desistiu);
    EXPECT_EQ(prompt.chamadas.size(), 1);
    EXPECT_EQ(documentos, 0);
    EXPECT_TRUE(sink.sessions().isEmpty());
    EXPECT_EQ(linhasGuardadas(), 0);
}
