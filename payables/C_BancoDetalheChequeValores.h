#pragma once
// TCF_BancoDetalheChequeValores: the dialog of one printed element of a bank's cheque: its line
// and column, typed straight into the bank row being edited. "&Ok" keeps what was typed; any other
// close ("&Cancela", Esc, the close button) puts back the line and column the dialog opened with,
// the row staying in edit. Each element's dialog names its two columns and its caption.
#include "platform/ui/Form.h"
#include "ui_C_BancoDetalheChequeValores.h"

#include <QVariant>

namespace cg {
class DataSource;
class Query;
}

// The form: SpinEdit1 ("Linha"), SpinEdit2 ("Coluna"), B_Ok and B_Cancel.
class TCF_BancoDetalheChequeValores : public cg::Form, public Ui_TCF_BancoDetalheChequeValores {
    Q_OBJECT
public:
    cg::DataSource* DS_MainTable;

    void B_OkClick();
    void B_CancelClick();

protected:
    TCF_BancoDetalheChequeValores(cg::Query& bancos, const QString& campoLinha, const QString& campoColuna,
                                  const QString& titulo, QWidget* parent);
    void FormShow() override;
    void FormClose(bool& canClose) override;

private:
    cg::Query& bancos_;
    QString campoLinha_, campoColuna_;
    QVariant linha_, coluna_; // as the dialog opened
    bool confirmado_ = false;
};
