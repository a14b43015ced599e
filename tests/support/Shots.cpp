#include "tests/support/Shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace cgtest {

QString shotPath(const QString& unit)
{
    const QString dir = qEnvironmentVariable("CG_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/shots");
    QDir().mkpath(dir);
    return dir + u'/' + unit + QStringLiteral(".png");
}

QString saveShot(QWidget& window, const QString& unit)
{
    if (!window.isVisible())
        window.ensurePolished();
    if (QLayout* l = window.layout())
        l->activate();
    QApplication::processEvents();
    const QString path = shotPath(unit);
    if (!window.grab().save(path)) {
        ADD_FAILURE() << "could not write " << path.toStdString();
        return {};
    }
    return path;
}

void expectCaptionsFit(QWidget& window)
{
    const auto fits = [&](QWidget* w, const QString& text) {
        const QSize need = w->fontMetrics().size(Qt::TextShowMnemonic, text);
        EXPECT_GE(w->width(), need.width()) << window.objectName().toStdString() << "." << w->objectName().toStdString();
        EXPECT_GE(w->height(), need.height()) << window.objectName().toStdString() << "." << w->objectName().toStdString();
    };
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&window) && !b->text().isEmpty())
            fits(b, b->text());
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->isVisibleTo(&window) && !l->text().isEmpty() && !l->wordWrap())
            fits(l, l->text());
}

} // namespace cgtest
