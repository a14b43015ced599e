#pragma once
// TF_Titulo_Pagar_Detalhe: the record window of one payable title over the list's query
// (Q_TituloPagar, through the data source DS_TituloPagar). This is its start: the header and the
// "Documento" tab with the updated value and its term rules, the cost distribution tab with its
// totals, the entry invoices and advance totals, the origin group with its unlinking, the save
// without closing (Gravar), the distribution check, the invoice regeneration of the cost lines and
// the installments ("G&erar Parcelas").
#include "framework/windows/C_DetailGrid2.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/core/ExibicaoTitulo.h"
#include "payables/core/ValorTitulo.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"

#include <functional>
#include <memory>
#include <vector>

namespace cg {
class DataSource;
class Query;
class ReadsAhead;
class UpdateSQL;
} // namespace cg
class TF_GerarParcelasContasPagar;
class TF_Titulo_Pagar_DetalheOcorrencias;
class TF_Titulo_Pagar_DetalheAnexos;
class TF_Titulo_Pagar_DetalheBaixas;
class TF_Titulo_Pagar_DetalheCabecalho;
class TF_Titulo_Pagar_DetalheCusto;
class TF_Titulo_Pagar_DetalheFavorecido;
class TF_Titulo_Pagar_DetalheHistorico;
class TF_Titulo_Pagar_DetalheModalidade;

