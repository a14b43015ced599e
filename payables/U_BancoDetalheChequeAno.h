#pragma once
// TF_BancoDetalheChequeAno: the line and column where the year is printed on the bank's cheques.
#include "payables/C_BancoDetalheChequeValores.h"

class TF_BancoDetalheChequeAno : public TCF_BancoDetalheChequeValores {
    Q_OBJECT
public:
    TF_BancoDetalheChequeAno(cg::Query& bancos, QWidget* parent = nullptr);
};
