// The status actions of a purchase order, run as a core runs them: no widget (a QCoreApplication),
// the questions answered by a script, the shared connection on the test cluster, and the webhook
// API as a peer on loopback reached through the real client.
#include "platform/core/Errors.h"
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "platform/db/RoundTrips.h"
#include "purchase_orders/core/U_OrdemCompraAcoes.h"
#include "services/Post_OrdemCompraAnimais.h"
#include "services/Webhooks.API.OrdemCompraAnimais.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using S = SituacaoOrdemCompra;

// Each test works through two kinds of session. The actions run on Data_Base, attached to a
// connection of the buyer, while seeding and checking go through db and the owner. Questions are
// queued in perguntas before an action is called and are answered in that order. GoogleTest builds
// a new fixture for each test, so neither rows nor queued questions carry over.
struct Acoes : ::testing::Test {
    // Declared first and therefore destroyed last, after the connection handle and Data_Base that
    // depend on it.
    cgtest::TestDatabase db;
    QSqlDatabase host;
    cg::Database Data_Base{QStringLiteral("Data_Base")};
    // Declared before perguntas, whose callback writes into it, so the list exists for as long as
    // the callback can run.
    QStringList falhas;
    // An unexpected question is recorded here rather than thrown into the action under test. The
    // action runs on to its end, and TearDown turns the entry into a failure.
    cg::ScriptedQuestions perguntas{[this](const QString& m) { falhas << m; }};
    // Built from perguntas, so it has to follow it. A test may set hooks such as verificaGravacao
    // on it; they disappear with the fixture.
    ContextoAcaoOrdem contexto{perguntas, 1};

    void SetUp() override
    {
        // The exact class name is compared, so a QApplication or QGuiApplication fails as well,
        // although both derive from QCoreApplication. QByteArray makes this a comparison of
        // content, not of pointers. A failed assertion here keeps the test body from running.
        ASSERT_EQ(QCoreApplication::instance()->metaObject()->className(), QByteArray("QCoreApplication"));
        // The seed gets the name of the user that connects next, so the permission and employee
        // rows belong to the session the actions will use.
        db.exec(SementeStatusOrdem(db.cluster().buyer));
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        // From here on the actions work with the buyer's rights, and the user name they check
        // against the login is the buyer's.
        Data_Base.Attach(host.connectionName());
        // Registers the real client, so an approval makes a true HTTP request to the address
        // stored in integracao_api. The factory makes a new client each time it is called.
        RegistraPost_OrdemCompraAnimais([] { return std::make_unique<TOrdemCompraAnimais>(); });
    }
    void TearDown() override
    {
        // The registration is global and outlives the fixture, so it is emptied here and the next
        // test starts without it.
        RegistraPost_OrdemCompraAnimais({});
        // Runs before the list is examined, so that anything it reports through the callback is
        // counted as well. This is what catches a question that was queued but never asked.
        perguntas.verify();
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    }

    void exec(const QString& sql) { db.exec(sql); }
    // A value as committed, read on a session of the owner.
    QString valor(const QString& sql)
    {
        // A new session cannot see another session's uncommitted rows, so a check made through
        // valor fails if an action returns before its commit.
        QSqlQuery q(db.connectOwner());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        // NULL and a missing row both come back as an empty string, so an expected empty value
        // does not prove that the row exists.
        return q.next() ? q.value(0).toString() : QString();
    }
    QString ordem(int id, const char* colunas = "situacao")
    {
        // concat_ws leaves out NULLs together with their separator. Status PE with an empty date
        // and user reads just "PE", and tests use this to show that the other columns are null.
        // Booleans are cast to text by the callers so that they read "true" and not "t".
        return valor(QStringLiteral("SELECT concat_ws('|', %1) FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %2")
                         .arg(QLatin1String(colunas))
                         .arg(id));
    }
    QString historico(int id)
    {
        // string_agg over no rows is NULL, and coalesce turns it into the empty string. Ordering
        // by the key gives the types in the order they were written, such as "AP,CA" for an
        // approval and its undo.
        return valor(QStringLiteral("SELECT coalesce(string_agg(tipo, ',' ORDER BY id_historico_aprovacao_compra), '')"
                                    " FROM torva_pec.historico_aprovacao_compra WHERE id_ordem_compra_gado = %1")
                         .arg(id));
    }
    void situacao(int id, const char* s)
    {
        // Sets only the status and bypasses the actions, so an order put to FE this way has no
        // closing date or user and gets no history row.
        exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = '%1' WHERE id_ordem_compra_gado = %2")
                 .arg(QLatin1String(s))
                 .arg(id));
    }
    // Only the approve and modify roads ask for a login. It has to be queued before the
    // confirmation, since the script follows the order in which the questions are asked.
    void loginComprador() { perguntas.expectLogin(db.cluster().buyer); }
    // Today by the database's clock and time zone, not the test process's, in the same format the
    // checks use for data_fechamento.
    QString hoje() { return valor(QStringLiteral("SELECT to_char(current_date, 'YYYY-MM-DD')")); }
};

