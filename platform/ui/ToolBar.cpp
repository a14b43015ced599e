/*
 * Places tool bar buttons by hand, without a layout: nextLeft finds the right edge of the children
 * not hidden, and a new button, divider or adopted widget goes there. The bar watches its children
 * and calls updateGeometry when they change, so the layout around it asks for the size hints
 * again. addToolBarPanel builds a window's frame around such a bar; placeFormPart then moves a
 * part's buttons onto it and the remaining content into the client area. The menu helpers at the
 * end tie popup menus and their shortcuts to a window.
 */
#include "platform/ui/ToolBar.h"

#include <QChildEvent>
#include <QFrame>
#include <QLayout>

#include <algorithm>

namespace cg {

ToolBar::ToolBar(QWidget* parent, QSize buttonSize) : QWidget(parent), size_(buttonSize)
{
    setObjectName(QStringLiteral("ToolBar1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setButtonSize(buttonSize);
}

void ToolBar::setButtonSize(QSize size)
{
    size_ = size;
    // Leaves two pixels above and two below the buttons, which sit at y = 2: a button height of 40
    // gives a bar of 44.
    setFixedHeight(size.height() + 4);
}

// Uses isHidden rather than isVisible because no child is visible until the window itself is
// shown. QRect::right() is the last pixel inside, hence the + 1: a button at 0 with width 50 has
// right() 49, and the next one starts at 50.
int ToolBar::nextLeft() const
{
    int left = 0;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden())
            left = qMax(left, w->geometry().right() + 1);
    return left;
}

QToolButton* ToolBar::addButton(const QString& name, const QString& caption, const QString& hint)
{
    const int left = nextLeft();
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::NoFocus);
    // The caption and style must be set before this, since buttonWidth reads the size hint they
    // produce.
    b->setGeometry(left, 2, buttonWidth(b), size_.height());
    // Until it is shown the button counts as hidden, and nextLeft would give its place to the next
    // addition.
    b->show();
    return b;
}

QWidget* ToolBar::addDivider(const QString& name)
{
    const int left = nextLeft();
    auto* line = new QFrame(this);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(left, 2, 8, size_.height());
    line->show();
    return line;
}

void ToolBar::adopt(QWidget* strip)
{
    // The widgets are collected first because setParent below takes them out of the strip while it
    // would still be walked. A layout gives their order when there is one, and its spacers are
    // dropped.
    QList<QWidget*> items;
    if (QLayout* l = strip->layout()) {
        for (int i = 0; i < l->count(); ++i)
            if (QWidget* w = l->itemAt(i)->widget())
                items << w;
    } else {
        for (QObject* o : strip->children())
            if (auto* w = qobject_cast<QWidget*>(o))
                items << w;
    }
    for (QWidget* w : items) {
        // A button the form hides stays hidden and takes no place on the bar.
        const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
        const int left = nextLeft();
        // Changing the parent hides a widget, so its state is read before this and applied again
        // at the end. A widget that was never shown is marked hidden too; the ExplicitShowHide
        // test tells it from one hidden on purpose.
        w->setParent(this);
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setFocusPolicy(Qt::NoFocus);
            b->setGeometry(left, 2, buttonWidth(b), size_.height());
        } else {
            // Anything that is not a QToolButton gets the width of a divider.
            w->setGeometry(left, 2, 8, size_.height());
        }
        w->setVisible(!hidden);
    }
}

// A long caption widens its own button only: with a button size of 60 and a hint of 75, the button
// is 75 wide.
int ToolBar::buttonWidth(const QToolButton* b) const { return std::max(size_.width(), b->sizeHint().width()); }

// With buttons ending at 130 the preferred width is 200, while the minimum stays 130.
QSize ToolBar::sizeHint() const { return QSize(qMax(nextLeft(), 200), size_.height() + 4); }

// The bar is never narrower than its buttons: a window laid out around it grows to show them all
// (at a larger desktop font, or with more buttons than its usual width holds).
QSize ToolBar::minimumSizeHint() const { return QSize(nextLeft(), size_.height() + 4); }

// A child built with the bar as its parent is announced from inside its own constructor, before it
// has a place, so only isWidgetType is asked of it here. The event filter picks up its geometry
// later.
void ToolBar::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    updateGeometry();
}

