/*
 * Sets up a prompt window whose two tool bar buttons end it with an accepted or a rejected result.
 * The clicks go through virtual methods, so a descendant can override them.
 */
#include "framework/dialogs/C_Filter5.h"

#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"

TFilter5::TFilter5(QWidget* parent) : cg::Form(parent)
{
    setObjectName(QStringLiteral("Filter5"));
    setWindowTitle(QStringLiteral("Filter5"));
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::ExceptDataGrids);
    cg::ToolBarPanel painel = cg::addToolBarPanel(this);
    ToolBar1 = painel.ToolBar1;
    Client = painel.Client;
    cg::setupFormPart<Ui_TFilter5>(this, painel);
    cg::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TFilter5::SpeedButton2Click()
{
    // A pending edit reaches its field before the window ends.
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
    setModalResult(QDialog::Accepted);
}

void TFilter5::SpeedButton1Click()
{
    // Cancelling also takes the focus away first, so whatever a control does on losing focus
    // happens on this path too.
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
    setModalResult(QDialog::Rejected);
}
