// Amounts in Portuguese words.
#include "platform/core/Extenso.h"

#include <gtest/gtest.h>

namespace {

TEST(Extenso, AmountsInWords)
{
    // After "mil", "e" comes before a rest under 100 or an even hundred: 1100 is "mil e cem", but
    // 1234 is "mil duzentos e trinta e quatro". Whole millions take "de" before the currency,
    // while 1000001 does not. The sign is dropped, and 0.999 rounds to 1.00 before the singular is
    // chosen.
    const struct {
        double valor;
        const char* texto;
    } casos[] = {
        {0.01, "um centavo"},
        {0.78, "setenta e oito centavos"},
        {1, "um real"},
        {2.5, "dois reais e cinquenta centavos"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {1000, "mil reais"},
        {1020, "mil e vinte reais"},
        {1100, "mil e cem reais"},
        {1234.78, "mil duzentos e trinta e quatro reais e setenta e oito centavos"},
        {21000.05, "vinte e um mil reais e cinco centavos"},
        {1000000, "um milhão de reais"},
        {2500000, "dois milhões e quinhentos mil reais"},
        {1000001, "um milhão e um reais"},
        {3000000000.0, "três bilhões de reais"},
        {0, "zero reais"},
        {-15, "quinze reais"},
        {0.999, "um real"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cg::valorPorExtenso(c.valor), QString::fromUtf8(c.texto)) << c.valor;
}

} // namespace