// ---- Approve -----------------------------------------------------------------------------------

TEST_F(Acoes, ApprovalRoadPostsToTheWebhookAndItsUndoClosesAgain)
{
    QByteArray resposta = R"({"status":"OK","message":"x"})";
    cgtest::HttpsPeer api([&](const cgtest::PeerRequest&) { return cgtest::PeerResponse::json(200, resposta); });
    // The resource name is appended to the address: origin + "/hooks/" + "ordem" gives the target
    // "/hooks/ordem" checked below. No WHERE is needed because the seed has a single row in each
    // table.
    exec(QStringLiteral("UPDATE torva_mat.integracao_api SET url = '%1/hooks/';"
                        "UPDATE torva_mat.integracao_recurso SET stored_procedure = 'ordem'")
             .arg(api.origin()));
    // The closing date and user stay empty here. When they are found filled after the undo further
    // down, it is the undo that wrote them.
    situacao(57, "FE");

    loginComprador();
    perguntas.expectConfirm(QStringLiteral("Deseja aprovar a ordem selecionada?"), true);
    // The status passed in chooses the direction of the action: FE asks to approve, AP asks to
    // undo the approval.
    EXPECT_TRUE(AprovarOrdemCompra(57, S::FE, contexto).feita());
    EXPECT_EQ(ordem(57, "situacao, (usuario_aprovacao is not null)::text"), QStringLiteral("AP|true"));
    EXPECT_EQ(historico(57), QStringLiteral("AP"));
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests().front().target, "/hooks/ordem");
    // The operation in the body separates the two posts, which go to the same address: "insert"
    // for an approval and "delete" for its undo.
    EXPECT_TRUE(api.requests().front().body.contains("\"operacao\":\"insert\""));

    loginComprador();
    perguntas.expectConfirm(QStringLiteral("Deseja desfazer aprovação?"), true);
    EXPECT_TRUE(AprovarOrdemCompra(57, S::AP, contexto).feita());
    // The undo does more than put FE back, as it stamps the closing with today and the current
    // user. Both names are put in upper case so that the case in which the login is stored does
    // not matter.
    EXPECT_EQ(ordem(57, "situacao, to_char(data_fechamento, 'YYYY-MM-DD'), upper(usuario_fechamento)"),
              QStringLiteral("FE|%1|%2").arg(hoje(), db.cluster().buyer.toUpper()));
    // An undo adds a CA row and leaves the AP row in place, so the history only grows.
    EXPECT_EQ(historico(57), QStringLiteral("AP,CA"));
    ASSERT_EQ(api.requests().size(), 2);
    EXPECT_TRUE(api.requests().back().body.contains("\"operacao\":\"delete\""));

    // No: nothing is written or posted.
    loginComprador();
    perguntas.expectConfirm(QStringLiteral("Deseja aprovar a ordem selecionada?"), false);
    EXPECT_EQ(AprovarOrdemCompra(57, S::FE, contexto).estado, ResultadoAcao::Desistiu);
    // Still two requests after the refused question, which shows that the post comes only after a
    // Yes.
    EXPECT_EQ(api.requests().size(), 2);
    EXPECT_EQ(historico(57), QStringLiteral("AP,CA"));
}

