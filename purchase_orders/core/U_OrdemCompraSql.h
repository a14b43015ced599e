#pragma once
// The statements of the purchase-order list: the order record (MainTable) with its display names,
// the statements that write it through the list's cached updates, and the list's parameter rows.
#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QObject;

namespace cg {
class Query;
class UpdateSQL;
}

// Display names of the order record's number, status and status description.
inline const QString kNumeroOrdem = QStringLiteral("Número Ordem Compra");
inline const QString kSituacaoOrdem = QStringLiteral("Situação");
inline const QString kDescricaoSituacao = QStringLiteral("Descrição Situação");
// The record's order number, and its status ("PE" when blank).
double NumeroOrdem(cg::Query& mainTable);
QString SituacaoOrdem(cg::Query& mainTable);

// The order record of a production line: every purchase order (TIPO_REGISTRO 'C') of the bound
// company, line, statuses and dates, with the display names the module uses, the card's position
// in its day (campo_resource) and the card text (NUMERO_DESCRICAO_OC). The slaughter forecast, the
// distances and the owner's document are worked out once per distinct key of the chosen orders,
// not once per order. The filter and the sort of the list base rewrite the lines after the
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" markers, over the record's own column names.
QStringList SqlOrdemCompra();

// The insert (66 columns), modify (never the key, the approval date and user nor the line) and
// delete statements of the order record. TIPO_REGISTRO comes from the table's default; the
// display columns are never written.
void PreparaAtualizacaoOrdemCompra(cg::UpdateSQL& update);

// The list's parameters: the company's orders of the line (0 = every line) of any status whose
// slaughter date lies between the two dates, both included, with no other criterion.
void ParametrosListaOrdemCompra(cg::Query& mainTable, double empresa, double idLinhaProducao, const QDate& inicio,
                                const QDate& fim);

// The display formats the record's numbers take when it opens; the columns computed for display only
// are made read-only.
void FormatosOrdemCompra(cg::Query& mainTable);

// The list's datasets besides the record (each with the parameters named in its statement).
QStringList SqlEmpresasOrdemCompra();       // production lines the user may work on
QStringList SqlPermissaoOrdemCompra();      // :EMPRESA: the approver row of the connection's user
QStringList SqlParametrosOrdemCompra();     // :CODIGO_EMPRESA: purchasing PARAMETROS switches
QStringList SqlParametroCompraOrdemCompra(); // :CODIGO_EMPRESA: PARAMETRO_ORDEM_COMPRA_GADO switches

// The order document (:id_ordem_compra_gado): one row per item with the order, its company (and
// the company's mail settings), owner, property, carrier and price table; an order without items
// gives no row.
QStringList SqlRelatorioOrdemCompra();

// A query of the shared connection over these lines: owned by `dono` under `nome`, or by the
// caller.
cg::Query* ConsultaOrdemCompra(QObject* dono, const QString& nome, const QStringList& sql);
std::unique_ptr<cg::Query> ConsultaOrdemCompra(const QStringList& sql);

// Runs `acao` in a transaction of its own, committed at its end and rolled back when it fails;
// inside a transaction already open it simply runs.
void EmTransacao(const std::function<void()>& acao);
// EmTransacao for one user action: after a failure rolled the writes back, `aposFalha` runs (the
// list reads the order again) and the error goes on.
void EmTransacaoDaAcao(const std::function<void()>& escrita, const std::function<void()>& aposFalha);
// The text of an error for the user: a failed statement's server message, without the statement.
QString TextoErro(const std::exception& erro);
// The date typed in a masked date edit ("dd/mm/yyyy"): invalid when nothing was typed; a date
// that does not exist raises cg::Error saying so.
QDate DataDigitada(const QString& texto);
