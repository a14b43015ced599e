/*
 * Reads, writes and formats one column of a query's rows without holding any cell data: the values
 * stay in the owning Query. Several reads first ask the query for the cell's text as the server
 * sent it and convert that directly when the column type allows; otherwise they take the QVariant
 * from Value() and convert it with the values functions. The typed setters all end in setValue,
 * which hands the field itself to the query. The query is held as a plain pointer, so it must
 * outlive the field.
 */
#include "platform/db/Field.h"

#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"

#include <charconv>
#include <cstring>
#include <cmath>

namespace cg {
namespace {

// "yyyy-mm-dd[ hh:mm:ss[.f]]" of the server to the library's "dd/mm/yyyy[ hh:nn:ss]"; false for
// other forms (time zones, far years), which take the general path.
bool serverDateText(const char* t, int n, bool withTime, QString* out)
{
    if (n < 10 || t[4] != '-' || t[7] != '-')
        return false;
    // "2024-03-05 14:07:09.25" becomes "05/03/2024 14:07:09", the fraction dropped. Date, blank
    // and time fill the 19 bytes exactly with no terminator, so the length is passed on
    // explicitly.
    char buf[19] = {t[8], t[9], '/', t[5], t[6], '/', t[0], t[1], t[2], t[3]};
    int len = 10;
    if (withTime) {
        if (n < 19 || (n > 19 && t[19] != '.'))
            return false;
        for (int i = 19; i < n; ++i)
            if (t[i] == '+' || t[i] == '-')
                return false;
        // Midnight keeps the length at 10: "2024-03-05 00:00:00" reads as "05/03/2024".
        if (std::memcmp(t + 11, "00:00:00", 8) != 0) {
            buf[10] = ' ';
            std::memcpy(buf + 11, t + 11, 8);
            len = 19;
        }
    } else if (n != 10) {
        return false;
    }
    *out = QString::fromLatin1(buf, len);
    return true;
}

} // namespace

Field::Field(Query& dataSet, int index, QString name, FieldType type, int size)
    : dataSet_(&dataSet), index_(index), name_(std::move(name)), type_(type), size_(size)
{
}

QVariant Field::Value() const { return dataSet_->cell(index_); }
void Field::setValue(const QVariant& value) { dataSet_->setCell(*this, value); }
QVariant Field::OldValue() const { return dataSet_->oldCell(index_); }
bool Field::IsNull() const
{
    const char* t;
    int n;
    // A true return with a null pointer is an SQL NULL; a false return leaves the answer to the
    // QVariant.
    if (dataSet_->sourceCell(index_, &t, &n))
        return t == nullptr;
    return Value().isNull();
}
bool Field::Modified() const { return dataSet_->cellModified(index_); }

QString Field::AsString() const
{
    const char* t;
    int n;
    if (dataSet_->sourceCell(index_, &t, &n)) {
        if (!t)
            return {};
        QString out;
        switch (type_) {
        case FieldType::String:
        case FieldType::Memo:
            return QString::fromUtf8(t, n);
        case FieldType::Integer:
            return QString::fromLatin1(t, n);
        case FieldType::Date:
        case FieldType::DateTime:
            if (serverDateText(t, n, type_ == FieldType::DateTime, &out))
                return out;
            // Date forms that serverDateText refuses go on to the general conversion below.
            break;
        default:
            break;
        }
    }
    return values::toText(Value());
}
void Field::setAsString(const QString& value) { setValue(value); }
qint64 Field::AsInteger() const
{
    const char* t;
    int n;
    // NULL is answered here for every column type, as it needs no parsing; other text only for an
    // Integer column. from_chars leaves v at 0 when it finds no number.
    if (dataSet_->sourceCell(index_, &t, &n) && (type_ == FieldType::Integer || !t)) {
        qint64 v = 0;
        if (t)
            std::from_chars(t, t + n, v);
        return v;
    }
    return values::toInteger(Value());
}
void Field::setAsInteger(qint64 value) { setValue(value); }
double Field::AsFloat() const
{
    const char* t;
    int n;
    if (dataSet_->sourceCell(index_, &t, &n) && (type_ == FieldType::Integer || type_ == FieldType::Float || !t))
        return t ? values::floatFromServer(t, n, name_) : 0;
    return values::toFloat(Value());
}
void Field::setAsFloat(double value) { setValue(value); }
QDateTime Field::AsDateTime() const { return values::toDateTime(Value()); }
QDate Field::AsDate() const { return values::toDate(Value()); }
void Field::setAsDateTime(const QDateTime& value)
{
    // A wall time missing from the local zone (summer time starting at midnight) is still a value.
    setValue(value.date().isValid() ? QVariant(value) : QVariant());
}
bool Field::AsBoolean() const
{
    const char* t;
    int n;
    // The server writes a boolean as "t" or "f", so the first character decides; NULL reads as
    // false.
    if (dataSet_->sourceCell(index_, &t, &n) && (type_ == FieldType::Boolean || !t))
        return t && t[0] == 't';
    return values::toBoolean(Value());
}
void Field::setAsBoolean(bool value) { setValue(value); }
QByteArray Field::AsBlob() const { return Value().toByteArray(); }
void Field::setAsBlob(const QByteArray& value) { setValue(value); }

QString Field::DisplayText() const { return DisplayTextOf(Value()); }

// Record numbers start at 1 and the query's row index at 0, so recNo 1 reads row 0.
QVariant Field::ValueAt(int recNo) const { return dataSet_->cellAt(recNo - 1, index_); }

QString Field::DisplayTextAt(int recNo) const { return DisplayTextOf(ValueAt(recNo)); }

QString Field::DisplayTextOf(const QVariant& v) const
{
    // Tested before the mask is applied, so a NULL shows as empty text and not as a formatted
    // zero.
    if (v.isNull())
        return {};
    if (!displayFormat_.isEmpty()) {
        switch (type_) {
        case FieldType::Integer:
        case FieldType::Float:
            return formatFloat(displayFormat_, values::toFloat(v));
        case FieldType::Date:
            return formatDateTime(displayFormat_, values::toDate(v));
        case FieldType::DateTime:
            return formatDateTime(displayFormat_, values::toDateTime(v));
        default:
            break;
        }
    }
    return values::toText(v);
}

} // namespace cg
