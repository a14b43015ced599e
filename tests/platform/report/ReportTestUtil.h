#pragma once
// Helpers of the report tests: running the tools that read outputs back.
#include <QProcess>
#include <QString>
#include <QStringList>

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

inline QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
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
