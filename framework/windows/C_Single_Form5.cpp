/*
 * Adds an exit button and menu item to the newer frame; the item clicks the button, which closes
 * the window.
 */
#include "framework/windows/C_Single_Form5.h"

#include "platform/ui/Guard.h"


TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::ExceptAllGridsAndMemos);
    cg::setupFormPart<Ui_TF_Single_Form5>(this);
    PopupMenu3 = cg::addWindowMenu(this, QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(Sair1);
    cg::on(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    cg::on(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
}

void TF_Single_Form5::B_SairClick() { Close(); }

// Goes through the button, so disabling B_Sair also stops Esc.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }
