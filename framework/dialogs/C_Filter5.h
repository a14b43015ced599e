#pragma once
// TFilter5: base of the newer OK/Cancel parameter prompts. "&OK" finishes a pending edit and ends
// the window with OK, "&Cancela" with Cancel; Enter moves to the next control (in a data grid to
// the next column).
#include "platform/ui/Form.h"

class QToolButton;
class QWidget;
namespace cg {
class ToolBar;
}

class TFilter5 : public cg::Form {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    cg::ToolBar* ToolBar1;
    QToolButton* SpeedButton2;   // "&OK"
    QToolButton* SpeedButton1;   // "&Cancela"
    QWidget* Client;

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
};
