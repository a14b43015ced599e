#pragma once
// What the order's record window does on its advances page ("Adiantamentos"), its bank-accounts
// page ("Contas Bancárias") and its settlement statement's call: the datasets and their grids, the
// add, modify and delete of an advance through TF_OrdemCompraAdiantamento, the payable title
// ("Gera Título" / "Modifica Título"), the receipt, and the owner's accounts linked to the order.
// The rules and writes are purchase_orders/core's (U_OrdemCompraAdiantamento,
// U_OrdemCompraContaFavorecido); these handlers bind them to the window.
#include "purchase_orders/core/U_OrdemCompraAdiantamento.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class TF_DetailGrid5;
class TF_OrdemCompraAdiantamento;
class Ui_TF_OrdemCompraDetalhe;
namespace cg {
class DataSource;
class Query;
class UpdateSQL;
} // namespace cg

// The title windows for an advance's title (the payable-title list hidden, its detail window
// shown with the advance's members set): the stored title's key, or 0.
qint64 PassoTituloJanela(const PreenchimentoTitulo& p, QWidget* dono);

class AdiantamentosJanela : public QObject {
    Q_OBJECT
public:
    // Makes the datasets, the advance dialog and the handlers of both pages of the record window
    // (`janela`, its form `ui`); `registro` is the order record the window edits.
    AdiantamentosJanela(TF_DetailGrid5& janela, Ui_TF_OrdemCompraDetalhe& ui, std::function<cg::Query&()> registro);
    ~AdiantamentosJanela() override;

    cg::Query* Q_Adiantamento;
    cg::Query* Q_Total_Adiantamento;
    cg::Query* Q_AcertoContasBancarias;
    // The advance dialog, made with the window and freed with it; a window of its own (no child of
    // the record window, whose controls are found by name).
    TF_OrdemCompraAdiantamento* F_OrdemCompraAdiantamento;
    QAction *Adiciona4, *Modifica4, *Exclui4; // PopupMenu3 of the advances grid
    // The title windows (tests give their own).
    PassoTitulo passoTitulo;

    void Ativa_Adiantamento();
    enum class Acao { Inclui, Altera, Exclui };
    void SpeedButton18Click(Acao acao);
    void SpeedButton7Click();
    void SpeedButton8Click();
    void abreContasBancarias();
    void btn_NovoContaBancariaClick();
    void btn_ExcluiContaBancariaClick();
    // The purchasing switches of the order's company (read once per order).
    const ParametrosAdiantamento& parametros();

private:
    TF_DetailGrid5& janela_;
    Ui_TF_OrdemCompraDetalhe& j_;
    std::function<cg::Query&()> registro_;
    std::unique_ptr<cg::UpdateSQL> upd_;
    std::unique_ptr<TF_OrdemCompraAdiantamento> dialogo_;
    double empresaLida_ = -1;
    ParametrosAdiantamento parametros_;
    qint64 ordem();
    // A never-saved order is saved first and put back into edit.
    void gravaOrdemNova();
};

// "Imprimir Acerto": the lots of the statement and the statement window of the weighing-slip side.
struct LotesParaAcerto {
    qint64 atual = 0;
    QList<qint64> selecionados;
    QList<qint64> todos;
    bool reciboUnico = false;
    // With the box checked and a selection: the grid back to the lot last clicked, alone.
    std::function<void()> voltaAoUltimoClicado;
    // The lots page's grouping by age (false until the page says otherwise).
    std::function<bool()> AgruparPorIdade;
};
// The statement window is made for each call by FabricaRelatorioAcerto
// (slips/core/U_JanelasRomaneio.h); none until the slip side registers it (the button stays
// disabled meanwhile).
// The pending lot and line edits applied (a failure: no window), key 1 of CLAUSULA_IN filled, the
// window shown with the order's values.
// `registro`: the order record; `postaEdicoesLotes` the lots page's hook; the window's funrural rate.
void ImprimirAcertoJanela(cg::Query& registro, const std::function<void()>& postaEdicoesLotes, double aliquotaFunrural,
                          const LotesParaAcerto& lotes, RelatorioAcerto& relatorio);
