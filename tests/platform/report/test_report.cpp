#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/report/Spreadsheet.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cg::report;

namespace {

// Sixty cattle lots in three raisers: enough rows for more than one A4 page.
TableRowSource lots()
{
    TableRowSource src({QStringLiteral("PECUARISTA"), QStringLiteral("LOTE"), QStringLiteral("PESO")}, {});
    const QStringList raisers{QStringLiteral("ANTÔNIO"), QStringLiteral("BEATRIZ"), QStringLiteral("CARLOS")};
    for (int i = 0; i < 60; ++i)
        src.addRow({raisers[i / 20], QStringLiteral("L%1").arg(i + 1, 3, 10, QLatin1Char('0')), 450.5 + i});
    return src;
}

// A report with every band kind.
void buildFull(Report& r, TableRowSource& src)
{
    r.title = QStringLiteral("Lotes por pecuarista");
    r.setRowSource(&src);
    r.pageHeader().height = 15;
    r.pageHeader().addText(QStringLiteral("RELATÓRIO DE LOTES"), QRectF(0, 0, 190, 8)).name = QStringLiteral("titulo");
    r.columnHeader().height = 7;
    r.columnHeader().addText(QStringLiteral("Lote"), QRectF(0, 0, 40, 6));
    r.columnHeader().addText(QStringLiteral("Peso"), QRectF(50, 0, 40, 6));
    Group& g = r.addGroup(QStringLiteral("pecuarista"));
    g.header.height = 8;
    g.header.addField(QStringLiteral("PECUARISTA"), QRectF(0, 0, 100, 7)).format =
        [](const QVariant& v) { return QStringLiteral("Pecuarista: ") + v.toString(); };
    g.footer.height = 8;
    Item& total = g.footer.addText({}, QRectF(0, 0, 100, 7));
    total.name = QStringLiteral("total");
    g.footer.beforePrint = [&r, &total](Band&) {
        total.text = QStringLiteral("Fim de ") + r.value(QStringLiteral("PECUARISTA")).toString();
        return true;
    };
    r.detail().height = 6;
    r.detail().addField(QStringLiteral("LOTE"), QRectF(0, 0, 40, 5)).name = QStringLiteral("lote");
    r.detail().addField(QStringLiteral("PESO"), QRectF(50, 0, 40, 5));
    r.summary().height = 10;
    r.summary().addText(QStringLiteral("Total de lotes: 60"), QRectF(0, 0, 100, 8));
    r.pageFooter().height = 8;
    r.pageFooter().addLine(QPointF(0, 0), QPointF(190, 0));
    r.pageFooter().addSysData(SysData::DateTime, QRectF(0, 1, 80, 6), QStringLiteral("Emissão: "));
    Item& pg = r.pageFooter().addSysData(SysData::PageNumber, QRectF(120, 1, 40, 6), QStringLiteral("Página: "));
    pg.name = QStringLiteral("pagina");
    r.pageFooter().addSysData(SysData::PageCount, QRectF(160, 1, 30, 6), QStringLiteral("de "));
}

} // namespace

