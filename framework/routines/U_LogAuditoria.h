#pragma once
// The audit log of the library's actions, without windows: the cores write their audit rows here.
// U_Rotinas.h declares the same two names for the windows that included it before.
#include <QString>

// Off until the first list window is created; GravaLogAuditoria writes nothing while it is off.
extern bool PermiteLogAuditoria;

// Writes an audit row (user, server time, form, action, text) to TORVA.LOG_TORVA when the
// configuration's "ativa_log_auditoria" is 0, the user is not the schema owner "TORVA" and
// PermiteLogAuditoria is on. The row joins the caller's open transaction (or stands alone when
// none is open); the server sets its user and time. A failure to write it is raised.
void GravaLogAuditoria(const QString& log, const QString& action, const QString& formName);
