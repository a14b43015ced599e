// The settlement windows of an order: the list shows the settlements in situation 'C', the
// settlement window shows its fields read-only and its payment lines, and a line included through
// the line dialog takes its due date, commitment and value from the rules and is listed once saved.
#include "platform/ui/Guard.h"
#include "purchase_orders/U_Acerto.h"
#include "purchase_orders/U_AcertoDetalhe.h"
#include "purchase_orders/U_AcertoDetalheItem.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QTest>

namespace {

struct Acertos : cgtest::UiFixture {
    QStringList errors;
    Acertos()
    {
        db.exec(QStringLiteral(
            "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
            "INSERT INTO torva_pec.parametros (codigo_empresa, empenho_transferencia) VALUES (1, 'TRANSF');"
            "INSERT INTO torva.config_torva (empenho_a_vista, empenho_a_prazo, grupo_empenho, plano_contas_unificado)"
            " VALUES ('2.1.01', '2.1.02', 1, 0);"
            "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES"
            " (10, 1001, 'João Batista Pereira', 'F', 1);"
            "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES"
            " (3, 10, 'Fazenda Santa Rita');"
            "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_propriedade_rural,"
            " compra_transferencia) VALUES (70, 'AC', 1, 3, 0);"
            "INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado, data, id_propriedade_rural,"
            " valor_liquido, situacao_acerto, cidade_icms, especie_icms, serie_icms, documento_icms) VALUES"
            " (1, 70, 0, 0, '2026-04-10', 3, 93575, 'C', 'CAMPO GRANDE', 'NFP', '1', 'Declaração 12/2026'),"
            " (2, 70, 0, 0, '2026-04-11', 3, 500, 'E', NULL, NULL, NULL, NULL);"
            "INSERT INTO torva_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias, tipo) VALUES"
            " (1, 'Prazo 30 dias', 30, 'PR'), (2, 'À vista', 0, 'VI'), (99, 'Data digitada', NULL, NULL);"
            "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES"
            " (1, 'DP', 'Duplicata');"
            "INSERT INTO torva_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho, ativo, tipo_empenho_financeiro)"
            " VALUES ('2.1.01', 'Compra de gado à vista', 1, 1, 1), ('2.1.02', 'Compra de gado a prazo', 1, 1, 1),"
            " ('9.9', 'Desativado', 1, 0, 1);"
            "INSERT INTO torva_pec.acerto_forma_pagamento (id_acerto_forma_pagamento, id_acerto, codigo_forma_pagamento,"
            " sequencial_especie_titulo, data, percentagem, valor, codigo_empenho, situacao_pagamento) VALUES"
            " (900, 1, 2, 1, '2026-04-10', 40, 37430, '2.1.01', 'C')"));
        cg::setErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    ~Acertos() { cg::setErrorHandler({}); }
};

void digita(QLineEdit* e, const QString& texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

TEST(AcertoJanelas, ASettlementsLineIsIncludedThroughTheLineDialog)
{
    Acertos t;
    TF_Acerto lista;
    lista.FIdOrdemCompraGado = 70;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 1); // situation 'C' only
    EXPECT_TRUE(lista.B_Novo->isHidden());
    EXPECT_TRUE(lista.B_Exclui->isHidden());
    cgtest::saveShot(lista, QStringLiteral("U_Acerto"));
    cgtest::expectCaptionsFit(lista);

    t.script->expectWindow(QStringLiteral("TF_AcertoDetalhe"), [&](QDialog& janela) {
        TF_AcertoDetalhe& d = *lista.F_AcertoDetalhe;
        EXPECT_TRUE(d.edtCidadeIcms->isReadOnly());
        EXPECT_EQ(d.edtNomePecuarista->text(), QStringLiteral("João Batista Pereira"));
        EXPECT_EQ(d.grdFormaPagamento->model()->rowCount(), 1);
        cgtest::saveShot(janela, QStringLiteral("U_AcertoDetalhe"));
        cgtest::expectCaptionsFit(janela);

        // Include: form 1 (30 days) fills the due date (locked) and the term commitment; 50 % of
        // the net value is the line's value.
        t.script->expectWindow(QStringLiteral("TF_AcertoDetalheItem"), [&](QDialog& item) {
            auto& i = static_cast<TF_AcertoDetalheItem&>(item);
            EXPECT_EQ(i.lblEmpenho->text(), QStringLiteral("&Empenho"));
            digita(i.edtFormaPagamento, QStringLiteral("1"));
            QTest::keyClick(i.edtFormaPagamento, Qt::Key_Tab);
            EXPECT_FALSE(i.edtVencimento->isEnabled());
            EXPECT_EQ(i.edtEmpenho->text(), QStringLiteral("2.1.02"));
            EXPECT_EQ(i.edtDescricaoEmpenho->text(), QStringLiteral("Compra de gado a prazo"));
            // Form 99: the due date is typed.
            digita(i.edtFormaPagamento, QStringLiteral("99"));
            QTest::keyClick(i.edtFormaPagamento, Qt::Key_Tab);
            EXPECT_TRUE(i.edtVencimento->isEnabled());
            EXPECT_EQ(i.edtEmpenho->text(), QStringLiteral("2.1.01"));
            digita(i.edtVencimento, QStringLiteral("20/05/2026"));
            digita(i.edtPercentagem, QStringLiteral("50"));
            QTest::keyClick(i.edtPercentagem, Qt::Key_Tab);
            EXPECT_DOUBLE_EQ(i.MainTable->FieldByName(QStringLiteral("VALOR")).AsFloat(), 46787.5);
            // An inactive commitment is refused when left.
            t.script->expectMessage(QStringLiteral("Empenho Desativado!!"));
            digita(i.edtEmpenho, QStringLiteral("9.9"));
            QTest::keyClick(i.edtEmpenho, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), i.edtEmpenho);
            digita(i.edtEmpenho, QStringLiteral("2.1.01"));
            cgtest::saveShot(item, QStringLiteral("U_AcertoDetalheItem"));
            cgtest::expectCaptionsFit(item);
            i.B_Grava->click();
        });
        d.btnIncluiFormaPagamento->click();
        EXPECT_EQ(d.grdFormaPagamento->model()->rowCount(), 2);
        d.B_Sair->click();
    });
    lista.B_Altera->click();
    EXPECT_EQ(t.committed(QStringLiteral("SELECT concat_ws('|', id_acerto, situacao_pagamento, to_char(data, 'YYYY-MM-DD'),"
                                         " valor, codigo_empenho) FROM torva_pec.acerto_forma_pagamento"
                                         " WHERE codigo_forma_pagamento = 99"))
                  .toString(),
              QStringLiteral("1|C|2026-05-20|46787.5|2.1.01"));
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}

} // namespace
