#pragma once
// TF_BancoDetalheChequeValores: the line and column where the amount is printed on the bank's cheques.
#include "payables/C_BancoDetalheChequeValores.h"

class TF_BancoDetalheChequeValores : public TCF_BancoDetalheChequeValores {
    Q_OBJECT
public:
    TF_BancoDetalheChequeValores(cg::Query& bancos, QWidget* parent = nullptr);
};
