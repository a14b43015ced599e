#pragma once
// TF_Global_Form5: the look of the library's dialogs: a white toolbar strip across the top and the
// window's own area under it.
#include "platform/ui/Form.h"
#include "platform/ui/ToolBar.h"

// The frame: Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel and Client (the area for the
// window's own controls).
class TF_Global_Form5 : public cg::Form, public cg::ToolBarPanel {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_Separator_1;

protected:
    // For the older twin, which has no separator panel.
    TF_Global_Form5(QWidget* parent, bool separator);
};
