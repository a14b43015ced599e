// The order record window as a new user reaches it through the host, over the demo installation:
// the list opened by the host's entry point, an order opened from its card, fields typed and left
// as a user does, "&Grava", the settlement released and undone on the contract page, and an item
// added with the totals it moves, a discount changed, the cash consulted, and the monitoring asked
// and consulted through the real client. Each step
// checks what the window shows and what another session reads.
#include "platform/core/Formats.h"
#include "purchase_orders/U_DisponibilidadeCaixaDetalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "purchase_orders/U_OrdemCompraAdiantamentosJanela.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "purchase_orders/U_OrdemCompraItens.h"
#include "purchase_orders/U_TabelaDescontoDetalhe.h"
#include "tests/host/ListaDoHost.h"
#include "tests/purchase_orders/ApiMonitoramento.h"
#include "tests/support/StatusRoad.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DetalhePeloHost : public cgtest::ListaPeloHost {
protected:
    DetalhePeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_detalhe")) {}
};

// João Batista Pereira's pending order of today goes to Agropecuária Boa Vista and its farm: typed,
// saved, closed; opened again from the list it shows them, and they are stored. His farm is under
// the raw-material contract, the new one is not: the contract's terms shown at the opening go with
// the old property and are not saved with the new one, and closing the reopened order asks nothing.
TEST_F(DetalhePeloHost, DonoEPropriedadeDigitadosSaoGravadosEReabertos)
{
    const int numero = valor(QStringLiteral("SELECT min(o.id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado o"
                                            "  JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario"
                                            " WHERE o.situacao = 'PE' AND e.codigo_entidade = 1001"))
                           .toInt();
    ASSERT_GT(numero, 0);
    const QString gravados =
        QStringLiteral("SELECT e.codigo_entidade || '/' || p.descricao || '/' || coalesce(o.ajuste_macho_prazo, 0)"
                       "       || coalesce(o.tipo_ajuste_macho_prazo, '-') || '/' || coalesce(o.percentual_acrescimo_funrural, 0)"
                       "  FROM torva_pec.ordem_compra_gado o"
                       "  JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario"
                       "  JOIN torva_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural"
                       " WHERE o.id_ordem_compra_gado = %1")
            .arg(numero);
    ASSERT_EQ(valor(gravados), QStringLiteral("1001/Fazenda Santa Rita/0-/0"));
    usaLista([&](TF_OrdemCompra& w) {
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("1001"));
            digita(d.DBEdit2, QStringLiteral("1002"));
            EXPECT_EQ(d.DBEditNomePecuarista->text(), QStringLiteral("Agropecuária Boa Vista Ltda"));
            digita(d.DBEdit3, QStringLiteral("2"));
            EXPECT_EQ(d.DBEditNomePropriedade->text(), QStringLiteral("Fazenda Boa Vista"));
            d.B_Grava->click(); // saves and closes
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_FALSE(emTransacao());
        EXPECT_EQ(valor(gravados), QStringLiteral("1002/Fazenda Boa Vista/0-/0"));
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("1002"));
            EXPECT_EQ(d.DBEditNomePecuarista->text(), QStringLiteral("Agropecuária Boa Vista Ltda"));
            EXPECT_EQ(d.DBEdit3->text(), QStringLiteral("2"));
            EXPECT_EQ(d.DBEditNomePropriedade->text(), QStringLiteral("Fazenda Boa Vista"));
            d.B_Sair->click();
        });
    });
    EXPECT_EQ(valor(gravados), QStringLiteral("1002/Fazenda Boa Vista/0-/0"));
}

