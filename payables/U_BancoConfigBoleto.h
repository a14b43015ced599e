#pragma once
// TF_BancoConfigBoleto: one layout row of a bank (the current row of the bank window's
// Q_Config_Boleto): its order, the field it fills, its label, where it lies and whether it lies
// in the bar code or the typed line. The field name is checked when it is left and before the row
// is saved.
#include "framework/windows/C_DetailGrid5.h"
#include "ui_U_BancoConfigBoleto.h"

#include <functional>

// The form: DBEdit1 to DBEdit5 (order, field with B_Campo, label, position, size) and RadioGroup1.
class TF_BancoConfigBoleto : public TF_DetailGrid5, public Ui_TF_BancoConfigBoleto {
    Q_OBJECT
public:
    TF_BancoConfigBoleto(cg::Query& linhas, QWidget* parent = nullptr);
    ~TF_BancoConfigBoleto() override;

    // After the window closed: the bank window reads its rows again.
    std::function<void()> AoFechar;

    void B_NovoClick() override { TF_DetailGrid5::B_NovoClick(); }
    void B_GravaClick() override { TF_DetailGrid5::B_GravaClick(); }
    void B_CampoClick();
    void DBEdit2Exit();

protected:
    void FormClose(bool& canClose) override;
};
