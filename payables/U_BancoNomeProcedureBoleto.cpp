/*
 * Edits one column of the caller's bank row in a small modal dialog. Both buttons first move the
 * typed text into the row; they differ in whether the row is then posted.
 */
#include "payables/U_BancoNomeProcedureBoleto.h"

#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"

TF_BancoNomeProcedureBoleto::TF_BancoNomeProcedureBoleto(cg::Query& bancos, QWidget* parent)
    : cg::Form(parent), bancos_(bancos)
{
    DS_MainTable = new cg::DataSource(this, &bancos);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    setupForm<Ui_TF_BancoNomeProcedureBoleto>(this);
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::Always);
    cg::on(B_Ok, &QPushButton::clicked, this, [this] { B_OkClick(); });
    cg::on(B_Cancel, &QPushButton::clicked, this, [this] { B_CancelClick(); });
}

void TF_BancoNomeProcedureBoleto::B_OkClick()
{
    DBEdit1->UpdateRecord();
    // Post is valid only for a row in edit or insert.
    if (bancos_.State() == cg::dsEdit || bancos_.State() == cg::dsInsert)
        bancos_.Post();
    // Posting ends the edit, and the caller goes on with a row in edit.
    bancos_.Edit();
    setModalResult(Accepted);
}

void TF_BancoNomeProcedureBoleto::B_CancelClick()
{
    DBEdit1->UpdateRecord(); // a typed name stays in the row being edited
    setModalResult(Rejected);
}
