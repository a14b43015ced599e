#include "framework/dialogs/U_AutenticaSenha.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QFormLayout>

TF_AutenticaSenha::TF_AutenticaSenha(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("TF_AutenticaSenha"));
    setWindowTitle(QStringLiteral("Autenticação da Senha de Email"));
    B_Confirma = ToolBar1->addButton(QStringLiteral("B_Confirma"), QStringLiteral("&Confirmar"),
                                     QStringLiteral("Confirmar a Senha"));
    B_Confirma->move(0, B_Confirma->y());
    B_Sair->setText(QStringLiteral("C&ancelar"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela cancelando o processo"));
    auto* form = new QFormLayout(Client);
    lblEmail = new QLabel(QStringLiteral("Email"), Client);
    edtEmail = new QLineEdit(Client);
    edtEmail->setObjectName(QStringLiteral("edtEmail"));
    edtEmail->setEnabled(false);
    edtEmail->setFocusPolicy(Qt::NoFocus);
    Label2 = new QLabel(QStringLiteral("Senha"), Client);
    edtSenha = new QLineEdit(Client);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    cbGravaSenha = new QCheckBox(QStringLiteral("Lembrar Senha"), Client);
    cbGravaSenha->setObjectName(QStringLiteral("cbGravaSenha"));
    form->addRow(lblEmail, edtEmail);
    form->addRow(Label2, edtSenha);
    form->addRow(cbGravaSenha);
    cg::on(B_Confirma, &QToolButton::clicked, this, [this] { B_ConfirmaClick(); });
}

void TF_AutenticaSenha::FormShow()
{
    TF_Single_Form5::FormShow();
    B_Sair->move(70, B_Sair->y());
}

void TF_AutenticaSenha::B_ConfirmaClick()
{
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
    Autenticou = false;
    TF_Single_Form5::B_SairClick();
}
