// The order's items and payment-term pages of the record window and the item dialog: an item typed
// and saved moves the order's totals and instalments, which the record shows as stored; a refused
// item writes nothing and keeps the dialog open.
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Grid.h"
#include "purchase_orders/U_DisponibilidadeCaixaDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalheInsereTabelaDesconto.h"
#include "purchase_orders/U_OrdemCompraItens.h"
#include "purchase_orders/U_OrdemCompraItensJanela.h"
#include "purchase_orders/U_TabelaDescontoDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/ParteDaAbertura.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <map>

namespace {

// Breed code 10, a second species, weighing classes of both species for company 1.
const char* const kItens =
    "INSERT INTO torva_pec.raca (id_raca, codigo_raca, descricao) VALUES (100, 10, 'Nelore');"
    "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (2, 'Vaca Gorda');"
    "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa)"
    " VALUES (1, 'Boi', 1, 1), (2, 'Vaca', 2, 1);"
    "UPDATE torva_pec.item_ordem_compra_gado SET id_raca = 100;"
    "SELECT setval('torva_pec.sq_item_ordem_compra_gado', 10)";

// Shared setup of the tests in this file: a seeded database, the list query standing on order 57
// and the update object that query is opened with. Each test builds its own record window over
// lista, because the windows need different rows in place before they open.
struct ItensJanela : ::testing::Test {
    // Declared first so that it is built before the query and destroyed after it; lista comes from
    // ui.query and must not outlive the fixture.
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;

