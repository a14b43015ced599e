#pragma once
// TF_LoteAbateQuantidadeMortos: the animals of a lot dead in transport and in the holding pens,
// confirmed when the lot's weighing is closed. A record window over its caller's record of the lot
// (purchase_orders/core SqlMortosLote, opened, put into editing and prefilled by the caller, saved
// by its update statement): its save checks the counts against the weighings (VerificaMortos) and
// stores both in the lot.
#include "framework/windows/C_DetailGrid5.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "ui_U_LoteAbateQuantidadeMortos.h"

#include <memory>

namespace cg {
class UpdateSQL;
}

class TF_LoteAbateQuantidadeMortos : public TF_DetailGrid5, public Ui_TF_LoteAbateQuantidadeMortos {
    Q_OBJECT
public:
    explicit TF_LoteAbateQuantidadeMortos(cg::Query& registro, QWidget* owner = nullptr);
    ~TF_LoteAbateQuantidadeMortos() override;

    // True when the counts were confirmed and stored.
    bool vConfirmado = false;

    // Leaving either count: the total.
    void SaidaContagem();

protected:
    void FormShow() override;

private:
    cg::Query::Event antesPostar_;
};

// The record of the lot's dead animals on the shared connection, with its update statement,
// opened, in editing and prefilled as the dialog shows it; `AlteraRegistro` of the dialog over it.
class RegistroMortosLote {
public:
    RegistroMortosLote(qint64 idLote, double codigoEmpresa, const PrevioMortos& previo);
    ~RegistroMortosLote();
    cg::Query& MainTable() { return *query_; }

private:
    std::unique_ptr<cg::UpdateSQL> upd_;
    std::unique_ptr<cg::Query> query_;
};
