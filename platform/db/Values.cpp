/*
 * Turns values between three shapes: the QVariant a field or parameter holds, the text a person
 * reads or types, and the text or bytes exchanged with PostgreSQL. typeOf sorts a QVariant into a
 * FieldType, and the to... conversions branch on that and parse whatever is left as text. coerce
 * builds on them to fit a value to a field's type. fromServer reads a result column once typeOfOid
 * or typeOfCategory has given its type, and toServer goes the other way, from a parameter to a
 * Wire. Nothing is kept between calls.
 */
#include "platform/db/Values.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"

#include <libpq-fe.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace cg::values {

// Anything outside the listed types falls to String, an invalid QVariant included, so the
// conversions below test isNull() before they branch on the result. Memo and Unknown are not
// returned.
FieldType typeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// Null gives an empty string, so the result cannot tell null from empty text. The words True and
// False are read back by toBoolean, which ignores case.
QString toText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (typeOf(value)) {
    case FieldType::Float:
        return floatToStr(value.toDouble());
    case FieldType::Date:
        return dateToStr(value.toDate());
    case FieldType::DateTime:
        return dateTimeToStr(value.toDateTime());
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Null and blank text count as 0, while text that is no integer throws. A type with no case of its
// own, such as a date, is also tried through its text.
qint64 toInteger(const QVariant& value)
{
    if (value.isNull())
        return 0;
    switch (typeOf(value)) {
    case FieldType::Integer:
        return value.toLongLong();
    case FieldType::Float:
        // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and
        // 3.5 gives 4. A plain cast would cut the fraction instead.
        return static_cast<qint64>(std::nearbyint(value.toDouble()));
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    default: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return 0;
        if (const auto v = tryStrToInt(text))
            return *v;
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(text));
    }
    }
}

double toFloat(const QVariant& value)
{
    if (value.isNull())
        return 0;
    switch (typeOf(value)) {
    case FieldType::Integer:
    case FieldType::Float:
        return value.toDouble();
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    default: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return 0;
        return strToFloat(text);
    }
    }
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (typeOf(value)) {
    case FieldType::DateTime:
        return value.toDateTime();
    case FieldType::Date:
        // A date without a time stands for the start of that day, 00:00.
        return QDateTime(value.toDate(), QTime(0, 0));
    default: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return {};
        // The error quotes the text as it was given, so the user can recognise what was typed.
        if (const auto v = tryStrToDateTime(text))
            return *v;
        throw Error(QStringLiteral("'%1' não é uma data válida.").arg(text));
    }
    }
}

QDate toDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (typeOf(value)) {
    case FieldType::Date:
        return value.toDate();
    case FieldType::DateTime:
        return value.toDateTime().date();
    default: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // The plain date is tried first; text that also carries a time is accepted next and loses
        // the time.
        if (const auto d = tryStrToDate(text))
            return *d;
        if (const auto v = tryStrToDateTime(text))
            return v->date();
        throw Error(QStringLiteral("'%1' não é uma data válida.").arg(text));
    }
    }
}

// Numbers are true when not zero. Text is stricter: true or 1, false, 0 or blank, and anything
// else throws, so the text 2 is an error although the number 2 is true.
bool toBoolean(const QVariant& value)
{
    if (value.isNull())
        return false;
    switch (typeOf(value)) {
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::Integer:
    case FieldType::Float:
        return value.toDouble() != 0;
    default: {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.isEmpty() || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return false;
        throw Error(QStringLiteral("'%1' não é um valor lógico válido.").arg(t));
    }
    }
}

// The result holds the C++ type that belongs to the field type, or is a null QVariant. Bad text
// throws from the conversion that is called, so a caller that assigns the result afterwards keeps
// its old value on failure.
QVariant coerce(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return {};
    // Empty text in a field that is not textual means no value, so it becomes null; without this
    // test toInteger would turn it into 0.
    if (typeOf(value) == FieldType::String && value.toString().isEmpty() && !isText(type))
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return toText(value);
    case FieldType::Integer:
        return toInteger(value);
    case FieldType::Float:
        return toFloat(value);
    case FieldType::Boolean:
        return toBoolean(value);
    case FieldType::Date: {
        const QDate d = toDate(value);
        // toDate gives an invalid date for blank text; it is turned into a null QVariant so that
        // no QVariant holds an invalid date.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        // A date and time kept as given even where the local zone has no such wall time (a day
        // whose summer time starts at midnight has no 00:00): its date and time still stand.
        const QDateTime dt = toDateTime(value);
        return dt.date().isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
        // Bytes pass unchanged; any other value is stored as the UTF-8 bytes of its text form.
        return typeOf(value) == FieldType::Blob ? value : QVariant(toText(value).toUtf8());
    default:
        return value;
    }
}

