#pragma once
// TF_OrdemCompraDetalhe: the record window of one cattle purchase order. It edits the list's main
// record in place (the list's query, saved through its cached updates) and carries the order's
// status operations: close, cancel and approve with their undos, the status rewrite after each
// server call, the webhook post of an approval, and the modification of an approved order, which
// the window submits for approval when it closes. The list's status buttons create one without
// showing it and call the same operations.
#include "framework/windows/C_DetailGrid5.h"
#include "ui_U_OrdemCompraDetalhe.h"

#include <QPointer>
#include <functional>

struct ContextoStatusOrdem;
struct EntradaRegrasOrdem;
namespace cg {
class DataSource;
}

// What the cancellation dialog left the cancel action.
struct DecisaoCancelamento {
    enum Acao { Nada, Cancelar, Desfazer } acao = Nada;
    QString justificativa;
};

// The form: the toolbar's status buttons SpeedButton25 "&Fechar", SpeedButton28 "&Cancelar",
// SpeedButton38 "A&provar" and btnModificar "&Modificar", and the order's fields a save needs.
class TF_OrdemCompraDetalhe : public TF_DetailGrid5, public Ui_TF_OrdemCompraDetalhe {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhe(cg::Query& mainTable, QWidget* parent = nullptr);
    ~TF_OrdemCompraDetalhe() override;

    cg::DataSource* DS_MainTable;
    // The list's context for the follow-up of the toolbar's actions (set by the list).
    ContextoStatusOrdem* contextoLista = nullptr;

    bool v_modifica = false;
    bool v_atualizando_situacao = false;
    double v_id_modifica_oc = 0;
    // Set by the save checks when the order's share of the daily purchase authority must be
    // reprocessed; the window's save does it after the row is written, in the same transaction.
    bool v_reprocessar_saldo = false;

    // Hooks of the parts of the window that come with their tabs; unset ones do nothing (the
    // monitoring-number check passes).
    std::function<void()> habilitaEdicaoAlcadaCompra;  // the purchase-authority lock
    std::function<void()> habilitaMonitoramento;       // the monitoring controls
    std::function<void()> postaEdicoesPagamento;       // pending payment-term edits posted and applied
    std::function<void()> postaEdicoesLotes;           // pending lot edits posted and applied
    std::function<bool()> validaNumeroMonitoramentoTAC;

    // ---- Status operations on the list's record M_Table ----
    // Each asks first; false when the user answered No. Fechar and Cancelar run in a transaction
    // of their own when none is open; Aprovar always holds the approval, its status, history and
    // webhook post in one.
    bool Fechar(cg::Query& M_Table);
    bool Cancelar(cg::Query& M_Table);
    bool Aprovar(cg::Query& M_Table);

    // The question of the close (and, for a close, the payment-term and monitoring checks): true
    // to go on. `desfazer` tells whether it is the undo.
    bool PerguntaFechar(cg::Query& M_Table, bool& desfazer);
    // The server's close or its undo and the status rewrite (inside the caller's transaction).
    void ExecutaFechar(cg::Query& M_Table, bool desfazer);
    // The reception check, the question and the justification of a cancellation.
    DecisaoCancelamento PerguntaCancelar(cg::Query& M_Table);
    // The server's cancellation (with its justification) or its undo and the status rewrite.
    void ExecutaCancelar(cg::Query& M_Table, const DecisaoCancelamento& decisao);

    // Rewrites the status of the list's record from the database: post, apply, reopen on the same
    // order, edit state. The save checks are skipped meanwhile.
    void atualizarSituacao();
    QString situacao_ordem_compra(double v_id_ordem_comrpa);
    // Posts the order to the webhook API when the resource is configured (true: posted); a failure
    // raises "Erro ao comunicar com o WebHooks " + CR + its reason.
    bool enviaWebhookOrdemCompraAnimais(const QString& id, const QString& operacao);
    // Posts the list's record with the save checks skipped, writes it at once (inside the caller's
    // transaction when one is open) and puts it back in edit state.
    void aplicaRegistro(cg::Query& M_Table);
    // Under order approval (APROVACAO_ORDEM_COMPRA 1) releases or locks the order's parties: the
    // adviser, owner and property codes, the slaughter responsible and their lookups.
    void liberaDadosPartes(bool libera);
    // Permission to change negotiated values: no live settlement, a login of the connection's own
    // user, and the employee right.
    bool validaAlteracaoNegociacao();

    // The status buttons and fields for the order's status (the rules of U_OrdemCompraRegras).
    void AtivaBotoes(cg::Query& M_Table);

    // Toolbar.
    void SpeedButton25Click(); // "&Fechar"
    void SpeedButton28Click(); // "&Cancelar"
    void SpeedButton38Click(); // "A&provar"
    void btnModificarClick();  // "&Modificar"

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;

private:
    // What the button rules read for the order: its status and modification, the user's rights and
    // the company's parameters.
    EntradaRegrasOrdem entradaRegras(cg::Query& M_Table);
    // AtivaBotoes over inputs already read.
    void ativaBotoes(const EntradaRegrasOrdem& entrada);
    // Runs one server block of the package with the order key bound.
    void executaBloco(const QString& chamada, double idOrdem);
    // Writes the closing fields of an order whose approval was withdrawn (or modified).
    void gravaFechamento(cg::Query& M_Table);
    // The modification's submission and the daily purchase authority, when the window closes.
    void submeteModificacao();
    // The login of the connection's own user and the approver check of the order's company.
    bool autorizaAprovacao();
};

// The record window of the action in progress; null once that window is freed.
extern QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;
// The status-refresh flag of the record window in use; false when there is none.
bool AtualizandoSituacaoOrdem();
// Whether a modification of an approved order is in progress in the record window in use.
bool ModificandoOrdem();

// The approval road's checks after a login dialog: connected, the connection's own user (without
// regard to case) and an approver of the order's company. Shows the refusal and returns false.
bool AprovacaoPermitida(bool conectou, const QString& usuarioLogin, double codigoEmpresaOrdem, QWidget* janela);
