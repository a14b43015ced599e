#pragma once
// Rows that feed the detail bands of a report and the spreadsheet export. A dataset of the
// library (or any table held in memory) is adapted to this small forward-only interface.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace cg::report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int fieldCount() const = 0;
    // The field's name, as reports bind to it.
    virtual QString fieldName(int index) const = 0;
    // The name shown to the user (a column title); defaults to the field's name.
    virtual QString displayName(int index) const { return fieldName(index); }
    // Moves to the first row; false when there is none.
    virtual bool first() = 0;
    // Moves to the next row; false past the last one.
    virtual bool next() = 0;
    virtual QVariant value(int index) const = 0;
    // The text the field shows; by default the value in the library's formats.
    virtual QString displayText(int index) const;

    // Position of the field of that name, without regard to case; -1 when absent.
    int indexOf(const QString& name) const;
};

// The library's display text of a value: dates "dd/mm/yyyy", date-times "dd/mm/yyyy hh:nn:ss" (the
// date alone at midnight), numbers with a decimal comma.
QString formatValue(const QVariant& value);

// Rows held in memory.
class TableRowSource : public RowSource {
public:
    TableRowSource() = default;
    TableRowSource(QStringList fields, QList<QVariantList> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}
    void setDisplayNames(QStringList names) { names_ = std::move(names); }
    void addRow(QVariantList row) { rows_.append(std::move(row)); }
    // A row with the texts its fields show (as a dataset's display formats give them).
    void addRow(QVariantList row, QStringList texts);
    int rowCount() const { return int(rows_.size()); }

    int fieldCount() const override { return int(fields_.size()); }
    QString fieldName(int index) const override { return fields_.value(index); }
    QString displayName(int index) const override;
    bool first() override;
    bool next() override;
    QVariant value(int index) const override;
    QString displayText(int index) const override;

private:
    QStringList fields_, names_;
    QList<QVariantList> rows_;
    QList<QStringList> texts_;     // by row; a row without texts shows its values formatted
    int row_ = -1;
};

} // namespace cg::report
