// The status road of a purchase order: close, cancel, approve and their undos from the list and
// from the record window, on the list's record read from the database with its save checks bound,
// each action committed or rolled back as a whole.
#include "framework/routines/U_Rotinas.h"
#include "platform/core/Errors.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_JustificativaOrdemCompraGado.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraJustificativaPreco.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "services/ConsultaCNPJ.h"
#include "services/Post_OrdemCompraAnimais.h"
#include "services/Webhooks.API.OrdemCompraAnimais.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"
#include "tests/support/StatusRoad.h"

#include <QSqlQuery>
#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {

// The webhook as the approval sees it: every post is recorded and answered with `resposta`.
struct Webhook {
    // One entry for each post, as order id, operation and json separated by blanks, for example
    // "57 I N". Tests compare the whole list, so an extra or missing post and a wrong order of
    // posts fail.
    QStringList postagens;
    // OK means accepted. Another text is a refusal, and the approval shows it behind its own error
    // message.
    QString resposta = QStringLiteral("OK");
};
// The registered factory builds a new PostFalso for its caller, which knows nothing of the
// fixture. This pointer is how such an object reaches the running test's Webhook. SetUp sets it
// and TearDown clears it.
Webhook* webhook = nullptr;

struct PostFalso : IPost_OrdemCompraAnimais {
    QString Post_OrdemCompraAnimais(const QString& id, const QString& operacao, const QString& json) override
    {
        webhook->postagens << id + QLatin1Char(' ') + operacao + QLatin1Char(' ') + json;
        return webhook->resposta;
    }
};

// The members are destroyed in reverse order, so lista goes before ui, which owns the database it
// reads. contexto refers to perguntas and keeps the address of documentos, so it must stay
// declared after both.
struct Status : ::testing::Test {
    cgtest::UiFixture ui;
    Webhook peer;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;
    // The list's status actions, as its buttons run them (the questions with no window to open over).
    PerguntasOrdemCompra perguntas{nullptr};
    DocumentosOrdemCompra documentos = DocumentosOrdemCompraRelatorio();
    ContextoAcaoOrdem contexto{perguntas, 1, &documentos};
    void acao(const AcaoOrdem& a) { ExecutaAcaoOrdem(*lista, nullptr, contexto, a); }
    // CancelarOrdemCompra takes one argument more than the other actions. This wrapper fixes it to
    // true, so that cancelling can be passed to acao like closing and approving.
    static ResultadoAcao cancelarDaLista(qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& c)
    {
        return CancelarOrdemCompra(id, vista, c, true);
    }

    void SetUp() override
    {
        // The rows must exist before the list is opened at the end of SetUp, because the list
        // reads them at that moment. A test that changes an order by SQL afterwards calls
        // RelerOrdem before it uses the row.
        exec(SementeStatusOrdem(ui.db.cluster().buyer));
        webhook = &peer;
        RegistraPost_OrdemCompraAnimais([] { return std::make_unique<PostFalso>(); });
        // The list's own record and statements, for the company's orders of the month.
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
    }
    void TearDown() override
    {
        // The factory is global and its objects use the webhook pointer, so it is taken away
        // before the pointer is cleared.
        RegistraPost_OrdemCompraAnimais({});
        webhook = nullptr;
    }

    void exec(const QString& sql) { ui.db.exec(sql); }
    QVariant valor(const QString& sql) { return ui.committed(sql); }
    // Reads the status from the table, while campo reads the list's own row. Tests compare both,
    // because an action must store the change and also refresh what the list shows.
    QString situacao(int id)
    {
        return valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1").arg(id))
            .toString();
    }
    int conta(const QString& sql) { return valor(QStringLiteral("SELECT count(*) ") + sql).toInt(); }
    QString campo(const char* nome) { return lista->FieldByName(QString::fromUtf8(nome)).AsString(); }
    // A fatal assertion inside a helper leaves only the helper. If the order is not found the test
    // is marked as failed but goes on.
    void posiciona(int id) { ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), id)); }

    // Registers the answer to the next login window and opens nothing itself, so it has to be
    // called before the action that asks for the login, and again for each further action that
    // asks.
    void login(const QString& usuario, const QString& senha) { cgtest::expectLogin(*ui.script, usuario, senha); }
    void loginComprador() { login(ui.db.cluster().buyer, ui.db.cluster().buyerPassword); }
    // Runs an action as a button of the list does; the error it raises, empty when none.
    QString executa(const std::function<void()>& acao)
    {
        // Turns the three endings into texts that can be compared: empty for a normal return,
        // "abort" for an action that stopped after its message was already shown, and the message
        // itself for an error that the caller still has to show. Other exceptions pass through and
        // fail the test.
        try {
            acao();
        } catch (const cg::Abort&) {
            return QStringLiteral("abort");
        } catch (const cg::Error& e) {
            return e.message();
        }
        return {};
    }
};

// Also used as a marker in the permission test, where this text as the expected message means that
// the user got as far as the question.
const QString kAprovar = QStringLiteral("Deseja aprovar a ordem selecionada?");
const QString kFechar = QStringLiteral("Deseja fechar a ordem selecionada?");

