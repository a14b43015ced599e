#pragma once
// The library's own number and date formats (pt-BR: decimal comma, thousands dot, "dd/mm/yyyy"),
// independent of the process locale, and the shared rounding helpers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace cg {

// Number masks: "0" digit, "#" optional digit, "." decimal point, "," anywhere in the integer part
// turns on thousands grouping; quoted text and other characters are copied; up to three sections
// "positive;negative;zero". Output uses "," for decimals and "." for thousands. Halves round away
// from zero on the value's 15 significant digits ("##,###,##0.00" of 1234.565 is "1.234,57").
QString formatFloat(const QString& mask, double value);
// Shortest text of up to 15 significant digits with a decimal comma ("1,5", "100").
QString floatToStr(double value);

// Date masks: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, quoted text copied
// ("m" after "h" or before "s" means minutes, as "n").
QString formatDateTime(const QString& mask, const QDateTime& value);
QString formatDateTime(const QString& mask, const QDate& value);
// "dd/mm/yyyy".
QString dateToStr(const QDate& value);
// "dd/mm/yyyy hh:nn:ss", or the date alone at midnight.
QString dateTimeToStr(const QDateTime& value);

// Reads "1.234,56", "1234,56", "1234.56" (one kind of separator: a decimal point), "-5".
std::optional<double> tryStrToFloat(const QString& text);
// The same; throws cg::Error "'x' não é um valor numérico válido." on bad text.
double strToFloat(const QString& text);
std::optional<qint64> tryStrToInt(const QString& text);
// Reads "dd/mm/yyyy" (also d/m/yy, two-digit years 00-49 as 20xx) and "yyyy-mm-dd".
std::optional<QDate> tryStrToDate(const QString& text);
// Throws cg::Error "'x' não é uma data válida." on bad text.
QDate strToDate(const QString& text);
// The dates a date box takes: years 1900 to 9999 (the server's date and the lists' windows hold
// no other).
inline const QDate kFirstEntryDate(1900, 1, 1);
inline const QDate kLastEntryDate(9999, 12, 31);
bool isEntryDate(const QDate& date);
// strToDate for a date box: a date outside those years is refused with the same message.
QDate strToEntryDate(const QString& text);
// A date optionally followed by "hh:nn" or "hh:nn:ss".
std::optional<QDateTime> tryStrToDateTime(const QString& text);

// Rounds to the given decimals on the value's 15 significant digits: an exact half goes to the
// even neighbour (roundHalfEven) or away from zero (roundValue, the ordinary rounding).
double roundHalfEven(double value, int decimals = 2);
double roundValue(double value, int decimals = 2);

} // namespace cg
