// The monitoring controls of the order's record window: shown by the company's switches, the
// request and result grids, and an answered consult written into the order and saved, with a fake
// client registered in place of the real one.
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "services/Monitoramento.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <functional>
#include <QDate>
#include <QMessageBox>
#include <QTabWidget>

namespace {

// Answers a consult as the service would, without a network. It repeats the request id it was
// given and returns the same finished monitoring, 9001, for every request. Its state is static
// because the registered factory builds the instance, so a test holds no object to set up or ask.
struct ClienteRespondendo : IMonitoramento {
    // Lives across tests as a static, so SetUp sets it back to zero.
    static inline int chamadas = 0;
    static inline std::function<void()> aoChamar; // what else happens while the service answers
    TMonitoramento obterMonitoramento(const QString&, const QString&, const QString&, const QString& id, bool,
                                      const QString&, const QString&, const QString&) override
    {
        ++chamadas;
        // An empty std::function throws when called, and most tests leave this one unset. It runs
        // before the answer is built, so a change it makes to the database is there before the
        // window handles the answer.
        if (aoChamar)
            aoChamar();
        TMonitoramento m;
        m.idSolicitacao = id;
        m.status_solicitacao = QStringLiteral("2");
        m.monitoramento = QStringLiteral("9001");
        m.status_monitoramento = QStringLiteral("1");
        m.bioma = QStringLiteral("Cerrado");
        return m;
    }
};

// Runs the window over order 57 of a seeded list. A test sets the company switches and the request
// rows first, then calls abre, then builds the window over lista.
struct MonitoramentoJanela : ::testing::Test {
    // Declared first so that it is destroyed last, after the query that was made from it.
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;

