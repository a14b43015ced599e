#pragma once
// TF_Acerto: the settlements of a purchase order in situation 'C' with the raiser, from which the
// user opens one to say how it is paid (TF_AcertoDetalhe). New and Delete are not offered: the
// settlements are made elsewhere.
#include "framework/windows/C_EntryGrid5.h"
#include "ui_U_Acerto.h"

class TF_AcertoDetalhe;

// The form: DBGrid1 over the list's query (DS_MainTable).
class TF_Acerto : public TF_EntryGrid5, public Ui_TF_Acerto {
    Q_OBJECT
public:
    explicit TF_Acerto(QWidget* parent = nullptr);

    // The order whose settlements are listed; set before the window is shown.
    double FIdOrdemCompraGado = 0;
    TF_AcertoDetalhe* F_AcertoDetalhe;

    void B_AlteraClick() override;
    void MainTableAfterOpen() override;
};
