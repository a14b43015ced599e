// The slips' positions, page breaks, masks and counters on seeded lots, layout by layout.
#include "RomaneioDemo.h"

#include "slips/core/U_RomaneioFormatos.h"
#include "slips/core/U_RomaneioImpressao.h"
#include "slips/core/U_RomaneioLayoutG.h"
#include "slips/core/U_RomaneioLayoutJ.h"
#include "slips/core/U_RomaneioPesagem.h"

#include <QTemporaryDir>

using namespace slipstest;

namespace {

// The slip as the print button prints it, without a printer.
void imprime(cg::matrix::Job& job, LayoutRomaneio layout, double lote)
{
    ContextoRomaneio c = RomaneioDemo::contexto(lote);
    c.cabecalho = LeCabecalhoRomaneio(lote);
    ImprimeRomaneioMatricial(job, layout, c);
}

QString remark(int n) { return QString(n, QLatin1Char('r')); }

} // namespace

TEST(Mascaras, NumerosDosRomaneios)
{
    const struct {
        const char* mascara;
        QVariant valor;
        const char* texto;
    } casos[] = {
        {"000.00", 7.5, "007,50"},        {"000.00", 1234.5, "1234,50"},   {"#,##0.00", 1234.5, "1.234,50"},
        {"00.00", 32.6013, "32,60"},      {"00.00", 100.5, "100,50"},      {"00000.0", 24.0, "00024,0"},
        {"0000.0", 11.5, "0011,5"},       {"0000", 3.0, "0003"},           {"00000", 24.0, "00024"},
        {"########0.00", 0.0, "0,00"},    {"########0.00", 12665.6, "12665,60"},
        {"000.00", QVariant(), "000,00"}, {"0000.0", QVariant(QMetaType(QMetaType::Double)), "0000,0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Mascara(QLatin1String(c.mascara), c.valor), QLatin1String(c.texto)) << c.mascara << " " << c.texto;
}

// One weighing per line: header 2 to 8, rule 9, weighings 10 to 63; the next page from line 2 with
// line 1 empty. "LAYOUT_A": company 1, header 3 to 9, rule 10, two weighings a line from 11 (106 a
// page), an odd count ending in a left half. A remark of 76 characters takes a second line.
TEST_F(RomaneioDemo, PaginasDoRomaneioPadrao)
{
    semeiaLote(501, 60, remark(75));
    semeiaLote(502, 107, remark(75));
    semeiaLote(503, 3, remark(76));
    const struct {
        const char* subLayout;
        double lote;
        int cabecalho, regua, primeira;
        const char* ultimaPagina1; // the last weighing of page 1, on line 63
        const char* primeiraPagina2; // the first of page 2, on line 2
    } casos[] = {
        {"LAYOUT_C", 501, 2, 9, 10, "0107", "0109"},
        {"LAYOUT_A", 502, 3, 10, 11, "0209", "0213"},
        {"LAYOUT_C", 503, 2, 10, 11, nullptr, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.subLayout + std::to_string(int(c.lote)));
        configura({}, QLatin1String(c.subLayout));
        cg::matrix::Job job;
        imprime(job, LayoutRomaneio::Pesagem, c.lote);
        EXPECT_EQ(job.cortes() + job.descartes(), 0);
        EXPECT_EQ(linhaCom(job, 0, QStringLiteral("PECUARISTA:")), c.cabecalho);
        EXPECT_EQ(linhaCom(job, 0, QStringLiteral("OBS:")), c.cabecalho + 6);
        EXPECT_EQ(linhaCom(job, 0, QStringLiteral("-----")), c.regua);
        EXPECT_EQ(linhaCom(job, 0, QStringLiteral("0001 ")), c.primeira);
        if (c.ultimaPagina1) {
            EXPECT_EQ(linhaCom(job, 0, QLatin1String(c.ultimaPagina1)), 63);
            ASSERT_GE(job.paginas().size(), 2);
            EXPECT_TRUE(job.linhas(1).value(0).isEmpty());
            EXPECT_EQ(linhaCom(job, 1, QLatin1String(c.primeiraPagina2)), 2);
        }
    }
    // the odd weighing of "LAYOUT_A" stands alone; the rule follows on the next line
    configura({}, QStringLiteral("LAYOUT_A"));
    cg::matrix::Job job;
    imprime(job, LayoutRomaneio::Pesagem, 502);
    EXPECT_EQ(job.linhas(1).value(1).size(), 38); // the left half only
    EXPECT_TRUE(job.linhas(1).value(2).startsWith(QStringLiteral("-----")));
    const int totalGeral = linhaCom(job, 1, QStringLiteral("TOTAL GERAL"), 35);
    ASSERT_GT(totalGeral, 0);
    EXPECT_EQ(job.linhas(1).value(totalGeral - 1).indexOf(QStringLiteral("TOTAL GERAL")), 34);
}

// "Total Pecas: " shows twice the weighings: one decimal on paper, a whole number in the file; K
// writes no thousands separators and whole quantities in the wide classification table.
TEST_F(RomaneioDemo, TotaisEMascaras)
{
    semeiaLote(511, 12);
    semeiaLote(512, 5, QStringLiteral("Obs"), 123.45, 123.45);
    semeiaLote(513, 3);
    QTemporaryDir pasta;
    const struct {
        const char* caso;
        LayoutRomaneio layout;
        const char* subLayout;
        double lote;
        bool arquivo;
        const char* texto;
    } casos[] = {
        {"papel", LayoutRomaneio::Pesagem, "LAYOUT_B", 511, false, "Total Pecas: 00024,0 "},
        {"arquivo", LayoutRomaneio::Pesagem, "LAYOUT_B", 511, true, "Total Pecas: 00024 "},
        {"padrao", LayoutRomaneio::Pesagem, "LAYOUT_C", 512, false, "QUANT. DE ANIMAIS: 00005,0  TOTAL:  1.234,50  Kg"},
        {"K", LayoutRomaneio::K, "LAYOUT_C", 512, false, "QUANT. DE ANIMAIS: 00005,0  TOTAL:   1234,50  Kg"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        configura({}, QLatin1String(c.subLayout));
        cg::matrix::Job job;
        if (c.arquivo)
            geraRomaneioPesagemArquivo(job, false, pasta.filePath(QStringLiteral("a.txt")), 1, c.lote);
        else
            imprime(job, c.layout, c.lote);
        EXPECT_GT(linhaCom(job, 0, QLatin1String(c.texto)), 0) << job.texto().toStdString();
    }
    // the wide table: K's classes in whole heads, its typifications in halves
    const struct {
        LayoutRomaneio layout;
        QString linha;
    } largos[] = {
        {LayoutRomaneio::K, QStringLiteral("Leve").leftJustified(15) + QStringLiteral("0003").rightJustified(12)},
        {LayoutRomaneio::Pesagem, QStringLiteral("Leve").leftJustified(15) + QStringLiteral("0003,0").rightJustified(12)},
        {LayoutRomaneio::K, QStringLiteral("Macho jovem").leftJustified(15) + QStringLiteral("0003,0").rightJustified(12)},
    };
    configura({}, QStringLiteral("LAYOUT_B"));
    for (const auto& c : largos) {
        cg::matrix::Job job;
        imprime(job, c.layout, 513);
        EXPECT_GT(linhaCom(job, 0, c.linha), 0) << c.linha.toStdString();
    }
}

// Layout L: the first weighing on line 13, 51 a page; a band counts its weighings once per distinct
// price of the lot's lines (two lines at one price: one row; at two prices: two rows).
TEST_F(RomaneioDemo, LayoutL)
{
    semeiaLote(521, 52, remark(75));
    semeiaLote(522, 3, remark(75));
    semeiaLote(523, 3, remark(75));
    exec(QStringLiteral("INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso,"
                        " id_classificacao_pesagem, valor_unitario) VALUES"
                        " (52201, 522, 'M', 951, 300), (52202, 522, 'M', 951, 300),"
                        " (52301, 523, 'M', 951, 300), (52302, 523, 'M', 951, 310)"));
    cg::matrix::Job job;
    imprime(job, LayoutRomaneio::L, 521);
    EXPECT_EQ(linhaCom(job, 0, QStringLiteral("1     Boi Gordo")), 13);
    EXPECT_EQ(linhaCom(job, 0, QStringLiteral("51    Boi Gordo")), 63);
    EXPECT_EQ(linhaCom(job, 1, QStringLiteral("52    Boi Gordo")), 2);

    const struct {
        double lote;
        QStringList linhas;
    } casos[] = {
        {522, {QStringLiteral("Leve               0003      715,50      238,50       15,90      300,00")}},
        {523, {QStringLiteral("Leve               0003      715,50      238,50       15,90      300,00"),
               QStringLiteral("Leve               0003      715,50      238,50       15,90      310,00")}},
    };
    for (const auto& c : casos) {
        cg::matrix::Job l;
        imprime(l, LayoutRomaneio::L, c.lote);
        const QStringList linhas = l.linhas(0);
        QStringList classes;
        for (const QString& t : linhas)
            if (t.startsWith(QStringLiteral("Leve ")))
                classes << t;
        EXPECT_EQ(classes, c.linhas) << l.texto().toStdString();
    }
}

namespace {

struct Posicao {
    int pagina = -1, linha = 0, coluna = 0;
    bool operator==(const Posicao&) const = default;
};

// Where layout G printed the weighing numbered n.
Posicao posicaoG(const cg::matrix::Job& job, int n)
{
    const QString chave = QStringLiteral("%1  ").arg(n, 3, 10, QLatin1Char('0'));
    for (int p = 0; p < job.paginas().size(); ++p)
        for (const cg::matrix::Texto& t : job.paginas()[p].textos)
            if (t.estilo == cg::matrix::Comp17 && t.texto.startsWith(chave) && t.texto.contains(QLatin1Char('+')))
                return {p, t.linha, t.coluna};
    return {};
}

int linhaRegua(const cg::matrix::Job& job, int pagina, int largura)
{
    for (const cg::matrix::Texto& t : job.paginas()[pagina].textos)
        if (t.coluna == 1 && t.texto == QString(largura, QLatin1Char('=')))
            return t.linha;
    return 0;
}

} // namespace

// Layout G's two columns: the left one takes the larger half; 56 a column, 112 a page; a full last
// page leaves the closing rule alone on a page of its own.
TEST_F(RomaneioDemo, LayoutGColunas)
{
    const struct {
        int n;
        Posicao primeiraDireita;  // the first weighing of the right column
        Posicao ultima;
        int paginaFecho, linhaFecho;
    } casos[] = {
        {1, {}, {0, 9, 1}, 0, 10},
        {9, {0, 9, 41}, {0, 12, 41}, 0, 14},
        {113, {0, 9, 41}, {1, 9, 1}, 1, 10},
        {224, {0, 9, 41}, {1, 64, 41}, 2, 65},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.n);
        const int lote = 530 + c.n % 100;
        semeiaLote(lote, c.n);
        cg::matrix::Job job;
        imprime(job, LayoutRomaneio::G, lote);
        EXPECT_EQ(job.cortes() + job.descartes(), 0);
        EXPECT_EQ(posicaoG(job, c.n), c.ultima);
        const int primeiraDireita = c.n / 2 + c.n % 2 + 1;
        if (c.n > 1) {
            EXPECT_EQ(posicaoG(job, std::min(primeiraDireita, 57)), c.primeiraDireita);
        }
        EXPECT_EQ(posicaoG(job, 1), (Posicao{0, 9, 1}));
        EXPECT_EQ(linhaRegua(job, c.paginaFecho, 80), c.linhaFecho);
        if (c.n == 1) { // an empty right column has no headings
            for (const cg::matrix::Texto& t : job.paginas()[0].textos) {
                if (t.linha <= 9) {
                    EXPECT_NE(t.coluna, 41) << t.texto.toStdString();
                }
            }
        }
        if (c.n == 9) {
            EXPECT_EQ(linhaCom(job, 0, QStringLiteral("RESUMO DE PESAGENS"), 20), 15);
        }
        if (c.n == 224) {
            ASSERT_EQ(job.paginas().size(), 4);
            EXPECT_GT(linhaCom(job, 3, QStringLiteral("RESUMO DE PESAGENS"), 20), 0);
        }
    }
}

// G's file of a lot without weighings: the header, the closing rule on line 6, nothing else.
TEST_F(RomaneioDemo, LayoutGArquivoSemPesagens)
{
    semeiaLote(549, 0);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("g.txt"));
    cg::matrix::Job job;
    geraRomaneioLayoutGArquivo(job, false, caminho, 549);
    const QStringList linhas = job.linhas(0);
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(linhas[5], QString(92, QLatin1Char('=')));
    EXPECT_EQ(job.paginas().size(), 1);
    EXPECT_TRUE(QFile::exists(caminho));
}

// J and I: 250,4 + 248,6 kg at 2 %; the 54th weighing on line 63, the 55th on line 8 of page 2
// under the header again.
TEST_F(RomaneioDemo, LayoutsJeI)
{
    semeiaLote(541, 1, QStringLiteral("Obs"), 250.4, 248.6, 2);
    semeiaLote(542, 55);
    const struct {
        LayoutRomaneio layout;
        QList<std::pair<int, const char*>> campos;
        QList<std::pair<int, const char*>> negritos;
    } casos[] = {
        {LayoutRomaneio::J,
         {{15, "250,40"}, {22, "248,60"}, {29, "499,00"}, {57, "32,60"}},
         {{36, "245,39"}, {43, "243,63"}, {50, "489,02"}}},
        {LayoutRomaneio::I, {{15, "250,40"}, {22, "248,60"}, {29, "499,00"}, {36, "32,60"}}, {}},
    };
    for (const auto& c : casos) {
        cg::matrix::Job job;
        imprime(job, c.layout, 541);
        EXPECT_EQ(job.FonteTamanhoPadrao, 12);
        QList<std::pair<int, QString>> plain, bold;
        for (const cg::matrix::Texto& t : job.paginas()[0].textos)
            if (t.linha == 10)
                (t.estilo == cg::matrix::Negrito ? bold : plain).append({t.coluna, t.texto});
        for (const auto& [coluna, texto] : c.campos)
            EXPECT_TRUE(plain.contains(std::pair<int, QString>(coluna, QLatin1String(texto)))) << texto;
        for (const auto& [coluna, texto] : c.negritos)
            EXPECT_TRUE(bold.contains(std::pair<int, QString>(coluna, QLatin1String(texto)))) << texto;

        cg::matrix::Job longo;
        imprime(longo, c.layout, 542);
        EXPECT_EQ(linhaCom(longo, 0, QStringLiteral("054 ")), 63);
        EXPECT_EQ(linhaCom(longo, 1, QStringLiteral("055 ")), 8);
        EXPECT_EQ(linhaCom(longo, 1, QStringLiteral("LOTE......:")), 3);
        EXPECT_TRUE(longo.linhas(1).value(0).trimmed().startsWith(QStringLiteral("Frigorifico")));
    }
}

// The default slip of 60 weighings of two species and of 600 reads the same statements: 12 and 4
// per species section at the most.
TEST_F(RomaneioDemo, ComandosDoRomaneioPadrao)
{
    semeiaLote(561, 600);
    exec(QStringLiteral("UPDATE torva_pec.carcaca_pesagem SET id_especie_gado = 95 WHERE id_lote_abate = 561 AND id_carcaca_pesagem % 3 = 0"));
    for (double lote : {9501.0, 561.0}) {
        cg::matrix::Job job;
        ContextoRomaneio c = contexto(lote);
        const quint64 antes = dataBase->StatementCount();
        ImprimeRomaneioMatricial(job, LayoutRomaneio::Pesagem, c);
        EXPECT_LE(dataBase->StatementCount() - antes, 12u + 4u * 2u) << lote;
    }
}
