#pragma once
// What a window keeps of its look for the rest of the session: its size and the widths of its
// grid's columns, under a key of the window's choosing (a lookup: its kind and its statement), so
// that it opens again as the user left it.
#include <QString>

class QWidget;

namespace cg {

class GridView;

// Keeps the window's size and the widths of the grid's shown columns, by field name.
void keepLayout(const QString& key, const QWidget& window, const GridView* grid = nullptr);
// Gives the window the size kept under the key; false when nothing is kept.
bool restoreSize(const QString& key, QWidget& window);
// Gives the grid's columns the widths kept under the key (columns of other fields keep theirs).
void restoreColumnWidths(const QString& key, GridView& grid);

} // namespace cg
