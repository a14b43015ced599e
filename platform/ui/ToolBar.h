#pragma once
// The white strip of flat buttons at the top of the library's windows. Buttons are placed from
// the left in the order they are added, each of the bar's button size (wider where the caption
// needs it); a window may move them afterwards (the bar has no layout of its own).
#include "platform/ui/Binding.h"

#include <QToolButton>
#include <QWidget>

namespace cg {

class ToolBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QSize buttonSize READ buttonSize WRITE setButtonSize)
public:
    explicit ToolBar(QWidget* parent = nullptr, QSize buttonSize = QSize(70, 26));
    // A flat button with its caption under the glyph, named after the member that holds it.
    QToolButton* addButton(const QString& name, const QString& caption, const QString& hint = {});
    // A thin divider between button groups.
    QWidget* addDivider(const QString& name = {});
    // Takes the buttons and dividers a form declares in `strip` (in their order there), styled and
    // placed as if added one by one; their captions, hints and shortcuts stay as declared.
    void adopt(QWidget* strip);
    QSize buttonSize() const { return size_; }
    void setButtonSize(QSize size);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int nextLeft() const;
    // A button is the bar's button width, or as wide as its caption needs where that is wider.
    int buttonWidth(const QToolButton* b) const;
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

// Places a part of a window declared in a form (see setupFormPart): the buttons of its strip named
// "ToolBar_Botoes" join the bar after the bar's own, and the rest of the part fills the client area.
void placeFormPart(ToolBarPanel& panel, QWidget* part);

// Builds the declared form `Ui` (the class uic makes from a `.ui` file, which the window inherits)
// as a part of the window's toolbar frame `panel`, and binds the data controls it declares to the
// window's data sources.
template <class Ui, class Window> void setupFormPart(Window* window, ToolBarPanel& panel)
{
    auto* part = new QWidget(panel.Client);
    static_cast<Ui*>(window)->setupUi(part);
    placeFormPart(panel, part);
    bindDataControls(window);
}
// The same for a window that is its own toolbar frame.
template <class Ui, class Window> void setupFormPart(Window* window)
{
    setupFormPart<Ui>(window, static_cast<ToolBarPanel&>(*window));
}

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
// Keeps a menu item out of sight while its shortcut still works in `window`. Qt gives a hidden
// action no shortcut, so a shortcut of the window stands in for it: it takes the item's key
// whenever it changes and triggers the item (which a disabled item ignores).
void hideMenuItem(QAction* item, QWidget* window);

} // namespace cg
