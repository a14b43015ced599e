// Printed listings from a grid and the preview window.
#include "framework/windows/NumEdit.h"
#include "framework/dialogs/U_Listagem.h"
#include "framework/dialogs/U_Listagem5.h"
#include "framework/dialogs/U_Preview.h"
#include "platform/report/RowSource.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/report/ReportTestUtil.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using cg::report::TableRowSource;

namespace {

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
        const QRectF paginaAntes = l.QRSysData2.rect;
        l.CriaRelatorio(&src, colunas);
        EXPECT_EQ(l.Relatorio().orientation(), c.orientacao);
        EXPECT_EQ(titulos(l), c.impressas);
        EXPECT_EQ(l.ColunasOmitidas(), c.omitidas);
        const double deslocado = c.orientacao == QPageLayout::Landscape ? PixelsParaMm(328) : 0;
        EXPECT_NEAR(l.QRSysData2.rect.left(), paginaAntes.left() + deslocado, 1e-9);

        const cg::report::Document doc = l.Gera();
        ASSERT_EQ(doc.pages.size(), 1);
        const auto& page = doc.pages[0];
        EXPECT_EQ(page.find(QStringLiteral("v2_0")).size(), 1);
        const bool aviso = page.findByName(QStringLiteral("ColunasOmitidas")) != nullptr;
        EXPECT_EQ(aviso, c.omitidas > 0);
        if (c.omitidas == 2) {
            EXPECT_EQ(page.findByName(QStringLiteral("ColunasOmitidas"))->text,
                      QStringLiteral("2 colunas não couberam na página e não foram impressas."));
        }
        // The page number stays inside the page's right margin.
        EXPECT_LE(page.findByName(QStringLiteral("QRSysData2"))->rect.right(), doc.pageSizeMm().width() - 10 + 0.5);
    }
}

TEST(Listagem5, ColumnsTakenAndAlignedByKindOfGrid)
{
    TableRowSource src = dados(4);
    const QList<ColunaGrade> colunas{col(QStringLiteral("C0"), 50, cg::ftInteger),
                                     col(QStringLiteral("C1"), 50, cg::ftString, false),
                                     col(QStringLiteral("C2"), 50, cg::ftDate),
                                     col(QStringLiteral("C3"), 50, cg::ftMemo)};
    struct Case { TipoGrade tipo; QStringList impressas; QList<bool> direita; };
    const Case cases[] = {
        {TipoGrade::Grade, {"C0", "C1", "C2", "C3"}, {true, false, false, false}},
        {TipoGrade::TabelaView, {"C0", "C1", "C2", "C3"}, {true, true, false, false}},
        {TipoGrade::TabelaBandas, {"C0", "C2", "C3"}, {true, false, false}},
    };
    for (const Case& c : cases) {
        TF_Listagem5 l;
        l.CriaRelatorio(&src, colunas, c.tipo);
        ASSERT_EQ(titulos(l), c.impressas);
        for (int i = 0; i < c.direita.size(); ++i)
            EXPECT_EQ(bool(l.DetailBand1.items()[i]->alignment & Qt::AlignRight), c.direita[i]) << i;
    }
    // The older listing prints the visible columns only.
    TF_Listagem velha;
    velha.CriaRelatorio(&src, colunas);
    EXPECT_EQ(velha.ColumnHeaderBand1.items().size(), 3u);

    // Without a dataset the listing is empty.
    TF_Listagem5 vazia;
    vazia.CriaRelatorio(nullptr, colunas);
    EXPECT_TRUE(vazia.ColumnHeaderBand1.items().empty());
}

TEST(Preview, NavigatesPagesZoomsAndCloses)
{
    TableRowSource src = dados(2, 150);
    TF_Listagem5 l;
    l.setTitulo(QStringLiteral("Listagem Teste"));
    l.CriaRelatorio(&src, {col(QStringLiteral("C0"), 100), col(QStringLiteral("C1"), 100)});

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script->expectWindow(QStringLiteral("TF_Preview"), [&](QDialog& d) {
        auto& p = static_cast<TF_Preview&>(d);
        EXPECT_TRUE(p.Executed());
        ASSERT_GE(p.ppViewer1->pageCount(), 3);
        EXPECT_EQ(p.ppViewer1->page(), 1);
        EXPECT_EQ(p.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));

        // 3 and Enter in the page box.
        p.NumEdit1->setValue(3);
        QTest::keyClick(p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->page(), 3);
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 3 de %1").arg(p.ppViewer1->pageCount()));

        // Ctrl+End: last page; at its bottom Page Down changes nothing.
        QTest::keyClick(p.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->page(), p.ppViewer1->pageCount());
        EXPECT_EQ(int(p.NumEdit1->Value()), p.ppViewer1->pageCount());
        QScrollBar* v = p.ppViewer1->verticalScrollBar();
        QTest::keyClick(p.NumEdit1, Qt::Key_End);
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
            QPrinter* printer = static_cast<QPrintDialog&>(dialogo).printer();
            dialogo.accept();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
        });
        p.B_Imprime->click();

        p.Sair1->trigger();
        EXPECT_FALSE(p.isVisible());
    });
    l.Visualiza();
    const QString texto = reporttest::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Listagem Teste"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("v149_1")));
}
