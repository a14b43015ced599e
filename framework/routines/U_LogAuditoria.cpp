#include "framework/routines/U_LogAuditoria.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/db/Query.h"

bool PermiteLogAuditoria = false;

void GravaLogAuditoria(const QString& log, const QString& action, const QString& formName)
{
    const QVariant ativa = LeConfiguracao(QStringLiteral("ativa_log_auditoria"));
    bool ok = false;
    if (ativa.isNull() || ativa.toDouble(&ok) != 0 || !ok)
        return;
    if (UsuarioBanco() == QLatin1String("TORVA"))
        return;
    if (!PermiteLogAuditoria)
        return;
    // The row joins the caller's transaction (the layer runs it under a savepoint, so a failure
    // leaves that transaction usable); with none open it stands alone. Committing here would
    // commit whatever the caller had half written. The server stamps the user and the time; a
    // row that cannot be written fails the action it records, which must not go unaudited.
    auto q = ConsultaBanco({QStringLiteral("insert into TORVA.LOG_TORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"),
                           QStringLiteral("  values (USER, sysdate, :form, :action, :log )")});
    q->ParamByName(QStringLiteral("form")).setAsString(formName);
    q->ParamByName(QStringLiteral("action")).setAsString(action);
    q->ParamByName(QStringLiteral("log")).setAsString(log);
    q->ExecSQL();
}
