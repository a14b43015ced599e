// The currency of a title: symbol, today's rate from the server and the amounts of a new title.
#include "payables/core/MoedaTitulo.h"
#include "tests/payables/core/TitulosFixture.h"

namespace {

// The dollar has rates for today and yesterday, the euro only for yesterday. This tells a lookup
// of today's rate from one that takes the latest rate found.
struct Moeda : TitulosFixture {
    void SetUp() override
    {
        db.exec(QStringLiteral("UPDATE torva_fin.indice SET cifra = 'R$' WHERE codigo_indice = 1;"
                               "INSERT INTO torva_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$'),"
                               " (3, 'Euro', '€');"
                               "INSERT INTO torva_fin.cotacao_indice VALUES (2, current_date, 5.25), (2, current_date - 1, 5.1),"
                               " (3, current_date - 1, 6);"));
        conecta(QStringLiteral("moeda_dono"));
    }
};

TEST_F(Moeda, AnIndexTitleInBothCurrencies)
{
    EXPECT_EQ(CifraMoeda(2), QStringLiteral("US$"));
    // An unknown currency code gives an empty symbol and no error.
    EXPECT_EQ(CifraMoeda(9), QString());
    // Today's 5.25 is taken, not yesterday's 5.1.
    EXPECT_DOUBLE_EQ(ValorIndiceHoje(2), 5.25);
    EXPECT_DOUBLE_EQ(ValorIndiceHoje(3), 0); // no rate today

    // The total and the open amount stay at 100 dollars, while the title and updated values become
    // 100 x 5.25 = 525.
    const ValoresMoeda dolar = ValoresNovoTitulo(2, 100, ValorIndiceHoje(2));
    EXPECT_DOUBLE_EQ(dolar.valorTotal, 100);
    EXPECT_DOUBLE_EQ(dolar.valorTitulo, 525);
    EXPECT_DOUBLE_EQ(dolar.valorAtualizado, 525);
    EXPECT_DOUBLE_EQ(dolar.valorAberto, 100);
    const ValoresMoeda euro = ValoresNovoTitulo(3, 100, ValorIndiceHoje(3));
    // A missing rate arrives as 0 and makes the converted value 0.
    EXPECT_DOUBLE_EQ(euro.valorTitulo, 0);
    const ValoresMoeda real = ValoresNovoTitulo(1, 100, 1);
    EXPECT_DOUBLE_EQ(real.valorTotal, 100);
    EXPECT_DOUBLE_EQ(real.valorTitulo, 100);
}

} // namespace
