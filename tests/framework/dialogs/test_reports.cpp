// Printed listings from a grid and the preview window.
#include "framework/windows/NumEdit.h"
#include "framework/dialogs/U_Listagem.h"
#include "framework/dialogs/U_Listagem5.h"
#include "framework/dialogs/U_Preview.h"
#include "framework/dialogs/U_RelatorioExportar.h"
#include "platform/core/Formats.h"
#include "platform/report/Render.h"
#include "platform/report/RowSource.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using cg::report::TableRowSource;

namespace {

// The same text serves as title and field name, so a title read back from the header band also
// tells which field of the source the column takes.
ColunaGrade col(const QString& nome, int largura, cg::FieldType tipo = cg::ftString, bool visivel = true)
{
    ColunaGrade c;
    c.titulo = nome;
    c.campo = nome;
    c.largura = largura;
    c.tipo = tipo;
    c.visivel = visivel;
    return c;
}

// Cell texts encode their position as "v<row>_<column>", both counted from zero. A check can
// therefore name one exact cell: with the default three rows the last row starts with "v2_0", and
// with 150 rows and two columns the last cell is "v149_1".
TableRowSource dados(int colunas, int linhas = 3)
{
    QStringList nomes;
    for (int i = 0; i < colunas; ++i)
        nomes << QStringLiteral("C%1").arg(i);
    TableRowSource src(nomes, {});
    for (int r = 0; r < linhas; ++r) {
        QVariantList row;
        for (int i = 0; i < colunas; ++i)
            row << QStringLiteral("v%1_%2").arg(r).arg(i);
        src.addRow(row);
    }
    return src;
}

// Reads the header band's items in their stored order, so a comparison covers both which columns
// were taken and in what sequence. It needs CriaRelatorio to have run, since that call fills the
// band.
QStringList titulos(TF_Listagem5& l)
{
    QStringList t;
    for (const auto& i : l.ColumnHeaderBand1.items())
        t << i->text;
    return t;
}

} // namespace

TEST(Listagem5, PortraitWhileTheColumnsFitLandscapeForOneMoreAndLeavesOutTheRest)
{
    // Portrait band: 190 mm = 718 screen units. Each column takes its width plus 10.
    struct Case {
        QList<int> larguras;
        QPageLayout::Orientation orientacao;
        QStringList impressas;
        int omitidas;
    };
    // Three columns of 200 take 630 units and fit in 718; a fourth makes 840 and turns the page.
    // Landscape gains about 328 units, giving roughly 1046. Three columns of 300 take 930 there
    // and a fourth would need 1240, so C3 is left out, but C4 needs just 70 more, reaches 1000 and
    // is still printed. A column that does not fit therefore does not end the search for later
    // ones that do.
    const Case cases[] = {
        {{200, 200, 200}, QPageLayout::Portrait, {"C0", "C1", "C2"}, 0},
        {{200, 200, 200, 200}, QPageLayout::Landscape, {"C0", "C1", "C2", "C3"}, 0},
        {{300, 300, 300, 300, 60}, QPageLayout::Landscape, {"C0", "C1", "C2", "C4"}, 1},
        {{300, 300, 300, 300, 300}, QPageLayout::Landscape, {"C0", "C1", "C2"}, 2},
    };
    for (const Case& c : cases) {
        TableRowSource src = dados(int(c.larguras.size()));
        QList<ColunaGrade> colunas;
        for (int i = 0; i < c.larguras.size(); ++i)
            colunas << col(QStringLiteral("C%1").arg(i), c.larguras[i]);
        TF_Listagem5 l;
        // Taken before CriaRelatorio, because choosing landscape moves the page number's field and
        // the check below measures that move.
        const QRectF paginaAntes = l.QRSysData2.rect;
        l.CriaRelatorio(&src, colunas);
        EXPECT_EQ(l.Relatorio().orientation(), c.orientacao);
        EXPECT_EQ(titulos(l), c.impressas);
        EXPECT_EQ(l.ColunasOmitidas(), c.omitidas);
        // In landscape the page number moves right by the units the page gains; in portrait it
        // must stay exactly where the form placed it.
        const double deslocado = c.orientacao == QPageLayout::Landscape ? PixelsParaMm(328) : 0;
        EXPECT_NEAR(l.QRSysData2.rect.left(), paginaAntes.left() + deslocado, 1e-9);

        const cg::report::Document doc = l.Gera();
        // Fatal on purpose: the checks that follow index the first page.
        ASSERT_EQ(doc.pages.size(), 1);
        const auto& page = doc.pages[0];
        // Finding the last row's first cell exactly once shows that the detail band ran through
        // the whole source and repeated nothing.
        EXPECT_EQ(page.find(QStringLiteral("v2_0")).size(), 1);
        // The notice about omitted columns is an item of the printed page, and findByName gives
        // null when it was not printed. It has to appear exactly when the omitted count is above
        // zero.
        const bool aviso = page.findByName(QStringLiteral("ColunasOmitidas")) != nullptr;
        EXPECT_EQ(aviso, c.omitidas > 0);
        // The wording is compared for the plural case; with one omitted column just the presence
        // of the notice is checked.
        if (c.omitidas == 2) {
            EXPECT_EQ(page.findByName(QStringLiteral("ColunasOmitidas"))->text,
                      QStringLiteral("2 colunas não couberam na página e não foram impressas."));
        }
        // The page number stays inside the page's right margin.
        EXPECT_LE(page.findByName(QStringLiteral("QRSysData2"))->rect.right(), doc.pageSizeMm().width() - 10 + 0.5);
    }
}

