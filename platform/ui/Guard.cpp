/*
 * Routes exceptions to one replaceable handler or, while none is installed, to a message dialog.
 * guarded runs the callable and hands what it throws to reportError, which also catches whatever
 * the handler or dialog throws, so neither lets an exception out.
 */
#include "platform/ui/Guard.h"

#include "platform/core/Errors.h"
#include "platform/ui/Dialogs.h"

#include <QDebug>

namespace cg {
namespace {

ErrorHandler& handler()
{
    // Built on first use, so it is ready even when another static initialiser installs a handler.
    static ErrorHandler h;
    return h;
}

QString textOf(const std::exception& e)
{
    // Error gives its text as a QString; other exceptions' what() is read as UTF-8.
    if (auto* err = dynamic_cast<const Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

} // namespace

void setErrorHandler(ErrorHandler h) { handler() = std::move(h); }

void reportError(const std::exception& error)
{
    try {
        if (handler()) {
            handler()(error);
            return;
        }
        showMessage(textOf(error), MessageKind::Error);
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        // The handler itself failed: nothing is left to show it, so it is only logged.
        qWarning().noquote() << "error while reporting an error:" << textOf(e) << "/ original:" << textOf(error);
    } catch (...) {
        qWarning().noquote() << "error while reporting an error; original:" << textOf(error);
    }
}

void guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        reportError(e);
    } catch (...) {
        reportError(Error(QStringLiteral("Erro desconhecido")));
    }
}

} // namespace cg
