#include "bank_slips/bsTexto.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The field of an upper-cased, trimmed text whose characters are already those of the field.
void alinhar(bsTexto& destino, QStringView s, int largura, bool alinharEsquerda, char16_t fill)
{
    const qsizetype cabem = std::min<qsizetype>(s.size(), largura);
    const qsizetype falta = largura - cabem;
    if (alinharEsquerda) {
        destino.Acrescentar(s.left(cabem));
        destino.Repetir(fill, falta);
    } else {
        destino.Repetir(fill, falta);
        destino.Acrescentar(s.right(cabem));
    }
}

} // namespace

void bsTexto::Crescer(qsizetype minimo)
{
    const qsizetype capacidade = std::max(minimo, 2 * capacidade_);
    auto novo = std::make_unique<char16_t[]>(size_t(capacidade));
    std::copy(d_, d_ + n_, novo.get());
    heap_ = std::move(novo);
    d_ = heap_.get();
    capacidade_ = capacidade;
}

void bstexto::formatarGeral(bsTexto& destino, QStringView texto, int largura, bool alinharEsquerda, char16_t fill)
{
    // Upper-casing outside the table may change the length of the text (ß becomes SS): this path
    // works on the whole upper-cased text. What is left outside ASCII after upper-casing is an
    // accented capital, reduced to its letter, or anything else, made a blank.
    const QString maiusculas = texto.toString().toUpper();
    qsizetype i = 0, j = maiusculas.size();
    while (i < j && maiusculas.at(i).unicode() <= u' ')
        ++i;
    while (j > i && maiusculas.at(j - 1).unicode() <= u' ')
        --j;
    QString s = maiusculas.mid(i, j - i);
    for (QChar& c : s)
        c = c.unicode() < 256 && c.unicode() != 0xDF ? kConvertidos.c[c.unicode()] : u' ';
    alinhar(destino, s, largura, alinharEsquerda, fill);
}
