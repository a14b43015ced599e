/*
 * Converts numbers and dates to pt-BR text and back, and rounds doubles on their decimal digits.
 * toDecimal turns a value into rounded digit strings; formatFloat chooses a section of the mask
 * and formatSection lays those digits out in it, while fromDecimal makes a double of them again
 * for roundHalfEven and roundValue. Since formatFloat and roundValue share the same rounding, a
 * shown amount agrees with the rounded one. Dates are written by formatParts and read by
 * tryStrToDate. The try functions return nothing on bad text, and the throwing ones call them and
 * raise cg::Error instead. No state is kept between calls.
 */
#include "platform/core/Formats.h"

#include "platform/core/Errors.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

namespace cg {
namespace {

// Decides only the case where the dropped digits are exactly one half; above or below it both
// modes go to the nearest neighbour.
enum class Half { AwayFromZero, Even };

// |value| rounded to `decimals` places on its 15 significant digits, as digit strings.
struct Decimal {
    QString integer;  // no leading zeros ("0" for zero)
    QString fraction; // exactly `decimals` digits
    bool isZero() const
    {
        // Judges the digits after rounding, so 0.004 at two decimals counts as zero.
        for (QChar c : integer + fraction)
            if (c != u'0')
                return false;
        return true;
    }
};

// Works on decimal digits because the binary value of a typed half is often slightly off: 2.675 is
// stored a little below itself, yet its 15 digits read 2.67500000000000 and it rounds as a true
// half. The sign is dropped here, so callers must keep it themselves.
Decimal toDecimal(double value, int decimals, Half half)
{
    Decimal d;
    value = std::fabs(value);
    // NaN and the infinities have no digits to lay out and are treated as 0.
    if (!std::isfinite(value))
        value = 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // "d.dddddddddddddde+XX"
    QString digits = QString::fromLatin1(buf, 1) + QString::fromLatin1(buf + 2, 14);
    // The layout is fixed: one digit, the point, 14 digits, "e", so the exponent's sign is at
    // index 17.
    const int exp = std::atoi(buf + 17);
    // How many of the 15 digits stand before the decimal point. For 1234.565 the exponent is 3 and
    // the point 4, giving "1234" and "56500000000"; for 0.05 the point is -1, so one zero goes in
    // front of the digits of the fraction.
    const int point = exp + 1;
    QString in, fr;
    if (value == 0) {
        in = QStringLiteral("0");
    } else if (point >= 15) {
        in = digits + QString(point - 15, u'0');
    } else if (point > 0) {
        in = digits.left(point);
        fr = digits.mid(point);
    } else {
        in = QStringLiteral("0");
        fr = QString(-point, u'0') + digits;
    }
    bool up = false;
    if (fr.size() > decimals) {
        const QString rest = fr.mid(decimals);
        fr.truncate(decimals);
        if (rest[0] > u'5') {
            up = true;
        } else if (rest[0] == u'5') {
            // A 5 is an exact half only when nothing but zeros follows it; any later digit means
            // more than half, which goes up in both modes.
            bool beyond = false;
            for (qsizetype i = 1; i < rest.size(); ++i)
                beyond = beyond || rest[i] != u'0';
            if (beyond || half == Half::AwayFromZero) {
                up = true;
            } else {
                // With no decimals kept, the last integer digit decides: 2.5 stays 2 and 3.5
                // becomes 4 in the even mode.
                const QChar last = fr.isEmpty() ? in.back() : fr.back();
                up = (last.digitValue() % 2) == 1;
            }
        }
    } else {
        fr += QString(decimals - fr.size(), u'0');
    }
    if (up) {
        // Adds one to the last kept digit across the point, as one string. 9.995 at two decimals
        // has "999" here; each 9 turns to 0 and carries, the loop runs off the front, and the
        // added 1 gives "1000", split again into "10" and "00".
        QString all = in + fr;
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all[i] == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(u'1');
        in = all.left(all.size() - decimals);
        fr = all.right(decimals);
    }
    while (in.size() > 1 && in[0] == u'0')
        in.remove(0, 1);
    d.integer = in;
    d.fraction = fr;
    return d;
}

double fromDecimal(const Decimal& d, bool negative)
{
    QString text = d.integer;
    if (!d.fraction.isEmpty())
        text += u'.' + d.fraction;
    const double v = text.toDouble();
    return negative ? -v : v;
}

// Puts a dot wherever the digits left are a multiple of three: "1234567" becomes "1.234.567".
// Expects digits only, without a sign; an empty string stays empty.
QString group(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

// A ";" inside quotes does not split. The quotes stay in the section, since formatSection needs
// them to tell literal text from placeholders. The result has at least one section, even for an
// empty mask, and formatFloat relies on that.
QStringList splitSections(const QString& mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// One section applied to |value|.
QString formatSection(const QString& mask, double value)
{
    // Parse the mask into items: placeholders ('0', '#'), the point, literals.
    struct Item {
        enum Kind { Zero, Hash, Point, Literal } kind;
        QString text;
    };
    std::vector<Item> items;
    bool grouping = false;
    bool seenPoint = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\'' || c == u'"') {
            // An unclosed quote takes the rest of the mask as literal text.
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            items.push_back({Item::Literal, mask.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == u'0') {
            items.push_back({Item::Zero, {}});
        } else if (c == u'#') {
            items.push_back({Item::Hash, {}});
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            items.push_back({Item::Point, {}});
        } else if (c == u',' && !seenPoint) {
            grouping = true;
        } else {
            items.push_back({Item::Literal, QString(c)});
        }
    }
    // Placeholder positions.
    qsizetype firstPh = -1, lastPh = -1, point = -1;
    // Digit counts taken from the placeholders. Every integer placeholder from the first "0" on is
    // a required digit, so "0##" asks for three; maxDec is where the value is rounded, and minDec
    // reaches to the last "0" of the fraction. "0.0#" thus shows 1.5 as "1,5" and 1.25 as "1,25".
    int maxDec = 0, minDec = 0, minInt = 0;
    bool firstZeroSeen = false;
    for (qsizetype i = 0; i < static_cast<qsizetype>(items.size()); ++i) {
        const Item& it = items[static_cast<size_t>(i)];
        if (it.kind == Item::Point) {
            point = i;
            continue;
        }
        if (it.kind != Item::Zero && it.kind != Item::Hash)
            continue;
        if (firstPh < 0)
            firstPh = i;
        lastPh = i;
        if (point < 0) {
            if (it.kind == Item::Zero)
                firstZeroSeen = true;
            if (firstZeroSeen)
                ++minInt;
        } else {
            ++maxDec;
            if (it.kind == Item::Zero)
                minDec = maxDec;
        }
    }
    if (firstPh < 0) { // no placeholder: the mask is literal text
        QString text;
        for (const Item& it : items)
            text += it.kind == Item::Point ? QStringLiteral(".") : it.text;
        return text;
    }
    const Decimal d = toDecimal(value, maxDec, Half::AwayFromZero);
    // A zero integer part shows only when the mask requires digits: 0.5 is ",5" with "#.##" and
    // "0,5" with "0.##".
    QString integer = d.integer == QLatin1String("0") ? QString() : d.integer;
    if (integer.size() < minInt)
        integer = QString(minInt - integer.size(), u'0') + integer;
    QString fraction = d.fraction;
    while (fraction.size() > minDec && fraction.endsWith(u'0'))
        fraction.chop(1);

    // One past the last item of the integer part: the point, or the last placeholder when the mask
    // has no point.
    const size_t intEnd = static_cast<size_t>(point >= 0 ? point : lastPh + 1);
    QString out;
    // Literals before the first placeholder.
    for (size_t i = 0; i < static_cast<size_t>(firstPh); ++i)
        if (items[i].kind == Item::Literal)
            out += items[i].text;
    // Integer part: placeholders from the right take digits; the leftmost takes what remains.
    QString intText;
    if (grouping) {
        intText = group(integer);
    } else {
        // Digits are dealt from the right so that literals keep their place among them: 12345 in
        // "0-00" gives 5 and 4, then the dash, then 3, and the remaining "12" goes in front,
        // making "123-45". No integer digit is lost when the mask is too short.
        qsizetype remaining = integer.size();
        for (size_t i = intEnd; i-- > static_cast<size_t>(firstPh);) {
            const Item& it = items[i];
            if (it.kind == Item::Literal) {
                intText.prepend(it.text);
            } else if (it.kind == Item::Zero || it.kind == Item::Hash) {
                if (remaining > 0)
                    intText.prepend(integer[--remaining]);
            }
        }
        if (remaining > 0)
            intText.prepend(integer.left(remaining));
    }
    out += intText;
    // Fraction part.
    if (point >= 0) {
        QString fracText;
        qsizetype used = 0;
        for (size_t i = static_cast<size_t>(point) + 1; i < items.size(); ++i) {
            const Item& it = items[i];
            if (it.kind == Item::Zero || it.kind == Item::Hash) {
                if (used < fraction.size())
                    fracText += fraction[used++];
            } else if (it.kind == Item::Literal && static_cast<qsizetype>(i) < lastPh) {
                fracText += it.text;
            }
        }
        // The comma appears only if some decimal is left after trimming, so 5 in "0.##" is "5".
        if (!fraction.isEmpty())
            out += u',' + fracText;
    }
    // Literals after the last placeholder.
    for (size_t i = static_cast<size_t>(lastPh) + 1; i < items.size(); ++i)
        if (items[i].kind == Item::Literal && (point < 0 || static_cast<qsizetype>(i) > lastPh))
            out += items[i].text;
    return out;
}

// Decimals that a section's mask rounds to (to tell whether a value shows as zero).
int sectionDecimals(const QString& mask)
{
    const qsizetype point = mask.indexOf(u'.');
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < mask.size(); ++i)
        if (mask[i] == u'0' || mask[i] == u'#')
            ++n;
    return n;
}

// UTF-8 text: the callers decode a name before cutting it to three characters, so that "março" and
// "sábado" are not cut inside a letter.
const char* const kMonths[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho",
                               "agosto", "setembro", "outubro", "novembro", "dezembro"};
// Starts on Monday because QDate::dayOfWeek() counts Monday as 1.
const char* const kDays[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                             "sexta-feira", "sábado", "domingo"};

} // namespace

// An empty or absent section falls back to the first one. The negative section receives the value
// but prints no sign of its own accord, so its mask must show one: -5 in "0.00;(0.00)" is
// "(5,00)".
QString formatFloat(const QString& mask, double value)
{
    const QStringList sections = splitSections(mask);
    QString section = sections[0];
    const bool negative = value < 0;
    // Zero is judged as the first section would show it, so -0.001 in "0.00" prints "0,00" without
    // a minus.
    const bool zero = toDecimal(value, sectionDecimals(section), Half::AwayFromZero).isZero();
    if (zero && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(sections[2], 0);
    if (negative && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], value);
    QString text = formatSection(section, value);
    // The sign goes before any leading literal: -5 in "R$ 0.00" is "-R$ 5,00".
    if (negative && !zero)
        text.prepend(u'-');
    return text;
}

QString floatToStr(double value)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', u',');
    // Must come before the plain "e" is replaced, or the plus sign would stay: 1e+20 becomes
    // "1E20".
    s.replace(QLatin1String("e+"), QLatin1String("E"));
    s.replace(u'e', u'E');
    return s;
}

namespace {

// Formats a date and a wall-clock time as they stand, with no local-time conversion (a date of a
// day whose midnight does not exist in the local zone stays that date).
QString formatParts(const QString& mask, const QDate& date, const QTime& time)
{
    QString out;
    const qsizetype n = mask.size();
    bool lastWasHour = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = mask[i];
        const QChar lc = c.toLower();
        // A run of the same letter, in either case, is one field, and its length chooses the form.
        qsizetype run = 1;
        while (i + run < n && mask[i + run].toLower() == lc)
            ++run;
        if (c == u'\'' || c == u'"') {
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        auto num = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        if (lc == u'd') {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += num(date.day(), 2);
            else if (run == 3)
                out += QString::fromUtf8(kDays[date.dayOfWeek() - 1]).left(3);
            else
                out += QString::fromUtf8(kDays[date.dayOfWeek() - 1]);
        } else if (lc == u'm') {
            // Minutes after an hour or before seconds.
            qsizetype k = i + run;
            // Skips separators to the next letter: in "mm:ss" it is "s", so these are minutes; in
            // "dd/mm/yyyy" it is "y", so this is the month.
            while (k < n && !mask[k].isLetter())
                ++k;
            const bool minutes = run <= 2 && (lastWasHour || (k < n && mask[k].toLower() == u's'));
            if (minutes)
                out += run == 1 ? QString::number(time.minute()) : num(time.minute(), 2);
            else if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += num(date.month(), 2);
            else if (run == 3)
                out += QString::fromUtf8(kMonths[date.month() - 1]).left(3);
            else
                out += QString::fromUtf8(kMonths[date.month() - 1]);
        } else if (lc == u'y') {
            out += run <= 2 ? num(date.year() % 100, 2) : num(date.year(), 4);
        } else if (lc == u'h') {
            out += run == 1 ? QString::number(time.hour()) : num(time.hour(), 2);
        } else if (lc == u'n') {
            out += run == 1 ? QString::number(time.minute()) : num(time.minute(), 2);
        } else if (lc == u's') {
            out += run == 1 ? QString::number(time.second()) : num(time.second(), 2);
        } else if (lc == u'z') {
            out += run == 1 ? QString::number(time.msec()) : num(time.msec(), 3);
        } else {
            out += mask.mid(i, run);
        }
        // Separators leave the flag alone, so the "mm" of "hh:mm" still follows an hour; another
        // letter field clears it.
        if (c.isLetter())
            lastWasHour = lc == u'h';
        i += run;
    }
    return out;
}

} // namespace

QString formatDateTime(const QString& mask, const QDateTime& value)
{
    return formatParts(mask, value.date(), value.time());
}

QString formatDateTime(const QString& mask, const QDate& value)
{
    return formatParts(mask, value, QTime(0, 0));
}

QString dateToStr(const QDate& value) { return formatDateTime(QStringLiteral("dd/mm/yyyy"), value); }

QString dateTimeToStr(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return dateToStr(value.date());
    return formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), value);
}

