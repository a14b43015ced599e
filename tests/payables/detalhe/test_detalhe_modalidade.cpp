// The title detail window's payment modalities over the demo titles, opened from the list: a title
// without modalities takes its whole updated value as its wallet (that column alone written) and
// proposes it to a new modality; a title paid in part by a modality keeps the rest, its payee is
// locked, and its row opens in the payment-modality window over the detail.
#include "framework/routines/U_Rotinas.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheBaixas.h"
#include "payables/U_Titulo_Pagar_DetalheFavorecido.h"
#include "payables/U_Titulo_Pagar_DetalheModalidade.h"
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/core/U_ModalidadeSql.h"
#include "platform/db/Query.h"
#include "tests/payables/JanelasTitulos.h"
#include "tests/support/Shots.h"

#include <QScopeGuard>
#include <QSqlQuery>

#include <memory>

namespace {

struct Modalidades : cgtest::JanelasTitulos {};

TEST_F(Modalidades, WalletGridAndTheModalityWindow)
{
    QWidget& chamador = cgtest::showCallingWindow(*new QWidget);
    auto apaga = qScopeGuard([&] { delete &chamador; });
    TF_Titulo_Pagar lista(&chamador);
    auto* detalhe = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(lista.Detalhe.get());
    ASSERT_NE(detalhe, nullptr);
    TF_Titulo_Pagar_DetalheModalidade& pagina = *detalhe->Modalidade;
    cg::Query& titulo = *lista.Q_TituloPagar;
    const auto carteira = [&] { return titulo.FieldByName(QStringLiteral("VALOR_CARTEIRA")).AsFloat(); };

    // 1500,00 due in 20 days, no modality: the wallet is all of it, stored alone (nothing left for
    // the close to ask); a new modality proposes it and, cancelled, writes nothing.
    const qint64 semModalidade = chave("1001-1/2026");
    lista.Lista->AbrePorChave(semModalidade);
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        EXPECT_TRUE(pagina.Q_Titulo_Modalidade->IsEmpty());
        EXPECT_TRUE(pagina.SpeedButton1->isEnabled());
        EXPECT_TRUE(detalhe->Favorecido->edtFavorecido->isEnabled());
        EXPECT_DOUBLE_EQ(carteira(), 1500);
        EXPECT_FALSE(RegistroAlterado(&titulo));
        script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog& d) {
            cgtest::expectOver(d, *detalhe);
            cg::Query& m = *pagina.Q_Titulo_Modalidade;
            EXPECT_EQ(m.State(), cg::dsInsert);
            EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1500);
            EXPECT_EQ(m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("01"));
            script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
            d.reject();
        });
        pagina.SpeedButton1->click();
        EXPECT_TRUE(pagina.Q_Titulo_Modalidade->IsEmpty());
        detalhe->B_Sair->click();
    });
    lista.B_Altera->click();
    EXPECT_DOUBLE_EQ(guardado(QStringLiteral("SELECT valor_carteira FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                                  .arg(semModalidade))
                         .toDouble(),
                     1500);
    EXPECT_EQ(guardado(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = %1")
                           .arg(semModalidade))
                  .toInt(),
              0);

    // 2300,00 overdue with fine and interest, paid in part, 2300,00 given to a transfer: the wallet
    // is what the payment and the transfer leave, the payee is the modality's; the row opens for
    // change over the window.
    lista.Lista->AbrePorChave(chave("1002"));
    script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        ASSERT_EQ(pagina.Q_Titulo_Modalidade->RecordCount(), 1);
        const double pago = detalhe->Baixas->TotalBaixasTitulo();
        EXPECT_GT(pago, 0);
        const double resto = detalhe->ValorAtualizadoCalculado() - pago - 2300;
        EXPECT_NEAR(carteira(), std::max(resto, 0.0), 0.005);
        EXPECT_EQ(pagina.SpeedButton1->isEnabled(), resto > 0);
        EXPECT_FALSE(detalhe->Favorecido->edtFavorecido->isEnabled());
        EXPECT_FALSE(detalhe->Favorecido->btnFavorecido->isEnabled());
        detalhe->PageControl1->setCurrentWidget(&pagina);
        cgtest::saveShot(*detalhe, QStringLiteral("U_Titulo_Pagar_DetalheModalidade"));
        cgtest::expectCaptionsFit(*detalhe);
        script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog& d) {
            cgtest::expectOver(d, *detalhe);
            EXPECT_EQ(pagina.Q_Titulo_Modalidade->State(), cg::dsEdit);
            // The window fills the payer's data of the row it shows: leaving it asks.
            script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
            d.reject();
        });
        pagina.DBGrid3DblClick();
        // Deleting asks first; No keeps the row.
        script->expectMessage(QStringLiteral("Deseja excluir registro?"), QMessageBox::No);
        pagina.SpeedButton3->click();
        EXPECT_EQ(pagina.Q_Titulo_Modalidade->RecordCount(), 1);
        detalhe->B_Sair->click();
    });
    lista.B_Altera->click();
}

