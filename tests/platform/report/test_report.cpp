/*
 * Checks the report engine from end to end. Tests fill a Report's bands with texts, fields, lines,
 * codes and hooks, call generate() to lay them out into a Document of pages in millimetres, and
 * then check the page items directly or what comes out of writePdf and renderImage. Outside
 * programs read the results back: poppler's tools for PDFs, zbarimg for bar codes. Row sources are
 * handed to a report by pointer, so they are declared in the test and outlive each generate(). The
 * bar code element widths and the spreadsheet export are tested on their own, without a Report.
 */
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/report/Spreadsheet.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cg::report;

namespace {

// Sixty cattle lots in three raisers: enough rows for more than one A4 page.
TableRowSource lots()
{
    TableRowSource src({QStringLiteral("PECUARISTA"), QStringLiteral("LOTE"), QStringLiteral("PESO")}, {});
    const QStringList raisers{QStringLiteral("ANTÔNIO"), QStringLiteral("BEATRIZ"), QStringLiteral("CARLOS")};
    // i / 20 gives rows 0 to 19 to the first raiser, 20 to 39 to the second and 40 to 59 to the
    // third. Rows of one raiser must stay adjacent, since a group closes when its field changes.
    // Row 0 is L001 with 450.5, row 59 is L060 with 509.5.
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
    // The group names its field in lower case while the source's column is PECUARISTA: field names
    // match whatever their case.
    Group& g = r.addGroup(QStringLiteral("pecuarista"));
    g.header.height = 8;
    g.header.addField(QStringLiteral("PECUARISTA"), QRectF(0, 0, 100, 7)).format =
        [](const QVariant& v) { return QStringLiteral("Pecuarista: ") + v.toString(); };
    g.footer.height = 8;
    // The text starts empty and is filled by the hook below each time the footer prints. The hook
    // keeps a reference to this item, so the item must stay where it is for as long as the report
    // can be generated.
    Item& total = g.footer.addText({}, QRectF(0, 0, 100, 7));
    total.name = QStringLiteral("total");
    // Runs just before the footer is laid out, while r.value() still reads the last row of the
    // group that is closing. With the next group's row it would print the wrong raiser. Returning
    // true lets the band print.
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
    // The name lets the test find this item with findByName on each page, although its text
    // changes from page to page.
    pg.name = QStringLiteral("pagina");
    // The page count is known only once all pages are laid out, yet it has to appear on the first
    // page too; the test looks for the final count on every page.
    r.pageFooter().addSysData(SysData::PageCount, QRectF(160, 1, 30, 6), QStringLiteral("de "));
}

} // namespace

