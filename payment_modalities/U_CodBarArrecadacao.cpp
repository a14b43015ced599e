/*
 * Splits a 44-digit collection bar code into value, due date and the four blocks of its typed
 * line, and goes the other way from blocks to code. Each block is eleven code digits plus a check
 * digit, and the code's third digit picks the module for the general digit and for the blocks
 * alike. The split runs its refusals from length to leading digit to check digit, and fills the
 * result only after all of them pass. The block functions serve typed input, where each block can
 * be checked before the code is joined.
 */
#include "payment_modalities/U_CodBarArrecadacao.h"

#include "framework/routines/U_RotinasTexto.h"

#include <algorithm>

namespace {

bool digitosExatos(QStringView texto, qsizetype tamanho)
{
    return texto.size() == tamanho
        && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Value identifiers 6 and 7 check by module 10, the others by module 11.
int moduloDoIdentificador(QChar identificador)
{
    return identificador == u'6' || identificador == u'7' ? 10 : 11;
}

// A block of the typed line: eleven digits of the code and their check digit, in one text.
QString comDigito(QStringView onzeDigitos, int modulo)
{
    // The buffer starts uninitialized; the eleven copied digits and the check digit fill all
    // twelve places, so the caller must pass exactly eleven.
    QString r(12, Qt::Uninitialized);
    QChar* d = r.data();
    std::copy_n(onzeDigitos.data(), 11, d);
    d[11] = QChar(u'0' + CalculaDigitoModulo(onzeDigitos, modulo));
    return r;
}

// The number written by a run of digits already checked as such.
int numero(QStringView digitos)
{
    int n = 0;
    for (const QChar c : digitos)
        n = n * 10 + (c.unicode() - u'0');
    return n;
}

// The due date of a checked 44-digit code: positions 24-31 for segment 6, 20-27 otherwise, as
// yyyymmdd; invalid when it is no calendar date or falls before the issue date.
QDate dataVencimento(const QString& codigo, const QDate& dataEmissao)
{
    const QStringView d = QStringView(codigo).mid(codigo.at(1) == u'6' ? 23 : 19, 8);
    const QDate data(numero(d.mid(0, 4)), numero(d.mid(4, 2)), numero(d.mid(6, 2)));
    // An issue date that is not valid sets no lower limit, and a due date equal to the issue date
    // is accepted.
    if (!data.isValid() || (dataEmissao.isValid() && data < dataEmissao))
        return {};
    return data;
}

} // namespace

QString TCodBarFEBRABAN::linhaDigitavel() const
{
    return linhaDigitavelBloco1 + linhaDigitavelBloco2 + linhaDigitavelBloco3 + linhaDigitavelBloco4;
}

Arrecadacao DesmembraCodBarraArrecadacao(const QString& codigo, const QDate& dataEmissao)
{
    Arrecadacao r;
    // Comes first because the checks below read fixed positions that a shorter text would not
    // have.
    if (!digitosExatos(codigo, 44)) {
        r.recusa = Recusa::erro(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
        return r;
    }
    if (codigo.at(0) != u'8') {
        r.recusa = Recusa::erro(QStringLiteral("Atenção! Código de Barra Incorreto!\r"
                                               "O código de arrecadação começa com 8."));
        return r;
    }
    const int modulo = moduloDoIdentificador(codigo.at(2));
    // The check digit covers the other 43 digits.
    char16_t semDigito[43];
    // Copies indexes 0 to 2 and then 4 to 43, leaving out index 3, the check digit itself: 3 + 40
    // = 43.
    std::copy_n(reinterpret_cast<const char16_t*>(codigo.utf16()), 3, semDigito);
    std::copy_n(reinterpret_cast<const char16_t*>(codigo.utf16()) + 4, 40, semDigito + 3);
    if (CalculaDigitoModulo(QStringView(semDigito, 43), modulo) != codigo.at(3).unicode() - u'0') {
        r.recusa = Recusa::erro(QStringLiteral("Atenção! Dígito Verificador não confere!"));
        return r;
    }
    const QStringView c(codigo);
    TCodBarFEBRABAN& f = r.codigo;
    f.codigoBarra = codigo;
    // Whole cents are added up as an integer and divided once: "00000012345" gives 12345, then
    // 123.45.
    qint64 centavos = 0;
    for (const QChar digito : c.mid(4, 11))
        centavos = centavos * 10 + (digito.unicode() - u'0');
    f.Valor = double(centavos) / 100;
    // A code without a usable date is not refused; the date just stays invalid.
    f.DataVencimento = dataVencimento(codigo, dataEmissao);
    // The slices at 0, 11, 22 and 33 cover the whole code, so its general check digit remains
    // inside the first block.
    f.linhaDigitavelBloco1 = comDigito(c.mid(0, 11), modulo);
    f.linhaDigitavelBloco2 = comDigito(c.mid(11, 11), modulo);
    f.linhaDigitavelBloco3 = comDigito(c.mid(22, 11), modulo);
    f.linhaDigitavelBloco4 = comDigito(c.mid(33, 11), modulo);
    return r;
}

bool VerificaDataCodBarraArrecadacao(const QString& codigo, const QDate& dataEmissao)
{
    return digitosExatos(codigo, 44) && dataVencimento(codigo, dataEmissao).isValid();
}

std::optional<Recusa> VerificaBlocoLinhaDigitavel(const QStringList& blocos, int bloco)
{
    // An index outside the list yields an empty text, which the length check then refuses.
    const QString texto = blocos.value(bloco);
    if (!digitosExatos(texto, 12))
        return Recusa::aviso(QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. "
                                            "Por favor verifique."));
    // Every block needs the first one, because its third digit decides the module of them all.
    const QString primeiro = blocos.value(0);
    if (!digitosExatos(primeiro, 12))
        return Recusa::aviso(QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os "
                                            "demais blocos. Por favor verifique."));
    if (CalculaDigitoModulo(texto.left(11), moduloDoIdentificador(primeiro.at(2))) != texto.at(11).unicode() - u'0')
        return Recusa::erro(QStringLiteral("Atenção! Dígito Verificardo não confere!"));
    return std::nullopt;
}

QString CodBarraDosBlocos(const QStringList& blocos)
{
    // Checks only the count and the lengths; digits and check digits are for
    // VerificaBlocoLinhaDigitavel.
    if (blocos.size() != 4 || std::any_of(blocos.begin(), blocos.end(), [](const QString& b) { return b.size() != 12; }))
        return {};
    QString codigo;
    codigo.reserve(44);
    for (const QString& b : blocos)
        codigo += QStringView(b).left(11);
    return codigo;
}

QStringList BlocosDaLinhaDigitavel(const QString& linhaDigitavel)
{
    // A line shorter than 48 characters leaves the last blocks short or empty, and
    // CodBarraDosBlocos then returns an empty code.
    return {linhaDigitavel.mid(0, 12), linhaDigitavel.mid(12, 12), linhaDigitavel.mid(24, 12),
            linhaDigitavel.mid(36, 12)};
}