// The same action serves both ways: on an order in FE it approves, on one in AP it undoes the
// approval. Each direction asks for a login of its own and then for its confirmation, so the
// script is filled again before the second call.
TEST_F(Status, ApprovalRoadWithHistoryAndWebhookAndItsUndo)
{
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    // The status was changed behind the list's back. Without reading it again the action would
    // start from the old pending row.
    RelerOrdem(*lista);
    posiciona(57);
    loginComprador();
    ui.script->expectMessage(kAprovar, QMessageBox::Yes);
    EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), QString());
    EXPECT_EQ(situacao(57), QStringLiteral("AP"));
    EXPECT_EQ(campo("Situação"), QStringLiteral("AP"));
    EXPECT_EQ(campo("Descrição Situação"), QStringLiteral("Aprovada"));
    // The history tipo is not the order's status: AP records an approval and CA, further down, an
    // approval undone, while the same two letters in situacao mean a cancelled order.
    EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.historico_aprovacao_compra WHERE id_ordem_compra_gado = 57 AND tipo = 'AP'")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT upper(usuario_aprovacao) FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              ui.db.cluster().buyer.toUpper());
    EXPECT_EQ(peer.postagens, QStringList{QStringLiteral("57 I N")});
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull()); // the action's window is gone with its reference
    // The flag that a status change is under way must be down again after the action. The window
    // reference above and this flag are global, so a leftover would reach the next action.
    EXPECT_FALSE(AtualizandoSituacaoOrdem());

    // Undo: closed again with the server's day and the database user, history "CA", post "D".
    loginComprador();
    // Yes to this question sends the order back to FE and not to PE: undoing takes one step back
    // on the road, and the closing date and user are written anew.
    ui.script->expectMessage(QStringLiteral("Deseja desfazer aprovação?"), QMessageBox::Yes);
    EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), QString());
    EXPECT_EQ(situacao(57), QStringLiteral("FE"));
    EXPECT_EQ(campo("Descrição Situação"), QStringLiteral("Fechada"));
    EXPECT_EQ(valor(QStringLiteral("SELECT to_char(data_fechamento, 'YYYY-MM-DD') || ' ' || upper(usuario_fechamento)"
                                   " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              DataHoraServidor().date().toString(Qt::ISODate) + QLatin1Char(' ') + ui.db.cluster().buyer.toUpper());
    EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.historico_aprovacao_compra WHERE id_ordem_compra_gado = 57 AND tipo = 'CA'")), 1);
    EXPECT_EQ(peer.postagens, (QStringList{QStringLiteral("57 I N"), QStringLiteral("57 D N")}));
}

// Three attempts on the same order: a refusing API, a commit that fails after the API agreed, and
// no API at all. The first two must leave no trace, which is why the order can be used again
// without resetting it.
TEST_F(Status, AFailedPostOrCommitLeavesTheOrderClosedAndNothingWritten)
{
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    RelerOrdem(*lista);
    posiciona(57);
    // A text other than OK makes the approval fail. The error shows this text after its own line,
    // separated by a carriage return.
    peer.resposta = QStringLiteral("erro X");
    loginComprador();
    ui.script->expectMessage(kAprovar, QMessageBox::Yes);
    EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), QStringLiteral("Erro ao comunicar com o WebHooks \rerro X"));
    // Shared by both failures: status, list row, history and approval date must be as before, and
    // no transaction may stay open, since that would keep locks on the order and swallow the next
    // action's commit.
    const auto nadaGravado = [&] {
        EXPECT_EQ(situacao(57), QStringLiteral("FE"));
        EXPECT_EQ(campo("Situação"), QStringLiteral("FE")); // the list shows what is stored
        EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.historico_aprovacao_compra")), 0);
        EXPECT_TRUE(valor(QStringLiteral("SELECT data_aprovacao IS NULL FROM torva_pec.ordem_compra_gado"
                                         " WHERE id_ordem_compra_gado = 57"))
                        .toBool());
        EXPECT_FALSE(ui.dataBase->InTransaction());
    };
    nadaGravado();

    // A commit that fails after the API took the order: the API is told the opposite.
    peer.resposta = QStringLiteral("OK");
    // Cleared so that the comparison below sees only the posts of the second attempt.
    peer.postagens.clear();
    // A deferred constraint trigger runs at COMMIT and not at the UPDATE. The approval therefore
    // gets through its writes and its post and fails only at the very end, the one point where the
    // API already holds an order that the database refuses.
    exec(QStringLiteral(
        "CREATE FUNCTION torva_pec.recusa_aprovacao() RETURNS trigger LANGUAGE plpgsql AS"
        " $$BEGIN IF NEW.situacao = 'AP' THEN RAISE EXCEPTION 'aprovação recusada no commit'; END IF; RETURN NEW; END$$;"
        "CREATE CONSTRAINT TRIGGER recusa_aprovacao AFTER UPDATE ON torva_pec.ordem_compra_gado"
        " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION torva_pec.recusa_aprovacao()"));
    loginComprador();
    ui.script->expectMessage(kAprovar, QMessageBox::Yes);
    // The text comes from the database server, so the test asks only for some error and not for
    // its exact words.
    EXPECT_NE(executa([&] { acao(AprovarOrdemCompra); }), QString());
    EXPECT_EQ(peer.postagens, (QStringList{QStringLiteral("57 I N"), QStringLiteral("57 D N")}));
    nadaGravado();

    // No resource configured: approved without any post.
    exec(QStringLiteral("DROP TRIGGER recusa_aprovacao ON torva_pec.ordem_compra_gado;"
                        "UPDATE torva_mat.integracao_api SET url = NULL"));
    peer.postagens.clear();
    loginComprador();
    ui.script->expectMessage(kAprovar, QMessageBox::Yes);
    EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), QString());
    // The trigger was dropped before this attempt, so the approval can commit, and with no url
    // configured there is nobody to ask: the missing post must not hold it back.
    EXPECT_EQ(situacao(57), QStringLiteral("AP"));
    EXPECT_TRUE(peer.postagens.isEmpty());
}

// The approver must be listed for the order's company, and the login must be the user the
// connection itself runs under. A right login of another listed person is not enough.
TEST_F(Status, OnlyTheConnectionsOwnApproverMayApprove)
{
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    RelerOrdem(*lista);
    posiciona(57);
    const QString semPermissao = QStringLiteral("Usuário sem permissão para esta operação!");
    const QString comprador = ui.db.cluster().buyer;
    // Each row breaks one condition. The wildcard row stores the first two letters of the user
    // followed by %, which a LIKE comparison would accept. The last row shows that blanks at the
    // ends and upper or lower case make no difference.
    struct Caso {
        const char* nome;
        QString permissao;   // USUARIO of the company's approver row ("" = none)
        int empresa;         // company of that row
        bool outroLogin;     // the login names the other database user
        QString mensagem;
    } casos[] = {
        {"other login", comprador, 1, true, semPermissao},
        {"not listed", {}, 1, false, semPermissao},
        {"other company", comprador, 2, false, semPermissao},
        {"pattern is no wildcard", comprador.left(2) + QStringLiteral("%"), 1, false, semPermissao},
        {"trimmed, any case", QStringLiteral("  ") + comprador.toLower() + QStringLiteral(" "), 1, false, kAprovar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each row starts from an empty permission table, so only the entry inserted below can let
        // the user through.
        exec(QStringLiteral("DELETE FROM torva_pec.permissao_aprovacao"));
        if (!c.permissao.isEmpty())
            exec(QStringLiteral("INSERT INTO torva_pec.permissao_aprovacao VALUES (%1, '%2')").arg(c.empresa).arg(c.permissao));
        if (c.outroLogin)
            login(ui.db.cluster().approver, ui.db.cluster().approverPassword);
        else
            loginComprador();
        // The one allowed row answers No at the question. The order thus stays in FE, and the
        // checks after the call hold for that row as well as for the refusals.
        ui.script->expectMessage(c.mensagem, c.mensagem == kAprovar ? QMessageBox::No : QMessageBox::Ok);
        // A refusal is shown and ends the handler.
        EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), c.mensagem == kAprovar ? QString() : QStringLiteral("abort"));
        EXPECT_EQ(situacao(57), QStringLiteral("FE"));
        EXPECT_FALSE(ui.dataBase->InTransaction()); // No opened nothing
    }
    // A login that does not connect.
    ui.script->expectWindow(QStringLiteral("TF_LoginOrdemCompra"), [](QDialog& w) { w.reject(); });
    // Rejecting the login window counts as a failed login: its message is shown and the action
    // ends before the approval question.
    ui.script->expectMessage(QStringLiteral("Usuário e Senha não conferem!"));
    EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), QStringLiteral("abort"));
}

