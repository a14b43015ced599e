/*
 * Record window for one raca row that refuses to save, or to go on to a new row, while NOME is
 * blank.
 */
#include "tests/framework/windows/U_Raca.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"

TF_Raca::TF_Raca(cg::Query& racas, QWidget* parent) : TF_DetailGrid5(racas, parent)
{
    setObjectName(QStringLiteral("TF_Raca"));
    setWindowTitle(QStringLiteral("Raça"));
    cg::setupFormPart<Ui_TF_Raca>(this);
    FirstTabField = E_Codigo;
}

void TF_Raca::Consiste()
{
    // Comes first so that the check below does not miss text still being typed.
    textoPendente();
    if (MainTable->FieldByName(QStringLiteral("NOME")).AsString().trimmed().isEmpty()) {
        E_Nome->setFocus();
        cg::fail(QStringLiteral("Informe o nome da raça!"), this);
    }
}

void TF_Raca::B_NovoClick()
{
    Consiste();
    TF_DetailGrid5::B_NovoClick();
}

void TF_Raca::B_GravaClick()
{
    Consiste();
    TF_DetailGrid5::B_GravaClick();
}
