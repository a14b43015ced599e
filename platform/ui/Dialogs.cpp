/*
 * Sends every message and modal window through one replaceable service held in a shared pointer.
 * The free functions fetch that service on each call, so a replacement takes effect from the next
 * prompt on. showRefusal and fail never return: they end by throwing Abort, which unwinds the
 * action that called them. QtDialogService is the default and shows real Qt windows.
 */
#include "platform/ui/Dialogs.h"

#include "platform/core/Errors.h"

#include <QApplication>

namespace cg {
namespace {

// Returns a reference to the pointer itself, which lets setDialogs replace the service. The
// default is built on first use.
std::shared_ptr<DialogService>& current()
{
    static std::shared_ptr<DialogService> service = std::make_shared<QtDialogService>();
    return service;
}

} // namespace

// The reference does not keep the service alive, so fetch it again after setDialogs rather than
// storing it.
DialogService& dialogs() { return *current(); }

void setDialogs(std::shared_ptr<DialogService> service)
{
    current() = service ? std::move(service) : std::make_shared<QtDialogService>();
}

QMessageBox::StandardButton showMessage(const QString& text, MessageKind kind,
                                        QMessageBox::StandardButtons buttons, QWidget* parent,
                                        const QString& caption)
{
    return dialogs().message(parent, kind, text, buttons, caption);
}

bool confirm(const QString& text, QWidget* parent)
{
    // Only Yes gives true; any other result counts as a refusal.
    return dialogs().message(parent, MessageKind::Confirmation, text, QMessageBox::Yes | QMessageBox::No, {})
        == QMessageBox::Yes;
}

void showRefusal(const Refusal& refusal, QWidget* window)
{
    // A refusal without text shows no box and leaves the focus alone, but still aborts the action.
    if (refusal.text.isEmpty())
        throw Abort();
    dialogs().message(window, refusal.kind, refusal.text, QMessageBox::Ok, refusal.caption);
    // The focus moves after the box has closed and before the throw. The name is matched against
    // object names at any depth below the window.
    if (window && !refusal.focus.isEmpty())
        if (auto* w = window->findChild<QWidget*>(refusal.focus); w && w->isEnabled() && w->isVisible())
            w->setFocus();
    throw Abort();
}

void fail(const QString& text, QWidget* parent)
{
    dialogs().message(parent, MessageKind::Error, text, QMessageBox::Ok, {});
    throw Abort();
}

int execModal(QDialog& window) { return dialogs().execModal(window); }

QMessageBox::StandardButton QtDialogService::message(QWidget* parent, MessageKind kind, const QString& text,
                                                     QMessageBox::StandardButtons buttons, const QString& caption)
{
    // These starting values serve Information, so its case has nothing to set.
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QStringLiteral("Informação");
    switch (kind) {
    case MessageKind::Information: break;
    case MessageKind::Warning: icon = QMessageBox::Warning; title = QStringLiteral("Aviso"); break;
    case MessageKind::Error: icon = QMessageBox::Critical; title = QStringLiteral("Erro"); break;
    case MessageKind::Confirmation: icon = QMessageBox::Question; title = QStringLiteral("Confirmação"); break;
    }
    // Messages carry names and reasons typed by users: shown as plain text, never as markup, with
    // a carriage return (alone or before a line feed) starting a new line.
    QString shown = text;
    // Pairs are replaced first: the other order would turn "a\r\nb" into "a\n\nb", with a blank
    // line between.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Without a parent the box attaches to the active window, if there is one.
    QMessageBox box(icon, caption.isEmpty() ? title : caption, shown, buttons,
                    parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int QtDialogService::execModal(QDialog& window) { return window.exec(); }

} // namespace cg
