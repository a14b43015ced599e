#pragma once
// TF_BancoDetalheChequeData: the line and column where the place and date is printed on the bank's cheques.
#include "payables/C_BancoDetalheChequeValores.h"

class TF_BancoDetalheChequeData : public TCF_BancoDetalheChequeValores {
    Q_OBJECT
public:
    TF_BancoDetalheChequeData(cg::Query& bancos, QWidget* parent = nullptr);
};