TEST(Report, EveryBandKindLaysOutPagesAndWritesThemToPdf)
{
    // Fixes the time the footer prints, so that the PDF can be checked for the exact text
    // 05/03/2024 14:30:00. It has to be in place before generate().
    cg::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)));
    TableRowSource src = lots();
    Report r;
    buildFull(r, src);
    const Document doc = r.generate();
    // Sixty rows of 6 mm take 360 mm, more than the 247 mm an A4 body has left after margins,
    // headers and footer.
    ASSERT_GE(doc.pages.size(), 2);

    // Page header and column header open each page; the footer sits at the bottom margin.
    for (const Page& page : doc.pages) {
        ASSERT_EQ(page.find(QStringLiteral("RELATÓRIO DE LOTES")).size(), 1);
        // 10 mm of margin plus the 15 mm page header put the column header at 25 mm. Item
        // rectangles are measured from the corner of the paper, not from the margin.
        EXPECT_DOUBLE_EQ(page.find(QStringLiteral("Lote")).first().rect.top(), 25.0);
        const PageItem* number = page.findByName(QStringLiteral("pagina"));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->text, QStringLiteral("Página: %1").arg(page.number));
        // Paper height less the bottom margin and the 8 mm footer is 279 mm, where the band
        // starts; the item sits 1 mm down in it, at 280 mm.
        EXPECT_DOUBLE_EQ(number->rect.top(), 297.0 - 10 - 8 + 1);
        EXPECT_EQ(page.find(QStringLiteral("de %1").arg(doc.pages.size())).size(), 1);
        for (const PageItem& i : page.items) {
            if (i.band != BandKind::PageFooter) {
                // Body bands must end above the footer's top edge, 279 mm, even on the page where
                // the rows run out of room.
                EXPECT_LE(i.rect.bottom(), 297.0 - 10 - 8) << i.text.toStdString();
            }
        }
    }
    // Group header before each raiser's first lot, footer (with the last row's values) after.
    QStringList sequence;
    // Items are stored in printing order, so walking the pages and their items gives the order in
    // which the bands were printed.
    for (const Page& page : doc.pages)
        for (const PageItem& i : page.items)
            if (i.band == BandKind::GroupHeader || i.band == BandKind::GroupFooter || i.band == BandKind::Summary)
                sequence << i.text;
    // Each raiser appears once although the rows cross a page: a page break inside a group does
    // not repeat its header. The last group closes before the summary prints.
    EXPECT_EQ(sequence, (QStringList{QStringLiteral("Pecuarista: ANTÔNIO"), QStringLiteral("Fim de ANTÔNIO"),
                                     QStringLiteral("Pecuarista: BEATRIZ"), QStringLiteral("Fim de BEATRIZ"),
                                     QStringLiteral("Pecuarista: CARLOS"), QStringLiteral("Fim de CARLOS"),
                                     QStringLiteral("Total de lotes: 60")}));
    // The number 450.5 of the first lot comes out with a decimal comma without any format function
    // on the field.
    EXPECT_EQ(doc.pages.first().find(QStringLiteral("450,5")).size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lotes.pdf"));
    writePdf(doc, pdf);
    const QString text = reporttest::pdfText(pdf);
    // pdftotext ends each page with a form feed, so the split leaves an empty part after the last
    // page, which must be skipped for the counts to agree.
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
    // 210 mm at 100 dots per inch is 826.8 pixels and 297 mm is 1169.3; the tolerance of one pixel
    // allows either rounding.
    EXPECT_NEAR(img.width(), 210 / 25.4 * 100, 1);
    EXPECT_NEAR(img.height(), 297 / 25.4 * 100, 1);
    // Counts the dark pixels in a rectangle given in millimetres from the paper's corner. At 100
    // dpi a millimetre is 3.94 pixels, so x = 150 mm becomes column 590. The rectangle has to lie
    // inside the page, as the pixels are read without a bounds check.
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

// Writes the document's pages through Qt's own PDF engine, every text through
// QPainter::drawText with its font set item by item: the rendering the report's writer follows.
void writeWithDrawText(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setResolution(600);
    // A copy of the document's layout with its margins removed: the item rectangles already
    // include the margins, and a painter that started at the margin would shift every text by them
    // once more.
    QPageLayout layout = doc.layout;
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageLayout(layout);
    QPainter p(&writer);
    // Dots per millimetre at the resolution set on the writer, 23.62; the two must change
    // together. An item at x = 10 mm is drawn at 236.2.
    const double dpm = 600 / 25.4;
    for (int i = 0; i < doc.pages.size(); ++i) {
        // The writer starts with its first page open, so a new page is asked for only from the
        // second on. Otherwise the file would begin with a blank page.
        if (i > 0)
            writer.newPage();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // Draws texts and nothing else: lines, frames, backgrounds and images are ignored, so this
        // serves as a reference only for documents made of text items.
        for (const PageItem& it : doc.pages[i].items) {
            p.setFont(it.font);
            p.setPen(it.color);
            const QRectF r(it.rect.x() * dpm, it.rect.y() * dpm, it.rect.width() * dpm, it.rect.height() * dpm);
            // drawText clips to the rectangle unless told otherwise, which gives the reference the
            // cut texts that the cases wider than their item need.
            p.drawText(r, int(it.alignment) | (it.wordWrap ? Qt::TextWordWrap : 0), it.text);
        }
        p.restore();
    }
}

// What poppler complains of while it reads the file's text and draws its pages.
QString popplerWarnings(const QString& pdf, const QString& dir)
{
    QString warnings;
    // Two runs, told apart by their number of arguments: two go to pdftotext, which writes the
    // text to standard output, and four to pdftoppm, which draws the pages at 30 dpi into files
    // starting with "w" in dir. The output itself is not looked at, just the error stream.
    for (const QStringList& args : {QStringList{pdf, QStringLiteral("-")},
                                    QStringList{QStringLiteral("-r"), QStringLiteral("30"), pdf, dir + QStringLiteral("/w")}}) {
        QProcess p;
        p.start(args.size() == 2 ? QStringLiteral("pdftotext") : QStringLiteral("pdftoppm"), args);
        p.waitForFinished(60000);
        warnings += QString::fromUtf8(p.readAllStandardError());
    }
    return warnings;
}

} // namespace

