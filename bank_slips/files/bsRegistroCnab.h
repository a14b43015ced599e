#pragma once
// Fixed-length records of the bank files. A record to write is a table of fields (first and last
// position, how the value is fitted, where the value comes from); a record read is a line whose
// fields are taken by position and converted, with a clear message for what does not convert.
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsCurrency.h"
#include "bank_slips/bsTexto.h"
#include "bank_slips/files/bsArquivoTexto.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

// What the fields of a remittance record read: the collection, the title of the record (the first
// title for the headers and trailers) and its index in the collection.
struct bsContextoRemessa {
    const TbsCobranca& cobranca;
    const TbsTitulo& titulo;
    int indice;
};

// How a value is fitted to the width of its field (always through the slip component's formatter).
enum class bsAjuste {
    Texto,          // left-aligned, blank fill
    Numero,         // right-aligned, zero fill
    EsquerdaZeros,  // left-aligned, zero fill (postal code)
    DireitaBrancos, // right-aligned, blank fill (state)
};

inline bool bsAlinhadoAEsquerda(bsAjuste ajuste)
{
    return ajuste == bsAjuste::Texto || ajuste == bsAjuste::EsquerdaZeros;
}

inline char bsPreenchimento(bsAjuste ajuste)
{
    return ajuste == bsAjuste::Numero || ajuste == bsAjuste::EsquerdaZeros ? '0' : ' ';
}

// The value of a field to write: a text read in place (a member of the title or a fixed text), a
// short text of its own (a joined address), one character, or a whole number kept as a number until
// the record is written. Nothing is copied on the way to the record.
class bsValor {
public:
    bsValor() = default;
    bsValor(const QString& texto) : vista_(texto) {}
    bsValor(QString&&) = delete; // a temporary would be gone before the record reads it
    bsValor(const char16_t* fixo) : vista_(fixo) {}
    // A literal's length is known where it is written: no count of its characters per record.
    template <std::size_t N>
    bsValor(const char16_t (&literal)[N]) : vista_(literal, qsizetype(N - 1))
    {
    }
    bsValor(bsTexto proprio) : proprio_(std::move(proprio)), tipo_(Tipo::Proprio) {}

    static bsValor Caractere(char16_t c)
    {
        bsValor v;
        v.tipo_ = Tipo::Caractere;
        v.caractere_ = c;
        return v;
    }
    // Whole number in decimal digits (a minus sign first when negative).
    static bsValor Numero(qint64 numero) { return Digitos(numero, 1); }
    // The same with zeros in front up to `digitos` digits (a date's "ddmmyy").
    static bsValor Digitos(qint64 numero, int digitos)
    {
        bsValor v;
        v.tipo_ = Tipo::Numero;
        v.numero_ = numero;
        v.digitos_ = digitos;
        return v;
    }

    // The value's text (the digits of a number are written when asked for).
    QStringView Vista() const { return tipo_ == Tipo::Vista ? vista_ : VistaPropria(); }
    // The number of a value that is a number and not negative.
    bool NumeroNaoNegativo(qint64& numero) const
    {
        numero = numero_;
        return tipo_ == Tipo::Numero && numero_ >= 0;
    }

private:
    QStringView VistaPropria() const;

    enum class Tipo : unsigned char { Vista, Proprio, Caractere, Numero };
    QStringView vista_;
    bsTexto proprio_;
    qint64 numero_ = 0;
    int digitos_ = 0;
    char16_t caractere_ = 0;
    Tipo tipo_ = Tipo::Vista;
    mutable char16_t digitosTexto_[24];
};

// One field of a record to write: positions from 1, both inclusive; the value is `valor` of the
// context, else the fixed text `fixo` (blanks or zeros when neither is given).
template <class Contexto>
struct bsCampo {
    int de;
    int ate;
    bsAjuste ajuste;
    const char16_t* fixo = nullptr;
    bsValor (*valor)(const Contexto&) = nullptr;
};

