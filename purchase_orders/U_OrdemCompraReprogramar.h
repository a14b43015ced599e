#pragma once
// TF_OrdemCompraReprogramar: moves one purchase order to a new slaughter and boarding date.
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_OrdemCompraReprogramar.h"

#include <QPointer>

namespace cg {
class Query;
}

// The form: btnReprogramar on the toolbar, the dates edtDataAbate and edtDataEmbarque.
class TF_OrdemCompraReprogramar : public TF_Single_Form5, public Ui_TF_OrdemCompraReprogramar {
    Q_OBJECT
public:
    TF_OrdemCompraReprogramar(QWidget* owner, double AID);

    double IDOrdemCompragado() const { return FIDOrdemCompraGado; }
    cg::Query* Q_OrdemCompra;     // the order's future-market state and whether its slaughter began
    cg::Query* Q_Parametro;       // the company's daily purchase-authority switch
    cg::Query* Q_ExecutaAlteracao; // the move

    // The checks before the move; false after showing the refusal.
    bool ValidaReprogramacao();
    void btnReprogramarClick();

private:
    double FIDOrdemCompraGado = 0;
};

extern QPointer<TF_OrdemCompraReprogramar> F_OrdemCompraReprogramar;
