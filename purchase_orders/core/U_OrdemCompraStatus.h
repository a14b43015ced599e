#pragma once
// The status actions of the purchase-order list (close, cancel, approve and their undos) and the
// list routines that the record window's own toolbar calls for the same follow-up: the
// payment-term and transport-planning checks, the closing follow-up, the approval attachment, the
// future-market acceptance document and the approval history.
//
// Each user action asks its questions and takes its justifications first, then writes in one
// transaction on the shared connection: the server call, the status rewrite, the closing fields,
// the history, the attachment and documents, and the webhook post last. A failure rolls it all
// back, the list reads the order again and its buttons follow the stored status.
#include <QString>
#include <functional>

class QWidget;
class TF_OrdemCompraDetalhe;
namespace cg {
class Query;
}

// What the list hands to its status actions.
struct ContextoStatusOrdem {
    cg::Query* MainTable = nullptr;    // the list's main query, positioned on the order
    double codigoEmpresaLinha = 0;     // the company of the production line chosen in the list
    QWidget* janela = nullptr;         // owner of the dialogs (the list window)
    std::function<void()> AtivaBotoes; // the list's status buttons for the current order
};

// ---- The list's actions ------------------------------------------------------------------------

// "&Fechar": closes the order, or undoes its close.
void FecharOrdemCompraLista(ContextoStatusOrdem& contexto);
// "&Cancelar": cancels the order, or undoes its cancellation.
void CancelarOrdemCompraLista(ContextoStatusOrdem& contexto);
// "A&provar": after a login of the connection's own user, approves the order or undoes its
// approval.
void AprovarOrdemCompraLista(ContextoStatusOrdem& contexto);

// ---- Shared by the list and the record window --------------------------------------------------

// Closing or undoing the close of the order on the list's record, from the questions to the
// commit; the record window given runs the server call and the status rewrite. Returns false when
// the user answered No or a check refused silently before anything was written.
bool ExecutaFechamentoOrdem(ContextoStatusOrdem& contexto, TF_OrdemCompraDetalhe& detalhe);
// Reads the order of the list's record again (after a rolled-back action): pending changes of the
// record are dropped and the query is reopened on the same order.
void RelerOrdem(cg::Query& mainTable);

// A finished transport planning keeps a closed order closed (with its message): false.
bool ValidaPlanejamentos(double idOrdemCompraGado);
// A company that approves orders within the price tolerance automatically must use order approval
// (with its message): false otherwise.
bool validarParametrizacaoAprovacaoPrecoAcimaTabela(double codigoEmpresa);
// Whether an item of the order is priced above its margin or a negotiated price is above its
// table value plus the negotiation margin (the price justification is then required).
bool PrecoAcimaDaMargem(double idOrdemCompraGado);
// Writes the approval attachment of the order when its company uses order approval: the order's
// attachment rows of base table 8 are replaced by one with the PDF of the attachment document.
void gerarAnexoParaAprovacao(const ContextoStatusOrdem& contexto);
// Stores the future-market acceptance document (the order document as PDF) in the order row.
void gravaPDFOrdemCompra(double AIdOrdemCompraGado);
// Inserts a row of the approval history ("AP" approved, "CA" approval withdrawn).
void InsereLog(double ordem_compra, const QString& tipo);