namespace bsbytes {

// The formatter's table (bstexto::kConvertidos) with "ß", which it cannot convert in place, marked
// by a bit beyond the byte.
struct Tabela {
    char16_t c[256];
    constexpr Tabela() : c()
    {
        for (int i = 0; i < 256; ++i)
            c[i] = bstexto::kConvertidos.c[i] ? bstexto::kConvertidos.c[i] : char16_t(0x100);
    }
};
inline constexpr Tabela kTabela;

} // namespace bsbytes

// The field as the formatter itself fits it, for the texts that only it converts.
void bsAjustarPeloFormatador(char* destino, QStringView valor, int largura, bsAjuste ajuste);

// `valor` fitted to `largura` characters, as the slip component's field formatter fits it, written
// as the record's bytes at `destino` (what the formatter gives is always ASCII). With `preenchido`
// the field already holds its fill (blanks or zeros) and only the value's characters are written.
inline void bsAjustarBytes(char* destino, QStringView valor, int largura, bsAjuste ajuste, bool preenchido = false)
{
    // The formatter's own steps (bsFormatarCampoEm) on bytes: blanks and control characters
    // trimmed, the kept characters converted through its table, aligned and filled. A text with a
    // character beyond Latin-1 or an "ß", kept or cut, is the formatter's own to fit.
    const bool esquerda = bsAlinhadoAEsquerda(ajuste);
    const char16_t* inicio = reinterpret_cast<const char16_t*>(valor.utf16());
    const char16_t* fim = inicio + valor.size();
    while (inicio != fim && *inicio <= u' ')
        ++inicio;
    while (fim != inicio && fim[-1] <= u' ')
        --fim;
    const qsizetype cabem = std::min<qsizetype>(fim - inicio, largura);
    if (!preenchido)
        std::memset(destino, bsPreenchimento(ajuste), size_t(largura));
    const char16_t* origem = esquerda ? inicio : fim - cabem;
    char* d = esquerda ? destino : destino + largura - cabem;
    unsigned bits = 0;
    for (qsizetype k = 0; k < cabem; ++k) {
        const char16_t v = bsbytes::kTabela.c[origem[k] & 0xFF];
        bits |= origem[k] | v;
        d[k] = char(v);
    }
    for (const char16_t* c = inicio; cabem < fim - inicio && c != fim; ++c)
        bits |= *c | bsbytes::kTabela.c[*c & 0xFF];
    if (bits > 0xFF)
        bsAjustarPeloFormatador(destino, valor, largura, ajuste);
}

// The decimal digits of 0 to 99, two by two: numbers are written a pair of digits at a time.
inline constexpr char kParesDeDigitos[] = "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
                                          "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// The characters of `numero`'s last `digitos` digits, written backwards from `fim`; with `zeros`,
// zeros fill the places the number leaves.
template <class Caractere>
void bsEscreverDigitosAte(Caractere* fim, quint64 numero, int digitos, bool zeros = true)
{
    for (; digitos >= 2 && numero >= 10; digitos -= 2, numero /= 100) {
        const char* par = kParesDeDigitos + 2 * (numero % 100);
        *--fim = Caractere(par[1]);
        *--fim = Caractere(par[0]);
    }
    if (digitos > 0 && numero != 0) {
        *--fim = Caractere('0' + numero % 10);
        --digitos;
    }
    for (; zeros && digitos > 0; --digitos)
        *--fim = Caractere('0');
}

// The last `largura` digits of `numero` (not negative), zeros in front: what the formatter makes
// of its text in a numeric field.
inline void bsEscreverDigitos(char* destino, int largura, qint64 numero)
{
    bsEscreverDigitosAte(destino + largura, quint64(numero), largura);
}
// `valor` as bsAjustarBytes fits its text; a number that is not negative in a numeric field goes in
// as digits.
inline void bsAjustarValorBytes(char* destino, const bsValor& valor, int largura, bsAjuste ajuste,
                                bool preenchido = false)
{
    qint64 numero = 0;
    if (ajuste != bsAjuste::Numero || !valor.NumeroNaoNegativo(numero))
        bsAjustarBytes(destino, valor.Vista(), largura, ajuste, preenchido);
    else if (!preenchido)
        bsEscreverDigitos(destino, largura, numero);
    else // the zeros are in place: only the number's own digits are written
        bsEscreverDigitosAte(destino + largura, quint64(numero), largura, false);
}

