/*
 * Supplies the fallbacks shared by row sources and an in-memory source whose single cursor, set by
 * first() and advanced by next(), decides which row value() and displayText() read.
 */
#include "platform/report/RowSource.h"

#include "platform/db/Values.h"

namespace cg::report {

int RowSource::indexOf(const QString& name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString RowSource::displayText(int index) const
{
    return formatValue(value(index));
}

QString formatValue(const QVariant& value)
{
    // The dataset's own rule, so that a listing prints a value as the grid shows it.
    return cg::values::toText(value);
}

QString TableRowSource::displayName(int index) const
{
    const QString name = names_.value(index);
    return name.isEmpty() ? fieldName(index) : name;
}

bool TableRowSource::first()
{
    row_ = 0;
    return !rows_.isEmpty();
}

bool TableRowSource::next()
{
    // Stops one past the last row, so further calls keep returning false.
    if (row_ < rows_.size())
        ++row_;
    return row_ < rows_.size();
}

QVariant TableRowSource::value(int index) const
{
    // Before first() and past the end there is no row, and the value is invalid.
    if (row_ < 0 || row_ >= rows_.size())
        return {};
    return rows_[row_].value(index);
}

} // namespace cg::report

namespace cg::report {

void TableRowSource::addRow(QVariantList row, QStringList texts)
{
    // Rows added without texts get empty lists first, so both lists share the same index.
    texts_.resize(rows_.size());
    rows_.append(std::move(row));
    texts_.append(std::move(texts));
}

QString TableRowSource::displayText(int index) const
{
    if (row_ >= 0 && row_ < texts_.size() && index < texts_[row_].size())
        return texts_[row_][index];
    return RowSource::displayText(index);
}

} // namespace cg::report
