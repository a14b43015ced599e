#pragma once
// TF_OrdemCompraDetalhe: the record window of one cattle purchase order. It edits the list's main
// record in place (the list's query, saved through its cached updates); its toolbar runs the
// order's status actions of purchase_orders/core (close, cancel, calculate, approve, modify) on
// the order it shows, reads the order again after each, and submits a modification for approval
// when it closes.
#include "framework/windows/C_DetailGrid5.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/core/U_OrdemCompraCartao.h"
#include "purchase_orders/core/U_OrdemCompraDetalheExibicao.h"
#include "purchase_orders/core/U_OrdemCompraPartes.h"
#include "ui_U_OrdemCompraDetalhe.h"

#include <QDate>
#include <QIcon>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

struct EntradaRegrasOrdem;
class AdiantamentosJanela;
class LotesJanela;
class RomaneioJanela;
class IPrioridadeMonitoramento;
enum class Glifo;
namespace cg {
class DataSource;
}

// The form: the toolbar's status buttons SpeedButton25 "&Fechar", SpeedButton28 "&Cancelar",
// SpeedButton38 "A&provar", btnModificar "&Modificar" and the card viewer; the header; the main
// page control PageControl2 with the negotiation page (PageControl1 over pageControlItens), the
// advances, the lots (pgContratos: settlement and contract pages), the receptions, the bank
// accounts, the integration origin, the notes, the monitoring and the ICMS guides. Pages filled by
// other parts of the window are empty here; their datasets open through the named hooks below.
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
    // The monitoring page's requests and the results of the current request's monitoring, and the
    // priority dialog of a new request (owned by the window).
    cg::DataSource* DS_OrdemCompraMonitoramento = nullptr;
    cg::DataSource* DS_Monitoramento = nullptr;
    cg::Query* Q_OrdemCompraMonitoramento = nullptr;
    cg::Query* Q_Monitoramento = nullptr;
    IPrioridadeMonitoramento* prioridadeMonitoramento = nullptr;
    // The contract-price page's datasets (the indicator values of the averaging window, the order's
    // hedge uses) and the order's sales-contract links, which no control shows.
    cg::Query* Q_Indice = nullptr;
    cg::Query* Q_ContratoHedge = nullptr;
    cg::Query* Q_ContratoVenda = nullptr;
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
    std::function<void()> atualizaMonitoramento;       // the monitoring page's rows
    std::function<void()> postaEdicoesPagamento;       // pending payment-term edits posted and applied
    std::function<void()> postaEdicoesLotes;           // pending lot edits posted and applied
    std::function<bool()> validaNumeroMonitoramentoTAC;
    std::function<void()> atualizaComissaoItens;       // the items' adviser commission (show step 6, adviser exit)
    std::function<void()> abreFormaPagamento;          // Q_Forma_Pagamento by the order
    std::function<void()> AtivaQuery;                  // the items by the order
    std::function<void()> abreEspecieGadoPauta;        // Q_EspecieGadoPauta by the order
    std::function<void()> abreContratoVenda;           // Q_ContratoVenda by the order
    std::function<void()> abreLoteAbate;               // Q_LoteAbate by the order
    std::function<void()> abreTabelaDesconto;          // Q_TabelaDesconto by the order
    std::function<void()> abreGuiasIcms;               // Qr_OrdemComprasGuia by the order
    std::function<void()> abrePrecosNegociados;        // QPrecoOriginacao and QNegociacaoEspecie
    std::function<void()> recarregaNegociacaoEspecie;  // the species negotiation after the deadline's save
    std::function<void()> abreContasBancarias;         // Q_AcertoContasBancarias by the order
    std::function<void()> abreLoteAbateNegociacao;     // Q_LoteAbateNegociacao by the order
    std::function<void()> habilitaBotoesLote;          // the lot buttons
    std::function<void()> atualizaPrecosContratos;     // the contract prices
    std::function<void()> exibePrecosContratos;        // their figures for display only (show, page)
    std::function<void()> Ativa_Adiantamento;          // the advances
    std::function<void(bool)> liberaDadosNegociacao;   // the negotiation data unlocked (New)
    std::function<void()> aposMudarLotes;              // the lots page entered (its own steps)
    std::function<void()> aposMudarPagina;             // after every change of the main page
    // The opening's reads: each part of the window adds what its show step reads by the order row,
    // one function for each read that needs no answer of another (a read that does waits for that
    // one in the same function). The show sends them ahead before its steps run (cg::ReadsAhead).
    std::vector<std::function<void()>> leiturasAbertura;
    // The advances and bank-accounts pages (U_OrdemCompraAdiantamentosJanela).
    AdiantamentosJanela* adiantamentos = nullptr;
    std::function<void()> aposGravarLoteAbate;         // the lot's after-save step (a discount row changed)
    // The slaughter-lots page (made by CriaPaginaLotes of U_OrdemCompraLotesJanela).
    LotesJanela* lotes = nullptr;
    // The print button of the lots page, "Imprime Romaneio de Abate" (U_OrdemCompraRomaneioJanela).
    RomaneioJanela* romaneio = nullptr;

    // Datasets saved with the order (payment terms, lots, lot prices): their pending edits are
    // posted into their caches before the order's save and applied inside its transaction, so a
    // failure leaves nothing of either written.
    void gravaComOrdem(cg::Query& satelite);

    // Window state read on show.
    int gera_faturamento_ordem_compra = 0;
    int digita_funrural_ordem_compra = 0;
    bool digita_comissao = false;
    int vAssessorAnterior = 0;
    double quantidade_inicial = 0;
    bool vLiberandoFaturamento = false;
    double v_aliquota_funrural = 0;
    QString GuardaEntradaUF, GuardaSaidaUF;
    bool login_alteracao_LoteAbatePreco = false;
    bool permite_alterar_precos_lote = false;
    double quantidade_anterior = 0;
    TiposEntidadeOrdem tiposEntidade;
    EntradaExibicaoOrdem parametros;
    CartaoAssinatura cartaoAssinatura;
    // How the card is opened (the system's viewer by default; tests give their own).
    std::function<bool(const QString& arquivo)> abreCartao;
    // The round trips each show step took, by step (1 to 29; 0: the reads sent ahead of the steps),
    // the last time the window was shown.
    std::array<quint64, 30> consultasPorPasso{};
    // The server's g_gerar_registros as this window left it: 1 from show step 14 to close step 3.
    bool gerandoRegistros = false;

    // The receptions of the order, their heads and the species of its producer invoices.
    cg::Query* Q_Recebimento = nullptr;
    cg::Query* Q_GadoRecebido = nullptr;
    cg::Query* Q_EspecieGado = nullptr;
    cg::Query* Q_Entidade = nullptr; // AtivaEntidade: one entity by its code

    // ---- Status operations on the order of the record M_Table ----
    // Each runs its action of purchase_orders/core with this window's questions and reads the
    // record again; false when the user answered No or backed out. A refusal is shown and aborts.
    bool Fechar(cg::Query& M_Table);
    bool Cancelar(cg::Query& M_Table);
    bool Calcular(cg::Query& M_Table);
    bool Aprovar(cg::Query& M_Table);

    QString situacao_ordem_compra(double v_id_ordem_comrpa);

    // ---- Parties and header (public operations) ----
    void AtivaEntidade(double codigo_entidade);
    TComissaoEspecie ComissaoEspecie(const QString& codigoAssessor);
    double aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado);
    void DigitaValorComissao();
    void HabilitaValorComissao(bool habilita);
    void HabilitaNegociacaoMercadoFuturo(bool AHabilitar);
    void atualizaAliquotaFunrural();
    void habilitaResponsavelAbate(const QString& tipoAbate);
    double arredondaValor(int casas, double valor);
    void bloqueiaPrecosLote();
    void calculaRendimentoPesoVivo();
    double pesoAbateArroba();
    void habilitaCheckAcerto(double idOrdemCompraGado);
    void habilitaBotoesContaBancaria();
    // ---- Reception link and signature card ----
    void habilitaVinculoOrdemRecebimento(bool avisar);
    void vinculaOrdemRecebimento(double idOrdemCompraGado, const QVariant& idOrdemRecebimento);
    void verificaCartaoAssinatura();
    void visualizaCartaoAssinatura();

    // ---- Toolbar and pages ----
    // The base's save of the order record; when another user changed what it would write, nothing
    // is written, the window reads the order again and says so.
    void Grava();
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void PageControl1Change();
    void PageControl2Change();
    // The record the window edits: the list's, or the order's own once the list no longer lists it.
    cg::Query& registro() { return *MainTable; }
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
    bool FormKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The parameter switches applied to the controls the window holds.
    void aplicaExibicao(const ExibicaoOrdem& exibicao);
    // A field exit's message shown, the focus moved; an exit that stops aborts.
    void mostraSaida(const SaidaCampo& saida);
    // The look-up of a field: the chosen value written, the field's exit run.
    void pesquisa(QWidget* campo, const QString& nomeCampo, const QVariant& escolhido, const std::function<void()>& saida);
    void ligaCampos();
    // The contract-price page, its hedge and release buttons, and the settlement button.
    void ligaContratos();
    // The monitoring number panel, its buttons and the monitoring page.
    void ligaMonitoramento();
    // The reads of the show's own steps, for the opening (leiturasAbertura).
    void ligaLeiturasAbertura();
    // FORMA_PAGAMENTO of the current payment term.
    QString formaPagamentoAtual();
    // The relation types, read at show or at the first exit that needs them.
    const TiposEntidadeOrdem& tipos();
    bool tiposLidos_ = false;
    void SaidaAssessor();
    void SaidaPecuarista();
    void SaidaPropriedade();
    void SaidaPrazo();
    void EntradaPrazo();
    void escolheTipoAbate(int item);
    void escolheTipoFrete();
    // Sets TORVA_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros, outside any transaction of the window.
    void geraRegistros(bool gerar);
    // Keeps the window on its order when the list no longer lists it after an action.
    void mantemOrdem();
    void posicionaBotaoCartao(bool mostra);
    // The order's receptions, then the heads of the current one.
    void abreRecebimentos(double idOrdemCompraGado);
    void abreGadoRecebido();
    // Runs a save of the base; a refusal for another user's change reads the order again, shows
    // the refusal and aborts.
    void comOrdemAtual(const std::function<void()>& gravacao);
    // The slaughter date the contract prices were last computed for; a changed one recomputes them.
    QDate dataAbatePrecos_;
    void SaidaDataAbate();
    bool cartaoNaBarra_ = false;
    bool exibindo_ = false; // the show (or New) changes pages itself
    TComissaoEspecie comissaoEspecie_;
    QVariant valorAoEntrar_; // the live-weight input's value when it was entered
    std::unique_ptr<cg::Query> ordemPropria_;
    cg::UpdateSQL atualizacaoPropria_;
    cg::Query* lista_ = nullptr;
    std::vector<QPointer<cg::Query>> satelites_;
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

// The slaughter-lots page of a record window, owned by it (U_OrdemCompraLotesJanela.cpp).
LotesJanela* CriaPaginaLotes(TF_OrdemCompraDetalhe& janela);
// The slip print button of a record window, owned by it (U_OrdemCompraRomaneioJanela.cpp).
RomaneioJanela* CriaRomaneioJanela(TF_OrdemCompraDetalhe& janela);
