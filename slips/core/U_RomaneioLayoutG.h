#pragma once
// The weighing report of layout G: the lot's weighings in two newspaper columns per page, sorted by
// product (species with quality or class, and condemnation), the header on every page, and a
// summary per product that keeps the condemned (sequestered) animals apart.
#include "platform/matrix/core/Matriz.h"

#include <QString>
#include <QStringList>

// Into an open job of 66 x 80 (the caller sets it up and closes it).
void imprimeRomaneioLayoutG(cg::matrix::Job& job, double id_lote_abate);
// As a job of its own: on paper (the print dialog) with the columns above when `toPrinter`; else
// into the file `fileName`, where a character is a column: 92 columns, the right column at 47 and
// the page-wide rules 92 long. The job is closed on every path.
void geraRomaneioLayoutGArquivo(cg::matrix::Job& job, bool toPrinter, const QString& fileName, double id_lote_abate);

// The position of the last weighing printed in the left column of the last page, of n weighings.
int colunaEsquerdaUltimaPaginaLayoutG(int n);

QStringList SqlCabecalhoLayoutG();
QStringList SqlPesagensLayoutG();
QStringList SqlResumoLayoutG();
