// The slaughter slips and the settlement statement as a buyer reaches them through the host, over
// the demo plant: the demo's settled order opened from its card, its lots page, the print button
// "Imprime Romaneio de Abate" under every configured layout (the matrix slips through their print
// dialog, the reports in the preview, a lot without weighings refused), the default slip previewed
// as a picture and as PDF text; then lots picked, "Imprimir Acerto", the statement previewed and
// "Envia" queueing the statement with the slips of the chosen lots.
#include "framework/dialogs/U_Preview.h"
#include "platform/matrix/U_MatrizSetup.h"
#include "platform/report/Render.h"
#include "purchase_orders/U_OrdemCompraLotesJanela.h"
#include "slips/U_OrdemCompraDetalheRelAdiantamento.h"
#include "slips/core/U_DemonstrativoAcertoEmail.h"
#include "tests/host/ListaDoHost.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/Shots.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The demo's settled order and its two lots: the first weighed, the second priced without weighings.
constexpr int kOrdem = 7;

class RomaneioPeloHost : public cgtest::ListaPeloHost {
protected:
    RomaneioPeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_romaneio")) {}

    QTemporaryDir pasta;

    void configura(const QString& layout)
    {
        valor(QStringLiteral("UPDATE torva.config_torva SET layout_romaneio_ordem_compra = %1")
                  .arg(layout.isNull() ? QStringLiteral("NULL") : u'\'' + layout + u'\''));
    }
    int lote(int sequencia)
    {
        return valor(QStringLiteral("SELECT id_lote_abate FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = %1"
                                    " AND sequencia = %2")
                         .arg(kOrdem)
                         .arg(sequencia))
            .toInt();
    }
    // Order 7's record window on its lots page, while `passos` run.
    void naPaginaDeLotes(const std::function<void(TF_OrdemCompraDetalhe&, LotesJanela&)>& passos)
    {
        usaLista([&](TF_OrdemCompra& w) {
            abre(w, kOrdem, [&](TF_OrdemCompraDetalhe& d) {
                d.PageControl2->setCurrentWidget(d.TabSheet12);
                ASSERT_TRUE(d.lotes);
                passos(d, *d.lotes);
                d.B_Sair->click();
            });
        });
    }
    static void vaiAoLote(LotesJanela& l, int id)
    {
        ASSERT_TRUE(l.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), id));
        l.cxGrid2DBTableView1->selectRow(l.Q_LoteAbate->RecNo() - 1);
    }
};

// Every layout on the weighed lot: the matrix slips reach their print dialog (cancelled: nothing
// printed), the reports their preview, layout N the slaughter slip report; the default slip, with
// preview ticked, shows its page 1 (saved as a picture, its text read back from a PDF). The lot
// without weighings prints nothing, in the default layout and in layout H.
TEST_F(RomaneioPeloHost, OBotaoDeImpressaoAbreOLayoutConfigurado)
{
    const int pesado = lote(1), semPesagens = lote(2);
    ASSERT_GT(pesado, 0);
    ASSERT_GT(semPesagens, 0);
    QString textoPdf;
    naPaginaDeLotes([&](TF_OrdemCompraDetalhe& d, LotesJanela& l) {
        struct Caso {
            QString layout;
            const char* abre; // the window the button opens
        };
        const Caso casos[] = {
            {QString(), "TF_MatrizSetup"},         {QStringLiteral("LAYOUT_G"), "TF_MatrizSetup"},
            {QStringLiteral("LAYOUT_K"), "TF_MatrizSetup"}, {QStringLiteral("layout_l"), "TF_MatrizSetup"},
            {QStringLiteral("LAYOUT_J"), "TF_MatrizSetup"}, {QStringLiteral("LAYOUT_I"), "TF_MatrizSetup"},
            {QStringLiteral("LAYOUT_X"), "TF_MatrizSetup"}, {QStringLiteral("LAYOUT_H"), "TF_Preview"},
            {QStringLiteral("layout_m"), "TF_Preview"},     {QStringLiteral("LAYOUT_N"), "TF_Preview"},
        };
        vaiAoLote(l, pesado);
        ASSERT_TRUE(d.SpeedButton3->isEnabled());
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.layout.toStdString());
            configura(c.layout);
            QStringList textos;
            script->expectWindow(QString::fromLatin1(c.abre), [&](QDialog& w) {
                if (auto* previa = qobject_cast<TF_Preview*>(&w)) {
                    for (const auto& item : previa->ppViewer1->document().pages.value(0).items)
                        textos << item.text;
                    w.close();
                } else {
                    w.reject(); // the print dialog cancelled: the job abandoned
                }
            });
            d.SpeedButton3->click();
            EXPECT_TRUE(script->done());
            if (QByteArray(c.abre) == "TF_Preview")
                EXPECT_FALSE(textos.join(QString()).isEmpty());
        }

        // The default slip previewed from its print dialog: page 1 as a picture and as PDF text.
        configura(QString());
        script->expectWindow(QStringLiteral("TF_MatrizSetup"), [](QDialog& w) {
            auto& s = static_cast<TF_MatrizSetup&>(w);
            s.cbVisualizar->setChecked(true);
            s.B_Ok->click();
        });
        script->expectWindow(QStringLiteral("TF_Preview"), [&](QDialog& w) {
            const cg::report::Document& doc = static_cast<TF_Preview&>(w).ppViewer1->document();
            cg::report::renderImage(doc, 0, 100).save(cgtest::shotPath(QStringLiteral("U_RomaneioPesagem")));
            const QString pdf = pasta.filePath(QStringLiteral("romaneio.pdf"));
            cg::report::writePdf(doc, pdf);
            textoPdf = reporttest::pdfText(pdf);
            w.close();
        });
        d.SpeedButton3->click();

        // The lot without weighings.
        vaiAoLote(l, semPesagens);
        for (const QString& layout : {QString(), QStringLiteral("LAYOUT_H")}) {
            configura(layout);
            if (d.SpeedButton3->isEnabled()) {
                script->expectMessage(QStringLiteral("Não há dados para impressão do relatório!"));
                d.SpeedButton3->click();
                EXPECT_TRUE(script->done());
            }
        }
    });
    // The slip's header and its lines, in printing order.
    const QString numeroLote = valor(QStringLiteral("SELECT numero_lote FROM torva_pec.lote_abate WHERE id_lote_abate = %1").arg(pesado));
    const qsizetype lote = textoPdf.indexOf(numeroLote), total = textoPdf.indexOf(QStringLiteral("TOTAL GERAL")),
                    resumo = textoPdf.indexOf(QStringLiteral("RESUMO"));
    EXPECT_GE(lote, 0) << textoPdf.toStdString();
    EXPECT_GT(total, lote) << textoPdf.toStdString();
    EXPECT_GT(resumo, total) << textoPdf.toStdString();
}

