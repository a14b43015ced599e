// Payment receipts of the selected titles through the payment-date prompt, offscreen: layout B's
// two receipts with each payee's paid value in figures and words, the default layout's receipt per
// title, the day's receipts asking for their date, and a selection with nothing paid.
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "framework/dialogs/U_Preview.h"
#include "platform/db/Database.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/payables/core/RecibosDados.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Loads the shared receipt data and starts with layout B chosen; a test that needs another layout
// updates the configuration row. The temporary folder holds the PDF from which the printed text is
// read back, and is removed with the fixture.
struct Recibos : ::testing::Test {
    cgtest::UiFixture ui;
    QWidget chamador;
    QTemporaryDir pasta;

    void SetUp() override
    {
        // The configuration row is inserted here exactly once, which is why the tests change the
        // layout with UPDATE.
        ui.db.exec(dadosRecibos(ui.db.cluster().buyer) +
                   QStringLiteral("INSERT INTO torva.config_torva (imprime_recibo_pagar) VALUES ('LAYOUT_B');"));
        chamador.resize(900, 600);
        cgtest::showCallingWindow(chamador);
    }

    // The first key becomes the current title, so the list must not be empty and numero has to be
    // the number of that first title: it is the one quoted in the message when nothing was paid.
    TF_Titulo_Pagar_DataPagamento::Selecao selecao(const QList<qint64>& chaves, const QString& numero)
    {
        TF_Titulo_Pagar_DataPagamento::Selecao s;
        s.chaves = chaves;
        s.chaveCorrente = chaves.first();
        s.numeroCorrente = numero;
        s.empresa = 1;
        return s;
    }
    // The text of each page of the document written to a PDF file.
    QStringList paginas(const cg::report::Document& doc)
    {
        // The same file name is used at each call, so a later document replaces the earlier one.
        const QString caminho = pasta.filePath(QStringLiteral("recibo.pdf"));
        cg::report::writePdf(doc, caminho);
        // The extracted text separates pages with a form feed. Skipping empty parts drops the
        // piece after the last one, so the list size can be compared with the page count.
        QStringList p = reporttest::pdfText(caminho).split(u'\f', Qt::SkipEmptyParts);
        // Runs of spaces and line breaks become single spaces, so a phrase that wraps on the page
        // can still be found as one string.
        for (QString& t : p)
            t = t.simplified();
        return p;
    }
};

// Selects three titles of two suppliers, so payments have to be added up per supplier and not per
// title.
TEST_F(Recibos, LayoutBOneReceiptPerPayeeWithItsPaidValueInWords)
{
    TF_Titulo_Pagar_DataPagamento prompt(&chamador);
    ui.script->expectWindow(QStringLiteral("F_Preview"), [&](QDialog& d) {
        const cg::report::Document& doc = static_cast<TF_Preview&>(d).ppViewer1->document();
        // Checked on the document and again on the PDF text below, so that indexing p[0] and p[1]
        // is valid.
        ASSERT_EQ(doc.pages.size(), 2);
        const QStringList p = paginas(doc);
        ASSERT_EQ(p.size(), 2);
        // The first supplier: 300 + 200,50 paid of its two titles, in figures and words, twice.
        EXPECT_EQ(p[0].count(QStringLiteral("500,50")), 4) << p[0].toStdString();
        EXPECT_TRUE(p[0].contains(QStringLiteral("(quinhentos reais e cinquenta centavos)"))) << p[0].toStdString();
        EXPECT_TRUE(p[0].contains(QStringLiteral("ter recebido da firma Frigorífico Modelo")));
        EXPECT_TRUE(p[0].contains(QStringLiteral("Agropecuária Boa Vista")));
        EXPECT_TRUE(p[0].contains(QStringLiteral("A-1, A-2")));
        // Both copies are on the same page, so the count of "500,50" above covers the two of them.
        EXPECT_TRUE(p[0].contains(QStringLiteral("1ª Via")) && p[0].contains(QStringLiteral("2ª Via")));
        EXPECT_FALSE(p[0].contains(QStringLiteral("1.500"))) << "the words spell what was paid, not the titles' value";
        // The second: 150 of its one selected title.
        EXPECT_TRUE(p[1].contains(QStringLiteral("150,00"))) << p[1].toStdString();
        EXPECT_TRUE(p[1].contains(QStringLiteral("(cento e cinquenta reais)")));
        EXPECT_TRUE(p[1].contains(QStringLiteral("João da Silva")));
        EXPECT_TRUE(p[1].contains(QStringLiteral("529.982.247-25")));
        EXPECT_FALSE(p[1].contains(QStringLiteral("500,50")));
        cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_DataPagamento_LayoutB"));
        d.close();
    });
    // Recibos shows the preview itself, unlike GeraRecibos in the tests below, which hands the
    // document back. Layout B asks for no date, so only the preview window is announced.
    prompt.Recibos(selecao({1, 2, 3}, QStringLiteral("A-1")), &chamador);
}

