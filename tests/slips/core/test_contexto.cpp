// The layout choice of the print button and the carcass list of a lot.
#include "slips/core/U_RomaneioContexto.h"
#include "tests/purchase_orders/core/NucleoFixture.h"

#include "platform/db/Field.h"

// Checks how the configured layout value steers the slips, first as a plain mapping and then in a
// query. EscolheLayoutRomaneio turns the stored value into a layout, and ColunasLayoutRomaneio
// turns that into a column count. AbrePrincipal reads the setting from the database itself and
// changes both which weighings it lists and where the slaughter sequence appears.
TEST(LayoutRomaneio, ValorConfigurado)
{
    // Letter case is ignored but the whole text must match, so a leading space loses the layout.
    // Unlisted, empty and NULL values fall back to Pesagem. Among these cases G gives 80 columns
    // and the rest 90.
    const struct {
        QVariant valor;
        LayoutRomaneio layout;
        int colunas;
    } casos[] = {
        {QStringLiteral("LAYOUT_G"), LayoutRomaneio::G, 80},
        {QStringLiteral("layout_m"), LayoutRomaneio::M, 90},
        {QStringLiteral("Layout_h"), LayoutRomaneio::H, 90},
        {QStringLiteral("LAYOUT_I"), LayoutRomaneio::I, 90},
        {QStringLiteral("LAYOUT_J"), LayoutRomaneio::J, 90},
        {QStringLiteral("LAYOUT_K"), LayoutRomaneio::K, 90},
        {QStringLiteral("LAYOUT_L"), LayoutRomaneio::L, 90},
        {QStringLiteral("LAYOUT_N"), LayoutRomaneio::N, 90},
        {QStringLiteral("LAYOUT_A"), LayoutRomaneio::Pesagem, 90},
        {QStringLiteral(" LAYOUT_G"), LayoutRomaneio::Pesagem, 90}, // untrimmed: not G
        {QStringLiteral(""), LayoutRomaneio::Pesagem, 90},
        {QVariant(), LayoutRomaneio::Pesagem, 90},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EscolheLayoutRomaneio(c.valor), c.layout) << c.valor.toString().toStdString();
        EXPECT_EQ(ColunasLayoutRomaneio(EscolheLayoutRomaneio(c.valor)), c.colunas);
    }
}

namespace {

struct PrincipalFixture : ::testing::Test, cgtest::NucleoFixture {
    void SetUp() override
    {
        // Weighing 30 is inserted before 20, so a list of 20 then 30 shows that the query sorts by
        // id. Only 30 has a slaughter record, with sequence 12, which lets the cases tell a
        // filtered list from a full one.
        exec(QStringLiteral(
            "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao, pesagem) VALUES (1, 'BOI', NULL);"
            "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao) VALUES (1, 'FAIXA 1');"
            "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'NORMAL');"
            "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla) VALUES (1, 'MACHO', 'M');"
            "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote) VALUES (7, 70, 1);"
            "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, carcaca1, carcaca2,"
            " peso1, peso2, id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado)"
            " VALUES (30, 7, 1, 5, 6, 120.4, 119.6, 1, 1, 1), (20, 7, 1, 3, 4, 100, 101, 1, 1, 1);"
            "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate)"
            " VALUES (1, 7, 30, 12)"));
    }
};

} // namespace

// Every weighing by id, numbered; under "LAYOUT_I" only those with a slaughter record, with its
// sequence in "Sequência Abate".
TEST_F(PrincipalFixture, AsDuasMetadesPelaConfiguracao)
{
    // Under LAYOUT_A both weighings appear, and the 12 comes in SEQUENCIA_ABATE_REGISTRO while
    // "Sequência Abate" reads 0. Under layout_i the 12 moves to "Sequência Abate" and the other
    // column reads 0. Item counts the rows listed, so weighing 30 is number 2 in the first case
    // and 1 in the second.
    const struct {
        const char* layout;
        QList<int> ids, itens, sequencia, sequenciaRegistro;
    } casos[] = {
        {"LAYOUT_A", {20, 30}, {1, 2}, {0, 0}, {0, 12}},
        {"layout_i", {30}, {1}, {12}, {0}},
    };
    for (const auto& c : casos) {
        // Deleting first leaves exactly one configuration row, so the previous case's layout
        // cannot be picked up. It must run before AbrePrincipal, which takes only the lot and
        // finds the layout in this table.
        exec(QStringLiteral("DELETE FROM torva.config_torva; INSERT INTO torva.config_torva (layout_romaneio_ordem_compra) VALUES ('%1')")
                 .arg(QLatin1String(c.layout)));
        auto q = AbrePrincipal(7);
        QList<int> ids, itens, sequencia, registro;
        for (q->First(); !q->Eof(); q->Next()) {
            ids << int(q->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM")).AsInteger());
            itens << int(q->FieldByName(QStringLiteral("Item")).AsInteger());
            sequencia << int(q->FieldByName(QStringLiteral("Sequência Abate")).AsInteger());
            registro << int(q->FieldByName(QStringLiteral("SEQUENCIA_ABATE_REGISTRO")).AsInteger());
        }
        // Whole lists are compared, so a missing, extra or misplaced row fails along with a wrong
        // value.
        EXPECT_EQ(ids, c.ids) << c.layout;
        EXPECT_EQ(itens, c.itens) << c.layout;
        EXPECT_EQ(sequencia, c.sequencia) << c.layout;
        EXPECT_EQ(registro, c.sequenciaRegistro) << c.layout;
    }
}
