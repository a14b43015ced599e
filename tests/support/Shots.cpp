/*
 * Saves pictures of widgets for the tests and checks where windows stand and whether their
 * captions fit. Both picture functions take their target from shotPath, and a picture that cannot
 * be written fails the test and returns an empty path. callingWindowPlace puts the caller off the
 * screen's centre, so a dialog centred over its caller does not pass expectScreenCentred. The
 * checks use EXPECT, so the test goes on after a failure.
 */
#include "tests/support/Shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace cgtest {

QString shotPath(const QString& unit)
{
    // Falls back to the current directory when the variable is not set. A unit used twice
    // overwrites its earlier picture.
    const QString dir = qEnvironmentVariable("CG_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/shots");
    QDir().mkpath(dir);
    return dir + u'/' + unit + QStringLiteral(".png");
}

QString saveShot(QWidget& window, const QString& unit)
{
    // A window not yet shown may lack its final style and the positions of its children; polishing
    // and activating the layout settle both before the grab.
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

QString saveScreenShot(const QList<QWidget*>& windows, const QString& unit)
{
    QApplication::processEvents();
    // The first window decides the screen; windows on another one fall outside the picture.
    QScreen* screen = windows.isEmpty() ? QGuiApplication::primaryScreen() : windows.first()->screen();
    const QRect area = screen->geometry();
    QPixmap picture(area.size());
    picture.fill(QColor(0x3a, 0x4e, 0x63));
    QPainter p(&picture);
    // Drawn in list order, so a later window covers an earlier one: pass the caller before its
    // dialog.
    for (QWidget* w : windows) {
        if (!w->isVisible())
            continue;
        // From desktop to picture coordinates: on a screen starting at (1920, 0), a window at
        // (2000, 50) is drawn at (80, 50).
        const QRect at = w->geometry().translated(-area.topLeft());
        p.drawPixmap(at.topLeft(), w->grab());
        // The edge a window manager would draw.
        p.setPen(QColor(0x20, 0x20, 0x20));
        // drawRect reaches one pixel past the width: a window covering columns 80 to 179 gets its
        // edge on 79 and 180, outside its own content.
        p.drawRect(at.adjusted(-1, -1, 0, 0));
    }
    // Painting must end before the pixmap is saved.
    p.end();
    const QString path = shotPath(unit);
    if (!picture.save(path)) {
        ADD_FAILURE() << "could not write " << path.toStdString();
        return {};
    }
    return path;
}

QRect callingWindowPlace()
{
    // For an area of 1920 by 1080 at the origin the caller spans (719, 449) to (1871, 1052). Its
    // centre is (1295, 750), well away from the screen's (959, 539).
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // From a little left of and above the centre to near the bottom-right corner.
    return QRect(area.center() - QPoint(area.width() / 8, area.height() / 12),
                 area.bottomRight() - QPoint(area.width() / 40, area.height() / 40));
}

QWidget& showCallingWindow(QWidget& window)
{
    window.setGeometry(callingWindowPlace());
    window.show();
    window.activateWindow();
    // Activation arrives later from the window system; a dialog opened before it might not find
    // its caller active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return window;
}

void expectOver(const QWidget& window, const QWidget& caller)
{
    // Only the centre has to lie within the caller; a dialog larger than its caller may stick out.
    const QPoint centre = window.frameGeometry().center();
    EXPECT_TRUE(caller.frameGeometry().contains(centre))
        << window.objectName().toStdString() << " centred at (" << centre.x() << ", " << centre.y()
        << "), outside its caller";
}

void expectScreenCentred(const QWidget& window)
{
    const QPoint centre = window.frameGeometry().center();
    const QPoint middle = window.screen()->availableGeometry().center();
    // The tolerance absorbs the rounding of halved sizes: one pixel off in both directions gives 2
    // and passes, two and one give 3 and fail.
    EXPECT_LE((centre - middle).manhattanLength(), 2)
        << window.objectName().toStdString() << " centred at (" << centre.x() << ", " << centre.y()
        << "), the screen's centre is (" << middle.x() << ", " << middle.y() << ")";
}

void expectCaptionsFit(QWidget& window)
{
    const auto fits = [&](QWidget* w, const QString& text) {
        // Measured with the mnemonic resolved, so the "&" of a caption adds no width.
        const QSize need = w->fontMetrics().size(Qt::TextShowMnemonic, text);
        EXPECT_GE(w->width(), need.width()) << window.objectName().toStdString() << "." << w->objectName().toStdString();
        EXPECT_GE(w->height(), need.height()) << window.objectName().toStdString() << "." << w->objectName().toStdString();
    };
    // isVisibleTo asks whether the child would show with its window, so the check also works on a
    // window not shown and skips children hidden on purpose.
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&window) && !b->text().isEmpty())
            fits(b, b->text());
    // Labels that wrap are left out: their text is measured unwrapped here and would seem too
    // wide.
    for (QLabel* l : window.findChildren<QLabel*>())
        if (l->isVisibleTo(&window) && !l->text().isEmpty() && !l->wordWrap())
            fits(l, l->text());
}

} // namespace cgtest
