#pragma once
// Spreadsheet export (Excel 2007 format): a header row with the display names of the fields and
// one row per record; numbers stay numbers, dates become date-times, everything else is written
// as its display text (so "00123" stays text).
#include <QString>

namespace cg::report {

class RowSource;

// Writes the rows into `path`, one sheet named `sheetName`. Throws cg::Error on failure.
void exportSpreadsheet(RowSource& rows, const QString& path,
                       const QString& sheetName = QStringLiteral("Relatório"));

} // namespace cg::report