// The demo contract order: on its contract page the settlement is released (the caption turns to
// the undo, the release and its indicator rows stored) and undone (all of it back). Opened again, it
// shows the prices computed for display and closes without asking to save them.
TEST_F(DetalhePeloHost, LiberaEDesfazOAcertoDaOrdemDeContrato)
{
    const int numero =
        valor(QStringLiteral("SELECT min(id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado WHERE id_contrato_mp = 1")).toInt();
    ASSERT_GT(numero, 0);
    const QString gravados =
        QStringLiteral("SELECT o.liberado_para_acerto || '/' || CASE WHEN o.usuario_liberacao_acerto IS NULL THEN '-'"
                       "            WHEN upper(o.usuario_liberacao_acerto) = upper('%2') THEN 'comprador'"
                       "            ELSE o.usuario_liberacao_acerto END"
                       "       || '/' || coalesce(to_char(o.data_liberacao_acerto, 'YYYY-MM-DD'), '-') || '/'"
                       "       || (SELECT count(*) FROM torva_pec.ordem_compra_gado_indicador i"
                       "            WHERE i.id_ordem_compra_gado = o.id_ordem_compra_gado)"
                       "  FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = %1")
            .arg(numero)
            .arg(db.cluster().buyer);
    const QString hoje = valor(QStringLiteral("SELECT to_char(current_date, 'YYYY-MM-DD')"));
    ASSERT_EQ(valor(gravados), QStringLiteral("0/-/-/0"));
    usaLista([&](TF_OrdemCompra& w) {
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            d.PageControl2->setCurrentWidget(d.TabSheet12);
            d.pgContratos->setCurrentWidget(d.TabSheet1);
            ASSERT_TRUE(d.btnLiberarAcerto->isVisible());
            EXPECT_EQ(d.btnLiberarAcerto->text(), QStringLiteral("Liberar Acerto"));
            script->expectMessage(QStringLiteral("Confirma a Liberação do Acerto?"), QMessageBox::Yes);
            d.btnLiberarAcerto->click();
            EXPECT_EQ(d.btnLiberarAcerto->text(), QStringLiteral("Desfazer Liberação Acerto"));
            const QString liberado = valor(gravados);
            EXPECT_TRUE(liberado.startsWith(QStringLiteral("1/comprador/") + hoje + u'/')) << liberado.toStdString();
            EXPECT_NE(liberado.section(u'/', 3, 3), QStringLiteral("0"));

            script->expectMessage(QStringLiteral("Confirma Desfazer a Liberação do Acerto?"), QMessageBox::Yes);
            d.btnLiberarAcerto->click();
            EXPECT_EQ(d.btnLiberarAcerto->text(), QStringLiteral("Liberar Acerto"));
            EXPECT_EQ(valor(gravados), QStringLiteral("0/-/-/0"));
            d.B_Sair->click();
        });
        EXPECT_FALSE(emTransacao());
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            EXPECT_EQ(d.btnLiberarAcerto->text(), QStringLiteral("Liberar Acerto"));
            EXPECT_GT(d.MainTable->FieldByName(QStringLiteral("MEDIA_INDICADORES")).AsFloat(), 0);
            d.B_Sair->click();
        });
    });
    EXPECT_EQ(valor(gravados), QStringLiteral("0/-/-/0"));
}