// The form: b_parcela on the toolbar; the header (DBText1, DBEdit13/B_Local, DBEdit20/b_Empresa,
// DBEdit15/B_Especie, DBEdit1, DBEdit2/b_Fornecedor, Label40/DBEdit18/B_Contrato,
// lblDocumento/dbdtDocumento/b_Matricula, RG_Origem, Label32); PageControl1 with TabSheet1
// "Documento" (dates, currency, value, fine, interest, discount, bank, DBText7, Label45/DBText28,
// pnlFechamentoCambio, pnlOrdemVenda/lblOrdemVenda and the two observation memos), TabSheet2
// "Distribuição Financeira" (b_adiciona, b_modifica, b_exclui, DBGrid2 and the totals), TabSheet6
// "Nota Entrada" or "Compensação" (p_Total, gbNotaEntrada and gbTipoBaixa), tbs_Conversao
// (dbg_Origem, dbg_Destino) and tabTitulosAdiantamento.
class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2, public Ui_TF_Titulo_Pagar_Detalhe, public DetalheTituloPagar {
    Q_OBJECT
public:
    // `titulos`: the list's query Q_TituloPagar, the window's MainTable.
    explicit TF_Titulo_Pagar_Detalhe(cg::Query& titulos, QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe() override;

    // Public fields.
    bool AtivaOuDesativa = true;     // full-edit mode, set by the opener
    bool aprovacao = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    int gerou_parcela = 0;           // 1 after installments were generated
    QString numero;                  // number of the last generated installment
    bool nao_gravou = false;
    int oldOrigem = -1;              // origin item when the group was entered
    // The list that opens the titles by key (the list window's); the installments reopen it on the
    // last one generated.
    ListaTitulosPagar* lista = nullptr;
    // Whether the list window is on screen (the manual origins' rule); set by the list that opens
    // the window, false without one.
    std::function<bool()> listaNaTela;

    cg::DataSource* DS_TituloPagar;
    cg::Query* Q_Custo_Titulo_Pagar;
    cg::UpdateSQL* Upd_Custo_Titulo_Pagar;
    cg::DataSource* DS_Custo_Titulo_Pagar;
    cg::Query* Q_Total_Custo;
    cg::Query* Q_ValorAtualizado;
    cg::Query* Q_NotaEntrada;
    cg::DataSource* DS_NotaEntrada;
    cg::Query* Q_Parametros;
    cg::Query* Q_Cotacao;
    cg::Query* Q_Total;
    cg::Query* Q_TipoBaixa;
    cg::DataSource* DS_TipoBaixa;
    cg::Query* Q_TitulosAdiantamento;
    cg::DataSource* DS_TitulosAdiantamento;
    cg::Query* Q_ConversaoOrigem;
    cg::DataSource* DS_ConversaoOrigem;
    cg::Query* Q_ConversaoDestino;
    cg::DataSource* DS_ConversaoDestino;
    TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar;
    // The pages of their own window files.
    TF_Titulo_Pagar_DetalheOcorrencias* Ocorrencias;
    TF_Titulo_Pagar_DetalheAnexos* Anexos;
    TF_Titulo_Pagar_DetalheBaixas* Baixas;
    // The header's lookups and exits.
    TF_Titulo_Pagar_DetalheCabecalho* Cabecalho;
    // The cost lines' actions and their dialog.
    TF_Titulo_Pagar_DetalheCusto* Custo;
    // The payee page (tbFavorecido) and the two history pages: the cancelled electronic payments
    // (TabSheet7) and the approval history (tbsHistoricoAprovacao).
    TF_Titulo_Pagar_DetalheFavorecido* Favorecido;
    TF_Titulo_Pagar_DetalheHistorico* HistoricoPagFor;
    TF_Titulo_Pagar_DetalheHistorico* HistoricoAprovacao;
    // The cancelled settlements (tbHistoricoCancelamentoBaixa).
    TF_Titulo_Pagar_DetalheHistorico* HistoricoCancelamento;
    // The payment modalities' page (TabSheet4) with the payment-modality window it opens.
    TF_Titulo_Pagar_DetalheModalidade* Modalidade;
    // The cost lines' totals read again, with the tab's labels.
    void AtualizaTotaisCusto() { atualizaTotais(); }
    // The cost lines read again for the title, with their totals.
    void AbreCustos() { abreCustos(chave()); }

    // The title read again from the database (after an occurrence changed it on the server),
    // nothing written; the cost lines reopened and the header locked.
    void RecarregaTitulo();

    // Saves the title without closing: post, apply and commit (in a transaction of its own, or in
    // the caller's when one is open), then back to editing; on a failure the record goes back to
    // editing and the error goes on.
    void Gravar();
    // The mandatory cost distribution; its refusal clears the installments' key, puts the title in
    // edit and aborts with the message.
    void Verifica_Rateio();
    // Regenerates the cost lines from the title's entry invoice (saving a changed value first);
    // a failure is shown and the caller goes on.
    void GeraCustoTituloPagar();
    // The record's after-post regenerates the cost lines (inside the save's transaction).
    void LigaRegistro(RegistroTituloPagar& registro);
    // "G&erar Parcelas".
    void b_parcelaClick();
    // The exchange-closing panel follows the title's currency.
    void AtualizaFechamentoCambio();
    // VALOR_ATUALIZADO (server) and VALOR_LIQUIDO (the local amount) of a title being edited.
    void Calcula_Valor_Liquido();
    // The title's updated value as the window computes it from the record's terms, today.
    double ValorAtualizadoCalculado() const;
    // Enables or disables one item of the origin group.
    void habilitaItemOrigem(int indice, bool habilita);
    bool itemOrigemHabilitado(int indice) const;
    // Origin group: the controls that follow its value, and the click's rules.
    void RG_OrigemChange();
    void RG_OrigemClick();
    // Manual titles ("D", "P") while the list is on screen: only "Outras Despesas" among the first
    // seven origins.
    void desabilita_origem_avulso();
    // A forecast not yet approved is opened for change.
    void habilita_origem_previsao();
    // Value (and closing rate) left.
    void DBEdit7Exit();

    void B_NovoClick() override;
    // Every save of the window (save, save-and-new, close with Yes, the value's and installments'
    // saves) goes through the title record: the checks, the statements and the audit row of an
    // alteration in one transaction.
    void Grava() override;

    // What the list asks of it: a new title, the current title for editing or for viewing, the
    // sales-order caption.
    void NovoTitulo() override;
    void AbreTitulo(bool edicao) override;
    void MostraOrdemVenda(const QString& descricao) override;
    void AbreAdiantamentoNovo() override;
    void PreparaAdiantamentoNovo() override;
    void PreparaAdiantamentoExistente() override;

    // How the window was opened; the advance modes keep "&Novo" as the opener left it.
    ModoTitulo modo = ModoTitulo::Edicao;
    // The opening's enables, shows and locks (ExibicaoDoTitulo), applied to the controls held.
    void aplicaExibicao(const ExibicaoTitulo& exibicao);
    // Ins (the popup "&Novo") starts no other title in the advance modes.
    void Novo1Click() override;

protected:
    void FormShow() override;
    // The close: the save question (always for a title being inserted), the mandatory
    // distribution, the due term, the summary captions and header controls back to their base
    // state and a row still in insert or edit cancelled (the list keeps this one window).
    void FormClose(bool& canClose) override;

private:
    RegistroTituloPagar* registro_ = nullptr;
    // The opening's reads: one function for each read of the opening (the edit's re-read and the
    // show's steps, the pages' included) that needs no answer of another (a read that does waits
    // for that one in the same function); each reads as its step will, on copies, and changes
    // nothing. They go out together before the opening's steps run (cg::ReadsAhead), which then
    // take their answers from there until the show ends.
    std::vector<std::function<void()>> leiturasAbertura;
    std::unique_ptr<cg::ReadsAhead> adiante_;
    bool abrindoParaEdicao_ = false; // the edit's re-reads go ahead too
    void ligaLeiturasAbertura();
    // Sends the opening's reads ahead unless they were (the opening that called it ends them).
    void adiantaLeituras();
    // The title record's save (or the base's when the window has no record), then back to editing
    // on a failure.
    void gravaRegistro();
    bool emEdicao() const;
    TermosTitulo termos() const;
    void escreveTermos(const TermosTitulo& antes, const TermosTitulo& depois);
    // A term rule applied while the title is being inserted or edited, then the amounts again.
    void aplicaRegra(void (*regra)(TermosTitulo&));
    void ligaSaida(cg::DBEdit* edit, std::function<void()> regra);
    void abreCustos(qint64 chave);
    void atualizaTotais();
    // The advance's paid titles, the advances that paid it and its conversion, with their tabs.
    void abreCompensacoes(qint64 titulo, bool adiantamento);
    qint64 chave() const;
};

// Registers with the title list its detail window (created with each list, over its record) and
// its receipts (the list's "&Recibo", through the payment-date prompt the list owns). The opener of
// the list calls it once.
void RegistraJanelasTituloPagar();
