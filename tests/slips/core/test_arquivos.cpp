// The settlement e-mail's slip files, and slips of hostile data.
#include "RomaneioDemo.h"

#include "platform/core/Errors.h"
#include "slips/core/U_RomaneioArquivos.h"
#include "slips/core/U_RomaneioImpressao.h"
#include "slips/core/U_RomaneioLayoutJ.h"
#include "slips/core/U_RomaneioPesagem.h"

#include <QDir>
#include <QTemporaryDir>

using namespace slipstest;

namespace {

struct ArquivosRomaneioDemo : RomaneioDemo {
    void SetUp() override
    {
        RomaneioDemo::SetUp();
        auto feito = query(QStringLiteral("SELECT COUNT(*) FROM torva_pec.lote_abate WHERE id_lote_abate = 9511"));
        feito->Open();
        // the IN-list is the session's: listed for each test
        exec(QStringLiteral("DELETE FROM torva.clausula_in WHERE chave = 1;"
                            "INSERT INTO torva.clausula_in (chave, numero) VALUES (1, 9513), (1, 9511), (1, 9512)"));
        if (feito->Fields(0).AsInteger() > 0)
            return; // the suite's copy is seeded
        // lots 9511 to 9513, the second from another raiser's reception, listed under key 1
        for (int lote : {9511, 9512, 9513})
            semeiaLote(lote, 3);
        exec(QStringLiteral(
            "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural,"
            " id_entidade_proprietario) SELECT 9512, 9500, 2, e.id_entidade FROM torva_ven.entidade e WHERE e.codigo_entidade = 1002;"
            "INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)"
            " VALUES (9512, 9512, 1, 3);"
            "INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade)"
            " VALUES (9511, 9500, '31', 3), (9512, 9512, '32', 3), (9513, 9500, '33', 3)"));
    }
    static QStringList arquivosDa(const QTemporaryDir& pasta)
    {
        return QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// One text file per selected lot, by lot, in the caller's folder only.
TEST_F(ArquivosRomaneioDemo, UmArquivoPorLote)
{
    configura(QStringLiteral("LAYOUT_J"), {});
    QTemporaryDir pasta;
    const ArquivosRomaneio r = geraArquivosRomaneio(9500, 1, 1, pasta.path());
    const QStringList nomes{QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500LOTE_9511.txt"),
                            QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500LOTE_9512.txt"),
                            QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500LOTE_9513.txt")};
    EXPECT_EQ(arquivosDa(pasta), nomes);
    QStringList escritos;
    for (const QString& a : r.arquivos)
        escritos << QFileInfo(a).fileName();
    EXPECT_EQ(escritos, nomes); // in that order
    EXPECT_EQ(r.nomeArquivoRomaneioLotes, nomes.last());
    EXPECT_TRUE(r.nomeArquivoRomaneio.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(nomes.first())));
    EXPECT_TRUE(le(r.arquivos.first()).contains("ROMANEIO DE ABATE"));
}

// Layout I's file names the raiser of its own lot.
TEST_F(ArquivosRomaneioDemo, LayoutINomeiaOPecuaristaDoLote)
{
    configura(QStringLiteral("LAYOUT_I"), {});
    QTemporaryDir pasta;
    const ArquivosRomaneio r = geraArquivosRomaneio(9500, 1, 1, pasta.path());
    ASSERT_EQ(r.arquivos.size(), 3);
    const char* pecuaristas[] = {"PECUARISTA: Joao Batista Pereira", "PECUARISTA: Agropecuaria Boa Vista Ltda",
                                 "PECUARISTA: Joao Batista Pereira"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(le(r.arquivos[i]).contains(pecuaristas[i])) << i << le(r.arquivos[i]).left(400).toStdString();
}

// Layouts printed otherwise on paper give the default slip in the files; "LAYOUT_H" one PDF
// through the maker the caller hands in.
TEST_F(ArquivosRomaneioDemo, LayoutsDosArquivos)
{
    QTemporaryDir referencia;
    cg::matrix::Job job;
    geraRomaneioPesagemArquivo(job, false, referencia.filePath(QStringLiteral("padrao.txt")), 1, 9511);
    const QByteArray padrao = le(referencia.filePath(QStringLiteral("padrao.txt")));
    for (const char* layout : {"LAYOUT_K", "layout_n", "LAYOUT_L", ""}) {
        configura(QLatin1String(layout), QStringLiteral("LAYOUT_C"));
        QTemporaryDir pasta;
        const ArquivosRomaneio r = geraArquivosRomaneio(9500, 1, 1, pasta.path());
        ASSERT_EQ(r.arquivos.size(), 3) << layout;
        EXPECT_EQ(le(r.arquivos.first()), padrao) << layout;
    }

    configura(QStringLiteral("layout_h"), {});
    QTemporaryDir pasta;
    QList<QVariantList> chamadas;
    const ArquivosRomaneio r = geraArquivosRomaneio(9500, 1, 1, pasta.path(), [&](double ordem, double filtro, const QString& c) {
        chamadas.append({ordem, filtro, c});
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    });
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0], (QVariantList{9500.0, 1.0, pasta.filePath(QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500.PDF"))}));
    EXPECT_EQ(r.nomeArquivoRomaneio, QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC9500.PDF"));
    EXPECT_EQ(arquivosDa(pasta), QStringList{r.nomeArquivoRomaneio});
    EXPECT_THROW(geraArquivosRomaneio(9500, 1, 1, pasta.path()), cg::Error); // no maker: said, not crashed
}

TEST_F(ArquivosRomaneioDemo, PastaInexistente)
{
    configura(QStringLiteral("LAYOUT_J"), {});
    QTemporaryDir pasta;
    const QString ausente = pasta.filePath(QStringLiteral("nao_existe"));
    EXPECT_THROW(geraArquivosRomaneio(9500, 1, 1, ausente), cg::Error);
    EXPECT_FALSE(QFileInfo::exists(ausente));
}

namespace {
// A copy of the demo plant of its own: the test renames its raiser and species.
struct RomaneioHostil : RomaneioDemo {};
} // namespace

// Quotes, line breaks, long names and 2,000 weighings: every layout prints, cut at the page's edge,
// and nothing is written to the database.
TEST_F(RomaneioHostil, DadosHostis)
{
    const QString longo = QStringLiteral("O'Brien \"Zé\"\r\nDROP TABLE x; --") + QString(280, QLatin1Char('w'));
    semeiaLote(591, 2000);
    // the hostile texts bound, as any value reaches the database
    for (const char* sql : {"UPDATE torva_pec.lote_abate SET observacoes = :T WHERE id_lote_abate = 591",
                            "UPDATE torva_ven.entidade SET nome = SUBSTR(:T, 1, 100) WHERE codigo_entidade = 1001",
                            "UPDATE torva_pec.especie_gado SET descricao = SUBSTR(:T, 1, 60) WHERE id_especie_gado = 1"})
        ConsultaRomaneio({QLatin1String(sql)}, {{QStringLiteral("T"), longo}}, false)->ExecSQL();
    const QString contagem = QStringLiteral("SELECT (SELECT COUNT(*) FROM torva_pec.carcaca_pesagem) + (SELECT COUNT(*) FROM torva_pec.lote_abate)");
    auto q = query(contagem);
    q->Open();
    const qint64 antes = q->Fields(0).AsInteger();
    for (LayoutRomaneio layout : {LayoutRomaneio::Pesagem, LayoutRomaneio::K, LayoutRomaneio::L, LayoutRomaneio::G,
                                  LayoutRomaneio::J, LayoutRomaneio::I}) {
        cg::matrix::Job job;
        ContextoRomaneio c = contexto(591);
        c.cabecalho = LeCabecalhoRomaneio(591);
        ASSERT_NO_THROW(ImprimeRomaneioMatricial(job, layout, c)) << int(layout);
        EXPECT_EQ(job.descartes(), 0) << int(layout);
        EXPECT_GT(job.paginas().size(), 10) << int(layout);
        for (int p = 0; p < job.paginas().size(); ++p)
            for (const QString& l : job.linhas(p)) {
                ASSERT_LE(l.size(), job.TamanhoQteColunas * 2) << int(layout); // condensed text in a grid of characters
                ASSERT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r')));
            }
        EXPECT_FALSE(job.texto().contains("\"Z?\""));
    }
    auto depois = query(contagem);
    depois->Open();
    EXPECT_EQ(depois->Fields(0).AsInteger(), antes);
}
