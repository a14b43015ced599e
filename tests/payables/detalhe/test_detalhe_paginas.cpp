// More of the title detail window over the demo titles, opened from the list: one window for an
// origin-"L" title viewed and then an origin-"D" title changed (the second opening finds its fields
// free and one currency symbol per caption); the cancelled settlements newest first; the
// distribution table of the unified chart, a typed text that is no table refused; the sales order
// typed shows its description.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheBaixas.h"
#include "payables/U_Titulo_Pagar_DetalheCabecalho.h"
#include "payables/U_Titulo_Pagar_DetalheHistorico.h"
#include "platform/db/Query.h"
#include "tests/payables/JanelasTitulos.h"
#include "tests/support/Shots.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace {

// Drives the title detail window through the list that owns it, with scripted handlers doing the
// user's part. Each handler is queued before the call that opens the window, makes its checks
// while the window shows and ends by clicking B_Sair. The title is chosen with AbrePorChave on the
// list before each opening. One test opens two titles in turn to catch state left behind by the
// first; the other seeds rows for one title and works through several pages in a single opening.
struct Paginas : cgtest::JanelasTitulos {};

// Both openings use the same detalhe object, so anything the first title disabled or wrote into a
// caption is still there for the second unless the opening resets it. The locked title has to come
// first, or the check on the second would prove nothing.
TEST_F(Paginas, APayrollTitleViewedThenAnotherChangedInTheSameWindow)
{
    // The key comes from the sequence, so the test finds this title again by its number, FP-3.
    db.exec(QStringLiteral(
        "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,"
        " sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original, data_vencimento, valor,"
        " codigo_indice, origem, usuario_criacao, situacao_aprovacao)"
        " VALUES (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 123, 10, 'FP-3', current_date, current_date + 5,"
        " current_date + 5, 700, 1, 'L', 'FINANCEIRO', 'N')"));
    TF_Titulo_Pagar lista;
    auto* detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(lista.Detalhe.get());
    ASSERT_NE(detalhe, nullptr);
    const std::initializer_list<QWidget*> campos{detalhe->DBEdit1,     detalhe->DBEdit15,    detalhe->DBEdit2,
                                                 detalhe->DBEdit7,     detalhe->DBDateEdit2, detalhe->DBDateEdit3};
    lista.Lista->AbrePorChave(chave("FP-3"));
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        for (QWidget* w : campos)
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        detalhe->B_Sair->click();
    });
    detalhe->AbreTitulo(false);
    lista.Lista->AbrePorChave(chave("1002"));
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        EXPECT_EQ(lista.Q_TituloPagar->State(), cg::dsEdit);
        for (QWidget* w : campos)
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // A caption that gained the symbol again at each opening would hold two brackets by now.
        // The group title must have exactly one; the two labels may have none, hence the looser
        // check.
        EXPECT_EQ(detalhe->Baixas->pnlNacional->title().count(u'('), 1);
        for (QLabel* l : {detalhe->Baixas->lblLiquidado1E, detalhe->Baixas->lblLiquidado2E})
            EXPECT_LE(l->text().count(u'('), 1);
        detalhe->B_Sair->click();
    });
    lista.B_Altera->click();
}

