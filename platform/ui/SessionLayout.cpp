/*
 * Remembers window sizes and column widths in one static hash that lives as long as the process.
 * keepLayout fills an entry, and the two restore functions look it up without creating one, so an
 * unknown key leaves the window and the grid as they were.
 */
#include "platform/ui/SessionLayout.h"

#include "platform/ui/Grid.h"

#include <QHash>
#include <QSize>
#include <QWidget>

namespace cg {
namespace {

struct Kept {
    QSize size;
    QHash<QString, int> widths; // by upper-cased field name
};

QHash<QString, Kept>& kept()
{
    static QHash<QString, Kept> memory;
    return memory;
}

} // namespace

void keepLayout(const QString& key, const QWidget& window, const GridView* grid)
{
    Kept& k = kept()[key];
    k.size = window.size();
    if (!grid)
        return;
    // Hidden columns are skipped, so a width kept earlier for such a field survives; a shown
    // column's new width replaces its old one.
    const auto& columns = grid->gridModel()->columns();
    for (int c = 0; c < int(columns.size()); ++c)
        if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0)
            k.widths.insert(columns[c].fieldName.toUpper(), grid->columnWidth(c));
}

bool restoreSize(const QString& key, QWidget& window)
{
    const auto k = kept().constFind(key);
    if (k == kept().cend() || !k->size.isValid())
        return false;
    window.resize(k->size);
    return true;
}

void restoreColumnWidths(const QString& key, GridView& grid)
{
    const auto k = kept().constFind(key);
    if (k == kept().cend())
        return;
    const auto& columns = grid.gridModel()->columns();
    for (int c = 0; c < int(columns.size()); ++c) {
        const auto w = k->widths.constFind(columns[c].fieldName.toUpper());
        if (w != k->widths.cend() && !grid.isColumnHidden(c))
            grid.setColumnWidth(c, *w);
    }
}

} // namespace cg
