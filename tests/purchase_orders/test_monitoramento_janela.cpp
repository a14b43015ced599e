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

#include <QTabWidget>

namespace {

struct ClienteRespondendo : IMonitoramento {
    TMonitoramento obterMonitoramento(const QString&, const QString&, const QString&, const QString& id, bool,
                                      const QString&, const QString&, const QString&) override
    {
        TMonitoramento m;
        m.idSolicitacao = id;
        m.status_solicitacao = QStringLiteral("2");
        m.monitoramento = QStringLiteral("9001");
        m.status_monitoramento = QStringLiteral("1");
        m.bioma = QStringLiteral("Cerrado");
        return m;
    }
};

struct MonitoramentoJanela : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;

    void SetUp() override
    {
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        RegistraMonitoramento([](cg::Database&, cg::Questions*) { return std::make_unique<ClienteRespondendo>(); });
    }
    void TearDown() override { RegistraMonitoramento({}); }
    void abre()
    {
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
    }
    static bool aba(QTabWidget* abas, QWidget* pagina) { return abas->isTabVisible(abas->indexOf(pagina)); }
};

} // namespace

TEST_F(MonitoramentoJanela, SwitchesShowTheControlsAndTheGridsHoldTheRequests)
{
    const struct {
        int integracao, obrigatorio;
    } casos[] = {{0, 0}, {0, 1}, {1, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.integracao * 10 + c.obrigatorio);
        ui.db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = %1,"
                                  " obrigat_numero_monitoramento = %2")
                       .arg(c.integracao)
                       .arg(c.obrigatorio));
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
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            const bool integracao = c.integracao == 1;
            EXPECT_EQ(janela.pnlNumeroMonitoramentoTac->isHidden(), !integracao && c.obrigatorio == 0);
            EXPECT_EQ(janela.btnIntegracaoNicePlanet->isHidden(), !integracao);
            EXPECT_EQ(janela.btnSolicitacaoReceb->isHidden(), !integracao);
            EXPECT_EQ(aba(janela.PageControl1, janela.tbPropriedadeRecebimento), integracao);
            EXPECT_EQ(aba(janela.PageControl2, janela.tabMonitoramento), integracao);
            if (integracao) {
                EXPECT_EQ(janela.Q_OrdemCompraMonitoramento->RecordCount(), 1);
                EXPECT_EQ(janela.Q_Monitoramento->RecordCount(), 1);
                EXPECT_EQ(janela.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));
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
    ui.db.exec(QStringLiteral(
        "UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1;"
        "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
        " id_propriedade_rural, id_solicitacao, situacao_solicitacao) VALUES (1, 57, 3, 'SOL-1', 0)"));
    abre();
    TF_OrdemCompraDetalhe janela(*lista);
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_EQ(janela.btnIntegracaoNicePlanet->text(), QStringLiteral("Consultar Monitoramento"));
        janela.btnIntegracaoNicePlanet->click();
        EXPECT_EQ(janela.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));
        EXPECT_EQ(janela.DBEdtNumeroTAC->text(), QStringLiteral("9001"));
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT numero_monitoramento_tac || '/' || coalesce(numero_monit_tac_receb, '-')"
                                          " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              QStringLiteral("9001/-"));
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT situacao_solicitacao || '/' || id_monitoramento || '/' || bioma"
                                          " FROM torva_pec.ordem_compra_monitoramento"))
                  .toString(),
              QStringLiteral("2/9001/Cerrado"));
}