// An approval from the list and its undo, each with its webhook post to a peer on loopback, take
// a few round trips to the database, both sessions counted: the log's session is opened on the
// first post and kept.
TEST_F(Acoes, AnApprovalAndItsUndoTakeAtMostEightRoundTrips)
{
    cgtest::HttpsPeer api([](const cgtest::PeerRequest&) {
        return cgtest::PeerResponse::json(200, R"({"status":"OK","message":"x"})");
    });
    exec(QStringLiteral("UPDATE torva_mat.integracao_api SET url = '%1/hooks/';"
                        "UPDATE torva_mat.integracao_recurso SET stored_procedure = 'ordem'")
             .arg(api.origin()));
    situacao(57, "FE");
    // The first pass is a warm-up in which sessions are opened, and its cost is not checked. The
    // limit applies only when vez is 1, separately to the approval and to its undo.
    for (int vez = 0; vez < 2; ++vez) {
        for (const bool desfazer : {false, true}) {
            loginComprador();
            perguntas.expectConfirm(desfazer ? QStringLiteral("Deseja desfazer aprovação?")
                                             : QStringLiteral("Deseja aprovar a ordem selecionada?"),
                                    true);
            // Read after the questions are queued and directly before the action, so the
            // difference covers the action alone. The checks made through valor come after the
            // loop and are not counted.
            const quint64 antes = cg::RoundTripsAll();
            EXPECT_TRUE(AprovarOrdemCompra(57, desfazer ? S::AP : S::FE, contexto).feita());
            if (vez > 0) {
                EXPECT_LE(cg::RoundTripsAll() - antes, 8u) << desfazer;
            }
        }
    }
    // Two passes with an approval and an undo each make four actions, hence four history rows,
    // four posts and four log rows.
    EXPECT_EQ(historico(57), QStringLiteral("AP,CA,AP,CA"));
    EXPECT_EQ(api.requests().size(), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_mat.integracao_log")), QStringLiteral("4"));
}

// The peer answers with HTTP 200 and an error status in the JSON, so the failure is judged by the
// body and not by the HTTP code. The failure arrives as an exception, not as a refusal in the
// result.
TEST_F(Acoes, AWebhookErrorRollsTheApprovalBack)
{
    cgtest::HttpsPeer api([](const cgtest::PeerRequest&) {
        return cgtest::PeerResponse::json(200, R"({"status":"ERRO","message":"erro X"})");
    });
    exec(QStringLiteral("UPDATE torva_mat.integracao_api SET url = '%1/'").arg(api.origin()));
    situacao(57, "FE");
    loginComprador();
    perguntas.expectConfirm(QStringLiteral("Deseja aprovar a ordem selecionada?"), true);
    // Caught by hand and not with EXPECT_THROW because the message is checked too: the peer's own
    // text "erro X" has to reach the user after the fixed prefix.
    try {
        AprovarOrdemCompra(57, S::FE, contexto);
        ADD_FAILURE() << "the approval went through";
    } catch (const cg::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro ao comunicar com o WebHooks \rerro X"));
    }
    // The approving user is null, so concat_ws leaves only the status. A value left behind would
    // read "FE|" and the name.
    EXPECT_EQ(ordem(57, "situacao, usuario_aprovacao"), QStringLiteral("FE"));
    EXPECT_EQ(historico(57), QString());
    // The request had already gone out when the approval was rolled back. Exactly one also means
    // that the error did not lead to a second post.
    EXPECT_EQ(api.requests().size(), 1);
    // A transaction left open would take in the writes of the next action on the shared
    // connection, so the error path has to end it as well.
    EXPECT_FALSE(Data_Base.InTransaction());
}

TEST_F(Acoes, OnlyTheConnectionsOwnApproverOfTheOrdersCompanyMayApprove)
{
    situacao(57, "FE");
    // Each case queues one login, with conecta saying whether the password was accepted. No
    // confirmation is queued, so a refusal that came after the question would fail in TearDown.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        bool conecta;
        QString usuario;
        QString recusa;
    } casos[] = {
        {"not connected", {}, false, db.cluster().buyer, QStringLiteral("Usuário e Senha não conferem!")},
        {"another user", {}, true, db.cluster().approver, QStringLiteral("Usuário sem permissão para esta operação!")},
        {"not an approver of the order's company",
         [&] { exec(QStringLiteral("UPDATE torva_pec.permissao_aprovacao SET codigo_empresa = 2")); }, true,
         db.cluster().buyer, QStringLiteral("Usuário sem permissão para esta operação!")},
    };
    // The third case moves the permission to company 2 and nothing moves it back, so a case that
    // needs the permission has to come before it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.prepara)
            c.prepara();
        perguntas.expectLogin(c.usuario, c.conecta);
        const ResultadoAcao r = AprovarOrdemCompra(57, S::FE, contexto);
        // Asserted, not expected, because the lines below dereference the optional.
        ASSERT_TRUE(r.recusa);
        EXPECT_EQ(r.recusa->text, c.recusa);
        EXPECT_EQ(r.recusa->kind, cg::MessageKind::Warning);
        EXPECT_EQ(ordem(57), QStringLiteral("FE"));
    }
}

// ---- Cancel ------------------------------------------------------------------------------------

