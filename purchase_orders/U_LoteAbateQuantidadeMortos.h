#pragma once
// TF_LoteAbateQuantidadeMortos: the animals of a lot dead in transport and in the holding pens,
// confirmed when the lot's weighing is closed. The counts come prefilled; "&Grava" checks them
// against the weighings (purchase_orders/core, U_OrdemCompraPesagens) and stores both in the lot.
#include "framework/windows/C_Single_Form5.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "ui_U_LoteAbateQuantidadeMortos.h"

class TF_LoteAbateQuantidadeMortos : public TF_Single_Form5, public Ui_TF_LoteAbateQuantidadeMortos {
    Q_OBJECT
public:
    explicit TF_LoteAbateQuantidadeMortos(QWidget* owner = nullptr);

    // Set by the caller before showing it.
    qint64 idLote = 0;
    double codigoEmpresa = 0;
    PrevioMortos previo;
    // True when the counts were confirmed and stored.
    bool vConfirmado = false;

    void btnGravaClick();
    // Leaving either count: the total.
    void SaidaContagem();

protected:
    void FormShow() override;
};