TEST(Report, EveryBandKindLaysOutPagesAndWritesThemToPdf)
{
    cg::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)));
    TableRowSource src = lots();
    Report r;
    buildFull(r, src);
    const Document doc = r.generate();
    ASSERT_GE(doc.pages.size(), 2);

    // Page header and column header open each page; the footer sits at the bottom margin.
    for (const Page& page : doc.pages) {
        ASSERT_EQ(page.find(QStringLiteral("RELATÓRIO DE LOTES")).size(), 1);
        EXPECT_DOUBLE_EQ(page.find(QStringLiteral("Lote")).first().rect.top(), 25.0);
        const PageItem* number = page.findByName(QStringLiteral("pagina"));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->text, QStringLiteral("Página: %1").arg(page.number));
        EXPECT_DOUBLE_EQ(number->rect.top(), 297.0 - 10 - 8 + 1);
        EXPECT_EQ(page.find(QStringLiteral("de %1").arg(doc.pages.size())).size(), 1);
        for (const PageItem& i : page.items) {
            if (i.band != BandKind::PageFooter) {
                EXPECT_LE(i.rect.bottom(), 297.0 - 10 - 8) << i.text.toStdString();
            }
        }
    }
    // Group header before each raiser's first lot, footer (with the last row's values) after.
    QStringList sequence;
    for (const Page& page : doc.pages)
        for (const PageItem& i : page.items)
            if (i.band == BandKind::GroupHeader || i.band == BandKind::GroupFooter || i.band == BandKind::Summary)
                sequence << i.text;
    EXPECT_EQ(sequence, (QStringList{QStringLiteral("Pecuarista: ANTÔNIO"), QStringLiteral("Fim de ANTÔNIO"),
                                     QStringLiteral("Pecuarista: BEATRIZ"), QStringLiteral("Fim de BEATRIZ"),
                                     QStringLiteral("Pecuarista: CARLOS"), QStringLiteral("Fim de CARLOS"),
                                     QStringLiteral("Total de lotes: 60")}));
    EXPECT_EQ(doc.pages.first().find(QStringLiteral("450,5")).size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lotes.pdf"));
    writePdf(doc, pdf);
    const QString text = reporttest::pdfText(pdf);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), doc.pages.size()) << text.toStdString();
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("RELATÓRIO DE LOTES")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página: %1").arg(i + 1))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Emissão: 05/03/2024 14:30:00")));
    }
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Pecuarista: ANTÔNIO")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("L001")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Total de lotes: 60")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Fim de CARLOS")));

    // The same pages as an image: the page's size at the resolution, ink where the text is.
    const QImage img = renderImage(doc, 0, 100);
    EXPECT_NEAR(img.width(), 210 / 25.4 * 100, 1);
    EXPECT_NEAR(img.height(), 297 / 25.4 * 100, 1);
    auto inkIn = [&](const QRectF& mm) {
        int ink = 0;
        for (int y = int(mm.top() * 100 / 25.4); y < int(mm.bottom() * 100 / 25.4); ++y)
            for (int x = int(mm.left() * 100 / 25.4); x < int(mm.right() * 100 / 25.4); ++x)
                ink += qGray(img.pixel(x, y)) < 128;
        return ink;
    };
    EXPECT_GT(inkIn(QRectF(10, 10, 100, 8)), 20);     // title
    EXPECT_EQ(inkIn(QRectF(150, 150, 50, 50)), 0);     // nothing printed there
}

namespace {

// Writes the document's pages as the renderer did before it kept the texts it lays out: every
// text through QPainter::drawText, its font set item by item.
void writeWithDrawText(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("TORVA - Sistemas Corporativos"));
    writer.setResolution(600);
    QPageLayout layout = doc.layout;
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageLayout(layout);
    QPainter p(&writer);
    const double dpm = 600 / 25.4;
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        for (const PageItem& it : doc.pages[i].items) {
            p.setFont(it.font);
            p.setPen(it.color);
            const QRectF r(it.rect.x() * dpm, it.rect.y() * dpm, it.rect.width() * dpm, it.rect.height() * dpm);
            p.drawText(r, int(it.alignment) | (it.wordWrap ? Qt::TextWordWrap : 0), it.text);
        }
        p.restore();
    }
}

// A PDF file's bytes without its creation time.
QByteArray pdfWithoutDate(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    return QString::fromLatin1(f.readAll()).remove(date).toLatin1();
}

} // namespace

