#pragma once
// What the order's record window does on its slaughter-lots page ("Lotes Abate"): the lot list and
// its buttons (cancel, return, schedule), the price lines of the lot under the cursor with the
// price-editing mode, the release for invoicing and its undo, and the dialogs of the lot side
// (weighing generation, reclassification with the dead animals, slaughter schedule). The rules and
// writes are purchase_orders/core's (U_OrdemCompraLotes, U_OrdemCompraLotePrecos,
// U_OrdemCompraPesagens); these handlers bind them to the window.
#include "platform/core/Questions.h"
#include "purchase_orders/core/U_OrdemCompraLotePrecos.h"
#include "purchase_orders/core/U_OrdemCompraLotes.h"
#include "ui_U_OrdemCompraLotesJanela.h"
#include "ui_U_OrdemCompraLotesPesoVivo.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class TF_OrdemCompraDetalhe;
class TF_GeraPesagemCarcaca;
class TF_ReclassificacaoPesagens;
class TF_OrdemCompraAlteraEscalaAbate;
namespace cg {
class DataSource;
class Query;
class Questions;
} // namespace cg

class LotesJanela : public QObject, public Ui_LotesAbatePagina {
    Q_OBJECT
public:
    // Places the page's controls into TabSheet4 of the record window, makes its datasets and sets
    // the window's lot hooks.
    explicit LotesJanela(TF_OrdemCompraDetalhe& janela);
    ~LotesJanela() override;

    cg::Query* Q_LoteAbate;
    cg::Query* Q_LoteAbatePreco;
    cg::DataSource* DS_LoteAbate;
    cg::DataSource* DS_LoteAbatePreco;
    cg::Query* Q_TotalLAPreco;        // the lot's totals, shown in the window's totals panel
    // The live-weight negotiation of the order's lots (page "Peso Vivo" of the lots).
    cg::Query* Q_LoteAbateNegociacao;
    cg::DataSource* DS_LoteAbateNegociacao;
    Ui_LotesPesoVivoPagina pesoVivo;
    QAction* Visualizar1; // "Visualizar Tudo": shows or hides "Gera Pesagem das Carcaças"

    // The state of the lot side.
    ControlesLotes controles;
    bool liberado_faturamento = true;
    bool permissaoModo = false;
    double id_lote_abate = 0;

    // The questions of the page (tests give scripted ones) and the dialogs it shows (tests look at
    // them and answer for the user); the defaults show them modally.
    std::function<std::unique_ptr<cg::Questions>(QWidget*)> perguntas;
    std::function<void(TF_GeraPesagemCarcaca&)> mostraGeracao;
    std::function<void(TF_ReclassificacaoPesagens&)> mostraReclassificacao;
    std::function<void(TF_OrdemCompraAlteraEscalaAbate&)> mostraEscala;
    // The blind login of "Visualizar Tudo" (true when it connected as the connection's user).
    std::function<cg::Questions::Login(QWidget*)> loginFaturamento;

    void abreLoteAbate();
    void cursorLote();
    void abrePrecos();
    // Reopens the lot totals for the lot under the cursor and shows them in the totals panel.
    void abreTotais();
    void trocaVisao();
    void postaEdicoes();
    void btnCancelaLoteClick(bool retorna);
    void b_LiberaFaturamentoClick();
    void btnAlteraPrecosLoteClick();
    void btnGeraPesagemClick();
    void btnAlterarClassificacaoClick();
    void SpeedButton39Click(); // "Cadastrar Escala de Abate"
    void SpeedButton5Click();  // "Imprimir Acerto"
    void Visualizar1Click();
    // The look-up button (or F3) of "Clas.", "Tipif." or "Qualid" of the current price line.
    void pesquisaLinha(const QString& campo);
    // AtualizaPesoLiquido of the current line, then the preview of its total and funrural.
    void atualizaPesoLiquido();
    void previaTotais();
    void abreLoteAbateNegociacao();
    void btnAlterarNegociacaoPesoVivoClick(); // puts the current lot into editing
    // The order as the lot side reads it.
    OrdemLotes ordem();

private:
    TF_OrdemCompraDetalhe& j_;
    std::unique_ptr<cg::Questions> questoes();
    void aplicaControles();
    void aplicaColunas(const ColunasPreco& c);
    EntradaColunasPreco entradaColunas();
    ContextoLinhaPreco contextoLinha();
    qint64 loteAtual() const;
    // The lots page is the one shown.
    bool paginaAtiva() const;
    // The price lines show the live-weight view.
    bool vivo() const;
    bool lendo_ = false;
    // The columns the price-editing mode made editable (all read-only out of the mode).
    ColunasPreco colunas_;
    bool celula_ = false; // a cell check is running
};