// Without a payment the result is nullopt and the message names the current title. A NULL layout
// then selects the default one, which does not group by supplier.
TEST_F(Recibos, NoPaymentPrintsNothingAndTheDefaultLayoutPrintsEachTitle)
{
    TF_Titulo_Pagar_DataPagamento prompt(&chamador);
    ui.script->expectMessage(QStringLiteral("Não existe pagamento para o título B-2!"));
    EXPECT_EQ(prompt.GeraRecibos(selecao({4}, QStringLiteral("B-2"))), std::nullopt);

    ui.db.exec(QStringLiteral("UPDATE torva.config_torva SET imprime_recibo_pagar = NULL"));
    const std::optional<cg::report::Document> doc = prompt.GeraRecibos(selecao({1, 2, 3}, QStringLiteral("A-1")));
    ASSERT_TRUE(doc);
    // Receipts are counted by their heading instead of by page, so the result does not depend on
    // how many share a page. Titles 1, 2 and 3 give three, where layout B gave two.
    int recibos = 0;
    for (const cg::report::Page& p : doc->pages)
        recibos += p.find(QStringLiteral("R E C I B O")).size();
    EXPECT_EQ(recibos, 3);
    const QString texto = paginas(*doc).join(u' ');
    // The default layout spells out a thousand here, an amount that differs from the 500,50 and
    // 150,00 layout B writes for the same titles.
    EXPECT_TRUE(texto.contains(QStringLiteral("(mil reais)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Recebemos de FRIGORÍFICO MODELO")));
}

// Layout C goes through the date window: an empty date is refused, a valid one prints, and
// cancelling gives no document.
TEST_F(Recibos, TheDaysReceiptsAskTheirDate)
{
    ui.db.exec(QStringLiteral("UPDATE torva.config_torva SET imprime_recibo_pagar = 'LAYOUT_C'"));
    TF_Titulo_Pagar_DataPagamento prompt(&chamador);
    ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_DataPagamento"), [&](QDialog&) {
        EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Informe a data"));
        EXPECT_EQ(prompt.data_pagamento->text(), QStringLiteral("05/03/2024"));
        cgtest::expectOver(prompt, chamador);
        cgtest::saveShot(prompt, QStringLiteral("U_Titulo_Pagar_DataPagamento"));
        cgtest::expectCaptionsFit(prompt);
        prompt.data_pagamento->clear();
        ui.script->expectMessage(QStringLiteral("Informe uma data válida !"));
        // The refusal keeps the window open, so the same script can type a date and press the
        // button again.
        prompt.B_OK->click();
        EXPECT_TRUE(prompt.isVisible());
        prompt.data_pagamento->setText(QStringLiteral("05/03/2024"));
        prompt.B_OK->click();
    });
    const std::optional<cg::report::Document> doc = prompt.GeraRecibos(selecao({1, 3}, QStringLiteral("A-1")));
    ASSERT_TRUE(doc);
    // Titles 1 and 3 belong to different suppliers, hence two pages. The first shows 300,00 rather
    // than 500,50 because title A-2 is not selected this time.
    const QStringList p = paginas(*doc);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].contains(QStringLiteral("referente ao pagamento parcial do(s):"))) << p[0].toStdString();
    EXPECT_TRUE(p[0].contains(QStringLiteral("300,00")));
    EXPECT_TRUE(p[0].contains(QStringLiteral("(trezentos reais)")));
    EXPECT_TRUE(p[0].contains(QStringLiteral("Pagamento em banco Nº 0 do Banco 0")));

    // Cancelled: nothing printed.
    ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_DataPagamento"), [&](QDialog&) { prompt.B_Cancela->click(); });
    // The same prompt object is used again after a successful run; cancelling must return nullopt
    // and not the earlier document.
    EXPECT_EQ(prompt.GeraRecibos(selecao({1, 3}, QStringLiteral("A-1"))), std::nullopt);
    // A title without a paying payment has no date to offer.
    ui.script->expectMessage(QStringLiteral("Não existe Pagamento nesta data!"));
    // Only the message is announced: with no date to offer, the date window does not open.
    EXPECT_EQ(prompt.GeraRecibos(selecao({4}, QStringLiteral("B-2"))), std::nullopt);
}

