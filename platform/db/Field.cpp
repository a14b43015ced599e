#include "platform/db/Field.h"

#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"

namespace cg {

Field::Field(Query& dataSet, int index, QString name, FieldType type, int size)
    : dataSet_(&dataSet), index_(index), name_(std::move(name)), type_(type), size_(size)
{
}

QVariant Field::Value() const { return dataSet_->cell(index_); }
void Field::setValue(const QVariant& value) { dataSet_->setCell(*this, value); }
QVariant Field::OldValue() const { return dataSet_->oldCell(index_); }
bool Field::IsNull() const { return Value().isNull(); }
bool Field::Modified() const { return dataSet_->cellModified(index_); }

QString Field::AsString() const { return values::toText(Value()); }
void Field::setAsString(const QString& value) { setValue(value); }
qint64 Field::AsInteger() const { return values::toInteger(Value()); }
void Field::setAsInteger(qint64 value) { setValue(value); }
double Field::AsFloat() const { return values::toFloat(Value()); }
void Field::setAsFloat(double value) { setValue(value); }
QDateTime Field::AsDateTime() const { return values::toDateTime(Value()); }
void Field::setAsDateTime(const QDateTime& value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
bool Field::AsBoolean() const { return values::toBoolean(Value()); }
void Field::setAsBoolean(bool value) { setValue(value); }
QByteArray Field::AsBlob() const { return Value().toByteArray(); }
void Field::setAsBlob(const QByteArray& value) { setValue(value); }

QString Field::DisplayText() const
{
    const QVariant v = Value();
    if (v.isNull())
        return {};
    if (!displayFormat_.isEmpty()) {
        switch (type_) {
        case FieldType::Integer:
        case FieldType::Float:
            return formatFloat(displayFormat_, values::toFloat(v));
        case FieldType::Date:
        case FieldType::DateTime:
            return formatDateTime(displayFormat_, values::toDateTime(v));
        default:
            break;
        }
    }
    return values::toText(v);
}

} // namespace cg
