// An order's advances as a new buyer works them through the host, over the demo installation:
// Agropecuária Boa Vista's pending order opened from its card, an advance typed in its dialog, its
// payable title made by "Gera Título" in the title window and saved there, the advance then holding
// the title ("Modifica Título" opens it again), the receipt previewed, and an account of the owner
// linked on the bank-accounts page. Each step checks what the window shows and what another session
// reads.
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "purchase_orders/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/U_OrdemCompraAdiantamentosJanela.h"
#include "purchase_orders/U_OrdemCompraContaFavorecido.h"
#include "tests/host/ListaDoHost.h"
#include "tests/platform/ui/UiFixture.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

class AdiantamentosPeloHost : public cgtest::ListaPeloHost {
protected:
    AdiantamentosPeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_adiantamentos")) {}

    // An item of a drop-down list chosen with the keys, as the user does.
    static void escolheNaLista(QComboBox* lista, const QString& texto)
    {
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Home);
        for (int i = 0; i < lista->count() && lista->currentText() != texto; ++i)
            QTest::keyClick(lista, Qt::Key_Down);
        ASSERT_EQ(lista->currentText(), texto);
    }
};

TEST_F(AdiantamentosPeloHost, AdiantamentoTituloReciboEContaDaOrdem)
{
    const int numero = valor(QStringLiteral("SELECT min(o.id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado o"
                                            "  JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario"
                                            " WHERE o.situacao = 'PE' AND e.codigo_entidade = 1002"))
                           .toInt();
    ASSERT_GT(numero, 0);
    // The plant links the settlement's accounts to its orders.
    valor(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 1"));
    const QString adiantamento = QStringLiteral("SELECT valor || '/' || tipo || '/' || agencia || '/' || coalesce(sequencial_titulo_pagar::text, '-')"
                                                "  FROM torva_pec.adiantamento_compra_gado"
                                                " WHERE id_ordem_compra_gado = %1 AND data_pagamento = current_date")
                                     .arg(numero);
    const QString titulo = QStringLiteral("SELECT t.origem || '/' || t.numero_titulo || '/' || t.numero_titulo_banco || '/' || t.valor || '/'"
                                          "       || t.codigo_fornecedor || '/' || t.compra_gado_aprovada"
                                          "  FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = %1");
    qint64 chave = 0;
    usaLista([&](TF_OrdemCompra& w) {
        abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
            AdiantamentosJanela& a = *d.adiantamentos;
            d.PageControl2->setCurrentWidget(d.TabSheet5);
            EXPECT_EQ(d.DBGrid15->model()->rowCount(), 2);
            ASSERT_TRUE(d.SpeedButton18->isEnabled());

            // The advance: the owner's registered account typed, the title species "Título".
            script->expectWindow(QStringLiteral("TF_OrdemCompraAdiantamento"), [&](QDialog& j) {
                auto& f = static_cast<TF_OrdemCompraAdiantamento&>(j);
                EXPECT_EQ(f.DBEdit2->text(), QStringLiteral("Agropecuária Boa Vista Ltda"));
                escolheNaLista(f.DBComboBox1, QStringLiteral("COMPRA"));
                digita(f.DBEdit1, QStringLiteral("3200"));
                escolheNaLista(f.DBLookupComboBox1, QStringLiteral("Título"));
                digita(f.DBEdit3, QStringLiteral("237"));
                digita(f.DBEdit4, QStringLiteral("0012"));
                digita(f.DBEdit8, QStringLiteral("3"));
                digita(f.DBEdit5, QStringLiteral("45678"));
                digita(f.DBEdit9, QStringLiteral("9"));
                f.B_Grava->click();
                EXPECT_FALSE(j.isVisible());
            });
            d.SpeedButton18->click();
            EXPECT_EQ(d.DBGrid15->model()->rowCount(), 3);
            EXPECT_EQ(valor(adiantamento), QStringLiteral("3200/COMPRA/0012/-"));

            // Today's advance is the first row; its title.
            ASSERT_TRUE(a.Q_Adiantamento->Locate(QStringLiteral("DATA_PAGAMENTO"), QDate::currentDate()));
            d.DBGrid15->selectRow(a.Q_Adiantamento->RecNo() - 1);
            EXPECT_EQ(d.SpeedButton7->toolTip(), QStringLiteral("Gera Título"));
            script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& j) {
                auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(j);
                EXPECT_FALSE(t.B_Novo->isEnabled());
                EXPECT_FALSE(t.DBEdit2->isEnabled());
                EXPECT_TRUE(t.DBEdit7->isReadOnly());
                EXPECT_EQ(t.MainTable->FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("A"));
                t.B_Grava->click();
                EXPECT_FALSE(j.isVisible());
            });
            d.SpeedButton7->click();
            chave = valor(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_pec.adiantamento_compra_gado"
                                         " WHERE id_ordem_compra_gado = %1 AND data_pagamento = current_date")
                              .arg(numero))
                        .toLongLong();
            ASSERT_GT(chave, 0);
            EXPECT_EQ(valor(titulo.arg(chave)), QStringLiteral("A/%1/./3200/1002/0").arg(numero));
            EXPECT_EQ(a.Q_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), chave);
            EXPECT_EQ(d.SpeedButton7->toolTip(), QStringLiteral("Modifica Título"));

            // "Modifica Título": the same title, no new one offered.
            script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& j) {
                auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(j);
                EXPECT_EQ(t.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), chave);
                EXPECT_TRUE(t.B_Novo->isHidden());
                t.B_Sair->click();
            });
            d.SpeedButton7->click();

            // The receipt, previewed.
            script->expectWindow(QStringLiteral("TF_Preview"), [&](QDialog& j) { j.reject(); });
            d.SpeedButton8->click();

            // The owner's second account, inactive, is refused; a new one is registered and linked.
            d.PageControl2->setCurrentWidget(d.tabContaBancaria);
            EXPECT_EQ(d.cxGrid3->model()->rowCount(), 1);
            script->expectWindow(QStringLiteral("TF_OrdemCompraContaFavorecido"), [&](QDialog& j) {
                auto& f = static_cast<TF_OrdemCompraContaFavorecido&>(j);
                digita(f.DBEdit3, QStringLiteral("341"));
                digita(f.DBEdit4, QStringLiteral("0456"));
                digita(f.DBEdit8, QStringLiteral("1"));
                digita(f.DBEdit5, QStringLiteral("99887"));
                digita(f.DBEdit9, QStringLiteral("0"));
                script->expectMessage(QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! "
                                                     "Não pode ser utilizada, por favor verifique."));
                f.B_Grava->click();
                ASSERT_TRUE(j.isVisible());
                digita(f.DBEdit4, QStringLiteral("0789"));
                digita(f.DBEdit5, QStringLiteral("31415"));
                digita(f.DBEdit9, QStringLiteral("2"));
                f.B_Grava->click();
                EXPECT_FALSE(j.isVisible());
            });
            d.btn_NovoContaBancaria->click();
            EXPECT_EQ(d.cxGrid3->model()->rowCount(), 2);
            d.B_Sair->click();
        });
        EXPECT_FALSE(emTransacao());
    });
    EXPECT_EQ(valor(adiantamento), QStringLiteral("3200/COMPRA/0012/%1").arg(chave));
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(c.codigo_banco || ':' || c.agencia || ':' || c.conta || ':' || c.ativa, ','"
                                   "       ORDER BY l.id_acerto_conta_bancaria)"
                                   "  FROM torva_pec.acerto_conta_bancaria l"
                                   "  JOIN torva_fin.conta_corrente_entidade c USING (id_conta_corrente_entidade)"
                                   " WHERE l.id_ordem_compra_gado = %1")
                      .arg(numero)),
              QStringLiteral("237:0012:45678:1,341:0789:31415:1"));
}

} // namespace
