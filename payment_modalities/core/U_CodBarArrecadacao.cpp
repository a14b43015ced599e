#include "payment_modalities/core/U_CodBarArrecadacao.h"

#include "framework/routines/U_RotinasTexto.h"
#include "payment_modalities/core/U_Digitos.h"
#include "payment_modalities/core/U_TextosCompartilhados.h"

#include <algorithm>
#include <array>

namespace {

// Value identifiers 6 and 7 check by module 10, the others by module 11.
int moduloDoIdentificador(QChar identificador)
{
    return identificador == u'6' || identificador == u'7' ? 10 : 11;
}

// The weights of the code's digits, from the right, for its own check digit (over the 43 digits
// other than the 4th, which gets 0) and for the check digit of its block of 11 in the typed line:
// module 10 alternates 2 and 1, module 11 runs 2 to 9 and starts again.
struct Pesos {
    std::array<qint16, 44> codigo{};
    std::array<qint16, 44> bloco{};
};

constexpr Pesos pesos(int modulo)
{
    Pesos p;
    const auto proximo = [modulo](int peso) { return modulo == 10 ? 3 - peso : (peso == 9 ? 2 : peso + 1); };
    int peso = 2;
    for (int i = 43; i >= 0; --i) {
        if (i == 3)
            continue;
        p.codigo[size_t(i)] = qint16(peso);
        peso = proximo(peso);
    }
    for (int bloco = 0; bloco < 4; ++bloco) {
        peso = 2;
        for (int i = 11 * bloco + 10; i >= 11 * bloco; --i) {
            p.bloco[size_t(i)] = qint16(peso);
            peso = proximo(peso);
        }
    }
    return p;
}

// The check digits of a code of 44 digits, worked out as CalculaDigitoModulo gives each of them:
// the code's own and those of its four blocks.
struct Digitos {
    int codigo;
    std::array<int, 4> blocos;
};

// The products of the digits by their weights, in 16-bit numbers and without a branch per digit
// so that the compiler takes eight digits at a time; under module 10 a product of two digits (at
// most 18) counts as the sum of its digits, which is 9 less from 10 up. A sum of 44 products is
// at most 44 × 81, well within 16 bits.
template <int Modulo>
Digitos digitosVerificadores(const char16_t* c)
{
    static constexpr Pesos p = pesos(Modulo);
    std::array<qint16, 44> noBloco;
    qint16 noCodigo = 0;
    for (size_t i = 0; i < 44; ++i) {
        const qint16 d = qint16(c[i] - u'0');
        qint16 produtoCodigo = qint16(d * p.codigo[i]);
        qint16 produtoBloco = qint16(d * p.bloco[i]);
        if constexpr (Modulo == 10) {
            produtoCodigo = qint16(produtoCodigo - (produtoCodigo > 9 ? 9 : 0));
            produtoBloco = qint16(produtoBloco - (produtoBloco > 9 ? 9 : 0));
        }
        noCodigo = qint16(noCodigo + produtoCodigo);
        noBloco[i] = produtoBloco;
    }
    const auto digito = [](int soma) {
        if constexpr (Modulo == 10) {
            return (10 - soma % 10) % 10;
        } else {
            const int r = soma % 11;
            return r <= 1 ? 0 : 11 - r;
        }
    };
    Digitos r{digito(noCodigo), {}};
    for (size_t b = 0; b < 4; ++b) {
        int soma = 0;
        for (size_t i = 11 * b; i < 11 * b + 11; ++i)
            soma += noBloco[i];
        r.blocos[b] = digito(soma);
    }
    return r;
}

// A block of the typed line: eleven digits of the code and their check digit, in one text.
QString comDigito(TextosCompartilhados& textos, QStringView onzeDigitos, int digito)
{
    return textos.novo(12, [&](QChar* d) {
        std::copy_n(onzeDigitos.data(), 11, d);
        d[11] = QChar(u'0' + digito);
    });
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
    if (!DigitosExatos(codigo, 44)) {
        r.recusa = Recusa::erro(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
        return r;
    }
    if (codigo.at(0) != u'8') {
        r.recusa = Recusa::erro(QStringLiteral("Atenção! Código de Barra Incorreto!\r"
                                               "O código de arrecadação começa com 8."));
        return r;
    }
    const int modulo = moduloDoIdentificador(codigo.at(2));
    const auto* digitosDoCodigo = reinterpret_cast<const char16_t*>(codigo.constData());
    const Digitos digitos =
        modulo == 10 ? digitosVerificadores<10>(digitosDoCodigo) : digitosVerificadores<11>(digitosDoCodigo);
    if (digitos.codigo != codigo.at(3).unicode() - u'0') {
        r.recusa = Recusa::erro(QStringLiteral("Atenção! Dígito Verificador não confere!"));
        return r;
    }
    const QStringView c(codigo);
    TCodBarFEBRABAN& f = r.codigo;
    f.codigoBarra = codigo;
    qint64 centavos = 0;
    for (const QChar digito : c.mid(4, 11))
        centavos = centavos * 10 + (digito.unicode() - u'0');
    f.Valor = double(centavos) / 100;
    f.DataVencimento = dataVencimento(codigo, dataEmissao);
    TextosCompartilhados blocos(4 * 12, 4);
    f.linhaDigitavelBloco1 = comDigito(blocos, c.mid(0, 11), digitos.blocos[0]);
    f.linhaDigitavelBloco2 = comDigito(blocos, c.mid(11, 11), digitos.blocos[1]);
    f.linhaDigitavelBloco3 = comDigito(blocos, c.mid(22, 11), digitos.blocos[2]);
    f.linhaDigitavelBloco4 = comDigito(blocos, c.mid(33, 11), digitos.blocos[3]);
    return r;
}

bool VerificaDataCodBarraArrecadacao(const QString& codigo, const QDate& dataEmissao)
{
    return DigitosExatos(codigo, 44) && dataVencimento(codigo, dataEmissao).isValid();
}

std::optional<Recusa> VerificaBlocoLinhaDigitavel(const QStringList& blocos, int bloco)
{
    const QString texto = blocos.value(bloco);
    if (!DigitosExatos(texto, 12))
        return Recusa::aviso(QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. "
                                            "Por favor verifique."));
    const QString primeiro = blocos.value(0);
    if (!DigitosExatos(primeiro, 12))
        return Recusa::aviso(QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os "
                                            "demais blocos. Por favor verifique."));
    if (CalculaDigitoModulo(texto.left(11), moduloDoIdentificador(primeiro.at(2))) != texto.at(11).unicode() - u'0')
        return Recusa::erro(QStringLiteral("Atenção! Dígito Verificardo não confere!"));
    return std::nullopt;
}

QString CodBarraDosBlocos(const QStringList& blocos)
{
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
    return {linhaDigitavel.mid(0, 12), linhaDigitavel.mid(12, 12), linhaDigitavel.mid(24, 12),
            linhaDigitavel.mid(36, 12)};
}
