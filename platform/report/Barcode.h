#pragma once
// Interleaved 2 of 5 bar codes: the digits are coded in pairs, the first digit of a pair in the
// bars and the second in the spaces, between a start pattern (four narrow elements) and a stop
// pattern (wide bar, narrow space, narrow bar).
#include <QList>
#include <QString>

namespace cg::report {

// Widths of the elements, bar first and alternating bar/space, in multiples of the narrow width.
// An odd number of digits gets a leading zero. Throws cg::Error for a non-digit.
QList<double> interleaved2of5Elements(const QString& digits, double wideRatio = 3.0);

// Sum of the element widths (in narrow units) of a code with that many digits.
double interleaved2of5Units(int digitCount, double wideRatio = 3.0);

} // namespace cg::report
