/*
 * Turns slip data into the fixed-width, check-digit and masked texts that bank fields and printed
 * slips need. The work is done on numbers and views: the two check-digit functions reject
 * non-digits before any arithmetic, and thin wrappers turn their results into text. Dates pass
 * through one normalisation in which an unset date-time becomes 30/12/1899, so the factor
 * calculation and the printed date agree on what "never set" means. The functions keep no state
 * between calls, and input that cannot be represented raises an error.
 */
#include "bank_slips/bsFuncoes.h"

#include "bank_slips/bsTexto.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Does not return, so the arithmetic after a failed digit check is not reached.
[[noreturn, gnu::cold]] void naoInteiro(QStringView texto)
{
    throw cg::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
}

// The two bases meet without a gap: 21/02/2025 is day 9999 from the old one, and the next day
// restarts at 1000 on the new one.
const QDate kBaseAntiga(1997, 10, 7);
const QDate kBaseNova(2025, 2, 22);

} // namespace

QString FormatarCampo(const QString& texto, int largura, bool alinharEsquerda, QChar preenchimento)
{
    bsTexto r;
    bsFormatarCampoEm(r, texto, largura, alinharEsquerda, preenchimento);
    return r;
}

bool bsSomenteDigitos(QStringView texto)
{
    // The smallest and largest character as signed 16-bit numbers (one above 0x7FFF is negative):
    // a loop without an early exit, which the compiler runs eight characters at a time.
    const auto* c = reinterpret_cast<const qint16*>(texto.utf16());
    // Starting from the opposite extremes makes an empty text pass, and both check digits of an
    // empty text are then 0.
    qint16 menor = INT16_MAX, maior = INT16_MIN;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        menor = std::min(menor, c[i]);
        maior = std::max(maior, c[i]);
    }
    return menor >= u'0' && maior <= u'9';
}

int bsModulo10(QStringView digitos)
{
    if (!bsSomenteDigitos(digitos))
        naoInteiro(digitos);
    return bsModulo10Digitos(reinterpret_cast<const char16_t*>(digitos.utf16()), digitos.size());
}

int bsModulo11(QStringView digitos, int base, bool somenteResto)
{
    if (!bsSomenteDigitos(digitos))
        naoInteiro(digitos);
    const char16_t* d = reinterpret_cast<const char16_t*>(digitos.utf16());
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += (d[i] - u'0') * peso;
        // Weights run from 2 up to `base` and start again at 2. For "123" with base 9 the sum is
        // 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the digit 6.
        peso = peso >= base ? 2 : peso + 1;
    }
    const int r = soma % 11;
    if (somenteResto)
        return r;
    // Remainders 0 and 1 give 11 and 10, and both end as 0. A caller that must tell them apart has
    // to ask for the remainder.
    const int dv = 11 - r;
    return dv > 9 ? 0 : dv;
}

QString CalcularModulo10(const QString& digitos)
{
    return QString(QChar(u'0' + bsModulo10(digitos)));
}

QString CalcularModulo11(const QString& digitos, int base, bool somenteResto)
{
    // The remainder can be 10, which takes two characters, so the single-character conversion of
    // the module-10 wrapper would not do here.
    return QString::number(bsModulo11(digitos, base, somenteResto));
}

QString bsAparar(const QString& texto)
{
    qsizetype i = 0, j = texto.size();
    while (i < j && texto.at(i).unicode() <= u' ')
        ++i;
    while (j > i && texto.at(j - 1).unicode() <= u' ')
        --j;
    return texto.mid(i, j - i);
}

QDate bsDataOuZero(const QDateTime& data)
{
    return data.isValid() ? data.date() : QDate(1899, 12, 30);
}

bool bsDataZero(const QDateTime& data)
{
    // A time other than midnight on 30/12/1899 counts as a date that was set.
    return !data.isValid() || (data.date() == QDate(1899, 12, 30) && data.time() == QTime(0, 0));
}