TEST_F(Acoes, CancelKeepsItsJustificationAndBackingOutWritesNothing)
{
    // Without a WHERE both orders get the text. It gives the first cancellation an old
    // justification to show and to keep.
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET justificativa_cancelamento = 'antiga'"));
    // Backed out of the justification (Esc or the close box): nothing written, even from the list.
    perguntas.expectConfirm(QStringLiteral("Deseja cancelar a ordem selecionada?"), true)
        .expectJustification(QStringLiteral("TF_JustificativaOrdemCompraGado"), std::nullopt);
    // The last argument tells the list (true) from the record window (false).
    EXPECT_EQ(CancelarOrdemCompra(57, S::PE, contexto, true).estado, ResultadoAcao::Desistiu);
    // The stored text is offered to the justification question as its current value, so the user
    // edits the old reason and does not start from a blank one.
    EXPECT_EQ(perguntas.lastCurrentJustification(), QStringLiteral("antiga"));
    EXPECT_EQ(ordem(57, "situacao, justificativa_cancelamento"), QStringLiteral("PE|antiga"));

    perguntas.expectConfirm(QStringLiteral("Deseja cancelar a ordem selecionada?"), true)
        .expectJustification(QStringLiteral("TF_JustificativaOrdemCompraGado"), QStringLiteral("Pecuarista desistiu"));
    EXPECT_TRUE(CancelarOrdemCompra(57, S::PE, contexto, true).feita());
    EXPECT_EQ(ordem(57, "situacao, justificativa_cancelamento"), QStringLiteral("CA|Pecuarista desistiu"));

    // The record window's undo answered No keeps it; the list's undo clears it.
    perguntas.expectConfirm(QStringLiteral("Deseja desfazer o cancelamento?"), false);
    EXPECT_EQ(CancelarOrdemCompra(57, S::CA, contexto, false).estado, ResultadoAcao::Desistiu);
    EXPECT_EQ(ordem(57, "situacao, justificativa_cancelamento"), QStringLiteral("CA|Pecuarista desistiu"));
    perguntas.expectConfirm(QStringLiteral("Deseja desfazer o cancelamento?"), true);
    EXPECT_TRUE(CancelarOrdemCompra(57, S::CA, contexto, true).feita());
    EXPECT_EQ(ordem(57, "situacao, justificativa_cancelamento"), QStringLiteral("PE"));

    // No to the list's question clears a stored justification.
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET justificativa_cancelamento = 'antiga'"));
    perguntas.expectConfirm(QStringLiteral("Deseja cancelar a ordem selecionada?"), false);
    EXPECT_EQ(CancelarOrdemCompra(57, S::PE, contexto, true).estado, ResultadoAcao::Desistiu);
    // The two ways of giving up differ: a No to the question clears the old text, while leaving
    // the justification window, as above, keeps it.
    EXPECT_EQ(ordem(57, "situacao, justificativa_cancelamento"), QStringLiteral("PE"));
}

// No question is queued, so the receipt has to be found before the user is asked. The refusal is
// an information, not a warning.
TEST_F(Acoes, AReceivedOrderIsNotCancelled)
{
    exec(QStringLiteral("INSERT INTO torva_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado)"
                        " VALUES (1, 57)"));
    const ResultadoAcao r = CancelarOrdemCompra(57, S::PE, contexto, true);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->kind, cg::MessageKind::Information);
    EXPECT_TRUE(r.recusa->text.startsWith(QStringLiteral("Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor")));
    EXPECT_EQ(ordem(57), QStringLiteral("PE"));
}

// ---- Close -------------------------------------------------------------------------------------

TEST_F(Acoes, CloseNeedsTheStoredMonitoringNumberWhenTheCompanyMakesItMandatory)
{
    // The number is placed in the SQL as a literal, so NULL stands bare and texts carry their own
    // quotes. Three blanks count as missing when the number is mandatory, while 123 with blanks
    // around it is accepted.
    const struct {
        int obrigatorio;
        const char* numero;   // SQL literal
        bool recusa;
    } casos[] = {{0, "NULL", false}, {1, "NULL", true}, {1, "'   '", true}, {1, "' 123 '", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        // An accepted close leaves the order at FE, so each case starts by putting it back to PE.
        situacao(57, "PE");
        exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET obrigat_numero_monitoramento = %1;"
                            "UPDATE torva_pec.ordem_compra_gado SET numero_monitoramento_tac = %2 WHERE id_ordem_compra_gado = 57")
                 .arg(c.obrigatorio)
                 .arg(QLatin1String(c.numero)));
        // Queued for the refused cases too, because the number is checked only after the user has
        // said Yes.
        perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true);
        const ResultadoAcao r = FecharOrdemCompra(57, S::PE, contexto);
        EXPECT_EQ(bool(r.recusa), c.recusa);
        if (r.recusa) {
            EXPECT_EQ(*r.recusa, cg::Refusal::warning(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "),
                                                      QStringLiteral("DBEdtNumeroTAC")));
            EXPECT_EQ(ordem(57), QStringLiteral("PE"));
        } else {
            EXPECT_EQ(ordem(57), QStringLiteral("FE"));
        }
    }
}

