/*
 * Sets up a consult window's form and offers descendants two steps, ending an edit and reordering
 * a query.
 */
#include "framework/windows/C_Consult_Form5.h"

#include "platform/db/SqlTemplate.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ToolBar.h"

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    cg::setupFormPart<Ui_TF_Consult_Form5>(this);
    cg::on(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
}

void TF_Consult_Form5::B_LocalizaClick()
{
    // By default a click on a tool button leaves the focus where it was.
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(cg::Query& query, const QString& fieldName)
{
    cg::Hourglass ampulheta;
    cg::orderBy(query, fieldName);
}
