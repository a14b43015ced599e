/*
 * Checks CPF and CNPJ numbers by their two check digits. DocumentoValido strips the punctuation,
 * then hands bare digits to the matching validator.
 */
#include "platform/core/DocumentoFiscal.h"

namespace cg {

namespace {

bool soDigitos(const QString& d)
{
    for (const QChar c : d)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool ValidaCPF(const QString& d)
{
    // The size test comes first so that d[0] exists. Eleven equal digits satisfy the arithmetic
    // below, hence the explicit refusal.
    if (d.size() != 11 || !soDigitos(d) || d.count(d[0]) == 11)
        return false;
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d[i].digitValue() * (n + 1 - i);
        // A sum with remainder 1 gives 10, which the last % 10 turns into 0; remainder 2 gives 20
        // % 11 = 9.
        if ((soma * 10) % 11 % 10 != d[n].digitValue())
            return false;
    }
    return true;
}

bool ValidaCNPJ(const QString& d)
{
    if (d.size() != 14 || !soDigitos(d) || d.count(d[0]) == 14)
        return false;
    static const int pesos[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int n = 12; n <= 13; ++n) {
        int soma = 0;
        // The first check digit (n = 12) starts at weight 5, the second (n = 13) at 6.
        for (int i = 0; i < n; ++i)
            soma += d[i].digitValue() * pesos[i + 13 - n];
        const int resto = soma % 11;
        if ((resto < 2 ? 0 : 11 - resto) != d[n].digitValue())
            return false;
    }
    return true;
}

bool DocumentoValido(const QString& texto, bool cnpj)
{
    QString digitos;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c);
        else if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('-') && !(cnpj && c == QLatin1Char('/')))
            return false;
    }
    return cnpj ? ValidaCNPJ(digitos) : ValidaCPF(digitos);
}

} // namespace cg
