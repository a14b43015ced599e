/*
 * Gives dialogs the frame without separator and a closing exit handler.
 */
#include "framework/windows/C_Global_Form.h"

TF_Global_Form::TF_Global_Form(QWidget* parent) : TF_Global_Form5(parent, false) {}

void TF_Global_Form::B_SairClick() { Close(); }
