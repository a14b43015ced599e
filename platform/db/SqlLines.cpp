/*
 * Edits a statement held as a list of lines and calls changed() only once the list is complete, so
 * OnChange sees the new text.
 */
#include "platform/db/SqlLines.h"

namespace cg {

void SqlLines::Clear()
{
    lines_.clear();
    changed();
}

void SqlLines::Add(const QString& line)
{
    lines_ << line;
    changed();
}

void SqlLines::Insert(int index, const QString& line)
{
    lines_.insert(index, line);
    changed();
}

void SqlLines::Delete(int index)
{
    lines_.removeAt(index);
    changed();
}

void SqlLines::setLine(int index, const QString& line)
{
    lines_[index] = line;
    changed();
}

void SqlLines::setText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Splitting an empty text would give one empty line, making Count() 1 instead of 0.
    lines_ = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    changed();
}

void SqlLines::setLines(const QStringList& lines)
{
    lines_ = lines;
    changed();
}

} // namespace cg
