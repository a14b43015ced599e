// The matrix job on paper: the page scaled into A4's printable area, the print dialog and what
// Fechar does after it.
#include "platform/matrix/Papel.h"
#include "platform/matrix/U_MatrizSetup.h"
#include "platform/report/Render.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/report/PdfPrinters.h"
#include "tests/support/Shots.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using cg::matrix::Job;

namespace {

// First item whose whole text matches, or null. The pointer leads into the page's own list, so the
// document must outlive it.
const cg::report::PageItem* item(const cg::report::Page& p, const QString& texto)
{
    for (const cg::report::PageItem& i : p.items)
        if (i.text == texto)
            return &i;
    return nullptr;
}

} // namespace

// 90 columns at 10 per inch are wider than A4's printable area: the page shrinks to fit, line 66
// and column 90 on it; a small grid keeps its natural size.
TEST(Papel, PaginaNaAreaImprimivel)
{
    // At 10 per inch a column is 2.54 mm: 90 take 228.6 mm, more than the 210 mm of the sheet,
    // while 40 take 101.6 mm and need no scaling. Zero in the last field selects the check for a
    // scaled page.
    const struct {
        int linhas, colunas;
        double larguraCaractere; // mm, 0: scaled down
    } casos[] = {{66, 90, 0}, {66, 80, 0}, {20, 40, 2.54}};
    for (const auto& c : casos) {
        Job job;
        job.TamanhoQteLinhas = c.linhas;
        job.TamanhoQteColunas = c.colunas;
        job.Abrir();
        // The first and last cells mark the corners of the grid, so their two rectangles tell
        // where the whole page lies.
        job.Imp(1, 1, QStringLiteral("A"));
        job.Imp(c.linhas, c.colunas, QStringLiteral("Z"));
        const cg::report::Document doc = cg::matrix::documento(job);
        const QRectF area = cg::matrix::paginaA4().paintRect(QPageLayout::Millimeter);
        ASSERT_EQ(doc.pages.size(), 1);
        const cg::report::PageItem* a = item(doc.pages[0], QStringLiteral("A"));
        const cg::report::PageItem* z = item(doc.pages[0], QStringLiteral("Z"));
        ASSERT_TRUE(a && z);
        EXPECT_NEAR(a->rect.left(), area.left(), 1e-6);
        EXPECT_NEAR(a->rect.top(), area.top(), 1e-6);
        EXPECT_LE(z->rect.right(), area.right() + 1e-6) << c.colunas;
        EXPECT_LE(z->rect.bottom(), area.bottom() + 1e-6) << c.linhas;
        // An unscaled cell keeps its 2.54 mm. A scaled page must touch the right or the bottom
        // edge of the area: the larger ratio is 1, so it shrank no more than needed, and the
        // checks above keep the other side inside.
        if (c.larguraCaractere > 0)
            EXPECT_NEAR(z->rect.width(), c.larguraCaractere, 1e-6);
        else
            EXPECT_NEAR(std::max(z->rect.right() / area.right(), z->rect.bottom() / area.bottom()), 1.0, 1e-6);
        EXPECT_EQ(a->font.family(), QStringLiteral("Liberation Mono"));
    }
}

// Only a confirmed print dialog prints, once; a tick on preview shows the pages and prints nothing;
// a cancel, a file or an error in the routine print nothing.
TEST(Papel, SetupEImpressao)
{
    QTemporaryDir pasta;
    const struct {
        const char* caso;
        bool responde, visualizar, arquivo, erro;
        int trabalhos, visualizados;
    } casos[] = {
        {"confirmado", true, false, false, false, 1, 0},
        {"cancelado", false, false, false, false, 0, 0},
        {"visualizar", true, true, false, false, 0, 1},
        {"arquivo", true, false, true, false, 0, 0},
        {"erro", true, false, false, true, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Installs itself as the program's printers until the end of the round, so each row counts
        // its own jobs from zero.
        reporttest::PdfPrinters impressoras({QStringLiteral("Epson LX-350"), QStringLiteral("PDF")});
        cg::DialogScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        int visualizados = 0;
        // Stands in for the preview window: counts the calls and checks that both pages arrive.
        cg::matrix::Papel papel(nullptr, [&](cg::report::Document doc) {
            ++visualizados;
            EXPECT_EQ(doc.pages.size(), 2);
        });
        Job job(&papel);
        job.Abrir();
        job.Imp(1, 1, QStringLiteral("PAGINA 1"));
        job.Novapagina();
        job.Imp(2, 1, QStringLiteral("PAGINA 2"));
        // The file row never calls Setup, so no dialog is announced for it. For the others the
        // answer must be in place before executa runs, because Setup opens the dialog from inside
        // the routine.
        if (!c.arquivo)
            script->expectWindow(QStringLiteral("TF_MatrizSetup"), [&](QDialog& d) {
                auto& s = static_cast<TF_MatrizSetup&>(d);
                EXPECT_EQ(s.cbImpressora->count(), 2);
                // Picks the second printer, so the name checked at the end proves that the choice
                // was carried over and not the first entry taken.
                s.cbImpressora->setCurrentIndex(1);
                s.cbVisualizar->setChecked(c.visualizar);
                (c.responde ? s.B_Ok : s.B_Cancelar)->click();
            });
        try {
            cg::matrix::executa(job, [&] {
                if (c.arquivo)
                    job.gerarTXT(pasta.filePath(QStringLiteral("a.txt")));
                else
                    job.Setup();
                // Thrown after Setup was confirmed: the row expects no job, so confirming alone
                // must not print; that waits for the routine to end well.
                if (c.erro)
                    throw std::runtime_error("falhou");
            });
        } catch (const std::runtime_error&) {
        }
        // Counted once executa has returned or thrown, when the decision to print has been made.
        EXPECT_EQ(int(impressoras.jobs.size()), c.trabalhos);
        if (c.trabalhos) {
            EXPECT_EQ(impressoras.jobs[0].printer, QStringLiteral("PDF"));
        }
        EXPECT_EQ(visualizados, c.visualizados);
    }
}

// The print dialog's picture, its captions whole.
TEST(Papel, DialogoSetup)
{
    // Created before the dialog, which offers the printers installed at that time.
    reporttest::PdfPrinters impressoras({QStringLiteral("Epson LX-350"), QStringLiteral("PDF")});
    TF_MatrizSetup dialogo;
    // For a job of three pages the range ends at 3, and its fields stay disabled until the range
    // option is chosen.
    dialogo.carrega({}, 3);
    EXPECT_EQ(dialogo.seAte->value(), 3);
    EXPECT_FALSE(dialogo.seDe->isEnabled());
    dialogo.rbIntervalo->setChecked(true);
    // Only the start changes, so the configuration must join the typed 2 with the 3 that carrega
    // filled in.
    dialogo.seDe->setValue(2);
    const cg::matrix::Configuracao c = dialogo.configuracao();
    EXPECT_EQ(c.paginaInicial, 2);
    EXPECT_EQ(c.paginaFinal, 3);
    // Taken last, so the picture shows the dialog with the range option active.
    cgtest::saveShot(dialogo, QStringLiteral("U_MatrizSetup"));
    cgtest::expectCaptionsFit(dialogo);
}
