#include "framework/routines/U_RotinasTexto.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <array>
#include <utility>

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
        std::array<quint16, 44> p{};
        int peso = 2;
        for (int i = 43; i >= 0; --i) {
            if (i == 4)
                continue;
            p[size_t(i)] = quint16(peso);
            peso = peso == 9 ? 2 : peso + 1;
        }
        return p;
    }();
    if (codigoBarras.size() != 44)
        return false;
    const char16_t* c = reinterpret_cast<const char16_t*>(codigoBarras.utf16());
    // One loop in 16-bit numbers without an early exit, which the compiler runs eight characters
    // at a time: the largest digit tells a character that is no digit (below "0" it wraps round),
    // and the sum of digits of at most 9 by weights of at most 9 stays below 44 × 81.
    quint16 soma = 0;
    quint16 maior = 0;
    for (size_t i = 0; i < 44; ++i) {
        const quint16 d = quint16(c[i] - u'0');
        maior = std::max(maior, d);
        soma = quint16(soma + d * kPesos[i]);
    }
    if (maior > 9)
        return false;
    const int r = soma % 11;
    const int esperado = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return int(c[4] - u'0') == esperado;
}

bool ValidaDacsLinhaDigitavel(const QString& linhaDigitavel)
{
    // The weights of the three fields (characters 1-9, 11-20 and 22-31), 2 and 1 alternating from
    // each field's right end; 0 for their check digits and the rest of the line.
    static constexpr auto kPesos = [] {
        std::array<quint16, 47> p{};
        for (const auto& [inicio, fim] : {std::pair{0, 9}, {10, 20}, {21, 31}}) {
            quint16 peso = 2;
            for (int i = fim - 1; i >= inicio; --i) {
                p[size_t(i)] = peso;
                peso = quint16(3 - peso);
            }
        }
        return p;
    }();
    if (linhaDigitavel.size() != 47)
        return false;
    const char16_t* c = reinterpret_cast<const char16_t*>(linhaDigitavel.utf16());
    // One loop in 16-bit numbers without an early exit (the compiler runs it eight characters at
    // a time): the largest digit tells a character that is no digit (below "0" it wraps round),
    // and each product of two digits (at most 18) counts as the sum of its digits, 9 less from 10.
    std::array<quint16, 47> produtos;
    quint16 maior = 0;
    for (size_t i = 0; i < 47; ++i) {
        const quint16 d = quint16(c[i] - u'0');
        maior = std::max(maior, d);
        const quint16 produto = quint16(d * kPesos[i]);
        produtos[i] = quint16(produto - (produto > 9 ? 9 : 0));
    }
    if (maior > 9)
        return false;
    const auto confere = [&](size_t inicio, size_t fim) { // the field [inicio, fim) and its digit at fim
        int soma = 0;
        for (size_t i = inicio; i < fim; ++i)
            soma += produtos[i];
        return (10 - soma % 10) % 10 == int(c[fim] - u'0');
    };
    return confere(0, 9) && confere(10, 20) && confere(21, 31);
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