// The kind of grid decides two things: whether hidden columns are printed, and which columns are
// aligned right. One column each of integer, hidden string, date and memo is enough to tell the
// three kinds apart.
TEST(Listagem5, ColumnsTakenAndAlignedByKindOfGrid)
{
    TableRowSource src = dados(4);
    const QList<ColunaGrade> colunas{col(QStringLiteral("C0"), 50, cg::ftInteger),
                                     col(QStringLiteral("C1"), 50, cg::ftString, false),
                                     col(QStringLiteral("C2"), 50, cg::ftDate),
                                     col(QStringLiteral("C3"), 50, cg::ftMemo)};
    struct Case { TipoGrade tipo; QStringList impressas; QList<bool> direita; };
    // Grade and TabelaView print the hidden C1 as well, while TabelaBandas drops it, so its second
    // entry belongs to C2. The integer is aligned right in all three. TabelaView also aligns the
    // string column right, yet leaves the date and the memo alone.
    const Case cases[] = {
        {TipoGrade::Grade, {"C0", "C1", "C2", "C3"}, {true, false, false, false}},
        {TipoGrade::TabelaView, {"C0", "C1", "C2", "C3"}, {true, true, false, false}},
        {TipoGrade::TabelaBandas, {"C0", "C2", "C3"}, {true, false, false}},
    };
    for (const Case& c : cases) {
        TF_Listagem5 l;
        l.CriaRelatorio(&src, colunas, c.tipo);
        // The number of printed columns has to be right before the loop uses the same positions to
        // index the detail band, whose items run parallel to the header's.
        ASSERT_EQ(titulos(l), c.impressas);
        for (int i = 0; i < c.direita.size(); ++i)
            EXPECT_EQ(bool(l.DetailBand1.items()[i]->alignment & Qt::AlignRight), c.direita[i]) << i;
    }
    // The older listing prints the visible columns only.
    TF_Listagem velha;
    velha.CriaRelatorio(&src, colunas);
    // Four columns go in and the hidden C1 stays out, leaving three headings.
    EXPECT_EQ(velha.ColumnHeaderBand1.items().size(), 3u);

    // Without a dataset the listing is empty.
    TF_Listagem5 vazia;
    vazia.CriaRelatorio(nullptr, colunas);
    EXPECT_TRUE(vazia.ColumnHeaderBand1.items().empty());
}

