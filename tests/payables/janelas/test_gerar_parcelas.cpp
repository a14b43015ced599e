// The installment dialog offscreen over a calling window: its preparation, the modes it shows, a
// generation through "&OK", a second "&OK" that stops at the duplicate, and an empty count.
#include "payables/U_GerarParcelasContasPagar.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QTest>

namespace {

// Asked only once the count has been accepted: an empty or zero count gets its own message instead
// of this question.
const QString kConfirma = QStringLiteral("Confirma a criação das parcelas?");

// Seeds a single title of 1500.5 whose cost lines, 1000 and 500.5, add up to its value. With the
// title sequence set to 100, generated titles start at key 101 and are easily told from the
// original, key 1.
struct GerarParcelas : ::testing::Test {
    cgtest::UiFixture ui;
    QWidget chamador;

    void SetUp() override
    {
        ui.db.exec(QStringLiteral(
            "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, obrigatorio_rateio_custo_pagar)"
            " VALUES (1, 'DUP', 1);"
            "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (123, 'Agropecuária Boa Vista');"
            "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
            " codigo_fornecedor, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original,"
            " data_vencimento, valor, codigo_indice, origem)"
            " VALUES (1, 1, 1, 123, 1, '123-1/2024', '2024-01-01', '2024-01-10', '2024-01-10', 1500.5, 1, 'D');"
            "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
            " codigo_objeto_custo, valor, codigo_empenho, origem) VALUES (901, 1, 10, 1000, 7, 'D'), (902, 1, 11, 500.5, 7, 'D');"
            "SELECT setval('torva_fin.sq_titulo_pagar', 100);"));
        chamador.resize(900, 600);
        cgtest::showCallingWindow(chamador);
    }

