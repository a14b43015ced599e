#include "platform/core/Extenso.h"

#include "platform/core/Formats.h"

#include <QStringList>
#include <cmath>

namespace {

const char* const kUnidades[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
                                 "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
                                 "dezoito", "dezenove"};
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                                "oitenta", "noventa"};
const char* const kCentenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                 "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1 to 999 in words.
QString ateMil(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << QString::fromUtf8(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[resto / 10]);
        if (resto % 10)
            partes << QString::fromUtf8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

// A whole number in words ("mil duzentos e trinta e quatro", "um milhão").
QString inteiro(qint64 n)
{
    struct Escala {
        qint64 valor;
        const char* singular;
        const char* plural;
    };
    static const Escala escalas[] = {{1000000000000LL, "trilhão", "trilhões"},
                                     {1000000000LL, "bilhão", "bilhões"},
                                     {1000000LL, "milhão", "milhões"},
                                     {1000LL, "mil", "mil"},
                                     {1LL, "", ""}};
    // A group joins the one before it with "e" when it is below a hundred or whole hundreds
    // ("mil e cem", "mil e vinte", "dois milhões e quinhentos mil"), with a blank otherwise
    // ("mil duzentos e trinta e quatro").
    QString texto;
    for (const Escala& e : escalas) {
        const int g = static_cast<int>(n / e.valor % 1000);
        if (g == 0)
            continue;
        QString grupo;
        if (e.valor == 1000 && g == 1)
            grupo = QStringLiteral("mil");
        else if (e.valor == 1)
            grupo = ateMil(g);
        else
            grupo = ateMil(g) + u' ' + QString::fromUtf8(g == 1 ? e.singular : e.plural);
        if (!texto.isEmpty())
            texto += (g < 100 || g % 100 == 0) ? QStringLiteral(" e ") : QStringLiteral(" ");
        texto += grupo;
    }
    return texto.isEmpty() ? QStringLiteral("zero") : texto;
}

} // namespace

QString cg::valorPorExtenso(double valor)
{
    const qint64 emCentavos = static_cast<qint64>(std::llround(std::fabs(cg::roundValue(valor, 2)) * 100.0));
    const qint64 reais = emCentavos / 100;
    const int centavos = static_cast<int>(emCentavos % 100);

    QString texto;
    if (reais > 0) {
        texto = inteiro(reais);
        // "um milhão de reais": whole millions and above take "de".
        const bool de = reais >= 1000000 && reais % 1000000 == 0;
        texto += reais == 1 ? QStringLiteral(" real") : (de ? QStringLiteral(" de reais") : QStringLiteral(" reais"));
    }
    if (centavos > 0) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" e ");
        texto += ateMil(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    if (texto.isEmpty())
        texto = QStringLiteral("zero reais");
    return texto;
}
