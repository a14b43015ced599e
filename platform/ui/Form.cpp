/*
 * Runs the life of a dialog: showing, activating, closing and key handling, with the overridable
 * handlers called through guarded. Keys come in either by eventFilter, when key preview is on, or
 * by keyPressEvent, for keys the focused control let through; both meet in dispatchKey, which asks
 * FormKeyPress first and handleEnter second. A modal result waits in pendingResult_ until
 * closeEvent has heard FormClose, and only then goes to done().
 */
#include "platform/ui/Form.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace cg {

bool isDataGrid(const QWidget* w) { return qobject_cast<const DBGrid*>(w) != nullptr; }
bool isViewGrid(const QWidget* w) { return qobject_cast<const GridView*>(w) != nullptr && !isDataGrid(w); }
bool isMemo(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr;
}

void moveGridColumn(QWidget* grid)
{
    auto* view = qobject_cast<QTableView*>(grid);
    if (!view || !view->model() || view->model()->columnCount() == 0)
        return;
    const int count = view->model()->columnCount();
    QModelIndex cur = view->currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    const int from = cur.isValid() ? cur.column() : -1;
    // Starts right of the current column and ends on it again: with 4 columns and column 3
    // current, step 1 gives (3 + 1) % 4 = 0. Without a current cell from is -1, so the search
    // begins at column 0.
    for (int step = 1; step <= count; ++step) {
        const int col = (from + step) % count;
        if (!view->isColumnHidden(col)) {
            view->setCurrentIndex(view->model()->index(row, col));
            return;
        }
    }
}

Form::Form(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Form::~Form()
{
    if (keyPreview_)
        qApp->removeEventFilter(this);
}

int Form::ShowModal()
{
    // Drops a result set while the window was hidden, which closeEvent leaves in place.
    pendingResult_ = Rejected;
    return execModal(*this);
}

void Form::setModalResult(int r)
{
    pendingResult_ = r;
    close();
}

void Form::reject() { close(); }

void Form::setKeyPreview(bool preview)
{
    if (preview == keyPreview_)
        return;
    keyPreview_ = preview;
    if (preview)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool Form::handleEnter(QWidget* f)
{
    if (!f || f->window() != this)
        return false;
    // A cell editor or the viewport of a grid counts as the grid itself.
    QWidget* grid = f;
    for (QWidget* p = f; p && p != this; p = p->parentWidget()) {
        if (qobject_cast<QTableView*>(p)) {
            grid = p;
            break;
        }
    }
    // True when focus is inside the grid, such as in a cell editor. Enter is then consumed after
    // the column moves; with focus on the grid itself it is passed on.
    const bool inCell = grid != f;
    switch (enterRule_) {
    case EnterRule::None:
        return false;
    case EnterRule::Always:
        focusNextChild();
        return true;
    case EnterRule::ExceptDataGrids:
        if (isDataGrid(grid)) {
            moveGridColumn(grid); // the cell being edited is written as the column moves
            return inCell;
        }
        focusNextChild();
        return true;
    case EnterRule::ExceptGridsAndMemos:
    case EnterRule::ExceptAllGridsAndMemos:
        if (isDataGrid(grid)) {
            moveGridColumn(grid);
            return inCell;
        }
        if (isMemo(f) || (enterRule_ == EnterRule::ExceptAllGridsAndMemos && isViewGrid(grid)))
            return false;
        focusNextChild();
        return true;
    }
    return false;
}

bool Form::dispatchKey(QKeyEvent* e)
{
    bool consumed = false;
    guarded([&] {
        if (FormKeyPress(e)) {
            consumed = true;
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
            consumed = handleEnter(QApplication::focusWidget());
    });
    return consumed;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the whole application's events, and Qt offers an unhandled key to each
    // parent in turn; the focus test below takes it once. inKey_ stops keys from being dispatched
    // again while a handler is still running.
    if (event->type() == QEvent::KeyPress && keyPreview_ && !inKey_ && isVisible()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w == QApplication::focusWidget() && w->window() == this) {
            inKey_ = true;
            const bool consumed = dispatchKey(static_cast<QKeyEvent*>(event));
            inKey_ = false;
            if (consumed)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // With key preview on, eventFilter has already dispatched this key.
    if (!keyPreview_ && dispatchKey(e))
        return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->ignore();
        return; // no default button: Enter follows the window's rule only
    }
    QDialog::keyPressEvent(e);
}

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return QDialog::event(e);
}

void Form::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The window system sends these, for instance when a minimised window is restored.
    if (e->spontaneous())
        return;
    if (isWindow())
        placeWindow(*this, placement_);
    if (!ShowHandlerParked())
        guarded([this] { FormShow(); });
    guarded([this] { FormActivate(); });
}

void Form::closeEvent(QCloseEvent* e)
{
    if (!isVisible()) {
        e->accept();
        return;
    }
    bool canClose = true;
    // Cleared only once FormClose returns, so a handler that fails keeps the window open.
    bool failed = true;
    guarded([&] {
        FormClose(canClose);
        failed = false;
    });
    if (failed || !canClose) {
        pendingResult_ = Rejected;
        e->ignore();
        return;
    }
    e->accept();
    // QDialog::closeEvent is not called, since it would come back here through reject().
    const int r = pendingResult_;
    pendingResult_ = Rejected;
    done(r);
}

} // namespace cg
