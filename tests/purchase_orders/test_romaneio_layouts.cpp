// The lot's slaughter slips on paper, layouts M and H, over a lot of five carcasses of three
// species with a sanitary slaughter, a condemned carcass and price lines of both weight types.
#include "framework/routines/U_RotinasBanco.h"
#include "platform/report/Render.h"
#include "purchase_orders/U_OrdemCompraRomaneioLayoutH.h"
#include "purchase_orders/U_OrdemCompraRomaneioLayoutM.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

using cg::report::Document;
using cg::report::PageItem;

namespace {

// Order 57 by carcass weight: lot 500 with carcasses 1001-1005 (species 1 twice by band 1 and once
// by band 2 with its lighter start, one of them condemned; a NOVILLOS and a TOROS), a sanitary
// slaughter of species 1 and dead-weight price lines (one of the condemned, one live line); lot 501
// with one carcass and nothing condemned; lot 502 of order 58, lot 503 of order 57 without any.
const char* const kRomaneio =
    "UPDATE torva_pec.ordem_compra_gado SET peso_morto = 1 WHERE id_ordem_compra_gado = 57;"
    "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (1, 5002704, 'Campo Grande', 'MS');"
    "INSERT INTO torva_fin.cep (cep, codigo_cidade) VALUES ('79000000', 5002704);"
    "UPDATE torva_pec.propriedade_rural SET cep = '79000000', endereco = 'Rodovia MS-080', numero = 'km 12'"
    " WHERE id_propriedade_rural = 3;"
    "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (2, 'TOROS'), (3, 'NOVILLOS');"
    "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, peso_inicial)"
    " VALUES (1, 'Pesado', 1, 250), (2, 'Leve', 1, 0), (3, 'Novilho', 3, 0);"
    "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão'), (25, 'Contusão');"
    "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, graxaria) VALUES"
    " (54, 'Normal', 0), (70, 'Graxaria', 1);"
    "INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (7, 'MI', 'Mercado Interno');"
    "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, data_inicio, numero_lote,"
    " observacoes, id_destino_abate) VALUES"
    " (500, 57, 1, '2024-03-05', '2024-03-05 07:30', 31, 'Lote de duas carretas', 7),"
    " (501, 57, 2, '2024-03-05', NULL, 32, NULL, NULL), (502, 58, 1, '2024-03-05', NULL, 33, NULL, NULL),"
    " (503, 57, 3, '2024-03-05', NULL, 34, NULL, NULL);"
    "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, peso1, peso2,"
    " id_classificacao_pesagem, id_tipificacao_gado, id_tipificacao_gado_b, id_qualidade_carcaca, id_qualidade_carcaca_b)"
    " VALUES (1001, 500, 1, 130, 130, 1, 54, NULL, 24, NULL), (1002, 500, 1, 120, 121, 2, 54, NULL, 24, 25),"
    " (1003, 500, 1, 100, 100, 1, 70, 70, 24, 24), (1004, 500, 3, 110, 110.5, 3, 54, 54, 24, 24),"
    " (1005, 500, 2, 150, 150, NULL, 54, 54, 24, 24), (1101, 501, 1, 125, 125, 1, 54, 54, 24, 24),"
    " (1201, 502, 1, 99, 99, 1, 54, 54, 24, 24);"
    "INSERT INTO torva_pec.abate_sanitario (id_abate_sanitario, id_lote_abate, id_especie_gado, quantidade)"
    " VALUES (1, 500, 1, 1);"
    "INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
    " id_tipificacao_gado, quantidade, quantidade_acerto, peso, valor_unitario) VALUES"
    " (1, 500, 'M', 1, 54, 1, 1, 260, 300), (2, 500, 'M', 2, 54, 1, 1, 241, 310), (3, 500, 'M', 1, 70, 1, 1, 200, 100),"
    " (4, 500, 'M', 3, 54, 1, 1, 220.5, 290), (5, 500, 'V', 1, 54, 5, 5, 999, 10)";

// Each test gets its own database content, a temporary folder for the settings and the PDFs, and
// helpers that read a generated report as a plain list of texts. The expected figures in the tests
// are all derived from the rows of kRomaneio.
struct RomaneioTeste : ::testing::Test {
    cgtest::UiFixture ui;
    QTemporaryDir pasta;

