#pragma once
// The print button of the slaughter-lots page, "Imprime Romaneio de Abate" (SpeedButton3): the slip
// of the lot under the cursor in the configured layout, on the record window's matrix job (its
// print dialog, the printer or the preview) or in a report's preview.
#include "platform/matrix/Papel.h"
#include "platform/matrix/core/Matriz.h"
#include "slips/core/U_RomaneioContexto.h"

#include <QObject>
#include <functional>

class TF_OrdemCompraDetalhe;

class RomaneioJanela : public QObject {
    Q_OBJECT
public:
    explicit RomaneioJanela(TF_OrdemCompraDetalhe& janela);

    // The record window's matrix job (RDprint1) and its paper.
    cg::matrix::Papel papel;
    cg::matrix::Job RDprint1;
    // The slip last printed: the lot, the order's slaughter date, its weighing range.
    ContextoRomaneio contexto;

    void SpeedButton3Click();

private:
    // The report layouts whose windows are not part of this build say so.
    void relatorioIndisponivel();
    TF_OrdemCompraDetalhe& j_;
};
