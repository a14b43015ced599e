#pragma once
// TF_AcertoDetalhe: one settlement of the order (the current row of TF_Acerto's list) with its
// payment-form lines. The settlement's own fields are shown read-only; the lines are included,
// altered and deleted through the line dialog TF_AcertoDetalheItem, which saves each one.
#include "framework/windows/C_DetailGrid5.h"
#include "ui_U_AcertoDetalhe.h"

#include <memory>

// The form: the settlement's date, owner and property (gbAcerto) and ICMS statement (gbIcms),
// read-only; the line buttons and the grid grdFormaPagamento over Q_FormaPagamento.
class TF_AcertoDetalhe : public TF_DetailGrid5, public Ui_TF_AcertoDetalhe {
    Q_OBJECT
public:
    TF_AcertoDetalhe(cg::Query& acertos, QWidget* parent = nullptr);
    ~TF_AcertoDetalhe() override;

    cg::Query* Q_FormaPagamento;
    cg::UpdateSQL Upd_FormaPagamento;
    cg::DataSource* DS_FormaPagamento;

    void B_NovoClick() override {}
    void B_GravaClick() override { TF_DetailGrid5::B_GravaClick(); }

    enum class AcaoLinha { Inclui, Altera, Exclui };
    // A line action through a new line dialog, released afterwards; nothing while the window is
    // read-only.
    void acaoLinha(AcaoLinha acao);
    // The lines of the settlement read again.
    void AtivaFormasPagamento();

protected:
    void FormShow() override;
};
