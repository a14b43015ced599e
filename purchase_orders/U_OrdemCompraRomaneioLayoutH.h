#pragma once
// Layout H of the slaughter slip (A4): the establishment, per lot its raiser and property and one
// line per carcass with the two band numbers and weights, the sums, a summary by species, band,
// typification and quality, and one by species with the mean weight. It covers one lot (the
// preview of the lot page) or an order's chosen lots (the PDF of the settlement e-mail).
#include "purchase_orders/U_OrdemCompraRomaneioComum.h"

#include <memory>

class QWidget;
namespace cg {
class Database;
}

class TF_RomaneioLayoutH {
public:
    // The lot `idLote`; or, with `idLote` 0, the lots of the order `idOrdemCompra` listed under
    // key 1 of CLAUSULA_IN.
    TF_RomaneioLayoutH(cg::Database& db, double idLote, double idOrdemCompra = 0);
    ~TF_RomaneioLayoutH();

    // No carcass: nothing to print.
    bool vazio() const { return Q_RomaneioAbate.vazio(); }
    cg::report::Report& rbRelatorioRomaneioAbate() { return *relatorio_; }

    DadosRomaneio Q_RomaneioAbate, Q_ResumoRomaneioAbate, Q_ResumoRomaneioAbate2;

private:
    void monta();
    std::unique_ptr<cg::report::Report> relatorio_;
};

// Previews layout H of the lot over `owner`; a lot without carcasses shows "Não há dados para
// impressão do relatório!" instead.
void visualizaLayoutH(QWidget* owner, cg::Database& db, double idLote);

// Writes layout H of the lots of the order listed under key 1 of CLAUSULA_IN to the PDF file
// `arquivo`; false, and no file, when those lots have no carcass. Needs no window.
bool geraPdfLayoutH(cg::Database& db, double idOrdemCompra, const QString& arquivo);
