#pragma once
// The paper of a matrix job: its pages as a report document in Liberation Mono at the job's pitch
// (condensed and expanded text at theirs), on the printable area of a page (A4 portrait for PDF and
// the preview, else the printer's page), scaled down uniformly when the grid is larger, never up;
// and the device that asks the print dialog and prints on a printer of cg::report::printers() or
// hands the document to a preview.
#include "platform/matrix/core/Matriz.h"
#include "platform/report/Report.h"

#include <QPageLayout>
#include <functional>

class QWidget;

namespace cg::matrix {

// A4 portrait with margins of 5 mm.
QPageLayout paginaA4();
// The job's pages drawn on the printable area of the layout.
cg::report::Document documento(const Job& job, const QPageLayout& layout = paginaA4());

class Papel : public Dispositivo {
public:
    using Visualizador = std::function<void(cg::report::Document)>;
    // The print dialog opens over `chamador`; a preview goes to `visualizar` (nothing when unset).
    explicit Papel(QWidget* chamador = nullptr, Visualizador visualizar = {})
        : chamador_(chamador), visualizar_(std::move(visualizar))
    {
    }

    // TF_MatrizSetup through the dialog service.
    bool setup(Configuracao& configuracao, int paginas) override;
    // The preview when asked for, else the pages chosen on the chosen printer, copies included.
    void imprime(const Job& job, const Configuracao& configuracao) override;

private:
    QWidget* chamador_;
    Visualizador visualizar_;
};

} // namespace cg::matrix