// Every printed item of a listing, portrait or landscape, old or new, lies inside the page's margins
// with its whole text; read back from the PDF, each row is one clean line, and a date without time
// prints as the date alone.
TEST(Listagem5, PrintsInsideTheMarginsAndReadsBackLineByLine)
{
    struct Case {
        const char* nome;
        bool antiga;
        int largura;           // of each of the five columns, screen units
        QPageLayout::Orientation orientacao;
    };
    // With 10 units added to each column, five of 120 take 650 and stay within the portrait band's
    // 718. Five of 190 take 1000, which needs landscape.
    const Case cases[] = {
        {"retrato", false, 120, QPageLayout::Portrait},
        {"paisagem", false, 190, QPageLayout::Landscape},
        {"antiga", true, 120, QPageLayout::Portrait},
    };
    const QStringList campos{"CODIGO", "DESCRICAO", "ABATE", "PESAGEM", "VALOR"};
    TableRowSource src(campos, {});
    // Odd rows carry the texts a grid shows (money in its display format); even rows only their
    // values, which print in the library's formats.
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    // Gives the text expected in VALOR for a row, and also supplies the text stored with odd rows.
    // Row 1 gives "1.234,50" in the Brazilian format; an even row goes through cg::floatToStr, the
    // format a bare value is expected to print in.
    const auto valor = [&](int r) { return r % 2 ? ptBR.toString(1234.5 * r, 'f', 2) : cg::floatToStr(1234.5 * r); };
    for (int r = 1; r <= 90; ++r) {
        // The remainder keeps the day between 1 and 28, valid in January for any row. The empty
        // QTime becomes midnight, which makes ABATE a date without a time, while PESAGEM carries a
        // real time down to the seconds.
        QVariantList valores{r, QStringLiteral("BOI GORDO %1").arg(r), QDateTime(QDate(2024, 1, r % 28 + 1), QTime()),
                             QDateTime(QDate(2024, 2, 3), QTime(14, 5, 9)), 1234.5 * r};
        if (r % 2 == 0) {
            src.addRow(valores);
            continue;
        }
        // The second list holds the display texts, in the same column order as the values. They
        // are written so that ABATE and PESAGEM look the same in odd and even rows, which lets one
        // pattern match both kinds of row later.
        src.addRow(valores, {QString::number(r), QStringLiteral("BOI GORDO %1").arg(r),
                             QStringLiteral("%1/01/2024").arg(r % 28 + 1, 2, 10, QLatin1Char('0')),
                             QStringLiteral("03/02/2024 14:05:09"), valor(r)});
    }
    // Declared outside the loop so that the files of each case stay on disk until the test ends;
    // the case's name keeps them apart.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        QList<ColunaGrade> colunas;
        // The two date columns are declared as strings although their values are QDateTime, so the
        // declared type does not tell the listing that these are dates.
        for (const QString& f : campos)
            colunas << col(f, c.largura, f == u"CODIGO" || f == u"VALOR" ? cg::ftFloat : cg::ftString);
        // The two listings share this base, through which the rest of the loop treats them alike.
        // CriaRelatorio is called on the concrete type first, and ownership then moves to the base
        // pointer.
        std::unique_ptr<TF_Relatorio_Default5> l;
        if (c.antiga) {
            auto v = std::make_unique<TF_Listagem>();
            v->CriaRelatorio(&src, colunas);
            l = std::move(v);
        } else {
            auto n = std::make_unique<TF_Listagem5>();
            n->CriaRelatorio(&src, colunas);
            l = std::move(n);
        }
        l->setTitulo(QStringLiteral("Listagem de Lotes"));
        ASSERT_EQ(l->Relatorio().orientation(), c.orientacao);
        const cg::report::Document doc = l->Gera();
        // At least two pages are needed, otherwise the check that the header repeats on each page
        // would prove little.
        ASSERT_GE(doc.pages.size(), 2);
        const QRectF margens = doc.layout.paintRect(QPageLayout::Millimeter);
        for (const cg::report::Page& p : doc.pages)
            for (const cg::report::PageItem& i : p.items) {
                // Barcodes are left out because their text is data for the bars, not words whose
                // printed width can be measured.
                const bool texto = !i.text.isEmpty() && i.kind != cg::report::ItemKind::Barcode;
                // Text can be wider or taller than its box, so its measured extent is joined to
                // the box before the margin check. Other items may be lines drawn towards the left
                // or upwards, whose negative width or height has to be normalized first.
                const QRectF r = texto ? i.rect.united(reporttest::textExtent(i)) : i.rect.normalized();
                const QRectF dentro = margens.adjusted(-0.01, -0.01, 0.01, 0.01);
                // The corners are tested one by one because QRectF::contains returns false for a
                // rectangle of zero width or height, which would reject a plain horizontal or
                // vertical line.
                EXPECT_TRUE(dentro.contains(r.topLeft()) && dentro.contains(r.bottomRight()))
                    << (i.name.isEmpty() ? i.text : i.name).toStdString() << " on page " << p.number;
                if (texto) {
                    // Staying inside the margins is not enough: a text wider than its own box
                    // would run into the neighbouring column.
                    EXPECT_LE(reporttest::textExtent(i).width(), i.rect.width() + 0.01) << i.text.toStdString();
                }
            }

        // Written as a PDF file, and printed (the preview's print) on a printer that makes one.
        const QString arquivo = dir.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".pdf"));
        const QString impresso = dir.filePath(QString::fromLatin1(c.nome) + QStringLiteral("-impresso.pdf"));
        cg::report::writePdf(doc, arquivo);
        {
            // The block ends the printer's life before the file is opened for reading, so the PDF
            // is complete by then.
            QPrinter impressora(QPrinter::HighResolution);
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(impresso);
            cg::report::printDocument(doc, impressora);
        }
        // Points per millimetre. The document is laid out in millimetres and the words read from
        // the PDF are measured in points, so a margin of 10 mm becomes about 28.35.
        const double pt = 72 / 25.4;
        const QRectF margensPt(margens.x() * pt, margens.y() * pt, margens.width() * pt, margens.height() * pt);
        for (const QString& pdf : {arquivo, impresso}) {
            SCOPED_TRACE(pdf.toStdString());
            const QList<reporttest::PdfWord> palavras = reporttest::pdfWords(pdf);
            // An empty word list would let the loop below pass without checking anything.
            ASSERT_FALSE(palavras.isEmpty());
            for (const reporttest::PdfWord& w : palavras)
                EXPECT_TRUE(margensPt.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box))
                    << w.text.toStdString() << " on page " << w.page;
            const QStringList linhas = reporttest::pdfText(pdf).split(QLatin1Char('\n'));
            // Anchored at both ends, so the five titles must form one line, in order, with nothing
            // else on it. The number of matches then has to equal the number of pages.
            const QRegularExpression cabecalho(QStringLiteral("^\\s*CODIGO\\s+DESCRICAO\\s+ABATE\\s+PESAGEM\\s+VALOR\\s*$"));
            EXPECT_EQ(linhas.filter(cabecalho).size(), doc.pages.size());
            // Row 1 is the first and row 27 another with display texts; row 90 is the last and has
            // values alone. Their ABATE days are 02, 28 and 07: for row 90, 90 % 28 is 6, plus 1.
            for (int r : {1, 27, 90}) {
                // The first arg fills both places of %1, code and description. The amount is
                // escaped because the dots of "33.331,50" would otherwise match any character.
                const QRegularExpression linha(QStringLiteral("^\\s*%1\\s+BOI GORDO %1\\s+%2/01/2024\\s+03/02/2024 14:05:09\\s+%3\\s*$")
                                                   .arg(r)
                                                   .arg(r % 28 + 1, 2, 10, QLatin1Char('0'))
                                                   .arg(QRegularExpression::escape(valor(r))));
                // Exactly one match also rules out a row printed twice around a page break.
                EXPECT_EQ(linhas.filter(linha).size(), 1) << r;
            }
            EXPECT_FALSE(linhas.join(u'\n').contains(QStringLiteral("/01/2024 00:00:00")));
        }
    }
}

