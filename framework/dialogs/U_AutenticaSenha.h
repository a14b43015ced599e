#pragma once
// TF_AutenticaSenha: asks the password of the buyer's e-mail account before an order is sent; it
// verifies nothing itself.
#include "framework/windows/C_Single_Form5.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

class TF_AutenticaSenha : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_AutenticaSenha(QWidget* parent = nullptr);

    QLabel* lblEmail;
    QLineEdit* edtEmail;
    QLabel* Label2;
    QLineEdit* edtSenha;
    QCheckBox* cbGravaSenha;
    QToolButton* B_Confirma;
    bool Autenticou = false;

    virtual void B_ConfirmaClick();
    void B_SairClick() override;

protected:
    void FormShow() override;
};
