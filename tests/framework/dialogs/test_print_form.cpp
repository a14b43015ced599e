// The report window base: its re-entrancy guard and the exports.
#include "framework/windows/C_Print_Form5.h"
#include "framework/dialogs/U_RelatorioExportar.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using cg::report::TableRowSource;

namespace {

// Clicks the report window's buttons and calls its exports without a user, then reads the written
// files back as lists of cells or as PDF text. Message boxes are answered by a script, whose
// expectations have to be queued before the call that raises them; falha turns what the script
// reports into a test failure. Where a test exports several times, each step has a script in its
// own block, while the window and the temporary directory live on so that later steps can meet the
// files of earlier ones. The last test feeds one database query to both a spreadsheet and a
// report.
auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };

// A report window whose preview clicks the button again while it runs, as a user can while a
// preview lets the message loop run.
class JanelaTeste : public TF_Print_Form5 {
public:
    int visualizacoes = 0;
    int impressoes = 0;
    // Both clicks arrive while the guard is held by the click that led here, so neither should
    // reach a handler. Without the guard the first one would enter this method again without end.
    void B_VisualizaClick() override
    {
        ++visualizacoes;
        B_Visualiza->click();
        B_Imprime->click();
    }
    void B_ImprimeClick() override
    {
        // Counted before the throw, so the counter shows that the handler was entered even though
        // it fails.
        ++impressoes;
        throw std::runtime_error("falha da impressora");
    }
};

// One row chosen to tell the exports apart: a code with leading zeros held as text, a real number
// and a date. Five columns leave two over when an export is limited to three.
TableRowSource registros()
{
    return TableRowSource({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("PESO"),
                           QStringLiteral("DATA"), QStringLiteral("OBS")},
                          {{QStringLiteral("00123"), QStringLiteral("JOÃO"), 450.5, QDate(2024, 1, 31), QStringLiteral("x")}});
}

} // namespace

TEST(Print_Form5, ASecondClickWhileAPreviewRunsIsRefused)
{
    cg::DialogScript script(falha);
    // One message for each of the two direct print clicks below. The print click made inside the
    // preview is refused and must show none.
    script->expectMessage(QStringLiteral("falha da impressora")).expectMessage(QStringLiteral("falha da impressora"));
    JanelaTeste j;
    j.B_Visualiza->click();
    EXPECT_EQ(j.visualizacoes, 1);
    EXPECT_EQ(j.impressoes, 0);
    EXPECT_FALSE(j.BotaoClicado());
    // A failing handler frees the guard as well.
    j.B_Imprime->click();
    // Reaches the handler only if the exception of the first click released the guard; otherwise
    // the count would stay at 1.
    j.B_Imprime->click();
    EXPECT_EQ(j.impressoes, 2);
    EXPECT_FALSE(j.BotaoClicado());
}

