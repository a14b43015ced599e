#pragma once
// Typed statement parameters and the data types shared by parameters and fields.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <deque>

namespace cg {

// Memo: long text, a text column without a length limit (the ERP's server calls it a LONG or CLOB);
// it reads and binds as a String and is told apart only where the display differs.
enum class FieldType { Unknown, String, Integer, Float, Boolean, Date, DateTime, Time, Blob, Memo };

constexpr FieldType ftUnknown = FieldType::Unknown;
constexpr FieldType ftString = FieldType::String;
constexpr FieldType ftInteger = FieldType::Integer;
constexpr FieldType ftFloat = FieldType::Float;
constexpr FieldType ftBoolean = FieldType::Boolean;
constexpr FieldType ftDate = FieldType::Date;
constexpr FieldType ftDateTime = FieldType::DateTime;
constexpr FieldType ftTime = FieldType::Time;
constexpr FieldType ftBlob = FieldType::Blob;
constexpr FieldType ftMemo = FieldType::Memo;

constexpr bool isText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

// One named parameter of a statement. Setting a value through AsX also sets the data type; an
// empty text is sent as NULL, as the ERP's server treats it.
class Param {
public:
    explicit Param(QString name = {}) : name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    void setDataType(FieldType type) { type_ = type; }

    bool IsNull() const;
    // NULL, the data type kept (a cleared parameter is bound: it is sent as NULL).
    void Clear()
    {
        value_ = QVariant();
        bound_ = true;
    }
    // False until a value (or Clear) was given; a statement does not run with such a parameter.
    bool Bound() const { return bound_; }

    QVariant Value() const { return value_; }
    // The data type follows the variant's type (text, integer, float, date, date-time, bytes).
    void setValue(const QVariant& value);

    QString AsString() const;
    void setAsString(const QString& value);
    qint64 AsInteger() const;
    void setAsInteger(qint64 value);
    double AsFloat() const;
    void setAsFloat(double value);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime& value);
    void setAsDate(const QDate& value);
    bool AsBoolean() const;
    void setAsBoolean(bool value);
    QByteArray AsBlob() const;
    void setAsBlob(const QByteArray& value);

    // Copies type and value (not the name).
    void Assign(const Param& other);

private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
    bool bound_ = false;
};

// An ordered list of parameters; names are found without regard to case.
class Params {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    Param& operator[](int index) { return items_.at(static_cast<size_t>(index)); }
    const Param& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }

    Param* FindParam(const QString& name);
    const Param* FindParam(const QString& name) const;
    // Throws cg::Error when the statement has no such parameter.
    Param& ParamByName(const QString& name);

    Param& Add(const QString& name);
    void Clear() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::deque<Param> items_; // deque: references stay valid as parameters are added
};

} // namespace cg