TEST_F(Acoes, CloseWritesTheClosingDateAndUserAndItsUndoClearsThem)
{
    perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true);
    EXPECT_TRUE(FecharOrdemCompra(57, S::PE, contexto).feita());
    EXPECT_EQ(ordem(57, "situacao, to_char(data_fechamento, 'YYYY-MM-DD'), upper(usuario_fechamento)"),
              QStringLiteral("FE|%1|%2").arg(hoje(), db.cluster().buyer.toUpper()));

    // The same function reopens the order when it is called with FE, under a different question.
    perguntas.expectConfirm(QStringLiteral("Deseja desfazer o fechamento?"), true);
    EXPECT_TRUE(FecharOrdemCompra(57, S::FE, contexto).feita());
    // A bare "PE" shows that both closing columns are null again.
    EXPECT_EQ(ordem(57, "situacao, data_fechamento, usuario_fechamento"), QStringLiteral("PE"));

    // A finished transport planning keeps a closed order closed, before any question.
    situacao(57, "FE");
    exec(QStringLiteral("INSERT INTO torva_pec.transporte_animal (id_transporte_animal, id_ordem_compra_gado, data_encerramento)"
                        " VALUES (1, 57, current_date)"));
    // No confirmation is queued here. If the planning were checked after the question, the
    // unexpected question would be recorded and fail the test.
    const ResultadoAcao r = FecharOrdemCompra(57, S::FE, contexto);
    ASSERT_TRUE(r.recusa);
    EXPECT_TRUE(r.recusa->text.startsWith(QStringLiteral("ATENÇÃO: Não será possível reabrir esta ordem de compra")));
    EXPECT_EQ(ordem(57), QStringLiteral("FE"));
}

TEST_F(Acoes, ClosingTermsOfBothChecksAreRefusedBeforeAnyQuestion)
{
    // Each list of percentages is split at the commas, one row per entry. The empty list leaves no
    // rows and reports 0%, 33.33 three times adds up to 99.99, and the message shows it with a
    // decimal comma as 99,99%.
    struct Caso {
        const char* termos;
        QString recusa;
    } casos[] = {
        {"", QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual de pagamento seja "
                            "igual a 100%! \rPercentual informado na Ordem de Compra: 0%!")},
        {"33.33,33.33,33.33", QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual "
                                             "de pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: "
                                             "99,99%!")},
        {"100.01", QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.termos);
        // Removes the seeded term and the rows of the previous case, which also lets the ids start
        // again at 1.
        exec(QStringLiteral("DELETE FROM torva_pec.forma_pagamento_ordem_compra"));
        int n = 0;
        for (const QString& p : QString::fromLatin1(c.termos).split(u',', Qt::SkipEmptyParts))
            exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                                " id_ordem_compra_gado, porcentagem) VALUES (%1, 57, %2)")
                     .arg(++n)
                     .arg(p));
        // The record window's exact check runs after the question.
        if (QLatin1String(c.termos) == QLatin1String("100.01"))
            perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true);
        // The two ends of the range are refused at different moments. Sums below 100 stop before
        // the confirmation, while 100.01 gets past that check and is refused only after the Yes.
        const ResultadoAcao r = FecharOrdemCompra(57, S::PE, contexto);
        ASSERT_TRUE(r.recusa);
        EXPECT_EQ(r.recusa->text, c.recusa);
        EXPECT_EQ(r.recusa->kind, cg::MessageKind::Error);
        EXPECT_EQ(ordem(57), QStringLiteral("PE"));
    }
}

