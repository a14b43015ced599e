#pragma once
// Spreadsheet export (Excel 2007 format): a header row with the display names of the fields and
// one row per record; numbers stay numbers, dates become date-times, everything else is written
// as its display text (so "00123" stays text).
#include <QString>
#include <optional>

namespace cg::report {

class RowSource;

struct SpreadsheetOptions {
    QString sheetName = QStringLiteral("Relatório");
    // Only the first fields (0: all of them).
    int maxColumns = 0;
    // Cells typed by their display text instead of the value's type: a text that reads as a
    // number becomes a number, one that reads as a date a date-time, anything else text.
    bool typeFromText = false;
    // Widens each column to its title's length + 3 and to its longest value's length + 5.
    bool widenColumns = false;
};

// Writes the rows into `path`, one sheet. Throws cg::Error on failure.
void exportSpreadsheet(RowSource& rows, const QString& path, const SpreadsheetOptions& options = {});

// The number a text reads as (pt-BR "1.234,56" or "1234.56"), if it reads as one.
std::optional<double> readNumber(const QString& text);

} // namespace cg::report