// The record window's close runs the list's terms check (at least 100 %, before its question)
// and then its own (exactly 100 %): 99,99 % is refused with the list's message, as from the list.
TEST_F(Status, RecordCloseNeedsTermsAddingUpToExactly100)
{
    // The last %1 is the placeholder and the percent sign after it is printed. The value is filled
    // in with a decimal comma, and without decimals for zero.
    const QString minimo = QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual de "
                                          "pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: %1%!");
    // The sums meet different checks. 33.33 three times is 99,99 and fails the first check, before
    // the question. 100.01 passes it, as it is at least 100, and fails the exact check after the
    // question. 33.33 + 33.33 + 33.34 is exactly 100 and closes.
    struct Caso {
        const char* termos;
        QString antes;  // refused before the question
        QString depois; // refused after it; both empty: closed
    } casos[] = {
        {"", minimo.arg(0), {}},
        {"99.99", minimo.arg(QStringLiteral("99,99")), {}},
        {"33.33,33.33,33.33", minimo.arg(QStringLiteral("99,99")), {}},
        {"100.01", {}, QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! ")},
        {"33.33,33.33,33.34", {}, {}},
    };
    posiciona(58);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.termos);
        exec(QStringLiteral("DELETE FROM torva_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 58"));
        // The ids of the inserted terms start at 11, which keeps them clear of the low ids of the
        // seed's own terms.
        int n = 10;
        // Empty parts are skipped, so the row with no terms inserts nothing and is refused with a
        // sum of 0, not with an error.
        for (const QString& p : QString::fromLatin1(c.termos).split(QLatin1Char(','), Qt::SkipEmptyParts))
            exec(QStringLiteral("INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                                " id_ordem_compra_gado, porcentagem) VALUES (%1, 58, %2)")
                     .arg(++n)
                     .arg(p));
        TF_OrdemCompraDetalhe janela(*lista);
        // The window is built directly here and not through the list, so the company of the row
        // has to be given to it by hand before Fechar.
        janela.codigoEmpresaLinha = 1;
        if (!c.antes.isEmpty()) {
            ui.script->expectMessage(c.antes);
        } else {
            ui.script->expectMessage(kFechar, QMessageBox::Yes);
            if (!c.depois.isEmpty())
                ui.script->expectMessage(c.depois);
        }
        // Only the last row closes the order, and it has to stay last: with the order in FE, the
        // same call would ask to undo the closing instead.
        const bool fecha = c.antes.isEmpty() && c.depois.isEmpty();
        EXPECT_EQ(executa([&] { janela.Fechar(*lista); }), fecha ? QString() : QStringLiteral("abort"));
        EXPECT_EQ(situacao(58), fecha ? QStringLiteral("FE") : QStringLiteral("PE"));
    }
    EXPECT_EQ(campo("Situação"), QStringLiteral("FE"));
}

TEST_F(Status, ListCloseChecksTermsFirstThenJustifiesOrApprovesAndAttaches)
{
    posiciona(57);
    // Terms below 100 % are refused before any question.
    exec(QStringLiteral("UPDATE torva_pec.forma_pagamento_ordem_compra SET porcentagem = 60"));
    // The queue holds this message alone. A question for confirmation before the terms check would
    // find no answer prepared and fail the test.
    ui.script->expectMessage(QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual "
                                            "de pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: 60%!"));
    EXPECT_EQ(executa([&] { acao(FecharOrdemCompra); }), QStringLiteral("abort"));
    exec(QStringLiteral("UPDATE torva_pec.forma_pagamento_ordem_compra SET porcentagem = 100;"
                        "UPDATE torva_pec.item_ordem_compra_gado SET situacao = 'AM'"));

    // An item above the margin: a blank or cancelled justification keeps the order pending.
    for (bool cancela : {false, true}) {
        // The expectations are queued in the order in which they appear: the question, the
        // justification window and then the refusal. Typed text that is cancelled and blanks that
        // are confirmed must end the same way.
        ui.script->expectMessage(kFechar, QMessageBox::Yes);
        // The handler runs while the window is open and must close it with one of its buttons.
        // Both buttons are brought to a common type because they sit in one conditional
        // expression.
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraJustificativaPreco"), [cancela](QDialog& w) {
            auto& d = static_cast<TF_OrdemCompraJustificativaPreco&>(w);
            QTest::keyClicks(d.MemoJustificativa, cancela ? QStringLiteral("texto digitado") : QStringLiteral("   "));
            (cancela ? static_cast<QAbstractButton*>(d.B_Cancelar) : d.B_Sair)->click();
        });
        ui.script->expectMessage(QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"));
        EXPECT_EQ(executa([&] { acao(FecharOrdemCompra); }), QStringLiteral("abort"));
        // The closing date and user are checked along with the status, since the refusal comes
        // after the user has already agreed to close and nothing of that may remain.
        EXPECT_EQ(situacao(57), QStringLiteral("PE"));
        EXPECT_TRUE(valor(QStringLiteral("SELECT data_fechamento IS NULL AND usuario_fechamento IS NULL"
                                         " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                        .toBool());
    }

    // Justified: closed with the text, the closing day and user, and the approval attachment; a
    // second close (after an undo) leaves one attachment.
    for (int vez = 0; vez < 2; ++vez) {
        // The second round starts from a pending order again because the first one ends with an
        // undo. It has to ask for the justification anew, even though the order already had one.
        ui.script->expectMessage(kFechar, QMessageBox::Yes);
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraJustificativaPreco"), [](QDialog& w) {
            auto& d = static_cast<TF_OrdemCompraJustificativaPreco&>(w);
            // The signs < and & have a meaning in markup. They are typed so that the later checks
            // show them stored as typed and printed literally in the PDF.
            QTest::keyClicks(d.MemoJustificativa, QStringLiteral("Lote <premium> & raro"));
            d.B_Sair->click();
        });
        EXPECT_EQ(executa([&] { acao(FecharOrdemCompra); }), QString());
        EXPECT_EQ(situacao(57), QStringLiteral("FE"));
        // Only the first closing is undone, so the order ends in FE with an attachment made twice
        // under one name.
        if (vez == 0) {
            ui.script->expectMessage(QStringLiteral("Deseja desfazer o fechamento?"), QMessageBox::Yes);
            EXPECT_EQ(executa([&] { acao(FecharOrdemCompra); }), QString());
            EXPECT_EQ(situacao(57), QStringLiteral("PE"));
            EXPECT_EQ(campo("Descrição Situação"), QStringLiteral("Pendente"));
        }
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT justificativa_acima_tabela || '|' || to_char(data_fechamento, 'YYYY-MM-DD')"
                                   " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              QStringLiteral("Lote <premium> & raro|") + DataHoraServidor().date().toString(Qt::ISODate));
    // One row after two closings: the second attachment replaces the first instead of being added
    // next to it.
    EXPECT_EQ(conta(QStringLiteral("FROM torva_ger.workflow_anexo WHERE id_tabela_base = 8 AND chave = '57'"
                                   " AND nome_anexo = 'OC_MATERIA_PRIMA57'")),
              1);
    // The bytes are taken from the database and put into a file because pdftotext reads files. The
    // file is closed first so that all of it is on disk, and the dash sends the text to the
    // standard output.
    QTemporaryFile pdf;
    ASSERT_TRUE(pdf.open());
    pdf.write(valor(QStringLiteral("SELECT anexo FROM torva_ger.workflow_anexo")).toByteArray());
    pdf.close();
    const QString texto = reporttest::run(QStringLiteral("pdftotext"), {pdf.fileName(), QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Ordem de Compra Nº")) && texto.contains(QStringLiteral("57")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Lote <premium> & raro"))) << texto.toStdString();
}

