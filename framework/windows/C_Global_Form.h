#pragma once
// TF_Global_Form: the older look of the library's dialogs (no separator panel on the toolbar).
#include "framework/windows/C_Global_Form5.h"

class TF_Global_Form : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

    virtual void B_SairClick();
};
