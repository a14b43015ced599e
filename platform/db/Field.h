#pragma once
// A column of a query's result. Its value is the one of the query's current row; setting it needs
// the query in edit or insert state.
#include "platform/db/Param.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace cg {

class Query;

class Field {
public:
    Field(Query& dataSet, int index, QString name, FieldType type, int size);

    Query& DataSet() const { return *dataSet_; }
    int Index() const { return index_; }
    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    // Declared length of a text column (0 when unlimited or not text).
    int Size() const { return size_; }
    // Declared digits and decimals of a numeric(p,s) column; -1 when the column declares none.
    int Precision() const { return precision_; }
    int Decimals() const { return decimals_; }

    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }
    bool Visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // pt-BR masks: "##,###,##0.00", "0.000" for numbers, "dd/mm/yyyy" for dates.
    const QString& DisplayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }

    // Value of the current row (a null QVariant for NULL or when there is no current row).
    QVariant Value() const;
    void setValue(const QVariant& value);
    // Value the row had when it was read or last applied (NULL for a new row).
    QVariant OldValue() const;
    bool IsNull() const;
    void Clear() { setValue(QVariant()); }

    // Conversions in the library's formats: AsString of a number has a decimal comma, of a date
    // "dd/mm/yyyy" (with " hh:nn:ss" when the time is not midnight); NULL reads as "" / 0.
    QString AsString() const;
    void setAsString(const QString& value);
    qint64 AsInteger() const;
    void setAsInteger(qint64 value);
    double AsFloat() const;
    void setAsFloat(double value);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime& value);
    QDate AsDate() const;
    void setAsDate(const QDate& value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    bool AsBoolean() const;
    void setAsBoolean(bool value);
    QByteArray AsBlob() const;
    void setAsBlob(const QByteArray& value);

    // Text for display: the display format applied, or AsString.
    QString DisplayText() const;

    // The value and display text of the field in the row numbered `recNo` (as RecNo), read
    // without moving the current row: no scroll events, linked controls not told. The current row
    // in edit state reads its edit buffer; a row being inserted is not among the rows until
    // posted. NULL / "" outside the rows or while the query is closed.
    QVariant ValueAt(int recNo) const;
    QString DisplayTextAt(int recNo) const;
    // The display text of a value of this field.
    QString DisplayTextOf(const QVariant& value) const;

    // Set when the value was changed since the row was read, posted or applied (blob fields use it).
    bool Modified() const;

    // Called after the value changes through this field.
    std::function<void(Field&)> OnChange;

private:
    friend class Query;
    Query* dataSet_;
    int index_;
    QString name_;
    FieldType type_;
    int size_;
    int precision_ = -1;
    int decimals_ = -1;
    QString label_;
    QString displayFormat_;
    bool visible_ = true;
    bool readOnly_ = false;
};

} // namespace cg
