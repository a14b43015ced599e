#pragma once
// A field text built in place: the bank rules and the bar code put fields of a few dozen
// characters together, and doing it in a buffer on the stack spares a heap allocation for each of
// them. Longer texts still fit (the buffer then moves to the heap).
#include <QString>
#include <QStringView>

#include <algorithm>
#include <memory>

class bsTexto {
public:
    bsTexto() = default;
    explicit bsTexto(QStringView texto) { Acrescentar(texto); }
    bsTexto(const bsTexto& outro) { Acrescentar(outro.Vista()); }
    bsTexto& operator=(const bsTexto& outro)
    {
        if (this != &outro) {
            n_ = 0;
            Acrescentar(outro.Vista());
        }
        return *this;
    }

    void Acrescentar(QStringView texto)
    {
        std::copy_n(reinterpret_cast<const char16_t*>(texto.utf16()), texto.size(), Reservar(texto.size()));
    }
    void Acrescentar(char16_t c) { *Reservar(1) = c; }
    void Repetir(char16_t c, qsizetype vezes) { std::fill_n(Reservar(vezes), vezes, c); }
    // Room for `n` more characters at the end, which the caller writes.
    char16_t* Reservar(qsizetype n)
    {
        if (n_ + n > capacidade_)
            Crescer(n_ + n);
        char16_t* r = d_ + n_;
        n_ += n;
        return r;
    }

    // Empties the text and keeps its room, for the next text of the same size.
    void Limpar() { n_ = 0; }
    // Keeps the first `tamanho` characters.
    void Cortar(qsizetype tamanho) { n_ = std::min(n_, tamanho); }

    QStringView Vista() const { return QStringView(d_, n_); }
    qsizetype Tamanho() const { return n_; }
    char16_t operator[](qsizetype i) const { return d_[i]; }

    operator QStringView() const { return Vista(); }
    operator QString() const { return QString(reinterpret_cast<const QChar*>(d_), n_); }

    bsTexto& operator+=(const bsTexto& outro) { Acrescentar(outro.Vista()); return *this; }
    bsTexto& operator+=(QStringView texto) { Acrescentar(texto); return *this; }
    bsTexto& operator+=(char16_t c) { Acrescentar(c); return *this; }

    friend bool operator==(const bsTexto& a, QStringView b) { return a.Vista() == b; }
    friend bool operator==(const bsTexto& a, const QString& b) { return a.Vista() == QStringView(b); }
    friend bool operator==(const bsTexto& a, const char16_t* b) { return a.Vista() == QStringView(b); }

    // Exact overloads for every pairing the rules write, so that no expression has to choose
    // between these and QString's own operators.
    friend bsTexto operator+(bsTexto a, const bsTexto& b) { a.Acrescentar(b.Vista()); return a; }
    friend bsTexto operator+(bsTexto a, const QString& b) { a.Acrescentar(b); return a; }
    friend bsTexto operator+(bsTexto a, char16_t b) { a.Acrescentar(b); return a; }
    friend bsTexto operator+(bsTexto a, const char16_t* b) { a.Acrescentar(QStringView(b)); return a; }
    friend bsTexto operator+(const QString& a, const bsTexto& b) { return bsTexto(a) + b; }
    friend bsTexto operator+(char16_t a, const bsTexto& b)
    {
        bsTexto r;
        r.Acrescentar(a);
        return r + b;
    }
    friend bsTexto operator+(const char16_t* a, const bsTexto& b) { return bsTexto(QStringView(a)) + b; }

private:
    void Crescer(qsizetype minimo);

    char16_t local_[64];
    char16_t* d_ = local_;
    qsizetype n_ = 0;
    qsizetype capacidade_ = 64;
    std::unique_ptr<char16_t[]> heap_;
};