    // Repeats by hand the key, value and dates of the seeded title, since the dialog receives its
    // source through this structure. A change to the seed has to be made here too. The company
    // name is not seeded; it is only expected back in a label.
    ParcelasOrigem origem()
    {
        ParcelasOrigem o;
        o.chave = 1;
        o.valor = 1500.5;
        o.vencimentoOriginal = QDate(2024, 1, 10);
        o.emissao = QDate(2024, 1, 1);
        o.empresaLocal = QStringLiteral("1");
        o.razaoSocialLocal = QStringLiteral("Frigorífico Modelo");
        return o;
    }
    // Counts the original title as well, so three installments make four.
    int titulos() { return ui.committed(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar")).toInt(); }
};

// Walks through the modes, generates three installments, then confirms again with the same source
// to run into the numbers just created.
TEST_F(GerarParcelas, ThreeInstallmentsThenTheDuplicateStops)
{
    TF_GerarParcelasContasPagar d(&chamador);
    d.origem = origem();
    int gravacoes = 0;
    // Stands in for the caller's saving of the source title. Returning true lets the generation go
    // on, and the counter shows how often it was asked.
    d.gravaOrigem = [&] { ++gravacoes; return true; };
    // The source must be set first, because the preparation fills the dialog from it, as with the
    // value shown as "1.500,50".
    d.Prepara();
    ui.script->expectWindow(QStringLiteral("TF_GerarParcelasContasPagar"), [&](QDialog&) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Gerar Parcelas Contas Pagar"));
        cgtest::expectOver(d, chamador);
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("1"));
        EXPECT_EQ(d.Label7->text(), QStringLiteral("1.500,50"));
        EXPECT_EQ(d.AdrockRadioGroup1->ItemIndex(), 2);
        EXPECT_TRUE(d.Edit2->isVisible());
        EXPECT_FALSE(d.cxDateEdit1->isVisible());
        EXPECT_FALSE(d.Panel2->isVisible());
        EXPECT_EQ(d.v_new_sequencial, 0);

        // The modes show their own field; "Previsão" shows the collection place and issue date.
        d.AdrockRadioGroup1->findChildren<QAbstractButton*>().at(0)->click();
        // The first mode shows a date field, already filled with the source's original due date.
        EXPECT_TRUE(d.cxDateEdit1->isVisible());
        EXPECT_EQ(d.cxDateEdit1->text(), QStringLiteral("10/01/2024"));
        EXPECT_FALSE(d.Edit2->isVisible());
        d.AdrockRadioGroup1->findChildren<QAbstractButton*>().at(1)->click();
        EXPECT_TRUE(d.edtDiaFixo->isVisible());
        d.cxRadioGroup1->findChildren<QAbstractButton*>().at(1)->click();
        EXPECT_TRUE(d.Panel2->isVisible());
        EXPECT_EQ(d.EditEmpresaLocal->text(), QStringLiteral("1"));
        EXPECT_EQ(d.Label10->text(), QStringLiteral("Frigorífico Modelo"));
        EXPECT_EQ(d.cxDateEdit2->text(), QStringLiteral("01/01/2024"));
        cgtest::saveShot(d, QStringLiteral("U_GerarParcelasContasPagar"));
        cgtest::expectCaptionsFit(d);
        // Both groups go back to their starting choices, so the generation below runs in the mode
        // that shows Edit2.
        d.cxRadioGroup1->findChildren<QAbstractButton*>().at(0)->click();
        d.AdrockRadioGroup1->findChildren<QAbstractButton*>().at(2)->click();

        d.Edit1->setText(QStringLiteral("3"));
        ui.script->expectMessage(kConfirma, QMessageBox::Yes);
        ui.script->expectMessage(QStringLiteral("Parcelas geradas com sucesso !"));
        d.B_OK->click();
        // Three installments take keys 101, 102 and 103, and the dialog keeps the last. The
        // numbers continue from the source's 123-1/2024, so the last one is 123-4/2024.
        EXPECT_EQ(d.v_new_sequencial, 103);
        EXPECT_EQ(d.v_numero_titulo, QStringLiteral("123-4/2024"));
        EXPECT_TRUE(d.isVisible()); // "&OK" keeps the dialog open

        // Again: the first number exists; nothing written, no installment to show.
        ui.script->expectMessage(kConfirma, QMessageBox::Yes);
        ui.script->expectMessage(QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo "
                                                "número, fornecedor, espécie e empresa!"));
        // The source is unchanged, so numbering would start at 123-2/2024 again, which now exists.
        // The key kept from the first run goes back to 0.
        d.B_OK->click();
        EXPECT_EQ(d.v_new_sequencial, 0);
        d.B_Sair->click();
    });
    d.ShowModal();
    // The source was saved on both confirmed runs, including the one that the duplicate stopped.
    EXPECT_EQ(gravacoes, 2);
    EXPECT_EQ(titulos(), 4);
    // Due dates are 30 days apart from 10/01/2024: 09/02, then 10/03 because February 2024 has 29
    // days, then 09/04. Each installment carries the full 1500.5, not a third of it.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT string_agg(numero_titulo || ' ' || to_char(data_vencimento, 'DD/MM/YYYY')"
                                          " || ' ' || valor, ', ' ORDER BY sequencial_titulo_pagar)"
                                          " FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar > 100"))
                  .toString(),
              QStringLiteral("123-2/2024 09/02/2024 1500.5, 123-3/2024 10/03/2024 1500.5, 123-4/2024 09/04/2024 1500.5"));
    // Both cost lines are copied to each installment: 3 x 2 = 6 lines, adding up to 3 x 1500.5 =
    // 4501.5.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) || ' ' || sum(valor) FROM torva_fin.custo_titulo_pagar"
                                          " WHERE sequencial_titulo_pagar > 100"))
                  .toString(),
              QStringLiteral("6 4501.5"));
}

// Three attempts in one opening of the dialog, none confirmed with Yes. An empty count and a zero
// count give different messages.
TEST_F(GerarParcelas, AnEmptyOrZeroCountWritesNothing)
{
    TF_GerarParcelasContasPagar d(&chamador);
    d.origem = origem();
    d.Prepara();
    ui.script->expectWindow(QStringLiteral("TF_GerarParcelasContasPagar"), [&](QDialog&) {
        d.Edit1->clear();
        ui.script->expectMessage(QStringLiteral("Digite a quantidade de parcelas !"));
        d.B_OK->click();
        d.Edit1->setText(QStringLiteral("0"));
        ui.script->expectMessage(QStringLiteral("Nenhuma parcela foi gerada!"));
        d.B_OK->click();
        // No to the question: the count takes the focus again.
        d.Edit1->setText(QStringLiteral("2"));
        ui.script->expectMessage(kConfirma, QMessageBox::No);
        d.B_OK->click();
        EXPECT_EQ(d.v_new_sequencial, 0);
        // Escape closes the dialog, which lets ShowModal return.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    d.ShowModal();
    EXPECT_EQ(titulos(), 1);
}

} // namespace
