/*
 * Judges the outcome of an approval login, giving the first refusal that applies or nothing when
 * it passes.
 */
#include "platform/core/Questions.h"

namespace cg {

std::optional<Refusal> checkLogin(const Questions::Login& login, const QString& connectionUser,
                                  const std::function<bool(const QString&)>& allowed)
{
    if (!login.connected)
        return Refusal::warning(QStringLiteral("Usuário e Senha não conferem!"));
    // The user is compared before the right is checked; an empty allowed skips that second check.
    if (login.user.trimmed().compare(connectionUser.trimmed(), Qt::CaseInsensitive) != 0
        || (allowed && !allowed(connectionUser)))
        return Refusal::warning(QStringLiteral("Usuário sem permissão para esta operação!"));
    return std::nullopt;
}

} // namespace cg
