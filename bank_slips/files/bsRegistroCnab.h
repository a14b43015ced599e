#pragma once
// Fixed-length records of the bank files. A record to write is a table of fields (first and last
// position, how the value is fitted, where the value comes from); a record read is a line whose
// fields are taken by position and converted, with a clear message for what does not convert.
#include "bank_slips/bsCurrency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <span>
#include <stdexcept>

class TbsCobranca;
class TbsTitulo;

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

// One field of a record to write: positions from 1, both inclusive; the value is `valor` of the
// context, else the fixed text `fixo` (blanks or zeros when neither is given).
template <class Contexto>
struct bsCampo {
    int de;
    int ate;
    bsAjuste ajuste;
    const char16_t* fixo = nullptr;
    QString (*valor)(const Contexto&) = nullptr;
};

// `valor` fitted to `tamanho` characters.
QString bsAjustar(const QString& valor, int tamanho, bsAjuste ajuste);

// The record of `tamanho` characters that `campos` describe for `contexto`.
template <class Contexto>
QString bsMontarRegistro(int tamanho, std::span<const bsCampo<Contexto>> campos, const Contexto& contexto)
{
    QString linha;
    linha.reserve(tamanho);
    for (const bsCampo<Contexto>& campo : campos) {
        if (campo.de != linha.size() + 1 || campo.ate < campo.de)
            throw std::logic_error("record layout: fields out of sequence");
        const int largura = campo.ate - campo.de + 1;
        if (campo.valor)
            linha += bsAjustar(campo.valor(contexto), largura, campo.ajuste);
        else if (campo.fixo)
            linha += bsAjustar(QString::fromUtf16(campo.fixo), largura, campo.ajuste);
        else // a field of blanks or zeros
            linha += QString(largura, campo.ajuste == bsAjuste::Numero || campo.ajuste == bsAjuste::EsquerdaZeros
                                          ? u'0' : u' ');
    }
    if (linha.size() != tamanho)
        throw std::logic_error("record layout: record of the wrong length");
    return linha;
}

// Values common to the writers. A date never set is the component's zero date.
QString bsDataDDMMAA(const QDateTime& data);   // "ddmmyy"
QString bsDataDDMMAAAA(const QDateTime& data); // "ddmmyyyy"
// Whole cents in decimal digits, the formatter pads them. A negative value is refused, naming the
// title: its minus sign would land inside the bank's numeric field.
QString bsCentavos(const bsContextoRemessa& contexto, const Currency& valor);

// One line of a return file. Every field is read inside the line; a value that does not convert
// fails with the line number, the positions and the text found.
class bsRegistroLido {
public:
    bsRegistroLido(const QString& linha, int numeroLinha) : linha_(linha), numero_(numeroLinha) {}

    QChar caractere(int posicao) const;
    QString texto(int de, int ate) const;   // as it stands
    QString aparado(int de, int ate) const; // without leading and trailing blanks
    int inteiro(int de, int ate) const;     // decimal digits only
    Currency centavos(int de, int ate) const; // decimal digits only, divided by 100
    // Dates at midnight. A field of zeros or of blanks is no date (the zero date): banks send it
    // wherever a date does not apply, such as the credit date of an entry confirmation.
    QDateTime dataDDMMAA(int de, int ate) const;   // two-digit year: above 69 is 19yy, else 20yy
    QDateTime dataDDMMAAAA(int de, int ate) const;

    [[noreturn]] void recusar(int de, int ate, const QString& oque) const;

private:
    const QString& linha_;
    int numero_;
};

// Messages and checks shared by the bank routines.
[[noreturn]] void bsFalharBancoTitulo(const QString& codigo, const QString& nome);
[[noreturn]] void bsFalharOcorrencia(const TbsTitulo& titulo);
[[noreturn]] void bsFalharRetornoVazio();
[[noreturn]] void bsFalharBancoRetorno(const QString& codigo, const QString& nome);
// Number of lines of a return up to its last line that is not blank: blank lines after the trailer
// (an extra line end left by an editor or a download) are no records.
int bsLinhasDoRetorno(const QStringList& retorno);
// Refuses a record of other than `tamanho` characters (a truncated or overlong line).
void bsVerificarTamanho(const QString& linha, int numeroLinha, int tamanho);
// Refuses a return whose last line is not its trailer (record type `tipo` at `posicao`): a file cut
// short would otherwise lose its last titles without a word.
void bsVerificarTrailer(const QString& linha, int numeroLinha, int tamanho, int posicao, QChar tipo);
// Refuses a return whose trailer counts `contados` records where the file has `registros` (a line
// deleted or added). A count of blanks or zeros is a trailer that carries none.
void bsVerificarContagem(const bsRegistroLido& trailer, int de, int ate, int registros, const QString& oque);


// The integer in `texto` (decimal digits only, at most 18), or false.
bool bsLerDigitos(QStringView texto, qint64& valor);
