// The order's items and payment-term pages of the record window and the item dialog: an item typed
// and saved moves the order's totals and instalments, which the record shows as stored; a refused
// item writes nothing and keeps the dialog open.
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_DisponibilidadeCaixaDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalheInsereTabelaDesconto.h"
#include "purchase_orders/U_OrdemCompraItens.h"
#include "purchase_orders/U_OrdemCompraItensJanela.h"
#include "purchase_orders/U_TabelaDescontoDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Breed code 10, a second species, weighing classes of both species for company 1.
const char* const kItens =
    "INSERT INTO torva_pec.raca (id_raca, codigo_raca, descricao) VALUES (100, 10, 'Nelore');"
    "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (2, 'Vaca Gorda');"
    "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa)"
    " VALUES (1, 'Boi', 1, 1), (2, 'Vaca', 2, 1);"
    "UPDATE torva_pec.item_ordem_compra_gado SET id_raca = 100;"
    "SELECT setval('torva_pec.sq_item_ordem_compra_gado', 10)";

struct ItensJanela : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;

    void SetUp() override
    {
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        ui.db.exec(QString::fromUtf8(kItens));
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
    }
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
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    LigaItensOrdem(janela);
    const double total = 12 * 520.5 * 310.25 + 5 * 16 * 310;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        janela.pageControlItens->setCurrentWidget(janela.tabItens);
        auto* itens = janela.findChild<QTableView*>(QStringLiteral("DBGrid13"));
        ASSERT_TRUE(itens);
        EXPECT_EQ(itens->model()->rowCount(), 1);
        // A refusal keeps the dialog open with what was typed; the second try is saved.
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraItens"), [&](QDialog& d) {
            auto& dialogo = static_cast<TF_OrdemCompraItens&>(d);
            EXPECT_TRUE(dialogo.mmJustificativa->isHidden());
            EXPECT_EQ(dialogo.height(), 256);
            digita(dialogo.DBEdit5, QStringLiteral("10"));
            digita(dialogo.DBEdit1, QStringLiteral("1"));
            digita(dialogo.DBEdit2, QStringLiteral("5"));
            digita(dialogo.DBEdit3, QStringLiteral("16"));
            digita(dialogo.DBEditValorUnitario, QStringLiteral("310"));
            ui.script->expectMessage(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."));
            dialogo.B_Grava->click();
            EXPECT_TRUE(dialogo.isVisible());
            digita(dialogo.DBEdit1, QStringLiteral("2"));
            dialogo.DBEdit2->setFocus();
            EXPECT_EQ(dialogo.DBTextEspecie->text(), QStringLiteral("Vaca Gorda"));
            cgtest::saveShot(dialogo, QStringLiteral("U_OrdemCompraItens"));
            cgtest::expectCaptionsFit(dialogo);
            dialogo.B_Grava->click();
        });
        auto* incluir = janela.findChild<QToolButton*>(QStringLiteral("SpeedButton6"));
        ASSERT_TRUE(incluir);
        incluir->click();
        EXPECT_EQ(itens->model()->rowCount(), 2);
        EXPECT_DOUBLE_EQ(ui.committed(QStringLiteral("SELECT valor_total FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                             .toDouble(),
                         total);
        EXPECT_NEAR(ui.committed(QStringLiteral("SELECT valor_parcela FROM torva_pec.forma_pagamento_ordem_compra")).toDouble(), total, 0.005);
        // The record holds the stored totals: nothing of them is left to save.
        EXPECT_DOUBLE_EQ(lista->FieldByName(QStringLiteral("Valor Total")).AsFloat(), total);
        EXPECT_EQ(lista->FieldByName(QStringLiteral("CABECA")).AsFloat(), 17);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraItensJanela"));
        cgtest::expectCaptionsFit(janela);
        janela.pageControlItens->setCurrentWidget(janela.tabFormaPagamento);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraItensJanela.tabFormaPagamento"));
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 57")).toInt(), 2);
}

} // namespace

namespace {

// The discount page's dialogs and the cash consult: a percentage above 100 is refused and the row
// keeps its value; the filter copies the rows the order lacks; the consult lists seven days.
TEST_F(ItensJanela, DiscountDialogsAndTheCashConsult)
{
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao) VALUES (1, 'Macho');"
        "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'Boa');"
        "INSERT INTO torva_pec.tabela_desconto (id_tabela_desconto, codigo_empresa, id_classificacao_pesagem, id_tipificacao_gado,"
        " id_qualidade_carcaca, percentual_desconto) VALUES (1, 1, 1, 1, 1, 2), (2, 1, 2, 1, 1, 3);"
        "INSERT INTO torva_pec.ordem_compra_tabela_desconto (id_oc_tabela_desconto, id_ordem_compra_gado, id_tabela_desconto,"
        " percentual_desconto) VALUES (1, 57, 1, 2);"
        "SELECT setval('torva_pec.sq_ordem_compra_tabela_descont', 10)"));
    auto tabela = ui.query({});
    tabela->SQL().setLines(SqlTabelaDescontoOrdem());
    cg::UpdateSQL atualizacao;
    PreparaAtualizacaoTabelaDesconto(atualizacao);
    tabela->setCachedUpdates(true);
    tabela->setUpdateObject(&atualizacao);
    tabela->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(57);
    tabela->Open();
    TF_TabelaDescontoDetalhe linha(*tabela);
    ui.script->expectWindow(QStringLiteral("TF_TabelaDescontoDetalhe"), [&](QDialog&) {
        EXPECT_FALSE(linha.edtEspecie->isEnabled());
        digita(linha.edtDesconto, QStringLiteral("101"));
        ui.script->expectMessage(QStringLiteral("O percentual de desconto deve estar entre 0 e 100!"));
        linha.B_Grava->click();
        cgtest::saveShot(linha, QStringLiteral("U_TabelaDescontoDetalhe"));
        cgtest::expectCaptionsFit(linha);
        digita(linha.edtDesconto, QStringLiteral("4,5"));
        linha.B_Grava->click();
    });
    linha.AlteraRegistro(*tabela);
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT percentual_desconto FROM torva_pec.ordem_compra_tabela_desconto")).toDouble(), 4.5);

    TF_OrdemCompraDetalheInsereTabelaDesconto filtro(57, 1);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalheInsereTabelaDesconto"), [&](QDialog&) {
        EXPECT_EQ(filtro.lblEspecie->text(), QStringLiteral("< Todas >"));
        cgtest::saveShot(filtro, QStringLiteral("U_OrdemCompraDetalheInsereTabelaDesconto"));
        cgtest::expectCaptionsFit(filtro);
        ui.script->expectMessage(QStringLiteral("Existem 1 registro(s) a ser(em) gerados. Deseja continuar?"), QMessageBox::Yes);
        filtro.btnConfirma->click();
    });
    filtro.ShowModal();
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_tabela_desconto")).toInt(), 2);

    TF_DisponibilidadeCaixaDetalhe consulta;
    consulta.vCodigoEmpresa = 1;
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
