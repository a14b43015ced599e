// The statement window: opened with the recorded advance, its layouts written as PDF and read
// back, the pictures of the window and of page 1 of each layout, and "Envia" under the
// one-click-at-a-time guard.
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "slips/U_OrdemCompraDetalheRelAdiantamento.h"
#include "slips/core/U_DemonstrativoAcertoEmail.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/slips/acerto/AcertoFixture.h"
#include "tests/support/Shots.h"

#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Seeds order 500 with lots 5001 and 5002, opens the window on it and catches its report through a
// hook instead of showing it. AcertoFixture is a base, so its database helpers are ready when the
// constructor body runs.
struct JanelaAcerto : ::testing::Test, AcertoFixture {
    QTemporaryDir pasta;
    JanelaAcerto()
    {
        // The expected totals hang on these figures: 4500 / 15 * 300 = 90000 and 2250 / 15 * 300 =
        // 45000 add up to the 135.000 that LayoutAPrintsItsBlocks looks for.
        linha(5001, 10, 4500, 300);
        linha(5002, 5, 2250, 300);
        // Values that the tests look for again: the advance of 250 fills the edit field,
        // currencies 7 and 8 are chosen by the rows of LayoutAPrintsItsBlocks, and agency 1234
        // with digit 5 is printed as "1234-5".
        exec(QStringLiteral(
            "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, valor_adiantamento, valor_fundesa_cabeca)"
            " VALUES (1, 500, 0, 250, 8);"
            "INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (1, 5001), (1, 5002);"
            "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, sequencia_abate) VALUES (1, 5001, 7), (2, 5002, 3);"
            "INSERT INTO torva_pec.pesagem_feto (id_pesagem_feto, id_registro_abate, peso, tara) VALUES (1, 1, 12, 1), (2, 2, 9, 1);"
            "INSERT INTO torva_fin.indice (codigo_indice, descricao) VALUES (7, 'DOLAR'), (8, 'GUARANI');"
            "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (341, 'Banco Teste');"
            "INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,"
            " digito_agencia, conta, digito_conta, tipo_conta, nome) VALUES (1, 10, 341, '1234', '5', '98765', '0', 1, 'Conta Um')"));
        lotes({5001, 5002});
    }
    std::unique_ptr<TF_OrdemCompraDetalheRelAdiantamento> janela(bool contrato = false, double reciboUnico = 0)
    {
        // The fields are set before show(), so that anything the window reads on opening finds
        // order 500. The caller owns the window and may still change its controls before running
        // an action.
        auto j = std::make_unique<TF_OrdemCompraDetalheRelAdiantamento>();
        j->vORDEM_COMPRA = 500;
        j->vFILTRA_LOTE_ABATE = 1;
        j->vPOSSUI_CONTRATO = contrato;
        j->vIMPRIME_RECIBO_UNICO = reciboUnico;
        j->v_aliquota_funrural = 1.5;
        j->show();
        return j;
    }
    // The chosen layout previewed, as the text of its PDF; page 1 saved as a picture.
    QString visualiza(TF_OrdemCompraDetalheRelAdiantamento& j, const QString& foto = {})
    {
        // Stays empty if the hook below is not called; the checks for expected words then fail,
        // while those for absent words would pass.
        QString texto;
        // The hook holds references to the locals of this call, so it serves only the
        // ExecutaVisualiza below. Another preview has to go through visualiza again, which sets a
        // new hook.
        j.mostraRelatorio = [&](cg::report::Report& r) {
            // Generated once: the PDF and the picture come from the same document and cannot
            // differ in content.
            const cg::report::Document d = r.generate();
            const QString pdf = pasta.filePath(QStringLiteral("acerto.pdf"));
            cg::report::writePdf(d, pdf);
            texto = reporttest::pdfText(pdf);
            if (!foto.isEmpty())
                cg::report::renderImage(d, 0, 100).save(cgtest::shotPath(foto));
        };
        j.ExecutaVisualiza();
        return texto;
    }
};

TEST_F(JanelaAcerto, OpensWithTheRecordedAdvanceAndItsPicture)
{
    auto j = janela();
    EXPECT_TRUE(j->ckbInformaValorAdiantamento->isChecked());
    EXPECT_DOUBLE_EQ(j->edtValorAdiantamento->Value(), 250);
    // isHidden() looks at the button's own flag, so the state of a parent widget does not change
    // the answer.
    EXPECT_FALSE(j->B_Envia->isHidden());
    // Unticking has three effects at once: the value drops from 250 to 0, the field becomes
    // read-only and vINFORMA_ADTO goes to 0.
    j->ckbInformaValorAdiantamento->click();
    EXPECT_DOUBLE_EQ(j->edtValorAdiantamento->Value(), 0);
    EXPECT_TRUE(j->edtValorAdiantamento->isReadOnly());
    EXPECT_EQ(j->vINFORMA_ADTO, 0);
    // Ticked again, so that the captions and the picture show the window with the advance switched
    // on.
    j->ckbInformaValorAdiantamento->click();
    cgtest::expectCaptionsFit(*j);
    cgtest::saveShot(*j, QStringLiteral("U_OrdemCompraDetalheRelAdiantamento"));
}