// The demo order buying two species gets a third one: typed in the item dialog and saved, the
// order's totals and instalments move as stored, and the window left without saving shows, opened
// again, what is stored. On the same order a discount row's percentage is changed and the cash of
// the next business days is consulted from the payment page.
TEST_F(DetalhePeloHost, UmItemNovoMoveTotaisEParcelasEOsDescontosEOCaixaSeConsultam)
{
    const int numero =
        valor(QStringLiteral("SELECT max(id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado WHERE situacao = 'PE'")).toInt();
    ASSERT_GT(numero, 0);
    // The purchase authority on; the buyer may change the discount table.
    valor(QStringLiteral("UPDATE torva_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
                         "UPDATE torva_rh.funcionario SET altera_tab_desconto_gado = 1 WHERE codigo_funcionario = 1"));
    const QString totais = QStringLiteral(
                               "SELECT round(o.valor_total, 2) || '/' || o.cabeca || '/' || (SELECT round(sum(f.valor_parcela), 2)"
                               "  FROM torva_pec.forma_pagamento_ordem_compra f WHERE f.id_ordem_compra_gado = o.id_ordem_compra_gado)"
                               "  FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = %1")
                               .arg(numero);
    const QString antes = valor(totais);
    const QString descontos = QStringLiteral("SELECT string_agg(percentual_desconto::text, ',' ORDER BY id_oc_tabela_desconto)"
                                             "  FROM torva_pec.ordem_compra_tabela_desconto WHERE id_ordem_compra_gado = %1")
                                  .arg(numero);
    QString depois;
    usaLista([&](TF_OrdemCompra& w) {
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            d.pageControlItens->setCurrentWidget(d.tabItens);
            script->expectWindow(QStringLiteral("TF_OrdemCompraItens"), [&](QDialog& janela) {
                auto& item = static_cast<TF_OrdemCompraItens&>(janela);
                digita(item.DBEdit5, QStringLiteral("1"));
                digita(item.DBEdit1, QStringLiteral("2"));
                digita(item.DBEdit2, QStringLiteral("5"));
                digita(item.DBEdit3, QStringLiteral("16"));
                digita(item.DBEditValorUnitario, QStringLiteral("280"));
                item.B_Grava->click();
            });
            auto* inclui = d.findChild<QToolButton*>(QStringLiteral("SpeedButton6"));
            ASSERT_TRUE(inclui);
            inclui->click();
            depois = valor(totais);
            EXPECT_NE(depois, antes);
            const QStringList partes = depois.split(u'/');
            ASSERT_EQ(partes.size(), 3);
            // The instalments, each to the cent, add up to the new total.
            EXPECT_NEAR(partes[2].toDouble(), partes[0].toDouble(), 0.015);
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("DBTextTotalCompra"))->text(),
                      cg::formatFloat(QStringLiteral("#,##0.00"), partes[0].toDouble()));
            d.B_Sair->click(); // nothing left to save: no question
        });
        EXPECT_FALSE(emTransacao());
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            const QStringList partes = depois.split(u'/');
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("DBTextTotalCompra"))->text(),
                      cg::formatFloat(QStringLiteral("#,##0.00"), partes[0].toDouble()));
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("DBTextCabecas"))->text(), partes[1]);

            // A discount row's percentage.
            d.pageControlItens->setCurrentWidget(d.tabTabelaDesconto);
            script->expectWindow(QStringLiteral("TF_TabelaDescontoDetalhe"), [&](QDialog& janela) {
                auto& linha = static_cast<TF_TabelaDescontoDetalhe&>(janela);
                digita(linha.edtDesconto, QStringLiteral("7,5"));
                linha.B_Grava->click();
            });
            auto* altera = d.findChild<QToolButton*>(QStringLiteral("btnAlterarTabelaDesconto"));
            ASSERT_TRUE(altera);
            ASSERT_TRUE(altera->isEnabled());
            altera->click();
            EXPECT_TRUE(valor(descontos).contains(QStringLiteral("7.5"))) << valor(descontos).toStdString();

            // The cash of the next seven business days from the first instalment's due date.
            d.pageControlItens->setCurrentWidget(d.tabFormaPagamento);
            auto* caixa = d.findChild<QToolButton*>(QStringLiteral("btnDisponibilidadeCaixa"));
            ASSERT_TRUE(caixa);
            ASSERT_TRUE(caixa->isVisible());
            script->expectWindow(QStringLiteral("TF_DisponibilidadeCaixaDetalhe"), [&](QDialog& janela) {
                auto& consulta = static_cast<TF_DisponibilidadeCaixaDetalhe&>(janela);
                EXPECT_EQ(consulta.cxGrid1->model()->rowCount(), 7);
                consulta.B_Sair->click();
            });
            caixa->click();
            d.B_Sair->click();
        });
    });
    EXPECT_EQ(valor(totais), depois);
}

