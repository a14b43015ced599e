#pragma once
// TFilter5: base of the newer OK/Cancel parameter prompts. "&OK" finishes a pending edit and ends
// the window with OK, "&Cancela" with Cancel; Enter moves to the next control (in a data grid to
// the next column).
#include "platform/ui/Form.h"
#include "ui_C_Filter5.h"

class QWidget;
namespace cg {
class ToolBar;
}

// The form: SpeedButton2 ("&OK") and SpeedButton1 ("&Cancela") on the toolbar.
class TFilter5 : public cg::Form, public Ui_TFilter5 {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    cg::ToolBar* ToolBar1;
    QWidget* Client;

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
};