TEST(Print_Form5, SpreadsheetExportsKeepTextOrTypeByText)
{
    QTemporaryDir dir;
    TF_Print_Form5 j;
    {
        cg::DialogScript script(falha);
        // Answering No leaves the finished spreadsheet unopened.
        script->expectMessage(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"), QMessageBox::No);
        TableRowSource src = registros();
        j.exportar_excel2(src, dir.filePath(QStringLiteral("a.xlsx")));
    }
    const QStringList a = reporttest::xlsxCells(dir.filePath(QStringLiteral("a.xlsx")));
    // An entry reads as cell, type and value, with s for text and n for number. This export
    // follows the type of the value, so the code stays text and keeps its zeros.
    EXPECT_TRUE(a.contains(QStringLiteral("A2 s 00123"))) << a.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("C2 n 450.5")));
    EXPECT_EQ(a.first(), QStringLiteral("SHEET ['Relatório']"));

    // Typed by the text, on the first three fields only.
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("Relatório exportado com sucesso"));
        TableRowSource src = registros();
        // Here the text decides the type: "00123" looks like a number and is written as 123. The
        // last argument keeps DATA and OBS out.
        j.exportar_excel(src, dir.filePath(QStringLiteral("b.xlsx")), 3);
    }
    const QStringList b = reporttest::xlsxCells(dir.filePath(QStringLiteral("b.xlsx")));
    // mid(1) skips the entry with the sheet names. The widths count the data only: "00123" has 5
    // characters, plus 5 makes 10, while the header CODIGO with 6 would have made 11. The fraction
    // .7109375 comes on top in each column.
    EXPECT_EQ(b.mid(1), (QStringList{QStringLiteral("A1 s CODIGO"), QStringLiteral("B1 s NOME"), QStringLiteral("C1 s PESO"),
                                     QStringLiteral("A2 n 123"), QStringLiteral("B2 s JOÃO"), QStringLiteral("C2 n 450.5"),
                                     // widened to the longest text + 5 ("00123", "JOÃO", "450,5")
                                     QStringLiteral("WIDTH 1 10.7109375"), QStringLiteral("WIDTH 2 9.7109375"),
                                     QStringLiteral("WIDTH 3 10.7109375")}));

    // An existing file is kept when the user says No.
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
                              QMessageBox::No);
        TableRowSource src = registros();
        j.exportar_excel(src, dir.filePath(QStringLiteral("a.xlsx")), 0);
    }
    // Compares the whole list with the one read after the first export, so a changed type or width
    // would show as well as a changed value.
    EXPECT_EQ(reporttest::xlsxCells(dir.filePath(QStringLiteral("a.xlsx"))), a);

    // An empty dataset gives the header row only; a path that cannot be written, the message.
    {
        cg::DialogScript script(falha);
        // Queued in the order of the two exports: the first succeeds, the second names folders
        // that do not exist.
        script->expectMessage(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"), QMessageBox::No);
        script->expectMessage(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                             "Office ou OpenOffice."));
        TableRowSource vazio({QStringLiteral("A"), QStringLiteral("B")}, {});
        j.exportar_excel2(vazio, dir.filePath(QStringLiteral("c.xlsx")));
        j.exportar_excel2(vazio, dir.filePath(QStringLiteral("nao/existe/c.xlsx")));
    }
    EXPECT_EQ(reporttest::xlsxCells(dir.filePath(QStringLiteral("c.xlsx"))).mid(1),
              (QStringList{QStringLiteral("A1 s A"), QStringLiteral("B1 s B")}));
}

TEST(Print_Form5, PdfExportWritesTheReportAndAsksBeforeOverwriting)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.pdf"));
    cg::report::Report r;
    r.detail().height = 10;
    r.detail().addText(QStringLiteral("Relatório de Acerto"), QRectF(0, 0, 100, 8));
    TF_Print_Form5 j;
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("Relatório exportado com sucesso"));
        // The file does not exist yet, so no question about overwriting is expected.
        j.exportar_pdf(r, caminho);
    }
    EXPECT_TRUE(reporttest::pdfText(caminho).contains(QStringLiteral("Relatório de Acerto")));
    // Changes the text added above, so that the content of the file tells whether the second
    // export wrote to it.
    r.detail().items().front()->text = QStringLiteral("Outro");
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
                              QMessageBox::No);
        j.exportar_pdf(r, caminho);
    }
    EXPECT_TRUE(reporttest::pdfText(caminho).contains(QStringLiteral("Relatório de Acerto")));
}

