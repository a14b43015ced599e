// The record window's contract-price page and settlement button, and the divergent net weights on
// close, over the list's record: the prices follow the indicators and the hedge attached through
// the look-up, the release and its undo, the settlement list, and the question on close.
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_Acerto.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QTest>

namespace {

// Order 57 slaughtered today under contract 5 (indicator 300.00 every day of the last two weeks,
// averaged over 3 business days; adjustment 2 %, funrural 1.5 %), with a closed lot of 1,000
// arrobas of carcasses; the owner's hedge of 2 contracts of 300 arrobas released at 310.00.
const char* const kContrato =
    "UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 1;"
    "UPDATE torva_pec.ordem_compra_gado SET id_contrato_mp = 5, liberado_para_acerto = 0 WHERE id_ordem_compra_gado = 57;"
    "INSERT INTO torva_pec.contrato_mp (id_contrato_mp, codigo_empresa, situacao_aprovacao, data_vigencia_inicial,"
    " data_vigencia_final, dias_media_indicadores, ajuste_preco_macho_aprazo, tp_ajuste_preco_macho_aprazo,"
    " acrescimo_percentual_funrural) VALUES (5, 1, 'A', current_date - 60, current_date + 60, 3, 2, 'P', 1.5);"
    "INSERT INTO torva_pec.contrato_mp_propriedades VALUES (5, 3);"
    "INSERT INTO torva_pec.indice_preco_mp (id_indice_preco_mp, descricao) VALUES (1, 'Boi Gordo MS');"
    "INSERT INTO torva_pec.contrato_mp_indice_preco_mp (id_contrato_mp, id_indice_mp) VALUES (5, 1);"
    "INSERT INTO torva_pec.indice_preco_mp_movimento (id_indice_preco_mp_movimento, id_indice_preco_mp, data_indicador,"
    " uf, valor_macho) SELECT g, 1, current_date - g, 'MS', 300 FROM generate_series(1, 14) g;"
    "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data_encerramento)"
    " VALUES (700, 57, 1, current_date);"
    "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, item, peso1, peso2)"
    " VALUES (1, 700, 1, 7500, 7500);"
    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade) VALUES (500, 'Pecuarista Um', 10);"
    "INSERT INTO torva_pec.contrato_hedge VALUES (1, 'H-1', 'L', 500);"
    "INSERT INTO torva_pec.contrato_hedge_negociado (id_contrato_hedge_negociado, id_contrato_hedge, observacao,"
    " data_trava, valor_arroba, valor_arroba_liberado, peso_arroba_por_contrato, quantidade_contratos)"
    " VALUES (11, 1, 'N1', current_date - 30, 305, 310, 300, 2)";

// Each test starts from order 57 with the contract seed applied and the list placed on its record.
// Exceptions that reach the application's error handler are collected, and TearDown turns them
// into a failure.
struct Contratos : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;
    // Filled by the handler while the window runs. Without the check in TearDown an error reported
    // there would pass unnoticed.
    QStringList errors;

    void SetUp() override
    {
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        // Must follow the status seed: the contract script updates order 57 and hangs its lot on
        // it, so the order has to exist.
        ui.db.exec(QString::fromUtf8(kContrato));
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
        // The handler captures this fixture, so TearDown removes it before the fixture is
        // destroyed.
        cg::setErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        cg::setErrorHandler({});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    // Reads the first value of a query as text, which keeps the expectations to plain strings;
    // NULL comes back empty.
    QString valor(const QString& sql) { return ui.committed(sql).toString(); }
};

