#pragma once
// TF_BancoNomeProcedureBoleto: the name of the procedure that prints the bank's slips, typed into
// the bank row being edited. "&Ok" posts the row into the list's pending changes (saved with the
// bank) and leaves it in edit; "&Cancela" only closes.
#include "platform/ui/Form.h"
#include "ui_U_BancoNomeProcedureBoleto.h"

namespace cg {
class DataSource;
class Query;
}

// The form: DBEdit1 (PROCEDURE_IMPRIME_BOLETO), B_Ok and B_Cancel.
class TF_BancoNomeProcedureBoleto : public cg::Form, public Ui_TF_BancoNomeProcedureBoleto {
    Q_OBJECT
public:
    TF_BancoNomeProcedureBoleto(cg::Query& bancos, QWidget* parent = nullptr);

    cg::DataSource* DS_MainTable;

    void B_OkClick();
    void B_CancelClick();

private:
    cg::Query& bancos_;
};
