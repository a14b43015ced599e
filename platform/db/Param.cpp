/*
 * Holds one statement parameter as a variant with a data type and a bound flag, and a list that
 * finds parameters by name. Each typed setter writes the three together, so a parameter cannot be
 * left with a value but an old type. The getters convert on reading through the values functions.
 */
#include "platform/db/Param.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Values.h"

namespace cg {

// An empty text counts as NULL here, so setAsString("") leaves a parameter that is bound and null
// at once.
bool Param::IsNull() const
{
    return value_.isNull() || (value_.typeId() == QMetaType::QString && value_.toString().isEmpty());
}

// A null value leaves type_ alone: an Integer parameter given a null stays Integer, and its NULL
// still has a type.
void Param::setValue(const QVariant& value)
{
    value_ = value;
    bound_ = true;
    if (!value.isNull())
        type_ = values::typeOf(value);
}

QString Param::AsString() const { return values::toText(value_); }
void Param::setAsString(const QString& value)
{
    type_ = FieldType::String;
    value_ = value;
    bound_ = true;
}

qint64 Param::AsInteger() const { return values::toInteger(value_); }
void Param::setAsInteger(qint64 value)
{
    type_ = FieldType::Integer;
    value_ = value;
    bound_ = true;
}

double Param::AsFloat() const { return values::toFloat(value_); }
void Param::setAsFloat(double value)
{
    type_ = FieldType::Float;
    value_ = value;
    bound_ = true;
}

QDateTime Param::AsDateTime() const { return values::toDateTime(value_); }
void Param::setAsDateTime(const QDateTime& value)
{
    type_ = FieldType::DateTime;
    // A wall time missing from the local zone (summer time starting at midnight) is still a value.
    value_ = value.date().isValid() ? QVariant(value) : QVariant();
    bound_ = true;
}

// An invalid date becomes NULL but is still bound, with the type Date.
void Param::setAsDate(const QDate& value)
{
    type_ = FieldType::Date;
    value_ = value.isValid() ? QVariant(value) : QVariant();
    bound_ = true;
}

bool Param::AsBoolean() const { return values::toBoolean(value_); }
void Param::setAsBoolean(bool value)
{
    type_ = FieldType::Boolean;
    value_ = value;
    bound_ = true;
}

QByteArray Param::AsBlob() const { return value_.toByteArray(); }
void Param::setAsBlob(const QByteArray& value)
{
    type_ = FieldType::Blob;
    value_ = value;
    bound_ = true;
}

// The bound flag is copied too, so assigning from an unbound parameter makes this one unbound.
void Param::Assign(const Param& other)
{
    type_ = other.type_;
    value_ = other.value_;
    bound_ = other.bound_;
}

Param* Params::FindParam(const QString& name)
{
    for (Param& p : items_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* Params::FindParam(const QString& name) const
{
    return const_cast<Params*>(this)->FindParam(name);
}

Param& Params::ParamByName(const QString& name)
{
    if (Param* p = FindParam(name))
        return *p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

// No check for duplicates: with two equal names, FindParam returns the one added first.
Param& Params::Add(const QString& name)
{
    items_.emplace_back(name);
    return items_.back();
}

} // namespace cg