    void SetUp() override
    {
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        ClienteRespondendo::chamadas = 0;
        // The factory registration is global, so it must be in place before a consult is pressed
        // and taken back in TearDown.
        RegistraMonitoramento([](cg::Database&, cg::Questions*) { return std::make_unique<ClienteRespondendo>(); });
    }
    void TearDown() override
    {
        RegistraMonitoramento({});
        // A test's hook captures its locals by reference. As the holder is static, it has to be
        // emptied before the next test could call it.
        ClienteRespondendo::aoChamar = {};
    }
    void abre()
    {
        // Builds a new query at each call, so the switch test can reopen the list after changing
        // the settings. The window of the previous pass is already gone by then.
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
    }
    // Asks the tab bar instead of the page, since a QTabWidget also hides pages that are merely
    // not current. A page taken out of the widget has index -1 and counts as not shown.
    static bool aba(QTabWidget* abas, QWidget* pagina) { return abas->isTabVisible(abas->indexOf(pagina)); }
    // Integration on and a pending request of the order's main property.
    void pendente()
    {
        // State 0 without a monitoring id is what makes the button offer a consult instead of a
        // new request. Property 3 is the order's main one, so the answer goes to the main number.
        ui.db.exec(QStringLiteral(
            "UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1;"
            "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
            " id_propriedade_rural, id_solicitacao, situacao_solicitacao) VALUES (1, 57, 3, 'SOL-1', 0)"));
    }
    // The order's stored numbers, main and receiving ("-" for none).
    QString numeros()
    {
        // In SQL, joining text with NULL gives NULL, so each number needs its own coalesce. A main
        // number alone reads "9001/-".
        return ui.committed(QStringLiteral("SELECT coalesce(numero_monitoramento_tac, '-') || '/' || coalesce(numero_monit_tac_receb, '-')"
                                           " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
            .toString();
    }
    QString solicitacao()
    {
        // No coalesce here: if one of the three columns were still NULL the whole text would be
        // NULL and the comparison would fail. There is no WHERE either, so it relies on the single
        // row from pendente.
        return ui.committed(QStringLiteral("SELECT situacao_solicitacao || '/' || id_monitoramento || '/' || bioma"
                                           " FROM torva_pec.ordem_compra_monitoramento"))
            .toString();
    }
};

} // namespace

TEST_F(MonitoramentoJanela, SwitchesShowTheControlsAndTheGridsHoldTheRequests)
{
    // The pair {0, 1} tells the two switches apart: the number panel must appear for a mandatory
    // number even without the integration.
    const struct {
        int integracao, obrigatorio;
    } casos[] = {{0, 0}, {0, 1}, {1, 0}};
    for (const auto& c : casos) {
        // Puts both switches in the failure text as two digits: integration on with an optional
        // number reads 10, the reverse reads 1.
        SCOPED_TRACE(c.integracao * 10 + c.obrigatorio);
        ui.db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = %1,"
                                  " obrigat_numero_monitoramento = %2")
                       .arg(c.integracao)
                       .arg(c.obrigatorio));
        // The request is already answered (state 2), so nothing is pending. One case alone has the
        // integration on, so the fixed id 1 is inserted once.
        if (c.integracao)
            ui.db.exec(QStringLiteral(
                "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
                " id_propriedade_rural, id_solicitacao, data_solicitacao, situacao_solicitacao, usuario_solicitacao,"
                " id_monitoramento, situacao_monitoramento, mensagem, bioma, parecer, data_conclusao) VALUES"
                " (1, 57, 3, 'SOL-1', now(), 2, 'COMPRADOR', 501, 1, 'Respondida pelo serviço', 'Cerrado',"
                " 'Sem restrições', now())"));
        abre();
        TF_OrdemCompraDetalhe janela(*lista);
        janela.codigoEmpresaLinha = 1;
        // Scripted before AlteraRegistro, which opens the window. The checks run while it is open,
        // and the callback has to end by leaving it.
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            const bool integracao = c.integracao == 1;
            // The panel is hidden when both switches are off: {0, 0} hides it, {0, 1} and {1, 0}
            // show it. isHidden reads the widget's own state, so a parent on another page doesn't
            // matter.
            EXPECT_EQ(janela.pnlNumeroMonitoramentoTac->isHidden(), !integracao && c.obrigatorio == 0);
            EXPECT_EQ(janela.btnIntegracaoNicePlanet->isHidden(), !integracao);
            EXPECT_EQ(janela.btnSolicitacaoReceb->isHidden(), !integracao);
            EXPECT_EQ(aba(janela.PageControl1, janela.tbPropriedadeRecebimento), integracao);
            EXPECT_EQ(aba(janela.PageControl2, janela.tabMonitoramento), integracao);
            if (integracao) {
                // The one inserted row feeds both grids, as a request and as a result.
                EXPECT_EQ(janela.Q_OrdemCompraMonitoramento->RecordCount(), 1);
                EXPECT_EQ(janela.Q_Monitoramento->RecordCount(), 1);
                EXPECT_EQ(janela.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));
                // The page must be current before the picture is taken, or another one would be
                // captured.
                janela.PageControl2->setCurrentWidget(janela.tabMonitoramento);
                cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.tabMonitoramento"));
                cgtest::expectCaptionsFit(janela);
            }
            janela.B_Sair->click();
        });
        janela.AlteraRegistro(*lista);
    }
}

TEST_F(MonitoramentoJanela, AnAnsweredConsultWritesTheNumberAndSavesTheOrder)
{
    pendente();
    abre();
    TF_OrdemCompraDetalhe janela(*lista);
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        // The caption follows the pending row, and turns back to a new request once the answer is
        // stored.
        EXPECT_EQ(janela.btnIntegracaoNicePlanet->text(), QStringLiteral("Consultar Monitoramento"));
        janela.btnIntegracaoNicePlanet->click();
        EXPECT_EQ(janela.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));
        EXPECT_EQ(janela.DBEdtNumeroTAC->text(), QStringLiteral("9001"));
        // No save question is scripted here, because the answered consult has already saved the
        // order.
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    // The receiving number stays empty, as the request was for the main property.
    EXPECT_EQ(numeros(), QStringLiteral("9001/-"));
    EXPECT_EQ(solicitacao(), QStringLiteral("2/9001/Cerrado"));
}

