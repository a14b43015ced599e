#pragma once
// A dialog service that answers from a script instead of showing anything. Each expected prompt is
// queued in order; a prompt that was not expected, or that differs from the next one queued, is
// reported to the failure reporter and answered with Cancel (a modal window: rejected). Prompts
// still queued when the script ends are reported too.
#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <deque>

namespace cg {

class ScriptedDialogs : public DialogService {
public:
    using Reporter = std::function<void(const QString&)>;
    // Runs while the window is shown: it may type, click and open further prompts, and it must
    // close the window before it returns.
    using WindowHandler = std::function<void(QDialog&)>;

    explicit ScriptedDialogs(Reporter reporter);

    // The next prompt is a message box with exactly this text; it is answered with `answer`.
    ScriptedDialogs& expectMessage(const QString& text, QMessageBox::StandardButton answer = QMessageBox::Ok);
    // The next prompt is the modal window with this object name or class name.
    ScriptedDialogs& expectWindow(const QString& name, WindowHandler handler);

    // Every message shown so far, in order.
    const QStringList& messages() const { return shown_; }
    // Reports the prompts still queued and clears them.
    void verify();
    bool done() const { return queue_.empty(); }

    QMessageBox::StandardButton message(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons, const QString& caption) override;
    int execModal(QDialog& window) override;

private:
    struct Step {
        bool window = false;
        QString text;
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        WindowHandler handler;
    };
    Reporter report_;
    std::deque<Step> queue_;
    QStringList shown_;
};

// Installs a script as the current dialog service for the guard's life and verifies it at the end.
class DialogScript {
public:
    explicit DialogScript(ScriptedDialogs::Reporter reporter);
    ~DialogScript();
    ScriptedDialogs* operator->() { return script_.get(); }
    ScriptedDialogs& operator*() { return *script_; }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

private:
    std::shared_ptr<ScriptedDialogs> script_;
};

} // namespace cg
