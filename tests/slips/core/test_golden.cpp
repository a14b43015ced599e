// Every slip of the demo lot against its golden file, byte for byte, with nothing cut or dropped.
#include "RomaneioDemo.h"

#include "slips/core/U_RomaneioImpressao.h"
#include "slips/core/U_RomaneioLayoutG.h"
#include "slips/core/U_RomaneioPesagem.h"

#include <QTemporaryDir>

using namespace slipstest;

namespace {

// One job and one context per call, so no page of one layout can reach the text of the next.
struct Golden : RomaneioDemo {
    // The slip printed as the print button does, without a printer: the job's text.
    QByteArray imprime(LayoutRomaneio layout)
    {
        cg::matrix::Job job;
        ContextoRomaneio ctx;
        ctx.idLote = kLote;
        ctx.codigoEmpresaLinha = 1;
        // The header is read for the same lot as idLote; the two have to name one lot, or the slip
        // would mix two.
        ctx.cabecalho = LeCabecalhoRomaneio(kLote);
        ImprimeRomaneioMatricial(job, layout, ctx);
        // EXPECT and not ASSERT: the method returns a value, and the text is still compared after
        // a failed count.
        EXPECT_EQ(job.cortes(), 0);
        EXPECT_EQ(job.descartes(), 0);
        return job.texto();
    }
};

} // namespace

TEST_F(Golden, LayoutsImpressos)
{
    // The layout name is used twice, for the configuration and for the enum that
    // EscolheLayoutRomaneio picks; the sub-layout goes to the configuration alone.
    const struct {
        const char* arquivo;
        const char* layout;
        const char* subLayout;
    } casos[] = {
        {"pesagem_a.txt", "", "LAYOUT_A"},
        {"pesagem_b.txt", "", "LAYOUT_B"},
        {"pesagem_c.txt", "", "LAYOUT_C"},
        {"pesagem_d.txt", "LAYOUT_X", "LAYOUT_D"},
        {"pesagem_padrao.txt", "", "layout_a"}, // case-sensitive: the standard form
        {"layout_l.txt", "layout_l", ""},
        {"layout_g.txt", "LAYOUT_G", ""},
        {"layout_j.txt", "LAYOUT_J", ""},
        {"layout_i.txt", "LAYOUT_I", ""},
        {"layout_k_a.txt", "LAYOUT_K", "LAYOUT_A"},
        {"layout_k_b.txt", "LAYOUT_K", "LAYOUT_B"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // Must come before imprime, which gets no sub-layout as an argument and depends on what is
        // configured here.
        configura(QLatin1String(c.layout), QLatin1String(c.subLayout));
        comparaGolden(imprime(EscolheLayoutRomaneio(QLatin1String(c.layout))), QLatin1String(c.arquivo));
    }
}

TEST_F(Golden, ArquivosDoAcerto)
{
    // Removed with its contents when the test ends.
    QTemporaryDir pasta;
    const struct {
        const char* arquivo;
        const char* subLayout;
        // Chooses the generator: layout G has its own, without the company argument that the
        // weighing slip takes.
        bool g;
    } casos[] = {
        {"arquivo_pesagem_a.txt", "LAYOUT_A", false},
        {"arquivo_pesagem_d.txt", "LAYOUT_D", false},
        {"arquivo_layout_g.txt", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        configura(c.g ? QStringLiteral("LAYOUT_G") : QString(), QLatin1String(c.subLayout));
        const QString caminho = pasta.filePath(QLatin1String(c.arquivo));
        cg::matrix::Job job;
        if (c.g)
            geraRomaneioLayoutGArquivo(job, false, caminho, kLote);
        else
            geraRomaneioPesagemArquivo(job, false, caminho, 1, kLote);
        EXPECT_EQ(job.cortes() + job.descartes(), 0);
        // The file is read back from disk instead of taking job.texto(), so the comparison covers
        // what was really written. A file that does not open ends the test, and the rows after it
        // do not run.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        comparaGolden(f.readAll(), QLatin1String(c.arquivo));
    }
}
