/*
 * Collects a password and leaves the outcome in Autenticou: confirming sets it, the cancel button
 * clears it, and both then close the window.
 */
#include "framework/dialogs/U_AutenticaSenha.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"


TF_AutenticaSenha::TF_AutenticaSenha(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("TF_AutenticaSenha"));
    setWindowTitle(QStringLiteral("Autenticação da Senha de Email"));
    cg::setupFormPart<Ui_TF_AutenticaSenha>(this);
    B_Confirma->move(0, B_Confirma->y());
    B_Sair->setText(QStringLiteral("C&ancelar"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela cancelando o processo"));
    cg::on(B_Confirma, &QToolButton::clicked, this, [this] { B_ConfirmaClick(); });
}

void TF_AutenticaSenha::FormShow()
{
    TF_Single_Form5::FormShow();
    B_Sair->move(70, B_Sair->y());
}

void TF_AutenticaSenha::B_ConfirmaClick()
{
    // Trimming serves only this test: a password made of blanks counts as missing, while edtSenha
    // keeps its text as typed.
    if (!edtSenha->text().trimmed().isEmpty()) {
        Autenticou = true;
        Close();
        return;
    }
    cg::showMessage(QStringLiteral("Informe a senha e confirme!"), cg::MessageKind::Information, QMessageBox::Ok, this);
    edtSenha->setFocus();
}

void TF_AutenticaSenha::B_SairClick()
{
    // Cleared before the base class closes the window, so an earlier confirmation on the same
    // instance does not survive a cancel.
    Autenticou = false;
    TF_Single_Form5::B_SairClick();
}