// A record of `tamanho` bytes that `campos` describe. The fields without a value of their own (fixed
// texts, blanks and zeros) are laid out once, and the fields with one filled with their blanks or
// zeros, in the model every record starts from; each record then writes only the characters of the
// values, at their positions.
template <class Contexto>
class bsModeloRegistro {
public:
    bsModeloRegistro(int tamanho, std::span<const bsCampo<Contexto>> campos) : modelo_(size_t(tamanho), ' ')
    {
        int proxima = 1;
        for (const bsCampo<Contexto>& campo : campos) {
            if (campo.de != proxima || campo.ate < campo.de)
                throw std::logic_error("record layout: fields out of sequence");
            proxima = campo.ate + 1;
            if (proxima - 1 > tamanho)
                break;
            if (campo.valor)
                variaveis_.push_back(&campo);
            bsAjustarBytes(modelo_.data() + campo.de - 1,
                           campo.fixo && !campo.valor ? QStringView(campo.fixo) : QStringView(),
                           campo.ate - campo.de + 1, campo.ajuste);
        }
        if (proxima - 1 != tamanho)
            throw std::logic_error("record layout: record of the wrong length");
    }

    // The record for `contexto` in the `tamanho` bytes at `destino`.
    void Montar(char* destino, const Contexto& contexto) const
    {
        std::memcpy(destino, modelo_.data(), modelo_.size());
        for (const bsCampo<Contexto>* campo : variaveis_)
            bsAjustarValorBytes(destino + campo->de - 1, campo->valor(contexto), campo->ate - campo->de + 1,
                                campo->ajuste, true);
    }

private:
    std::vector<char> modelo_;
    std::vector<const bsCampo<Contexto>*> variaveis_;
};

// Where a remittance's records go, one at a time, each as its bytes (ASCII, without the line end):
// a list of lines, or the bytes of the file.
class bsSaidaRemessa {
public:
    virtual ~bsSaidaRemessa() = default;
    virtual void Registro(QByteArrayView registro) = 0;
    virtual void Reservar(qsizetype /*registros*/, qsizetype /*tamanho*/) {}
};

// The lines of a remittance as texts.
class bsSaidaLinhas : public bsSaidaRemessa {
public:
    explicit bsSaidaLinhas(QStringList& linhas) : linhas_(linhas) {}
    void Registro(QByteArrayView registro) override { linhas_.append(QString::fromLatin1(registro)); }
    void Reservar(qsizetype registros, qsizetype) override { linhas_.reserve(registros); }

private:
    QStringList& linhas_;
};

// The bytes of a remittance file written as they are made, each record followed by CR LF: a
// buffer that stays in the cache is written out whenever full, and the file takes the place of
// `caminho` at `Concluir`. Nothing is written when the remittance stops before (see bsArquivoNovo).
class bsSaidaArquivo : public bsSaidaRemessa {
public:
    explicit bsSaidaArquivo(QString caminho) : caminho_(std::move(caminho)) {}
    void Registro(QByteArrayView registro) override;
    void Concluir();

private:
    void esvaziar();
    static constexpr qsizetype kBuffer = 256 * 1024;
    QString caminho_;
    std::optional<bsArquivoNovo> arquivo_;
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBuffer);
    qsizetype usados_ = 0;
};

// The memory of the title fields that bank files read, asked of the memory ahead of their use: the
// titles of a large remittance lie far apart, and a writer that waits for each field in turn spends
// most of its time waiting. First the title's own fields, then (once those have arrived) the
// characters of its texts.
void bsAnteciparTitulo(const TbsTitulo& titulo);
void bsAnteciparTextos(const TbsTitulo& titulo);

