// The purchase-order record window over the list's record: its pages, the switches applied to its
// controls, the show's steps, the save with pending term and lot edits, and the order it keeps by
// key.
#include "platform/core/Errors.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QTabWidget>
#include <QTest>

namespace {

struct Detalhe : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;

    void SetUp() override
    {
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        // The list's own record and statements, for the company's orders of the month.
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
    }
    void posiciona(int id) { ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), id)); }
    QVariant valor(const QString& sql) { return ui.committed(sql); }
};

// Every page of the window in the order of its tabs, with the captions the users know.
TEST_F(Detalhe, PagesInTheirOrderWithTheirCaptions)
{
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    janela.codigoEmpresaLinha = 1;
    QStringList paginas;
    for (int i = 0; i < janela.PageControl2->count(); ++i)
        paginas << janela.PageControl2->widget(i)->objectName() + u'=' + janela.PageControl2->tabText(i);
    EXPECT_EQ(paginas, QStringList({"TabSheet2=Negociação", "TabSheet5=Adiantamentos", "TabSheet12=Lotes Abate",
                                    "TabSheet9=Recebimento", "tabContaBancaria=Contas Bancárias",
                                    "tabApiIntegracao=API Integração", "TabSheet3=Observação", "tabMonitoramento=Monitoramento",
                                    "TbS_GuiaRecolhimentoICMS=Guia Recolhimento ICMS"}));
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_EQ(janela.DBEdit2->text(), QStringLiteral("100"));
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe"));
        cgtest::expectCaptionsFit(janela);
        for (int i = 1; i < janela.PageControl2->count(); ++i) {
            if (janela.PageControl2->isTabVisible(i)) {
                janela.PageControl2->setCurrentIndex(i);
                cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.") + janela.PageControl2->widget(i)->objectName());
            }
        }
        janela.PageControl2->setCurrentIndex(2);
        janela.pgContratos->setCurrentIndex(1);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.TabSheet1"));
        janela.PageControl2->setCurrentIndex(0);
        janela.PageControl1->setCurrentIndex(1);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.TabPesoVivo"));
        janela.PageControl1->setCurrentIndex(2);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.tbPropriedadeRecebimento"));
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

} // namespace