// The approval attachment lists the order's advances, its negotiated prices under the title of its
// minimum negotiated days, and its payment terms with their form and title species by days; the
// future-market acceptance document is the order document.
TEST_F(Status, TheAttachmentListsAdvancesNegotiatedPricesAndTermsAndTheAcceptanceIsTheOrderDocument)
{
    // The rows are entered against the order in which they must print. The first negotiated price
    // belongs to species 2 and the second to species 1, and the first term has 30 days while the
    // second has none, so output sorted by id would fail the checks below.
    exec(QStringLiteral(
        "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil');"
        "INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado,"
        " data_pagamento, tipo, favorecido, codigo_banco, agencia, conta_corrente, valor) VALUES"
        " (1, 57, '2026-12-10', 'DINHEIRO', 'Pecuarista Um', 1, '1234', '5678-9', 1500.5);"
        "INSERT INTO torva_pec.preco_originacao (id_preco_originacao, codigo_empresa, descricao, vigencia_inicial,"
        " vigencia_final) VALUES (1, 1, 'Tabela', current_date - 10, current_date + 10);"
        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (2, 'Vaca Gorda');"
        "INSERT INTO torva_pec.preco_originacao_item (id_preco_originacao_item, id_preco_originacao, id_especie_gado,"
        " valor_base, valor_margem_negociacao) VALUES (1, 1, 2, 280, 12.5), (2, 1, 1, 300, 15);"
        "INSERT INTO torva_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,"
        " id_preco_originacao_item, valor_tabela, valor_negociado) VALUES (1, 57, 1, 280, 285), (2, 57, 2, 300, 310.25);"
        "UPDATE torva_pec.ordem_compra_gado SET id_preco_originacao = 1 WHERE id_ordem_compra_gado = 57;"
        "INSERT INTO torva_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias, tipo) VALUES"
        " (1, 'Prazo 30 dias', 30, 'PR'), (2, 'À vista', 0, 'VI');"
        "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES"
        " (7, 'DP', 'Duplicata');"
        "UPDATE torva_pec.forma_pagamento_ordem_compra SET porcentagem = 60, sequencial_especie_titulo = 7,"
        " valor_parcela = 1234.5 WHERE id_forma_pagamen_ordem_compra = 1;"
        "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
        " codigo_forma_pagamento, porcentagem, data) VALUES (2, 57, 2, 40, '2026-12-20');"
        "UPDATE torva_pec.parametro_ordem_compra_gado SET termo_de_aceite = 'Aceito os termos desta compra.'"));
    posiciona(57);
    // The documents are made in a private temporary folder, removed with its files.
    QTemporaryDir temporaria;
    const QByteArray tmpAntes = qgetenv("TMPDIR");
    // Qt takes its temporary folder on Unix from TMPDIR, so pointing it at an empty folder shows
    // what the documents leave behind. The listing below includes hidden files. The variable is
    // put back before the temporary files of the later steps are made.
    qputenv("TMPDIR", temporaria.path().toUtf8());
    const QByteArray anexo = documentos.anexoAprovacao(57);
    const QByteArray aceite = documentos.documentoOrdem(57);
    qputenv("TMPDIR", tmpAntes);
    EXPECT_TRUE(QDir(temporaria.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_TRUE(anexo.startsWith("%PDF") && aceite.startsWith("%PDF"));
    // Stores the bytes in a file and gives back its text. The file is removed when the lambda
    // returns, after the text has been read.
    const auto pdf = [&](const QByteArray& bytes) {
        QTemporaryFile arquivo;
        EXPECT_TRUE(arquivo.open());
        arquivo.write(bytes);
        arquivo.close();
        return reporttest::pdfText(arquivo.fileName());
    };
    // The number of negotiated days picks the title of the price table: 30 is named in it, 0 gives
    // the short title.
    struct Caso {
        int dias;
        const char* titulo;
    };
    for (const Caso& caso : {Caso{30, "Preços Negociados com Prazo Mínimo de 30 dias"}, Caso{0, "Preços Negociados"}}) {
        // The attachment is built from the stored order by its number, so the list need not be
        // read again after this change.
        exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET dias_prazo_negociado = %1").arg(caso.dias));
        const QString texto = pdf(documentos.anexoAprovacao(57));
        const QStringList linhas = texto.split(QLatin1Char('\n'));
        // Finds the first line with the given start and gives it back with its runs of blanks
        // reduced to one, because the column gaps in the PDF text vary. An empty result means that
        // no such line exists.
        const auto linha = [&](const QString& inicio) {
            for (const QString& l : linhas)
                if (l.simplified().startsWith(inicio))
                    return l.simplified();
            return QString();
        };
        // The search matches only the start of a line, and the short title is also the start of
        // the long one. Comparing the whole line is what catches a days text printed for 0 days.
        EXPECT_EQ(linha(QString::fromUtf8(caso.titulo)), QString::fromUtf8(caso.titulo)) << texto.toStdString();
        EXPECT_EQ(linha(QStringLiteral("Espécie Descrição")),
                  QStringLiteral("Espécie Descrição Valor Tabela Valor Negociado Tolerância"));
        // By species: the bull (1) before the cow (2).
        EXPECT_EQ(linha(QStringLiteral("1 Boi Gordo")), QStringLiteral("1 Boi Gordo 300,00 310,25 15,00"));
        EXPECT_EQ(linha(QStringLiteral("2 Vaca Gorda")), QStringLiteral("2 Vaca Gorda 280,00 285,00 12,50"));
        EXPECT_EQ(linha(QStringLiteral("10/12/2026")),
                  QStringLiteral("10/12/2026 DINHEIRO Pecuarista Um Banco do Brasil 1234 5678-9 1.500,50"));
        EXPECT_EQ(linha(QStringLiteral("Total Adiantamento")), QStringLiteral("Total Adiantamento: 1.500,50"));
        // Terms by the form's days: cash first.
        const int vista = texto.indexOf(QStringLiteral("À vista"));
        const int prazo = texto.indexOf(QStringLiteral("Prazo 30 dias"));
        // Both positions are tested for having been found: indexOf gives -1 for a missing text,
        // and with the order alone a missing first term would pass.
        EXPECT_TRUE(vista > 0 && prazo > vista) << texto.toStdString();
        // This term has a date but no value in its row, and the value prints as 0,00. The other
        // term has the species DP and its own value.
        EXPECT_EQ(linha(QStringLiteral("2 À vista")), QStringLiteral("2 À vista 20/12/2026 40,00 % 0,00"));
        EXPECT_TRUE(linha(QStringLiteral("1 Prazo 30 dias DP")).endsWith(QStringLiteral("60,00 % 1.234,50")))
            << texto.toStdString();
        // The item against the table: base value and margin of its species.
        EXPECT_TRUE(linha(QStringLiteral("Boi Gordo 12,00")).endsWith(QStringLiteral("300,00 15,00"))) << texto.toStdString();
        // The order was not closed with a justification, so the section must be absent and not
        // printed empty.
        EXPECT_FALSE(texto.contains(QStringLiteral("Justificativa Negociação")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1"))) << texto.toStdString();
    }
    // The acceptance text was made before the loop changed the days. Line breaks are reduced to
    // blanks so that a phrase broken over two lines is still found.
    const QString textoAceite = pdf(aceite).simplified();
    EXPECT_TRUE(textoAceite.contains(QStringLiteral("Ordem de Compra 57")) && textoAceite.contains(QStringLiteral("KM Total:")) &&
                textoAceite.contains(QStringLiteral("Empresa: Frigorífico")) &&
                textoAceite.contains(QStringLiteral("Aceito os termos desta compra.")))
        << textoAceite.toStdString();
}

// With these parameters closing does not stop at FE but goes straight on to AP. The script holds
// the closing question alone, so neither a login nor an approval question may appear on the way.
TEST_F(Status, AutomaticApprovalWritesDateUserAndOneHistoryRowWithoutPost)
{
    exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1,"
                        " aceite_negociacao_futura = 1;"
                        "UPDATE torva_pec.ordem_compra_gado SET negociacao_mercado_futuro = 1, id_preco_originacao = 9"));
    RelerOrdem(*lista);
    posiciona(57);
    ui.script->expectMessage(kFechar, QMessageBox::Yes);
    EXPECT_EQ(executa([&] { acao(FecharOrdemCompra); }), QString());
    EXPECT_EQ(situacao(57), QStringLiteral("AP"));
    EXPECT_EQ(valor(QStringLiteral("SELECT to_char(data_aprovacao, 'YYYY-MM-DD') || ' ' || upper(usuario_aprovacao)"
                                   " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              DataHoraServidor().date().toString(Qt::ISODate) + QLatin1Char(' ') + ui.db.cluster().buyer.toUpper());
    // Closing and approving happen in one action, and the approval must be recorded once, not once
    // for each step.
    EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.historico_aprovacao_compra WHERE tipo = 'AP'")), 1);
    // The webhook is configured and would answer OK here, so the empty list shows that this way of
    // approving does not call it.
    EXPECT_TRUE(peer.postagens.isEmpty());
    EXPECT_EQ(campo("Descrição Situação"), QStringLiteral("Aprovada"));
    // A future-market order keeps its acceptance document.
    EXPECT_TRUE(valor(QStringLiteral("SELECT substr(pdf_aceite_negociacao_m_futuro, 1, 5) = '%PDF-'::bytea"
                                     " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                    .toBool());
}

TEST_F(Status, UndoOfACloseIsWrittenAtOnceAndFinishedTransportKeepsItClosed)
{
    // The order is prepared with a refused future-market negotiation, its reason and its answer
    // date, so that the undo has something to reset. The transport row carries a date, which marks
    // it as finished.
    exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET aceite_negociacao_futura = 1;"
                        "UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE', data_fechamento = current_date,"
                        " usuario_fechamento = 'X', negociacao_mercado_futuro = 1, situacao_negociacao_m_futuro = 'R',"
                        " justifica_recusa_negociacao = 'caro', resposta_negociacao_m_futuro = current_date"
                        " WHERE id_ordem_compra_gado = 57;"
                        "INSERT INTO torva_pec.transporte_animal VALUES (1, 57, current_date)"));
    RelerOrdem(*lista);
    posiciona(57);
    // The finished transport is found before the question, so no answer is queued for one.
    // Deleting the row afterwards is enough to let the same action through.
    ui.script->expectMessage(QStringLiteral("ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há planejamento "
                                            "de transporte finalizado para a mesma.\rPara realizar essa operação será "
                                            "necessário desfazer a finalização do(s) planejamento(s) de transporte desta "
                                            "ordem de compra!"));
    EXPECT_EQ(executa([&] { acao(FecharOrdemCompra); }), QStringLiteral("abort"));
    EXPECT_EQ(situacao(57), QStringLiteral("FE"));

    exec(QStringLiteral("DELETE FROM torva_pec.transporte_animal"));
    ui.script->expectMessage(QStringLiteral("Deseja desfazer o fechamento?"), QMessageBox::Yes);
    EXPECT_EQ(executa([&] { acao(FecharOrdemCompra); }), QString());
    // In SQL one null makes a whole concatenation null, so the columns that must be empty are
    // turned into dashes. "PE--P--" reads as PE, no user, no date, negotiation back to P, no
    // reason and no answer date.
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || coalesce(usuario_fechamento, '-') || coalesce(data_fechamento::text, '-')"
                                   " || situacao_negociacao_m_futuro || coalesce(justifica_recusa_negociacao, '-')"
                                   " || coalesce(resposta_negociacao_m_futuro::text, '-')"
                                   " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              QStringLiteral("PE--P--"));
    // The undo must not leave its change waiting in the list's cache, where it would depend on a
    // later save or go out with another edit.
    EXPECT_FALSE(lista->UpdatesPending());
}

// The four ways out of the question are tried on one order: backing out of the window, No, refused
// texts and at last a valid text. The cancellation itself must come last because it changes what
// the action does next.
TEST_F(Status, CancelTakesAJustificationAndNoClearsTheStoredOne)
{
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET justificativa_cancelamento = 'antiga'"
                        " WHERE id_ordem_compra_gado = 57"));
    RelerOrdem(*lista);
    posiciona(57);
    const QString kCancelar = QStringLiteral("Deseja cancelar a ordem selecionada?");
    // A null comes back as a dash, so a cleared justification can be told from an empty text.
    const auto justificativa = [&] {
        return valor(QStringLiteral("SELECT coalesce(justificativa_cancelamento, '-') FROM torva_pec.ordem_compra_gado"
                                    " WHERE id_ordem_compra_gado = 57"))
            .toString();
    };
    // Esc or the close box backs out of the justification: nothing written.
    for (bool fechaJanela : {false, true}) {
        // The added text is typed behind the stored one and then dropped. The action returns
        // normally here, without an abort, and the stored text is still the old one.
        ui.script->expectMessage(kCancelar, QMessageBox::Yes);
        ui.script->expectWindow(QStringLiteral("TF_JustificativaOrdemCompraGado"), [fechaJanela](QDialog& w) {
            auto& d = static_cast<TF_JustificativaOrdemCompraGado&>(w);
            QTest::keyClicks(d.DBMemo1, QStringLiteral(" nova"));
            if (fechaJanela)
                d.close();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(executa([&] { acao(cancelarDaLista); }), QString());
        EXPECT_EQ(situacao(57), QStringLiteral("PE"));
        EXPECT_EQ(justificativa(), QStringLiteral("antiga"));
    }

    // No to the question: the stored justification is cleared, and only it (another user has
    // closed the order meanwhile).
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    // The list still shows the order as pending while the table already has FE. If No wrote the
    // whole row back, it would undo the other user's closing, so only the justification may be
    // written.
    ui.script->expectMessage(kCancelar, QMessageBox::No);
    EXPECT_EQ(executa([&] { acao(cancelarDaLista); }), QString());
    EXPECT_EQ(justificativa(), QStringLiteral("-"));
    EXPECT_EQ(situacao(57), QStringLiteral("FE"));
    EXPECT_EQ(campo("Situação"), QStringLiteral("FE")); // the list reads the order again
    // Puts the order back to pending, since the next step needs a cancellation that can go
    // through, and the list is read again after it.
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'PE' WHERE id_ordem_compra_gado = 57"));
    RelerOrdem(*lista);

    // Yes: a blank text is refused, then the typed one is stored with the cancellation.
    ui.script->expectMessage(kCancelar, QMessageBox::Yes);
    // Each refusal keeps the window open, so all attempts happen in one handler. The expected
    // message is registered just before each click because the click shows it at once.
    ui.script->expectWindow(QStringLiteral("TF_JustificativaOrdemCompraGado"), [this](QDialog& w) {
        auto& d = static_cast<TF_JustificativaOrdemCompraGado&>(w);
        ui.script->expectMessage(QStringLiteral("Informe a justificativa do cancelamento!"));
        d.B_Sair->click();
        EXPECT_TRUE(d.isVisible());
        // Over the column's length, or with a control character: refused, the typed text kept.
        const QString longa(4001, u'x');
        d.DBMemo1->setPlainText(longa);
        ui.script->expectMessage(QStringLiteral("A justificativa tem 4001 caracteres; o máximo é 4000."));
        d.B_Sair->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.justificativa(), longa);
        // PostgreSQL text cannot hold a zero character, so it has to be refused here and not at
        // the save. It is joined on as a QChar so that it surely becomes part of the string, and
        // the typed text must survive the refusal with it.
        const QString comNul = QStringLiteral("Desistência") + QChar(u'\0') + QStringLiteral(" do pecuarista");
        d.DBMemo1->setPlainText(comNul);
        ui.script->expectMessage(
            QStringLiteral("A justificativa contém um caractere de controle (código 0). Retire-o e grave de novo."));
        d.B_Sair->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.justificativa(), comNul);
        d.DBMemo1->setPlainText(QStringLiteral("Desistência do pecuarista"));
        d.B_Sair->click();
    });
    // The window's last text, not one of the refused ones, is stored together with the new status.
    EXPECT_EQ(executa([&] { acao(cancelarDaLista); }), QString());
    EXPECT_EQ(situacao(57), QStringLiteral("CA"));
    EXPECT_EQ(justificativa(), QStringLiteral("Desistência do pecuarista"));

    // No to undoing keeps it; a reception refuses a cancellation before any question.
    ui.script->expectMessage(QStringLiteral("Deseja desfazer o cancelamento?"), QMessageBox::No);
    // The action now finds a cancelled order and asks to undo. No has no side effect in this
    // direction, unlike No to a cancellation, which clears the text.
    EXPECT_EQ(executa([&] { acao(cancelarDaLista); }), QString());
    EXPECT_EQ(justificativa(), QStringLiteral("Desistência do pecuarista"));
    posiciona(58);
    // A different, still pending order gets the reception. Its refusal comes first, so the cancel
    // question is not expected.
    exec(QStringLiteral("INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (1, 58)"));
    ui.script->expectMessage(QStringLiteral("Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para "
                                            "esta Ordem de Compra,antes de Cancelar a Ordem de Compra é necessário que o "
                                            "Recebimento e/ou Notas Fiscais sejam excluídos!"));
    EXPECT_EQ(executa([&] { acao(cancelarDaLista); }), QStringLiteral("abort"));
    EXPECT_EQ(situacao(58), QStringLiteral("PE"));
}

// Approving from the record window saves the open edit before it asks for the login. A value
// refused by the save checks therefore ends the click with the order still closed.
TEST_F(Status, RecordApproveSavesAPendingEditFirstAndARefusalEndsIt)
{
    // Slaughter dates within 10 days, so the edited order stays in the list's 14-day window.
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57;"
                        "UPDATE torva_pec.parametros SET dias_limite_abate = 10"));
    RelerOrdem(*lista);
    posiciona(57);
    // The window works on the list's own record in edit state, so the date changed below is a
    // pending change of that record.
    lista->Edit();
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    // The limits are counted from the server's day, so the test takes its day from there as well
    // and not from the local clock.
    const QDate hoje = DataHoraServidor().date();
    // This only stores the handler. It runs when AlteraRegistro opens the window further down, and
    // it has to end by clicking B_Sair, or the call would not return.
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_TRUE(janela.SpeedButton38->isEnabled()); // the user approves for the order's company
        // The limit is 10 days, so 11 is the first date outside it.
        lista->FieldByName(QStringLiteral("Data Abate")).setAsDate(hoje.addDays(11));
        ui.script->expectMessage(QStringLiteral("A Data do Abate deve estar entre: %1 A %2")
                                     .arg(hoje.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")),
                                          hoje.addDays(10).toString(QStringLiteral("dd/MM/yyyy"))));
        janela.SpeedButton38->click(); // refused by the save: no login, nothing approved
        EXPECT_EQ(situacao(57), QStringLiteral("FE"));

        // The tenth day itself is allowed, so the range includes its ends. The same edit goes on
        // with a corrected date, since the refusal did not throw it away.
        lista->FieldByName(QStringLiteral("Data Abate")).setAsDate(hoje.addDays(10));
        loginComprador();
        ui.script->expectMessage(kAprovar, QMessageBox::Yes);
        janela.SpeedButton38->click();
        EXPECT_EQ(situacao(57), QStringLiteral("AP"));
        // The date typed in the window is stored along with the approval, so the save before the
        // approval was not rolled back or skipped.
        EXPECT_EQ(valor(QStringLiteral("SELECT to_char(data_abate, 'YYYY-MM-DD') FROM torva_pec.ordem_compra_gado"
                                       " WHERE id_ordem_compra_gado = 57"))
                      .toString(),
                  hoje.addDays(10).toString(Qt::ISODate));
        // The toolbar follows the new status without reopening the window: an approved order
        // cannot be closed, its approval can be undone and it can be modified.
        EXPECT_FALSE(janela.SpeedButton25->isEnabled());
        EXPECT_EQ(janela.SpeedButton38->toolTip(), QStringLiteral("Desfazer aprovação"));
        EXPECT_TRUE(janela.btnModificar->isEnabled());
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.historico_aprovacao_compra WHERE tipo = 'AP'")), 1);
}

TEST_F(Status, RecordWindowShowsAnOrderUnderApprovalControlWithPartiesAndDatesLocked)
{
    // The company approves orders; its negotiation is not blocked, so the dates stay locked too.
    struct Caso {
        // travado means that the two edits and the date must be disabled. The pending order comes
        // first and is the only one left open.
        const char* situacao;
        bool travado;
    } casos[] = {{"PE", false}, {"CA", true}, {"AP", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = '%1' WHERE id_ordem_compra_gado = 58")
                 .arg(QLatin1String(c.situacao)));
        RelerOrdem(*lista);
        posiciona(58);
        // A new window is built for each status because the locks are worked out when it opens the
        // record.
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            // The controls have different types, so each is turned into a QWidget pointer to share
            // one list.
            for (QWidget* w : {static_cast<QWidget*>(janela.DBEdit1), static_cast<QWidget*>(janela.DBEdit3),
                               static_cast<QWidget*>(janela.AdrockDBDateTimeEdit2)})
                EXPECT_EQ(w->isEnabled(), !c.travado) << w->objectName().toStdString();
            janela.B_Sair->click();
        });
        janela.AlteraRegistro(*lista);
    }
}