TEST_F(Acoes, APriceAboveTheMarginNeedsAJustification)
{
    // The item's status is written directly, without a price table on the order. AM is enough to
    // make the close ask for the justification of the price.
    exec(QStringLiteral("UPDATE torva_pec.item_ordem_compra_gado SET situacao = 'AM'"));
    perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true)
        .expectJustification(QStringLiteral("TF_OrdemCompraJustificativaPreco"), std::nullopt);
    const ResultadoAcao r = FecharOrdemCompra(57, S::PE, contexto);
    // Backing out of this window gives a refusal with a message, unlike the cancellation's
    // justification, where it only counts as giving up.
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->text, QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"));
    EXPECT_EQ(ordem(57, "situacao, data_fechamento"), QStringLiteral("PE"));

    perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true)
        .expectJustification(QStringLiteral("TF_OrdemCompraJustificativaPreco"), QStringLiteral("Lote premiado"));
    EXPECT_TRUE(FecharOrdemCompra(57, S::PE, contexto).feita());
    EXPECT_EQ(ordem(57, "situacao, justificativa_acima_tabela"), QStringLiteral("FE|Lote premiado"));
}

// No login is queued and no peer is started: the close itself takes the order from PE to AP,
// without the approval dialog or the webhook.
TEST_F(Acoes, AutomaticApprovalWritesDateUserAndOneHistoryRowWithoutPost)
{
    // These settings and the price table lead the close to the approval. Table 9 has a base of 300
    // and a margin of 20, and the item's 310.25 stays under the resulting 320.
    exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1;"
                        "UPDATE torva_pec.ordem_compra_gado SET id_preco_originacao = 9 WHERE id_ordem_compra_gado = 57"));
    perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true);
    EXPECT_TRUE(FecharOrdemCompra(57, S::PE, contexto).feita());
    EXPECT_EQ(ordem(57, "situacao, (usuario_aprovacao is not null)::text, (data_aprovacao is not null)::text"), QStringLiteral("AP|true|true"));
    EXPECT_EQ(historico(57), QStringLiteral("AP"));
    // A webhook post leaves a row in this log, as the round-trip test shows, so zero rows means
    // that nothing was sent.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_mat.integracao_log")), QStringLiteral("0"));
}

// ---- Calculate ---------------------------------------------------------------------------------

TEST_F(Acoes, CalculateAndItsUndo)
{
    // RE is the status from which an order can be calculated. Yes takes it to AC, and calling the
    // same function with AC takes it back to RE.
    situacao(57, "RE");
    perguntas.expectConfirm(QStringLiteral("Deseja calcular a ordem selecionada?"), false);
    EXPECT_EQ(CalcularOrdemCompra(57, S::RE, contexto).estado, ResultadoAcao::Desistiu);
    EXPECT_EQ(ordem(57), QStringLiteral("RE"));
    perguntas.expectConfirm(QStringLiteral("Deseja calcular a ordem selecionada?"), true);
    EXPECT_TRUE(CalcularOrdemCompra(57, S::RE, contexto).feita());
    EXPECT_EQ(ordem(57), QStringLiteral("AC"));
    perguntas.expectConfirm(QStringLiteral("Deseja desfazer o calculo de acerto?"), true);
    EXPECT_TRUE(CalcularOrdemCompra(57, S::AC, contexto).feita());
    EXPECT_EQ(ordem(57), QStringLiteral("RE"));
    // The server refuses to calculate an order that was not received; nothing stays written.
    situacao(57, "PE");
    perguntas.expectConfirm(QStringLiteral("Deseja calcular a ordem selecionada?"), true);
    // The status passed in matches the stored one, so the check for another user's change does not
    // stop it. The refusal comes from the database and arrives as an exception, not as r.recusa.
    EXPECT_THROW(CalcularOrdemCompra(57, S::PE, contexto), cg::Error);
    EXPECT_EQ(ordem(57), QStringLiteral("PE"));
    EXPECT_FALSE(Data_Base.InTransaction());
}

// ---- Modify ------------------------------------------------------------------------------------

