#pragma once
// TF_Banco: the list of the banks the company pays through. Its record window TF_BancoDetalhe
// edits a bank with its layout rows and cheque layout; the payment-modality window opens the list
// from its "Cadastrar Bancos" buttons (MostraCadastroBancos).
#include "framework/windows/C_EntryGrid5.h"
#include "ui_U_Banco.h"

class TF_BancoDetalhe;

// The form: DBGrid1 over the list's query (DS_MainTable).
class TF_Banco : public TF_EntryGrid5, public Ui_TF_Banco {
    Q_OBJECT
public:
    explicit TF_Banco(QWidget* parent = nullptr);
    ~TF_Banco() override;

    TF_BancoDetalhe* F_BancoDetalhe;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    void B_PrintClick() override;
};

// Registers the bank list as the window of the payment modalities' "Cadastrar Bancos".
void RegistraCadastroBancosTituloPagar();
