#pragma once
// TF_OrdemCompraJustificativaPreco: the justification of a negotiation above the price table.
// "&Confirmar" keeps the typed text; "C&ancelar", the close box and Esc leave it unjustified.
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_OrdemCompraJustificativaPreco.h"

// The form: the memo MemoJustificativa; the exit button B_Sair is "&Confirmar", B_Cancelar
// "C&ancelar".
class TF_OrdemCompraJustificativaPreco : public TF_Single_Form5, public Ui_TF_OrdemCompraJustificativaPreco {
    Q_OBJECT
public:
    explicit TF_OrdemCompraJustificativaPreco(QWidget* parent = nullptr);

    bool confirmou = false;
    // The confirmed text as typed; empty when the dialog was not confirmed.
    QString justificativa() const;

    void B_SairClick() override;
    void Sair1Click() override;
    virtual void B_CancelarClick();
};
