// A new order as a new buyer makes it through the host, over the demo installation: the list's
// "&Novo", the parties typed, an item typed in its dialog, a payment term of 100 % typed in its grid,
// "&Grava"; the order closed from the list, then approved from the list by the company's approver
// in a session of his own. Each step checks what the window shows and what another session reads.
#include "platform/core/Formats.h"
#include "platform/ui/Grid.h"
#include "purchase_orders/U_OrdemCompraItens.h"
#include "tests/host/ListaDoHost.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class OrdemNovaPeloHost : public cgtest::ListaPeloHost {
protected:
    OrdemNovaPeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_ordem_nova")) {}
};

TEST_F(OrdemNovaPeloHost, DigitadaDoNadaGravadaFechadaEAprovada)
{
    const QString novas = QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado");
    const int antes = valor(novas).toInt();
    const QString estado = QStringLiteral(
        "SELECT o.situacao || '/' || a.codigo_entidade || '/' || p.codigo_entidade || '/' || o.cabeca || '/'"
        "       || round(o.valor_total, 2) || '/' || (SELECT coalesce(string_agg(f.codigo_forma_pagamento || ':' || f.porcentagem"
        "       || ':' || round(f.valor_parcela, 2), ','), '') FROM torva_pec.forma_pagamento_ordem_compra f"
        "        WHERE f.id_ordem_compra_gado = o.id_ordem_compra_gado)"
        "  FROM torva_pec.ordem_compra_gado o"
        "  JOIN torva_ven.entidade a ON a.id_entidade = o.id_entidade_acessor"
        "  JOIN torva_ven.entidade p ON p.id_entidade = o.id_entidade_proprietario"
        " WHERE o.id_ordem_compra_gado = %1");
    // 15 heads of 17 @ at 300.00.
    const QString total = QStringLiteral("76500.00");
    int numero = 0;
    usaLista([&](TF_OrdemCompra& w) {
        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
            auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
            janela.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            digita(janela.DBEdit1, QStringLiteral("2001"));
            digita(janela.DBEdit2, QStringLiteral("1001"));
            EXPECT_EQ(janela.DBEditNomePecuarista->text(), QStringLiteral("João Batista Pereira"));
            digita(janela.DBEdit3, QStringLiteral("1"));
            EXPECT_EQ(janela.DBEditNomePropriedade->text(), QStringLiteral("Fazenda Santa Rita"));
            digita(janela.DBEditCabeca, QStringLiteral("15"));

            // The item: its add stores the order first.
            janela.pageControlItens->setCurrentWidget(janela.tabItens);
            script->expectWindow(QStringLiteral("TF_OrdemCompraItens"), [&](QDialog& j) {
                auto& item = static_cast<TF_OrdemCompraItens&>(j);
                digita(item.DBEdit5, QStringLiteral("1"));
                digita(item.DBEdit1, QStringLiteral("1"));
                digita(item.DBEdit2, QStringLiteral("15"));
                digita(item.DBEdit3, QStringLiteral("17"));
                digita(item.DBEditValorUnitario, QStringLiteral("300"));
                item.B_Grava->click();
                EXPECT_FALSE(item.isVisible());
            });
            auto* inclui = janela.findChild<QToolButton*>(QStringLiteral("SpeedButton6"));
            ASSERT_TRUE(inclui);
            inclui->click();
            numero = int(janela.MainTable->FieldByName(QStringLiteral("Número Ordem Compra")).AsInteger());
            ASSERT_GT(numero, 0);
            EXPECT_EQ(valor(estado.arg(numero)), QStringLiteral("PE/2001/1001/15/%1/").arg(total));
            EXPECT_EQ(janela.findChild<QLabel*>(QStringLiteral("DBTextTotalCompra"))->text(),
                      cg::formatFloat(QStringLiteral("#,##0.00"), total.toDouble()));

            // The payment term: "Prazo 30 dias", duplicate, 100 %, typed in the grid's cells.
            janela.pageControlItens->setCurrentWidget(janela.tabFormaPagamento);
            auto* adiciona = janela.findChild<QToolButton*>(QStringLiteral("SpeedButton15"));
            auto* grade = janela.findChild<cg::GridView*>(QStringLiteral("view_FormaPagamento"));
            ASSERT_TRUE(adiciona && grade);
            ASSERT_TRUE(adiciona->isEnabled());
            adiciona->click();
            ASSERT_EQ(grade->model()->rowCount(), 1);
            digitaCelula(*grade, "Código", QStringLiteral("1"));
            digitaCelula(*grade, "ESPECIE_TITULO", QStringLiteral("DP"));
            digitaCelula(*grade, "Percentual", QStringLiteral("100"));
            cg::Query& termos = *grade->dataSet();
            EXPECT_EQ(termos.FieldByName(QStringLiteral("Descrição")).AsString(), QStringLiteral("Prazo 30 dias"));
            EXPECT_EQ(termos.FieldByName(QStringLiteral("Data")).AsDate(), QDate::currentDate().addDays(30));
            // The new row shown where it is typed, before anything is saved.
            cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraItensJanela.FormaPagamentoNova"));
            cgtest::expectCaptionsFit(janela);
            janela.B_Grava->click(); // the term and the order saved; the window closes
            EXPECT_FALSE(janela.isVisible());
        });
        w.B_Novo->click();
        ASSERT_GT(numero, 0);
        EXPECT_FALSE(emTransacao());
        EXPECT_EQ(valor(novas).toInt(), antes + 1);
        EXPECT_EQ(valor(estado.arg(numero)), QStringLiteral("PE/2001/1001/15/%1/1:100:%1").arg(total));

        // Closed from the list.
        escolhe(w, numero);
        ASSERT_TRUE(w.SpeedButton1->isEnabled());
        script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
        w.SpeedButton1->click();
        EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Situação")).AsString(), QStringLiteral("FE"));
        EXPECT_FALSE(emTransacao());
    });
    EXPECT_EQ(valor(estado.arg(numero)), QStringLiteral("FE/2001/1001/15/%1/1:100:%1").arg(total));

    // The approver, on his own session, approves it from the list.
    const cgtest::Cluster& c = db.cluster();
    entraComo(c.approver, c.approverPassword);
    usaLista([&](TF_OrdemCompra& w) {
        escolhe(w, numero);
        ASSERT_TRUE(w.SpeedButton4->isEnabled());
        cgtest::expectLogin(*script, c.approver, c.approverPassword);
        script->expectMessage(QStringLiteral("Deseja aprovar a ordem selecionada?"), QMessageBox::Yes);
        w.SpeedButton4->click();
        EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("Situação")).AsString(), QStringLiteral("AP"));
        EXPECT_FALSE(emTransacao());
    });
    EXPECT_EQ(valor(estado.arg(numero)), QStringLiteral("AP/2001/1001/15/%1/1:100:%1").arg(total));
    EXPECT_EQ(valor(QStringLiteral("SELECT upper(usuario_aprovacao) FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1")
                        .arg(numero)),
              c.approver.toUpper());
}

} // namespace
