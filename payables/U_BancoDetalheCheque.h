#pragma once
// TF_BancoDetalheCheque: the cheque print layout of the bank being edited, over a picture of a
// cheque whose parts are buttons; each part's dialog takes the line and column where it is
// printed. Every value goes straight into the bank row, which the record window saves.
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_BancoDetalheCheque.h"

namespace cg {
class DataSource;
class Query;
}

// The form: the picture GroupBox1 with SpeedButton1 to SpeedButton5 and Button1, and below it
// SpinEdit1 ("Quantidade Linhas") and SpinEdit2 ("Largura").
class TF_BancoDetalheCheque : public TF_Single_Form5, public Ui_TF_BancoDetalheCheque {
    Q_OBJECT
public:
    TF_BancoDetalheCheque(cg::Query& bancos, QWidget* parent = nullptr);

    cg::DataSource* DS_MainTable;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void Button1Click();
    void B_SairClick() override;

private:
    template <class Dialogo> void mostra();
    cg::Query& bancos_;
};
