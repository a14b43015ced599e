#pragma once
// TBoleto, the general layout: every registered slip not served by a layout of its own, with the bank logos and the PIX QR code.
#include "bank_slips/layouts/bsBoletoLayout.h"

class TBoleto : public TBoletoLayout {
public:
    TBoleto() : TBoletoLayout(TVarianteBoleto::Geral) {}
};
