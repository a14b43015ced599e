#pragma once
// TF_AcertoDetalheItem: one payment-form line of a settlement (the current row of the settlement
// window's Q_FormaPagamento), created for one action. The payment form sets the due date and the
// default commitment, the percentage the value, and the commitment is checked when left and, with
// the unified chart of accounts, before the line is saved.
#include "framework/windows/C_DetailGrid5.h"
#include "ui_U_AcertoDetalheItem.h"

// What the line needs of its settlement.
struct ContextoLinhaAcerto {
    double idAcerto = 0;
    double valorLiquido = 0;
    double codigoEmpresa = 0;       // the order's company ("Empresa" of the list)
    bool compraTransferencia = false;
};

class TF_AcertoDetalheItem : public TF_DetailGrid5, public Ui_TF_AcertoDetalheItem {
    Q_OBJECT
public:
    TF_AcertoDetalheItem(cg::Query& linhas, const ContextoLinhaAcerto& contexto, QWidget* parent = nullptr);
    ~TF_AcertoDetalheItem() override;

    cg::Query* Q_EspecieTitulo;
    cg::DataSource* DS_EspecieTitulo;
    // The configuration's plano_contas_unificado, read when the dialog opens.
    int plano_contas_unificado = 0;

    void B_NovoClick() override {}

    // Rounds to `casas` decimals, an exact half to the even neighbour.
    double Redonda(quint8 casas, double VR) const;

    void SaidaFormaPagamento();
    void SaidaPercentagem();
    void SaidaEmpenho();
    void btnFormaPagamentoClick();
    void btnEmpenhoClick();

protected:
    void FormShow() override;

private:
    void habilitaVencimento(bool editavel);
    // The unified chart's ledger account of the line (plano_contas_unificado 1).
    void verificaLinha();
    ContextoLinhaAcerto contexto_;
    std::function<void(cg::Query&)> antesGravar_; // the lines' own handler, put back when the dialog goes
};
