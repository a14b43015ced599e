#pragma once
// Amounts in Portuguese words, as receipts print them ("mil duzentos e trinta e quatro reais e
// setenta e oito centavos").
#include <QString>

namespace cg {

// The amount rounded to cents, in words, in reais and centavos ("um real", "um centavo",
// "um milhão de reais"); a negative amount is written by its absolute value; 0 is "zero reais".
QString valorPorExtenso(double valor);

} // namespace cg
