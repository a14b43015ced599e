#pragma once
// Helpers of the report tests: running the tools that read outputs back, and the room a printed
// text really takes on the page.
#include "platform/report/Render.h"
#include "platform/report/Report.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace reporttest {

// Standard output of a program; empty when it cannot run.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The part of the page, in millimetres, that a text item's text covers across: its widest line
// placed by the item's alignment, measured in its font at the PDF's resolution, over the item's
// height. A wrapped item is taken as its own rectangle (its lines break inside it).
inline QRectF textExtent(const cg::report::PageItem& item)
{
    if (item.wordWrap)
        return item.rect;
    double width = 0;
    for (const QString& l : item.text.split(QLatin1Char('\n')))
        width = std::max(width, cg::report::textWidthMm(l, item.font));
    const QRectF& r = item.rect;
    const double x = item.alignment & Qt::AlignRight     ? r.right() - width
                   : item.alignment & Qt::AlignHCenter ? r.center().x() - width / 2
                                                         : r.left();
    return QRectF(x, r.top(), width, r.height());
}

inline QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// The words of a PDF file with their boxes in points, as pdftotext reads them.
struct PdfWord {
    int page = 0;          // from 1
    QRectF box;            // points, from the page's top-left corner
    QString text;
};
inline QList<PdfWord> pdfWords(const QString& path)
{
    QList<PdfWord> words;
    int page = 0;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString& line : run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")})
                                   .split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words.append({page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                          m.captured(5)});
    }
    return words;
}

// The cells of the first sheet of a spreadsheet file, one line each: "A1 s text" for a text cell,
// "B2 n 12.5" for a number; the first line names the sheets: "SHEET ['Relatório']"; widened
// columns follow as "WIDTH 1 12.7109375".
inline QStringList xlsxCells(const QString& path)
{
    const QString script = QStringLiteral(
        "import re,sys,zipfile\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "wb=z.read('xl/workbook.xml').decode()\n"
        "print('SHEET', re.findall(r'<sheet name=\"([^\"]*)\"',wb))\n"
        "ss=re.findall(r'<t[^>]*>([^<]*)</t>',z.read('xl/sharedStrings.xml').decode()) if 'xl/sharedStrings.xml' in z.namelist() else []\n"
        "for r,t,v in re.findall(r'<c r=\"([A-Z]+[0-9]+)\"(?: s=\"[0-9]+\")?(?: t=\"(\\w+)\")?><v>([^<]*)</v>',"
        "z.read('xl/worksheets/sheet1.xml').decode()):\n"
        "  print(r, t or 'n', ss[int(v)] if t=='s' else v)\n"
        "for a,w in re.findall(r'<col min=\"([0-9]+)\" max=\"[0-9]+\" width=\"([0-9.]+)\"',"
        "z.read('xl/worksheets/sheet1.xml').decode()):\n"
        "  print('WIDTH', a, w)\n");
    return run(QStringLiteral("python3"), {QStringLiteral("-c"), script, path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace reporttest