// Calls `escrever(titulo, indice)` for each title of `titulos` in order, asking ahead for the
// memory of the titles that come next.
template <class Escrever>
void bsPercorrerTitulos(const TbsTituloList& titulos, Escrever&& escrever)
{
    constexpr int kTitulosAFrente = 8, kTextosAFrente = 4;
    const int n = titulos.Count();
    for (int i = 0; i < n; ++i) {
        if (i + kTitulosAFrente < n)
            bsAnteciparTitulo(*titulos[i + kTitulosAFrente]);
        if (i + kTextosAFrente < n)
            bsAnteciparTextos(*titulos[i + kTextosAFrente]);
        escrever(*titulos[i], i);
    }
}

// Values common to the writers. A date never set is the component's zero date.
bsValor bsDataDDMMAA(const QDateTime& data);   // "ddmmyy"
bsValor bsDataDDMMAAAA(const QDateTime& data); // "ddmmyyyy"
// Whole cents in decimal digits, the formatter pads them. A negative value is refused, naming the
// title: its minus sign would land inside the bank's numeric field.
bsValor bsCentavos(const bsContextoRemessa& contexto, const Currency& valor);

// One line of a return file, read in place: the text of a line list, or the Windows-1252 bytes of
// a file, whose characters are converted only where a field is read.
class bsLinha {
public:
    bsLinha() = default;
    bsLinha(const QString& texto) : texto_(texto) {}
    bsLinha(QStringView texto) : texto_(texto) {}
    bsLinha(QByteArrayView bytes) : bytes_(bytes), emBytes_(true) {}

    qsizetype size() const { return emBytes_ ? bytes_.size() : texto_.size(); }
    QChar at(qsizetype i) const
    {
        return emBytes_ ? QChar(bsCaractereWindows1252(static_cast<unsigned char>(bytes_[i]))) : texto_[i];
    }
    // Characters `de` (from 0) on, `n` of them, as many as exist (as QString::mid).
    QString mid(qsizetype de, qsizetype n = -1) const;
    // Whether the line starts with the ASCII text.
    bool startsWith(QLatin1StringView inicio) const;
    // Whether the line holds nothing but blanks.
    bool emBranco() const;
    // The bytes of a line read from a file's bytes, else null.
    const char* bytes() const { return emBytes_ ? bytes_.data() : nullptr; }

private:
    QStringView texto_;
    QByteArrayView bytes_;
    bool emBytes_ = false;
};

// The lines of a return file: a list of texts, or the bytes of the file cut at its line ends (CR
// LF, a lone CR or a lone LF; an ending after the last line adds no empty line).
class bsLinhasRetorno {
public:
    bsLinhasRetorno(const QStringList& linhas) : linhas_(&linhas) {}
    explicit bsLinhasRetorno(QByteArrayView bytes);

    int size() const { return linhas_ ? int(linhas_->size()) : int(inicios_.size()); }
    bool isEmpty() const { return size() == 0; }
    bsLinha at(int i) const
    {
        if (linhas_)
            return bsLinha(linhas_->at(i));
        return bsLinha(bytes_.sliced(inicios_[size_t(i)], tamanhos_[size_t(i)]));
    }
    bsLinha first() const { return at(0); }

private:
    const QStringList* linhas_ = nullptr;
    QByteArrayView bytes_;
    std::vector<qsizetype> inicios_;
    std::vector<qsizetype> tamanhos_;
};

// The texts of the fields of a return's records, by first position: a field whose bytes are those
// it had in the record before shares that record's text instead of making one of its own. The titles
// of a file repeat the beneficiary's document, agency, account and wallet in every record.
class bsTextosRepetidos {
public:
    // The text of the bytes `de` to `ate` (from 0, `ate` excluded) of `linha`, without its leading
    // and trailing blanks when `aparado`.
    QString Texto(const char* linha, int de, int ate, bool aparado);

private:
    struct Campo {
        const char* bytes = nullptr;
        int tamanho = 0;
        bool aparado = false;
        QString texto;
    };
    std::vector<Campo> campos_;
};