// The supplier with two active accounts and the modality with two payments and two electronic
// items: the modality is still one row, and its totals count its value once.
TEST_F(Modalidades, TwoAccountsAndTwoPaymentsGiveOneRowAndSingleTotals)
{
    const qint64 titulo = chave("1002");
    db.exec(QStringLiteral(
                "UPDATE torva_mat.fornecedor f SET id_entidade = (SELECT min(id_entidade) FROM torva_ven.entidade)"
                " FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = %1"
                " AND f.codigo_fornecedor = t.codigo_fornecedor AND f.id_entidade IS NULL;"
                "INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,"
                " conta, digito_conta, ativa)"
                " SELECT nextval('torva_fin.sq_conta_corrente_entidade'), f.id_entidade, 237, '12' || g, '345' || g, '6', 1"
                " FROM torva_fin.titulo_pagar t JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor,"
                " generate_series(1, 2) g WHERE t.sequencial_titulo_pagar = %1;"
                "INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa,"
                " data_pagamento, valor_liquido, id_titulo_pagar_modalidade)"
                " SELECT 99200 + g, %1, 1, current_date, 10, m.id_titulo_pagar_modalidade"
                " FROM torva_fin.titulo_pagar_modalidade m, generate_series(1, 2) g WHERE m.sequencial_titulo_pagar = %1;"
                "INSERT INTO torva_fin.item_pagamento_eletronico (id_item_pagamento_eletronico, sequencial_titulo_pagar,"
                " id_titulo_pagar_modalidade, valor, retorno)"
                " SELECT 99200 + g, %1, m.id_titulo_pagar_modalidade, m.valor, 'O'"
                " FROM torva_fin.titulo_pagar_modalidade m, generate_series(1, 2) g WHERE m.sequencial_titulo_pagar = %1")
                .arg(titulo));
    const double valor =
        guardado(QStringLiteral("SELECT sum(valor) FROM torva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = %1").arg(titulo))
            .toDouble();
    ASSERT_GT(valor, 0);
    const auto abre = [&](const QString& sql) {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(double(titulo));
        q->Open();
        return q;
    };
    const auto modalidades = abre(SqlLeModalidades());
    EXPECT_EQ(modalidades->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(modalidades->FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).AsFloat(), valor);
    EXPECT_DOUBLE_EQ(modalidades->FieldByName(QStringLiteral("VALOR_TOTAL_LIQUIDADO")).AsFloat(), valor);
    const auto total = abre(SqlTotalModalidade());
    EXPECT_DOUBLE_EQ(total->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), valor);
    EXPECT_DOUBLE_EQ(total->FieldByName(QStringLiteral("VALOR_MODALIDADE_BAIXADA")).AsFloat(), valor);
}

} // namespace
