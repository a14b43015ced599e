/*
 * Builds the common dialog frame, with a placeholder title that descendants replace and an
 * optional separator.
 */
#include "framework/windows/C_Global_Form5.h"

#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : TF_Global_Form5(parent, true) {}

TF_Global_Form5::TF_Global_Form5(QWidget* parent, bool separator) : cg::Form(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setPlacement(cg::Placement::ScreenCentre);
    static_cast<cg::ToolBarPanel&>(*this) = cg::addToolBarPanel(this);
    // The member has no initialiser, so the variant without separator needs this null.
    Panel_Separator_1 = nullptr;
    if (separator) {
        Panel_Separator_1 = new QWidget(ToolBar1);
        Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
        Panel_Separator_1->setGeometry(0, 0, 0, 0);
    }
}
