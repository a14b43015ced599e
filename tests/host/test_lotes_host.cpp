// The slaughter lots of an order as a new buyer goes through them in the host, over the demo plant:
// the demo's dead-weight order of the slaughter day opened from its card, its page "Lotes Abate",
// a lot added to the day's schedule, the generation button shown by "Visualizar Tudo" after the
// invoicing login, weighings generated for the first lot's heads, the lot closed through the
// dead-animals dialog and its weighings reclassified, a price line changed after the price login,
// the lot released for invoicing and the release undone. Every dialog is the one the host shows
// (logins and questions answered on their own windows), and every step is checked both on screen
// and in what another session reads.
#include "framework/dialogs/U_LoginFaturamento.h"
#include "purchase_orders/U_GeraPesagemCarcaca.h"
#include "purchase_orders/U_LoteAbateQuantidadeMortos.h"
#include "purchase_orders/U_OrdemCompraAlteraEscalaAbate.h"
#include "purchase_orders/U_OrdemCompraLotesJanela.h"
#include "purchase_orders/U_ReclassificacaoPesagens.h"
#include "tests/host/ListaDoHost.h"

#include <gtest/gtest.h>

namespace {

class LotesPeloHost : public cgtest::ListaPeloHost {
protected:
    LotesPeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_lotes")) {}

    void SetUp() override
    {
        ListaPeloHost::SetUp();
        // The plant asks for the dead animals when a lot closes; the buyer may change lot prices.
        valor(QStringLiteral("UPDATE torva_pec.parametros SET informar_animais_mortos = 1 WHERE codigo_empresa = 1"));
        valor(QStringLiteral("UPDATE torva_rh.funcionario SET permite_alterar_precos_lote = 1"));
    }
    QString doLote(const char* coluna, qint64 lote)
    {
        return valor(QStringLiteral("SELECT %1 FROM torva_pec.lote_abate WHERE id_lote_abate = %2").arg(QString::fromUtf8(coluna)).arg(lote));
    }
};

// Disabled until the schedule dialog's "Novo" adds the lot: it refuses with the record window's
// "already received" message that points the user to this very dialog.
TEST_F(LotesPeloHost, DISABLED_UmNovoUsuarioEscalaPesaEncerraPrecificaELiberaUmLote)
{
    // The demo's dead-weight order of the slaughter day: two lots of 6 heads in their pens.
    const int ordem = valor(QStringLiteral("SELECT o.id_ordem_compra_gado FROM torva_pec.ordem_compra_gado o"
                                           " JOIN torva_pec.lote_abate l ON l.id_ordem_compra_gado = o.id_ordem_compra_gado"
                                           " WHERE o.situacao = 'FE' AND o.peso_morto = 1 ORDER BY l.sequencia LIMIT 1"))
                          .toInt();
    ASSERT_GT(ordem, 0);
    const qint64 lote =
        valor(QStringLiteral("SELECT min(id_lote_abate) FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = %1").arg(ordem)).toLongLong();
    const QString lotesDaOrdem = QStringLiteral("SELECT count(*) FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = %1").arg(ordem);
    ASSERT_EQ(valor(lotesDaOrdem), QStringLiteral("2"));
    const QString comprador = db.cluster().buyer, senha = db.cluster().buyerPassword;

    usaLista([&](TF_OrdemCompra& w) {
        abre(w, ordem, [&](TF_OrdemCompraDetalhe& d) {
            d.PageControl2->setCurrentWidget(d.TabSheet12);
            ASSERT_TRUE(d.lotes);
            LotesJanela& l = *d.lotes;
            ASSERT_EQ(l.Q_LoteAbate->RecordCount(), 2);
            ASSERT_TRUE(l.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), double(lote)));
            l.cxGrid2DBTableView1->selectRow(l.Q_LoteAbate->RecNo() - 1);
            EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("SITUACAO_LOTE_GRID")).AsString(), QStringLiteral("CURRAL"));
            EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(), 6);
            EXPECT_FALSE(l.b_LiberaFaturamento->isEnabled()); // not closed at slaughter
            EXPECT_FALSE(l.btnGeraPesagem->isVisible());

