#pragma once
// Shared database routines that nearly every window calls: one-value lookups by key, the
// configuration table, the session's user, company and clock, sequences, the audit log, the IN-list
// scratch table, switchable SQL fragments, the enabling of controls, the station name and a few
// business checks (the database routines that need no window are U_RotinasBanco's, included
// here for the callers of this header). Each routine runs one statement of its own on the shared connection (alias
// "Data_Base") and starts, commits or rolls back no transaction.
#include "framework/routines/U_RotinasBanco.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QWidget;

namespace cg {
class Query;
class Params;
}

// Off until the first list window is created; GravaLogAuditoria writes nothing while it is off.
extern bool PermiteLogAuditoria;

// Writes an audit row (user, server time, form, action, text) to TORVA.LOG_TORVA when the
// configuration's "ativa_log_auditoria" is 0, the user is not the schema owner "TORVA" and
// PermiteLogAuditoria is on. The row joins the caller's open transaction (or stands alone when
// none is open); the server sets its user and time. A failure to write it is raised.
void GravaLogAuditoria(const QString& log, const QString& action, const QString& formName);

// Upper-case name of the company; "<Todas>" for a code of 0 or less (without a query).
QString NomeEmpresa(double codigoEmpresa);
// The current company's logo; a null image when there is none or it cannot be read.
QImage LogotipoEmpresa();

// Replaces the text in every line of the query's SQL.
void SubstituiSQL(cg::Query& query, const QString& antigo, const QString& novo);

// Makes the controls of a container editable or read-only (recursively): line edits turn
// read-only; date and numeric edits, memos, buttons, option groups, spin editors, lookup combos
// and grids are enabled or disabled; other controls keep their state.
void HabilitaControles(QWidget* container, bool habilita);
// The same through HabilitaCampo for the edit controls (1 = editable).
void HabilitaEdicao(QWidget* container, int habilita);
// Editable (non-zero) or read-only state of one edit control of an exact known class: enabled,
// read-only, tab stop and background. Controls of other classes, derived ones included, are left
// as they are.
void HabilitaCampo(QWidget* controle, int habilita);
void HabilitaCampo(QWidget* controle, bool habilita);

// Whether the current row of the query holds a change (edit: a value differs from its old value or
// a blob was modified; insert: a field is not null).
bool RegistroAlterado(const cg::Query* query);

// Every occurrence of antigo (exact case) replaced by novo, scanning left to right.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);
// Switches the named optional fragments of the query's SQL between their active form
// (/*X(I)*/ ... /*X(F)*/) and their commented form (/*X(R) ... X(R)*/, colons doubled).
void AlternaTrechoSQL(cg::Query& query, const QStringList& nomes, bool ativar);
// Upper-case name of the user's station: the terminal client's name when usable, else the
// computer's name.
QString NomeEstacao();
// A new open query on the shared connection with the text as its only line; it replaces (and
// frees) the query held in `consulta`.
cg::Query& AbreConsulta(std::unique_ptr<cg::Query>& consulta, const QString& sql);
// Lays the toolbar's controls out from the left by ascending "Tag" property, from 0.
void OrdenaBotoesBarra(QWidget* barra);
// The parameter lines the host left for the library ("*BDE*" rows of TORVA.TORVA_SESSION), one
// NAME=VALUE line per row ended by CR LF, in order; the rows are deleted.
QString LeParametrosSessao();
// a when the condition is true, else b; a condition that is not a Boolean or a number raises.
QVariant Iif(const QVariant& condicao, const QVariant& a, const QVariant& b);
// The server's answer on releasing a due date shorter than the minimum term.
int LiberacaoVencimento(const QString& numeroTitulo, const QString& usuarioLiberado, double codigoEmpresa,
                        double codigoFornecedor, const QDateTime& dataVencimento);