// Both clicks happen in one open window, so the test also shows that the buttons, hints and locks
// are worked out again after each action and not only when the window opens.
TEST_F(Status, RecordToolbarClosesWithTheListsFollowUpAndUndoes)
{
    posiciona(57);
    lista->Edit();
    TF_OrdemCompraDetalhe janela(*lista);
    // The order's company has to be known to the window, since the closing from the toolbar runs
    // the same follow-up as the one from the list.
    janela.codigoEmpresaLinha = 1;
    F_OrdemCompraDetalhe = &janela;
    QStringList lotesPostados; // the order's stored status each time its pending lot edits are posted
    // Instead of posting lots, the callback notes the stored status at the moment of the call.
    // That tells whether it ran before or after the action: PE before the closing and FE before
    // the undo.
    janela.postaEdicoesLotes = [&] { lotesPostados << situacao(57); };
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_FALSE(janela.SpeedButton38->isEnabled()); // pending: nothing to approve
        ui.script->expectMessage(kFechar, QMessageBox::Yes);
        janela.SpeedButton25->click();
        EXPECT_EQ(situacao(57), QStringLiteral("FE"));
        EXPECT_EQ(janela.SpeedButton25->toolTip(), QStringLiteral("Desfazer fechamento"));
        EXPECT_TRUE(janela.SpeedButton38->isEnabled());
        EXPECT_FALSE(janela.DBEdit1->isEnabled()); // the company approves orders: parties locked
        // The attachment is made from the toolbar as well, so the follow-up does not depend on
        // where the closing was started.
        EXPECT_EQ(conta(QStringLiteral("FROM torva_ger.workflow_anexo WHERE chave = '57'")), 1);
        ui.script->expectMessage(QStringLiteral("Deseja desfazer o fechamento?"), QMessageBox::Yes);
        janela.SpeedButton25->click();
        EXPECT_EQ(situacao(57), QStringLiteral("PE"));
        EXPECT_EQ(janela.SpeedButton25->toolTip(), QStringLiteral("Fecha Ordem Compra"));
        EXPECT_TRUE(janela.DBEdit1->isEnabled() && janela.DBEdit3->isEnabled()); // and released again
        EXPECT_EQ(lotesPostados, (QStringList{QStringLiteral("PE"), QStringLiteral("FE")})); // before each call
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

// The order goes from AP back to FE with an id of modification, and leaving the window submits
// that modification. The second round opens and leaves the same order without touching anything
// and must not submit again.
TEST_F(Status, ModifyClosesWithAnIdAndTheWindowSubmitsItOnce)
{
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'AP' WHERE id_ordem_compra_gado = 57;"
                        "UPDATE torva_pec.parametros SET ativa_alcada_compra = 1"));
    RelerOrdem(*lista);
    posiciona(57);
    lista->Edit();
    for (int vez = 0; vez < 2; ++vez) {
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            // v_modifica belongs to the window and not to the order. In the second round the order
            // already has its modification id, and a new window must still start with false.
            EXPECT_FALSE(janela.v_modifica);
            if (vez == 0) {
                EXPECT_TRUE(janela.btnModificar->isEnabled());
                // The login is asked for when the button is clicked, so its answer is prepared
                // just before.
                loginComprador();
                janela.btnModificar->click();
                EXPECT_TRUE(janela.v_modifica);
                cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe"));
            }
            janela.B_Sair->click();
        });
        janela.AlteraRegistro(*lista);
        if (vez == 0) {
            EXPECT_EQ(situacao(57), QStringLiteral("FE"));
            // The id only has to be greater than zero: the button rules treat null, zero and a
            // real id as three different cases.
            EXPECT_GT(valor(QStringLiteral("SELECT id_modifica_oc FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                          .toInt(),
                      0);
            EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.historico_aprovacao_compra WHERE tipo = 'CA'")), 1);
        }
        // Submitted on the first close only (a second submission would find nothing pending).
        EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.modifica_oc WHERE situacao = 'E'")), 1);
    }
    // The daily purchase authority was reprocessed after the modified row was written and when the
    // window that modified it closed.
    EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.alcada_compra_reprocesso WHERE id_ordem_compra_gado = 57")), 2);
}

