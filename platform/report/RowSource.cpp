#include "platform/report/RowSource.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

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
    if (!value.isValid() || value.isNull())
        return {};
    static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = ptBR.toString(value.toDouble(), 'f', 10);
        // No grouping and no trailing zeros: the value as typed.
        s.remove(ptBR.groupSeparator());
        if (s.contains(QLatin1Char(','))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char(',')))
                s.chop(1);
        }
        return s;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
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
    if (row_ < rows_.size())
        ++row_;
    return row_ < rows_.size();
}

QVariant TableRowSource::value(int index) const
{
    if (row_ < 0 || row_ >= rows_.size())
        return {};
    return rows_[row_].value(index);
}

} // namespace cg::report
