/*
 * Turns a row source into an xlsx workbook with libxlsxwriter, and reads numbers out of display
 * text for the export that types its cells that way. The export is a single pass: titles go in row
 * 0, records follow from row 1, and the width each column needs is gathered on the way and applied
 * after the last row. The library puts the file together when the workbook is closed, so the close
 * has to be checked like the creation, and both report through the same throw.
 */
#include "platform/report/Spreadsheet.h"

#include "platform/core/Errors.h"
#include "platform/report/RowSource.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <xlsxwriter.h>

namespace cg::report {
namespace {

lxw_datetime toLxw(const QDateTime& dt)
{
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    // The library keeps seconds as a double, so milliseconds go in as a fraction: 7 s and 250 ms
    // become 7.25.
    d.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return d;
}

// `why` is the technical reason, a library message or the name of the call that failed; it travels
// beside the user's message, which names the path.
[[noreturn]] void fail(const QString& path, const char* why)
{
    throw Error(QStringLiteral("Erro ao gerar a planilha %1.").arg(path), QString::fromUtf8(why));
}

} // namespace

std::optional<double> readNumber(const QString& text)
{
    static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Brazilian reading comes first and wins where both would do: "1.234" is 1234. "12.5" is no
    // valid pt-BR grouping, so it falls through to the C locale and reads as 12.5.
    double v = ptBR.toDouble(t, &ok);
    if (ok)
        return v;
    v = QLocale::c().toDouble(t, &ok);
    if (ok)
        return v;
    return std::nullopt;
}

namespace {
std::optional<QDateTime> readDate(const QString& text)
{
    const QString t = text.trimmed();
    // A format must cover the whole text: "05/03/2024 10:30" fails the first for want of seconds
    // and matches the second. A bare date comes back at midnight, which the export uses to pick
    // the cell format.
    for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}
} // namespace

void exportSpreadsheet(RowSource& rows, const QString& path, const SpreadsheetOptions& options)
{
    const QString& sheetName = options.sheetName;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        fail(path, "workbook_new");
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    lxw_format* dateFmt = workbook_add_format(wb);
    format_set_num_format(dateFmt, "dd/mm/yyyy");
    lxw_format* dateTimeFmt = workbook_add_format(wb);
    format_set_num_format(dateTimeFmt, "dd/mm/yyyy hh:mm:ss");

    int fields = rows.fieldCount();
    if (options.maxColumns > 0)
        fields = std::min(fields, options.maxColumns);
    // The widths start at the library's default, so widening can raise a column but not shrink it.
    // The inner max keeps a negative field count from turning into a huge size.
    std::vector<double> widths(std::size_t(std::max(fields, 0)), LXW_DEF_COL_WIDTH);
    auto widen = [&](int c, qsizetype length) {
        widths[std::size_t(c)] = std::max(widths[std::size_t(c)], double(length));
    };
    for (int c = 0; c < fields; ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), rows.displayName(c).toUtf8().constData(), nullptr);
        widen(c, rows.displayName(c).size() + 3);
    }

    lxw_row_t r = 1;
    if (rows.first()) {
        do {
            for (int c = 0; c < fields; ++c) {
                const QVariant v = rows.value(c);
                const auto col = lxw_col_t(c);
                // A null value leaves its cell unwritten and has no say in the column's width.
                if (v.isNull() || !v.isValid())
                    continue;
                widen(c, rows.displayText(c).size() + 5);
                if (options.typeFromText) {
                    const QString text = rows.displayText(c);
                    if (const auto n = readNumber(text)) {
                        worksheet_write_number(ws, r, col, *n, nullptr);
                    } else if (const auto d = readDate(text)) {
                        lxw_datetime dt = toLxw(*d);
                        // Text carries no type, so midnight decides: "05/03/2024 00:00:00" is
                        // shown as a date alone.
                        worksheet_write_datetime(ws, r, col, &dt, d->time() == QTime(0, 0) ? dateFmt : dateTimeFmt);
                    } else {
                        worksheet_write_string(ws, r, col, text.toUtf8().constData(), nullptr);
                    }
                    continue;
                }
                switch (v.typeId()) {
                case QMetaType::Double:
                case QMetaType::Float:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                    worksheet_write_number(ws, r, col, v.toDouble(), nullptr);
                    break;
                case QMetaType::QDate: {
                    lxw_datetime d = toLxw(QDateTime(v.toDate(), QTime(0, 0)));
                    worksheet_write_datetime(ws, r, col, &d, dateFmt);
                    break;
                }
                // Here the type decides the format, not the time: a date-time at midnight still
                // shows 00:00:00.
                case QMetaType::QDateTime: {
                    lxw_datetime d = toLxw(v.toDateTime());
                    worksheet_write_datetime(ws, r, col, &d, dateTimeFmt);
                    break;
                }
                default:
                    worksheet_write_string(ws, r, col, rows.displayText(c).toUtf8().constData(), nullptr);
                    break;
                }
            }
            ++r;
        } while (rows.next());
    }
    // A title of 4 characters asks for 7, under the default of 8.43, and the column is left alone;
    // a value of 20 characters asks for 25 and widens it.
    if (options.widenColumns)
        for (int c = 0; c < fields; ++c)
            if (widths[std::size_t(c)] > LXW_DEF_COL_WIDTH)
                worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[std::size_t(c)], nullptr);
    // Closing also frees the workbook, so `wb`, `ws` and the formats must not be used after this
    // line.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        fail(path, lxw_strerror(err));
}

} // namespace cg::report