namespace bstexto {

// What each Latin-1 character becomes in a bank field: upper-cased, then kept when a field may carry
// it (blank, digits, ASCII letters and a few signs), reduced to its base letter (accented capitals)
// or made a blank otherwise. 0 for "ß", which upper-cases to two letters.
constexpr char16_t convertido(char16_t c)
{
    if (c == 0xDF)
        return 0;
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        c = char16_t(c - 0x20);
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return c;
    for (const char16_t sinal : u" `~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>")
        if (sinal != 0 && c == sinal)
            return c;
    if (c >= 0xC0 && c <= 0xC4) return u'A';
    if (c == 0xC7) return u'C';
    if (c >= 0xC8 && c <= 0xCB) return u'E';
    if (c >= 0xCC && c <= 0xCF) return u'I';
    if (c == 0xD1) return u'N';
    if (c >= 0xD2 && c <= 0xD6) return u'O';
    if (c >= 0xD9 && c <= 0xDC) return u'U';
    return u' ';
}

struct TabelaConvertidos {
    char16_t c[256];
    constexpr TabelaConvertidos() : c()
    {
        for (int i = 0; i < 256; ++i)
            c[i] = convertido(char16_t(i));
    }
};
inline constexpr TabelaConvertidos kConvertidos;

// The formatter for a text outside the table (a character above Latin-1, or "ß").
void formatarGeral(bsTexto& destino, QStringView texto, int largura, bool alinharEsquerda, char16_t fill);

} // namespace bstexto

// `FormatarCampo` appended to `destino`: `largura` characters of the text, upper-cased, trimmed,
// with unusual characters replaced, aligned and filled (see bsFuncoes.h).
inline void bsFormatarCampoEm(bsTexto& destino, QStringView texto, int largura, bool alinharEsquerda,
                              QChar preenchimento)
{
    char16_t fill = bstexto::kConvertidos.c[preenchimento.unicode() < 128 ? preenchimento.unicode() : 0];
    if (!((fill >= u'0' && fill <= u'9') || (fill >= u'A' && fill <= u'Z')))
        fill = u' ';
    if (largura < 0)
        largura = 0;
    if (texto.isEmpty()) {
        destino.Repetir(fill, largura);
        return;
    }
    const char16_t* t = reinterpret_cast<const char16_t*>(texto.utf16());
    qsizetype i = 0, j = texto.size();
    while (i < j && t[i] <= u' ')
        ++i;
    while (j > i && t[j - 1] <= u' ')
        --j;
    // Every character of the table keeps its place when upper-cased, so the kept ones are converted
    // as they are copied; any other character sends the whole text to the general formatter.
    const qsizetype cabem = std::min<qsizetype>(j - i, largura);
    const qsizetype falta = largura - cabem;
    const qsizetype inicio = destino.Tamanho();
    char16_t* d = destino.Reservar(largura);
    const char16_t* origem = t + (alinharEsquerda ? i : j - cabem);
    if (!alinharEsquerda) {
        std::fill_n(d, falta, fill);
        d += falta;
    }
    // The bits of every character (one above Latin-1 shows in the high byte) and the smallest
    // converted one ("ß" converts to 0).
    const char16_t* tabela = bstexto::kConvertidos.c;
    char16_t bits = 0, menor = 0xFFFF;
    for (qsizetype k = 0; k < cabem; ++k) {
        const char16_t c = origem[k];
        const char16_t v = tabela[c & 0xFF];
        bits |= c;
        menor = std::min(menor, v);
        d[k] = v;
    }
    // What a cut left out counts too: an "ß" there would move what the field keeps.
    if (cabem < j - i) {
        for (qsizetype k = i; k < j; ++k) {
            bits |= t[k];
            menor = std::min(menor, tabela[t[k] & 0xFF]);
        }
    }
    if (bits > 0xFF || menor == 0) {
        destino.Cortar(inicio);
        bstexto::formatarGeral(destino, texto, largura, alinharEsquerda, fill);
        return;
    }
    if (alinharEsquerda)
        std::fill_n(d + cabem, falta, fill);
}
