#pragma once
// TF_OrdemCompraDetalheRomaneioAbate: the slaughter slip report of one lot (slip layout N), shown
// in the preview window; the form itself is never shown.
#include "framework/windows/C_Print_Form5.h"
#include "slips/core/U_RomaneioAbate.h"

#include <functional>
#include <memory>

namespace cg::report {
class Report;
class QueryRowSource;
}

class TF_OrdemCompraDetalheRomaneioAbate : public TF_Print_Form5 {
public:
    explicit TF_OrdemCompraDetalheRomaneioAbate(QWidget* parent = nullptr);
    ~TF_OrdemCompraDetalheRomaneioAbate() override;

    RomaneioAbate dados;
    std::unique_ptr<cg::report::Report> ppReport;
    // Shows the report (the preview window; tests look at it instead).
    std::function<void(cg::report::Report&)> mostraRelatorio;

    // Opens the lot's four queries and shows the report.
    void visualizarRomaneio(double id_lote_abate);

private:
    std::unique_ptr<cg::report::QueryRowSource> fonte_;
};