// The checks on the window run inside the callback given to the script, while Visualiza shows the
// preview. A window or message has to be announced to the script before the click that opens it,
// so each expectation stands just above its trigger.
TEST(Preview, NavigatesPagesZoomsAndCloses)
{
    // 150 rows fill the three or more pages that the navigation steps rely on.
    TableRowSource src = dados(2, 150);
    TF_Listagem5 l;
    l.setTitulo(QStringLiteral("Listagem Teste"));
    l.CriaRelatorio(&src, {col(QStringLiteral("C0"), 100), col(QStringLiteral("C1"), 100)});

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    const QString planilha = dir.filePath(QStringLiteral("listagem.xlsx"));
    const QString exportado = dir.filePath(QStringLiteral("listagem.pdf"));
    // Whatever the script reports through this callback becomes a failure of the test.
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script->expectWindow(QStringLiteral("TF_Preview"), [&](QDialog& d) {
        // The cast is unchecked and rests on the window name the script was told to expect.
        auto& p = static_cast<TF_Preview&>(d);
        EXPECT_TRUE(p.Executed());
        ASSERT_GE(p.ppViewer1->pageCount(), 3);
        EXPECT_EQ(p.ppViewer1->page(), 1);
        EXPECT_EQ(p.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));

        // Ctrl+Z reaches the zoom list from the page box, where the focus stays; Ctrl+G comes back.
        QTest::keyClick(p.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        QTest::keyClick(p.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(p.NumEdit1->hasFocus());

        // 3 and Enter in the page box.
        p.NumEdit1->setValue(3);
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->page(), 3);
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 3 de %1").arg(p.ppViewer1->pageCount()));

        // Ctrl+End: last page; at its bottom Page Down changes nothing.
        QTest::keyClick(p.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        // The viewer's page and the page box have to move together: the key is sent to the box,
        // but the page it shows comes from the viewer.
        EXPECT_EQ(p.ppViewer1->page(), p.ppViewer1->pageCount());
        EXPECT_EQ(int(p.NumEdit1->Value()), p.ppViewer1->pageCount());
        QScrollBar* v = p.ppViewer1->verticalScrollBar();
        QTest::keyClick(p.NumEdit1, Qt::Key_End);
        // End without Ctrl goes to the bottom of the current page. That scroll position is kept
        // because Page Down must leave both it and the page number unchanged.
        const int fundo = v->value();
        QTest::keyClick(p.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(v->value(), fundo);
        EXPECT_EQ(p.ppViewer1->page(), p.ppViewer1->pageCount());
        // Ctrl+Home: first page; at its top Page Up changes nothing.
        QTest::keyClick(p.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(p.NumEdit1, Qt::Key_Home);
        QTest::keyClick(p.NumEdit1, Qt::Key_PageUp);
        EXPECT_EQ(p.ppViewer1->page(), 1);
        EXPECT_EQ(v->value(), 0);

        // "Tamanho Normal" and "100%" are the same zoom.
        p.AdrockComboBox1Change(2);
        const double normal = p.ppViewer1->zoomPercent();
        p.AdrockComboBox1Change(7);
        EXPECT_DOUBLE_EQ(p.ppViewer1->zoomPercent(), normal);
        EXPECT_DOUBLE_EQ(normal, 100);

        // Printing goes through the print dialog; here the printer writes a PDF file.
        script->expectWindow(QStringLiteral("QPrintDialog"), [&](QDialog& dialogo) {
            // The PDF output is set after accept(), so the settings the dialog applies on
            // accepting cannot replace it. It still comes in time, since printing waits for the
            // dialog to return.
            QPrinter* printer = static_cast<QPrintDialog&>(dialogo).printer();
            dialogo.accept();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
        });
        p.B_Imprime->click();

        // The export: the report windows' own dialog, whose save-as offers the chosen format's
        // file type.
        script->expectWindow(QStringLiteral("F_RelatorioExportar"), [&](QDialog& d) {
            auto& e = static_cast<TF_RelatorioExportar&>(d);
            // Each round pairs the format's entry in the list with the file filter it must produce
            // and the path to write. Both exports run in the same dialog, so the second also shows
            // that changing the format changes the filter.
            for (const auto& [formato, filtro, arquivo] :
                 {std::tuple{"Excel", "Planilha (*.xlsx)", planilha}, std::tuple{"PDF", "PDF (*.pdf)", exportado}}) {
                e.cxComboFormaExportar->setCurrentText(QLatin1String(formato));
                script->expectWindow(QStringLiteral("SaveDialog1"), [&](QDialog& s) {
                    EXPECT_EQ(static_cast<QFileDialog&>(s).nameFilters(), QStringList{QLatin1String(filtro)});
                    // The save dialog is opened just to read its filter. Rejecting it chooses no
                    // file, and the path is then typed straight into the field.
                    s.reject();
                });
                e.b_arquivo->click();
                e.caminho->setText(arquivo);
                // The two formats end in different messages. The spreadsheet's is a question,
                // answered No so that no other program is started.
                if (QLatin1String(formato) == QLatin1String("Excel"))
                    script->expectMessage(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                                          QMessageBox::No);
                else
                    script->expectMessage(QStringLiteral("Relatório exportado com sucesso"));
                e.B_Localiza->click();
            }
            // The export dialog stays open after an export, and has to be closed here before the
            // preview's own steps can go on.
            e.B_Sair->click();
        });
        p.B_Exportar->click();
        // The page box shows the last page's number whole.
        const QString ultima = QString::number(p.ppViewer1->pageCount());
        // The room left for text is the contents width less the text margins on both sides; it
        // must hold the digits of the highest page number.
        EXPECT_GE(p.NumEdit1->contentsRect().width() - p.NumEdit1->textMargins().left() - p.NumEdit1->textMargins().right(),
                  p.NumEdit1->fontMetrics().horizontalAdvance(ultima));

        p.Sair1->trigger();
        EXPECT_FALSE(p.isVisible());
    });
    // Control returns here once the preview has closed. The files are read after this call because
    // the printing and both exports happen inside it.
    l.Visualiza();
    const QString texto = reporttest::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Listagem Teste"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("v149_1")));
    EXPECT_TRUE(reporttest::pdfText(exportado).contains(QStringLiteral("v149_1")));
    const QStringList celulas = reporttest::xlsxCells(planilha);
    EXPECT_TRUE(celulas.contains(QStringLiteral("A1 s C0")));
    // The titles take row 1, so the row numbered 149 from zero lands on spreadsheet row 151, and
    // C1 is column B.
    EXPECT_TRUE(celulas.contains(QStringLiteral("B151 s v149_1")));
}
