#pragma once
// TF_BancoDetalheChequeExtenso2: the line and column where the second line of the amount in words is printed on the bank's cheques.
#include "payables/C_BancoDetalheChequeValores.h"

class TF_BancoDetalheChequeExtenso2 : public TCF_BancoDetalheChequeValores {
    Q_OBJECT
public:
    TF_BancoDetalheChequeExtenso2(cg::Query& bancos, QWidget* parent = nullptr);
};
