#pragma once
// Pictures of windows: each window's test saves one of its main state to build/shots/<Unit>.png,
// so anyone can look at every window without running the program.
#include <QString>

class QWidget;

namespace cgtest {

// Lays the window out at its own size, paints it and writes the picture; returns the file's path
// (empty, with a test failure, when it cannot be written).
QString saveShot(QWidget& window, const QString& unit);
// The path of a unit's picture, its folder made (for pictures that are not of a window, such as a
// printed page).
QString shotPath(const QString& unit);

// Fails the test for every shown button or label of the window narrower than its caption needs.
void expectCaptionsFit(QWidget& window);

} // namespace cgtest
