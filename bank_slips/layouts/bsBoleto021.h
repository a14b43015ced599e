#pragma once
// TBoleto021, the layout of bank 021: the bank's logo in every part and its ASBACE key under the instructions.
#include "bank_slips/layouts/bsBoletoLayout.h"

class TBoleto021 : public TBoletoLayout {
public:
    TBoleto021() : TBoletoLayout(TVarianteBoleto::Banco021) {}
};
