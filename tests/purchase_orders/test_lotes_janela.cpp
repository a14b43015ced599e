// The record window's slaughter-lots page as a new user goes through it: the lot list, the
// generation button unlocked by "Visualizar Tudo", weighings generated (a hostile average refused),
// reclassified and the lot closed through the dead-animals dialog, a price line changed, the lot
// released and the release undone, and the day's schedule.
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_GeraPesagemCarcaca.h"
#include "purchase_orders/U_LoteAbateQuantidadeMortos.h"
#include "purchase_orders/U_OrdemCompraAlteraEscalaAbate.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraLotesJanela.h"
#include "purchase_orders/U_ReclassificacaoPesagens.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QTest>
#include <functional>

namespace {

// Order 57 by carcass weight, closed, with its reception of 12 heads in pen 12 of lot 500; bands,
// qualities and typifications of the weighings; deaths declared (typifications 60 and 61); the
// buyer may change lot prices.
const char* const kLotes =
    "UPDATE torva_pec.ordem_compra_gado SET peso_morto = 1, situacao = 'FE' WHERE id_ordem_compra_gado = 57;"
    "UPDATE torva_pec.parametros SET ativa_alcada_compra = 1, informar_animais_mortos = 1, tipificacao_mortos = 60,"
    " tipificacao_sequestro = 61;"
    "UPDATE torva_pec.parametro_ordem_compra_gado SET unidade_compra = 'A', validar_cota_oc = 0, controle_desconto = 0;"
    "UPDATE torva_rh.funcionario SET permite_alterar_precos_lote = 1;"
    "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,"
    " peso_inicial, peso_final) VALUES (1, 'Boi', 1, 1, 0, 999);"
    "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão'), (25, 'Contusão');"
    "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, graxaria) VALUES"
    " (54, 'Normal', 0, 0), (60, 'Viagem', 0, 0), (61, 'Sequestro', 0, 0);"
    "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, numero_lote) VALUES"
    " (500, 57, 1, current_date, 3);"
    "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural,"
    " id_entidade_proprietario) VALUES (1, 57, 3, 10);"
    "INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)"
    " VALUES (1, 1, 1, 12);"
    "INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto)"
    " VALUES (500, 1, '12', 12, 0)";

// The page's questions answered by the test's script.
class Encaminha : public cg::Questions {
public:
    // Keeps a reference to the fixture's script rather than a copy. The page asks for a new
    // forwarder through its factory, so what is still expected must live in the script, not in
    // this short-lived object.
    explicit Encaminha(cg::ScriptedQuestions& s) : s_(s) {}
    bool confirm(const QString& t) override { return s_.confirm(t); }
    Answer yesNoCancel(const QString& t) override { return s_.yesNoCancel(t); }
    void tell(cg::MessageKind k, const QString& t) override { s_.tell(k, t); }
    Login login() override { return s_.login(); }
    std::optional<QString> justification(const QString& p, const QString& c) override { return s_.justification(p, c); }
    std::optional<int> choose(const QString& t, const QStringList& i) override { return s_.choose(t, i); }

private:
    // Borrowed, not owned: the script must outlive the forwarder. The tests pass the fixture's
    // `perguntas`, which lives until the test object is destroyed.
    cg::ScriptedQuestions& s_;
};

// GoogleTest builds a new fixture for each test, so the list, the collected errors and the
// scripted answers do not carry over. `ui` is declared first and therefore destroyed last, after
// the query in `lista` that was obtained from it.
struct LotesJanelaTeste : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;
    // Texts of the exceptions that reached the application's error handler. They are gathered here
    // instead of failing on the spot, and TearDown turns a non-empty list into a test failure.
    QStringList errors;
    // Answers for questions that go through the `Encaminha` factory. Its callback reports the text
    // it is given as a test failure. Message boxes and windows are scripted separately, in
    // `ui.script`.
    cg::ScriptedQuestions perguntas{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};

    // The order matters: the base rows come first, because `kLotes` updates rows such as order 57
    // that must already exist, and the list is opened after both so that it reads the finished
    // data. If the final Locate fails, GoogleTest skips the test body but still runs TearDown.
    void SetUp() override
    {
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        ui.db.exec(QString::fromUtf8(kLotes));
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
        // Leaves the list's cursor on order 57. The record windows are built from `*lista` and
        // edit its current row, so a cursor elsewhere would open another order.
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
        // Installed last, once the list is ready. The handler captures `this`, so it must be
        // removed before the fixture is destroyed.
        cg::setErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        // Drops the handler that points into this fixture before looking at what it collected;
        // left in place, it would write to a destroyed object in a later test.
        cg::setErrorHandler({});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    // Reads one value through `ui.committed` and gives it as text, so the tests compare what the
    // server holds and not what a data set on screen shows. The date checks take empty text to
    // mean that no date is stored.
    QString valor(const QString& sql) { return ui.committed(sql).toString(); }

    // The order read again after `semente`, its record window shown on the lots page while `passos` run.
    void naPaginaDeLotes(const QString& semente, const std::function<void(TF_OrdemCompraDetalhe&, LotesJanela&)>& passos)
    {
        // The seed runs before the list is closed and opened again, because an open data set would
        // still hold the order's earlier values, for example `peso_morto` = 1 after a seed has set
        // it to 0. Reopening does not promise the old position, hence the second Locate.
        ui.db.exec(semente);
        lista->Close();
        lista->Open();
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.codigoEmpresaLinha = 1;
        // Queued before AlteraRegistro, which opens the window; the body runs at that moment, with
        // the lots page selected first. A failed ASSERT inside `passos` returns from that lambda
        // alone, so the window is still closed and AlteraRegistro can come back.
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& w) {
            janela.PageControl2->setCurrentWidget(janela.TabSheet12);
            passos(janela, *janela.lotes);
            w.close();
        });
        // The steps queued above run inside this call. `janela` is local to the helper, so
        // `passos` must not keep references to it or to its page.
        janela.AlteraRegistro(*lista);
    }
};

