// The reclassification of a lot whose weighings have no half-B classes (as generated ones), with the
// half-B columns shown: what the user did not touch posts as it was read, a cell the user emptied
// is refused and nothing is written.
#include "platform/db/Query.h"
#include "purchase_orders/U_ReclassificacaoPesagens.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/SementeStatus.h"

#include <gtest/gtest.h>

namespace {

// Lot 500 of order 57 with two weighings classified on half A only; the company shows half B.
const char* const kPesagens =
    "UPDATE torva_pec.parametros SET utiliza_desclassificacao_banda = 1;"
    "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,"
    " peso_inicial, peso_final) VALUES (1, 'Boi', 1, 1, 0, 999);"
    "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão'), (25, 'Contusão');"
    "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, graxaria) VALUES (54, 'Normal', 0, 0);"
    "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, numero_lote) VALUES"
    " (500, 57, 1, current_date, 3);"
    "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, carcaca1, carcaca2, peso1, peso2,"
    " id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado, origem, modificado) VALUES"
    " (1, 500, 1, 1, 2, 120, 121, 1, 24, 54, 'M', 0), (2, 500, 1, 3, 4, 125, 124.5, 1, 24, 54, 'M', 0)";

TEST(ReclassificacaoMeiaB, SoACelulaEsvaziadaPeloUsuarioERecusada)
{
    struct Caso {
        const char* nome;
        const char* campo; // the first weighing's cell the user changes (none: nothing typed)
        QVariant valor;
        const char* recusa; // empty: confirmed
        const char* gravado; // the weighings' quality A, half B and mark as stored
    } const casos[] = {
        {"nada digitado", nullptr, {}, "", "24/-/-/1,24/-/-/1"},
        {"meia B digitada", "QUALIDADE_B", 25, "", "24/-/25/1,24/-/-/1"},
        {"qualidade A esvaziada", "QUALIDADE_A", {}, "Qualidade é um campo obrigatório. Por favor, verifique!", "24/-/-/0,24/-/-/0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cgtest::UiFixture ui;
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        ui.db.exec(QString::fromUtf8(kPesagens));
        TF_ReclassificacaoPesagens d;
        d.idLote = 500;
        d.codigoEmpresa = 1;
        ui.script->expectWindow(QStringLiteral("TF_ReclassificacaoPesagens"), [&](QDialog&) {
            ASSERT_EQ(d.Q_Pesagens->RecordCount(), 2);
            EXPECT_FALSE(d.cxGrid1DBTableView1->isColumnHidden(d.cxGrid1DBTableView1->columnOf(QStringLiteral("QUALIDADE_B"))));
            if (c.campo)
                d.Q_Pesagens->FieldByName(QLatin1String(c.campo)).setValue(c.valor);
            ui.script->expectMessage(*c.recusa ? QString::fromUtf8(c.recusa) : QStringLiteral("Carcaças Abatidas atualizadas com Sucesso!"));
            d.B_Confirma->click();
            if (d.Q_Pesagens->State() == cg::dsEdit)
                d.Q_Pesagens->Cancel();
            d.reject();
        });
        d.ShowModal();
        EXPECT_TRUE(ui.script->done());
        EXPECT_EQ(ui.committed(QStringLiteral("SELECT string_agg(id_qualidade_carcaca || '/' || coalesce(id_tipificacao_gado_b::text, '-')"
                                              " || '/' || coalesce(id_qualidade_carcaca_b::text, '-') || '/' || modificado, ','"
                                              " ORDER BY id_carcaca_pesagem) FROM torva_pec.carcaca_pesagem"))
                      .toString(),
                  QString::fromUtf8(c.gravado));
    }
}

} // namespace
