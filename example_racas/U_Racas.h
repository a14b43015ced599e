#pragma once
// TF_Racas: the list of cattle breeds. With TF_Raca it is the smallest complete list window and
// record window of the library; docs/adding-a-window.md walks through both.
#include "framework/windows/C_EntryGrid5.h"
#include "ui_U_Racas.h"

class TF_Raca;

// The form: the toolbar button B_Padroniza and DBGrid1 over the list's query (DS_MainTable).
class TF_Racas : public TF_EntryGrid5, public Ui_TF_Racas {
    Q_OBJECT
public:
    explicit TF_Racas(QWidget* parent = nullptr);

    TF_Raca* F_Raca;

    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    // Writes the current breed's origin the same way in every breed (PadronizaOrigem).
    void B_PadronizaClick();
};