TEST(Report, PdfTextsPrintWhereDrawTextPrintsThem)
{
    // The report's PDF writer lays texts out as drawText does and shows each as one string of
    // glyphs; Qt's engine writes a glyph at a time, so the files differ byte for byte. What
    // must hold is what a reader gets: the same text, word for word, in the same places (the
    // word boxes pdftotext reads), for every alignment, kerned pairs, ligatures, accents, texts
    // wider than their item (clipped), a repeated text on a later page, texts that wrap, break
    // or are underlined, and numbers, dates and times (placed without shaping).
    QFont bold(QStringLiteral("Arial"), 10);
    bold.setBold(true);
    QFont underlined(QStringLiteral("Arial"), 8);
    underlined.setUnderline(true);
    struct Case { QString text; Qt::Alignment alignment; double width; QFont font; bool wordWrap; };
    // An empty font in a case means that the item keeps the font the report gives it.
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
        {QStringLiteral("-1.234,50%"), Qt::AlignRight | Qt::AlignVCenter, 30, {}, false},
        {QStringLiteral("31/12/2024"), Qt::AlignHCenter | Qt::AlignVCenter, 30, bold, false},
        {QStringLiteral("14:05:09+1/7"), Qt::AlignLeft | Qt::AlignVCenter, 30, {}, false},
    };
    Report r;
    r.title = QStringLiteral("Textos");
    // Holds the sixteen cases at 10 mm each, 160 mm in all, and still fits the body of one A4
    // page. More cases need a taller band.
    r.detail().height = 170;
    r.detail().pageBreakAfter = true;
    double y = 0;
    for (const Case& c : cases) {
        Item& item = r.detail().addText(c.text, QRectF(10, y, c.width, 8));
        item.alignment = c.alignment;
        item.wordWrap = c.wordWrap;
        // A default-built QFont stands for "not set" and must not be assigned, or the item would
        // lose the report's own font.
        if (c.font != QFont())
            item.font = c.font;
        y += 10;
    }
    // The two rows do not feed any field. They make the same band print twice, and pageBreakAfter
    // puts the second copy on page 2, where the repeated texts are tested. The break after the
    // last row adds no third page.
    TableRowSource twice({QStringLiteral("N")}, {{1}, {2}});
    r.setRowSource(&twice);
    const Document doc = r.generate();
    ASSERT_EQ(doc.pages.size(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("textos.pdf"));
    const QString reference = dir.filePath(QStringLiteral("referencia.pdf"));
    writePdf(doc, pdf);
    writeWithDrawText(doc, reference);
    EXPECT_EQ(popplerWarnings(pdf, dir.path()), QString());
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("AVATAR To Wa Yo 11 fi fl"))) << text.toStdString();
    EXPECT_EQ(text, reporttest::pdfText(reference));
    const QList<reporttest::PdfWord> words = reporttest::pdfWords(pdf);
    const QList<reporttest::PdfWord> expected = reporttest::pdfWords(reference);
    // The loop below indexes both lists with the same i, so a different count has to stop the test
    // here.
    ASSERT_EQ(words.size(), expected.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(words[i].page, expected[i].page);
        EXPECT_EQ(words[i].text, expected[i].text);
        // Compares the four edges of the word's box one at a time, so a failure shows whether the
        // word moved or changed its size.
        for (auto [got, want] : {std::pair{words[i].box.left(), expected[i].box.left()},
                                 std::pair{words[i].box.right(), expected[i].box.right()},
                                 std::pair{words[i].box.top(), expected[i].box.top()},
                                 std::pair{words[i].box.bottom(), expected[i].box.bottom()}})
            EXPECT_NEAR(got, want, 0.05);
    }
}