    void SetUp() override
    {
        // The order's seed goes first: kItens then updates the item rows it stored to breed 100.
        // Its closing setval at 10 makes the next generated item key 11, clear of low keys
        // inserted by hand.
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        ui.db.exec(QString::fromUtf8(kItens));
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
        // The record window edits the row the query stands on, so the position matters as much as
        // the data. A failed assertion here keeps the test body from running on some other order.
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
    }
    // Replaces a field's content through real key events, as a user would, so input handling runs
    // as it does in use. The field is not left afterwards: whatever its exit does waits until the
    // focus moves, for example when digita is called on the next field.
    void digita(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
    }
};

TEST_F(ItensJanela, AnItemSavedMovesTheTotalsAndInstalmentsAndARefusalWritesNothing)
{
    TF_OrdemCompraDetalhe janela(*lista);
    // The global pointer is aimed at this test's own window before its items pages are attached
    // and before it is shown.
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    LigaItensOrdem(janela);
    // Heads times average weight times price, per item: the stored one gives 12 x 520.5 x 310.25 =
    // 1,937,821.50 and the one typed below 5 x 16 x 310 = 24,800, together 1,962,621.50.
    const double total = 12 * 520.5 * 310.25 + 5 * 16 * 310;
    // The handler is only queued here. It runs when AlteraRegistro opens the window at the end of
    // the test, which is why the window can be closed from inside it.
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        janela.pageControlItens->setCurrentWidget(janela.tabItens);
        auto* itens = janela.findChild<QTableView*>(QStringLiteral("DBGrid13"));
        ASSERT_TRUE(itens);
        EXPECT_EQ(itens->model()->rowCount(), 1);
        // A refusal keeps the dialog open with what was typed; the second try is saved.
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraItens"), [&](QDialog& d) {
            auto& dialogo = static_cast<TF_OrdemCompraItens&>(d);
            // Without a justification to ask for, the memo stays hidden and the dialog keeps its
            // short height.
            EXPECT_TRUE(dialogo.mmJustificativa->isHidden());
            EXPECT_EQ(dialogo.height(), 256);
            // Breed code 10 is the row kItens adds with key 100; the user types the code, not the
            // key.
            digita(dialogo.DBEdit5, QStringLiteral("10"));
            // Species 1 is the one the order's stored item already has, so the first save must
            // meet the duplicate check.
            digita(dialogo.DBEdit1, QStringLiteral("1"));
            digita(dialogo.DBEdit2, QStringLiteral("5"));
            digita(dialogo.DBEdit3, QStringLiteral("16"));
            digita(dialogo.DBEditValorUnitario, QStringLiteral("310"));
            ui.script->expectMessage(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."));
            dialogo.B_Grava->click();
            EXPECT_TRUE(dialogo.isVisible());
            // Just the species is typed again. The breed, heads, weight and price come from the
            // first try, so the total checked later also proves that the refusal left them in
            // place.
            digita(dialogo.DBEdit1, QStringLiteral("2"));
            // Moving the focus makes the species field run its exit, which looks up the
            // description read on the next line.
            dialogo.DBEdit2->setFocus();
            EXPECT_EQ(dialogo.DBTextEspecie->text(), QStringLiteral("Vaca Gorda"));
            cgtest::saveShot(dialogo, QStringLiteral("U_OrdemCompraItens"));
            cgtest::expectCaptionsFit(dialogo);
            dialogo.B_Grava->click();
        });
        auto* incluir = janela.findChild<QToolButton*>(QStringLiteral("SpeedButton6"));
        ASSERT_TRUE(incluir);
        incluir->click();
        // The click has returned, so the dialog is closed and the items grid must already show the
        // new row beside the stored one.
        EXPECT_EQ(itens->model()->rowCount(), 2);
        EXPECT_DOUBLE_EQ(ui.committed(QStringLiteral("SELECT valor_total FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                             .toDouble(),
                         total);
        // The order has a single payment term and it carries the whole total. The tolerance is
        // half a cent, enough for an instalment stored in cents.
        EXPECT_NEAR(ui.committed(QStringLiteral("SELECT valor_parcela FROM torva_pec.forma_pagamento_ordem_compra")).toDouble(), total, 0.005);
        // The record holds the stored totals: nothing of them is left to save.
        EXPECT_DOUBLE_EQ(lista->FieldByName(QStringLiteral("Valor Total")).AsFloat(), total);
        // Heads are summed over the items as well: 12 stored plus 5 typed.
        EXPECT_EQ(lista->FieldByName(QStringLiteral("CABECA")).AsFloat(), 17);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraItensJanela"));
        cgtest::expectCaptionsFit(janela);
        janela.pageControlItens->setCurrentWidget(janela.tabFormaPagamento);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraItensJanela.tabFormaPagamento"));
        // No question is queued for this exit: with the totals already stored, closing has no
        // change to ask about.
        janela.B_Sair->click();
    });
    // Opens the window and so runs the handler above; the code below sees the state after the
    // exit.
    janela.AlteraRegistro(*lista);
    // One stored item plus the accepted one. A row written by the refused try would make it three.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 57")).toInt(), 2);
}

} // namespace

