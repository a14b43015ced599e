/*
 * Plays a queue of expected prompts against the dialogs that are opened. The expect calls append
 * steps; message and execModal compare the front step with what arrived and pop it on a match,
 * while a mismatch is reported and leaves the step where it is. DialogScript sets one such script
 * as the dialog service for its own lifetime and calls verify before removing it.
 */
#include "platform/ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace cg {

ScriptedDialogs::ScriptedDialogs(Reporter reporter) : report_(std::move(reporter)) {}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& text, QMessageBox::StandardButton answer)
{
    queue_.push_back(Step{false, text, answer, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectWindow(const QString& name, WindowHandler handler)
{
    queue_.push_back(Step{true, name, QMessageBox::Ok, std::move(handler)});
    return *this;
}

void ScriptedDialogs::verify()
{
    for (const Step& s : queue_)
        report_(QStringLiteral("expected %1 \"%2\" was never shown")
                    .arg(s.window ? QStringLiteral("window") : QStringLiteral("message"), s.text));
    queue_.clear();
}

QMessageBox::StandardButton ScriptedDialogs::message(QWidget*, MessageKind, const QString& text,
                                                     QMessageBox::StandardButtons buttons, const QString&)
{
    shown_ << text;
    if (queue_.empty() || queue_.front().window || queue_.front().text != text) {
        report_(QStringLiteral("unexpected message \"%1\"%2").arg(text,
            queue_.empty() ? QString()
                           : QStringLiteral(" (expected %1 \"%2\")")
                                 .arg(queue_.front().window ? QStringLiteral("window") : QStringLiteral("message"),
                                      queue_.front().text)));
        // The most cautious button on offer: a Yes/No box gets No, and one with only Ok gets Ok.
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
             : buttons.testFlag(QMessageBox::No)     ? QMessageBox::No
                                                     : QMessageBox::Ok;
    }
    const Step step = queue_.front();
    queue_.pop_front();
    if (!buttons.testFlag(step.answer))
        report_(QStringLiteral("message \"%1\" has no button for the scripted answer").arg(text));
    return step.answer;
}

int ScriptedDialogs::execModal(QDialog& window)
{
    const QString name = window.objectName();
    const QString cls = QString::fromLatin1(window.metaObject()->className());
    if (queue_.empty() || !queue_.front().window || (queue_.front().text != name && queue_.front().text != cls)) {
        report_(QStringLiteral("unexpected modal window %1 (%2)").arg(name, cls));
        return QDialog::Rejected;
    }
    // The step is copied and popped before its handler runs, because prompts opened by the handler
    // must find the next step at the front.
    const Step step = queue_.front();
    queue_.pop_front();
    QPointer<QDialog> guard(&window);
    // Clears the result of an earlier run, so a window that is merely hidden by the handler
    // returns 0, which is Rejected.
    window.setResult(0);
    window.show();
    // A modal window takes the keyboard as it would on screen.
    window.activateWindow();
    QElapsedTimer waited;
    waited.start();
    // Activation arrives through the event loop. The wait ends after two seconds at most, and the
    // handler then runs even if the window never became active.
    while (guard && !window.isActiveWindow() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (step.handler)
        step.handler(window);
    // The handler may have destroyed the window, and then there is no result to read.
    if (!guard)
        return QDialog::Rejected;
    if (window.isVisible()) {
        report_(QStringLiteral("modal window %1 was left open by the script").arg(cls));
        window.hide();
    }
    return window.result();
}

DialogScript::DialogScript(ScriptedDialogs::Reporter reporter)
    : script_(std::make_shared<ScriptedDialogs>(std::move(reporter)))
{
    setDialogs(script_);
}

DialogScript::~DialogScript()
{
    script_->verify();
    setDialogs(nullptr);
}

} // namespace cg