std::optional<double> tryStrToFloat(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(u',')) {
        // Thousands with "." and decimals with ","; a "." after the last "," is the other way
        // round ("12,345.67") and is no number of this locale.
        if (t.lastIndexOf(u'.') > t.lastIndexOf(u','))
            return std::nullopt;
        // Dots go first; done after the next step, this would also remove the new decimal point.
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double strToFloat(const QString& text)
{
    if (const auto v = tryStrToFloat(text))
        return *v;
    throw Error(QStringLiteral("'%1' não é um valor numérico válido.").arg(text));
}

// Takes whole decimal numbers within 64 bits; a separator or an overflow gives nothing.
std::optional<qint64> tryStrToInt(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> tryStrToDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d;
    const QStringList br = t.split(u'/');
    if (br.size() == 3) {
        bool okD = false, okM = false, okY = false;
        const int day = br[0].toInt(&okD), month = br[1].toInt(&okM);
        int year = br[2].toInt(&okY);
        // Goes by the length of the text, not the value: "49" is 2049, "50" is 1950, and "0049"
        // stays the year 49.
        if (okY && br[2].size() <= 2)
            year += year < 50 ? 2000 : 1900;
        if (okD && okM && okY)
            d = QDate(year, month, day);
    } else {
        const QStringList iso = t.split(u'-');
        // A part that is not a number reads as 0, which QDate refuses as a year, month or day, so
        // no separate check is needed.
        if (iso.size() == 3 && iso[0].size() == 4)
            d = QDate(iso[0].toInt(), iso[1].toInt(), iso[2].toInt());
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate strToDate(const QString& text)
{
    if (const auto d = tryStrToDate(text))
        return *d;
    throw Error(QStringLiteral("'%1' não é uma data válida.").arg(text));
}

// Both end dates are included.
bool isEntryDate(const QDate& date)
{
    return date.isValid() && date >= kFirstEntryDate && date <= kLastEntryDate;
}

QDate strToEntryDate(const QString& text)
{
    const auto d = tryStrToDate(text);
    if (!d || !isEntryDate(*d))
        throw Error(QStringLiteral("'%1' não é uma data válida.").arg(text));
    return *d;
}

std::optional<QDateTime> tryStrToDateTime(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype space = t.indexOf(u' ');
    const auto date = tryStrToDate(space < 0 ? t : t.left(space));
    if (!date)
        return std::nullopt;
    if (space < 0)
        return QDateTime(*date, QTime(0, 0));
    const QString timeText = t.mid(space + 1).trimmed();
    // Seconds are tried first; without them they are 0. A time that fits neither form refuses the
    // whole text, rather than returning the date alone.
    QTime time = QTime::fromString(timeText, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(timeText, QStringLiteral("H:mm"));
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(*date, time);
}

// 0.125 at two decimals gives 0.12 here and 0.13 with roundValue.
double roundHalfEven(double value, int decimals)
{
    return fromDecimal(toDecimal(value, decimals, Half::Even), value < 0);
}

double roundValue(double value, int decimals)
{
    return fromDecimal(toDecimal(value, decimals, Half::AwayFromZero), value < 0);
}

} // namespace cg