TEST(Report, PdfTextsPrintWhereDrawTextPrintsThem)
{
    // Texts laid out once and drawn again must give the PDF drawText gives, glyph for glyph:
    // every alignment, kerned pairs, accents, texts wider than their item (clipped), a repeated
    // text on a later page, and the texts drawText keeps (wrapped, broken, underlined).
    QFont bold(QStringLiteral("Arial"), 10);
    bold.setBold(true);
    QFont underlined(QStringLiteral("Arial"), 8);
    underlined.setUnderline(true);
    struct Case { QString text; Qt::Alignment alignment; double width; QFont font; bool wordWrap; };
    const Case cases[] = {
        {QStringLiteral("AVATAR To Wa Yo 11 fi fl"), Qt::AlignLeft | Qt::AlignVCenter, 80, {}, false},
        {QStringLiteral("PECUARISTA 12"), Qt::AlignRight | Qt::AlignVCenter, 60, {}, false},
        {QStringLiteral("Relatório de Ordens de Compra"), Qt::AlignHCenter | Qt::AlignTop, 120, bold, false},
        {QStringLiteral("1.234.567,89"), Qt::AlignRight | Qt::AlignBottom, 30, {}, false},
        {QStringLiteral("AÇÃO ofício café"), Qt::AlignLeft, 50, bold, false},
        {QStringLiteral("Um texto bem mais largo do que o item que o recebe"), Qt::AlignLeft | Qt::AlignVCenter, 20, {}, false},
        {QStringLiteral("Largo demais à direita também"), Qt::AlignRight | Qt::AlignVCenter, 15, bold, false},
        {QStringLiteral(" espaços "), Qt::AlignRight | Qt::AlignVCenter, 40, {}, false},
        {QString(), Qt::AlignLeft, 40, {}, false},
        {QStringLiteral("quebra em\nduas linhas"), Qt::AlignLeft | Qt::AlignTop, 60, {}, false},
        {QStringLiteral("um texto que se parte em várias linhas dentro do item"), Qt::AlignLeft | Qt::AlignTop, 30, {}, true},
        {QStringLiteral("sublinhado"), Qt::AlignLeft | Qt::AlignVCenter, 40, underlined, false},
        {QStringLiteral("PECUARISTA 12"), Qt::AlignLeft | Qt::AlignVCenter, 60, bold, false},
    };
    Report r;
    r.title = QStringLiteral("Textos");
    r.detail().height = 140;
    r.detail().pageBreakAfter = true;
    double y = 0;
    for (const Case& c : cases) {
        Item& item = r.detail().addText(c.text, QRectF(10, y, c.width, 8));
        item.alignment = c.alignment;
        item.wordWrap = c.wordWrap;
        if (c.font != QFont())
            item.font = c.font;
        y += 10;
    }
    TableRowSource twice({QStringLiteral("N")}, {{1}, {2}});
    r.setRowSource(&twice);
    const Document doc = r.generate();
    ASSERT_EQ(doc.pages.size(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("textos.pdf"));
    const QString reference = dir.filePath(QStringLiteral("referencia.pdf"));
    writePdf(doc, pdf);
    writeWithDrawText(doc, reference);
    const QByteArray written = pdfWithoutDate(pdf);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written, pdfWithoutDate(reference));
    EXPECT_EQ(reporttest::pdfText(pdf), reporttest::pdfText(reference));
}

TEST(Report, PageSizesAndOrientations)
{
    struct Case { QPageSize::PageSizeId size; QPageLayout::Orientation o; double w, h; };
    const Case cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, 210, 297},
        {QPageSize::A4, QPageLayout::Landscape, 297, 210},
        {QPageSize::Letter, QPageLayout::Portrait, 215.9, 279.4},
        {QPageSize::Letter, QPageLayout::Landscape, 279.4, 215.9},
    };
    for (const Case& c : cases) {
        Report r;
        r.setPageSize(c.size);
        r.setOrientation(c.o);
        r.pageFooter().height = 5;
        r.pageFooter().addSysData(SysData::PageNumber, QRectF(0, 0, 20, 5));
        const Document doc = r.generate();
        EXPECT_NEAR(doc.pageSizeMm().width(), c.w, 0.2);
        EXPECT_NEAR(doc.pageSizeMm().height(), c.h, 0.2);
        EXPECT_NEAR(r.contentWidth(), c.w - 20, 0.2);
        ASSERT_EQ(doc.pages.size(), 1);
        EXPECT_NEAR(doc.pages[0].items[0].rect.top(), c.h - 10 - 5, 0.2);
        const QImage img = renderImage(doc, 0, 50);
        EXPECT_EQ(img.width() > img.height(), c.o == QPageLayout::Landscape);
    }
}

TEST(Report, HooksSkipBandsAndItemsAddedAtRunTimePrint)
{
    TableRowSource src({QStringLiteral("N")}, {{1}, {2}, {3}, {4}});
    Report r;
    r.setRowSource(&src);
    r.detail().height = 5;
    r.detail().addField(QStringLiteral("n"), QRectF(0, 0, 20, 5));
    // Odd rows only; the first hook adds a column to the band while the report is built.
    r.beforePrint = [](Report& rep) { rep.detail().addText(QStringLiteral("x"), QRectF(30, 0, 10, 5)); };
    r.detail().beforePrint = [&r](Band&) { return r.value(QStringLiteral("N")).toInt() % 2 == 1; };
    const Document doc = r.generate();
    ASSERT_EQ(doc.pages.size(), 1);
    QStringList texts;
    for (const PageItem& i : doc.pages[0].items)
        texts << i.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("x")}));
    EXPECT_DOUBLE_EQ(doc.pages[0].items[2].rect.top(), 15.0);

    // A field the rows do not have is an error, not an empty column.
    r.detail().addField(QStringLiteral("NAO_EXISTE"), QRectF(50, 0, 10, 5));
    EXPECT_THROW(r.generate(), cg::Error);
}

