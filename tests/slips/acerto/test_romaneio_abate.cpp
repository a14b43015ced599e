// The slaughter slip report's data: the lot's yields and loss as the server writes them, the
// records left out without age or typification, the occurrences that cost weight, and the
// negotiation by the purchase unit.
#include "slips/core/U_RomaneioAbate.h"
#include "tests/slips/acerto/AcertoFixture.h"

#include <gtest/gtest.h>

namespace {

// Opens the report object for lot 5001 and checks the values its queries return, with the seed
// laid down by the constructor. Each case first updates the lot or the purchase parameters, then
// builds a new RomaneioAbate and calls abre(), so the results come from the changed rows. The
// fields are read from the first record, without moving the cursor.
struct Romaneio : ::testing::Test, AcertoFixture {
    Romaneio() { semeiaRomaneio(); }
};

TEST_F(Romaneio, YieldsLossAndOccurrences)
{
    struct Caso { const char* fazenda; const char* rendimento; const char* quebra; };
    // The yield is the carcass weight over the farm weight: 10580 / 20000 gives 52,9 %, and 10580
    // / 10580 gives 100 %. With no farm weight both percentages read 0 % instead of failing or
    // coming back empty. The NULL goes into the UPDATE unquoted, as the SQL keyword.
    for (const Caso& c : {Caso{"NULL", "0 %", "0 %"}, Caso{"20000", "52,9 %", "100 %"}, Caso{"10580", "100 %", "100 %"}}) {
        exec(QStringLiteral("UPDATE torva_pec.lote_abate SET peso_fazenda = %1 WHERE id_lote_abate = 5001").arg(QString::fromUtf8(c.fazenda)));
        RomaneioAbate r;
        r.abre(5001);
        cg::Query& q = *r.QRelatorio;
        ASSERT_EQ(q.RecordCount(), 2) << "the record without age is left out";
        EXPECT_EQ(q.FieldByName(QStringLiteral("RENDIMENTO_PROPRIEDADE")).AsString(), QString::fromUtf8(c.rendimento)) << c.fazenda;
        EXPECT_EQ(q.FieldByName(QStringLiteral("PERCENTUAL_QUEBRA")).AsString(), QString::fromUtf8(c.quebra)) << c.fazenda;
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("PESO_CARCACAS")).AsFloat(), 10580);
        EXPECT_EQ(q.FieldByName(QStringLiteral("SEXO")).AsString(), QStringLiteral("FÊMEA"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("OCORRENCIA")).AsString(), QStringLiteral("Sim"));
        EXPECT_EQ(r.Q_Ocorrencias->RecordCount(), 1) << "an occurrence without a kilogram discount is not listed";
    }
}

TEST_F(Romaneio, NegotiationByThePurchaseUnit)
{
    struct Caso { const char* unidade; int agrupar; const char* titulo; double bruto; };
    // The unit changes while the seeded price stays, so the gross value grows by 15, the kilograms
    // in an arroba: 9000 x 15 = 135000. With grouping off no negotiation row is expected.
    for (const Caso& c : {Caso{"A", 1, "@", 9000}, Caso{"K", 1, "Kg", 135000}, Caso{"A", 0, "", 0}}) {
        exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET unidade_compra = '%1';"
                            "UPDATE torva_pec.parametros SET agrupar_itens_valor_unitario = %2")
                 .arg(QString::fromUtf8(c.unidade)).arg(c.agrupar));
        RomaneioAbate r;
        r.abre(5001);
        cg::Query& n = *r.Q_Negociacao;
        if (!c.agrupar) {
            // There is no row to read fields from here, so the case ends before the value checks.
            EXPECT_TRUE(n.IsEmpty());
            continue;
        }
        ASSERT_EQ(n.RecordCount(), 1);
        EXPECT_EQ(n.FieldByName(QStringLiteral("UNIDADE_COMPRA")).AsString(), QString::fromUtf8(c.titulo));
        EXPECT_DOUBLE_EQ(n.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), c.bruto);
        EXPECT_DOUBLE_EQ(n.FieldByName(QStringLiteral("VALOR_FUNDESA")).AsFloat(), 3);
        // The net value is the gross less both deductions. VALOR_FUNRURAL is taken from the row
        // itself, so this checks that the columns agree and not the size of that deduction.
        EXPECT_DOUBLE_EQ(n.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(),
                         c.bruto - n.FieldByName(QStringLiteral("VALOR_FUNRURAL")).AsFloat() - 3);
    }
}

} // namespace
