// The fixed-point money of the slips.
#include "bank_slips/bsCurrency.h"
#include "platform/core/Errors.h"

#include "ApoioTestes.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Moeda, QuatroCasasECentavosArredondados)
{
    struct Caso { double valor; qint64 raw; qint64 centavos; };
    const Caso casos[] = {
        {0.0, 0, 0},
        {123.45, 1234500, 12345},
        {1234.56, 12345600, 123456},
        {0.1 + 0.2, 3000, 30},          // the binary sum is not 0.3; four decimals make it so
        {99999999.99, 999999999900, 9999999999},
        {1.00499, 10050, 100},          // 1.0050: half a cent goes to the even cent, 100
        {1.01499, 10150, 102},          // 1.0150: to 102
        {1.00501, 10050, 100},          // rounds to 1.0050 first
        {1.0051, 10051, 101},
        {-1.0051, -10051, -101},
        {-1.015, -10150, -102},
    };
    for (const Caso& c : casos) {
        const Currency m(c.valor);
        EXPECT_EQ(m.Raw(), c.raw) << c.valor;
        EXPECT_EQ(m.ToCents(), c.centavos) << c.valor;
    }
    EXPECT_EQ(Currency::FromCents(12345), Currency(123.45));
    EXPECT_EQ(Currency(1.5) + Currency(2.25) - Currency(0.75), Currency(3));
    EXPECT_LT(Currency(-1), Currency());
}

TEST(Moeda, ValorForaDoIntervaloRecusado)
{
    EXPECT_THROW(Currency(std::numeric_limits<double>::quiet_NaN()), cg::Error);
    EXPECT_THROW(Currency(std::numeric_limits<double>::infinity()), cg::Error);
    EXPECT_THROW(Currency(1e18), cg::Error);
}