TEST_F(JanelaAcerto, LayoutAPrintsItsBlocks)
{
    // preparo is SQL run before the window opens, idade and contas are the choices made in it;
    // each text of tem must be in the PDF and none of naoTem.
    struct Caso { const char* preparo; bool idade, contas; QStringList tem, naoTem; };
    // The rows share one database and build on each other: the third still runs with country 595
    // from the second, so their order matters. Its "GS 135.000" is also the start of "GS
    // 135.000,00"; only the entry in naoTem proves that guaranis are printed without decimals.
    const Caso casos[] = {
        {"", false, false, {QStringLiteral("Acerto"), QStringLiteral("Fundesa"), QStringLiteral("Pesagem Feto"),
                            QStringLiteral("SR2"), QStringLiteral("Pag.: 1")},
         {QStringLiteral("Moneda:"), QStringLiteral("Idade"), QStringLiteral("CONTAS BANCÁRIAS")}},
        {"UPDATE torva.config_torva SET codigo_pais_empresa = 595; UPDATE torva_pec.ordem_compra_gado SET codigo_indice = 7",
         true, true, {QStringLiteral("Moneda:"), QStringLiteral("DOLAR"), QStringLiteral("USD 135.000,00"), QStringLiteral("Idade"),
                      QStringLiteral("CONTAS BANCÁRIAS"), QStringLiteral("1234-5")},
         {QStringLiteral("SR2")}},
        {"UPDATE torva_pec.ordem_compra_gado SET codigo_indice = 8; UPDATE torva_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 0",
         false, false, {QStringLiteral("GS 135.000")}, {QStringLiteral("Contas Bancárias"), QStringLiteral("GS 135.000,00")}},
    };
    for (const Caso& c : casos) {
        if (*c.preparo)
            exec(QString::fromUtf8(c.preparo));
        // A new window for each row, opened after the SQL, so that nothing read under the settings
        // of the row before remains.
        auto j = janela();
        // Replaces the window's own decision on grouping by age. The reference to c is good
        // because the window is destroyed at the end of this pass.
        j->AgruparPorIdade = [&c] { return c.idade; };
        j->ckbImprimirContasBancarias->setChecked(c.contas);
        // Only a row without preparo is photographed, so the picture shows the plain seeded data.
        const QString texto = visualiza(*j, *c.preparo ? QString() : QStringLiteral("ppRelatorioA"));
        for (const QString& t : c.tem)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        for (const QString& t : c.naoTem)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
    }
}

