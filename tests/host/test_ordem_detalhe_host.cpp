// The order record window as a new user reaches it through the host, over the demo installation:
// the list opened by the host's entry point, an order opened from its card, fields typed and left
// as a user does, "&Grava", and the settlement released and undone on the contract page. Each step
// checks what the window shows and what another session reads.
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "tests/host/ListaDoHost.h"
#include "tests/support/StatusRoad.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kNumero = QStringLiteral("Número Ordem Compra");

class DetalhePeloHost : public cgtest::ListaPeloHost {
protected:
    DetalhePeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_detalhe")) {}

    // The order's card double-clicked on the planner; `uso` walks the record window it opens.
    void abre(TF_OrdemCompra& w, int numero, const std::function<void(TF_OrdemCompraDetalhe&)>& uso)
    {
        const cg::Planner::Card* k = cgtest::cardOf(*w.DBPlanner2, numero);
        ASSERT_TRUE(k) << numero;
        // A day left of the visible ones is scrolled to, as the user does with the scroll bar.
        if (!w.DBPlanner2->viewport()->rect().contains(w.DBPlanner2->cardRect(*k)))
            w.DBPlanner2->horizontalScrollBar()->setValue(k->column * cg::Planner::DayWidth);
        const QPoint ponto = w.DBPlanner2->cardRect(*k).center();
        QTest::mouseClick(w.DBPlanner2->viewport(), Qt::LeftButton, {}, ponto);
        ASSERT_EQ(w.MainTable->FieldByName(kNumero).AsInteger(), numero);
        bool aberta = false;
        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
            aberta = true;
            auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
            janela.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            uso(janela);
        });
        QTest::mouseDClick(w.DBPlanner2->viewport(), Qt::LeftButton, {}, ponto);
        EXPECT_TRUE(aberta);
    }
    // Typed as a user does: focus, the text over what was there, Tab to leave.
    static void digita(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
    }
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

} // namespace