// A mandatory number left empty (blanks count as empty): the record window's close is refused with
// the warning once, after the question, the order stays pending and the number field has the focus.
TEST_F(MonitoramentoJanela, TheRecordWindowsCloseIsRefusedWithoutTheMandatoryNumber)
{
    // Two blanks are stored instead of NULL, so the check has to trim the number before judging it
    // empty.
    ui.db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET obrigat_numero_monitoramento = 1;"
                              "UPDATE torva_pec.ordem_compra_gado SET numero_monitoramento_tac = '  ' WHERE id_ordem_compra_gado = 57"));
    abre();
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        ASSERT_FALSE(janela.pnlNumeroMonitoramentoTac->isHidden());
        // Both messages are scripted before the click, since the click runs the whole close. The
        // question comes first and the warning follows the Yes.
        ui.script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
        ui.script->expectMessage(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "));
        janela.SpeedButton25->click();
        EXPECT_EQ(QApplication::focusWidget(), janela.DBEdtNumeroTAC);
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")).toString(),
              QStringLiteral("PE"));
}

// An answered consult whose order save is refused by a save check: the check's message, the
// answered row stays stored and the order keeps its stored number.
TEST_F(MonitoramentoJanela, ARefusedSaveAfterAnAnsweredConsultKeepsTheAnswer)
{
    pendente();
    abre();
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        // While the service answers, the company's limit changes: no slaughter date is within it.
        ClienteRespondendo::aoChamar = [&] { ui.db.exec(QStringLiteral("UPDATE torva_pec.parametros SET dias_limite_abate = -1")); };
        // A limit of -1 turns the range around: it starts at today + 1 and ends at today - 1. On
        // the 10th it would run from the 11th to the 9th, so no date fits and the save is refused.
        const QDate hoje = QDate::currentDate();
        ui.script->expectMessage(QStringLiteral("A Data do Abate deve estar entre: %1 A %2")
                                     .arg(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")),
                                          hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))));
        janela.btnIntegracaoNicePlanet->click();
        // The refused save must not send the consult again.
        EXPECT_EQ(ClienteRespondendo::chamadas, 1);
        // The number is still an unsaved edit of the order, so leaving asks about it, and No drops
        // it.
        ui.script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    // The request row was stored apart from the order, so the answer survives while the order's
    // number does not.
    EXPECT_EQ(numeros(), QStringLiteral("-/-"));
    EXPECT_EQ(solicitacao(), QStringLiteral("2/9001/Cerrado"));
}

// A new request whose priority dialog is cancelled: no call, no row, the order's priority unchanged.
TEST_F(MonitoramentoJanela, ACancelledPriorityDialogRequestsNothing)
{
    // The integration is on but no request row exists, so the button starts a new request and asks
    // for its priority first.
    ui.db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1"));
    abre();
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_EQ(janela.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));
        // Proves that the dialog came up. Without it the zero counts below would also hold if the
        // press had done nothing.
        bool mostrado = false;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhePrioridadeMonitoramento"), [&](QDialog& d) {
            mostrado = true;
            d.reject();
        });
        janela.btnIntegracaoNicePlanet->click();
        EXPECT_TRUE(mostrado);
        EXPECT_EQ(ClienteRespondendo::chamadas, 0);
        EXPECT_EQ(janela.Q_OrdemCompraMonitoramento->RecordCount(), 0);
        // The order row was posted into the list's cache before the request, as on every press.
        ui.script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    // Read again from the database after leaving, since the count inside the window came from its
    // own query.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_monitoramento")).toInt(), 0);
    // The cast to text lets the "-" stand for NULL beside the column's value.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT coalesce(prioridade_solicitacao::text, '-') FROM torva_pec.ordem_compra_gado"
                                          " WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              QStringLiteral("-"));
}
