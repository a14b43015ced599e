#pragma once
// TF_BancoDetalhe: one bank of the list (the current row of TF_Banco's query): its code, name, web
// page and default account, its layout rows (edited one by one in TF_BancoConfigBoleto, each
// action saving the bank first and the dialog saving the row), the copy of its rows to another
// bank, the name of the procedure that prints its slips and its cheque layout.
#include "framework/windows/C_DetailGrid5.h"
#include "platform/db/UpdateSQL.h"
#include "ui_U_BancoDetalhe.h"

class TF_BancoConfigBoleto;

// The form: the header DBEdit1 to DBEdit4 (with b_conta and the account's name DBText1), the tabs
// of PageControl1: the layout rows (SpeedButton2, 3, 4 and 6 over DBGrid1) and the models
// (B_Cheque, B_Boleto).
class TF_BancoDetalhe : public TF_DetailGrid5, public Ui_TF_BancoDetalhe {
    Q_OBJECT
public:
    TF_BancoDetalhe(cg::Query& bancos, QWidget* parent = nullptr);
    ~TF_BancoDetalhe() override;

    cg::Query* Q_Config_Boleto;
    cg::UpdateSQL Upd_Config_Boleto;
    cg::DataSource* DS_Config_Boleto;
    TF_BancoConfigBoleto* F_BancoConfigBoleto;

    void B_NovoClick() override { TF_DetailGrid5::B_NovoClick(); }
    void B_GravaClick() override { TF_DetailGrid5::B_GravaClick(); }

    void b_contaClick();
    void DBEdit4Exit();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton6Click();
    void B_ChequeClick();
    void B_BoletoClick();
    // The bank's layout rows read again.
    void AbreConfigBoleto();

protected:
    void FormShow() override;

private:
    // Saves the bank when it is being edited or inserted and puts it back into edit.
    void gravaBanco();
};
