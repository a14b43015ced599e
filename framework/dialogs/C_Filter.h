#pragma once
// TFilter: base of the OK/Cancel parameter prompts. Both buttons only close the window (a modal
// window thereby ends with Cancel); a descendant that needs to know which one was pressed
// overrides B_OKClick, records the confirmation and calls the base.
#include "platform/ui/Form.h"
#include "ui_C_Filter.h"

class QWidget;
namespace cg {
class ToolBar;
}

// The form: B_OK ("&OK") and B_Cancela ("&Cancela") on the toolbar.
class TFilter : public cg::Form, public Ui_TFilter {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    cg::ToolBar* ToolBar1;
    // The area under the tool bar for the descendant's controls.
    QWidget* Client;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
};
