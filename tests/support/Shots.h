#pragma once
// Pictures of windows: each window's test saves one of its main state to build/shots/<Unit>.png,
// so anyone can look at every window without running the program.
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace cgtest {

// Lays the window out at its own size, paints it and writes the picture; returns the file's path
// (empty, with a test failure, when it cannot be written).
QString saveShot(QWidget& window, const QString& unit);
// The path of a unit's picture, its folder made (for pictures that are not of a window, such as a
// printed page).
QString shotPath(const QString& unit);

// A picture of the screen as the user sees it: the shown windows at their places on the screen's
// background, the later ones on top; returns the file's path (empty, with a failure, on error).
QString saveScreenShot(const QList<QWidget*>& windows, const QString& unit);

// A shown, active window standing for the window that calls a dialog, placed away from the
// screen's corner (its rectangle holds the screen's centre but not the middle of the screen's
// top-left quarter), so that a dialog placed over it is told from one left in the corner.
QWidget& showCallingWindow(QWidget& window);
// The rectangle the calling window is given.
QRect callingWindowPlace();

// Fails the test unless the window's centre lies inside the caller's rectangle.
void expectOver(const QWidget& window, const QWidget& caller);
// Fails the test unless the window is centred on its screen's available area (to a pixel).
void expectScreenCentred(const QWidget& window);

// Fails the test for every shown button or label of the window narrower than its caption needs.
void expectCaptionsFit(QWidget& window);

} // namespace cgtest