    void SetUp() override
    {
        // The order's seed has to come first: kRomaneio updates order 57 and property 3 and refers
        // to species 1. An UPDATE that meets no row raises no error, so the wrong order would show
        // up only later as wrong texts.
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        ui.db.exec(QString::fromUtf8(kRomaneio));
        // The installation's branding text for the footers.
        const QString ini = pasta.filePath(QStringLiteral("compragado.ini"));
        QFile f(ini);
        // A fatal failure in SetUp keeps the test body from running, so no report is compared
        // without its settings file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The literal is split after \xad because a hexadecimal escape takes in every hex digit
        // that follows, and the f of the next word is one. The two bytes are the UTF-8 form of í.
        f.write("[relatorios]\nrodape=Frigor\xc3\xad""fico Modelo - Compras\n");
        f.close();
        // The variable belongs to the whole process, so TearDown removes it. Otherwise later tests
        // would be given a path in a folder that is already deleted.
        qputenv("COMPRAGADO_INSTALACAO", ini.toUtf8());
    }
    void TearDown() override { qunsetenv("COMPRAGADO_INSTALACAO"); }

    // The texts of the document in printing order.
    static QStringList textos(const Document& doc)
    {
        // Items without text, such as lines and frames, are skipped, so a position in the list
        // counts printed texts only. The tests rely on this when they read a fixed number of texts
        // after a label.
        QStringList t;
        for (const auto& page : doc.pages)
            for (const PageItem& i : page.items)
                if (!i.text.isEmpty())
                    t << i.text;
        return t;
    }
    // The texts that follow `rotulo` up to the next `n`.
    static QStringList apos(const QStringList& t, const QString& rotulo, int n, int desde = 0)
    {
        // The label must equal a whole text. If it is missing, the result is a single marker with
        // its name, so the failed comparison tells which label was not found. mid stops at the end
        // of the list, so too few texts give a shorter list and not an error. A missing section
        // heading arrives here as -1, which Qt counts from the end, so the search does not fall
        // back to an earlier table.
        const int i = int(t.indexOf(rotulo, desde));
        return i < 0 ? QStringList{QStringLiteral("<sem ") + rotulo + u'>'} : t.mid(i + 1, n);
    }
    // Writes the report and reads its text back from the file, so the assertions on the result
    // also cover the PDF output.
    QString pdf(const Document& doc, const QString& nome)
    {
        const QString arquivo = pasta.filePath(nome);
        cg::report::writePdf(doc, arquivo);
        return reporttest::pdfText(arquivo);
    }
};

} // namespace

