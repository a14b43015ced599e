/*
 * Declares a viewer with no logic of its own; callers fill mObservacao before they call ShowModal.
 */
#pragma once
// TF_Titulo_Pagar_Ocorrencia ("Observação"): an occurrence's observation, read-only.
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_Titulo_Pagar_Ocorrencia.h"

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5, public Ui_TF_Titulo_Pagar_Ocorrencia {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget* parent = nullptr);
};
