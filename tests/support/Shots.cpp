#include "tests/support/Shots.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace cgtest {

QString saveShot(QWidget& window, const QString& unit)
{
    const QString root = qEnvironmentVariable("CG_BINARY_DIR", QDir::currentPath());
    const QString dir = root + QStringLiteral("/shots");
    QDir().mkpath(dir);
    if (!window.isVisible())
        window.ensurePolished();
    if (QLayout* l = window.layout())
        l->activate();
    QApplication::processEvents();
    const QString path = dir + u'/' + unit + QStringLiteral(".png");
    if (!window.grab().save(path)) {
        ADD_FAILURE() << "could not write " << path.toStdString();
        return {};
    }
    return path;
}

} // namespace cgtest