// Both lots picked, "Imprimir Acerto": the statement window previews layout A and "Envia", with the
// slips ticked, queues a notification whose attachments are the statement and the text slip of
// each lot, by ascending lot; under layout H, the statement and one PDF of the lots' slips.
TEST_F(RomaneioPeloHost, ImprimirAcertoVisualizaEEnviaComOsRomaneios)
{
    const int primeiro = lote(1), segundo = lote(2);
    configura(QStringLiteral("LAYOUT_J"));
    bool visualizou = false;
    naPaginaDeLotes([&](TF_OrdemCompraDetalhe&, LotesJanela& l) {
        vaiAoLote(l, primeiro);
        // The two lots chosen in the grid.
        QItemSelectionModel* selecao = l.cxGrid2DBTableView1->selectionModel();
        for (int id : {primeiro, segundo}) {
            ASSERT_TRUE(l.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), id));
            selecao->select(l.cxGrid2DBTableView1->model()->index(l.Q_LoteAbate->RecNo() - 1, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        ASSERT_TRUE(l.SpeedButton5->isEnabled());
        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalheRelAdiantamento"), [&](QDialog& w) {
            auto& j = static_cast<TF_OrdemCompraDetalheRelAdiantamento&>(w);
            script->expectWindow(QStringLiteral("TF_Preview"), [&](QDialog& p) {
                const auto& doc = static_cast<TF_Preview&>(p).ppViewer1->document();
                QString texto;
                for (const auto& item : doc.pages.value(0).items)
                    texto += item.text + u' ';
                visualizou = texto.contains(QStringLiteral("Acerto"));
                p.close();
            });
            j.B_Visualiza->click();
            j.chkRomaneioDoAbate->setChecked(true);
            script->expectMessage(kPerguntaEnviaAcerto, QMessageBox::Yes);
            j.B_Envia->click();
            // Under layout H the slips are one PDF of the chosen lots, made by the order's report.
            configura(QStringLiteral("LAYOUT_H"));
            script->expectMessage(kPerguntaEnviaAcerto, QMessageBox::Yes);
            j.B_Envia->click();
            w.close();
        });
        l.SpeedButton5->click();
    });
    EXPECT_TRUE(visualizou);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva.notificacao")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(nome_arquivo, ',' ORDER BY id_notificacao_anexo) FROM torva.notificacao_anexo"
                                   " WHERE id_notificacao = (SELECT min(id_notificacao) FROM torva.notificacao)")),
              QStringLiteral("ACERTO_OC7.PDF,ROMANEIO_DE_ABATE_ACERTO_OC7LOTE_%1.txt,ROMANEIO_DE_ABATE_ACERTO_OC7LOTE_%2.txt")
                  .arg(primeiro)
                  .arg(segundo));
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(nome_arquivo || ':' || (substr(anexo, 1, 4) = '%PDF'), ','"
                                   " ORDER BY id_notificacao_anexo) FROM torva.notificacao_anexo"
                                   " WHERE id_notificacao = (SELECT max(id_notificacao) FROM torva.notificacao)")),
              QStringLiteral("ACERTO_OC7.PDF:true,ROMANEIO_DE_ABATE_ACERTO_OC7.PDF:true"));
    // The first lot's slip is its weighings' page text.
    EXPECT_TRUE(valor(QStringLiteral("SELECT position('TOTAL' IN convert_from(anexo, 'LATIN1')) > 0 FROM torva.notificacao_anexo"
                                     " WHERE nome_arquivo = 'ROMANEIO_DE_ABATE_ACERTO_OC7LOTE_%1.txt'")
                          .arg(primeiro))
                    .startsWith(u't'));
}

} // namespace
