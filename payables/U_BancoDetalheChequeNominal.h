#pragma once
// TF_BancoDetalheChequeNominal: the line and column where the payee is printed on the bank's cheques.
#include "payables/C_BancoDetalheChequeValores.h"

class TF_BancoDetalheChequeNominal : public TCF_BancoDetalheChequeValores {
    Q_OBJECT
public:
    TF_BancoDetalheChequeNominal(cg::Query& bancos, QWidget* parent = nullptr);
};