// The first pending demo order, whose main property's request was answered, asks the monitoring
// service again through the real client: the API played by an HTTPS peer on loopback that the
// installation's CA file verifies. The new request goes out with the priority chosen in its dialog
// and stores the service's id; the next press consults it, and the answer's number is saved with
// the order.
TEST_F(DetalhePeloHost, SolicitacaoEConsultaDeMonitoramentoPeloClienteReal)
{
    const int numero = valor(QStringLiteral("SELECT min(id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado WHERE situacao = 'PE'")).toInt();
    ASSERT_GT(numero, 0);
    cgtest::ApiMonitoramento api;
    api.responde("POST /api/auth", R"({"X-Token":"tk-9"})");
    api.responde("POST /api/solicitacao", R"({"error":false,"status":"ok","insert_id":77,"data_solicitacao":"2026-03-05 14:07:09"})");
    api.responde("GET /api/solicitacao/77", R"([{"status":"ok","status_solicitacao":"2","parecer":"ok"}])");
    api.responde("GET /api/monitoramento/77", R"([{"id":900,"situacao":1,"biomas":"Cerrado"}])");
    valor(QStringLiteral("UPDATE torva_mat.integracao_api SET url = '%1/api/', senha = 's3nh@' WHERE nome = 'SMGEO';"
                         "UPDATE torva_pec.pecuarista SET id_integracao = '501';"
                         "UPDATE torva_pec.propriedade_rural SET codigo_fazenda_integracao = '3001', numero_car = coalesce(numero_car, 'MS-1')"
                         " WHERE id_propriedade_rural = (SELECT id_propriedade_rural FROM torva_pec.ordem_compra_gado"
                         "  WHERE id_ordem_compra_gado = %2)")
              .arg(api.origin())
              .arg(numero));
    const QString gravado = QStringLiteral("SELECT numero_monitoramento_tac FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1")
                                .arg(numero);
    usaLista([&](TF_OrdemCompra& w) {
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            ASSERT_TRUE(d.btnIntegracaoNicePlanet->isVisible());
            EXPECT_EQ(d.btnIntegracaoNicePlanet->text(), QStringLiteral("Solicitar Monitoramento"));
            script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhePrioridadeMonitoramento"), [&](QDialog& janela) {
                auto& prioridade = static_cast<TF_OrdemCompraDetalhePrioridadeMonitoramento&>(janela);
                prioridade.btnSolicitar->click();
            });
            script->expectMessage(QStringLiteral("Operação realizada com sucesso!"));
            d.btnIntegracaoNicePlanet->click();
            EXPECT_EQ(d.btnIntegracaoNicePlanet->text(), QStringLiteral("Consultar Monitoramento"));

            script->expectMessage(QStringLiteral("Operação realizada com sucesso!"));
            d.btnIntegracaoNicePlanet->click();
            EXPECT_EQ(d.DBEdtNumeroTAC->text(), QStringLiteral("900"));
            EXPECT_EQ(valor(gravado), QStringLiteral("900"));
            d.B_Sair->click();
        });
    });
    EXPECT_EQ(api.caminhos(), QStringList({"POST /api/auth", "POST /api/solicitacao", "POST /api/auth", "GET /api/solicitacao/77",
                                     "GET /api/monitoramento/77"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(situacao_solicitacao || ':' || coalesce(id_monitoramento::text, '-'), ','"
                                   " ORDER BY id_ordem_compra_monitoramento) FROM torva_pec.ordem_compra_monitoramento"
                                   " WHERE id_solicitacao = '77'")),
              QStringLiteral("2:900"));
}

