#include "platform/report/Barcode.h"

#include "platform/core/Errors.h"

namespace cg::report {
namespace {

// Wide (true) or narrow elements of each digit.
constexpr bool kPatterns[10][5] = {
    {false, false, true, true, false}, {true, false, false, false, true},
    {false, true, false, false, true}, {true, true, false, false, false},
    {false, false, true, false, true}, {true, false, true, false, false},
    {false, true, true, false, false}, {false, false, false, true, true},
    {true, false, false, true, false}, {false, true, false, true, false},
};

} // namespace

QList<double> interleaved2of5Elements(const QString& digits, double wideRatio)
{
    QString code = digits;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw Error(QStringLiteral("Código de barras inválido: %1").arg(digits));
    if (code.size() % 2 != 0)
        code.prepend(QLatin1Char('0'));

    QList<double> elements{1, 1, 1, 1};
    for (int i = 0; i < code.size(); i += 2) {
        const int bars = code[i].digitValue();
        const int spaces = code[i + 1].digitValue();
        for (int k = 0; k < 5; ++k) {
            elements << (kPatterns[bars][k] ? wideRatio : 1.0);
            elements << (kPatterns[spaces][k] ? wideRatio : 1.0);
        }
    }
    elements << wideRatio << 1 << 1;
    return elements;
}

double interleaved2of5Units(int digitCount, double wideRatio)
{
    const int pairs = (digitCount + 1) / 2;
    // Each digit has two wide and three narrow elements.
    return 4 + pairs * 2 * (2 * wideRatio + 3) + wideRatio + 2;
}

} // namespace cg::report
