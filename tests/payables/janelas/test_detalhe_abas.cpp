// The title detail window's pages over the demo titles, opened from the list: a payment and its
// reversal (the generated line red), an occurrence with its observation viewer and an attachment
// written for the opener.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheAnexos.h"
#include "payables/U_Titulo_Pagar_DetalheBaixas.h"
#include "payables/U_Titulo_Pagar_DetalheOcorrencias.h"
#include "payables/U_Titulo_Pagar_Ocorrencia.h"
#include "platform/db/Query.h"
#include "tests/payables/JanelasTitulos.h"
#include "tests/support/Shots.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {

// Drives the detail window through the list that owns it: a title is made current by its key, a
// handler for the window is queued, and the list's B_Altera opens it. The same window object
// serves both titles, so the opener of its attachments page can be replaced before the second
// opening. That replacement keeps the path in a variable outside the handler, which lets the
// written file be read after the window has closed.
struct Abas : cgtest::JanelasTitulos {};

TEST_F(Abas, PaymentsOccurrencesAndAttachments)
{
    QWidget& chamador = cgtest::showCallingWindow(*new QWidget);
    // Declared before lista, so it runs after lista is destroyed. In the other order, deleting the
    // parent would also delete lista, which lives on the stack. The guard also covers an early
    // return from an ASSERT.
    auto apaga = qScopeGuard([&] { delete &chamador; });
    TF_Titulo_Pagar lista(&chamador);
    auto* detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(lista.Detalhe.get());
    ASSERT_NE(detalhe, nullptr);

    // Paid, then reversed: three lines, the generated one red.
    lista.Lista->AbrePorChave(chave("R-77"));
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        cg::Query& baixa = *detalhe->Baixas->Q_Baixa;
        EXPECT_EQ(baixa.RecordCount(), 3);
        int vermelhas = 0;
        // Adds up the ESTORNO flags, so with 0 or 1 in each line the sum is the number of
        // generated lines: 1 of the 3.
        for (baixa.First(); !baixa.Eof(); baixa.Next())
            vermelhas += baixa.FieldByName(QStringLiteral("ESTORNO")).AsInteger();
        EXPECT_EQ(vermelhas, 1);
        EXPECT_TRUE(detalhe->Baixas->b_imprimir->isEnabled());
        // A second parenthesis would mean that the bracketed part had been added to the title
        // twice.
        EXPECT_EQ(detalhe->Baixas->pnlNacional->title().count(u'('), 1);
        detalhe->PageControl1->setCurrentWidget(detalhe->Baixas);
        cgtest::saveShot(*detalhe, QStringLiteral("U_Titulo_Pagar_DetalheBaixas"));
        cgtest::expectCaptionsFit(*detalhe);
        // The printed history in its preview; its summary lines follow one another, the hidden
        // foreign line leaving no gap.
        script->expectWindow(QStringLiteral("TF_Preview"), [&](QDialog& d) {
            cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_DetalheBaixas_Historico"));
            d.reject();
        });
        detalhe->Baixas->b_imprimir->click();
        const QString nacional = detalhe->Baixas->lblLiquidadoN->text();
        // The preview is only photographed and closed, so the same report is built again here to
        // measure where its lines fall. The label text comes from the window, so both use one
        // wording.
        HistoricoPagamentoImpresso impresso(*detalhe->Baixas->Q_Baixa, *detalhe->Baixas->Q_Resumo, {},
                                            LinhasResumoImpresso(true, nacional, false, QString()));
        const cg::report::Document doc = impresso.report().generate();
        ASSERT_FALSE(doc.pages.isEmpty());
        QList<double> alturas;
        for (const QString& legenda : {QStringLiteral("Original"), QStringLiteral("Atualizado"), nacional, QStringLiteral("Em Aberto")}) {
            const QList<cg::report::PageItem> achados = doc.pages.last().find(legenda);
            // Exactly one match is needed: first() on an empty list is invalid, and a repeated
            // label would make the measured position ambiguous.
            ASSERT_EQ(achados.size(), 1) << legenda.toStdString();
            alturas << achados.first().rect.top();
        }
        // Four labels give three steps of 4.2 each. Space kept for the hidden line would widen one
        // of them.
        for (int i = 1; i < alturas.size(); ++i)
            EXPECT_NEAR(alturas[i] - alturas[i - 1], 4.2, 0.01);
        detalhe->B_Sair->click();
    });
    lista.B_Altera->click();

    // Title 1002: its instruction's observation and its delivery note.
    lista.Lista->AbrePorChave(chave("1002"));
    QString aberto;
    // Takes the place of the real opener: it only records the path and reports success, so no
    // other program is started.
    detalhe->Anexos->abre = [&aberto](const QString& caminho) {
        aberto = caminho;
        return true;
    };
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        TF_Titulo_Pagar_DetalheOcorrencias& ocorrencias = *detalhe->Ocorrencias;
        ASSERT_EQ(ocorrencias.Q_HistoricoOcorrencia->RecordCount(), 1);
        detalhe->PageControl1->setCurrentWidget(&ocorrencias);
        cgtest::saveShot(*detalhe, QStringLiteral("U_Titulo_Pagar_DetalheOcorrencias"));
        // The viewer from the "Observação" column too.
        script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Ocorrencia"), [&](QDialog& d) {
            EXPECT_EQ(static_cast<TF_Titulo_Pagar_Ocorrencia&>(d).mObservacao->toPlainText(),
                      QStringLiteral("Pagar somente após a conferência da entrega."));
            cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_Ocorrencia"));
            d.close();
        });
        // Uses up the viewer scripted above; the click on column 2 that follows has no window
        // scripted.
        ocorrencias.DBGrid4CellClick(6);
        ocorrencias.DBGrid4CellClick(2); // another column: nothing
        // The occurrence dialog over the window, left without a change.
        script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe_Ocorrencia"), [&](QDialog& d) {
            cgtest::expectOver(d, *detalhe);
            cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_Detalhe_Ocorrencia"));
            cgtest::expectCaptionsFit(d);
            d.reject();
        });
        ocorrencias.b_add_ocorrencia->click();

        TF_Titulo_Pagar_DetalheAnexos& anexos = *detalhe->Anexos;
        ASSERT_EQ(anexos.Q_TituloPagarAnexos->RecordCount(), 1);
        detalhe->PageControl1->setCurrentWidget(&anexos);
        cgtest::saveShot(*detalhe, QStringLiteral("U_Titulo_Pagar_DetalheAnexos"));
        // The attachment's dialog over the window, left without a change.
        script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe_Anexos"), [&](QDialog& d) {
            cgtest::expectOver(d, *detalhe);
            cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_Detalhe_Anexos"));
            cgtest::expectCaptionsFit(d);
            d.reject();
        });
        anexos.B_ModificaAnexos->click();
        // Writes the attachment to a file and hands its path to the abre callback set before the
        // window opened.
        anexos.AbreAnexo();
        detalhe->B_Sair->click();
    });
    lista.B_Altera->click();
    // Only the end of the path is compared, as the folder may vary; the slash makes sure that the
    // whole file name matches.
    ASSERT_TRUE(aberto.endsWith(QStringLiteral("/Canhoto_entrega.txt"))) << aberto.toStdString();
    QFile f(aberto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Entregue e conferido."));
}

} // namespace
