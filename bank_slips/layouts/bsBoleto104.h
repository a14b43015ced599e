#pragma once
// TBoleto104, the layout of bank 104: no CIP box, the typed line always on the payer's receipt and the bank's service numbers at its foot.
#include "bank_slips/layouts/bsBoletoLayout.h"

class TBoleto104 : public TBoletoLayout {
public:
    TBoleto104() : TBoletoLayout(TVarianteBoleto::Banco104) {}
};
