#include "bank_slips/bsFuncoes.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"

#include <array>
#include <string_view>

namespace {

bool letraOuDigitoAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The characters a bank field may carry as they are: blank, digits, ASCII letters and these signs.
bool permitido(QChar c)
{
    static const auto tabela = [] {
        std::array<bool, 128> t{};
        for (char16_t u = u'0'; u <= u'9'; ++u)
            t[u] = true;
        for (char16_t u = u'A'; u <= u'Z'; ++u)
            t[u] = t[u + 32] = true;
        for (char sinal : std::string_view(" `~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"))
            t[static_cast<unsigned char>(sinal)] = true;
        return t;
    }();
    return c.unicode() < 128 && tabela[c.unicode()];
}

QChar substituto(QChar c)
{
    switch (c.unicode()) {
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

int digito(QChar c, const QString& texto)
{
    if (c.unicode() < u'0' || c.unicode() > u'9')
        throw cg::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return c.unicode() - u'0';
}

const QDate kBaseAntiga(1997, 10, 7);
const QDate kBaseNova(2025, 2, 22);

} // namespace

QString FormatarCampo(const QString& texto, int largura, bool alinharEsquerda, QChar preenchimento)
{
    const QChar fill = letraOuDigitoAscii(preenchimento) ? preenchimento : QChar(u' ');
    QString s = bsAparar(texto.toUpper());
    for (QChar& c : s)
        if (!permitido(c))
            c = substituto(c);
    if (largura < 0)
        largura = 0;
    QString r;
    r.reserve(largura);
    const qsizetype falta = std::max<qsizetype>(0, largura - s.size());
    if (alinharEsquerda) {
        r += QStringView(s).left(largura - falta);
        r.append(QString(falta, fill.toUpper()));
    } else {
        r.append(QString(falta, fill.toUpper()));
        r += QStringView(s).right(largura - falta);
    }
    return r;
}

QString CalcularModulo10(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digito(digitos.at(i), digitos) * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int r = soma % 10;
    return QString::number(r == 0 ? 0 : 10 - r);
}

QString CalcularModulo11(const QString& digitos, int base, bool somenteResto)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digito(digitos.at(i), digitos) * peso;
        peso = peso >= base ? 2 : peso + 1;
    }
    const int r = soma % 11;
    if (somenteResto)
        return QString::number(r);
    const int d = 11 - r;
    return QString::number(d > 9 ? 0 : d);
}

QString bsAparar(const QString& texto)
{
    qsizetype i = 0, j = texto.size();
    while (i < j && texto.at(i).unicode() <= u' ')
        ++i;
    while (j > i && texto.at(j - 1).unicode() <= u' ')
        --j;
    return texto.mid(i, j - i);
}

QDate bsDataOuZero(const QDateTime& data)
{
    return data.isValid() ? data.date() : QDate(1899, 12, 30);
}

bool bsDataZero(const QDateTime& data)
{
    return !data.isValid() || (data.date() == QDate(1899, 12, 30) && data.time() == QTime(0, 0));
}

QString bsDataTexto(const QDateTime& data) { return cg::dateToStr(bsDataOuZero(data)); }

QString bsValorTexto(double valor) { return cg::formatFloat(QStringLiteral("#,##0.00"), valor); }

QString CalcularFatorVencimento(const QDateTime& data)
{
    const QDate dia = bsDataOuZero(data);
    const qint64 fator = dia >= kBaseNova ? kBaseNova.daysTo(dia) + 1000 : kBaseAntiga.daysTo(dia);
    // Factor 0 would read as "no due date" and anything above 9999 would lose its leading digit
    // in the bar code: either way the slip would be paid on the wrong terms.
    if (fator < 1 || fator > 9999)
        throw cg::Error(QStringLiteral("A data de vencimento %1 está fora do intervalo do fator de "
                                       "vencimento do código de barras (08/10/1997 a 13/10/2049)")
                            .arg(dia.toString(QStringLiteral("dd/MM/yyyy"))));
    return QString::number(fator);
}

QString AplicarMascara(const QString& texto, const QString& mascara)
{
    // Split the mask into its body, the keep-literals field and the blank character.
    QString corpo;
    QString campos[2];
    int campo = -1;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (campo < 0 && c == u'\\' && i + 1 < mascara.size()) {
            corpo += c;
            corpo += mascara.at(++i);
        } else if (c == u';' && campo < 1) {
            ++campo;
        } else if (campo < 0) {
            corpo += c;
        } else {
            campos[campo] += c;
        }
    }
    const bool guardaLiterais = !(campos[0].size() > 0 && campos[0].at(0) == u'0');
    const QChar branco = campos[1].isEmpty() ? QChar(u'_') : campos[1].at(0);

    struct Elemento { bool entrada; QChar c; };
    std::vector<Elemento> elementos;
    bool faltaNaFrente = false;
    static const QString posicoes = QStringLiteral("09#LlAaCc&");
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo.at(i);
        if (c == u'\\' && i + 1 < corpo.size())
            elementos.push_back({false, corpo.at(++i)});
        else if (c == u'!')
            faltaNaFrente = true;
        else if (c == u'>' || c == u'<')
            continue; // case switches: the texts of this component are already in their case
        else
            elementos.push_back({posicoes.contains(c), c});
    }

    QString r;
    if (guardaLiterais) {
        // The text carries the literals too: each element takes one character of it.
        qsizetype k = 0;
        for (const Elemento& e : elementos) {
            r += k < texto.size() ? (e.entrada ? texto.at(k) : e.c) : (e.entrada ? branco : e.c);
            ++k;
        }
        return r;
    }
    qsizetype entradas = 0;
    for (const Elemento& e : elementos)
        entradas += e.entrada ? 1 : 0;
    qsizetype faltam = faltaNaFrente ? std::max<qsizetype>(0, entradas - texto.size()) : 0;
    qsizetype k = 0;
    for (const Elemento& e : elementos) {
        if (!e.entrada) {
            r += e.c;
        } else if (faltam > 0) {
            r += branco;
            --faltam;
        } else {
            r += k < texto.size() ? texto.at(k) : branco;
            ++k;
        }
    }
    return r;
}
