#pragma once
// TF_OrdemCompraDetalhe: the record window of one cattle purchase order. It edits the list's main
// record in place (the list's query, saved through its cached updates); its toolbar runs the
// order's status actions of purchase_orders/core (close, cancel, calculate, approve, modify) on
// the order it shows, reads the order again after each, and submits a modification for approval
// when it closes.
#include "framework/windows/C_DetailGrid5.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "ui_U_OrdemCompraDetalhe.h"

#include <QIcon>
#include <QPointer>
#include <functional>

struct EntradaRegrasOrdem;
enum class Glifo;
namespace cg {
class DataSource;
}

// The form: the toolbar's status buttons SpeedButton25 "&Fechar", SpeedButton28 "&Cancelar",
// SpeedButton38 "A&provar" and btnModificar "&Modificar", and the order's fields a save needs.
class TF_OrdemCompraDetalhe : public TF_DetailGrid5, public Ui_TF_OrdemCompraDetalhe {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhe(cg::Query& mainTable, QWidget* parent = nullptr);
    ~TF_OrdemCompraDetalhe() override;

    cg::DataSource* DS_MainTable;
    // The receptions of the order and the heads of the current one; the indicator values and the
    // hedge uses of the contract page.
    cg::DataSource* DS_Recebimento = nullptr;
    cg::DataSource* DS_GadoRecebido = nullptr;
    cg::DataSource* DS_Indice = nullptr;
    cg::DataSource* DS_ContratoHedge = nullptr;
    // Set by the list: the company of its chosen line, the pictures of its status buttons, and its
    // buttons' refresh after an action of the toolbar.
    double codigoEmpresaLinha = 0;
    // The order the window shows, by key: kept when the list no longer lists it after an action
    // (its slaughter date moved outside the list's days); the actions and the button rules then
    // read it by key. 0 until shown: the record's order.
    qint64 idOrdem = 0;
    std::function<QIcon(Glifo)> imagem;
    std::function<void()> aposAcao;

    bool v_modifica = false;
    // The save checks skip a status rewrite while it is set (the actions write their columns by key
    // and set it no more).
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

    // ---- Status operations on the order of the record M_Table ----
    // Each runs its action of purchase_orders/core with this window's questions and reads the
    // record again; false when the user answered No or backed out. A refusal is shown and aborts.
    bool Fechar(cg::Query& M_Table);
    bool Cancelar(cg::Query& M_Table);
    bool Calcular(cg::Query& M_Table);
    bool Aprovar(cg::Query& M_Table);

    QString situacao_ordem_compra(double v_id_ordem_comrpa);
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
    // The calculation has no button of its own yet; Calcular is its action.

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;

private:
    // What the button rules read for the order: its status and modification, the user's rights and
    // the company's parameters.
    EntradaRegrasOrdem entradaRegras(cg::Query& M_Table);
    // AtivaBotoes over inputs already read.
    void ativaBotoes(const EntradaRegrasOrdem& entrada);
    // What the actions get of this window: its questions, documents and hooks.
    ContextoAcaoOrdem contextoAcao(cg::Questions& perguntas, DocumentosOrdemCompra* documentos);
    // Saves a pending edit of the order row (the save checks run), back in edit state.
    void gravaPendente(cg::Query& M_Table);
    // The window's order and its status: the record's while the record is on it, else as stored.
    qint64 ordemDaJanela(cg::Query& M_Table) const;
    SituacaoOrdemCompra situacaoDaOrdem(cg::Query& M_Table);
    // Runs an action on the window's order.
    bool executa(cg::Query& M_Table, ContextoAcaoOrdem& contexto, const AcaoOrdem& acao);
    // The modification's submission and the daily purchase authority, when the window closes.
    void submeteModificacao();
};

// The record window of the action in progress; null once that window is freed.
extern QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;
// The status-refresh flag of the record window in use; false when there is none.
bool AtualizandoSituacaoOrdem();
// Whether a modification of an approved order is in progress in the record window in use.
bool ModificandoOrdem();
