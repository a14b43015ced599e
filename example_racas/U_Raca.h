#pragma once
// TF_Raca: the record window of one cattle breed, editing the current row of its list's query.
#include "framework/windows/C_DetailGrid5.h"
#include "ui_U_Raca.h"

// The form: the code (E_Codigo), the name (E_Nome) and the origin (E_Origem) of the breed.
class TF_Raca : public TF_DetailGrid5, public Ui_TF_Raca {
    Q_OBJECT
public:
    TF_Raca(cg::Query& racas, QWidget* parent = nullptr);

    void B_NovoClick() override;
    void B_GravaClick() override;

private:
    // The core's check before the row is saved; a refusal is shown and stops the save.
    void Consiste();
};
