#pragma once
// TF_Titulo_Pagar ("Título a Pagar"): the list of payable titles. It owns the title record (its
// query Q_TituloPagar and the record's rules) and, while it lives, the one title detail window;
// the title windows reach it as F_Titulo_Pagar. The purchase-order advance creates it hidden to
// write the advance's title (TituloPagarAdiantamento).
#include "framework/windows/C_EntryGrid2.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarRegistro.h"
#include "ui_U_Titulo_Pagar.h"

#include <QDateTime>
#include <QPointer>
#include <functional>
#include <memory>

namespace cg {
class DataSource;
}

// What the list asks of the title detail window; the detail window's unit registers its maker in
// TF_Titulo_Pagar::FabricaDetalhe.
class DetalheTituloPagar {
public:
    virtual ~DetalheTituloPagar() = default;
    // "&Novo": a new title in the detail window (the record's defaults), "G&erar Parcelas" enabled.
    virtual void NovoTitulo() = 0;
    // "&Altera": the current title for editing, or shown modally for viewing only; afterwards the
    // detail window's totals are read again for the title.
    virtual void AbreTitulo(bool edicao) = 0;
    // The detail window's sales-order caption (lblOrdemVenda).
    virtual void MostraOrdemVenda(const QString& descricao) = 0;
    // The purchase-order advance's detail step: the new title the advance prefilled, shown modally
    // with its origin, supplier, "&Novo" and value locked (read-only when the user may not insert);
    // PreparaAdiantamentoNovo alone makes it ready for a caller that shows it itself. And, before
    // the list's "&Altera" opens an advance's existing title, "&Novo" hidden and the origin
    // read-only.
    virtual void AbreAdiantamentoNovo() {}
    virtual void PreparaAdiantamentoNovo() {}
    virtual void PreparaAdiantamentoExistente() {}
};

class TF_Titulo_Pagar : public TF_EntryGrid2, public Ui_TF_Titulo_Pagar {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar() override;

    cg::Query* Q_TituloPagar;
    cg::DataSource* DS_TituloPagar;
    cg::Query* Q_Empresa;
    cg::Query* Q_BloqueiaAlteracaoTitulo;
    std::unique_ptr<ListaTitulosPagar> Lista;
    std::unique_ptr<RegistroTituloPagar> Registro;
    std::unique_ptr<DetalheTituloPagar> Detalhe;

    // Public fields the title windows and the advance read or set.
    bool titulo = false;
    QString v_origem = QStringLiteral("O");
    int v_CadastroContrato = 0;
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0, v_ClienteDevolucao = 0, v_ValorDevolucao = 0, v_ValorContrato = 0,
           v_valor_titulo = 0;
    bool v_atualiza_modalidade = false;
    bool vCapitalGiro = false;
    QString sql_titulo_pagar;

    // The makers of the windows the list owns or opens, registered by their units.
    static inline std::function<std::unique_ptr<DetalheTituloPagar>(TF_Titulo_Pagar&)> FabricaDetalhe;
    static inline std::function<void(TF_Titulo_Pagar&)> EmiteRecibos;

    // Algorithm 1: the search of the boxes; algorithm 2: the company box reopens the list.
    void Pesquisa();
    void EmpresaEscolhida();
    // The state of the search boxes as the list binds them.
    EstadoListaTitulos EstadoDasCaixas() const;
    // The company of the company box (0 "<Todas>").
    qint64 EmpresaDaCaixa() const;
    // The keys of the selected rows, in order.
    QList<qint64> ChavesSelecionadas() const;
    // Reopens the company list; the box stands on "<Todas>" (`todas`) or on the list's first row.
    void AbreEmpresas(bool todas);

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    void B_ReciboClick();
    void B_SolicitacaoChequeClick();

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void campoEscolhido();
    void pagforClicado(bool marcado);
    void linhaMudou();
    QPointer<QWidget> areaGrade_;
};

extern QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;

// The title of a purchase-order advance, written through the hidden list: what the advance puts
// into the new title.
struct TituloAdiantamento {
    qint64 chave = 0;             // the advance's title; 0: a new one
    qint64 codigoEmpresa = 0;
    qint64 codigoEmpresaLocal = 0;
    qint64 codigoFornecedor = 0;  // 0: the owner has no supplier record
    QDateTime dataEmissao;        // the server's date and time; stored without the time
    QDate dataVencimento;
    double valor = 0;
    QString numeroTitulo;         // the order's key
    qint64 codigoEmpenho = 0;
    qint64 sequencialEspecie = 0;
    bool compraGadoAprovada = true;
};
// Creates the list hidden, opens it for the key, inserts the new title with the advance's columns
// (or clicks "&Altera" for the existing one), lets `detalhe` stand for the detail window shown
// modally (it completes and saves the title, or leaves), reads the key and releases the list.
// Without `detalhe` the detail window's own advance step runs (DetalheTituloPagar).
// Returns the title's key when the title is stored, else 0. An existing title the user may not
// see gives "Usuário não possui direitos para alterar este vencimento !"; for one it may see,
// `antesDeAlterar` sets the detail window's members before "&Altera" opens it.
qint64 TituloPagarAdiantamento(const TituloAdiantamento& adiantamento, QWidget* owner,
                               const std::function<void(TF_Titulo_Pagar&)>& detalhe,
                               const std::function<void(TF_Titulo_Pagar&)>& antesDeAlterar = {});
