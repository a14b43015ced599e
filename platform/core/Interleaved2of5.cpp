/*
 * Turns a string of digits into the wide and narrow elements of its bar code.
 */
#include "platform/core/Interleaved2of5.h"

namespace cg {

std::optional<QString> interleaved2of5Pattern(const QString& digits)
{
    // Wide ('1') and narrow ('0') elements of each digit.
    static const char* const kDigits[10] = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};
    // Compares with 0-9 directly, since the digits index kDigits and other scripts have digits
    // too.
    for (QChar c : digits)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
    QString code = digits;
    if (code.size() % 2 != 0)
        code.prepend(u'0');
    QString pattern = QStringLiteral("0000");
    pattern.reserve(4 + code.size() * 5 + 3);
    // "123" becomes "0123"; its first pair, 0 in "00110" and 1 in "10001", interleaves to
    // "0100101001". Empty input leaves just start and stop.
    for (qsizetype i = 0; i + 1 < code.size(); i += 2) {
        const char* bars = kDigits[code.at(i).unicode() - u'0'];
        const char* spaces = kDigits[code.at(i + 1).unicode() - u'0'];
        for (int k = 0; k < 5; ++k) {
            pattern += QLatin1Char(bars[k]);
            pattern += QLatin1Char(spaces[k]);
        }
    }
    pattern += QStringLiteral("100");
    return pattern;
}

} // namespace cg
