#pragma once
// The print button of the slaughter-lots page, "Imprime Romaneio de Abate" (SpeedButton3): the slip
// of the lot under the cursor in the configured layout, on the record window's matrix job (its
// print dialog, the printer or the preview) or in a report's preview: layouts H and M of the
// order's windows, layout N of the slip side (registered at library load).
#include "platform/matrix/Papel.h"
#include "platform/matrix/core/Matriz.h"
#include "slips/core/U_RomaneioContexto.h"

#include <QObject>
#include <functional>
#include <memory>

class TF_OrdemCompraDetalhe;
namespace cg {
class Query;
}

class RomaneioJanela : public QObject {
    Q_OBJECT
public:
    explicit RomaneioJanela(TF_OrdemCompraDetalhe& janela);
    ~RomaneioJanela() override;

    // The record window's matrix job (RDprint1) and its paper.
    cg::matrix::Papel papel;
    cg::matrix::Job RDprint1;
    // The slip last printed: the lot, the order's slaughter date, its weighing range.
    ContextoRomaneio contexto;
    // The header row of the lot printed last (its first row is the slip's header).
    std::unique_ptr<cg::Query> Q_PesagemCarcaca;

    void SpeedButton3Click();

private:
    // Layout N before the slip side registered its report says so.
    void relatorioIndisponivel();
    TF_OrdemCompraDetalhe& j_;
};