// The weights in @ are kilograms divided by 15. In the species summary the sanitary animal counts
// at the mean weight of its species: 260 + 241 + 200 = 701 kg over 3 carcasses gives 233,67, four
// heads give 934,67 kg, and that is 62,311 @ in total and 15,578 @ a head.
TEST_F(RomaneioTeste, LayoutMSummarizesTheLotBySpecies)
{
    TF_RomaneioLayoutM m(*ui.dataBase, 500);
    ASSERT_FALSE(m.vazio());
    const Document doc = m.ppLayout_M().generate();
    const QStringList t = textos(doc);
    cg::report::renderImage(doc, 0, 100).save(cgtest::shotPath(QStringLiteral("TF_RomaneioLayoutM")));

    // Header of the lot and the order; the carcasses numbered in weighing order.
    for (const QString& s : {QStringLiteral("Romaneio de Abate"), QStringLiteral("31"), QStringLiteral("57"),
                             QStringLiteral("05/03/2024"), QStringLiteral("07:30"), QStringLiteral("Pecuarista Um"),
                             QStringLiteral("Fazenda Três"), QStringLiteral("Rodovia MS-080, km 12"),
                             QStringLiteral("Campo Grande"), QStringLiteral("MS"), QStringLiteral("7 - Mercado Interno"),
                             QStringLiteral("Lote de duas carretas")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    // The first row printed after the headings is carcass 1001: two halves of 130 kg make 260 kg,
    // and 130 / 15 = 8,667 and 260 / 15 = 17,333 in @.
    EXPECT_EQ(apos(t, QStringLiteral("Total @"), 8),
              (QStringList{QStringLiteral("1"), QStringLiteral("Boi Gordo"), QStringLiteral("130,00"), QStringLiteral("130,00"),
                           QStringLiteral("260,00"), QStringLiteral("8,667"), QStringLiteral("8,667"), QStringLiteral("17,333")}));
    // The grand total covers all five carcasses, the condemned one too: 260 + 241 + 200 + 220,5 +
    // 300 = 1.221,50 kg, and divided by 15 this is 81,433.
    EXPECT_EQ(apos(t, QStringLiteral("Total Geral:"), 2), (QStringList{QStringLiteral("1.221,50"), QStringLiteral("81,433")}));
    // Heads carry one decimal because a half counts 0,5. The sanitary animal is not among these
    // five, although the species summary below adds it and so shows four heads for species 1.
    EXPECT_EQ(apos(t, QStringLiteral("Cabeças:"), 1), QStringList{QStringLiteral("0005,0")});

    // Species 1 with its sanitary animal at its mean weight; its bands by initial weight, the
    // condemned line left out; halves under their own typification and quality.
    EXPECT_EQ(apos(t, QStringLiteral("Média @"), 6, int(t.indexOf(QStringLiteral("Resumo por Espécie")))),
              (QStringList{QStringLiteral("Boi Gordo"), QStringLiteral("0004,0"), QStringLiteral("934,67"),
                           QStringLiteral("233,67"), QStringLiteral("62,311"), QStringLiteral("15,578")}));
    // Leve starts at 0 and Pesado at 250, so Leve comes first although its id is higher. With one
    // head each, total and mean are the same: 241 / 15 = 16,067 and 260 / 15 = 17,333. Carcass
    // 1003 is also in band 1, and counting its price line would give Pesado two heads and 460 kg.
    EXPECT_EQ(apos(t, QStringLiteral("Valor Unit."), 14),
              (QStringList{QStringLiteral("Leve"), QStringLiteral("0001,0"), QStringLiteral("241,00"), QStringLiteral("16,067"),
                           QStringLiteral("241,00"), QStringLiteral("16,067"), QStringLiteral("310,00"),
                           QStringLiteral("Pesado"), QStringLiteral("0001,0"), QStringLiteral("260,00"), QStringLiteral("17,333"),
                           QStringLiteral("260,00"), QStringLiteral("17,333"), QStringLiteral("300,00")}));
    EXPECT_EQ(apos(t, QStringLiteral("Total da Espécie:"), 1), QStringList{QStringLiteral("0002,0")});
    // Peso heads several tables, so the search for it has to start at the heading of the section
    // that is meant.
    const int tipos = int(t.indexOf(QStringLiteral("Tipificação")));
    // Carcasses 1001 and 1002 have no typification for the second half and still count as two
    // whole heads of Normal, 260 + 241 = 501 kg, so a null second half goes with the first. The
    // sanitary animal has a line of its own here with weight zero, unlike in the species summary.
    EXPECT_EQ(apos(t, QStringLiteral("Peso"), 9, tipos),
              (QStringList{QStringLiteral("Normal"), QStringLiteral("0002,0"), QStringLiteral("501,00"),
                           QStringLiteral("Graxaria"), QStringLiteral("0001,0"), QStringLiteral("200,00"),
                           QStringLiteral("Abate Sanitário"), QStringLiteral("0001,0"), QStringLiteral("0,00")}));
    // Carcass 1002 is split by quality: its first half adds 0,5 head and 120 kg to Padrão, its
    // second 0,5 head and 121 kg to Contusão. Padrão is then 260 + 120 + 200 = 580 kg for 2,5
    // heads, with the empty second quality of 1001 taken from its first half.
    EXPECT_EQ(apos(t, QStringLiteral("Peso"), 6, int(t.indexOf(QStringLiteral("Qualidade")))),
              (QStringList{QStringLiteral("Padrão"), QStringLiteral("0002,5"), QStringLiteral("580,00"),
                           QStringLiteral("Contusão"), QStringLiteral("0000,5"), QStringLiteral("121,00")}));
    // Every species has its group, the live line counts nowhere.
    for (const QString& s : {QStringLiteral("NOVILLOS"), QStringLiteral("TOROS")})
        EXPECT_GE(t.count(s), 2) << s.toStdString();
    // This total adds the four dead-weight price lines, the condemned one included: 260 + 241 +
    // 200 + 220,5 = 921,50 kg. The TOROS carcass has no price line, which is why the figure lies
    // 300 kg under the grand total.
    EXPECT_EQ(apos(t, QStringLiteral("Total @"), 3, int(t.indexOf(QStringLiteral("Total Classificação")))),
              (QStringList{QStringLiteral("0004,0"), QStringLiteral("921,50"), QStringLiteral("61,433")}));
    // Each line's weight in @ is rounded to three decimals before it is multiplied by the price:
    // 17,333 x 300 + 16,067 x 310 + 13,333 x 100 + 14,7 x 290 = 15.776,97. Without that rounding
    // the sum would be 15.777,00.
    EXPECT_EQ(apos(t, QStringLiteral("Total Romaneio"), 1), QStringList{QStringLiteral("15.776,97")});
    EXPECT_EQ(apos(t, QStringLiteral("Total Condenados:"), 2), (QStringList{QStringLiteral("1"), QStringLiteral("200,00")}));

    // The footer: the branding text, the page and the database user.
    const auto& pagina = doc.pages.first();
    EXPECT_EQ(pagina.findByName(QStringLiteral("rodape"))->text, QStringLiteral("Frigorífico Modelo - Compras"));
    EXPECT_EQ(pagina.findByName(QStringLiteral("usuario"))->text, QStringLiteral("Nome Usuário: ") + UsuarioBanco());
    const QString texto = pdf(doc, QStringLiteral("m.pdf"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pag.: 1"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Emissão:")));

    // Without condemned carcasses the totals read 0 and 0,0; without the setting no branding text.
    qunsetenv("COMPRAGADO_INSTALACAO");
    TF_RomaneioLayoutM semCondenados(*ui.dataBase, 501);
    const Document outro = semCondenados.ppLayout_M().generate();
    // The totals must print zeros and not stay blank when a lot has no condemned carcass. The
    // weight then reads 0,0 with one decimal, not the two decimals of a real weight.
    EXPECT_EQ(apos(textos(outro), QStringLiteral("Total Condenados:"), 2), (QStringList{QStringLiteral("0"), QStringLiteral("0,0")}));
    // The footer item still exists on the page, with an empty text, when no settings file is
    // named.
    EXPECT_EQ(outro.pages.first().findByName(QStringLiteral("rodape"))->text, QString());
    EXPECT_TRUE(TF_RomaneioLayoutM(*ui.dataBase, 503).vazio());
}

// Layout H numbers the carcasses species by species instead of in weighing order, so carcass 1004,
// weighed fourth, is printed as number 1.
TEST_F(RomaneioTeste, LayoutHNumbersBandsInThePlantsSpeciesOrder)
{
    // Both statements run before the layout is built for the lot. The company is inserted first so
    // that the order refers to an existing row.
    ui.db.exec(QStringLiteral("INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (55, 'Planta');"
                              "UPDATE torva_pec.ordem_compra_gado SET codigo_empresa = 55 WHERE id_ordem_compra_gado = 57"));
    TF_RomaneioLayoutH h(*ui.dataBase, 500);
    ASSERT_FALSE(h.vazio());
    const Document doc = h.rbRelatorioRomaneioAbate().generate();
    cg::report::renderImage(doc, 0, 100).save(cgtest::shotPath(QStringLiteral("TF_RomaneioLayoutH")));
    const QStringList t = textos(doc);
    EXPECT_TRUE(t.contains(QStringLiteral("PLANTA 5")));
    // Seven texts belong to each carcass: its number, two halves with band number and weight, the
    // total and the species. The band numbers run on through the slip, so carcass n has 2n - 1 and
    // 2n, and number 3 has 0005 and 0006. The species come as NOVILLOS, TOROS, Boi Gordo, which is
    // not rising id order.
    EXPECT_EQ(apos(t, QStringLiteral("Especie"), 21),
              (QStringList{QStringLiteral("1"), QStringLiteral("0001"), QStringLiteral("110,00"), QStringLiteral("0002"),
                           QStringLiteral("110,50"), QStringLiteral("220,50"), QStringLiteral("NOVILLOS"),
                           QStringLiteral("2"), QStringLiteral("0003"), QStringLiteral("150,00"), QStringLiteral("0004"),
                           QStringLiteral("150,00"), QStringLiteral("300,00"), QStringLiteral("TOROS"),
                           QStringLiteral("3"), QStringLiteral("0005"), QStringLiteral("130,00"), QStringLiteral("0006"),
                           QStringLiteral("130,00"), QStringLiteral("260,00"), QStringLiteral("Boi Gordo")}));
    // First halves: 130 + 120 + 100 + 110 + 150 = 610. Second halves: 130 + 121 + 100 + 110,5 +
    // 150 = 611,5. Together they give the same 1.221,50 as layout M.
    EXPECT_EQ(apos(t, QStringLiteral("Totais:"), 3),
              (QStringList{QStringLiteral("610,00"), QStringLiteral("611,50"), QStringLiteral("1.221,50")}));
    // The mean is 1.221,50 / 5 = 244,30 kg. The search starts at the summary so that it finds the
    // total of this table and not an earlier text reading Total.
    EXPECT_EQ(apos(t, QStringLiteral("Total"), 3, int(t.indexOf(QStringLiteral("Resumo por Especie")))),
              (QStringList{QStringLiteral("5"), QStringLiteral("1.221,50"), QStringLiteral("244,30")}));
    EXPECT_EQ(doc.pages.first().findByName(QStringLiteral("usuario"))->text, QStringLiteral("Usuário: ") + UsuarioBanco());
    EXPECT_EQ(doc.pages.first().findByName(QStringLiteral("rodape"))->text, QStringLiteral("Frigorífico Modelo - Compras"));
}

TEST_F(RomaneioTeste, LayoutHPdfOfAnOrdersChosenLots)
{
    // Lots 500 and 501 of order 57 chosen, with lot 502 of another order and 503 without carcasses.
    for (int lote : {500, 501, 502, 503})
        InsereClausulaIn(1, lote);
    // The call below gets the order and a path but no lots: it takes them from the list filled
    // through InsereClausulaIn with key 1, so the list must be filled before it.
    const QString arquivo = pasta.filePath(QStringLiteral("h.pdf"));
    ASSERT_TRUE(geraPdfLayoutH(*ui.dataBase, 57, arquivo));
    const QString texto = reporttest::pdfText(arquivo);
    // 1.471,50 is the sum over both printed lots: 1.221,50 of lot 500 plus 125 + 125 of lot 501.
    // It proves that the two slips share one file and one total.
    for (const QString& s : {QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("1.471,50"),
                             QStringLiteral("Fazenda Três")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString();
    // 198,00 would be the 99 + 99 kg of lot 502. That lot was chosen but belongs to order 58, so
    // the order passed to the call also limits what is printed.
    EXPECT_FALSE(texto.contains(QStringLiteral("198,00"))) << texto.toStdString();

    // Chosen lots without carcasses: no file.
    LimpaClausulaIn(1);
    // The list is emptied first, since lots 500 and 501 would otherwise still be in it and a file
    // would be written.
    InsereClausulaIn(1, 503);
    const QString vazio = pasta.filePath(QStringLiteral("vazio.pdf"));
    EXPECT_FALSE(geraPdfLayoutH(*ui.dataBase, 57, vazio));
    EXPECT_FALSE(QFile::exists(vazio));
}

TEST_F(RomaneioTeste, PreviewsOrSaysThereIsNothingToPrint)
{
    // visualiza points to the preview function of one layout, so both layouts go through the same
    // checks, each with a filled lot and with a lot without carcasses.
    struct Caso {
        double lote;
        bool vazio;
        void (*visualiza)(QWidget*, cg::Database&, double);
    };
    const Caso casos[] = {{500, false, visualizaLayoutM}, {503, true, visualizaLayoutM},
                          {500, false, visualizaLayoutH}, {503, true, visualizaLayoutH}};
    // The expected message or window is registered before the call, because the preview is
    // answered while the call is still running. done then confirms that the expectation was used
    // up, so a preview that shows nothing fails too.
    for (const Caso& c : casos) {
        if (c.vazio)
            ui.script->expectMessage(QStringLiteral("Não há dados para impressão do relatório!"));
        else
            ui.script->expectWindow(QStringLiteral("TF_Preview"), [](QDialog& w) { w.close(); });
        c.visualiza(nullptr, *ui.dataBase, c.lote);
        EXPECT_TRUE(ui.script->done());
    }
}
