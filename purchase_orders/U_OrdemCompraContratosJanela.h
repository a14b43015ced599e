#pragma once
// What the order's record window does on its contract-price page and its settlement button, over
// the window's record and datasets: the contract prices written into the record, the hedges
// attached through the look-up and removed, the settlement released or undone, and the
// settlement list opened. The actions are purchase_orders/core's; these handlers bind them to the
// record, show their refusals and answer their questions over the window.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;
namespace cg {
class Query;
struct Refusal;
}

// The statements and formats of the page's datasets: Q_Indice (the indicator values) and
// Q_ContratoHedge (the order's hedge uses, applied by statements of the core).
void PreparaConsultasContratos(cg::Query& qIndice, cg::Query& qContratoHedge);

// atualizaPrecosContratos: the record put into edit and its contract-price fields computed for
// its company, property, slaughter date and contract; Q_Indice and Q_ContratoHedge reopened for
// the window and the order. Nothing unless UTILIZA_CONTRATO_MP is 1 or 2. `formaPagamentoAtual`
// is FORMA_PAGAMENTO of the current payment term. With `gravaColunas` false (the window being
// shown) only the figures computed for display are set, so that opening an order never leaves it
// with changes to save; the contract page chosen, a changed slaughter date or property, or a hedge
// attached or removed set the stored columns too.
void AtualizaPrecosContratosRegistro(cg::Query& registro, cg::Query& qIndice, cg::Query& qContratoHedge,
                                     int utilizaContratoMp, const QString& formaPagamentoAtual, bool gravaColunas = true);

// btnAddContrato: the checks, the look-up of the owner's negotiations, the attach; then the hedges
// reloaded and `atualiza` run. A refusal is shown and aborts.
void IncluiContratoHedgeJanela(QWidget* janela, cg::Query& registro, cg::Query& qContratoHedge,
                               const std::function<void()>& atualiza);
// btnExcluirContrato: the current hedge use removed after the question; then the same.
void ExcluiContratoHedgeJanela(QWidget* janela, cg::Query& registro, cg::Query& qContratoHedge,
                               const std::function<void()>& atualiza);

// btnLiberarAcerto: release or undo by the button's caption. After the Yes, `grava` runs (the
// window recomputes the contract prices and saves the record: it throws or refuses to stop);
// once written, the record holds the stored columns as read from the server (a later save or
// discard keeps them) and the caption follows. A refusal is shown and aborts; a failure leaves
// record and caption as they were.
void LiberarAcertoJanela(QWidget* janela, cg::Query& registro, QAbstractButton& botao,
                         const std::function<std::optional<cg::Refusal>()>& grava);

// btnAcerto: the order's settlement list, shown modally over the window.
void AbreAcertos(QWidget* janela, double idOrdem);
