#pragma once
// TF_Single_Form: the older dialog base: exit button, Esc, and Enter moving on from every control
// (memos and grids included). The window sees keys before its controls.
#include "framework/windows/C_Global_Form.h"

#include <QMenu>
#include <QToolButton>

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    void B_SairClick() override;
    virtual void Sair1Click();
};