TEST_F(Paginas, CancelledSettlementsDistributionTableAndSalesOrder)
{
    const qint64 titulo = chave("1001-1/2026");
    // Every %1 becomes the title's key. Row 3 belongs to the same title but has type R and another
    // document: it must stay out of the window's grid although it was created last.
    db.exec(QStringLiteral(
                "UPDATE torva.config_torva SET plano_contas_unificado = 1;"
                "INSERT INTO torva_fin.historico_cancelamento_liquida (id_historico_cancelamento_liquida,"
                " sequencial_titulo_pagar, tipo, id_documento, data, usuario, valor, data_criacao) VALUES"
                " (1, %1, 'P', %1, current_date - 9, 'FINANCEIRO', 300, current_date - 8),"
                " (2, %1, 'P', %1, current_date - 4, 'FINANCEIRO', 1234.5, current_date - 3),"
                " (3, %1, 'R', 999, current_date - 4, 'OUTRO', 1, current_date - 1);"
                "INSERT INTO torva_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (7, 'Abate e administração');"
                "INSERT INTO torva_ger.tabela_rateio_item (id_tabela_rateio_item, id_tabela_rateio, codigo_objeto_custo,"
                " codigo_empenho, percentual) VALUES (1, 7, 301, 501, 60), (2, 7, 302, 502, 40)")
                .arg(titulo));
    // Count and sum are joined in one text, so a single comparison notices both an extra line and
    // a changed value.
    const QString linhas = QStringLiteral("SELECT count(*) || '/' || sum(valor) FROM torva_fin.custo_titulo_pagar"
                                          " WHERE sequencial_titulo_pagar = %1")
                               .arg(titulo);
    const QString antes = guardado(linhas).toString();
    QWidget& chamador = cgtest::showCallingWindow(*new QWidget);
    // Locals are destroyed in reverse order: the list, declared after this guard, goes first and
    // the window it was built on is deleted after it.
    auto apaga = qScopeGuard([&] { delete &chamador; });
    TF_Titulo_Pagar lista(&chamador);
    auto* detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(lista.Detalhe.get());
    ASSERT_NE(detalhe, nullptr);
    lista.Lista->AbrePorChave(titulo);
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        cg::Query& cancelamentos = *detalhe->HistoricoCancelamento->Q_Historico;
        ASSERT_EQ(cancelamentos.RecordCount(), 2);
        // The query stands on its first row, so finding 1234.5 here also proves the order: the row
        // dated 4 days ago comes before the 300 dated 9 days ago.
        EXPECT_EQ(cancelamentos.FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("1.234,50"));
        detalhe->PageControl1->setCurrentWidget(detalhe->HistoricoCancelamento);
        cgtest::saveShot(*detalhe, QStringLiteral("U_Titulo_Pagar_DetalheHistoricoCancelamento"));

        // The unified chart shows the table's bar; a text that is no table is refused before anything.
        detalhe->PageControl1->setCurrentWidget(detalhe->TabSheet2);
        EXPECT_TRUE(detalhe->Panel12->isVisible());
        cgtest::saveShot(*detalhe, QStringLiteral("U_Titulo_Pagar_DetalheTabelaRateio"));
        // The text starts with 7, a table that exists, so reading only the leading digits would
        // accept it. The whole text must be an integer, and the lines must still equal what was
        // read before the window opened.
        detalhe->Edit2->setText(QStringLiteral("7 OR 1=1"));
        detalhe->SpeedButton5->click();
        EXPECT_EQ(erros, QStringList{QStringLiteral("'7 OR 1=1' não é um valor inteiro válido.")});
        erros.clear();
        EXPECT_EQ(guardado(linhas).toString(), antes);
        // Table 7 on confirmation: its split added to the lines.
        detalhe->Edit2->setText(QStringLiteral("7"));
        script->expectMessage(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ?"), QMessageBox::Yes);
        detalhe->SpeedButton5->click();
        // Table 7 splits 60/40: on this title of 1500 that is 900 and 600, two lines beside the
        // one already there. The split is added, not put in its place, hence 3 lines and 1500 +
        // 1500 = 3000.00.
        EXPECT_EQ(guardado(linhas).toString(), QStringLiteral("3/3000.00"));
        EXPECT_EQ(detalhe->Q_Custo_Titulo_Pagar->RecordCount(), 3);

        // The sales order typed: its description beside it; one that does not exist: none.
        detalhe->PageControl1->setCurrentWidget(detalhe->TabSheet1);
        // The order that does not exist comes second, so the label must be emptied and not keep
        // the first order's text. setText moves no focus, so the field's exit handler is called by
        // hand.
        for (const auto& [texto, descricao] : {std::pair{"1", "OV 1 - Exportação de cortes"}, std::pair{"99", ""}}) {
            detalhe->edtOrdemExp->setText(QString::fromLatin1(texto));
            detalhe->Cabecalho->edtOrdemExpExit();
            EXPECT_EQ(detalhe->lblOrdemVenda->text(), QString::fromUtf8(descricao));
        }
        // The edits are dropped first because no save question is scripted for the close.
        detalhe->Cancela();
        detalhe->B_Sair->click();
    });
    lista.B_Altera->click();
}

} // namespace