// Three refusals on one window: no right, a save check that fails and an existing reception.
// Afterwards the order is still AP, no modification row exists and the window's flag is still
// false.
TEST_F(Status, ModifyIsRefusedForAReceivedOrderOrAUserWithoutTheRight)
{
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'AP' WHERE id_ordem_compra_gado = 57"));
    RelerOrdem(*lista);
    posiciona(57);
    lista->Edit();
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    exec(QStringLiteral("UPDATE torva_rh.funcionario SET alterar_valor_negociado = 0"));
    // The right is that of the person who logs in, so the login comes before the refusal.
    loginComprador();
    ui.script->expectMessage(QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as "
                                            "permissões no cadastro de funcionário."));
    cg::guarded([&] { janela.btnModificarClick(); });

    // A save check refusing the closed order: its message, then the modification's failure; the
    // modification started on the server is rolled back.
    exec(QStringLiteral("UPDATE torva_rh.funcionario SET alterar_valor_negociado = 1;"
                        "UPDATE torva_pec.parametros SET dias_limite_abate = 5;"
                        "UPDATE torva_pec.ordem_compra_gado SET data_abate = current_date + 6 WHERE id_ordem_compra_gado = 57"));
    RelerOrdem(*lista);
    posiciona(57);
    lista->Edit();
    // The slaughter date was put 6 days ahead with a limit of 5. Nobody edited it in the window:
    // the modification itself saves the order and so runs into the check.
    const QDate hoje = DataHoraServidor().date();
    loginComprador();
    ui.script->expectMessage(QStringLiteral("A Data do Abate deve estar entre: %1 A %2")
                                 .arg(hoje.addDays(-5).toString(QStringLiteral("dd/MM/yyyy")),
                                      hoje.addDays(5).toString(QStringLiteral("dd/MM/yyyy"))));
    // Two messages in a row: the check's own reason comes first and then the general one for the
    // failed modification.
    ui.script->expectMessage(QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."));
    cg::guarded([&] { janela.btnModificarClick(); });
    // The modification had already begun to turn the order to FE, so the list's row has to be
    // taken back along with the database.
    EXPECT_EQ(campo("Situação"), QStringLiteral("AP"));

    exec(QStringLiteral("INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (1, 57)"));
    // No login is prepared here: a reception is found before the user is asked to identify
    // himself.
    ui.script->expectMessage(QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento, exclua o "
                                            "recebimento para modificar!"));
    cg::guarded([&] { janela.btnModificarClick(); });
    EXPECT_EQ(situacao(57), QStringLiteral("AP"));
    EXPECT_EQ(conta(QStringLiteral("FROM torva_pec.modifica_oc")), 0);
    EXPECT_FALSE(janela.v_modifica);
}