TEST(RelatorioExportar, SavesInTheChosenFormatAndAddsThePdfExtensionOnlyWhenMissing)
{
    struct Case { const char* caminho; const char* pdf; };
    // Only the end of the path counts, in either case: x.PDF stays as it is, while x.pdf.txt still
    // gets the extension.
    const Case cases[] = {{"/tmp/x", "/tmp/x.pdf"}, {"/tmp/x.pdf", "/tmp/x.pdf"}, {"/tmp/x.PDF", "/tmp/x.PDF"},
                          {"/tmp/x.pdf.txt", "/tmp/x.pdf.txt.pdf"}};
    for (const Case& c : cases)
        EXPECT_EQ(TF_RelatorioExportar::CaminhoPdf(QString::fromUtf8(c.caminho)), QString::fromUtf8(c.pdf));

    QTemporaryDir dir;
    TableRowSource src = registros();
    cg::report::Report r;
    r.detail().height = 10;
    r.detail().addText(QStringLiteral("Exportado"), QRectF(0, 0, 50, 8));
    TF_Print_Form5 j;
    cg::DialogScript script(falha);
    // Runs while exportar_relatorio below is blocked, so the locals captured by reference are
    // still alive. Each message is queued just before the click that raises it.
    script->expectWindow(QStringLiteral("F_RelatorioExportar"), [&](QDialog& d) {
        auto& e = static_cast<TF_RelatorioExportar&>(d);
        EXPECT_EQ(e.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
        script->expectMessage(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        // The path is still empty, so this click must end in the message and leave the dialog open
        // for the next try.
        e.B_Localiza->click();
        e.caminho->setText(dir.filePath(QStringLiteral("dados.xlsx")));
        script->expectMessage(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"), QMessageBox::No);
        e.B_Localiza->click();
        e.cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
        e.caminho->setText(dir.filePath(QStringLiteral("relatorio.pdf")));
        script->expectMessage(QStringLiteral("Relatório exportado com sucesso"));
        e.B_Localiza->click();
        EXPECT_TRUE(e.isVisible());   // the dialog stays open
        e.B_Sair->click();
    });
    // The spreadsheet is made from the rows and the PDF from the report, so both are handed over
    // and must live until the dialog closes.
    j.exportar_relatorio(&src, &r, 0);
    EXPECT_TRUE(reporttest::xlsxCells(dir.filePath(QStringLiteral("dados.xlsx"))).contains(QStringLiteral("A2 s 00123")));
    EXPECT_TRUE(reporttest::pdfText(dir.filePath(QStringLiteral("relatorio.pdf"))).contains(QStringLiteral("Exportado")));
    // The chosen path already ended in .pdf, so no second extension may have been added.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("relatorio.pdf.pdf"))));
}

TEST(Print_Form5, ADatasetFeedsReportsAndSpreadsheets)
{
    cgtest::TestDatabase db;
    QSqlDatabase c = db.connectOwner(QStringLiteral("host_relatorio"));
    QSqlQuery setup(c);
    ASSERT_TRUE(setup.exec(QStringLiteral("CREATE TABLE lote (codigo varchar(10), peso numeric(10,2), abate date)")));
    // The second row has a whole number and no date, to cover an empty value in both outputs.
    ASSERT_TRUE(setup.exec(QStringLiteral("INSERT INTO lote VALUES ('00123', 450.50, '2024-01-31'), ('00124', 12, NULL)")));
    cg::Database base(QStringLiteral("Data_Base"));
    // Refers by name to the connection opened above, which therefore has to exist first; the query
    // below in turn finds this database by the name Data_Base.
    base.Attach(QStringLiteral("host_relatorio"));
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("SELECT codigo \"Código\", peso, abate FROM lote ORDER BY codigo")});
    q.Open();
    cg::report::QueryRowSource linhas(q);

    QTemporaryDir dir;
    TF_Print_Form5 j;
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"), QMessageBox::No);
        j.exportar_excel2(linhas, dir.filePath(QStringLiteral("lotes.xlsx")));
    }
    // Dates are written as spreadsheet day numbers: 2024-01-31 is 45322. The NULL date of the
    // second row gives no C3 cell at all.
    EXPECT_EQ(reporttest::xlsxCells(dir.filePath(QStringLiteral("lotes.xlsx"))).mid(1),
              (QStringList{QStringLiteral("A1 s Código"), QStringLiteral("B1 s peso"), QStringLiteral("C1 s abate"),
                           QStringLiteral("A2 s 00123"), QStringLiteral("B2 n 450.5"), QStringLiteral("C2 n 45322"),
                           QStringLiteral("A3 s 00124"), QStringLiteral("B3 n 12")}));

    cg::report::Report r;
    // The same source has already been read to its end by the export; the report still has to
    // start at the first row.
    r.setRowSource(&linhas);
    r.detail().height = 6;
    // Field names match without regard to case, accented letters included: "código" finds the
    // column "Código", and "ABATE" finds abate.
    r.detail().addField(QStringLiteral("código"), QRectF(0, 0, 30, 5));
    r.detail().addField(QStringLiteral("ABATE"), QRectF(40, 0, 30, 5));
    const cg::report::Document doc = r.generate();
    // An ASSERT, because the loop below reads pages[0].
    ASSERT_EQ(doc.pages.size(), 1);
    QStringList textos;
    for (const auto& i : doc.pages[0].items)
        textos << i.text;
    // In the report the date is formatted as day/month/year, and the NULL date still yields an
    // item, with empty text, so two rows of two fields give four entries.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("00123"), QStringLiteral("31/01/2024"), QStringLiteral("00124"), QString()}));
}
