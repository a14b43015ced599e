#pragma once
// TF_Single_Form: the older dialog base: exit button, Esc, and Enter moving on from every control
// (memos and grids included). The window sees keys before its controls.
#include "framework/windows/C_Global_Form.h"
#include "ui_C_Single_Form.h"

#include <QMenu>

// The form: B_Sair on the toolbar and Sair1 (Esc), the item of the window's menu PopupMenu3.
class TF_Single_Form : public TF_Global_Form, public Ui_TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    QMenu* PopupMenu3;

    void B_SairClick() override;
    virtual void Sair1Click();
};
