#pragma once
// The slaughter slip report of one lot (slip layout N): one line per slaughter record with its
// carcass weight and classification, the lot's weight balance between farm and plant, the
// occurrences that cost weight, the slaughter summary and the negotiation of the lot's value.
// Yields and loss are written as the plant's server writes numbers ("52,9 %", "100 %", "0 %").
#include "platform/db/Query.h"

#include <QStringList>
#include <memory>

QStringList SqlRelatorioRomaneioAbate(); // QRelatorio (:id_lote_abate)
QStringList SqlRomaneioOcorrencias();    // Q_Ocorrencias
QStringList SqlRomaneioResumoAbate();    // Q_ResumoAbate
QStringList SqlRomaneioNegociacao();     // Q_Negociacao

struct RomaneioAbate {
    RomaneioAbate();
    std::unique_ptr<cg::Query> QRelatorio, Q_Ocorrencias, Q_ResumoAbate, Q_Negociacao;
    // Closes, binds the lot and opens the four, in this order.
    void abre(double idLoteAbate);
};
