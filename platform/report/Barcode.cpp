/*
 * Turns the digits of a bar code into a list of element widths, and computes the total width from
 * the digit count alone.
 */
#include "platform/report/Barcode.h"

#include "platform/core/Errors.h"
#include "platform/core/Interleaved2of5.h"

namespace cg::report {

QList<double> interleaved2of5Elements(const QString& digits, double wideRatio)
{
    const std::optional<QString> pattern = interleaved2of5Pattern(digits);
    if (!pattern)
        throw Error(QStringLiteral("Código de barras inválido: %1").arg(digits));
    QList<double> elements;
    elements.reserve(pattern->size());
    for (const QChar c : *pattern)
        elements << (c == u'1' ? wideRatio : 1.0);
    return elements;
}

double interleaved2of5Units(int digitCount, double wideRatio)
{
    // Rounds up for the leading zero of an odd count. With a ratio of 3, 13 or 14 digits make 7
    // pairs and 4 + 126 + 5 = 135 units.
    const int pairs = (digitCount + 1) / 2;
    // Each digit has two wide and three narrow elements.
    return 4 + pairs * 2 * (2 * wideRatio + 3) + wideRatio + 2;
}

} // namespace cg::report
