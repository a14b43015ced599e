// The title's wallet: what is left to give the payment modalities, when "Ad&iciona" and the payee
// may be used, and when the wallet value is taken.
#include "payables/core/CarteiraTitulo.h"

#include <gtest/gtest.h>

namespace {

TEST(Carteira, ByWhatIsLeftTheModalitiesAndTheSettlement)
{
    struct Caso {
        const char* nome;
        double disponivel;
        std::optional<double> lancado;
        bool liquidado;
        CarteiraTitulo esperado;
    } casos[] = {
        {"no modality: the whole of it", 100, std::nullopt, false, {true, 100.0, true}},
        {"no modality, more paid than owed: 0", -5, std::nullopt, false, {false, 0.0, true}},
        {"modalities give part of it", 100, 60.0, false, {true, 40.0, false}},
        {"modalities give all of it", 100, 100.0, false, {false, 0.0, false}},
        {"modalities give more than is left", 100, 130.0, false, {false, 0.0, false}},
        {"nothing left with modalities: kept", 0, 10.0, false, {false, std::nullopt, false}},
        {"settled: kept", 100, std::nullopt, true, {true, std::nullopt, true}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CalculaCarteira(c.disponivel, c.lancado, c.liquidado), c.esperado) << c.nome;
    EXPECT_FALSE(CarteiraMudou(40, 40.004));
    EXPECT_TRUE(CarteiraMudou(40, 40.01));
}

} // namespace
