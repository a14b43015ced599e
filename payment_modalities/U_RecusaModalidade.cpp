/*
 * Forwards a refusal to showRefusal, so control never reaches the caller again.
 */
#include "payment_modalities/U_RecusaModalidade.h"

#include "platform/ui/Dialogs.h"

void MostraRecusa(const Recusa& recusa, QWidget* pai) { cg::showRefusal(recusa, pai); }
