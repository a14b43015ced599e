#pragma once
// The white strip of flat buttons at the top of the library's windows. Buttons are placed from
// the left in the order they are added, each of the bar's button size; a window may move them
// afterwards (the bar has no layout of its own).
#include <QToolButton>
#include <QWidget>

namespace cg {

class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr, QSize buttonSize = QSize(70, 26));
    // A flat button with its caption under the glyph, named after the member that holds it.
    QToolButton* addButton(const QString& name, const QString& caption, const QString& hint = {});
    // A thin divider between button groups.
    QWidget* addDivider(const QString& name = {});
    QSize buttonSize() const { return size_; }
    QSize sizeHint() const override;

private:
    int nextLeft() const;
    QSize size_;
};

} // namespace cg

class QBoxLayout;
class QFrame;

namespace cg {

// The frame of a window: the top strip `Panel_ToolBar` (white) holding `Panel_TopToolBar`,
// `ToolBar1` and the bottom line `Bevel_Panel`, and under it `Client`, the area for the window's
// own controls. Lays the window out in a column.
struct ToolBarPanel {
    QFrame* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    ToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* Client = nullptr;
};
ToolBarPanel addToolBarPanel(QWidget* window, QSize buttonSize = QSize(70, 26));

} // namespace cg

class QMenu;
class QAction;

namespace cg {

// The pop-up menu of a window: shown on a right click, and its items' shortcuts work anywhere in
// the window.
QMenu* addWindowMenu(QWidget* window, const QString& name);
// An item of a pop-up menu; with `window` its shortcut works anywhere in that window.
QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {}, QWidget* window = nullptr);

} // namespace cg