TEST_F(Acoes, ModifyClosesAnApprovedOrderWithAModificationAndAHistoryRow)
{
    situacao(57, "AP");
    // Modify asks for the login alone, with no confirmation after it.
    loginComprador();
    EXPECT_TRUE(ModificarOrdemCompra(57, S::AP, contexto).feita());
    EXPECT_EQ(ordem(57, "situacao, (id_modifica_oc is not null)::text, to_char(data_fechamento, 'YYYY-MM-DD')"), QStringLiteral("FE|true|%1").arg(hoje()));
    // For the history, opening an approved order for modification counts as cancelling its
    // approval, with the same CA row that an undo writes.
    EXPECT_EQ(historico(57), QStringLiteral("CA"));
    // Checks that the order points to the modification row just created, not merely to some
    // non-null value.
    EXPECT_EQ(LeOrdemCompra(57)->idModificaOc, valor(QStringLiteral("SELECT max(id_modifica_oc) FROM torva_pec.modifica_oc")).toLongLong());

    // A refused save check rolls it all back and says the modification was not enabled.
    situacao(58, "AP");
    // The hook replaces the save check and refuses whichever order it is given. Order 58 is used
    // because 57 has already been modified above.
    contexto.verificaGravacao = [](qint64) { return cg::Refusal::warning(QStringLiteral("Data de abate fora do limite!")); };
    loginComprador();
    // The reason from the hook is told to the user as a message of its own, while the result
    // returned below carries the general text. Both are therefore checked separately.
    perguntas.expectTell(QStringLiteral("Data de abate fora do limite!"));
    const ResultadoAcao r = ModificarOrdemCompra(58, S::AP, contexto);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->text, QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."));
    // The status is AP again and id_modifica_oc is null, so the steps before the refused check
    // were undone along with the rest.
    EXPECT_EQ(ordem(58, "situacao, id_modifica_oc"), QStringLiteral("AP"));
    EXPECT_EQ(historico(58), QString());
}

TEST_F(Acoes, ModifyIsRefusedForAReceivedOrderASettlementOrAUserWithoutTheRight)
{
    situacao(57, "AP");
    const QString semDireito = QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as "
                                              "permissões no cadastro de funcionário.");
    exec(QStringLiteral("UPDATE torva_rh.funcionario SET alterar_valor_negociado = 0"));
    loginComprador();
    EXPECT_EQ(ModificarOrdemCompra(57, S::AP, contexto).recusa->text, semDireito);
    // A login that is not accepted ends Modify quietly as giving up, whereas in Approve it gives a
    // refusal with a message.
    perguntas.expectLogin(db.cluster().buyer, false);
    EXPECT_EQ(ModificarOrdemCompra(57, S::AP, contexto).estado, ResultadoAcao::Desistiu);
    // Only CANCELADO = 1 cancels a settlement: one left unset still blocks the change.
    exec(QStringLiteral("INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado) VALUES (1, 57, NULL)"));
    // No login is queued from here on, so the settlement and receipt checks have to run before it.
    // The user still lacks the right set to 0 above, yet it is the settlement that gets reported.
    EXPECT_EQ(ModificarOrdemCompra(57, S::AP, contexto).recusa->text,
              QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"));
    exec(QStringLiteral("INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (1, 57)"));
    // The order now has a settlement and a receipt, and the message names the receipt, so that
    // check runs first.
    EXPECT_EQ(ModificarOrdemCompra(57, S::AP, contexto).recusa->text,
              QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento, exclua o recebimento para "
                             "modificar!"));
    EXPECT_EQ(ordem(57, "situacao, id_modifica_oc"), QStringLiteral("AP"));
}

// ---- Another user's change -----------------------------------------------------------------------

// The user acted on the status the list showed; another user changed it since: each action stops
// with the message before its server call, and nothing is written.
TEST_F(Acoes, AStatusChangedByAnotherUserStopsEveryAction)
{
    const QString alterada = QStringLiteral("Operação não permitida! A Ordem de Compra 57 foi alterada por outro usuário.");
    // The stored status is FE, while the calls below pass PE, RE or AP as if the list were out of
    // date. The questions are queued as usual, because the comparison with the stored status comes
    // after them.
    situacao(57, "FE");
    perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true);
    EXPECT_EQ(FecharOrdemCompra(57, S::PE, contexto).recusa->text, alterada);
    perguntas.expectConfirm(QStringLiteral("Deseja cancelar a ordem selecionada?"), true)
        .expectJustification(QStringLiteral("TF_JustificativaOrdemCompraGado"), QStringLiteral("x"));
    EXPECT_EQ(CancelarOrdemCompra(57, S::PE, contexto, true).recusa->text, alterada);
    perguntas.expectConfirm(QStringLiteral("Deseja calcular a ordem selecionada?"), true);
    EXPECT_EQ(CalcularOrdemCompra(57, S::RE, contexto).recusa->text, alterada);
    loginComprador();
    perguntas.expectConfirm(QStringLiteral("Deseja desfazer aprovação?"), true);
    EXPECT_EQ(AprovarOrdemCompra(57, S::AP, contexto).recusa->text, alterada);
    loginComprador();
    EXPECT_EQ(ModificarOrdemCompra(57, S::AP, contexto).recusa->text, alterada);
    // Only the status remains in the text, so none of the stopped actions left a date, a
    // justification or a modification behind.
    EXPECT_EQ(ordem(57, "situacao, data_fechamento, justificativa_cancelamento, id_modifica_oc"), QStringLiteral("FE"));
    EXPECT_EQ(historico(57), QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_mat.integracao_log")), QStringLiteral("0"));

    // An order that is gone is named as not found.
    perguntas.expectConfirm(QStringLiteral("Deseja desfazer o calculo de acerto?"), true);
    EXPECT_EQ(CalcularOrdemCompra(99, S::AC, contexto).recusa->text,
              QStringLiteral("Operação não permitida! A Ordem de Compra 99 não foi encontrada!"));
}

