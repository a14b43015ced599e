#pragma once
// Interleaved 2 of 5: digits coded in pairs, the first digit of a pair in the bars and the second
// in the spaces, between a start pattern (four narrow elements) and a stop pattern (wide bar,
// narrow space, narrow bar). Bank-slip bar codes and report bar-code items both use it.
#include <QString>
#include <optional>

namespace cg {

// The elements of the code, bar first and alternating bar/space: '1' wide, '0' narrow, start and
// stop included. An odd number of digits gets a leading zero. Nothing when `digits` holds anything
// but the digits 0-9.
std::optional<QString> interleaved2of5Pattern(const QString& digits);

} // namespace cg
