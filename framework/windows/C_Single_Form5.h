#pragma once
// TF_Single_Form5: base of the library's dialogs: the exit button "&Sair" (also Esc through the
// window's menu), and Enter moving to the next control (data grids move their column; memos and
// view grids keep Enter). The window sees keys before its controls.
#include "framework/windows/C_Global_Form5.h"
#include "ui_C_Single_Form5.h"

#include <QMenu>

// The form: B_Sair on the toolbar and Sair1 (Esc), the item of the window's menu PopupMenu3.
class TF_Single_Form5 : public TF_Global_Form5, public Ui_TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QMenu* PopupMenu3;

    virtual void B_SairClick();
    virtual void Sair1Click();
};
