// The report window base: its re-entrancy guard and the exports.
#include "framework/C_Print_Form5.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using cg::report::TableRowSource;

namespace {

auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };

// A report window whose preview clicks the button again while it runs, as a user can while a
// preview lets the message loop run.
class JanelaTeste : public TF_Print_Form5 {
public:
    int visualizacoes = 0;
    int impressoes = 0;
    void B_VisualizaClick() override
    {
        ++visualizacoes;
        B_Visualiza->click();
        B_Imprime->click();
    }
    void B_ImprimeClick() override
    {
        ++impressoes;
        throw std::runtime_error("falha da impressora");
    }
};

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
    script->expectMessage(QStringLiteral("falha da impressora")).expectMessage(QStringLiteral("falha da impressora"));
    JanelaTeste j;
    j.B_Visualiza->click();
    EXPECT_EQ(j.visualizacoes, 1);
    EXPECT_EQ(j.impressoes, 0);
    EXPECT_FALSE(j.BotaoClicado());
    // A failing handler frees the guard as well.
    j.B_Imprime->click();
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
        script->expectMessage(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"), QMessageBox::No);
        TableRowSource src = registros();
        j.exportar_excel2(src, dir.filePath(QStringLiteral("a.xlsx")));
    }
    const QStringList a = reporttest::xlsxCells(dir.filePath(QStringLiteral("a.xlsx")));
    EXPECT_TRUE(a.contains(QStringLiteral("A2 s 00123"))) << a.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("C2 n 450.5")));
    EXPECT_EQ(a.first(), QStringLiteral("SHEET ['Relatório']"));

    // Typed by the text, on the first three fields only.
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("Relatório exportado com sucesso"));
        TableRowSource src = registros();
        j.exportar_excel(src, dir.filePath(QStringLiteral("b.xlsx")), 3);
    }
    const QStringList b = reporttest::xlsxCells(dir.filePath(QStringLiteral("b.xlsx")));
    EXPECT_EQ(b.mid(1), (QStringList{QStringLiteral("A1 s CODIGO"), QStringLiteral("B1 s NOME"), QStringLiteral("C1 s PESO"),
                                     QStringLiteral("A2 n 123"), QStringLiteral("B2 s JOÃO"), QStringLiteral("C2 n 450.5")}));

    // An existing file is kept when the user says No.
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
                              QMessageBox::No);
        TableRowSource src = registros();
        j.exportar_excel(src, dir.filePath(QStringLiteral("a.xlsx")), 0);
    }
    EXPECT_EQ(reporttest::xlsxCells(dir.filePath(QStringLiteral("a.xlsx"))), a);

    // An empty dataset gives the header row only; a path that cannot be written, the message.
    {
        cg::DialogScript script(falha);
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
        j.exportar_pdf(r, caminho);
    }
    EXPECT_TRUE(reporttest::pdfText(caminho).contains(QStringLiteral("Relatório de Acerto")));
    r.detail().items().front()->text = QStringLiteral("Outro");
    {
        cg::DialogScript script(falha);
        script->expectMessage(QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
                              QMessageBox::No);
        j.exportar_pdf(r, caminho);
    }
    EXPECT_TRUE(reporttest::pdfText(caminho).contains(QStringLiteral("Relatório de Acerto")));
}
