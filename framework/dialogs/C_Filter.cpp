/*
 * Sets up a prompt window with a tool bar, an area for further controls and two buttons. The
 * clicks go through virtual methods, so a descendant's override runs without a new connection.
 */
#include "framework/dialogs/C_Filter.h"

#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"

TFilter::TFilter(QWidget* parent) : cg::Form(parent)
{
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::ExceptGridsAndMemos);
    cg::ToolBarPanel painel = cg::addToolBarPanel(this);
    ToolBar1 = painel.ToolBar1;
    Client = painel.Client;
    cg::setupFormPart<Ui_TFilter>(this, painel);
    cg::on(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    cg::on(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
}

void TFilter::B_OKClick() { Close(); }

void TFilter::B_CancelaClick() { Close(); }
