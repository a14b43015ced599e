#pragma once
// The slaughter slips of layouts J (with the weights after the lot's discount, in bold) and I (the
// plain weights): one line per weighing by slaughter sequence and a summary per species, weight
// class, typification and discount. Each runs a whole job of its own (66 x 90 at 12 characters per
// inch): the print dialog when `toPrinter`, else the file `fileName`, which then prints nothing; the
// job is closed on every path.
#include "platform/matrix/core/Matriz.h"

#include <QString>
#include <QStringList>

void imprimeRomaneioLayoutJ(cg::matrix::Job& printer, bool toPrinter, const QString& fileName, double id_lote_abate);
// Layout I names the raiser, property and city of the lot's own header row.
void imprimeRomaneioLayoutI(cg::matrix::Job& printer, bool toPrinter, const QString& fileName, double id_lote_abate);

// The statements (:id_lote_abate / :ID_LOTE_ABATE): the header, the weighings by slaughter sequence
// (nulls last, then the id), the summary groups with the totals on every row.
QStringList SqlCabecalhoLayoutJ();
QStringList SqlPesagensLayoutJ();
QStringList SqlResumoLayoutJ();
