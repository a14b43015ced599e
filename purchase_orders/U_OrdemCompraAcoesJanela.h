#pragma once
// What the order's windows give its actions (purchase_orders/core/U_OrdemCompraAcoes.h): the
// questions answered by dialogs over the window, the login and justification windows, and the
// documents made by the report engine; and the one way both windows run an action on the order
// of their record and show what refused it.
#include "platform/ui/DialogQuestions.h"
#include "purchase_orders/core/U_OrdemCompraAcoes.h"

#include <QVariant>
#include <utility>
#include <vector>

class QWidget;
namespace cg {
class Query;
}

// The questions of the order's actions over `janela`: message boxes, the login dialog
// TF_LoginOrdemCompra, and the cancellation (TF_JustificativaOrdemCompraGado) and price
// (TF_OrdemCompraJustificativaPreco) justification dialogs.
class PerguntasOrdemCompra : public cg::DialogQuestions {
public:
    explicit PerguntasOrdemCompra(QWidget* janela);
};

// The close's documents made by the report engine; each PDF is written to a private temporary
// folder, read back and removed with the folder.
DocumentosOrdemCompra DocumentosOrdemCompraRelatorio();

// Runs an action on the order of the record (its key and the status it shows), then reads the
// record again on the same order, whatever happened; a refusal is shown over the window (its
// control takes the focus) and ends the handler silently (cg::Abort). Returns whether the action
// was done.
using AcaoOrdem = std::function<ResultadoAcao(qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& contexto)>;
bool ExecutaAcaoOrdem(cg::Query& registro, QWidget* janela, ContextoAcaoOrdem& contexto, const AcaoOrdem& acao);
// The same for the order of this key, acted on in this status (a record window whose order the list
// no longer lists).
bool ExecutaAcaoOrdem(cg::Query& registro, qint64 id, SituacaoOrdemCompra vista, QWidget* janela,
                      ContextoAcaoOrdem& contexto, const AcaoOrdem& acao);

// Reads the record again (pending changes dropped) and puts it on the same order when it still
// lists it.
void RelerOrdem(cg::Query& registro);
// The record's columns take the values the server now holds (written by an action, or read by
// key), as if read again: nothing is left to save of them. A record in edit is put back in edit.
void TomaComoGravado(cg::Query& registro, const std::vector<std::pair<QString, QVariant>>& colunas);
