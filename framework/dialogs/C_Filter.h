#pragma once
// TFilter: base of the OK/Cancel parameter prompts. Both buttons only close the window (a modal
// window thereby ends with Cancel); a descendant that needs to know which one was pressed
// overrides B_OKClick, records the confirmation and calls the base.
#include "platform/ui/Form.h"

class QToolButton;
class QWidget;
namespace cg {
class ToolBar;
}

class TFilter : public cg::Form {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    cg::ToolBar* ToolBar1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    // The area under the tool bar for the descendant's controls.
    QWidget* Client;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
};
