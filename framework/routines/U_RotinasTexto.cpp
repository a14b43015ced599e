#include "framework/routines/U_RotinasTexto.h"

#include "platform/core/Errors.h"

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

// Module 10 of one field of the typed line: the rightmost digit weighs 2, products of two digits
// count as the sum of their digits.
int dacModulo10(const QString& linha, int primeira, int ultima)
{
    int soma = 0;
    int peso = 2;
    for (int p = ultima; p >= primeira; --p) {
        int produto = digito(linha, p) * peso;
        if (produto >= 10)
            produto = produto / 10 + produto % 10;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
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
    if (!somenteDigitosComTamanho(codigoBarras, 44))
        return false;
    int soma = 0;
    int peso = 2;
    for (int p = 44; p >= 1; --p) {
        if (p == 5)
            continue;
        soma += digito(codigoBarras, p) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    const int esperado = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return digito(codigoBarras, 5) == esperado;
}

bool ValidaDacsLinhaDigitavel(const QString& linhaDigitavel)
{
    if (!somenteDigitosComTamanho(linhaDigitavel, 47))
        return false;
    return dacModulo10(linhaDigitavel, 1, 9) == digito(linhaDigitavel, 10)
        && dacModulo10(linhaDigitavel, 11, 20) == digito(linhaDigitavel, 21)
        && dacModulo10(linhaDigitavel, 22, 31) == digito(linhaDigitavel, 32);
}

QString LinhaDigitavelParaCodBarra(const QString& linhaDigitavel)
{
    if (linhaDigitavel.size() != 47)
        return {};
    const QStringView l(linhaDigitavel);
    QString codigo;
    codigo.reserve(44);
    codigo += l.mid(0, 4);   // bank and currency
    codigo += l.mid(32, 15); // general check digit, due-date factor and value
    codigo += l.mid(4, 5);   // the free field, without the three field check digits
    codigo += l.mid(10, 10);
    codigo += l.mid(21, 10);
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
    int total = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        if (c < u'0' || c > u'9')
            continue;
        const int produto = (c.unicode() - u'0') * peso;
        if (modulo == 10) {
            total += produto / 10 + produto % 10;
            peso = peso == 2 ? 1 : 2;
        } else if (modulo == 11) {
            total += produto;
            peso = peso == 9 ? 2 : peso + 1;
        } else {
            total += produto;
            ++peso;
        }
    }
    const int r = modulo != 0 ? total % modulo : 0;
    if (r == 0)
        return 0;
    if (modulo == 10)
        return 10 - r;
    if (modulo == 11)
        return r == 1 ? 0 : 11 - r;
    return 0;
}
