#pragma once
// TF_OrdemCompra: the list window of the cattle purchase orders, the window the host opens. It
// shows the orders of one production line as cards on a 29-day slaughter-date planner and owns
// the order record (MainTable), which the record window edits in place.
#include "framework/windows/C_EntryGrid5.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "ui_U_OrdemCompra.h"

#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>

class TF_DetailGrid5;
enum class Glifo;

// The form: the status buttons SpeedButton1 to SpeedButton4, btnReprogramar and
// btnFecharPrevisao on the toolbar; the line box DBLookupComboBox1 (over DS_Empresa), the chosen
// date cxDatePeriodo, the planner DBPlanner2 and the colour legend.
class TF_OrdemCompra : public TF_EntryGrid5, public Ui_TF_OrdemCompra {
    Q_OBJECT
public:
    explicit TF_OrdemCompra(QWidget* owner = nullptr);
    ~TF_OrdemCompra() override;

    // "O" once the window was shown (the record window reads it).
    QString form;
    // False once the window was shown.
    bool EntrouPrevisoes = true;
    // True after the show and every record action: a refresh puts the planner back on the date.
    bool reposicionar_calendario = false;

    cg::Query* Q_Empresa;           // the production lines the user may work on
    cg::DataSource* DS_Empresa;
    cg::Query* Q_Permissao;         // the approver row of the chosen line's company for the user
    cg::Query* Q_Parametros;        // purchasing PARAMETROS of the chosen line's company
    cg::Query* Q_Parametro_Compra;  // PARAMETRO_ORDEM_COMPRA_GADO of the chosen line's company
    cg::Query* Q_Relatorio;         // the order document: one row per item (:id_ordem_compra_gado)
    cg::Query* Q_RelatorioAdiantamento; // its advances (:ID_ORDEM_COMPRA_GADO)

    // Glyphs of the status buttons.
    QIcon ImageFechar, ImageCancelar, ImageCalcular, ImageAprovar, ImageRetorna;
    // The picture of a glyph of the button rules (the record window's status buttons take them too).
    const QIcon& Imagem(Glifo glifo) const;

    // The chosen line and its company; 0 when the user has no line.
    double CodigoEmpresa() const;
    double IdLinhaProducao() const;
    // The company approves orders and the connection's user is one of its approvers.
    bool Aprovador() const;

    // The status buttons for the current row of the list's main query.
    void AtivaBotoes(cg::Query& M_Table);
    // Puts the planner on the chosen date: 14 days before to 14 after, the date leftmost.
    void ReposicionarCalendario();

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    void B_PrintClick() override;
    void btnFecharPrevisaoClick();
    void b_enviarClick();
    void btnReprogramarClick();
    void MainTableAfterOpen() override;

    // The record window of New, Change and Delete, made for one action and released after it
    // (the order's record window unless a caller puts another).
    std::function<std::unique_ptr<TF_DetailGrid5>(TF_OrdemCompra&)> CriaJanelaRegistro;

protected:
    void FormShow() override;

private:
    void acaoRegistro(QObject* sender);
    void aposRolagem();
    void abreParametros();
    void arrumaBotoes();

    // The company closes the slaughter forecast (UTILIZA_FECHAMENTO_PREVISAO): read when the
    // parameter rows open, not once per card.
    bool fechaPrevisao_ = false;
};

// The list's before-post handler of its order record, the save of an order from any window: the
// save checks with the state of the record window in use (status rewrite, modification, shown) and
// the registered tax-registry consultation; a refusal is shown over that window, which puts the
// focus on the control it names, and stops the post; otherwise what the checks asked for is
// written (the receptions and invoices follow a moved owner or property) and the reprocess of the
// daily purchase authority is left to the record window's save.
void VerificaGravacaoOrdem(cg::Query& ordem, ContextoGravacaoOrdem contexto);

// The list window of the last call that opened one; the record window and the order's dialogs
// reach the list's record through it. Null once that window is freed.
extern QPointer<TF_OrdemCompra> F_OrdemCompra;