// The numbers are PostgreSQL's fixed oids for its built-in types. Domains, enums and extension
// types have oids that differ between databases, so they come out as Unknown and need
// typeOfCategory.
FieldType typeOfOid(unsigned oid)
{
    switch (oid) {
    case 16: return FieldType::Boolean;
    case 17: return FieldType::Blob;
    case 20: case 21: case 23: case 26: return FieldType::Integer;
    case 700: case 701: case 1700: return FieldType::Float;
    case 1082: return FieldType::Date;
    case 1114: case 1184: return FieldType::DateTime;
    case 1083: return FieldType::Time;
    case 18: case 19: case 25: case 1042: case 1043: case 705: return FieldType::String;
    default: return FieldType::Unknown;
    }
}

// The base type of a domain is more exact than its category, so it is tried first. A domain over
// integer has category N, which alone would give Float, but its base oid 23 gives Integer. Unlike
// typeOfOid this never answers Unknown: a category without a case becomes String.
FieldType typeOfCategory(int category, unsigned baseOid)
{
    if (baseOid != 0) {
        const FieldType t = typeOfOid(baseOid);
        if (t != FieldType::Unknown)
            return t;
    }
    switch (category) {
    case 'N': return FieldType::Float;
    case 'D': return FieldType::DateTime;
    case 'B': return FieldType::Boolean;
    default: return FieldType::String;
    }
}