bool ToolBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateGeometry();
        break;
    default:
        break;
    }
    // The events are only watched; the base filter returns false, so they still reach the child.
    return QWidget::eventFilter(watched, event);
}

} // namespace cg

#include <QBoxLayout>

namespace cg {

// The window must not have a layout yet, as a widget takes only one. The widgets created here
// belong to the window through their parents.
ToolBarPanel addToolBarPanel(QWidget* window, QSize buttonSize)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBarPanel p;
    p.Panel_ToolBar = new QFrame(window);
    p.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    p.Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = p.Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    p.Panel_ToolBar->setPalette(white);
    auto* v = new QVBoxLayout(p.Panel_ToolBar);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    p.Panel_TopToolBar = new QWidget(p.Panel_ToolBar);
    p.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    p.Panel_TopToolBar->setFixedHeight(2);
    p.ToolBar1 = new ToolBar(p.Panel_ToolBar, buttonSize);
    p.Bevel_Panel = new QFrame(p.Panel_ToolBar);
    p.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    p.Bevel_Panel->setFrameShape(QFrame::HLine);
    p.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    v->addWidget(p.Panel_TopToolBar);
    v->addWidget(p.ToolBar1);
    v->addWidget(p.Bevel_Panel);
    layout->addWidget(p.Panel_ToolBar);
    p.Client = new QWidget(window);
    p.Client->setObjectName(QStringLiteral("Client"));
    // The stretch of 1 gives the client area the height left over by the bar.
    layout->addWidget(p.Client, 1);
    return p;
}

void placeFormPart(ToolBarPanel& panel, QWidget* part)
{
    auto* strip = part->findChild<QWidget*>(QStringLiteral("ToolBar_Botoes"), Qt::FindDirectChildrenOnly);
    if (strip) {
        panel.ToolBar1->adopt(strip);
        // The emptied strip remains a child of the part, which is why the test below allows for
        // it.
        strip->hide();
    }
    // The part's menu items keep their shortcuts on the window itself: a shortcut of a hidden
    // widget never fires.
    panel.Client->window()->addActions(part->actions());
    // A part that only adds buttons leaves the client area (and its layout) to the descendants.
    const QList<QWidget*> rest = part->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (rest.isEmpty() || (rest.size() == 1 && rest.first() == strip)) {
        part->hide();
        return;
    }
    QLayout* client = panel.Client->layout();
    // The first part with content creates the layout; later parts are stacked under it in the same
    // one.
    if (!client) {
        client = new QVBoxLayout(panel.Client);
        client->setContentsMargins(0, 0, 0, 0);
    }
    client->addWidget(part);
}

} // namespace cg

#include "platform/ui/Guard.h"

#include <QMenu>
#include <QShortcut>

namespace cg {

QMenu* addWindowMenu(QWidget* window, const QString& name)
{
    auto* menu = new QMenu(window);
    menu->setObjectName(name);
    // The request signal is emitted only under this policy. It carries a point in the window's
    // coordinates, while popup expects a screen position.
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    on(window, &QWidget::customContextMenuRequested, menu,
       [window, menu](const QPoint& at) { menu->popup(window->mapToGlobal(at)); });
    return menu;
}

QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                     QWidget* window)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // A popup menu is a window of its own, so the action is also added to the given window for
        // the shortcut to work there while the menu is closed.
        if (window) {
            a->setShortcutContext(Qt::WindowShortcut);
            window->addAction(a);
        }
    }
    return a;
}

// Hides the item but keeps its key working: Qt ignores the shortcut of an invisible action, so a
// QShortcut on the window takes the key and triggers the action.
void hideMenuItem(QAction* item, QWidget* window)
{
    item->setVisible(false);
    auto* atalho = new QShortcut(window);
    atalho->setObjectName(item->objectName() + QStringLiteral("Atalho"));
    atalho->setContext(Qt::WindowShortcut);
    atalho->setKey(item->shortcut());
    // Carries over a key assigned after the hiding. With atalho as the context, the link ends when
    // the shortcut is destroyed.
    QObject::connect(item, &QAction::changed, atalho, [item, atalho] { atalho->setKey(item->shortcut()); });
    // A hidden action reads as disabled, but a trigger still honours an item the window disabled.
    QObject::connect(atalho, &QShortcut::activated, item, [item] { item->trigger(); });
}

} // namespace cg
