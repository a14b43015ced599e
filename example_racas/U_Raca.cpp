/*
 * Edits one breed on the list's own query and puts the core's check in front of the inherited
 * actions. Both button handlers call Consiste first, and the base class goes on only if it
 * returns.
 */
#include "example_racas/U_Raca.h"

#include "platform/ui/Dialogs.h"
#include "example_racas/core/U_RacaCore.h"

TF_Raca::TF_Raca(cg::Query& racas, QWidget* parent) : TF_DetailGrid5(racas, parent)
{
    setObjectName(QStringLiteral("TF_Raca"));
    setWindowTitle(QStringLiteral("Raça"));
    cg::setupFormPart<Ui_TF_Raca>(this);
    FirstTabField = E_Codigo;
}

void TF_Raca::Consiste()
{
    // Must precede the reads below, which take the query's fields and not the edit boxes.
    textoPendente();
    const Raca raca{MainTable->FieldByName(QStringLiteral("codigo")).AsInteger(),
                    MainTable->FieldByName(QStringLiteral("nome")).AsString(),
                    MainTable->FieldByName(QStringLiteral("origem")).AsString()};
    if (const std::optional<cg::Refusal> recusa = VerificaRaca(raca))
        cg::showRefusal(*recusa, this);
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