namespace {

// The discount page's dialogs and the cash consult: a percentage above 100 is refused and the row
// keeps its value; the filter copies the rows the order lacks; the consult lists seven days.
TEST_F(ItensJanela, DiscountDialogsAndTheCashConsult)
{
    // Company 1 gets two discount rows and order 57 holds the first alone, which leaves exactly
    // one row for the filter dialog to copy. The sequence is moved to 10 so that the copied row's
    // key does not meet the key 1 inserted by hand.
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao) VALUES (1, 'Macho');"
        "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'Boa');"
        "INSERT INTO torva_pec.tabela_desconto (id_tabela_desconto, codigo_empresa, id_classificacao_pesagem, id_tipificacao_gado,"
        " id_qualidade_carcaca, percentual_desconto) VALUES (1, 1, 1, 1, 1, 2), (2, 1, 2, 1, 1, 3);"
        "INSERT INTO torva_pec.ordem_compra_tabela_desconto (id_oc_tabela_desconto, id_ordem_compra_gado, id_tabela_desconto,"
        " percentual_desconto) VALUES (1, 57, 1, 2);"
        "SELECT setval('torva_pec.sq_ordem_compra_tabela_descont', 10)"));
    auto tabela = ui.query({});
    // The text must be set before its parameter can be named, and the update object and cached
    // mode are in place before Open reads order 57's single discount row.
    tabela->SQL().setLines(SqlTabelaDescontoOrdem());
    cg::UpdateSQL atualizacao;
    PreparaAtualizacaoTabelaDesconto(atualizacao);
    tabela->setCachedUpdates(true);
    tabela->setUpdateObject(&atualizacao);
    tabela->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(57);
    tabela->Open();
    TF_TabelaDescontoDetalhe linha(*tabela);
    // The dialog under test lives outside the handler and is captured by reference, so the window
    // passed in needs no cast.
    ui.script->expectWindow(QStringLiteral("TF_TabelaDescontoDetalhe"), [&](QDialog&) {
        EXPECT_FALSE(linha.edtEspecie->isEnabled());
        // 101 is the first whole number above the allowed range. The dialog has to survive the
        // refusal, because the same window is typed into again below.
        digita(linha.edtDesconto, QStringLiteral("101"));
        ui.script->expectMessage(QStringLiteral("O percentual de desconto deve estar entre 0 e 100!"));
        linha.B_Grava->click();
        cgtest::saveShot(linha, QStringLiteral("U_TabelaDescontoDetalhe"));
        cgtest::expectCaptionsFit(linha);
        // Typed with the decimal comma of the user's locale and stored as the number 4.5.
        digita(linha.edtDesconto, QStringLiteral("4,5"));
        linha.B_Grava->click();
    });
    linha.AlteraRegistro(*tabela);
    // The table still has one row at this point, so the query needs no filter. 4.5 has an exact
    // binary form, which allows the plain comparison.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT percentual_desconto FROM torva_pec.ordem_compra_tabela_desconto")).toDouble(), 4.5);

    TF_OrdemCompraDetalheInsereTabelaDesconto filtro(57, 1);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalheInsereTabelaDesconto"), [&](QDialog&) {
        EXPECT_EQ(filtro.lblEspecie->text(), QStringLiteral("< Todas >"));
        cgtest::saveShot(filtro, QStringLiteral("U_OrdemCompraDetalheInsereTabelaDesconto"));
        cgtest::expectCaptionsFit(filtro);
        // The number in the question is the missing rows: two discount rows for company 1 less the
        // one the order already has. Answering yes adds it, which gives the count of two checked
        // after the dialog.
        ui.script->expectMessage(QStringLiteral("Existem 1 registro(s) a ser(em) gerados. Deseja continuar?"), QMessageBox::Yes);
        filtro.btnConfirma->click();
    });
    filtro.ShowModal();
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_tabela_desconto")).toInt(), 2);

    TF_DisponibilidadeCaixaDetalhe consulta;
    consulta.vCodigoEmpresa = 1;
    // The search is run directly before the window is shown, so the seven rows are there when the
    // picture is taken. The test inserts no cash movement itself.
    consulta.B_LocalizaClick();
    EXPECT_EQ(consulta.cxGrid1->model()->rowCount(), 7);
    ui.script->expectWindow(QStringLiteral("TF_DisponibilidadeCaixaDetalhe"), [&](QDialog&) {
        cgtest::saveShot(consulta, QStringLiteral("U_DisponibilidadeCaixaDetalhe"));
        cgtest::expectCaptionsFit(consulta);
        consulta.B_Sair->click();
    });
    consulta.ShowModal();
}

} // namespace

