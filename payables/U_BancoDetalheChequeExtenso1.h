#pragma once
// TF_BancoDetalheChequeExtenso1: the line and column where the first line of the amount in words is printed on the bank's cheques.
#include "payables/C_BancoDetalheChequeValores.h"

class TF_BancoDetalheChequeExtenso1 : public TCF_BancoDetalheChequeValores {
    Q_OBJECT
public:
    TF_BancoDetalheChequeExtenso1(cg::Query& bancos, QWidget* parent = nullptr);
};