// Agropecuária Boa Vista's pending order pays an advance of 15 000,00 that has no title yet. From
// its advances page "Gera Título" opens the title prefilled for the advance: origin, supplier and
// installments locked, no new title, the value shown but not typed over, the company free and the
// issue date the server's; "&Grava" stores it and the advance keeps its key. The same button then
// opens the stored title for change, still without a new title and with its origin locked.
TEST_F(DetalhePeloHost, OTituloDoAdiantamentoEGeradoGravadoEReaberto)
{
    const int numero = valor(QStringLiteral("SELECT min(o.id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado o"
                                            "  JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario"
                                            " WHERE o.situacao = 'PE' AND e.codigo_entidade = 1002"))
                           .toInt();
    ASSERT_GT(numero, 0);
    const QString titulo = QStringLiteral("SELECT coalesce(t.numero_titulo || '/' || t.origem || '/' || round(t.valor, 2), '-')"
                                          "  FROM torva_pec.adiantamento_compra_gado a"
                                          "  LEFT JOIN torva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = a.sequencial_titulo_pagar"
                                          " WHERE a.id_ordem_compra_gado = %1 AND a.valor = 15000")
                               .arg(numero);
    ASSERT_EQ(valor(titulo), QStringLiteral("-"));
    usaLista([&](TF_OrdemCompra& w) {
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            // The advances' page, as the user clicks its tab, and the advance's row.
            auto* abas = qobject_cast<QTabWidget*>(d.TabSheet5->parentWidget()->parentWidget());
            ASSERT_TRUE(abas);
            QTabBar* barra = abas->tabBar();
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(abas->indexOf(d.TabSheet5)).center());
            ASSERT_EQ(abas->currentWidget(), d.TabSheet5);
            cg::Query& adiantamentos = *d.adiantamentos->Q_Adiantamento;
            ASSERT_TRUE(adiantamentos.Locate(QStringLiteral("VALOR"), 15000));
            const QModelIndex linha = d.DBGrid15->model()->index(adiantamentos.RecNo() - 1, 0);
            QTest::mouseClick(d.DBGrid15->viewport(), Qt::LeftButton, {}, d.DBGrid15->visualRect(linha).center());
            ASSERT_TRUE(d.SpeedButton7->isEnabled());

            script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& janela) {
                auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(janela);
                t.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
                EXPECT_FALSE(t.RG_Origem->isEnabled());
                EXPECT_TRUE(t.RG_Origem->ReadOnly);
                EXPECT_FALSE(t.DBEdit2->isEnabled());
                EXPECT_FALSE(t.b_Fornecedor->isEnabled());
                EXPECT_FALSE(t.b_parcela->isEnabled());
                EXPECT_FALSE(t.B_Novo->isEnabled());
                EXPECT_TRUE(t.DBEdit7->isEnabled());
                EXPECT_TRUE(t.DBEdit7->isReadOnly());
                EXPECT_TRUE(t.DBEdit20->isEnabled());
                EXPECT_FALSE(t.DBDateEdit1->isEnabled());
                EXPECT_EQ(t.PageControl1->tabText(t.PageControl1->indexOf(t.TabSheet6)), QStringLiteral("Compensação"));
                // Ins starts no other title.
                t.Novo1->trigger();
                EXPECT_EQ(t.MainTable->State(), cg::dsInsert);
                t.B_Grava->click(); // saves and closes
            });
            d.SpeedButton7->click();
            EXPECT_EQ(valor(titulo), QStringLiteral("%1/A/15000.00").arg(numero));
            EXPECT_EQ(d.SpeedButton7->toolTip(), QStringLiteral("Modifica Título"));

            script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& janela) {
                auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(janela);
                EXPECT_EQ(t.MainTable->State(), cg::dsEdit);
                EXPECT_FALSE(t.B_Novo->isVisible());
                EXPECT_FALSE(t.Novo1->isEnabled());
                EXPECT_FALSE(t.RG_Origem->isEnabled());
                EXPECT_TRUE(t.RG_Origem->ReadOnly);
                EXPECT_FALSE(t.DBEdit2->isEnabled());
                EXPECT_FALSE(t.b_parcela->isEnabled());
                t.B_Sair->click();
            });
            d.SpeedButton7->click();
            d.B_Sair->click();
        });
    });
    EXPECT_FALSE(emTransacao());
    EXPECT_EQ(valor(titulo), QStringLiteral("%1/A/15000.00").arg(numero));
}

} // namespace