namespace {

// The payment-term grid as the user edits a row: both look-ups fill the row (the due date follows
// the chosen form's days), a due date before the slaughter is refused as the user leaves its cell
// and the cell taken back, and Enter moves to the grid's next cell without leaving the grid; the
// row posted is stored as chosen.
TEST_F(ItensJanela, PaymentTermsAreChosenFromTheirLookUpsAndTheDueDateCellIsChecked)
{
    // Two forms and two title kinds, so the look-ups have a wrong row to choose. The title kinds
    // have a key and a code that differ (5 and 'DP'), and the choice must fill both.
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias, tipo) VALUES"
        " (1, 'A vista', 0, 'VI'), (7, 'Quarenta e cinco dias', 45, 'PR');"
        "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES"
        " (4, 'CH', 'Cheque'), (5, 'DP', 'Duplicata')"));
    TF_PesquisaGlobal5 pesquisa;
    // The grid's look-up buttons open the shared search dialog, so the global must point at a live
    // one before a button is clicked.
    F_PesquisaGlobal5 = &pesquisa;
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    LigaItensOrdem(janela);
    // Queues the answer to one look-up: stand on the row whose field has the value and confirm.
    // Field and value are captured by copy because the handler runs after this call has returned,
    // when its arguments may be gone.
    const auto escolhe = [&](const QString& campo, const QVariant& valor) {
        ui.script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [campo, valor](QDialog& d) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(d);
            ASSERT_TRUE(p.Query->Locate(campo, valor)) << campo.toStdString();
            p.B_OK->click();
        });
    };
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        janela.pageControlItens->setCurrentWidget(janela.tabFormaPagamento);
        auto* grade = janela.findChild<cg::GridView*>(QStringLiteral("view_FormaPagamento"));
        ASSERT_TRUE(grade);
        // The same data set the grid edits, so a value read here is what the user's last action
        // put in the row.
        cg::Query& termos = *grade->dataSet();
        ASSERT_EQ(grade->model()->rowCount(), 1);
        // Builds the index afresh for row 0, the order's single term, at each use; an index kept
        // over a change of the model could become stale.
        const auto celula = [&](const char* campo) { return grade->model()->index(0, grade->columnOf(QString::fromUtf8(campo))); };
        // Clicks the middle of the cell's look-up button on the viewport, where the grid's mouse
        // events arrive. An empty rectangle means the cell shows no button and is reported with
        // the field's name.
        const auto clicaBotao = [&](const char* campo) {
            const QRect botao = grade->lookupButtonRect(celula(campo));
            ASSERT_FALSE(botao.isEmpty()) << campo;
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, botao.center());
        };

        escolhe(QStringLiteral("Código"), 7);
        clicaBotao("Código");
        EXPECT_EQ(termos.FieldByName(QStringLiteral("Descrição")).AsString(), QStringLiteral("Quarenta e cinco dias"));
        EXPECT_EQ(termos.FieldByName(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO")).AsString(), QStringLiteral("A Prazo"));
        // Form 7 has 45 days, so the due date becomes today plus 45. The type 'PR' shows as \"A
        // Prazo\" in the line above.
        EXPECT_EQ(termos.FieldByName(QStringLiteral("Data")).AsDate(), QDate::currentDate().addDays(45));
        escolhe(QStringLiteral("Código"), QStringLiteral("DP"));
        clicaBotao("ESPECIE_TITULO");
        EXPECT_EQ(termos.FieldByName(QStringLiteral("ESPECIE_TITULO")).AsString(), QStringLiteral("DP"));
        EXPECT_EQ(termos.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).AsInteger(), 5);

        // A date before the slaughter: refused on leaving the cell, which takes the focus back.
        grade->setCurrentIndex(celula("Data"));
        // Writing the field leaves the current cell where it is, so the check has not run yet. It
        // runs when the current index moves on to the percentage.
        termos.FieldByName(QStringLiteral("Data")).setAsDate(QDate::currentDate().addDays(-1));
        ui.script->expectMessage(QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !"));
        grade->setCurrentIndex(celula("Percentual"));
        // Pending events are run before the current cell is read, so that a move back queued by
        // the check has taken place.
        QCoreApplication::processEvents();
        EXPECT_EQ(grade->currentIndex().column(), grade->columnOf(QStringLiteral("Data")));
        // A valid date has to be back before the percentage cell is entered again, or the same
        // refusal would meet the next step.
        termos.FieldByName(QStringLiteral("Data")).setAsDate(QDate::currentDate().addDays(45));

        // Enter inside the grid writes the cell and moves to the next one, in the grid.
        janela.activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active, and the
        // editor is found through the focus below.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        grade->setFocus();
        grade->setCurrentIndex(celula("Percentual"));
        grade->edit(celula("Percentual"));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grade->isAncestorOf(editor)) << (editor ? editor->metaObject()->className() : "none");
        // Selects the editor's old content so that 100 replaces it and is not added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("100"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid may open an editor in the next cell at once; focus in that editor counts as
        // staying in the grid.
        EXPECT_TRUE(grade == QApplication::focusWidget() || grade->isAncestorOf(QApplication::focusWidget()));
        // The percentage is the last visible cell (no purchase authority): back to the row's first.
        EXPECT_EQ(grade->currentIndex().column(), grade->columnOf(QStringLiteral("Código")));
        EXPECT_DOUBLE_EQ(termos.FieldByName(QStringLiteral("Percentual")).AsFloat(), 100);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraItensJanela.FormaPagamentoEditada"));
        termos.Post();
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    // In PostgreSQL a null in any part makes the whole concatenation null, so a column left
    // unfilled fails the comparison too.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT codigo_forma_pagamento || '/' || sequencial_especie_titulo || '/' || forma_pagamento"
                                          " || '/' || to_char(data, 'YYYY-MM-DD') FROM torva_pec.forma_pagamento_ordem_compra"))
                  .toString(),
              QStringLiteral("7/5/PR/") + QDate::currentDate().addDays(45).toString(Qt::ISODate));
    // The search dialog is a local of this test and is about to be destroyed, so the global must
    // not keep its address.
    F_PesquisaGlobal5 = nullptr;
}

