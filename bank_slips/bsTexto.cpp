#include "bank_slips/bsTexto.h"

#include "bank_slips/bsFuncoes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool letraOuDigitoAscii(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The characters a bank field may carry as they are: blank, digits, ASCII letters and these signs.
const std::array<bool, 128> kPermitidos = [] {
    std::array<bool, 128> t{};
    for (char16_t u = u'0'; u <= u'9'; ++u)
        t[u] = true;
    for (char16_t u = u'A'; u <= u'Z'; ++u)
        t[u] = t[u + 32] = true;
    for (char sinal : std::string_view(" `~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"))
        t[static_cast<unsigned char>(sinal)] = true;
    return t;
}();

char16_t substituto(char16_t c)
{
    switch (c) {
    case u'À': case u'Á': case u'Â': case u'Ã': case u'Ä': return u'A';
    case u'Ç': return u'C';
    case u'È': case u'É': case u'Ê': case u'Ë': return u'E';
    case u'Ì': case u'Í': case u'Î': case u'Ï': return u'I';
    case u'Ñ': return u'N';
    case u'Ò': case u'Ó': case u'Ô': case u'Õ': case u'Ö': return u'O';
    case u'Ù': case u'Ú': case u'Û': case u'Ü': return u'U';
    default: return u' ';
    }
}

// What each Latin-1 character becomes in a field: upper-cased, then kept when the field may carry
// it, reduced to its base letter or made a blank otherwise. 0 for "ß", which upper-cases to two
// letters.
const std::array<char16_t, 256> kConvertidos = [] {
    std::array<char16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const char16_t maiuscula = QChar(char16_t(c)).toUpper().unicode();
        t[c] = maiuscula < 128 && kPermitidos[maiuscula] ? maiuscula : substituto(maiuscula);
    }
    t[0xDF] = 0;
    return t;
}();

// Whether every character converts by the table above (one character for one).
bool convertivel(QStringView texto)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(texto.utf16());
    bool fora = false;
    for (qsizetype i = 0; i < texto.size(); ++i)
        fora |= (c[i] > 0xFF) | (c[i] == 0xDF);
    return !fora;
}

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

void bsFormatarCampoEm(bsTexto& destino, QStringView texto, int largura, bool alinharEsquerda,
                       QChar preenchimento)
{
    char16_t fill = letraOuDigitoAscii(preenchimento.unicode()) ? preenchimento.unicode() : u' ';
    if (fill >= u'a' && fill <= u'z')
        fill = char16_t(fill - 32);
    if (largura < 0)
        largura = 0;
    if (!convertivel(texto)) {
        // Upper-casing outside ASCII may change the length of the text (ß becomes SS): the
        // general path works on the whole upper-cased text.
        QString s = bsAparar(texto.toString().toUpper());
        for (QChar& c : s)
            if (c.unicode() >= 128 || !kPermitidos[c.unicode()])
                c = substituto(c.unicode());
        alinhar(destino, s, largura, alinharEsquerda, fill);
        return;
    }
    // Latin-1 but "ß": upper-casing keeps every position, so the kept characters are converted as
    // they are copied.
    qsizetype i = 0, j = texto.size();
    while (i < j && texto.at(i).unicode() <= u' ')
        ++i;
    while (j > i && texto.at(j - 1).unicode() <= u' ')
        --j;
    const qsizetype cabem = std::min<qsizetype>(j - i, largura);
    char16_t* d = destino.Reservar(largura);
    const char16_t* origem = reinterpret_cast<const char16_t*>(texto.utf16()) + (alinharEsquerda ? i : j - cabem);
    const qsizetype falta = largura - cabem;
    if (!alinharEsquerda) {
        std::fill_n(d, falta, fill);
        d += falta;
    }
    for (qsizetype k = 0; k < cabem; ++k)
        d[k] = kConvertidos[origem[k]];
    if (alinharEsquerda)
        std::fill_n(d + cabem, falta, fill);
}