// Every payment line prints, however many the receipt has: twenty payments of A-1 on one day in
// layout D (the day's receipt, fourteen slots, one copy) and F (four slots a copy, two copies).
TEST_F(Recibos, EveryPaymentLinePrints)
{
    // Nineteen rows join the payment A-1 already has on that day, making twenty. Keys run from 101
    // to 119 and values from 1001 to 1019, so no two of the added lines read the same.
    ui.db.exec(QStringLiteral("INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar,"
                              " codigo_tipo_baixa, data_pagamento, valor_liquido)"
                              " SELECT 100 + g, 1, 1, '2024-03-05', 1000 + g FROM generate_series(1, 19) g"));
    // vias is the number of copies each layout prints of every line. Twenty payments exceed the
    // slots of both layouts, so the receipt has to carry on beyond its first set of slots.
    const struct {
        const char* layout;
        int vias;
    } casos[] = {{"LAYOUT_D", 1}, {"LAYOUT_F", 2}};
    for (const auto& c : casos) {
        // Adds the layout's name to any failure inside the loop, as both layouts share the same
        // checks.
        SCOPED_TRACE(c.layout);
        ui.db.exec(QStringLiteral("UPDATE torva.config_torva SET imprime_recibo_pagar = '%1'").arg(QLatin1String(c.layout)));
        TF_Titulo_Pagar_DataPagamento prompt(&chamador);
        // Only layout D opens the date window, so it is announced for D alone; the date offered is
        // accepted as it stands.
        if (QLatin1String(c.layout) == QLatin1String("LAYOUT_D"))
            ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_DataPagamento"), [&](QDialog&) { prompt.B_OK->click(); });
        const std::optional<cg::report::Document> doc = prompt.GeraRecibos(selecao({1}, QStringLiteral("A-1")));
        ASSERT_TRUE(doc);
        // Collects the filled payment lines by item name; slots left blank are skipped and do not
        // count as lines.
        QStringList linhas;
        for (const cg::report::Page& p : doc->pages)
            for (const cg::report::PageItem& i : p.items)
                if (i.name == QLatin1String("forma") && !i.text.isEmpty())
                    linhas << i.text.simplified();
        // Layout D gives 20 x 1 lines and layout F 20 x 2 = 40. Twenty distinct texts in both
        // cases show that no payment is missing and that the extra lines are only the second copy.
        EXPECT_EQ(linhas.size(), 20 * c.vias);
        EXPECT_EQ(QSet<QString>(linhas.begin(), linhas.end()).size(), 20);
        // The lines come from the document's items; finding them in the PDF text as well shows
        // that they reach the page. Both sides have their spaces simplified, so they compare
        // directly.
        const QString texto = paginas(*doc).join(u' ');
        for (const QString& l : linhas)
            EXPECT_TRUE(texto.contains(l)) << l.toStdString();
    }
}

} // namespace

namespace {

// Uses the demo database instead of the fixture, so it makes its own connection, named database
// and dialog script.
TEST(RecibosDemo, TheDemoTitlesPrintOneReceiptPerSupplier)
{
    cgtest::TestDatabase demo(cgtest::TestDatabase::Demo);
    const cgtest::Cluster& c = demo.cluster();
    QSqlDatabase conexao = demo.connect(c.buyer, c.buyerPassword);
    // The named database is attached to the buyer's connection, so the receipts are read with that
    // user's rights and not the owner's.
    cg::Database banco(QStringLiteral("Data_Base"));
    banco.Attach(conexao.connectionName());
    // No message or window is expected in this test; whatever the script reports becomes a
    // failure.
    cg::DialogScript script{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    QList<qint64> chaves;
    {
        // The keys are looked up over the owner's connection, and the block ends this query before
        // the receipts are made. They come in ascending order, and the selection below pairs the
        // first with number 1002.
        QSqlQuery q(demo.connectOwner());
        q.exec(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_fin.titulo_pagar"
                              " WHERE numero_titulo IN ('1002', 'AP-5') ORDER BY 1"));
        while (q.next())
            chaves << q.value(0).toLongLong();
    }
    ASSERT_EQ(chaves.size(), 2);
    {
        // The block destroys the prompt before the database it works on is closed.
        TF_Titulo_Pagar_DataPagamento prompt;
        TF_Titulo_Pagar_DataPagamento::Selecao s;
        s.chaves = chaves;
        s.chaveCorrente = chaves.first();
        s.numeroCorrente = QStringLiteral("1002");
        s.empresa = 1;
        const std::optional<cg::report::Document> doc = prompt.GeraRecibos(s);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->pages.size(), 2);
        // Searches the items of one page of the document directly, without writing a PDF. The page
        // index must exist, which the page count asserted above makes sure of.
        const auto tem = [&](int pagina, const QString& texto) {
            for (const cg::report::PageItem& i : doc->pages.at(pagina).items)
                if (i.text.contains(texto))
                    return true;
            return false;
        };
        EXPECT_TRUE(tem(0, QStringLiteral("(trezentos reais)")));
        EXPECT_TRUE(tem(0, QStringLiteral("Rodovia BR-163 km 10")));
        EXPECT_TRUE(tem(1, QStringLiteral("(mil reais)")));
    }
    banco.Close();
}

} // namespace
