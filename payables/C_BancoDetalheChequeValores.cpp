/*
 * Edits two columns in the current row of the caller's query, through controls bound straight to
 * that row. Because typing reaches the row itself, FormShow() keeps the starting values and
 * FormClose() writes them back unless OK was pressed. Nothing is posted here: accepted values
 * simply stay in the row.
 */
#include "payables/C_BancoDetalheChequeValores.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"

TCF_BancoDetalheChequeValores::TCF_BancoDetalheChequeValores(cg::Query& bancos, const QString& campoLinha,
                                                             const QString& campoColuna, const QString& titulo,
                                                             QWidget* parent)
    : cg::Form(parent), bancos_(bancos), campoLinha_(campoLinha), campoColuna_(campoColuna)
{
    DS_MainTable = new cg::DataSource(this, &bancos);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    setupUi(this);
    // One form serves the six elements: each names its own columns.
    SpinEdit1->setProperty("dataField", campoLinha);
    SpinEdit2->setProperty("dataField", campoColuna);
    // The column names must be set by now, since this call ties the controls to their fields.
    cg::bindDataControls(this);
    setWindowTitle(titulo);
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::Always);
    cg::on(B_Ok, &QPushButton::clicked, this, [this] { B_OkClick(); });
    cg::on(B_Cancel, &QPushButton::clicked, this, [this] { B_CancelClick(); });
}

void TCF_BancoDetalheChequeValores::FormShow()
{
    // Cleared at each showing, so that an earlier OK does not keep a later cancel from restoring
    // the row.
    confirmado_ = false;
    linha_ = bancos_.FieldByName(campoLinha_).Value();
    coluna_ = bancos_.FieldByName(campoColuna_).Value();
    SpinEdit1->setFocus();
    SpinEdit1->selectAll();
}

void TCF_BancoDetalheChequeValores::B_OkClick()
{
    // Text still being typed becomes the spin boxes' value before the dialog closes.
    SpinEdit1->interpretText();
    SpinEdit2->interpretText();
    confirmado_ = true;
    setModalResult(Accepted);
}

void TCF_BancoDetalheChequeValores::B_CancelClick() { setModalResult(Rejected); }

void TCF_BancoDetalheChequeValores::FormClose(bool& canClose)
{
    if (confirmado_ || !bancos_.Active())
        return;
    // What was typed is already in the row: it is put back as the dialog found it.
    cg::Field& linha = bancos_.FieldByName(campoLinha_);
    cg::Field& coluna = bancos_.FieldByName(campoColuna_);
    // With nothing to undo, returning here avoids putting an untouched row into edit state.
    if (linha.Value() == linha_ && coluna.Value() == coluna_)
        return;
    // A row back in browse state has to enter edit state before its fields can be written.
    if (bancos_.State() == cg::dsBrowse)
        bancos_.Edit();
    linha.setValue(linha_);
    coluna.setValue(coluna_);
}
