// The priority dialog of a new monitoring request, offscreen: the properties of the order, the
// chosen priority and observation, confirmed or cancelled.
#include "framework/routines/U_Rotinas.h"
#include "purchase_orders/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QTest>

namespace {

// Opens the priority dialog over a visible calling window and drives it by script. Each test puts
// property ids in the shared IN list, registers a handler for the window and calls solicita, which
// runs the handler while the dialog is open; the choices are read from the dialog after it closes.
struct Prioridade : ::testing::Test {
    cgtest::UiFixture ui;
    QWidget chamador;

    // Property 5 is stored but no test lists it, so it must not count among the order's
    // properties. Property 4 has no house number, which tests the address without its second part.
    void SetUp() override
    {
        ui.db.exec(QStringLiteral(
            "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep, endereco,"
            "  numero, telefone) VALUES (3, 10, 'Fazenda Santa Rita', '79000000', 'Rodovia BR-163', 'km 12',"
            "  '(67) 3321-0001'), (4, 10, 'Fazenda Boa Vista', '79100000', 'Estrada do Taquaral', NULL, NULL),"
            "  (5, 10, 'Fazenda Fora', NULL, NULL, NULL, NULL)"));
        chamador.resize(900, 600);
        cgtest::showCallingWindow(chamador);
    }

    // The IN list is kept outside the fixture and would carry ids over from an earlier test, so it
    // is emptied before the new ids go in.
    void propriedades(const QList<int>& ids)
    {
        LimpaClausulaIn(26);
        for (int id : ids)
            InsereClausulaIn(26, id);
    }
};

TEST_F(Prioridade, DuasPropriedadesEscolheASegundaESolicita)
{
    propriedades({3, 4});
    TF_OrdemCompraDetalhePrioridadeMonitoramento d(&chamador);
    EXPECT_FALSE(d.vNovaSolicitacao);
    d.definePrioridade(1);   // the caller's preselection survives the show
    // Registered before solicita, because that call does not return until the handler has closed
    // the dialog.
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhePrioridadeMonitoramento"), [&](QDialog&) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Prioridade Solicitação Monitoramento"));
        EXPECT_EQ(d.size(), QSize(593, 318));
        EXPECT_TRUE(d.pnlPropriedade->isVisible());
        EXPECT_EQ(d.cmbPropriedade->currentText(), QStringLiteral("Fazenda Santa Rita"));
        EXPECT_EQ(d.rdgPrioridade->ItemIndex(), 1);
        EXPECT_TRUE(d.edtObservacao->toPlainText().isEmpty());
        EXPECT_EQ(d.btnSolicitar->text(), QStringLiteral("&Solicitar"));
        EXPECT_EQ(d.B_Sair->text(), QStringLiteral("&Cancelar"));
        EXPECT_LT(d.btnSolicitar->x(), d.B_Sair->x());
        cgtest::expectOver(d, chamador);
        // A real key press, so the combo's own change handling runs and the query moves to the
        // chosen property along with the text.
        QTest::keyClick(d.cmbPropriedade, Qt::Key_Down);   // the user picks the second property
        EXPECT_EQ(d.cmbPropriedade->currentText(), QStringLiteral("Fazenda Boa Vista"));
        d.edtObservacao->setPlainText(QStringLiteral("ver curral"));
        cgtest::saveShot(d, QStringLiteral("U_OrdemCompraDetalhePrioridadeMonitoramento"));
        cgtest::expectCaptionsFit(d);
        d.btnSolicitar->click();
    });
    EXPECT_TRUE(d.solicita());
    EXPECT_TRUE(d.vConfirmaSolicitacao);
    // Both the id and the query's current record must follow the combo: 4 and its address, not the
    // first property's.
    EXPECT_EQ(d.idPropriedadeRural(), QStringLiteral("4"));
    EXPECT_EQ(d.Q_Propriedade->FieldByName(QStringLiteral("Endereço")).AsString(), QStringLiteral("Estrada do Taquaral"));
    EXPECT_EQ(d.prioridade(), QStringLiteral("1"));
    EXPECT_EQ(d.observacao(), QStringLiteral("ver curral"));
}

TEST_F(Prioridade, UmaPropriedadeSemPainelECancelarOuEscNaoConfirma)
{
    propriedades({3});
    TF_OrdemCompraDetalhePrioridadeMonitoramento d(&chamador);
    // The same dialog is shown twice, so the second pass also checks that a cancelled run leaves
    // nothing behind.
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancelar");
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhePrioridadeMonitoramento"), [&](QDialog&) {
            EXPECT_FALSE(d.pnlPropriedade->isVisible());
            EXPECT_EQ(d.rdgPrioridade->ItemIndex(), 0);
            // Street and number are joined with a space into one field.
            EXPECT_EQ(d.Q_Propriedade->FieldByName(QStringLiteral("Endereço")).AsString(),
                      QStringLiteral("Rodovia BR-163 km 12"));
            if (esc)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.B_Sair->click();
        });
        EXPECT_FALSE(d.solicita());
        // Property and priority stay readable after a cancel, so a caller must go by what solicita
        // returns and not by these values.
        EXPECT_EQ(d.idPropriedadeRural(), QStringLiteral("3"));
        EXPECT_EQ(d.prioridade(), QStringLiteral("0"));
    }
}

} // namespace
