/*
 * Sets up an empty observation window; callers fill mObservacao after construction, because the
 * constructor clears it.
 */
#include "payables/U_Titulo_Pagar_Ocorrencia.h"

#include "platform/ui/Placement.h"

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("TF_Titulo_Pagar_Ocorrencia"));
    setWindowTitle(QStringLiteral("Observação"));
    cg::setupFormPart<Ui_TF_Titulo_Pagar_Ocorrencia>(this);
    mObservacao->clear();
    resize(520, 300);
}
