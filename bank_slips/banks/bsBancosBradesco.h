#pragma once
// Bank 237 and the banks that follow its rules: the nosso-número digit of the P rule and a free
// field in the layout of bank 237 or with a 12-digit beneficiary code (094, 133, 237, 274, 329,
// 336, 457).
#include "bank_slips/bsBancoRegra.h"

#include <QHash>

void bsRegistrarBancosBradesco(QHash<QString, TbsFabricaBanco>& registro);
