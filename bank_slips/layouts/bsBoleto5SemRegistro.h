#pragma once
// TBoletoSemRegistro, the layout of unregistered slips of bank 399, in the older wording ("Cedente", "Sacado"), with the installment beside the due date.
#include "bank_slips/layouts/bsBoletoLayout.h"

class TBoletoSemRegistro : public TBoletoLayout {
public:
    TBoletoSemRegistro() : TBoletoLayout(TVarianteBoleto::SemRegistro) {}
};