TEST(Report, PdfPagesLookAsThePainterDrawsThem)
{
    // A page with what reports draw, in the PDF as poppler renders it and as QPainter draws it
    // into an image: compared over cells of half a millimetre, a glyph of another shape, size or
    // place, a missing line or bar, or a shifted image shows.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm missing";
    Report r;
    r.title = QStringLiteral("Página de teste");
    // With no row source the detail band prints once, so this single band is the whole page.
    r.detail().height = 250;
    Band& b = r.detail();
    QFont big(QStringLiteral("Arial"), 16);
    big.setBold(true);
    Item& title = b.addText(QStringLiteral("Relatório de Ordens de Compra"), QRectF(0, 0, 190, 10));
    title.font = big;
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    b.addText(QStringLiteral("Pecuarista: JOSÉ DA SILVA AVATAR"), QRectF(0, 14, 120, 6));
    Item& value = b.addText(QStringLiteral("1.234.567,89"), QRectF(120, 14, 70, 6));
    value.alignment = Qt::AlignRight | Qt::AlignVCenter;
    value.color = QColor(30, 60, 200);
    Item& small = b.addText(QStringLiteral("Emissão: 05/03/2024 14:30:00 — Página 1 de 3"), QRectF(0, 22, 190, 4));
    small.font = QFont(QStringLiteral("Arial"), 6);
    Item& framed = b.addText(QStringLiteral("um texto que se parte em várias linhas dentro de um item com moldura"),
                             QRectF(0, 30, 60, 20));
    framed.wordWrap = true;
    framed.frame = true;
    framed.alignment = Qt::AlignLeft | Qt::AlignTop;
    Item& shaded = b.addText(QStringLiteral("Total"), QRectF(70, 30, 40, 8));
    shaded.background = QColor(200, 200, 200);
    b.addLine(QPointF(0, 55), QPointF(190, 55), 0.5);
    b.addRect(QRectF(120, 30, 70, 20), 0.3).background = QColor(240, 220, 180);
    b.addBarcode(QStringLiteral("23797000000012345001234567890123456789012345"), QRectF(0, 60, 103, 13));
    // A logo at about the rendering's resolution (the renderers smooth enlargements differently).
    QImage logo(320, 160, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared first. The loop then paints red
    // squares of 40 pixels, 5 mm on the page, in a checkerboard; the others stay transparent and
    // must show the white paper. The 320 pixels over 40 mm are 203 dpi, close to the 200 dpi of
    // the rendering.
    logo.fill(Qt::transparent);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x)
            if ((x / 40 + y / 40) % 2 == 0)
                logo.setPixelColor(x, y, QColor(200, 30, 30));
    b.addImage(logo, QRectF(120, 60, 40, 20));
    b.addQrCode(QStringLiteral("00020126360014BR.GOV.BCB.PIX0114+5511999999999"), QRectF(165, 60, 25, 25));
    const Document doc = r.generate();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pagina.pdf"));
    writePdf(doc, pdf);
    EXPECT_EQ(popplerWarnings(pdf, dir.path()), QString());
    const double dpi = 200;
    // With -singlefile pdftoppm adds no page number to the name, so the image is found as pdf.png.
    reporttest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("pdf"))});
    // One byte per pixel, as the cell means read the scan lines directly as grey values; the other
    // image is converted the same way before the comparison.
    const QImage rendered = QImage(dir.filePath(QStringLiteral("pdf.png"))).convertToFormat(QImage::Format_Grayscale8);
    // QPainter's page at the same size, laid out at the PDF's resolution (as drawText lays it
    // out for the PDF engine) and scaled down.
    QImage drawn(rendered.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    // The painter takes its resolution from the image, so this must be set before it is created.
    // The page is then laid out at 600 dpi and the scale of 200 / 600 shrinks it to the size of
    // the rendered one.
    drawn.setDotsPerMeterX(qRound(600 / 0.0254));
    drawn.setDotsPerMeterY(qRound(600 / 0.0254));
    {
        // The inner block ends the painter before the image is converted and replaced below; an
        // image must not be replaced while it is being painted on.
        QPainter p(&drawn);
        p.scale(dpi / 600, dpi / 600);
        renderPage(doc, 0, p);
    }
    drawn = drawn.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(rendered.isNull());
    // At 200 dpi the page is 1653.5 by 2338.6 pixels.
    EXPECT_NEAR(rendered.width(), 210 / 25.4 * dpi, 2);
    EXPECT_NEAR(rendered.height(), 297 / 25.4 * dpi, 2);
    // Mean grey per cell of half a millimetre. The two renderers smooth edges differently and
    // may round an edge to the next pixel: each cell is compared with the rendered page moved
    // by up to a pixel each way, and may differ by a fifth of the scale, never by more.
    const int cell = qRound(dpi / 25.4 / 2);
    const auto mean = [cell](const QImage& img, int x0, int y0) {
        int sum = 0;
        for (int y = y0; y < y0 + cell; ++y)
            for (int x = x0; x < x0 + cell; ++x)
                sum += img.constScanLine(y)[x];
        return sum / double(cell * cell);
    };
    int worst = 0, inked = 0;
    QString where;
    // Starts at 1 and leaves one pixel free at the far edges, because the rendered page is read
    // shifted by up to a pixel each way and the scan lines are not bounds-checked.
    for (int y = 1; y + cell + 1 <= std::min(rendered.height(), drawn.height()); y += cell)
        for (int x = 1; x + cell + 1 <= std::min(rendered.width(), drawn.width()); x += cell) {
            const double d = mean(drawn, x, y);
            // Counts the cells with visible ink in the painted page, for the check against a blank
            // page after the loop.
            inked += d < 200;
            // Keeps the smallest difference over the nine shifts. A cell with mean 100 in the
            // painted page, against 40 in place and 95 one pixel to the right, counts as 5 and not
            // 60.
            double best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    best = std::min(best, std::abs(mean(rendered, x + dx, y + dy) - d));
            if (qRound(best) > worst) {
                worst = qRound(best);
                where = QStringLiteral("%1 × %2 mm").arg(x * 25.4 / dpi, 0, 'f', 1).arg(y * 25.4 / dpi, 0, 'f', 1);
            }
        }
    // Two blank pages would agree perfectly, so the comparison means something only if enough of
    // the page is inked.
    EXPECT_GT(inked, 500);
    // 51 is a fifth of the 255 grey levels.
    EXPECT_LE(worst, 51) << "at " << where.toStdString();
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
        // The content width is the paper's less 10 mm of margin on either side: 190 mm for upright
        // A4.
        EXPECT_NEAR(r.contentWidth(), c.w - 20, 0.2);
        // A report with neither rows nor a detail band still gives one page with its footer. The
        // checks after this index that page, hence the assertion.
        ASSERT_EQ(doc.pages.size(), 1);
        // The footer is measured from the oriented height: 297 - 15 = 282 mm upright, 210 - 15 =
        // 195 mm in landscape.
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
    // Returning false skips the band for the current row; here the rows 2 and 4.
    r.detail().beforePrint = [&r](Band&) { return r.value(QStringLiteral("N")).toInt() % 2 == 1; };
    const Document doc = r.generate();
    ASSERT_EQ(doc.pages.size(), 1);
    QStringList texts;
    for (const PageItem& i : doc.pages[0].items)
        texts << i.text;
    // One "x" per printed row: the report's hook ran once, before the layout, and not again for
    // each row.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("x")}));
    // Item 2 is the "3" of the second printed row. It stands at 10 + 5 = 15 mm, so the skipped row
    // 2 took no space; a gap would put it at 20 mm.
    EXPECT_DOUBLE_EQ(doc.pages[0].items[2].rect.top(), 15.0);

    // A field the rows do not have is an error, not an empty column.
    r.detail().addField(QStringLiteral("NAO_EXISTE"), QRectF(50, 0, 10, 5));
    // Adding the field does not fail. The name is looked up against the rows when the report is
    // generated, and the error comes from there.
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
    // The three rows of 50 mm would fit on one page, so the three pages come from this flag alone.
    // No empty fourth page follows the last row.
    perRow.detail().pageBreakAfter = true;
    perRow.detail().addField(QStringLiteral("N"), QRectF(0, 0, 50, 5));
    const Document doc = perRow.generate();
    ASSERT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(doc.pages[2].items[0].text, QStringLiteral("3"));
}

