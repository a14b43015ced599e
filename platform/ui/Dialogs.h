#pragma once
// The dialog service. Every message box, question and modal window of the library goes through it,
// so that tests can script the answers and fail on a prompt they did not expect. The production
// service shows QMessageBox and runs QDialog::exec().
#include "platform/core/Refusal.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

namespace cg {

class DialogService {
public:
    virtual ~DialogService() = default;
    // Shows a message box with the given buttons and returns the button chosen. An empty caption
    // gives the box the library's title for its kind.
    virtual QMessageBox::StandardButton message(QWidget* parent, MessageKind kind, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                const QString& caption) = 0;
    // Shows a window modally and returns its result code when it has closed.
    virtual int execModal(QDialog& window) = 0;
};

// The current service; the default one shows real message boxes.
DialogService& dialogs();
// Replaces the service (tests); nullptr restores the default.
void setDialogs(std::shared_ptr<DialogService> service);

// Shortcuts over the current service.
QMessageBox::StandardButton showMessage(const QString& text, MessageKind kind = MessageKind::Information,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QWidget* parent = nullptr, const QString& caption = {});
// A confirmation with Yes and No; true on Yes.
bool confirm(const QString& text, QWidget* parent = nullptr);
// Shows the message as an error and aborts the current action silently (throws cg::Abort).
[[noreturn]] void fail(const QString& text, QWidget* parent = nullptr);
int execModal(QDialog& window);
// Shows a core's refusal over the window, puts the focus on the control it names (when the window
// holds it, enabled and visible) and aborts the current action silently (throws cg::Abort).
[[noreturn]] void showRefusal(const Refusal& refusal, QWidget* window = nullptr);

// The message box of the production service, titled in the library's words.
class QtDialogService : public DialogService {
public:
    QMessageBox::StandardButton message(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons, const QString& caption) override;
    int execModal(QDialog& window) override;
};

} // namespace cg