// One line of a return file. Every field is read inside the line; a value that does not convert
// fails with the line number, the positions and the text found. With `repetidos`, the texts read
// from a file's bytes are shared with the records before where their bytes repeat.
class bsRegistroLido {
public:
    bsRegistroLido(bsLinha linha, int numeroLinha, bsTextosRepetidos* repetidos = nullptr)
        : linha_(linha), numero_(numeroLinha), repetidos_(repetidos)
    {
    }

    QChar caractere(int posicao) const;
    QString texto(int de, int ate) const;   // as it stands
    QString aparado(int de, int ate) const; // without leading and trailing blanks
    bool vazio(int de, int ate) const;      // whether the field holds only blanks
    int inteiro(int de, int ate) const;     // decimal digits only
    Currency centavos(int de, int ate) const; // decimal digits only, divided by 100
    // Dates at midnight. A field of zeros or of blanks is no date (the zero date): banks send it
    // wherever a date does not apply, such as the credit date of an entry confirmation.
    QDateTime dataDDMMAA(int de, int ate) const;   // two-digit year: above 69 is 19yy, else 20yy
    QDateTime dataDDMMAAAA(int de, int ate) const;

    [[noreturn]] void recusar(int de, int ate, const QString& oque) const;

private:
    // The positions inside the line (refused otherwise) as indexes from 0.
    void dentro(int de, int ate) const
    {
        if (de < 1 || ate > linha_.size()) [[unlikely]]
            foraDaLinha(de, ate);
    }
    [[noreturn]] void foraDaLinha(int de, int ate) const;
    // The digits of the field without its blanks, at most `maximo` of them; false for anything else.
    bool digitos(int de, int ate, int maximo, qint64& valor) const;
    // Whether the field holds only zeros or only blanks (no date, no count).
    bool semValor(int de, int ate) const;

    bsLinha linha_;
    int numero_;
    bsTextosRepetidos* repetidos_;
};

// Messages and checks shared by the bank routines.
[[noreturn]] void bsFalharBancoTitulo(const QString& codigo, const QString& nome);
[[noreturn]] void bsFalharOcorrencia(const TbsTitulo& titulo);
[[noreturn]] void bsFalharRetornoVazio();
[[noreturn]] void bsFalharBancoRetorno(const QString& codigo, const QString& nome);
// Number of lines of a return up to its last line that is not blank: blank lines after the trailer
// (an extra line end left by an editor or a download) are no records.
int bsLinhasDoRetorno(const bsLinhasRetorno& retorno);
// Refuses a record of other than `tamanho` characters (a truncated or overlong line).
void bsVerificarTamanho(const bsLinha& linha, int numeroLinha, int tamanho);
// Refuses a return whose last line is not its trailer (record type `tipo` at `posicao`): a file cut
// short would otherwise lose its last titles without a word.
void bsVerificarTrailer(const bsLinha& linha, int numeroLinha, int tamanho, int posicao, QChar tipo);
// Refuses a return whose trailer counts `contados` records where the file has `registros` (a line
// deleted or added). A count of blanks or zeros is a trailer that carries none.
void bsVerificarContagem(const bsRegistroLido& trailer, int de, int ate, int registros, const QString& oque);
// True when the trailer's count is blanks or zeros (it carries none).
bool bsContagemEmBranco(const bsRegistroLido& trailer, int de, int ate);
// Refuses a record whose sequence number (positions `de` to `ate`) is not `esperado`: a record
// missing, repeated or out of place, which the trailer's count (when it carries none) cannot show.
void bsVerificarSequencia(const bsLinha& linha, int numeroLinha, int de, int ate, int esperado);


// The integer in `texto` (decimal digits only, at most 18), or false.
bool bsLerDigitos(QStringView texto, qint64& valor);
