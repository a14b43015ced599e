#include "framework/routines/U_RotinasTexto.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <array>

namespace {

bool somenteDigitosComTamanho(const QString& texto, qsizetype tamanho)
{
    if (texto.size() != tamanho)
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int digito(const QString& texto, int posicao) // 1-based position of a checked text
{
    return texto.at(posicao - 1).unicode() - u'0';
}

// Module 10 of one field of the typed line, characters [inicio, fim) of checked digits: the
// rightmost digit weighs 2, products of two digits count as the sum of their digits.
int dacModulo10(const char16_t* linha, int inicio, int fim)
{
    int soma = 0;
    int peso = 2;
    for (int p = fim - 1; p >= inicio; --p) {
        const int produto = int(linha[p] - u'0') * peso;
        soma += produto >= 10 ? produto - 9 : produto;
        peso = 3 - peso;
    }
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

} // namespace

QString SomenteDigitos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

QString TrimEspacos(const QString& texto)
{
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1) == u' ')
        --fim;
    qsizetype inicio = 0;
    while (inicio < fim && texto.at(inicio) == u' ')
        ++inicio;
    return texto.mid(inicio, fim - inicio);
}

QString Replica(QChar caractere, int quantidade)
{
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString AlinhaDireita(const QString& texto, int largura)
{
    const QString t = TrimEspacos(texto);
    if (t.size() > largura)
        return t.left(qMax(largura, 0));
    return Replica(u' ', largura - int(texto.size())) + t;
}

QString AlinhaEsquerda(const QString& texto, int largura)
{
    const QString t = TrimEspacos(texto);
    if (t.size() > largura)
        return t.left(qMax(largura, 0));
    return t + Replica(u' ', largura - int(texto.size()));
}

QString CompletaDireita(const QString& texto, int largura)
{
    const QString t = TrimEspacos(texto);
    if (t.size() > largura)
        return t;
    return t + Replica(u' ', largura - int(texto.size()));
}

QString Centraliza(const QString& texto, int largura)
{
    const QString t = TrimEspacos(texto);
    if (t.size() > largura)
        return t;
    return Replica(u' ', (largura - int(texto.size())) / 2) + t;
}

QString ZerosEsquerda(const QString& texto, int largura)
{
    const QString t = TrimEspacos(texto);
    if (t.size() > largura)
        return t;
    return Replica(u'0', largura - int(texto.size())) + t;
}

bool ValidaDigitoCodBarra(const QString& codigoBarras)
{
    // Weights 2 to 9 from the right over the 43 digits other than the fifth.
    static constexpr auto kPesos = [] {
        std::array<int, 44> p{};
        int peso = 2;
        for (int i = 43; i >= 0; --i) {
            if (i == 4)
                continue;
            p[size_t(i)] = peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        return p;
    }();
    if (codigoBarras.size() != 44)
        return false;
    const char16_t* c = reinterpret_cast<const char16_t*>(codigoBarras.utf16());
    int soma = 0;
    unsigned maior = 0;
    for (int i = 0; i < 44; ++i) {
        const unsigned d = unsigned(c[i]) - u'0';
        maior = std::max(maior, d);
        soma += int(d) * kPesos[size_t(i)];
    }
    if (maior > 9)
        return false;
    const int r = soma % 11;
    const int esperado = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return int(c[4] - u'0') == esperado;
}

bool ValidaDacsLinhaDigitavel(const QString& linhaDigitavel)
{
    if (linhaDigitavel.size() != 47)
        return false;
    const char16_t* c = reinterpret_cast<const char16_t*>(linhaDigitavel.utf16());
    // One check of all 47 characters without an early exit (the compiler runs it several
    // characters at a time), then the three fields straight from the characters.
    unsigned maior = 0;
    for (int i = 0; i < 47; ++i)
        maior = std::max(maior, unsigned(c[i]) - u'0');
    if (maior > 9)
        return false;
    return dacModulo10(c, 0, 9) == int(c[9] - u'0') && dacModulo10(c, 10, 20) == int(c[20] - u'0')
        && dacModulo10(c, 21, 31) == int(c[31] - u'0');
}

QString LinhaDigitavelParaCodBarra(const QString& linhaDigitavel)
{
    if (linhaDigitavel.size() != 47)
        return {};
    const QChar* l = linhaDigitavel.constData();
    QString codigo(44, Qt::Uninitialized);
    QChar* d = codigo.data();
    d = std::copy_n(l, 4, d);      // bank and currency
    d = std::copy_n(l + 32, 15, d); // general check digit, due-date factor and value
    d = std::copy_n(l + 4, 5, d);  // the free field, without the three field check digits
    d = std::copy_n(l + 10, 10, d);
    std::copy_n(l + 21, 10, d);
    return codigo;
}

QString DigitoAgenciaConta(const QString& numero)
{
    const QString n = ZerosEsquerda(numero, 7);
    if (!somenteDigitosComTamanho(n, 7))
        throw cg::Error(QStringLiteral("Número de agência ou conta inválido: \"%1\".").arg(numero));
    static constexpr int pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 7; ++i)
        soma += digito(n, i + 1) * pesos[i];
    const int r = soma % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

int CalculaDigitoModulo(const QString& digitos, int modulo)
{
    return CalculaDigitoModulo(QStringView(digitos), modulo);
}

int CalculaDigitoModulo(QStringView digitos, int modulo)
{
    // The sum of the digits of twice each digit, for module 10.
    static constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    const char16_t* d = reinterpret_cast<const char16_t*>(digitos.utf16());
    int total = 0;
    int peso = 2;
    // One loop per module, so that the module is not asked again at every digit.
    if (modulo == 10) {
        bool dobra = true;
        for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
            const unsigned digito = unsigned(d[i]) - u'0';
            if (digito > 9)
                continue;
            total += dobra ? kDobro[digito] : int(digito);
            dobra = !dobra;
        }
        const int r = total % 10;
        return r == 0 ? 0 : 10 - r;
    }
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const unsigned digito = unsigned(d[i]) - u'0';
        if (digito > 9)
            continue;
        total += int(digito) * peso;
        if (modulo == 11)
            peso = peso == 9 ? 2 : peso + 1;
        else
            ++peso;
    }
    if (modulo != 11)
        return 0;
    const int r = total % 11;
    return r <= 1 ? 0 : 11 - r;
}
