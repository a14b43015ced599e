/*
 * Pushes the wait cursor on Qt's override stack and pops it; instances nest.
 */
#include "platform/ui/Hourglass.h"

#include <QGuiApplication>

namespace cg {

Hourglass::Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
Hourglass::~Hourglass() { QGuiApplication::restoreOverrideCursor(); }

} // namespace cg