TEST_F(Contratos, HedgeReleaseAndSettlementsFromTheContractPage)
{
    TF_PesquisaGlobal5 pesquisa;
    // The look-up is reached through this global, so it is set before the window can open the
    // look-up and cleared at the end of the test.
    F_PesquisaGlobal5 = &pesquisa;
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& w) {
        cg::Query& m = *janela.MainTable;
        // The contract page sits inside a second page control, so both levels have to be switched.
        janela.PageControl2->setCurrentWidget(janela.TabSheet12);
        janela.pgContratos->setCurrentWidget(janela.TabSheet1);
        // Fourteen calendar days hold ten weekdays, so the three days of the average are there on
        // whatever weekday the test runs.
        EXPECT_EQ(janela.Q_Indice->RecordCount(), 3);
        // With no hedge attached yet, the base price is the plain average of three values of
        // 300.00.
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR_BASE_MACHO")).AsFloat(), 300);

        // A hedge through the look-up: 600 arrobas at 310.00 of the 1,000 weighed.
        ui.script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(d);
            // One hedge belongs to the owner, so the look-up's current row is the one to confirm.
            EXPECT_EQ(p.Query->RecordCount(), 1);
            p.B_OK->click();
        });
        janela.btnAddContrato->click();
        EXPECT_EQ(janela.Q_ContratoHedge->RecordCount(), 1);
        // 2 contracts of 300 arrobas give 600. That is below the lot's 1,000, which come from
        // 15,000 kg at 15 kg each, so the whole hedge applies.
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("PESO_APLICADO_CONTRATO")).AsFloat(), 600);
        // Weighted by arrobas: 600 at 310.00 and the remaining 400 at 300.00 make 306,000, and
        // over 1,000 arrobas that is 306.00.
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR_BASE_MACHO")).AsFloat(), 306);
        // The two percentages are added before they are applied: 306 x (1 + 0.02 + 0.015) =
        // 316.71. Applying them one after the other would give 316.80.
        EXPECT_NEAR(m.FieldByName(QStringLiteral("VALOR_FAT_ACERTO")).AsFloat(), 316.71, 1e-9);
        cgtest::saveShot(w, QStringLiteral("U_OrdemCompraDetalhe.PrecoContratual"));

        // Release: saved first, then released; the hedges are locked.
        ui.script->expectMessage(QStringLiteral("Confirma a Liberação do Acerto?"), QMessageBox::Yes);
        janela.btnLiberarAcerto->click();
        EXPECT_EQ(janela.btnLiberarAcerto->text(), QStringLiteral("Desfazer Liberação Acerto"));
        // Read from the database while the window is still open, which shows that the release
        // itself stored the order and did not wait for the close.
        EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', liberado_para_acerto, valor_base_macho::numeric(10, 2))"
                                       " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")),
                  QStringLiteral("1|306.00"));
        // The release keeps one row for each of the three averaged indicators, and the undo below
        // removes them.
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado_indicador")), QStringLiteral("3"));
        // A released order refuses to give up its hedge. The message is scripted first because the
        // click shows it at once.
        ui.script->expectMessage(QStringLiteral("Atenção! Acerto liberado!"));
        janela.btnExcluirContrato->click();

        // The settlement list of the order.
        ui.script->expectWindow(QStringLiteral("TF_Acerto"), [](QDialog& d) { d.reject(); });
        janela.btnAcerto->click();

        // Undo.
        ui.script->expectMessage(QStringLiteral("Confirma Desfazer a Liberação do Acerto?"), QMessageBox::Yes);
        janela.btnLiberarAcerto->click();
        EXPECT_EQ(janela.btnLiberarAcerto->text(), QStringLiteral("Liberar Acerto"));
        // Zero rows means the prices are no longer fixed by the release, and a later release can
        // store its indicators afresh.
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado_indicador")), QStringLiteral("0"));
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    // An order that was never released may hold NULL, so NULL and 0 count as the same here.
    EXPECT_EQ(valor(QStringLiteral("SELECT coalesce(liberado_para_acerto, 0) FROM torva_pec.ordem_compra_gado"
                                   " WHERE id_ordem_compra_gado = 57")),
              QStringLiteral("0"));
    // The look-up is a local of this test, so the global must not keep pointing at it.
    F_PesquisaGlobal5 = nullptr;
}

// Closing the window asks about the divergent net weights and rewrites them on Yes.
TEST_F(Contratos, ClosingAsksAboutDivergentNetWeights)
{
    // Contract prices are switched off, leaving the weights as the subject. The row hangs on lot
    // 700 of the seed and differs twice: its net weight of 900 ignores the yield and the weight
    // discount, and its settled quantity is 8 of 10.
    ui.db.exec(QStringLiteral(
        "UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 0;"
        "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, quantidade,"
        " quantidade_acerto, peso, desconto, desconto_peso, percentual_aproveitamento, peso_liquido)"
        " VALUES (1, 700, 'V', 10, 8, 1000, 10, 5, 50, 900)"));
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        // This question has to be scripted before the exit button is pressed, as it comes up
        // during that press.
        ui.script->expectMessage(
            QStringLiteral("Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?"),
            QMessageBox::Yes);
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    // 1000 less 10 % is 900, half of that is 450, and less 5 it is 445.00. The settled quantity is
    // raised from 8 to the full 10. The table holds this one row, so no filter is needed.
    EXPECT_EQ(valor(QStringLiteral("SELECT peso_liquido::numeric(10, 2) || '/' || quantidade_acerto"
                                   " FROM torva_pec.lote_abate_preco")),
              QStringLiteral("445.00/10"));
}

} // namespace