TEST(Report, DetailWithoutRowsPrintsOnceAndPageBreaksSplitRows)
{
    Report single;
    single.detail().height = 100;
    single.detail().addText(QStringLiteral("único"), QRectF(0, 0, 50, 5));
    EXPECT_EQ(single.generate().pages.size(), 1);

    TableRowSource src({QStringLiteral("N")}, {{1}, {2}, {3}});
    Report perRow;
    perRow.setRowSource(&src);
    perRow.detail().height = 50;
    perRow.detail().pageBreakAfter = true;
    perRow.detail().addField(QStringLiteral("N"), QRectF(0, 0, 50, 5));
    const Document doc = perRow.generate();
    ASSERT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(doc.pages[2].items[0].text, QStringLiteral("3"));
}

TEST(Report, BarCodesAndQrCodesScan)
{
    if (reporttest::run(QStringLiteral("zbarimg"), {QStringLiteral("--version")}).isEmpty())
        GTEST_SKIP() << "zbarimg missing";
    const QString digits = QStringLiteral("23797000000012345001234567890123456789012345");
    Report r;
    r.detail().height = 80;
    r.detail().addBarcode(digits, QRectF(5, 5, 103, 13));
    r.detail().addQrCode(QStringLiteral("00020126360014BR.GOV.BCB.PIX0114+5511999999999"), QRectF(5, 30, 40, 40));
    const Document doc = r.generate();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("codes.png"));
    ASSERT_TRUE(renderImage(doc, 0, 300).save(png));
    const QString out = reporttest::run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    EXPECT_TRUE(out.contains(QStringLiteral("I2/5:") + digits)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("QR-Code:00020126360014BR.GOV.BCB.PIX0114+5511999999999"))) << out.toStdString();
}

TEST(Barcode, Interleaved2of5Elements)
{
    // Start, the pair 1-2 (bars of 1 interleaved with spaces of 2), stop.
    const QList<double> e = interleaved2of5Elements(QStringLiteral("12"), 3);
    EXPECT_EQ(e, (QList<double>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1, 1}));
    double sum = 0;
    for (double w : interleaved2of5Elements(QStringLiteral("12345"), 2.5))
        sum += w;
    EXPECT_DOUBLE_EQ(sum, interleaved2of5Units(5, 2.5));
    EXPECT_THROW(interleaved2of5Elements(QStringLiteral("12a4")), cg::Error);
}

TEST(Spreadsheet, TextStaysTextNumbersAndDatesKeepTheirType)
{
    TableRowSource src({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("PESO"),
                        QStringLiteral("QTDE"), QStringLiteral("DATA")},
                       {{QStringLiteral("00123"), QStringLiteral("JOÃO"), 12.5, 7, QDate(2024, 1, 31)},
                        {QStringLiteral("00456"), QVariant(), QVariant(), 8, QVariant()}});
    src.setDisplayNames({QStringLiteral("Código"), QStringLiteral("Nome")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planilha.xlsx"));
    exportSpreadsheet(src, path);

    const QStringList lines = reporttest::xlsxCells(path);
    const QStringList expected{
        QStringLiteral("SHEET ['Relatório']"),
        QStringLiteral("A1 s Código"), QStringLiteral("B1 s Nome"), QStringLiteral("C1 s PESO"),
        QStringLiteral("D1 s QTDE"), QStringLiteral("E1 s DATA"),
        QStringLiteral("A2 s 00123"), QStringLiteral("B2 s JOÃO"), QStringLiteral("C2 n 12.5"),
        QStringLiteral("D2 n 7"), QStringLiteral("E2 n 45322"),
        QStringLiteral("A3 s 00456"), QStringLiteral("D3 n 8"),
    };
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();

    EXPECT_THROW(exportSpreadsheet(src, dir.filePath(QStringLiteral("nao/existe/x.xlsx"))), cg::Error);
}
