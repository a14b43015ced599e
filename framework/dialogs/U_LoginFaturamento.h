#pragma once
// TF_LoginFaturamento: the blind login: the dialog takes the keyboard without being seen (only a
// strip at its lower edge is shown); the user types the password and presses Enter. A failed
// check closes it at once without a message.
#include "framework/dialogs/U_LoginOrdemCompra.h"

class TF_LoginFaturamento : public TF_LoginOrdemCompra {
    Q_OBJECT
public:
    explicit TF_LoginFaturamento(QWidget* parent = nullptr);
    void B_OkClick() override;

protected:
    void FormShow() override;
};