namespace {

// Reads exactly n characters as decimal digits without checking them, so the caller has to make
// sure that they lie inside the text.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Expects year, month and day as in 2024-03-15 and ignores what follows, so the start of a
// timestamp can be passed as well. Text of another shape, such as the server's infinity, gives an
// invalid date, which fromServer turns into null.
QDate parseDate(const char* p, int len)
{
    if (len < 10 || p[4] != '-')
        return {};
    return QDate(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
}

// Reads HH:mm:ss with an optional fraction and stores in `used` how many characters it took, so
// the caller can find a zone offset behind the time. Text that is too short leaves `used`
// untouched, so callers set it to 0 first.
QTime parseTime(const char* p, int len, int* used)
{
    if (len < 8)
        return {};
    int ms = 0;
    int i = 8;
    if (i < len && p[i] == '.') {
        ++i;
        // The first three decimals weigh 100, 10 and 1; after that the scale is 0, so further
        // digits are consumed but add nothing: .123456 gives 123 ms and .5 gives 500.
        int scale = 100;
        while (i < len && p[i] >= '0' && p[i] <= '9') {
            ms += (p[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    *used = i;
    return QTime(digits(p, 2), digits(p + 3, 2), digits(p + 6, 2), ms);
}

} // namespace

double floatFromServer(const char* text, int length, const QString& field)
{
    double v = 0;
    const auto [fim, erro] = std::from_chars(text, text + length, v);
    // The whole text has to be consumed: a number followed by anything else is refused, as is a
    // number out of range. from_chars also ignores the locale, so the decimal sign is a point on
    // every machine.
    if (erro == std::errc{} && fim == text + length && std::isfinite(v))
        return v;
    // At most 24 characters go into the message, which keeps a long numeric readable.
    QString valor = QString::fromLatin1(text, std::min(length, 24));
    if (length > 24)
        valor += QStringLiteral("...");
    throw Error(field.isEmpty()
                    ? QStringLiteral("Valor numérico inválido lido do banco de dados (%1).").arg(valor)
                    : QStringLiteral("O campo \"%1\" tem um valor numérico inválido (%2).").arg(field, valor));
}

QVariant fromServer(const char* text, int length, FieldType type)
{
    switch (type) {
    case FieldType::Integer: {
        qint64 v = 0;
        std::from_chars(text, text + length, v);
        return v;
    }
    case FieldType::Float:
        return floatFromServer(text, length);
    case FieldType::Boolean:
        return length > 0 && text[0] == 't';
    case FieldType::Date: {
        const QDate d = parseDate(text, length);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        const QDate d = parseDate(text, length);
        if (!d.isValid())
            return {};
        // Fewer than 19 characters cannot hold a date and a full time, so the value is taken as
        // midnight of that day.
        if (length < 19)
            return QDateTime(d, QTime(0, 0));
        int used = 0;
        const QTime t = parseTime(text + 11, length - 11, &used);
        const int rest = 11 + used;
        // A sign after the time is the zone offset of a timestamp with time zone. In 2024-03-15
        // 12:00:00+05:30 `rest` is 19 and the offset is 5 * 3600 + 30 * 60 = 19800 seconds, so the
        // moment is 06:30 UTC, then converted to local time. Minutes are read only where a colon
        // and two digits follow the hours; without a sign the value is kept as local wall time.
        if (rest < length && (text[rest] == '+' || text[rest] == '-')) {
            const int sign = text[rest] == '-' ? -1 : 1;
            int offset = digits(text + rest + 1, 2) * 3600;
            if (rest + 5 < length + 0 && text[rest + 3] == ':')
                offset += digits(text + rest + 4, 2) * 60;
            return QDateTime(d, t, Qt::OffsetFromUTC, sign * offset).toLocalTime();
        }
        return QDateTime(d, t);
    }
    case FieldType::Time: {
        int used = 0;
        return parseTime(text, length, &used);
    }
    case FieldType::Blob: {
        // fromRawData does not copy, which is fine here because fromHex builds its own array
        // before the text can go away.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x')
            return QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2));
        // The escape format, which a session set to bytea_output = 'escape' (as Qt's driver does
        // on the host's connection) sends: libpq knows both forms.
        size_t size = 0;
        // PQunescapeBytea reads up to a terminating zero, so it gets a copy that is sure to have
        // one. Its result belongs to libpq and is released with PQfreemem once the bytes are
        // copied.
        const std::string copy(text, static_cast<size_t>(length));
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(copy.c_str()), &size);
        if (!raw)
            return QByteArray(text, length);
        QByteArray bytes(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(size));
        PQfreemem(raw);
        return bytes;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

// A null parameter leaves with the Wire defaults: null set, no data and oid 0. Otherwise the
// parameter's declared type decides the form, and the type of its value does so when none was
// declared. Values that do not fit the type throw from the conversions above.
Wire toServer(const Param& param, bool untyped)
{
    Wire w;
    if (param.IsNull())
        return w;
    w.null = false;
    const QVariant v = param.Value();
    FieldType type = param.DataType();
    if (type == FieldType::Unknown)
        type = typeOf(v);
    switch (type) {
    case FieldType::Integer:
        w.data = QByteArray::number(toInteger(v));
        w.oid = 20;
        break;
    case FieldType::Float: {
        const double d = toFloat(v);
        // 3.0 goes as the text 3 with the bigint oid, 2.5 as 2.5 with the numeric oid. Below 1e15
        // the cast to qint64 is exact; larger values keep 15 significant digits.
        if (std::fabs(d) < 1e15 && d == std::trunc(d)) {
            w.data = QByteArray::number(static_cast<qint64>(d));
            w.oid = 20; // an integral value compares with integer keys through their indexes
        } else {
            w.data = QByteArray::number(d, 'g', 15);
            w.oid = 1700;
        }
        break;
    }
    case FieldType::Boolean:
        w.data = toBoolean(v) ? "t" : "f";
        w.oid = 16;
        break;
    case FieldType::Date:
        w.data = toDate(v).toString(Qt::ISODate).toLatin1();
        w.oid = 1082;
        break;
    case FieldType::DateTime: {
        // From the date and time as they stand, also for a wall time the local zone lacks.
        const QDateTime dt = toDateTime(v);
        w.data = (dt.date().toString(Qt::ISODate) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss.zzz"))).toLatin1();
        w.oid = 1114;
        break;
    }
    case FieldType::Time:
        w.data = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        w.oid = 1083;
        break;
    case FieldType::Blob:
        w.data = v.toByteArray();
        w.oid = 17;
        w.format = 1;
        break;
    default: {
        const QString text = v.toString();
        // PostgreSQL text cannot hold a zero character, so the value is refused here with a
        // message the user can understand.
        if (text.contains(QChar(0)))
            throw Error(QStringLiteral("O texto informado contém um caractere nulo, que o banco de dados não aceita."));
        w.data = text.toUtf8();
        w.oid = 0;
    }
    }
    // Binary data keeps its oid, since its bytes are no text from which the server could work out
    // a type.
    if (untyped && w.format == 0)
        w.oid = 0;
    return w;
}

} // namespace cg::values