// The writes go by key and touch only their columns: another user's observation, written after the
// list read the order, stays.
TEST_F(Acoes, AnotherUsersObservationSurvivesAClose)
{
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET observacao = 'Embarque às 6h' WHERE id_ordem_compra_gado = 57"));
    perguntas.expectConfirm(QStringLiteral("Deseja fechar a ordem selecionada?"), true);
    EXPECT_TRUE(FecharOrdemCompra(57, S::PE, contexto).feita());
    EXPECT_EQ(ordem(57, "situacao, observacao"), QStringLiteral("FE|Embarque às 6h"));
}

// The order's files form layers: no two units (a header and its source) include each other, and
// nothing of the core includes a window's file.
TEST(Inclusoes, NoTwoUnitsOfPurchaseOrdersIncludeEachOther)
{
    // The test reads the source tree at run time, so the variable has to name the folder that
    // contains purchase_orders.
    const QString raiz = qEnvironmentVariable("CG_SOURCE_DIR");
    ASSERT_FALSE(raiz.isEmpty());
    // The captured path leaves out the extension, so a header and its source count as one unit.
    // Includes from other folders do not match and take no part in the check.
    const QRegularExpression inclusao(QStringLiteral(R"re(^\s*#\s*include\s+"(purchase_orders/[^"]+)\.(h|cpp)")re"));
    QMap<QString, QSet<QString>> inclui; // unit -> the units it includes
    QDirIterator arquivos(raiz + QStringLiteral("/purchase_orders"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                          QDir::Files, QDirIterator::Subdirectories);
    while (arquivos.hasNext()) {
        const QString caminho = arquivos.next();
        // Cuts the root and the slash after it, then the extension. With a root of /src,
        // /src/purchase_orders/core/A.cpp becomes purchase_orders/core/A, the same form the
        // expression captures.
        const QString unidade = caminho.mid(raiz.size() + 1).section(u'.', 0, 0);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << caminho.toStdString();
        for (const QString& linha : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (const QRegularExpressionMatch m = inclusao.match(linha); m.hasMatch() && m.captured(1) != unidade)
                inclui[unidade].insert(m.captured(1));
    }
    // Guards against an empty pass: if the folder or the expression matched nothing, the loops
    // below would have nothing to check and the test would succeed.
    ASSERT_TRUE(inclui.contains(QStringLiteral("purchase_orders/U_OrdemCompra")));
    for (auto a = inclui.cbegin(); a != inclui.cend(); ++a)
        for (const QString& b : a.value()) {
            // value(b) gives an empty set for a unit that includes nothing, so it need not be in
            // the map. Only direct pairs are compared.
            EXPECT_FALSE(inclui.value(b).contains(a.key())) << a.key().toStdString() << " <-> " << b.toStdString();
            if (a.key().startsWith(QLatin1String("purchase_orders/core/"))) {
                EXPECT_TRUE(b.startsWith(QLatin1String("purchase_orders/core/"))) << a.key().toStdString() << " -> " << b.toStdString();
            }
        }
}

TEST(SituacaoOrdemCompra, LettersBothWays)
{
    for (const char* l : {"PE", "FE", "RE", "AC", "AP", "CA"})
        EXPECT_EQ(LetrasSituacao(SituacaoDasLetras(QLatin1String(l))), QLatin1String(l));
    // Blanks alone read as PE and trailing blanks are ignored, so padded values are accepted.
    // Letters that are not known throw, as the last line checks, and do not fall back to PE.
    EXPECT_EQ(SituacaoDasLetras(QStringLiteral("  ")), S::PE);
    EXPECT_EQ(SituacaoDasLetras(QStringLiteral("FE ")), S::FE);
    EXPECT_THROW(SituacaoDasLetras(QStringLiteral("XX")), cg::Error);
}

} // namespace
