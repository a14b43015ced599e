#pragma once
// TF_BancoCopiaConfigBoleto: copies the layout rows of the bank shown (the origin) to the bank
// typed (the destination), of the kinds checked. The copy is the core's (CopiaConfiguracaoBoleto);
// the dialog stays open after it.
#include "platform/ui/Form.h"
#include "ui_U_BancoCopiaConfigBoleto.h"

// The form: the origin E_BancoOrigem and L_NomeOrigem, the kinds CheckBox1 ("Código de Barras")
// and CheckBox2 ("Linha Digitável"), the destination NumEdit1 with b_banco and L_NomeDestino, and
// B_Ok, B_Cancel.
class TF_BancoCopiaConfigBoleto : public cg::Form, public Ui_TF_BancoCopiaConfigBoleto {
    Q_OBJECT
public:
    TF_BancoCopiaConfigBoleto(const QString& codigoOrigem, const QString& nomeOrigem, QWidget* parent = nullptr);

    void b_bancoClick();
    void NumEdit1Exit();
    void B_OkClick();
    void B_CancelClick();
    // The destination's code as typed (empty when nothing is).
    QString destino() const;

protected:
    void FormShow() override;
};