// One long path through a single window, where the stages depend on each other: without the
// generated weighings there is nothing to close, an open lot cannot be released, and the price
// login is asked for on the closed lot. A stage moved or removed changes what the later ones find.
// The stages sit in the window handler, which runs when AlteraRegistro is called at the end.
TEST_F(LotesJanelaTeste, ANewUserWeighsClosesPricesAndReleasesALot)
{
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    LotesJanela& l = *janela.lotes;
    // The page calls this factory when it has something to ask. Each call makes a new forwarder
    // onto the same script, so the expectations queued in `perguntas` are used up across calls.
    l.perguntas = [this](QWidget*) { return std::make_unique<Encaminha>(perguntas); };
    const QString comprador = ui.db.cluster().buyer;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& w) {
        janela.PageControl2->setCurrentWidget(janela.TabSheet12);
        // An ASSERT, because the lines below read fields of the current record and mean nothing
        // without one.
        ASSERT_EQ(l.Q_LoteAbate->RecordCount(), 1);
        // The lot has 12 heads in pen 12 and no weighing yet, which the grid shows as CURRAL.
        EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("SITUACAO_LOTE_GRID")).AsString(), QStringLiteral("CURRAL"));
        EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(), 12);
        EXPECT_FALSE(l.b_LiberaFaturamento->isEnabled()); // not closed at slaughter
        EXPECT_TRUE(l.btnCancelaLote->isVisible());
        EXPECT_FALSE(l.btnCancelaLote->isEnabled()); // heads in its pens
        EXPECT_FALSE(l.btnGeraPesagem->isVisible());

        // "Visualizar Tudo": another user is refused and nothing changes; the connection's user
        // with the right shows the button.
        l.loginFaturamento = [](QWidget*) { return cg::Questions::Login{true, QStringLiteral("outro")}; };
        // Queued before the action is triggered, since the message appears during the trigger. The
        // order is the same throughout the test: first the expectation, then the click that meets
        // it.
        ui.script->expectMessage(QStringLiteral("Usuário sem permissão para esta operação!"));
        l.Visualizar1->trigger();
        EXPECT_FALSE(l.btnGeraPesagem->isVisible());
        // The upper-cased name checks that a login typed in capitals is still taken for the
        // connection's own user.
        l.loginFaturamento = [&](QWidget*) { return cg::Questions::Login{true, comprador.toUpper()}; };
        l.Visualizar1->trigger();
        EXPECT_TRUE(l.btnGeraPesagem->isVisible());

        // Generation: a hostile average is refused, then 12 heads of 130 kg.
        ui.script->expectWindow(QStringLiteral("TF_GeraPesagemCarcaca"), [&](QDialog& d) {
            auto& g = static_cast<TF_GeraPesagemCarcaca&>(d);
            // The dialog proposes the lot's head count, 12, which is also the number of weighings
            // counted after the run.
            EXPECT_EQ(g.NumEdit1->text(), QStringLiteral("12"));
            // Species code 1, whose description the label shows further down as "Boi Gordo".
            g.NumEdit3->setText(QStringLiteral("1"));
            g.NumEdit2->setText(QStringLiteral("-130"));
            // The refusal is the one message queued for this click. The generation question is
            // queued later, so a negative average has to be stopped before the user is asked to
            // confirm.
            ui.script->expectMessage(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero."));
            g.btnExecuta->click();
            g.NumEdit2->setText(QStringLiteral("130"));
            // Called directly because setting the text from code moves no focus, and the species
            // label is checked on the next line.
            g.SaidaEspecie();
            EXPECT_EQ(g.lblEspecie->text(), QStringLiteral("Boi Gordo"));
            cgtest::saveShot(d, QStringLiteral("U_GeraPesagemCarcaca"));
            cgtest::expectCaptionsFit(d);
            // The question and the closing message are queued in the order in which they appear.
            // Yes is needed here, as the count of 12 weighings below depends on the generation
            // really running.
            ui.script->expectMessage(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?"), QMessageBox::Yes);
            ui.script->expectMessage(QStringLiteral("Processamento Concluído com Sucesso! "));
            g.btnExecuta->click();
            d.close();
        });
        // Runs the dialog steps queued above; when the click returns, the weighings are already
        // stored and can be counted.
        l.btnGeraPesagem->click();
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = 500")), QStringLiteral("12"));
        // The dead-weight lines follow the weighings while the window asks the server for them.
        EXPECT_GT(l.Q_LoteAbatePreco->RecordCount(), 0);

        // The lot closed through the dead-animals dialog, then every weighing reclassified.
        ui.script->expectWindow(QStringLiteral("TF_ReclassificacaoPesagens"), [&](QDialog& d) {
            auto& r = static_cast<TF_ReclassificacaoPesagens&>(d);
            // One weighing per head: the 12 generated just before.
            EXPECT_EQ(r.Q_Pesagens->RecordCount(), 12);
            EXPECT_TRUE(r.btnEncerrarLote->isEnabled());
            cgtest::saveShot(d, QStringLiteral("U_ReclassificacaoPesagens"));
            cgtest::expectCaptionsFit(d);
            // Closing asks first and opens the dead-animals dialog afterwards, so both are queued
            // before the click on `btnEncerrarLote`. This puts three windows inside each other:
            // the order, the reclassification and the death count.
            ui.script->expectMessage(QStringLiteral("Deseja Encerrar o Lote?"), QMessageBox::Yes);
            ui.script->expectWindow(QStringLiteral("TF_LoteAbateQuantidadeMortos"), [&](QDialog& m) {
                auto& q = static_cast<TF_LoteAbateQuantidadeMortos&>(m);
                EXPECT_EQ(q.edtQtdeMortosSequestro->text(), QStringLiteral("0"));
                cgtest::saveShot(m, QStringLiteral("U_LoteAbateQuantidadeMortos"));
                cgtest::expectCaptionsFit(m);
                EXPECT_FALSE(q.B_Novo->isVisible());
                // A negative count is refused; one pen death against none weighed is refused; 0 is stored.
                q.MainTable->FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).setAsFloat(-1);
                ui.script->expectMessage(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero."));
                q.B_Grava->click();
                // `vConfirmado` tells a refused save from an accepted one. It must stay false
                // after both refusals and turn true with the count of 0, so the lot is not closed
                // on a rejected number.
                EXPECT_FALSE(q.vConfirmado);
                q.MainTable->FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).setAsFloat(1);
                // The total follows the field as soon as it is set, before anything is saved: 1
                // pen death gives "1".
                EXPECT_EQ(q.lblTotalMortos->text(), QStringLiteral("1"));
                ui.script->expectMessage(QStringLiteral("\"Atenção! A quantidade de animais mortos em sequestro não confere com as "
                                                        "pesagens cadastradas para este Lote! Verifique!"));
                q.B_Grava->click();
                EXPECT_FALSE(q.vConfirmado);
                q.MainTable->FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO")).setAsFloat(0);
                q.B_Grava->click();
                EXPECT_TRUE(q.vConfirmado);
            });
            r.btnEncerrarLote->click();
        });
        l.btnAlterarClassificacao->click();
        // The closing date is the stored sign that the lot is closed. It is read before the dialog
        // is opened again, which separates the effect of closing from that of reclassifying.
        EXPECT_FALSE(valor(QStringLiteral("SELECT data_encerramento FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());
        ui.script->expectWindow(QStringLiteral("TF_ReclassificacaoPesagens"), [&](QDialog& d) {
            auto& r = static_cast<TF_ReclassificacaoPesagens&>(d);
            // On a lot that is already closed the same dialog opens with its closing button off,
            // while the reclassification can still be confirmed.
            EXPECT_FALSE(r.btnEncerrarLote->isEnabled());
            ui.script->expectMessage(QStringLiteral("Carcaças Abatidas atualizadas com Sucesso!"));
            r.B_Confirma->click();
            d.close();
        });
        l.btnAlterarClassificacao->click();
        // Counts over the whole table, without a lot filter. That works because the 12 weighings
        // generated in this test are the ones expected there; a seed with marked weighings of
        // another lot would change the figure.
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE modificado = 1")), QStringLiteral("12"));
        EXPECT_EQ(valor(QStringLiteral("SELECT qtde_mortos_sequestro FROM torva_pec.lote_abate WHERE id_lote_abate = 500")),
                  QStringLiteral("0"));
        // Checked again because confirming the reclassification writes to the weighings of a
        // closed lot and must not reopen it.
        EXPECT_FALSE(valor(QStringLiteral("SELECT data_encerramento FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());

        // Closed: the prices may change after the login and the lot may be released.
        EXPECT_TRUE(l.b_LiberaFaturamento->isEnabled());
        EXPECT_TRUE(l.btnAlteraPrecosLote->isEnabled());
        // This login is asked through `perguntas`, unlike the one of "Visualizar Tudo", which goes
        // through the separate `loginFaturamento` hook. Replacing one does not affect the other.
        perguntas.expectLogin(comprador);
        l.btnAlteraPrecosLote->click();
        EXPECT_TRUE(janela.login_alteracao_LoteAbatePreco);
        // Two conditions are tracked apart: that the login was given, and that this user may
        // change lot prices. The second comes from `permite_alterar_precos_lote` = 1 in the seed.
        EXPECT_TRUE(janela.permite_alterar_precos_lote);
        cg::Query& p = *l.Q_LoteAbatePreco;
        EXPECT_FALSE(p.FieldByName(QStringLiteral("VALOR_UNITARIO")).ReadOnly());
        // Price editing opens single columns, not the whole line: the unit price becomes writable
        // while the weight keeps its value from the weighings.
        EXPECT_TRUE(p.FieldByName(QStringLiteral("PESO")).ReadOnly());
        // The line was created by the program, so its key is not known beforehand. It is taken
        // before the edit so that the SQL below reads back the very line that was changed.
        const QString linha = p.FieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).AsString();
        p.Edit();
        p.FieldByName(QStringLiteral("VALOR_UNITARIO")).setAsFloat(320);
        p.Post();
        EXPECT_EQ(valor(QStringLiteral("SELECT valor_unitario FROM torva_pec.lote_abate_preco WHERE id_lote_abate_preco = %1").arg(linha)),
                  QStringLiteral("320"));
        // A dead-weight order chooses no typification: its button opens no list.
        cg::BandedGrid& grade = *l.cxGrid1DBBandedTableView1;
        const QModelIndex tipificacao = grade.model()->index(0, grade.columnOf(QStringLiteral("TIPIFICACAO")));
        // The click goes to the viewport, which receives the mouse events of a Qt item view. No
        // search window is queued in the script here, as none should appear.
        QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.lookupButtonRect(tipificacao).center());
        // The click may have put the line into editing. It is posted so that the release below
        // starts without a pending change.
        if (p.State() == cg::dsEdit)
            p.Post();
        cgtest::saveShot(w, QStringLiteral("U_OrdemCompraDetalhe.TabSheet12"));
        cgtest::expectCaptionsFit(w);

        perguntas.expectConfirm(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?"), true);
        l.b_LiberaFaturamento->click();
        EXPECT_FALSE(valor(QStringLiteral("SELECT data_liberacao_fat FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());
        // The flag is false here although the release date has just been stored, so it cannot be
        // read as "this lot is released". The stored date is what tells.
        EXPECT_FALSE(l.liberado_faturamento);
        // A release locks the prices; undoing it below must unlock them again.
        EXPECT_FALSE(l.btnAlteraPrecosLote->isEnabled());
        // The same button works both ways: the lot's present state decides which question is asked
        // and whether the date is written or cleared. Here a date is stored, so the question is
        // about undoing.
        perguntas.expectConfirm(QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?"), true);
        l.b_LiberaFaturamento->click();
        EXPECT_TRUE(valor(QStringLiteral("SELECT data_liberacao_fat FROM torva_pec.lote_abate WHERE id_lote_abate = 500")).isEmpty());
        EXPECT_TRUE(l.btnAlteraPrecosLote->isEnabled());

        // The day's schedule: the order's lot selected, the day's moves closed once a carcass is weighed.
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraAlteraEscalaAbate"), [&](QDialog& d) {
            auto& e = static_cast<TF_OrdemCompraAlteraEscalaAbate&>(d);
            EXPECT_EQ(e.MainTable->RecordCount(), 1);
            EXPECT_EQ(e.MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger(), 500);
            EXPECT_TRUE(e.B_Novo->isEnabled());
            EXPECT_TRUE(e.B_Exclui->isEnabled() && !e.B_Exclui->isHidden());
            // `isHidden` asks whether the button itself was hidden, whatever the state of its
            // parents, so the check tells a button removed from this window from one that is
            // merely not on screen.
            EXPECT_TRUE(e.B_Altera->isHidden() && e.B_Print->isHidden());
            // A title click orders the day through the list's ordering slot.
            emit e.DBGrid1->titleClicked(QStringLiteral("NUMERO_LOTE"));
            // Ordering must keep the same rows: the day still has its one lot after the title
            // click.
            EXPECT_EQ(e.MainTable->RecordCount(), 1);
            cgtest::saveShot(d, QStringLiteral("U_OrdemCompraAlteraEscalaAbate"));
            cgtest::expectCaptionsFit(d);
            d.close();
        });
        janela.SpeedButton39->click();
        w.close();
    });
    // Up to here the steps were just queued; this call opens the window and runs them, and it
    // returns after `w.close()`.
    janela.AlteraRegistro(*lista);
}

// Heads of three species are spread over two lots, so that each total has to add across lots and
// sort by sex: species 1 and 3 are 'M', species 2 is 'F'.
TEST_F(LotesJanelaTeste, ScheduleShowsTheReceptionNoteAndTheDayTotals)
{
    // A day of two lots of order 57: lot 500 with its 12 steers, lot 501 with 8 cows and 2 bulls; the
    // order arrived with a note.
    naPaginaDeLotes(QStringLiteral(
        "UPDATE torva_pec.especie_gado SET sexo = 'M' WHERE id_especie_gado = 1;"
        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (2, 'Vaca Gorda', 'F'), (3, 'Touro', 'M');"
        "UPDATE torva_pec.ordem_compra_gado SET observacao_recebimento = 'Chegou molhado' WHERE id_ordem_compra_gado = 57;"
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, numero_lote) VALUES"
        " (501, 57, 2, current_date, 4);"
        "INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)"
        " VALUES (2, 1, 2, 8), (3, 1, 3, 2);"
        "INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto)"
        " VALUES (501, 2, '13', 8, 0), (501, 3, '14', 2, 0)"),
                    [&](TF_OrdemCompraDetalhe& janela, LotesJanela&) {
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraAlteraEscalaAbate"), [&](QDialog& d) {
            auto& e = static_cast<TF_OrdemCompraAlteraEscalaAbate&>(d);
            ASSERT_EQ(e.MainTable->RecordCount(), 2);
            const int observacao = e.DBGrid1->columnOf(QStringLiteral("OBSERVACAO_RECEBIMENTO"));
            // Stops here if the grid lacks the column, since the header and the cell below are
            // read by this index.
            ASSERT_GE(observacao, 0);
            EXPECT_EQ(e.DBGrid1->model()->headerData(observacao, Qt::Horizontal).toString(), QStringLiteral("Observação"));
            // Row 0 may be either lot: the note is stored on the order and both lots belong to
            // order 57.
            EXPECT_EQ(e.DBGrid1->model()->index(0, observacao).data().toString(), QStringLiteral("Chegou molhado"));
            // Bulls count among the males; the forecast is the heads in the pens.
            EXPECT_EQ(e.TOTAL_BOI->text(), QStringLiteral("14"));
            EXPECT_EQ(e.TOTAL_VACA->text(), QStringLiteral("8"));
            // Males and females together: (12 + 2) + 8 = 22. The forecast below reaches the same
            // 22 from the pens: 12 + 8 + 2.
            EXPECT_EQ(e.TOTAL_GERAL->text(), QStringLiteral("22"));
            EXPECT_EQ(e.QUANTIDADE_PREVISTA_TOTAL->text(), QStringLiteral("22"));
            // The bulls also have a figure of their own. These 2 are already inside the 14 males
            // and are not added to the general total a second time.
            EXPECT_EQ(e.MainTable->FieldByName(QStringLiteral("QUANTIDADE_TOURO_TOTAL")).AsFloat(), 2);
            cgtest::saveShot(d, QStringLiteral("U_OrdemCompraAlteraEscalaAbate.Totais"));
            cgtest::expectCaptionsFit(d);
            d.close();
        });
        janela.SpeedButton39->click();
    });
}

// Goes through the pages in the order live, carcass, live. The last step shows that the narrow
// width is restored, not just that the band can grow.
TEST_F(LotesJanelaTeste, PriceViewSwitchSetsTheWeighingBandWidth)
{
    // A live-weight order opens on "Peso Vivo": the narrow band; the carcass view widens it, and back.
    naPaginaDeLotes(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET peso_morto = 0 WHERE id_ordem_compra_gado = 57"),
                    [&](TF_OrdemCompraDetalhe& janela, LotesJanela& l) {
        cg::BandedGrid& grade = *l.cxGrid1DBBandedTableView1;
        // The widths below are read from band 0, so this first makes sure that band 0 is the
        // weighing band.
        ASSERT_EQ(grade.bands().front().caption, QStringLiteral("Pesagem"));
        const std::pair<QWidget*, int> passos[] = {
            {janela.TabSheetPesoVivo, 397}, {janela.TabSheetPesoMorto, 696}, {janela.TabSheetPesoVivo, 397}};
        for (const auto& [pagina, largura] : passos) {
            // In the first round the live page is already current, and Qt signals no change for
            // it; that round therefore checks the state in which the window opened. The next two
            // check the switch itself.
            janela.PageControlPrecosLote->setCurrentWidget(pagina);
            EXPECT_EQ(grade.bandWidth(0), largura) << pagina->objectName().toStdString();
            // The weight discount column is hidden on the carcass page and shown on the live one,
            // so the wider band there does not come from this column.
            EXPECT_EQ(grade.isColumnHidden(grade.columnOf(QStringLiteral("DESCONTO_PESO"))), pagina == janela.TabSheetPesoMorto);
        }
    });
}

// The expected figures follow from the seed with an arroba of 15 kg: 200 / 15 x 300 = 4000 and 250
// / 15 x 300 = 5000, together 9000. The bonuses are percentages of that gross value: 180 loyalty,
// 90 EU and 90 quality (0.5 + 0.5 %), so the net is 9360. The missing age bonus counts as zero.
TEST_F(LotesJanelaTeste, LotTotalsAddTheProgrammesBonuses)
{
    // Two dead-weight lines of lot 500 worth 9000.00 at 300 per arroba, a funrural-free order in the
    // bonus programme, bonuses of 2 % loyalty, 1 % EU and 0.5 + 0.5 % quality; a live line apart.
    naPaginaDeLotes(QStringLiteral(
        "UPDATE torva_pec.ordem_compra_gado SET participa_programa_bonus = 1, funrural_livre = 1 WHERE id_ordem_compra_gado = 57;"
        "UPDATE torva_pec.parametro_ordem_compra_gado SET programa_bonus = 1;"
        "UPDATE torva_pec.lote_abate SET habilitado_ue = 1 WHERE id_lote_abate = 500;"
        "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
        " id_tipificacao_gado, quantidade, quantidade_acerto, peso, peso_liquido, valor_unitario) VALUES"
        " (1, 500, 'M', 1, 54, 1, 1, 200, 200, 300), (2, 500, 'M', 1, 54, 1, 1, 250, 250, 300),"
        " (3, 500, 'V', 1, 54, 4, 4, 999, 999, 10);"
        "INSERT INTO torva_pec.bonus_pecuarista (id_bonus_pecuarista, bonus_fidelidade, bonus_ue, bonus_peso, bonus_acabamento,"
        " bonus_idade) VALUES (1, 2, 1, 0.5, 0.5, NULL);"
        "INSERT INTO torva_pec.bonus_pecuarista_lote (id_bonus_pecuarista, id_lote_abate) VALUES (1, 500)"),
                    [&](TF_OrdemCompraDetalhe& janela, LotesJanela& l) {
        struct Caso {
            int habilitadoUe;
            const char* bonusUe;
            const char* liquido;
        };
        // The second case takes the lot's EU qualification away while the bonus row keeps its 1 %.
        // The EU part must drop to zero and the net by the same 90, from 9360 to 9270.
        for (const Caso& c : {Caso{1, "90,00", "9.360,00"}, Caso{0, "0,00", "9.270,00"}}) {
            ui.db.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET habilitado_ue = %1").arg(c.habilitadoUe));
            // The update above went straight to the database, so the page has to read its lots
            // again before the labels can change.
            l.abreLoteAbate();
            EXPECT_EQ(janela.lblValorTotal->text(), QStringLiteral("Valor Bruto"));
            EXPECT_EQ(janela.lblValorTotalValor->text(), QStringLiteral("9.000,00"));
            // Two heads, one from each dead-weight line. The live line's 4 heads stay out, as do
            // its 999 kg from the gross value.
            EXPECT_EQ(janela.lblCabecasValor->text(), QStringLiteral("2,00"));
            // Zero because the order is marked `funrural_livre`; otherwise the net would not be
            // simply the gross plus the bonuses. This label is written with three decimals, the
            // other amounts with two.
            EXPECT_EQ(janela.lblValorDescontoFunrural->text(), QStringLiteral("0,000"));
            EXPECT_EQ(janela.lblValorBonusFidelidade->text(), QStringLiteral("180,00"));
            EXPECT_EQ(janela.lblPercBonusFidelidade->text(), QStringLiteral("2,00 %"));
            EXPECT_EQ(janela.lblValorBonusUE->text(), QString::fromUtf8(c.bonusUe));
            EXPECT_EQ(janela.lblValorLiquidoValor->text(), QString::fromUtf8(c.liquido));
        }
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.TabSheet12.Totais"));
        cgtest::expectCaptionsFit(janela);
    });
}

// Covers the three ways into a look-up: the page's method, the F3 key and the cell's button. The
// seeded net weight is 300 x 52 % = 156, which makes it easy to tell from the 285 that the
// discount gives on screen.
TEST_F(LotesJanelaTeste, LiveWeightLineTakesItsClassificationTypificationAndQualityFromTheirLists)
{
    // A live-weight order: its live line of lot 500 (300 kg at 52 %) gets another band, a typification
    // of 5 % and another quality from the look-ups once prices may change; the net weight follows.
    TF_PesquisaGlobal5 pesquisa;
    // The search window is expected under this global's name, so the global has to point to a live
    // form before a look-up is started.
    F_PesquisaGlobal5 = &pesquisa;
    naPaginaDeLotes(QStringLiteral(
        "UPDATE torva_pec.ordem_compra_gado SET peso_morto = 0 WHERE id_ordem_compra_gado = 57;"
        "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,"
        " peso_inicial, peso_final) VALUES (2, 'Pesado', 1, 1, 1000, 2000);"
        "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, graxaria) VALUES (55, 'Desclassificado', 5, 0);"
        "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
        " id_tipificacao_gado, id_qualidade_carcaca, quantidade, quantidade_acerto, peso, peso_liquido, percentual_aproveitamento,"
        " valor_unitario, id_especie_gado_nota, especie_pauta) VALUES (1, 500, 'V', 1, 54, 24, 1, 1, 300, 156, 52, 10, 1, 1)"),
                    [&](TF_OrdemCompraDetalhe& janela, LotesJanela& l) {
        l.perguntas = [this](QWidget*) { return std::make_unique<Encaminha>(perguntas); };
        cg::BandedGrid& grade = *l.cxGrid1DBBandedTableView1;
        cg::Query& p = *l.Q_LoteAbatePreco;
        // The live page shows "Tipif." with its button (F3 too); "Clas." and "Qualid" are hidden there,
        // so their look-ups are called as their buttons would.
        const auto escolhe = [&](const char* campo, const QVariant& codigo, int como) {
            // The code is captured by value because the handler is kept by the script and runs
            // later, when the search window opens.
            ui.script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [codigo](QDialog& d) {
                auto& f = static_cast<TF_PesquisaGlobal5&>(d);
                // If the code is not in the list, the handler stops before OK and the test fails
                // here, instead of accepting whichever row happened to be current.
                ASSERT_TRUE(f.Query->Locate(QStringLiteral("Código"), codigo));
                f.B_OK->click();
            });
            const QModelIndex celula = grade.model()->index(0, grade.columnOf(QString::fromUtf8(campo)));
            // `como` picks the way in: 0 calls the page's method, 1 presses F3, any other value
            // clicks the cell's button. A hidden column has no button on screen to click, so it
            // needs 0.
            if (como == 0) {
                l.pesquisaLinha(QString::fromUtf8(campo));
                return;
            }
            // F3 acts on the grid's current cell, so the cell must be made current before the key
            // is sent.
            grade.setCurrentIndex(celula);
            if (como == 1) {
                grade.setFocus();
                QTest::keyClick(&grade, Qt::Key_F3);
            } else {
                // The button's rectangle is used in viewport coordinates, which is why the click
                // is sent to the viewport and not to the grid.
                QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.lookupButtonRect(celula).center());
            }
        };
        // Out of the price-editing mode the buttons choose nothing.
        grade.setCurrentIndex(grade.model()->index(0, grade.columnOf(QStringLiteral("TIPIFICACAO"))));
        grade.setFocus();
        // No search window is queued for this key press and no login has been given yet, so the
        // press should leave the line as it is.
        QTest::keyClick(&grade, Qt::Key_F3);

        perguntas.expectLogin(ui.db.cluster().buyer);
        l.btnAlteraPrecosLote->click();
        ASSERT_TRUE(janela.login_alteracao_LoteAbatePreco);
        // With exactly one line, row 0 of the grid and the query's current record are the same
        // line, which the helper and the field checks both rely on.
        ASSERT_EQ(p.RecordCount(), 1);
        escolhe("CLASSIFICACAO", 2, 0);
        EXPECT_EQ(p.FieldByName(QStringLiteral("CLASSIFICACAO")).AsString(), QStringLiteral("Pesado"));
        // The species comes along with the chosen classification: band 2 was seeded with species
        // 1.
        EXPECT_EQ(p.FieldByName(QStringLiteral("ESPECIE PESAGEM")).AsString(), QStringLiteral("Boi Gordo"));
        escolhe("TIPIFICACAO", 55, 1);
        // The grid's field holds the first three letters of "Desclassificado", not the full
        // description.
        EXPECT_EQ(p.FieldByName(QStringLiteral("TIPIFICACAO")).AsString(), QStringLiteral("Des"));
        EXPECT_DOUBLE_EQ(p.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 285); // 300 less 5 %
        // Chooses the same typification again, this time by mouse. What is checked is that the
        // button reaches the look-up and the code stays 55.
        escolhe("TIPIFICACAO", 55, 2);
        EXPECT_EQ(p.FieldByName(QStringLiteral("ID_TIPIFICACAO_GADO")).AsInteger(), 55);
        // Under the name DESCRICAO the line holds its quality, so code 25 is looked up among the
        // carcass qualities.
        escolhe("DESCRICAO", 25, 0);
        EXPECT_EQ(p.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Contusão"));
        p.Post();
        // The three chosen codes are stored, but the net weight in the table is 156, the seeded
        // 300 x 52 %, and not the 285 shown before the post. The query needs no filter because the
        // table holds this one line.
        EXPECT_EQ(valor(QStringLiteral("SELECT id_classificacao_pesagem || '/' || id_tipificacao_gado || '/' || id_qualidade_carcaca"
                                       " || '/' || peso_liquido FROM torva_pec.lote_abate_preco")),
                  QStringLiteral("2/55/25/156"));
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.TabSheet12.PesoVivo"));
        cgtest::expectCaptionsFit(janela);
    });
    // `pesquisa` is local to this test; without the reset the global would point to a destroyed
    // form in the tests that follow.
    F_PesquisaGlobal5 = nullptr;
}

TEST_F(LotesJanelaTeste, LiveWeightNegotiationStoresAChangedFarmWeight)
{
    // A live-weight order negotiated lot by lot; lot 500 weighs 10500 kg of carcasses with 150 kg
    // discounted at slaughter.
    const QString gravado = QStringLiteral("SELECT coalesce(peso_fazenda::text, '-') || '/' || coalesce(rendimento_negociado::text, '-')"
                                           " FROM torva_pec.lote_abate WHERE id_lote_abate = 500");
    naPaginaDeLotes(QStringLiteral(
        "UPDATE torva_pec.ordem_compra_gado SET peso_morto = 0 WHERE id_ordem_compra_gado = 57;"
        "UPDATE torva_pec.parametro_ordem_compra_gado SET visualiza_negociacao_peso_vivo = 1, negociacao_peso_vivo_lote = 1;"
        "INSERT INTO torva_pec.carcaca_pesagem (id_lote_abate, id_especie_gado, peso1, peso2, id_classificacao_pesagem,"
        " id_tipificacao_gado, id_qualidade_carcaca) VALUES (500, 1, 2625, 2625, 1, 54, 24), (500, 1, 2625, 2625, 1, 54, 24);"
        "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (1, 500);"
        "INSERT INTO torva_pec.registro_abate_ocorrencia (id_registro_abate_ocorrencia, id_registro_abate, desconto_quilos)"
        " VALUES (1, 1, 100), (2, 1, 50)"),
                    [&](TF_OrdemCompraDetalhe& janela, LotesJanela& l) {
        // The tab is shown because the seed turns on both live-weight negotiation parameters.
        ASSERT_TRUE(janela.PageControl1->isTabVisible(janela.PageControl1->indexOf(janela.TabPesoVivoLote)));
        janela.PageControl1->setCurrentWidget(janela.TabPesoVivoLote);
        cg::Query& q = *l.Q_LoteAbateNegociacao;
        ASSERT_EQ(q.RecordCount(), 1);
        // Two carcasses of two halves each: 2 x (2625 + 2625) = 10500.
        EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_ABATE")).AsFloat(), 10500);
        // The sum of the two occurrences of the lot's slaughter record, 100 + 50.
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCONTO_QUILOS")).AsFloat(), 150);
        EXPECT_EQ(q.FieldByName(QStringLiteral("RENDIMENTO")).AsFloat(), 0); // no farm weight yet

        // Farm weight 20000 kg and 52 %: net 19850 kg, real yield 52.90 %, stored with the lines rebuilt.
        l.pesoVivo.btnAlterarNegociacaoPesoVivo->click();
        // The values are set on the query's fields, as the grid's editors would do, and take
        // effect together at Post.
        q.FieldByName(QStringLiteral("PESO_FAZENDA")).setAsFloat(20000);
        q.FieldByName(QStringLiteral("RENDIMENTO_NEGOCIADO")).setAsFloat(52);
        q.Post();
        // Farm weight less the discount at slaughter: 20000 - 150 = 19850.
        EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_FAZENDA_LIQUIDO")).AsFloat(), 19850);
        // Carcass weight over net farm weight: 10500 / 19850 = 52.8967 %, rounded to two decimals.
        // Dividing by the gross 20000 would give 52.50, so the figure also shows that the discount
        // is taken off first.
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("RENDIMENTO")).AsFloat(), 52.90);
        EXPECT_EQ(valor(gravado), QStringLiteral("20000/52"));
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.TabPesoVivoLote"));

        // Only the yield changed: nothing stored. Hostile text: refused, nothing stored.
        l.pesoVivo.btnAlterarNegociacaoPesoVivo->click();
        q.FieldByName(QStringLiteral("RENDIMENTO_NEGOCIADO")).setAsFloat(60);
        // No message is queued for this case, so the post has to end silently. `cg::Abort` is what
        // leaves Post without storing the line.
        EXPECT_THROW(q.Post(), cg::Abort);
        EXPECT_EQ(valor(gravado), QStringLiteral("20000/52"));
        l.pesoVivo.btnAlterarNegociacaoPesoVivo->click();
        // Set as text, the way a user would type it, so the value passes through the field's
        // conversion before the check for negative numbers.
        q.FieldByName(QStringLiteral("PESO_FAZENDA")).setAsString(QStringLiteral("-5"));
        ui.script->expectMessage(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero."));
        EXPECT_THROW(q.Post(), cg::Abort);
        // Discards the refused value, so that the next case starts from what is stored and not
        // from -5.
        q.Cancel();

        // A released lot keeps its negotiation.
        ui.db.exec(QStringLiteral("UPDATE torva_pec.lote_abate SET data_liberacao_fat_wf = current_date WHERE id_lote_abate = 500"));
        // The release date was written by SQL behind the open page, and the refusal must still
        // come at Post. It is set in `data_liberacao_fat_wf`, a different column from the
        // `data_liberacao_fat` that the release button fills in the first test.
        l.pesoVivo.btnAlterarNegociacaoPesoVivo->click();
        // A valid weight, different from the stored 20000, so the release is the one reason left
        // for refusing it.
        q.FieldByName(QStringLiteral("PESO_FAZENDA")).setAsFloat(21000);
        ui.script->expectMessage(QStringLiteral("Atenção! Operção não permitida, os dados da negociação não podem ser alterados com "
                                                "o Lote Liberado para Faturamento!"));
        EXPECT_THROW(q.Post(), cg::Abort);
        q.Cancel();
        // Still the values of the one accepted post: none of the three refused ones reached the
        // table.
        EXPECT_EQ(valor(gravado), QStringLiteral("20000/52"));
    });
}

} // namespace
