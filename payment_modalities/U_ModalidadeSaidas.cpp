// The exits of the payee-bank, paying-bank, bar-code type and branch edits of the payment-modality
// window. The window runs them where the screen asks (the showing, a launch form's choice, the
// sub-tab set-up); what each checks comes with the bank and code lookups, which take their place.
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit19Exit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edBancoExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit13Exit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulBancoFornecedorExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulBancoFornecedorTTExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulTipoCodBarraTTExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraBancoFornecedorExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraBancoFornecedorTTExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraTipoCodBarraTTExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaBancoFornecedorExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaBancoFornecedorTTExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaTipoCodBarraTTExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit156Exit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdtCodBancoFornSicoobExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdTipoCodBarSicoobExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::Edt_CredioBancoFornecedorSicrediExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdt_CodBancoFornSicrediExit() {}
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEd_TipoCodBarSicrediExit() {}
