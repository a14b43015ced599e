#pragma once
// The questions a core asks the user while it runs an action. The windows answer them with real
// dialogs (cg::DialogQuestions, over the dialog service), tests with a script (cg::ScriptedQuestions),
// so an action runs the same with or without widgets.
#include "platform/core/Refusal.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cg {

class Questions {
public:
    enum class Answer { Yes, No, Cancel };
    // What a login dialog left: whether the name and password connected, and the name typed.
    struct Login {
        bool connected = false;
        QString user;
    };

    virtual ~Questions() = default;

    // A question with Yes and No: true on Yes.
    virtual bool confirm(const QString& text) = 0;
    // A question with Yes, No and Cancel.
    virtual Answer yesNoCancel(const QString& text) = 0;
    // A message the user reads before the action goes on (information or warning); it stops nothing.
    virtual void tell(MessageKind kind, const QString& text) = 0;
    // The login dialog of an approval: a user name and password, checked by connecting. The core
    // checks the result (cg::approvalLogin is the usual check).
    virtual Login login() = 0;
    // A justification text. `purpose` names which one (the window that asks it); `current` is the
    // text stored so far. Nothing when the user backed out (Esc, the close box or its cancel button).
    virtual std::optional<QString> justification(const QString& purpose, const QString& current) = 0;
    // One item of a list: its index, or nothing when the user backed out.
    virtual std::optional<int> choose(const QString& title, const QStringList& items) = 0;
};

// The usual check of an approval login: it connected, and as the connection's own user (compared
// trimmed and without regard to case). The refusal names what failed: "Usuário e Senha não
// conferem!" or "Usuário sem permissão para esta operação!". `allowed` adds the check of the
// right itself (an approver of the company, say); it gets the connection's user.
std::optional<Refusal> checkLogin(const Questions::Login& login, const QString& connectionUser,
                                  const std::function<bool(const QString&)>& allowed = {});

} // namespace cg