TEST_F(JanelaAcerto, LayoutsBAndContractPageGroups)
{
    struct Caso { const char* letra; bool contrato; const char* foto; };
    // Layout B runs without a contract and C with one; the letter goes to the database, the
    // contract flag to the window.
    for (const Caso& c : {Caso{"B", false, "ppRelatorioB"}, Caso{"C", true, "ppRelatorioContrato"}}) {
        exec(QStringLiteral("UPDATE torva_pec.parametros SET layout_acerto = '%1'").arg(QString::fromUtf8(c.letra)));
        auto j = janela(c.contrato);
        const QString texto = visualiza(*j, QString::fromUtf8(c.foto));
        // Page n of m: one page group per lot.
        const QString junto = QString(texto).remove(QLatin1Char(' '));
        // The number and the count apart: "Página 1 de 2".
        EXPECT_TRUE(texto.simplified().contains(QStringLiteral("Página 1 de 2"))) << texto.toStdString();
        EXPECT_TRUE(texto.simplified().contains(QStringLiteral("Página 2 de 2")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Fundesa")));
        // Searched in the text without blanks, because the PDF reader may put some between the
        // label and its value.
        EXPECT_TRUE(junto.contains(QStringLiteral("Sequencia:1/1")));
        // Compares two booleans, so it checks both ways: the complement must be there in C and
        // must be missing in B. QByteArray makes this a comparison of the letters and not of two
        // pointers.
        EXPECT_EQ(texto.contains(QStringLiteral("(Complemento)")), QByteArray(c.letra) == "C");
    }
}

TEST_F(JanelaAcerto, EnviaRunsOnceUnderItsGuard)
{
    auto j = janela();
    // A second click while a send is running is ignored: the question answers after clicking again.
    struct Reentra : cg::ScriptedQuestions {
        // Not owned. It is set before the question is handed over, and the window outlives the
        // question.
        TF_OrdemCompraDetalheRelAdiantamento* j = nullptr;
        using ScriptedQuestions::ScriptedQuestions;
        bool confirm(const QString& t) override
        {
            // Runs while the outer ExecutaEnvia is waiting for its answer, as a second click
            // would. The guard must return at once; without it the inner send would ask again, and
            // that question would start yet another send.
            j->ExecutaEnvia();
            return ScriptedQuestions::confirm(t);
        }
    };
    exec(QStringLiteral("INSERT INTO torva.processo_notificacao (id_processo_notificacao) VALUES (8);"
                        "INSERT INTO torva.auto_texto (id_auto_texto, id_processo_notificacao, assunto) VALUES (1, 8, 'x')"));
    // The window asks this factory for its questions. One confirmation is scripted, answered with
    // yes, and whatever ScriptedQuestions reports through the callback becomes a test failure.
    j->perguntas = [&j] {
        auto p = std::make_unique<Reentra>([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        p->j = j.get();
        p->expectConfirm(kPerguntaEnviaAcerto, true);
        return std::unique_ptr<cg::Questions>(std::move(p));
    };
    j->ExecutaEnvia();
    // One notification for two calls: the inner one wrote nothing.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva.notificacao")), QStringLiteral("1"));
    // The aggregate joins the names with commas, so a single name also proves that there is no
    // second attachment.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(nome_arquivo, ',') FROM torva.notificacao_anexo")),
              QStringLiteral("ACERTO_OC500.PDF"));
}

TEST_F(JanelaAcerto, EnviaAttachesTheSlipsOfTheStatementsLots)
{
    exec(QStringLiteral("INSERT INTO torva.processo_notificacao (id_processo_notificacao) VALUES (8);"
                        "INSERT INTO torva.auto_texto (id_auto_texto, id_processo_notificacao, assunto) VALUES (1, 8, 'x')"));
    struct Caso {
        const char* layout;
        bool fazPdf; // layout H's maker writes its file (the lots have carcasses)
        QString anexos;
    };
    // With J there is one text file per lot beside the statement. With H there is one PDF for the
    // whole order, and the lower-case row shows that the name is matched without regard to case.
    // When the maker leaves no file, the send must still go out with the statement alone.
    const Caso casos[] = {
        {"LAYOUT_J", true,
         QStringLiteral("ACERTO_OC500.PDF,ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5001.txt,ROMANEIO_DE_ABATE_ACERTO_OC500LOTE_5002.txt")},
        {"layout_h", true, QStringLiteral("ACERTO_OC500.PDF,ROMANEIO_DE_ABATE_ACERTO_OC500.PDF")},
        {"LAYOUT_H", false, QStringLiteral("ACERTO_OC500.PDF")},
    };
    // The maker stands in for the order's layout-H report; the other tests run without one.
    const auto semFabrica = qScopeGuard([] { TF_OrdemCompraDetalheRelAdiantamento::romaneioLayoutH = {}; });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.layout);
        // Both tables are emptied for each row, so the count of 1 and the list of names below
        // speak of this row's send alone.
        exec(QStringLiteral("DELETE FROM torva.notificacao_anexo; DELETE FROM torva.notificacao;"
                            "UPDATE torva.config_torva SET layout_romaneio_ordem_compra = '%1'")
                 .arg(QString::fromLatin1(c.layout)));
        // Stays null unless the maker is called, which is how the last check proves that layout J
        // does not call it.
        QString pedido;
        // The maker is static and outlives each window. It refers to pedido and c of this pass, so
        // it is replaced in each pass and cleared by the scope guard, even when the test ends
        // early.
        TF_OrdemCompraDetalheRelAdiantamento::romaneioLayoutH = [&](double ordem, double filtro, const QString& caminho) {
            // Numbers without trailing zeros: the 500 and 1 set in janela() give "500/1".
            pedido = QStringLiteral("%1/%2").arg(ordem).arg(filtro);
            if (!c.fazPdf)
                return;
            QFile f(caminho);
            // A failed ASSERT leaves only this lambda, not the test; the missing attachment then
            // shows in the checks below.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // A stub is enough, since only the attachment's name is compared.
            f.write("%PDF-1.4 romaneio");
        };
        auto j = janela();
        j->chkRomaneioDoAbate->setChecked(true);
        j->perguntas = [] {
            auto p = std::make_unique<cg::ScriptedQuestions>([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
            p->expectConfirm(kPerguntaEnviaAcerto, true);
            return std::unique_ptr<cg::Questions>(std::move(p));
        };
        j->ExecutaEnvia();
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva.notificacao")), QStringLiteral("1"));
        // Ordered by id: without it the database may join the names in any order and the
        // comparison would be unstable.
        EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(nome_arquivo, ',' ORDER BY id_notificacao_anexo) FROM torva.notificacao_anexo")),
                  c.anexos);
        EXPECT_EQ(pedido, QByteArray(c.layout).toUpper() == "LAYOUT_H" ? QStringLiteral("500/1") : QString());
    }
}

} // namespace
