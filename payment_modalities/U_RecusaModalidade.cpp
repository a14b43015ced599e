#include "payment_modalities/U_RecusaModalidade.h"

#include "platform/core/Errors.h"

void MostraRecusa(const Recusa& recusa, QWidget* pai)
{
    cg::showMessage(recusa.texto, recusa.tipo, QMessageBox::Ok, pai);
    throw cg::Abort();
}