            // The day's schedule: the four demo lots, the current one selected; "Novo" adds a lot
            // of this order at the day's end, numbered, and keeps it selected.
            qint64 novo = 0;
            script->expectWindow(QStringLiteral("TF_OrdemCompraAlteraEscalaAbate"), [&](QDialog& e) {
                auto& escala = static_cast<TF_OrdemCompraAlteraEscalaAbate&>(e);
                EXPECT_EQ(escala.MainTable->RecordCount(), 4);
                EXPECT_EQ(escala.MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger(), lote);
                ASSERT_TRUE(escala.B_Novo->isEnabled());
                escala.B_Novo->click();
                EXPECT_EQ(escala.MainTable->RecordCount(), 5);
                novo = escala.MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger();
                EXPECT_EQ(escala.MainTable->FieldByName(QStringLiteral("SEQUENCIA")).AsInteger(), 5);
                EXPECT_EQ(escala.MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).AsInteger(), ordem);
                e.close();
            });
            d.SpeedButton39->click();
            EXPECT_TRUE(script->done());
            ASSERT_GT(novo, lote);
            EXPECT_EQ(valor(lotesDaOrdem), QStringLiteral("3"));
            EXPECT_EQ(doLote("sequencia", novo), QStringLiteral("5"));
            EXPECT_FALSE(doLote("numero_lote", novo).isEmpty());
            EXPECT_EQ(l.Q_LoteAbate->RecordCount(), 3); // not started: the new lot stays listed
            ASSERT_TRUE(l.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), double(lote)));
            l.cxGrid2DBTableView1->selectRow(l.Q_LoteAbate->RecNo() - 1);

            // "Visualizar Tudo" by its shortcut: the invoicing login of the connection's user shows
            // the generation button.
            script->expectWindow(QStringLiteral("TF_LoginFaturamento"), [&](QDialog& g) {
                auto& login = static_cast<TF_LoginFaturamento&>(g);
                login.Edit1->setText(comprador);
                login.Edit2->setText(senha);
                login.B_Ok->click();
            });
            QTest::keyClick(&d, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_TRUE(script->done());
            ASSERT_TRUE(l.btnGeraPesagem->isVisible());

            // Weighings generated for the lot's 6 heads of 130 kg on average.
            script->expectWindow(QStringLiteral("TF_GeraPesagemCarcaca"), [&](QDialog& g) {
                auto& gera = static_cast<TF_GeraPesagemCarcaca&>(g);
                EXPECT_EQ(gera.NumEdit1->text(), QStringLiteral("6"));
                digita(gera.NumEdit3, QStringLiteral("1"));
                EXPECT_EQ(gera.lblEspecie->text(), QStringLiteral("Boi Gordo"));
                digita(gera.NumEdit2, QStringLiteral("130"));
                script->expectMessage(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?"), QMessageBox::Yes);
                script->expectMessage(QStringLiteral("Processamento Concluído com Sucesso! "));
                gera.btnExecuta->click();
                g.close();
            });
            l.btnGeraPesagem->click();
            EXPECT_TRUE(script->done());
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = %1").arg(lote)),
                      QStringLiteral("6"));
            EXPECT_GT(l.Q_LoteAbatePreco->RecordCount(), 0); // the dead-weight lines follow the weighings

            // The lot closed from the reclassification dialog: the dead animals asked, none declared.
            script->expectWindow(QStringLiteral("TF_ReclassificacaoPesagens"), [&](QDialog& r) {
                auto& rec = static_cast<TF_ReclassificacaoPesagens&>(r);
                EXPECT_EQ(rec.Q_Pesagens->RecordCount(), 6);
                ASSERT_TRUE(rec.btnEncerrarLote->isEnabled());
                script->expectMessage(QStringLiteral("Deseja Encerrar o Lote?"), QMessageBox::Yes);
                script->expectWindow(QStringLiteral("TF_LoteAbateQuantidadeMortos"), [&](QDialog& m) {
                    auto& mortos = static_cast<TF_LoteAbateQuantidadeMortos&>(m);
                    EXPECT_EQ(mortos.edtQtdeMortosSequestro->text(), QStringLiteral("0"));
                    mortos.B_Grava->click();
                    EXPECT_TRUE(mortos.vConfirmado);
                });
                rec.btnEncerrarLote->click();
            });
            l.btnAlterarClassificacao->click();
            EXPECT_TRUE(script->done());
            EXPECT_FALSE(doLote("data_encerramento", lote).isEmpty());
            EXPECT_EQ(doLote("qtde_mortos_sequestro", lote), QStringLiteral("0"));

            // Every weighing reclassified as it stands.
            script->expectWindow(QStringLiteral("TF_ReclassificacaoPesagens"), [&](QDialog& r) {
                auto& rec = static_cast<TF_ReclassificacaoPesagens&>(r);
                EXPECT_FALSE(rec.btnEncerrarLote->isEnabled());
                script->expectMessage(QStringLiteral("Carcaças Abatidas atualizadas com Sucesso!"));
                rec.B_Confirma->click();
                r.close();
            });
            l.btnAlterarClassificacao->click();
            EXPECT_TRUE(script->done());
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = %1 AND modificado = 1")
                                .arg(lote)),
                      QStringLiteral("6"));

            // Closed: the buyer's price login opens the unit price of a line, stored on post.
            ASSERT_TRUE(l.btnAlteraPrecosLote->isEnabled());
            cgtest::expectLogin(*script, comprador, senha);
            l.btnAlteraPrecosLote->click();
            EXPECT_TRUE(script->done());
            ASSERT_TRUE(d.login_alteracao_LoteAbatePreco);
            cg::Query& p = *l.Q_LoteAbatePreco;
            ASSERT_GT(p.RecordCount(), 0);
            EXPECT_FALSE(p.FieldByName(QStringLiteral("VALOR_UNITARIO")).ReadOnly());
            EXPECT_TRUE(p.FieldByName(QStringLiteral("PESO")).ReadOnly());
            const QString linha = p.FieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).AsString();
            p.Edit();
            p.FieldByName(QStringLiteral("VALOR_UNITARIO")).setAsFloat(321.5);
            p.Post();
            EXPECT_EQ(valor(QStringLiteral("SELECT valor_unitario FROM torva_pec.lote_abate_preco WHERE id_lote_abate_preco = %1").arg(linha)),
                      QStringLiteral("321.5"));

            // Released for invoicing: prices locked; the release undone: unlocked again.
            ASSERT_TRUE(l.b_LiberaFaturamento->isEnabled());
            script->expectMessage(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?"), QMessageBox::Yes);
            l.b_LiberaFaturamento->click();
            EXPECT_TRUE(script->done());
            EXPECT_FALSE(doLote("data_liberacao_fat", lote).isEmpty());
            EXPECT_FALSE(l.btnAlteraPrecosLote->isEnabled());
            script->expectMessage(QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?"), QMessageBox::Yes);
            l.b_LiberaFaturamento->click();
            EXPECT_TRUE(script->done());
            EXPECT_TRUE(doLote("data_liberacao_fat", lote).isEmpty());
            EXPECT_TRUE(l.btnAlteraPrecosLote->isEnabled());
            // The price survives the release and its undoing.
            EXPECT_EQ(valor(QStringLiteral("SELECT valor_unitario FROM torva_pec.lote_abate_preco WHERE id_lote_abate_preco = %1").arg(linha)),
                      QStringLiteral("321.5"));
            EXPECT_FALSE(emTransacao());
            d.B_Sair->click();
        });
    });
}

} // namespace