// The registry is asked when the record is posted with another property. The owner is made a legal
// person with type J and given a second property, so that there is something to change to.
TEST_F(Status, ARegistryAnswerOtherThanActiveRefusesAPropertyChange)
{
    exec(QStringLiteral("UPDATE torva_ven.parametros SET consultar_sefaz_oc_originacao = 1;"
                        "UPDATE torva_ven.entidade SET tipo_entidade = 'J' WHERE id_entidade = 10;"
                        "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car)"
                        " VALUES (4, 10, 'Fazenda Quatro', 'CAR-4')"));
    posiciona(57);
    // Stands in for the registry service and gives the same number to every request, whatever is
    // asked.
    struct Registro : IConsultaCNPJ {
        int resposta;
        explicit Registro(int r) : resposta(r) {}
        int ConsultaCNPJ(double, const QString&, const QString&) override { return resposta; }
    };
    const QString inativo = QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente.");
    const QString conexao = QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão "
                                           "ocorreu. Por favor, tente novamente mais tarde.");
    // Answer 1 means an owner who is not active. Both 9 and -1 end in the connection message, so
    // an answer the code cannot use refuses the change as well and does not let it pass.
    for (const auto& [resposta, mensagem] : {std::pair{1, inativo}, std::pair{9, conexao}, std::pair{-1, conexao}}) {
        // The value is copied under a new name because lambdas cannot capture a structured binding
        // by its plain name before C++20. The copy also keeps the factory valid after the round.
        RegistraConsultaCNPJ([r = resposta] { return std::make_unique<Registro>(r); });
        lista->Edit();
        lista->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsInteger(4);
        ui.script->expectMessage(mensagem);
        EXPECT_THROW(lista->Post(), cg::Abort) << resposta;
        // The refused post leaves the record in edit state with the new property. Cancelling
        // restores the old one, so the next round again changes the property from 3 to 4 and not
        // from 4 to 4.
        lista->Cancel();
    }
    // The factory is global and must not answer the tests that follow.
    RegistraConsultaCNPJ({});
}

