/*
 * Adds an exit button and a matching menu item to the older frame, both ending in B_SairClick.
 */
#include "framework/windows/C_Single_Form.h"

#include "platform/ui/Guard.h"


TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent)
{
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::Always);
    // Creates B_Sair and Sair1, so it must precede the menu and the connections.
    cg::setupFormPart<Ui_TF_Single_Form>(this);
    PopupMenu3 = cg::addWindowMenu(this, QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(Sair1);
    cg::on(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    cg::on(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
}

void TF_Single_Form::B_SairClick() { TF_Global_Form::B_SairClick(); }

void TF_Single_Form::Sair1Click() { B_Sair->click(); }