// An order whose current lot has a closed settlement opens with every control off but the exit: the
// grids' pop-up entries are off and the payment terms can no longer be edited in their grid.
TEST_F(ItensJanela, ASettledOrderOpensWithThePopupEntriesOffAndTheTermsNotEditable)
{
    // Builds the chain that makes an order settled: a lot of order 57, a settlement that is closed
    // and not cancelled, and the row joining the two. It is stored before the window opens,
    // because the opening decides what is enabled.
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia) VALUES (1, 57, 1);"
                              "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado) VALUES (1, 57, 0, 1);"
                              "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 1)"));
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    LigaItensOrdem(janela);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        for (const char* nome : {"Adiciona1", "Modifica1", "Exclui1"}) {
            auto* entrada = janela.findChild<QAction*>(QLatin1String(nome));
            ASSERT_TRUE(entrada) << nome;
            EXPECT_FALSE(entrada->isEnabled()) << nome;
        }
        auto* grade = janela.findChild<cg::GridView*>(QStringLiteral("view_FormaPagamento"));
        ASSERT_TRUE(grade);
        EXPECT_TRUE(grade->isReadOnly());
        // The exit must stay usable, or a settled order could be opened but not left.
        EXPECT_TRUE(janela.B_Sair->isEnabled());
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

} // namespace

namespace {

// Unlocking the negotiation switches the advances page's buttons and grid by the slaughter schedule
// alone: off while no lot of the order has its closing date, on once one has, whatever is unlocked.
TEST_F(ItensJanela, TheNegotiationsUnlockSwitchesTheAdvancesPanelByTheClosedSchedule)
{
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    LigaItensOrdem(janela);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        // Both arguments are tried in each state with the same expected result; a panel that
        // followed the argument would fail one of the two rounds.
        for (const bool libera : {true, false}) {
            janela.liberaDadosNegociacao(libera);
            EXPECT_FALSE(janela.SpeedButton18->isEnabled()) << libera;
            EXPECT_FALSE(janela.DBGrid15->isEnabled()) << libera;
        }
        // The closed lot is added while the window is open, so the next calls must take the
        // schedule from the database and not from what was read at the opening.
        ui.db.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data_fechamento)"
                                  " VALUES (1, 57, 1, now())"));
        for (const bool libera : {true, false}) {
            janela.liberaDadosNegociacao(libera);
            EXPECT_TRUE(janela.SpeedButton18->isEnabled()) << libera;
            EXPECT_TRUE(janela.DBGrid15->isEnabled()) << libera;
            EXPECT_FALSE(janela.DBEdit2->isEnabled()) << libera; // the owner is locked by the closed schedule
        }
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

} // namespace