TEST(Report, BarCodesAndQrCodesScan)
{
    // Empty output from the version call is taken to mean that the program is not installed.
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
    // Scans the rendered image rather than the element list, so size, quiet space and resolution
    // count too. The scanner needs the file, so the test stops if it cannot be saved.
    ASSERT_TRUE(renderImage(doc, 0, 300).save(png));
    const QString out = reporttest::run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    // Looks for the type together with the complete digits, as a scan that read just part of the
    // code must not pass.
    EXPECT_TRUE(out.contains(QStringLiteral("I2/5:") + digits)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("QR-Code:00020126360014BR.GOV.BCB.PIX0114+5511999999999"))) << out.toStdString();
}

TEST(Barcode, Interleaved2of5Elements)
{
    // Start, the pair 1-2 (bars of 1 interleaved with spaces of 2), stop.
    const QList<double> e = interleaved2of5Elements(QStringLiteral("12"), 3);
    // Bars and spaces alternate, starting with a bar, and 3 is the wide width. The start is 1 1 1
    // 1. Digit 1 gives the bars 3 1 1 1 3 and digit 2 the spaces 1 3 1 1 3, interleaved as 3 1, 1
    // 3, 1 1, 1 1, 3 3. The stop is 3 1 1. The sum is 4 + 18 + 5 = 27 units.
    EXPECT_EQ(e, (QList<double>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1, 1}));
    double sum = 0;
    // The width function must agree with the elements actually produced, here for an odd number of
    // digits and a fractional ratio, or a code would not fill the rectangle it is scaled to.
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
    // Names just the first two columns; the remaining three fall back to their field names in the
    // heading row.
    src.setDisplayNames({QStringLiteral("Código"), QStringLiteral("Nome")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planilha.xlsx"));
    exportSpreadsheet(src, path);

    const QStringList lines = reporttest::xlsxCells(path);
    // Each line is a cell, its type (s for text, n for number) and its value. The text 00123 keeps
    // its zeros because it is not turned into a number. The date 2024-01-31 is stored as its day
    // number, 45322. Null values leave no cell at all, so B3, C3 and E3 do not appear.
    const QStringList expected{
        QStringLiteral("SHEET ['Relatório']"),
        QStringLiteral("A1 s Código"), QStringLiteral("B1 s Nome"), QStringLiteral("C1 s PESO"),
        QStringLiteral("D1 s QTDE"), QStringLiteral("E1 s DATA"),
        QStringLiteral("A2 s 00123"), QStringLiteral("B2 s JOÃO"), QStringLiteral("C2 n 12.5"),
        QStringLiteral("D2 n 7"), QStringLiteral("E2 n 45322"),
        QStringLiteral("A3 s 00456"), QStringLiteral("D3 n 8"),
    };
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();

    // A folder that does not exist must be reported as an error, not end in a silently missing
    // file.
    EXPECT_THROW(exportSpreadsheet(src, dir.filePath(QStringLiteral("nao/existe/x.xlsx"))), cg::Error);
}

namespace {

// The texts of the document's items of the given band kinds, in printing order.
QStringList textsOf(const Document& doc, std::initializer_list<BandKind> kinds)
{
    // Items with an empty text stay in the list; the check of empty child tables counts on seeing
    // them.
    QStringList texts;
    for (const Page& page : doc.pages)
        for (const PageItem& i : page.items)
            if (std::find(kinds.begin(), kinds.end(), i.band) != kinds.end())
                texts << i.text;
    return texts;
}

} // namespace

TEST(Report, ChildTablesPrintTheirOwnRowsUnderEachOwnerRow)
{
    // Species of a lot, and under each its classifications; a classification's name shadows the
    // species' name of the same field, other fields read the owner's row.
    TableRowSource species({QStringLiteral("ESPECIE"), QStringLiteral("NOME")},
                           {{1, QStringLiteral("BOI")}, {2, QStringLiteral("VACA")}, {3, QStringLiteral("NOVILHA")}});
    // Species 3 has no entry, so its lookup gives an empty list and its table has no rows.
    const QHash<int, QList<QVariantList>> classes{
        {1, {{QStringLiteral("LEVE"), 10}, {QStringLiteral("PESADO"), 4}}},
        {2, {{QStringLiteral("MÉDIA"), 7}}},
    };
    // Declared outside the hook because the table keeps a pointer to it while its rows are
    // printed. The hook refills this one object for each owner row.
    TableRowSource classRows;
    Report r;
    r.setRowSource(&species);
    r.detail().height = 6;
    r.detail().addField(QStringLiteral("NOME"), QRectF(0, 0, 50, 5));
    ChildTable& t = r.detail().addChild();
    int opened = 0;
    // Called for each owner row before its table is laid out. At that moment r.value() reads the
    // owner's row, so ESPECIE selects the classifications, and the table's source is set from
    // them.
    t.beforePrint = [&](ChildTable& table) {
        ++opened;
        classRows = TableRowSource({QStringLiteral("NOME"), QStringLiteral("CABECAS")},
                                   classes.value(r.value(QStringLiteral("ESPECIE")).toInt()));
        table.source = &classRows;
    };
    t.header.height = 5;
    // The header reads the table's first row, not the owner's: "desde LEVE" under BOI.
    t.header.addField(QStringLiteral("nome"), QRectF(0, 0, 50, 5)).format =
        [](const QVariant& v) { return QStringLiteral("desde ") + v.toString(); };
    t.detail.height = 5;
    t.detail.addField(QStringLiteral("NOME"), QRectF(10, 0, 50, 5));
    // The child rows have no such column, so the value comes from the owner's row and repeats on
    // each line.
    t.detail.addField(QStringLiteral("ESPECIE"), QRectF(60, 0, 10, 5));
    Item& cab = t.detail.addField(QStringLiteral("CABECAS"), QRectF(70, 0, 10, 5));
    t.footer.height = 5;
    Item& last = t.footer.addText({}, QRectF(0, 0, 50, 5));
    // By now the table's last row is current, so the footer reads "até PESADO" under BOI.
    t.footer.beforePrint = [&](Band&) {
        last.text = QStringLiteral("até ") + r.value(QStringLiteral("NOME")).toString();
        return true;
    };

    Document doc = r.generate();
    // The hook also ran for NOVILHA, whose table turned out empty and printed nothing.
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(textsOf(doc, {BandKind::Detail, BandKind::ChildHeader, BandKind::ChildDetail, BandKind::ChildFooter}),
              (QStringList{QStringLiteral("BOI"), QStringLiteral("desde LEVE"), QStringLiteral("LEVE"), QStringLiteral("1"),
                           QStringLiteral("10"), QStringLiteral("PESADO"), QStringLiteral("1"), QStringLiteral("4"),
                           QStringLiteral("até PESADO"), QStringLiteral("VACA"), QStringLiteral("desde MÉDIA"),
                           QStringLiteral("MÉDIA"), QStringLiteral("2"), QStringLiteral("7"), QStringLiteral("até MÉDIA"),
                           QStringLiteral("NOVILHA")}));
    // Each band below the one before it.
    double y = 0;
    // Fields of one row share their top, so equal positions are accepted and only a step back up
    // the page fails.
    for (const PageItem& i : doc.pages[0].items) {
        EXPECT_GE(i.rect.top(), y - 1e-9) << i.text.toStdString();
        y = i.rect.top();
    }

    // Empty tables print their header and footer when asked, their own fields empty; a field no
    // source has is an error.
    t.printWhenEmpty = true;
    // The report can be generated again after a change; the hooks run once more and refill the
    // rows.
    doc = r.generate();
    // The first four texts are the headers and footers of the two filled tables. In the empty one
    // the header's format function is not applied, or it would print "desde ". The footer reads an
    // empty NOME instead of NOVILHA: the table's columns shadow the owner's even with no rows.
    EXPECT_EQ(textsOf(doc, {BandKind::ChildHeader, BandKind::ChildFooter}).mid(4),
              (QStringList{QString(), QStringLiteral("até ")}));
    cab.field = QStringLiteral("NAO_EXISTE");
    EXPECT_THROW(r.generate(), cg::Error);
}

TEST(Report, ChildTablesKeepTogetherOnAPage)
{
    // A4 with 10 mm margins: 277 mm of body. Owner rows of 50 mm, under the last one a table of
    // `rows` lines of 10 mm below a 5 mm header.
    struct Case {
        const char* what;
        int ownerRows;
        int rows;
        bool keep;
        int headerPage;    // where the table's header lands
        int lastPage;      // and its last line
    };
    // Four owner rows leave 277 - 200 = 77 mm. A table of ten lines needs 105 mm, so kept together
    // it moves to page 2; otherwise the header and seven lines stay and three run on. Thirty lines
    // need 305 mm, more than a whole page, so moving would not help and the table starts where it
    // is. After one owner row 227 mm are left, room for 22 of the 30 lines.
    const Case cases[] = {
        {"fits in what is left", 2, 5, true, 1, 1},
        {"starts a page when it would be cut", 4, 10, true, 2, 2},
        {"runs on when not kept together", 4, 10, false, 1, 2},
        {"runs on when longer than a page", 4, 30, true, 1, 2},
        {"the first body on the page stays", 1, 30, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QVariantList> ownerRows;
        // The rows are numbered from 0 so that the hook can recognise the last one by its value.
        for (int i = 0; i < c.ownerRows; ++i)
            ownerRows.append(QVariantList{i});
        TableRowSource owner({QStringLiteral("N")}, ownerRows);
        QList<QVariantList> lines;
        for (int i = 0; i < c.rows; ++i)
            lines.append(QVariantList{QStringLiteral("linha %1").arg(i)});
        TableRowSource lineRows({QStringLiteral("L")}, lines);
        Report r;
        r.setRowSource(&owner);
        r.detail().height = 50;
        r.detail().addField(QStringLiteral("N"), QRectF(0, 0, 10, 5));
        ChildTable& t = r.detail().addChild();
        t.keepTogether = c.keep;
        t.header.height = 5;
        t.header.addText(QStringLiteral("cabeçalho"), QRectF(0, 0, 50, 5));
        t.detail.height = 10;
        t.detail.addField(QStringLiteral("L"), QRectF(0, 0, 50, 5));
        t.beforePrint = [&](ChildTable& table) {
            // With no source the table prints nothing, not even its header, so the header sought
            // below can come only from the last owner row.
            table.source = r.value(QStringLiteral("N")).toInt() == c.ownerRows - 1 ? &lineRows : nullptr;
        };
        const Document doc = r.generate();
        // Gives the number of the first page with the text, or 0 when no page has it. Pages count
        // from 1, so 0 never matches an expected page.
        auto pageOf = [&](const QString& text) {
            for (const Page& p : doc.pages)
                if (!p.find(text).isEmpty())
                    return p.number;
            return 0;
        };
        EXPECT_EQ(pageOf(QStringLiteral("cabeçalho")), c.headerPage);
        EXPECT_EQ(pageOf(QStringLiteral("linha %1").arg(c.rows - 1)), c.lastPage);
        for (const Page& p : doc.pages)
            for (const PageItem& i : p.items)
                EXPECT_LE(i.rect.bottom(), 287.0 + 1e-9) << i.text.toStdString();
    }
}

TEST(Report, BandsGrowWithWrappedText)
{
    const QString shortText = QStringLiteral("Lote sem observação");
    const QString longText = QStringLiteral(
        "Lote de animais vindos de duas propriedades vizinhas, embarcados em três carretas, com dois animais "
        "contundidos no transporte e um condenado na inspeção; o pecuarista pediu o romaneio por e-mail e "
        "a conferência das pesagens antes do acerto final");
    TableRowSource src({QStringLiteral("OBS")}, {{shortText}, {longText}, {QStringLiteral("fim")}});
    Report r;
    r.setRowSource(&src);
    r.detail().height = 8;
    // The reference is still used after more items are added to the band and the report is
    // generated, so adding items must not move the earlier ones.
    Item& obs = r.detail().addField(QStringLiteral("OBS"), QRectF(0, 1, 60, 5));
    obs.name = QStringLiteral("obs");
    obs.wordWrap = true;
    obs.grow = true;
    r.detail().addText(QStringLiteral("abaixo"), QRectF(0, 6, 30, 2)).name = QStringLiteral("abaixo");
    r.detail().addText(QStringLiteral("ao lado"), QRectF(70, 1, 30, 5)).name = QStringLiteral("lado");
    r.detail().addLine(QPointF(65, 0), QPointF(65, 8)).name = QStringLiteral("divisa");

    const Document doc = r.generate();
    ASSERT_EQ(doc.pages.size(), 1);
    QList<QList<PageItem>> rows(3);
    int row = -1;
    for (const PageItem& i : doc.pages[0].items) {
        // The growing text is the first item of the band, so meeting it starts a new row. It must
        // stay first, as row is -1 until then and could not be used as an index.
        if (i.name == QLatin1String("obs"))
            ++row;
        rows[row].append(i);
    }
    auto named = [](const QList<PageItem>& items, const char* name) {
        for (const PageItem& i : items)
            if (i.name == QLatin1String(name))
                return i.rect;
        return QRectF();
    };
    // A text that fits keeps the band's height.
    EXPECT_DOUBLE_EQ(named(rows[0], "obs").height(), 5.0);
    EXPECT_DOUBLE_EQ(named(rows[1], "obs").top(), named(rows[0], "obs").top() + 8);
    // A longer one grows to all its lines, and the band with it: what lies below moves down, a
    // line down the band stretches, what stands beside stays.
    const QRectF grown = named(rows[1], "obs");
    // What the text needs beyond the 5 mm it was designed with; the positions below are all
    // expressed through it.
    const double growth = grown.height() - 5;
    EXPECT_NEAR(grown.height(), textHeightMm(longText, obs.font, 60), 1e-9);
    EXPECT_GT(growth, 5.0);
    // The item was designed at 6 mm, 5 mm below the top of the growing text at 1 mm. A growth of
    // 20 mm would put it 25 mm below that top.
    EXPECT_NEAR(named(rows[1], "abaixo").top(), grown.top() + 5 + growth, 1e-9);
    // The line spans the band's full 8 mm beside the text, so it gains the whole growth and still
    // reaches the bottom.
    EXPECT_NEAR(named(rows[1], "divisa").height(), 8 + growth, 1e-9);
    EXPECT_DOUBLE_EQ(named(rows[1], "lado").top(), grown.top());
    // The following row starts below the grown band: 8 mm plus the growth further down.
    EXPECT_NEAR(named(rows[2], "obs").top(), grown.top() + 8 + growth, 1e-9);

    // Every word reaches the PDF.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("obs.pdf"));
    writePdf(doc, pdf);
    // Wrapped lines come back with line breaks between them; simplified() turns these into single
    // spaces before the words are looked for.
    const QString text = reporttest::pdfText(pdf).simplified();
    for (const QString& w : {QStringLiteral("vizinhas,"), QStringLiteral("inspeção;"), QStringLiteral("final")})
        EXPECT_TRUE(text.contains(w)) << text.toStdString();

    // A grown band that no longer fits in the page goes to the next one whole.
    Report tall;
    TableRowSource many({QStringLiteral("OBS")}, {});
    // Rows 0 to 37 take 38 × 7 = 266 mm of the 277 mm body, leaving 11 mm. Row 38 would fit at its
    // designed 7 mm but not with its text grown, so the decision to break must use the grown
    // height.
    for (int i = 0; i < 40; ++i)
        many.addRow({i == 38 ? longText : QStringLiteral("linha %1").arg(i)});
    tall.setRowSource(&many);
    tall.detail().height = 7;
    Item& t = tall.detail().addField(QStringLiteral("OBS"), QRectF(0, 0, 60, 7));
    t.wordWrap = true;
    t.grow = true;
    const Document paged = tall.generate();
    ASSERT_EQ(paged.pages.size(), 2);
    // The first item of page 2 holds the complete text, so the band was moved and not divided
    // between the pages.
    EXPECT_EQ(paged.pages[1].items.first().text, longText);
    EXPECT_DOUBLE_EQ(paged.pages[1].items.first().rect.top(), 10.0);
}
