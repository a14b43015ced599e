// The error window: the user's wording, the clipboard text and the accounting inconsistencies.
#include "framework/dialogs/U_Erro.h"
#include "framework/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/report/Report.h"
#include "platform/core/Errors.h"
#include "tests/platform/report/PdfPrinters.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/ui/UiFixture.h"

#include <QClipboard>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>

namespace {

// Records n inconsistencies numbered from 0 through the server's own function, so registra(t, 2)
// leaves DOC0 and DOC1.
void registra(cgtest::UiFixture& t, int n)
{
    for (int i = 0; i < n; ++i) {
        // One arg() fills both %1 places, which keeps key and document in step: K1 goes with DOC1.
        auto q = t.query(QStringLiteral(
            "SELECT pkg_inconsistencia_contabil.registra_inconsistencia(1, localtimestamp(0), "
            "'K%1', 'NF', 'DOC%1', 'Conta contábil não informada')").arg(i));
        // The call is a SELECT, so opening the query is what runs the function.
        q->Open();
    }
}

// Counts the rows still stored, which shows whether handling an error has cleared them.
int notas(cgtest::UiFixture& t)
{
    return t.committed(QStringLiteral("SELECT count(*) FROM torva_sessao.inconsistencia_contabilizacao")).toInt();
}

TEST(ErrorWindow, ShowsTheWordingAndCopiesTheTechnicalText)
{
    cgtest::UiFixture t;
    TF_Erro erro;
    // Registered before Translate, because the window is modal and the lambda has to act while it
    // is open.
    t.script->expectWindow(QStringLiteral("TF_Erro"), [&](QDialog&) {
        // Each CR LF pair makes one line break, so "L1\r\nL2" is two lines and not three.
        EXPECT_EQ(erro.Memo1->document()->lineCount(), 2);
        erro.Copiarinformaestcnicas1->trigger();
        erro.SpeedButton1->click();
    });
    erro.Translate(cg::Error(QStringLiteral("L1\r\nL2")));
    // A plain error has no separate server wording, so the same two lines appear under both
    // headings.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\nL1\r\nL2\r\n\r\n"
                             "****** Mensagem Técnica ******\r\nL1\r\nL2\r\n"));

    // A server error is shown in the server's wording; the raw text stays technical.
    t.script->expectWindow(QStringLiteral("TF_Erro"), [&](QDialog&) {
        EXPECT_EQ(erro.Memo1->toPlainText(), QStringLiteral("Registro já cadastrado."));
        // Enter closes like OK ("Fechar").
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : erro.Memo1;
        // Goes to Memo1 when no widget has the focus, since keyClick needs a target.
        QTest::keyClick(foco, Qt::Key_Return);
        EXPECT_FALSE(erro.isVisible());
    });
    const QString raw = QStringLiteral("ERROR:  duplicate key value violates unique constraint \"pk\"");
    erro.Translate(cg::Error(raw));
    // The wording replaces the text on screen only; the unchanged server text must stay available
    // for support.
    EXPECT_EQ(erro.sMensagemTecnica, raw);
}

TEST(ErrorWindow, ShowsTheRawMessageWhenTheWordingCannotBeRead)
{
    cgtest::UiFixture t;
    TF_Erro erro;
    t.dataBase->Close(); // the shared connection is gone
    // With no parameters left the connection cannot simply be opened again, so the wording lookup
    // has to fail.
    t.dataBase->Params().clear();
    t.script->expectWindow(QStringLiteral("TF_Erro"), [&](QDialog&) {
        EXPECT_EQ(erro.Memo1->toPlainText(), QStringLiteral("falhou"));
        erro.SpeedButton1->click();
    });
    erro.Translate(cg::Error(QStringLiteral("falhou")));
}

TEST(ErrorWindow, AccountingErrorsListTheInconsistencies)
{
    cgtest::UiFixture t;
    TF_Erro erro;
    // A marker: an accounting error must leave the technical text of the previous error alone, as
    // checked at the end.
    erro.sMensagemTecnica = QStringLiteral("anterior");
    registra(t, 2);
    // Takes the place of the real printers and keeps each job as a file whose text can be read
    // back.
    reporttest::PdfPrinters impressoras;
    t.script->expectWindow(QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"), [&](QDialog& d) {
        // The cast relies on the window name matched by expectWindow.
        auto& janela = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        EXPECT_EQ(janela.cxGrid1->footerText(QStringLiteral("CODIGO_EMPRESA")), QStringLiteral("Total:2"));
        const cg::report::Document doc = janela.Relatorio();
        // Stops the lambda before pages[0] is read from an empty document.
        ASSERT_EQ(doc.pages.size(), 1);
        EXPECT_EQ(doc.pages[0].find(QStringLiteral("DOC1")).size(), 1);
        EXPECT_EQ(doc.pages[0].find(janela.sPeriodoContabil).size(), 1);
        janela.B_Imprime->click();  // straight to the default printer, no dialog
        janela.B_Sair->click();
    });
    // The list is shown, and printed from, while the error is handled.
    erro.Translate(cg::Error(QStringLiteral("ORA-20001: CTB_ONLINE falha na contabilização")));
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    // An empty printer name stands for the default printer.
    EXPECT_EQ(impressoras.jobs[0].printer, QString());
    EXPECT_EQ(impressoras.dialogs, 0);
    const QString impresso = reporttest::pdfText(impressoras.jobs[0].path);
    for (const char* esperado : {"Relação Inconsistências Contabilização", "DOC0", "DOC1", "Conta contábil não informada"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf8(esperado))) << esperado << "\n" << impresso.toStdString();
    // Both rows are gone once the window has closed, so the next accounting error starts with an
    // empty list.
    EXPECT_EQ(notas(t), 0);
    EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("anterior"));

    // No inconsistency recorded: nothing is shown and the clearing still runs.
    erro.Translate(cg::Error(QStringLiteral("CTB_ONLINE")));
    EXPECT_EQ(notas(t), 0);
}

} // namespace