namespace {

// The items pages' share of the record window's opening, with every switch of theirs on: at most
// eight statements in as many round trips, and the same for an order of one item, term, discount
// row and negotiated price as for one of ten times its rows.
TEST_F(ItensJanela, TheItemsPagesOpenInAFixedShareOfTheOpening)
{
    // Eleven generated rows are dealt out by the CASE: g = 1 goes to order 57 and the other ten to
    // 58. For the discounts, 1 + (g - 1) % 10 gives 58 the tables 2 to 10 and then 1, ten
    // different ones. Items and terms are added to 58 alone, with keys 101 to 110.
    ui.db.exec(QStringLiteral(
        "UPDATE torva_pec.parametros SET ativa_alcada_compra = 1;"
        "UPDATE torva_pec.parametro_ordem_compra_gado SET controle_desconto = 1, informar_guia_recolhimento = 1,"
        " informar_preco_tabela_oc = 1;"
        "UPDATE torva_pec.ordem_compra_gado SET id_preco_originacao = 9;"
        "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao) VALUES (1, 'Macho');"
        "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'Boa');"
        "INSERT INTO torva_pec.tabela_desconto (id_tabela_desconto, codigo_empresa, id_classificacao_pesagem, id_tipificacao_gado,"
        " id_qualidade_carcaca, percentual_desconto) SELECT g, 1, 1, 1, 1, g FROM generate_series(1, 10) g;"
        "INSERT INTO torva_pec.ordem_compra_tabela_desconto (id_oc_tabela_desconto, id_ordem_compra_gado, id_tabela_desconto,"
        " percentual_desconto) SELECT g, CASE WHEN g = 1 THEN 57 ELSE 58 END, 1 + (g - 1) % 10, 1 FROM generate_series(1, 11) g;"
        "INSERT INTO torva_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,"
        " id_preco_originacao_item, valor_tabela, valor_negociado)"
        " SELECT g, CASE WHEN g = 1 THEN 57 ELSE 58 END, 9, 300, 305 FROM generate_series(1, 11) g;"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
        " quantidade, peso_medio, valor_arroba, id_raca) SELECT 100 + g, 58, 1, 10, 18, 300, 100 FROM generate_series(1, 10) g;"
        "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
        " codigo_forma_pagamento, porcentagem, data) SELECT 100 + g, 58, 1, 10, current_date + g FROM generate_series(1, 10) g"));
    // By order number: round trips first, statements second.
    std::map<int, std::pair<quint64, quint64>> partes;
    for (const int numero : {57, 58}) {
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), numero));
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.codigoEmpresaLinha = 1;
        LigaItensOrdem(janela);
        // The counter is attached before the show handler runs, so that the opening's reads fall
        // within it.
        const std::shared_ptr<ParteDaAbertura> parte = ContaParteDosItens(janela);
        // The show handler is run without a modal window, with the record in edit state. Cancel
        // then releases the record, so that the next round can move the list to another order.
        lista->Edit();
        janela.RunShowHandler();
        lista->Cancel();
        auto* descontos = janela.findChild<QTableView*>(QStringLiteral("tbvTabelaDesconto"));
        ASSERT_TRUE(descontos);
        // Proves that the two measurements really loaded different amounts of data, without which
        // equal counts would mean nothing.
        EXPECT_EQ(descontos->model()->rowCount(), numero == 57 ? 1 : 10);
        partes[numero] = {parte->viagens, parte->comandos};
        EXPECT_LE(parte->viagens, 8u) << numero;
        EXPECT_LE(parte->comandos, 8u) << numero;
    }
    // A read made once per row would show up here as a difference between the two orders, even if
    // both stayed under the limit.
    EXPECT_EQ(partes[57], partes[58]);
}

} // namespace
