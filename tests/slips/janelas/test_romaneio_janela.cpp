// The slaughter slip report of layout N as PDF text: yields, occurrence, negotiation by the
// purchase unit, the footer; page 1 saved as a picture.
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "slips/U_OrdemCompraDetalheRomaneioAbate.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/slips/acerto/AcertoFixture.h"
#include "tests/support/Shots.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Seeds the lot once per test and gives back its report as text; the SQL of the rows changes that
// same seeded lot.
struct JanelaRomaneio : ::testing::Test, AcertoFixture {
    QTemporaryDir pasta;
    JanelaRomaneio() { semeiaRomaneio(); }
    QString texto(const QString& foto = {})
    {
        // A new window for each call, not shown: visualizarRomaneio hands the report to the hook,
        // which has to be set before. Without that call the text returned would be empty.
        TF_OrdemCompraDetalheRomaneioAbate f;
        QString t;
        f.mostraRelatorio = [&](cg::report::Report& r) {
            const cg::report::Document d = r.generate();
            const QString pdf = pasta.filePath(QStringLiteral("n.pdf"));
            cg::report::writePdf(d, pdf);
            t = reporttest::pdfText(pdf);
            if (!foto.isEmpty())
                cg::report::renderImage(d, 0, 100).save(cgtest::shotPath(foto));
        };
        f.visualizarRomaneio(5001);
        return t;
    }
};

TEST_F(JanelaRomaneio, PrintsTheLotAsTheServerWritesIt)
{
    struct Caso { const char* preparo; QStringList tem, naoTem; };
    // The second row works on what the first left. With a farm weight of 20000 the yield reads
    // 52,9 %; with NULL it has to read 0 % instead of failing on the missing divisor, and the
    // negotiation block must go once agrupar_itens_valor_unitario is 0.
    const Caso casos[] = {
        {"UPDATE torva_pec.lote_abate SET peso_fazenda = 20000", {QStringLiteral("52,9 %"), QStringLiteral("Valor (@)"),
          QStringLiteral("Sim"), QStringLiteral("Pag.: 1"), QStringLiteral("Usuário: "), QStringLiteral("Romaneio Abate"),
          QStringLiteral("Ocorrências Abate"), QStringLiteral("9.000,00")}, {}},
        {"UPDATE torva_pec.lote_abate SET peso_fazenda = NULL; UPDATE torva_pec.parametros SET agrupar_itens_valor_unitario = 0",
         {QStringLiteral("0 %")}, {QStringLiteral("9.000,00"), QStringLiteral("Negociação Peso")}},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        exec(QString::fromUtf8(c.preparo));
        // Compared without blanks: the PDF reader does not keep the blank before "%".
        const QString t = texto(primeiro ? QStringLiteral("ppReportRomaneioAbate") : QString()).remove(QLatin1Char(' '));
        // Both rows would write the same picture name; this keeps the one of the first row.
        primeiro = false;
        for (const QString& s : c.tem)
            EXPECT_TRUE(t.contains(QString(s).remove(QLatin1Char(' ')))) << s.toStdString() << "\n" << t.toStdString();
        // The searched text has to lose its blanks too: "Negociação Peso" with its blank could not
        // occur in the stripped text, and the check would pass whatever was printed.
        for (const QString& s : c.naoTem)
            EXPECT_FALSE(t.contains(QString(s).remove(QLatin1Char(' ')))) << s.toStdString();
    }
}

} // namespace