// The same approval as above but with the real client and an HTTPS server in the test, so that the
// address, the body and the reading of the answer are covered too.
TEST_F(Status, ApprovalPostedToAWebhookPeerOnLoopback)
{
    RegistraPost_OrdemCompraAnimais([] { return std::make_unique<TOrdemCompraAnimais>(); });
    // The server's handler reads this variable by reference, so changing it later changes the next
    // answer without starting a new server.
    QByteArray resposta = R"({"status":"ERRO","message":"falhou"})";
    cgtest::HttpsPeer api([&](const cgtest::PeerRequest&) { return cgtest::PeerResponse::json(200, resposta); });
    // The client joins the url and the resource's stored_procedure: the origin with "/hooks/" and
    // "ordem" become the path "/hooks/ordem" that is checked below.
    exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57;"
                        "UPDATE torva_mat.integracao_api SET url = '%1/hooks/';"
                        "UPDATE torva_mat.integracao_recurso SET stored_procedure = 'ordem'")
             .arg(api.origin()));
    RelerOrdem(*lista);
    posiciona(57);
    loginComprador();
    ui.script->expectMessage(kAprovar, QMessageBox::Yes);
    // The server answers with HTTP 200 and the refusal is in the body's status. A good transport
    // alone must not count as an approval.
    EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), QStringLiteral("Erro ao comunicar com o WebHooks \rfalhou"));
    EXPECT_EQ(situacao(57), QStringLiteral("FE"));
    EXPECT_EQ(campo("Situação"), QStringLiteral("FE"));
    EXPECT_EQ(conta(QStringLiteral("FROM torva_mat.integracao_log")), 2); // the API's own log survives the rollback

    resposta = R"({"status":"OK","message":"x"})";
    // Forgets the requests of the refused attempt, so that exactly one is expected for the second.
    api.clearRequests();
    loginComprador();
    ui.script->expectMessage(kAprovar, QMessageBox::Yes);
    EXPECT_EQ(executa([&] { acao(AprovarOrdemCompra); }), QString());
    EXPECT_EQ(situacao(57), QStringLiteral("AP"));
    // Fatal, because the next lines read the first request and there must be one.
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests().front().target, "/hooks/ordem");
    EXPECT_TRUE(api.requests().front().body.contains(R"("operacao":"insert","id_integracao":57)"));
    // The log also holds the rows of the refused attempt, so the newest one is picked by its id.
    EXPECT_EQ(valor(QStringLiteral("SELECT identificador || ' ' || chave FROM torva_mat.integracao_log"
                                   " ORDER BY id_integracao_log DESC LIMIT 1"))
                  .toString(),
              QStringLiteral("INCLUSÃO 57"));
    // Nothing stays locked: another session changes the order at once.
    QSqlDatabase outra = ui.db.connectOwner();
    QSqlQuery q(outra);
    // Without a timeout the update would wait for a lock for as long as it is held. With it, a
    // forgotten transaction makes the update fail after two seconds and the test ends.
    ASSERT_TRUE(q.exec(QStringLiteral("SET lock_timeout = '2s'")));
    EXPECT_TRUE(q.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET cabeca = 13 WHERE id_ordem_compra_gado = 57")));
}

// Needs no database: both dialogs are built alone, shown without waiting for an answer and saved
// as pictures.
TEST(JustificativaDialogos, Pictures)
{
    TF_JustificativaOrdemCompraGado cancelamento(QStringLiteral("Desistência do pecuarista"));
    cancelamento.show();
    cgtest::saveShot(cancelamento, QStringLiteral("U_JustificativaOrdemCompraGado"));
    TF_OrdemCompraJustificativaPreco preco;
    // The text is set but no button is clicked. The dialog hands over its text only after it is
    // confirmed, so justificativa stays empty, which is how a caller tells a dismissed dialog from
    // an accepted one.
    preco.MemoJustificativa->setPlainText(QStringLiteral("Animais rastreados de qualidade superior."));
    preco.show();
    cgtest::saveShot(preco, QStringLiteral("U_OrdemCompraJustificativaPreco"));
    EXPECT_EQ(preco.justificativa(), QString()); // not confirmed
}

} // namespace
