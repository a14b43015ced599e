#pragma once
// A field text built in place: the bank rules and the bar code put fields of a few dozen
// characters together, and doing it in a buffer on the stack spares a heap allocation for every
// piece. Longer texts still fit (the buffer then moves to the heap).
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

// `FormatarCampo` appended to `destino`: `largura` characters of the text, upper-cased, trimmed,
// with unusual characters replaced, aligned and filled (see bsFuncoes.h).
void bsFormatarCampoEm(bsTexto& destino, QStringView texto, int largura, bool alinharEsquerda,
                       QChar preenchimento);
