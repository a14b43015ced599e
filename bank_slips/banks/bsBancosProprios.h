#pragma once
// The banks whose nosso-número digit, free field or display texts follow no family: 001, 004,
// 021, 033, 104, 275, 341, 347, 356, 399, 409, 422, 453, 479, 653, 745, 748, 756.
#include "bank_slips/bsBancoRegra.h"

#include <QHash>

void bsRegistrarBancosProprios(QHash<QString, TbsFabricaBanco>& registro);

// The two-digit check of bank 021's free field (the ASBACE key).
QString CalcularDuploDigitoAsbace(const QString& base);
