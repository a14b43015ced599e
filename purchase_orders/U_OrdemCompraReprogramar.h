#pragma once
// TF_OrdemCompraReprogramar: moves one purchase order to a new slaughter and boarding date (the
// order's ReprogramarOrdemCompra, purchase_orders/core/U_OrdemCompraEscala.h).
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_OrdemCompraReprogramar.h"

#include <QPointer>

// The form: btnReprogramar on the toolbar, the dates edtDataAbate and edtDataEmbarque.
class TF_OrdemCompraReprogramar : public TF_Single_Form5, public Ui_TF_OrdemCompraReprogramar {
    Q_OBJECT
public:
    TF_OrdemCompraReprogramar(QWidget* owner, double AID);

    double IDOrdemCompragado() const { return FIDOrdemCompraGado; }
    void btnReprogramarClick();

private:
    double FIDOrdemCompraGado = 0;
};

extern QPointer<TF_OrdemCompraReprogramar> F_OrdemCompraReprogramar;
