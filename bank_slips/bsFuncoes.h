#pragma once
// Text and check-digit helpers shared by the whole bank-slip component: the fixed-width field
// formatter of every bank rule and bank file, the module-10 and module-11 check digits, the
// due-date factor of the bar code and the edit-mask formatter of the slip layouts.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cstdint>

// The text in a field of `largura` characters: upper-cased, trimmed, with accented letters
// reduced to their base letter and any other unusual character turned into a blank. Left-aligned
// keeps the first characters and fills on the right; right-aligned keeps the last characters and
// fills on the left. A fill that is not a letter or digit becomes a blank.
QString FormatarCampo(const QString& texto, int largura, bool alinharEsquerda, QChar preenchimento);

// Module-10 check digit (weights 2, 1 from the right, digits of the products added), as one
// digit of text. A character that is not a digit raises an error.
QString CalcularModulo10(const QString& digitos);

// Module-11 check digit with the weights 2 to `base` from the right; "0" when 11 - r is above 9.
// With `somenteResto` the remainder itself (0 to 10) is returned. A non-digit raises an error.
QString CalcularModulo11(const QString& digitos, int base = 9, bool somenteResto = false);
// Whether every character of the text is a digit "0" to "9" (an empty text is).
bool bsSomenteDigitos(QStringView texto);
// bsSomenteDigitos of a text whose length is known when compiling (a field of the bar code):
// the same smallest and largest character, over a loop the compiler lays out whole.
template <int N>
inline bool bsSomenteDigitos(const char16_t* texto)
{
    const auto* c = reinterpret_cast<const qint16*>(texto);
    qint16 menor = INT16_MAX, maior = INT16_MIN;
    for (int i = 0; i < N; ++i) {
        menor = std::min(menor, c[i]);
        maior = std::max(maior, c[i]);
    }
    return menor >= u'0' && maior <= u'9';
}
// bsModulo10 of `n` characters already known to be digits.
inline int bsModulo10Digitos(const char16_t* d, qsizetype n)
{
    // The sum of the digits of twice each digit.
    static constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    int soma = 0;
    // Two digits a step from the right, the first of them doubled.
    qsizetype i = n - 1;
    for (; i >= 1; i -= 2)
        soma += kDobro[d[i] - u'0'] + (d[i - 1] - u'0');
    if (i == 0)
        soma += kDobro[d[0] - u'0'];
    const int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
}
// The same digits as numbers, for callers that put them into a text of their own.
int bsModulo10(QStringView digitos);
int bsModulo11(QStringView digitos, int base = 9, bool somenteResto = false);

// Due-date factor of the bar code, as decimal text: days since 22/02/2025 plus 1000, or for
// earlier dates days since 07/10/1997. A date whose factor does not fit the bar code's four
// digits (before 08/10/1997 or after 13/10/2049) is refused.
QString CalcularFatorVencimento(const QDateTime& data);
int bsFatorVencimento(const QDateTime& data);

// The text through an edit mask ("!000\.000\.000\-00;0; "): "0", "9", "#", "L", "l", "A", "a",
// "C", "c" take the next character of the text, a character after a backslash is written as it
// stands, ";0" says the text carries no literals, the character after the second ";" fills the
// positions the text does not reach, and "!" puts those positions in front.
QString AplicarMascara(const QString& texto, const QString& mascara);

// The text without leading and trailing blanks and control characters.
QString bsAparar(const QString& texto);

// The zero date of the component: a date-time that was never set counts as 30/12/1899.
QDate bsDataOuZero(const QDateTime& data);
// Whether a date is the component's zero date (never set).
bool bsDataZero(const QDateTime& data);

// A slip date as printed ("dd/mm/yyyy"; the zero date when never set) and an amount as printed
// ("#,##0.00").
QString bsDataTexto(const QDateTime& data);
QString bsValorTexto(double valor);
