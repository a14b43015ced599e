// The title list with its detail window and receipts registered, over the demo titles: "&Altera"
// opens the detail window on the current title, "&Recibo" prints the selected titles' receipts
// and refuses when the current title is not among them.
#include "framework/dialogs/U_Preview.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/Shots.h"
#include "tests/payables/JanelasTitulos.h"
#include "tests/support/TestDatabase.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ListaDetalhe : cgtest::JanelasTitulos {
    void SetUp() override
    {
        JanelasTitulos::SetUp();
        // A part payment of the open title the receipt prints.
        QSqlQuery(db.connectOwner(QStringLiteral("lista_detalhe_dono")))
            .exec(QStringLiteral("INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar,"
                                 " codigo_tipo_baixa, data_pagamento, valor_liquido)"
                                 " SELECT 99001, sequencial_titulo_pagar, 1, current_date, 500"
                                 " FROM torva_fin.titulo_pagar WHERE numero_titulo = '1001-1/2026'"));
    }
    // Makes the title `corrente` current, then selects the rows of `numeros` (read by row number:
    // moving the current row would move the grid's selection).
    static void seleciona(TF_Titulo_Pagar& lista, const QStringList& numeros, const QString& corrente)
    {
        cg::Query& q = *lista.Q_TituloPagar;
        ASSERT_TRUE(q.Locate(QStringLiteral("NUMERO_TITULO"), corrente));
        QItemSelectionModel* selecao = lista.DBGrid1->selectionModel();
        selecao->clearSelection();
        const cg::Field& numero = q.FieldByName(QStringLiteral("NUMERO_TITULO"));
        for (int linha = 1; linha <= q.RecordCount(); ++linha)
            if (numeros.contains(numero.ValueAt(linha).toString()))
                selecao->select(lista.DBGrid1->model()->index(linha - 1, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(ListaDetalhe, AlteraOpensTheDetailAndReciboPrintsTheSelection)
{
    QWidget& chamador = cgtest::showCallingWindow(*new QWidget);
    auto apaga = qScopeGuard([&] { delete &chamador; });
    TF_Titulo_Pagar lista(&chamador);
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    auto* detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(lista.Detalhe.get());
    ASSERT_NE(detalhe, nullptr);

    ASSERT_TRUE(lista.Q_TituloPagar->Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("1001-1/2026")));
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        EXPECT_EQ(detalhe->DBEdit1->text(), QStringLiteral("1001-1/2026"));
        EXPECT_TRUE(detalhe->AtivaOuDesativa);
        // A manual title while the list is on screen: only "Outras Despesas" among the first seven.
        for (int i = 0; i <= 6; ++i)
            EXPECT_EQ(detalhe->itemOrigemHabilitado(i), i == 3) << i;
        cgtest::expectOver(*detalhe, lista);
        detalhe->B_Sair->click();
    });
    lista.B_Altera->click();

    // The current title not among the selected ones: refused.
    seleciona(lista, {QStringLiteral("1001-1/2026")}, QStringLiteral("4512-2"));
    script->expectMessage(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    lista.B_Recibo->click();

    // Selected and current: its supplier's receipt, what was paid spelled out.
    seleciona(lista, {QStringLiteral("1001-1/2026")}, QStringLiteral("1001-1/2026"));
    script->expectWindow(QStringLiteral("F_Preview"), [&](QDialog& d) {
        const cg::report::Document& doc = static_cast<TF_Preview&>(d).ppViewer1->document();
        EXPECT_EQ(doc.pages.size(), 1);
        bool extenso = false;
        for (const cg::report::PageItem& i : doc.pages.value(0).items)
            extenso = extenso || i.text == QStringLiteral("(quinhentos reais)");
        EXPECT_TRUE(extenso);
        d.close();
    });
    lista.B_Recibo->click();
}

} // namespace
