#pragma once
// TF_AutenticaSenha: asks the password of the buyer's e-mail account before an order is sent; it
// verifies nothing itself.
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_AutenticaSenha.h"

// The form: B_Confirma on the toolbar, the e-mail (edtEmail, shown only), the password (edtSenha)
// and cbGravaSenha.
class TF_AutenticaSenha : public TF_Single_Form5, public Ui_TF_AutenticaSenha {
    Q_OBJECT
public:
    explicit TF_AutenticaSenha(QWidget* parent = nullptr);

    bool Autenticou = false;

    virtual void B_ConfirmaClick();
    void B_SairClick() override;

protected:
    void FormShow() override;
};
