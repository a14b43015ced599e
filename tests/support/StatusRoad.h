#pragma once
// Helpers of the tests that walk the status road of a purchase order: the approval's login
// dialog answered from a dialog script, and an order's card on the list's planner.
#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "platform/ui/Planner.h"
#include "platform/ui/ScriptedDialogs.h"

namespace cgtest {

// The next prompt is the login dialog, answered with the user and password given.
inline void expectLogin(cg::ScriptedDialogs& script, const QString& user, const QString& password)
{
    script.expectWindow(QStringLiteral("TF_LoginOrdemCompra"), [user, password](QDialog& w) {
        auto& d = static_cast<TF_LoginOrdemCompra&>(w);
        d.Edit1->setText(user);
        d.Edit2->setText(password);
        d.B_Ok->click();
    });
}

// The order's card as the planner draws it; null when it shows none.
inline const cg::Planner::Card* cardOf(const cg::Planner& planner, int order)
{
    for (const cg::Planner::Card& c : planner.cards())
        if (c.key.toInt() == order)
            return &c;
    return nullptr;
}

} // namespace cgtest