QString bsDataTexto(const QDateTime& data) { return cg::dateToStr(bsDataOuZero(data)); }

QString bsValorTexto(double valor) { return cg::formatFloat(QStringLiteral("#,##0.00"), valor); }

int bsFatorVencimento(const QDateTime& data)
{
    const QDate dia = bsDataOuZero(data);
    // An unset date lies before the old base, so its factor is negative and the range check below
    // refuses it.
    const qint64 fator = dia >= kBaseNova ? kBaseNova.daysTo(dia) + 1000 : kBaseAntiga.daysTo(dia);
    // Factor 0 would read as "no due date" and anything above 9999 would lose its leading digit
    // in the bar code: either way the slip would be paid on the wrong terms.
    if (fator < 1 || fator > 9999)
        throw cg::Error(QStringLiteral("A data de vencimento %1 está fora do intervalo do fator de "
                                       "vencimento do código de barras (08/10/1997 a 13/10/2049)")
                            .arg(dia.toString(QStringLiteral("dd/MM/yyyy"))));
    return int(fator);
}

QString CalcularFatorVencimento(const QDateTime& data)
{
    // There is no zero padding: 08/10/1997 gives "1", so a caller filling four positions has to
    // pad it.
    return QString::number(bsFatorVencimento(data));
}

QString AplicarMascara(const QString& texto, const QString& mascara)
{
    // Split the mask into its body, the keep-literals field and the blank character.
    QString corpo;
    QString campos[2];
    int campo = -1;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        // The backslash stays with its character, so an escaped ";" does not end the body and the
        // second pass still sees the escape.
        if (campo < 0 && c == u'\\' && i + 1 < mascara.size()) {
            corpo += c;
            corpo += mascara.at(++i);
        } else if (c == u';' && campo < 1) {
            // Only the first two separators count; a later ";" becomes part of the blank field,
            // which keeps the index within `campos`.
            ++campo;
        } else if (campo < 0) {
            corpo += c;
        } else {
            campos[campo] += c;
        }
    }
    const bool guardaLiterais = !(campos[0].size() > 0 && campos[0].at(0) == u'0');
    const QChar branco = campos[1].isEmpty() ? QChar(u'_') : campos[1].at(0);

    struct Elemento { bool entrada; QChar c; };
    std::vector<Elemento> elementos;
    bool faltaNaFrente = false;
    static const QString posicoes = QStringLiteral("09#LlAaCc&");
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo.at(i);
        if (c == u'\\' && i + 1 < corpo.size())
            elementos.push_back({false, corpo.at(++i)});
        else if (c == u'!')
            faltaNaFrente = true;
        else if (c == u'>' || c == u'<')
            continue; // case switches: the texts of this component are already in their case
        else
            elementos.push_back({posicoes.contains(c), c});
    }

    QString r;
    if (guardaLiterais) {
        // The text carries the literals too: each element takes one character of it.
        qsizetype k = 0;
        for (const Elemento& e : elementos) {
            // A literal is written from the mask, but still uses up the text character at its
            // place.
            r += k < texto.size() ? (e.entrada ? texto.at(k) : e.c) : (e.entrada ? branco : e.c);
            ++k;
        }
        return r;
    }
    qsizetype entradas = 0;
    for (const Elemento& e : elementos)
        entradas += e.entrada ? 1 : 0;
    // With "!000\.000;0; " and "12345", six positions less five characters leave one blank in
    // front: " 12.345". Without "!" the result is "123.45 ". A text longer than the positions
    // loses its last characters.
    qsizetype faltam = faltaNaFrente ? std::max<qsizetype>(0, entradas - texto.size()) : 0;
    qsizetype k = 0;
    for (const Elemento& e : elementos) {
        if (!e.entrada) {
            r += e.c;
        } else if (faltam > 0) {
            r += branco;
            --faltam;
        } else {
            r += k < texto.size() ? texto.at(k) : branco;
            ++k;
        }
    }
    return r;
}
