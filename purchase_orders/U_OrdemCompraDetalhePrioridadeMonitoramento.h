#pragma once
// TF_OrdemCompraDetalhePrioridadeMonitoramento: the priority and observation of a new monitoring
// request, and the property it is for when the order has more than one. The caller fills the
// order's properties under the IN-list key 26 and sets the preselected priority; it reads the
// choice afterwards (the chosen property is the current row of Q_Propriedade).
#include "framework/windows/C_Single_Form5.h"
#include "services/Monitoramento.h"
#include "ui_U_OrdemCompraDetalhePrioridadeMonitoramento.h"

namespace cg {
class DataSource;
class Query;
} // namespace cg

// The form: btnSolicitar on the toolbar, pnlPropriedade with cmbPropriedade, the radio group
// rdgPrioridade and the memo edtObservacao.
class TF_OrdemCompraDetalhePrioridadeMonitoramento : public TF_Single_Form5,
                                                    public Ui_TF_OrdemCompraDetalhePrioridadeMonitoramento,
                                                    public IPrioridadeMonitoramento {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget* owner = nullptr);

    bool vConfirmaSolicitacao = false;   // the user pressed "&Solicitar"
    bool vNovaSolicitacao = false;

    cg::Query* Q_Propriedade;
    cg::DataSource* DS_Propriedade;

    void btnSolicitarClick();

    // IPrioridadeMonitoramento
    void definePrioridade(int indice) override;
    bool solicita() override;
    QString prioridade() const override;
    QString observacao() const override;
    QString idPropriedadeRural() const override;

protected:
    void FormShow() override;

private:
    void propriedadeEscolhida();
};
