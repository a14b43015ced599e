#pragma once
// Where a library window opens. The library's windows belong to a hidden root window that never
// shows, so Qt's own placement (centred over the parent) would put them in the screen's top-left
// corner; every window base places its window here, each time it is shown, where the user is.
class QWidget;
class QScreen;

namespace cg {

enum class Placement {
    OverCaller,   // centred over the window that called it (on the screen when there is none)
    ScreenCentre, // centred on the screen the user works on
};

// The window the user was working in when `window` opens: the active window, or else the nearest
// shown window among its owners; null when there is none.
QWidget* callingWindow(const QWidget& window);

// The screen the user works on: the calling window's, else the one under the mouse pointer.
QScreen* userScreen(const QWidget* caller);

// Moves the window (not yet or already shown) to its place, inside the available area of the
// screen. A maximised window is moved onto the user's screen, so that it maximises there.
void placeWindow(QWidget& window, Placement placement);

} // namespace cg
