// The matrix job: placing, cutting, transliterating and the text file.
#include "platform/matrix/core/Matriz.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using cg::matrix::Job;

namespace {

struct Texto {
    int linha, coluna;
    const char* texto;
    unsigned estilo = cg::matrix::Normal;
};

} // namespace

// The file: CR LF, right-trimmed lines up to the last non-blank one, a form feed before every page
// after the first and none at the end; later texts win where they overlap, blanks included.
TEST(Matriz, ArquivoTexto)
{
    Job job;
    job.Abrir();
    job.Imp(2, 3, QStringLiteral("ABCDEF  "));
    job.Imp(2, 5, QStringLiteral("  "));        // blanks cover C and D
    job.Imp(4, 1, QStringLiteral("fim"));
    job.Imp(66, 90, QStringLiteral("Z"));       // the last cell of the page
    job.Novapagina();
    job.Imp(1, 1, QString());
    job.Imp(2, 2, QStringLiteral("x"));
    job.Novapagina();
    EXPECT_EQ(job.texto(), QByteArray("\r\n  AB  EF\r\n\r\nfim\r\n") + QByteArray(61, '\0').replace('\0', "\r\n") +
                               QByteArray(89, ' ') + "Z\r\n\f\r\n x\r\n\f");
    EXPECT_EQ(job.cortes(), 0);
    EXPECT_EQ(job.descartes(), 0);

    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("slip.txt"));
    job.gerarTXT(caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), job.texto());
}

TEST(Matriz, Transliteracao)
{
    const struct {
        QString de;
        const char* para;
    } casos[] = {
        {QStringLiteral("AÇÃO àéíõü Ñ"), "ACAO aeiou N"},
        {QStringLiteral("Nº 5, 1ª"), "No 5, 1a"},
        {QStringLiteral("a\tb\nc\rd"), "a b c d"},
        {QStringLiteral("€ ß 😀"), "? ? ?"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Job::translitera(c.de), QLatin1String(c.para)) << c.para;
}

// A text is cut at the last column by its printed width; one on a line out of the page is dropped.
TEST(Matriz, CortesEDescartes)
{
    const struct {
        Texto t;
        int colunas, cortes, descartes;
        const char* linha; // what stays on the text's line
    } casos[] = {
        {{1, 1, "cabe"}, 90, 0, 0, "cabe"},
        {{0, 1, "linha 0"}, 90, 0, 1, ""},
        {{67, 1, "linha 67"}, 90, 0, 1, ""},
        {{1, 91, "coluna 91"}, 90, 1, 0, ""},
        {{1, 88, "ABCDE"}, 90, 1, 0, "                                                                                       ABC"},
        {{1, 0, "ABC"}, 90, 1, 0, "BC"},
        // condensed: 17 characters in 10 columns; expanded: one in two
        {{1, 81, "12345678901234567"}, 90, 1, 0, "                                                                                1234567890"},
        {{1, 81, "12345678901234567", cg::matrix::Comp17}, 90, 0, 0, "                                                                                12345678901234567"},
        {{1, 81, "123456789012345678", cg::matrix::Comp17}, 90, 1, 0, "                                                                                12345678901234567"},
        {{1, 86, "ABCDE", cg::matrix::Expandido}, 90, 1, 0, "                                                                                     AB"},
    };
    for (const auto& c : casos) {
        Job job;
        job.TamanhoQteColunas = c.colunas;
        job.Abrir();
        job.ImpF(c.t.linha, c.t.coluna, QLatin1String(c.t.texto), c.t.estilo);
        EXPECT_EQ(job.cortes(), c.cortes) << c.t.texto;
        EXPECT_EQ(job.descartes(), c.descartes) << c.t.texto;
        const QStringList linhas = job.linhas(0);
        EXPECT_EQ(linhas.value(std::max(0, c.t.linha - 1)), QLatin1String(c.linha)) << c.t.texto;
    }
}

TEST(Matriz, EstilosNoModelo)
{
    Job job;
    job.FonteTamanhoPadrao = 12;
    job.Abrir();
    job.ImpF(3, 5, QStringLiteral("NEGRITO"), cg::matrix::Negrito);
    job.ImpF(4, 5, QStringLiteral("TITULO"), cg::matrix::Expandido | cg::matrix::Negrito);
    ASSERT_EQ(job.paginas().size(), 1);
    const auto& t = job.paginas()[0].textos;
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0], (cg::matrix::Texto{3, 5, QStringLiteral("NEGRITO"), cg::matrix::Negrito}));
    EXPECT_EQ(t[1].estilo, unsigned(cg::matrix::Expandido | cg::matrix::Negrito));
    EXPECT_DOUBLE_EQ(job.larguraCaractere(cg::matrix::Comp17), 12.0 / 17);
    EXPECT_DOUBLE_EQ(job.larguraCaractere(cg::matrix::Expandido), 2.0);
}

namespace {

struct Registro : cg::matrix::Dispositivo {
    bool responde = true;
    int setups = 0, impressos = 0;
    bool setup(cg::matrix::Configuracao& c, int) override
    {
        ++setups;
        c.copias = 2;
        return responde;
    }
    void imprime(const Job&, const cg::matrix::Configuracao& c) override
    {
        ++impressos;
        EXPECT_EQ(c.copias, 2);
    }
};

} // namespace

// Only a confirmed Setup prints at Fechar; a cancelled one, a file or an error leave nothing.
TEST(Matriz, FecharImprimeSoAposSetupConfirmado)
{
    QTemporaryDir pasta;
    const struct {
        const char* caso;
        bool setup, responde, arquivo, erro;
        int impressos;
    } casos[] = {
        {"confirmado", true, true, false, false, 1},
        {"cancelado", true, false, false, false, 0},
        {"arquivo", false, true, true, false, 0},
        {"erro", true, true, false, true, 0},
    };
    for (const auto& c : casos) {
        Registro d;
        d.responde = c.responde;
        Job job(&d);
        job.Abrir();
        try {
            cg::matrix::executa(job, [&] {
                job.Imp(1, 1, QStringLiteral("x"));
                if (c.setup)
                    job.Setup();
                if (c.arquivo)
                    job.gerarTXT(pasta.filePath(QStringLiteral("a.txt")));
                if (c.erro)
                    throw std::runtime_error("falhou");
            });
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.erro) << c.caso;
        }
        EXPECT_FALSE(job.aberto()) << c.caso;
        EXPECT_EQ(d.impressos, c.impressos) << c.caso;
    }
}
