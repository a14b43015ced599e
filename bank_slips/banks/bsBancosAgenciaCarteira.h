#pragma once
// The banks whose nosso-número digit is module 10 of agency, carteira and nosso número and whose
// free field is agency, carteira, agreement, nosso número and that digit (212, 224, 246, 594,
// 604, 643, 707).
#include "bank_slips/bsBancoRegra.h"

#include <QHash>

void bsRegistrarBancosAgenciaCarteira(QHash<QString, TbsFabricaBanco>& registro);
