#include "platform/ui/Placement.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace cg {

QWidget* callingWindow(const QWidget& window)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != &window && active->isVisible())
        return active;
    for (QWidget* owner = window.parentWidget(); owner; owner = owner->parentWidget()) {
        QWidget* top = owner->window();
        if (top->isVisible() && !top->testAttribute(Qt::WA_DontShowOnScreen))
            return top;
        owner = top;
    }
    return nullptr;
}

QScreen* userScreen(const QWidget* caller)
{
    if (caller && caller->screen())
        return caller->screen();
    if (QScreen* s = QGuiApplication::screenAt(QCursor::pos()))
        return s;
    return QGuiApplication::primaryScreen();
}

void placeWindow(QWidget& window, Placement placement)
{
    QWidget* caller = callingWindow(window);
    QScreen* screen = userScreen(caller);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QPoint centre = placement == Placement::OverCaller && caller ? caller->frameGeometry().center()
                                                                        : area.center();
    // The frame's size once the window has one; before its first show only the client area is
    // known.
    const QSize size = window.isVisible() ? window.frameGeometry().size() : window.size();
    QRect place(QPoint(), size);
    place.moveCenter(centre);
    // Inside the screen, the top-left corner first, so a window larger than the screen keeps its
    // title bar reachable.
    place.moveRight(std::min(place.right(), area.right()));
    place.moveBottom(std::min(place.bottom(), area.bottom()));
    place.moveLeft(std::max(place.left(), area.left()));
    place.moveTop(std::max(place.top(), area.top()));
    if (window.screen() != screen)
        window.setScreen(screen);
    if (window.isMaximized() || window.isFullScreen())
        return; // it fills the screen it lies on
    window.move(place.topLeft());
}

} // namespace cg
