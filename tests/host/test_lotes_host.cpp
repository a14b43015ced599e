// The slaughter lots of an order as a new buyer goes through them in the host, over the demo plant:
// the demo's approved order not yet received and without lots opened from its card, its page
// "Lotes Abate", the order's first lot added to its day's schedule, the cattle received into the
// lot's pen, the generation button shown by "Visualizar Tudo" after the invoicing login, weighings
// generated for the lot's heads, the lot closed through the dead-animals dialog, a weighing
// reclassified in its grid, a line's unit price typed in the price grid after the price login, the
// lot released for invoicing and the release undone. Every dialog is the one the host shows (logins
// and questions answered on their own windows), and every step is checked both on screen and in
// what another session reads.
#include "framework/dialogs/U_LoginFaturamento.h"
#include "purchase_orders/U_GeraPesagemCarcaca.h"
#include "purchase_orders/U_LoteAbateQuantidadeMortos.h"
#include "purchase_orders/U_OrdemCompraAlteraEscalaAbate.h"
#include "purchase_orders/U_OrdemCompraLotesJanela.h"
#include "purchase_orders/U_ReclassificacaoPesagens.h"
#include "tests/host/ListaDoHost.h"
#include "tests/support/Shots.h"

#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class LotesPeloHost : public cgtest::ListaPeloHost {
protected:
    LotesPeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_lotes")) {}

    void SetUp() override
    {
        ListaPeloHost::SetUp();
        // The plant asks for the dead animals when a lot closes, and its buyer adjusts lot prices
        // (no strict quota, no negotiated discount table).
        valor(QStringLiteral("UPDATE torva_pec.parametros SET informar_animais_mortos = 1 WHERE codigo_empresa = 1;"
                             "UPDATE torva_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, controle_desconto = 0"
                             " WHERE codigo_empresa = 1;"
                             "UPDATE torva_rh.funcionario SET permite_alterar_precos_lote = 1"));
    }
    QString doLote(const char* coluna, qint64 lote)
    {
        return valor(QStringLiteral("SELECT %1 FROM torva_pec.lote_abate WHERE id_lote_abate = %2").arg(QString::fromUtf8(coluna)).arg(lote));
    }
    // The record window's page shown as the user clicks its tab.
    static void mostraPagina(TF_OrdemCompraDetalhe& d, QWidget* pagina)
    {
        QTabBar* barra = d.PageControl2->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(d.PageControl2->indexOf(pagina)).center());
        ASSERT_EQ(d.PageControl2->currentWidget(), pagina);
    }
};

TEST_F(LotesPeloHost, UmNovoUsuarioEscalaPesaEncerraPrecificaELiberaUmLote)
{
    // The approved order of tomorrow's slaughter, not received and without lots: 12 steers.
    const int ordem = valor(QStringLiteral("SELECT min(o.id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado o"
                                           " WHERE o.situacao = 'AP' AND o.peso_morto = 1 AND o.data_abate = current_date + 1"
                                           "   AND NOT EXISTS (SELECT 1 FROM torva_pec.lote_abate l"
                                           "                    WHERE l.id_ordem_compra_gado = o.id_ordem_compra_gado)"
                                           "   AND NOT EXISTS (SELECT 1 FROM torva_pec.recebimento_gado r"
                                           "                    WHERE r.id_ordem_compra_gado = o.id_ordem_compra_gado)"))
                          .toInt();
    ASSERT_GT(ordem, 0);
    const QString lotesDaOrdem = QStringLiteral("SELECT count(*) FROM torva_pec.lote_abate WHERE id_ordem_compra_gado = %1").arg(ordem);
    const QString comprador = db.cluster().buyer, senha = db.cluster().buyerPassword;
    qint64 lote = 0;

    usaLista([&](TF_OrdemCompra& w) {
        abre(w, ordem, [&](TF_OrdemCompraDetalhe& d) {
            mostraPagina(d, d.TabSheet12);
            ASSERT_TRUE(d.lotes);
            LotesJanela& l = *d.lotes;
            EXPECT_TRUE(l.Q_LoteAbate->IsEmpty());
            EXPECT_FALSE(l.b_LiberaFaturamento->isEnabled());
            EXPECT_FALSE(l.btnGeraPesagem->isVisible());

            // The schedule of tomorrow's line, still empty: "Novo" puts the order's first lot on it.
            ASSERT_TRUE(d.SpeedButton39->isVisible() && d.SpeedButton39->isEnabled());
            script->expectWindow(QStringLiteral("TF_OrdemCompraAlteraEscalaAbate"), [&](QDialog& e) {
                auto& escala = static_cast<TF_OrdemCompraAlteraEscalaAbate&>(e);
                EXPECT_EQ(escala.AdrockDateTimeEdit1->date(), QDate::currentDate().addDays(1));
                EXPECT_EQ(escala.MainTable->RecordCount(), 0);
                ASSERT_TRUE(escala.B_Novo->isEnabled());
                escala.B_Novo->click();
                ASSERT_EQ(escala.MainTable->RecordCount(), 1);
                lote = escala.MainTable->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger();
                EXPECT_EQ(escala.MainTable->FieldByName(QStringLiteral("SEQUENCIA")).AsInteger(), 1);
                EXPECT_EQ(escala.MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).AsInteger(), ordem);
                EXPECT_FALSE(escala.MainTable->FieldByName(QStringLiteral("NUMERO_LOTE")).AsString().isEmpty());
                cgtest::saveShot(escala, QStringLiteral("U_OrdemCompraAlteraEscalaAbate.PrimeiroLote"));
                cgtest::expectCaptionsFit(escala);
                escala.B_Sair->click();
            });
            d.SpeedButton39->click();
            EXPECT_TRUE(script->done());
            ASSERT_GT(lote, 0);
            EXPECT_EQ(valor(lotesDaOrdem), QStringLiteral("1"));
            ASSERT_EQ(l.Q_LoteAbate->RecordCount(), 1);
            EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger(), lote);
            EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("SITUACAO_LOTE_GRID")).AsString(), QStringLiteral("CURRAL"));

            // The cattle arrive: the reception (a program of the plant outside this one) takes in the
            // 12 steers and puts them into pen 31 of the lot. The page, shown again, reads them.
            valor(QStringLiteral("INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado,"
                                 "       id_propriedade_rural, id_entidade_proprietario)"
                                 " SELECT 9901, id_ordem_compra_gado, id_propriedade_rural, id_entidade_proprietario"
                                 "   FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1;"
                                 "INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado,"
                                 "       id_especie_gado, quantidade) VALUES (9901, 9901, 1, 12);"
                                 "INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral,"
                                 "       quantidade, quantidade_morto) VALUES (%2, 9901, '31', 12, 0)")
                      .arg(ordem)
                      .arg(lote));
            mostraPagina(d, d.TabSheet5);
            mostraPagina(d, d.TabSheet12);
            ASSERT_EQ(l.Q_LoteAbate->RecordCount(), 1);
            EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("QUANTIDADE")).AsFloat(), 12);
            cgtest::saveShot(d, QStringLiteral("U_OrdemCompraLotesJanela.LoteNoCurral"));
            cgtest::expectCaptionsFit(d);

            // "Visualizar Tudo" by its shortcut: the invoicing login of the connection's user shows
            // the generation button.
            script->expectWindow(QStringLiteral("TF_LoginFaturamento"), [&](QDialog& g) {
                auto& login = static_cast<TF_LoginFaturamento&>(g);
                login.Edit1->setText(comprador);
                login.Edit2->setText(senha);
                login.B_Ok->click();
            });
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            l.cxGrid2DBTableView1->setFocus();
            QTest::keyClick(l.cxGrid2DBTableView1, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_TRUE(script->done());
            ASSERT_TRUE(l.btnGeraPesagem->isVisible());
            ASSERT_TRUE(l.btnGeraPesagem->isEnabled());

            // Weighings generated for the lot's 12 heads of 130 kg a half on average.
            script->expectWindow(QStringLiteral("TF_GeraPesagemCarcaca"), [&](QDialog& g) {
                auto& gera = static_cast<TF_GeraPesagemCarcaca&>(g);
                EXPECT_EQ(gera.lblLote->text(), QString::number(lote));
                EXPECT_EQ(gera.NumEdit1->text(), QStringLiteral("12"));
                digita(gera.NumEdit3, QStringLiteral("1"));
                EXPECT_EQ(gera.lblEspecie->text(), QStringLiteral("Boi Gordo"));
                digita(gera.NumEdit2, QStringLiteral("130"));
                script->expectMessage(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?"), QMessageBox::Yes);
                script->expectMessage(QStringLiteral("Processamento Concluído com Sucesso! "));
                gera.btnExecuta->click();
                EXPECT_TRUE(gera.SpeedButton2->isEnabled());
                cgtest::saveShot(gera, QStringLiteral("U_GeraPesagemCarcaca.Gerada"));
                cgtest::expectCaptionsFit(gera);
                gera.B_Sair->click();
            });
            l.btnGeraPesagem->click();
            EXPECT_TRUE(script->done());
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = %1").arg(lote)),
                      QStringLiteral("12"));
            EXPECT_FALSE(doLote("data_inicio", lote).isEmpty());
            ASSERT_EQ(l.Q_LoteAbate->RecordCount(), 1);
            EXPECT_EQ(l.Q_LoteAbate->FieldByName(QStringLiteral("SITUACAO_LOTE_GRID")).AsString(), QStringLiteral("ABATIDO"));
            EXPECT_GT(l.Q_LoteAbatePreco->RecordCount(), 0); // the dead-weight lines follow the weighings
            EXPECT_FALSE(l.b_LiberaFaturamento->isEnabled()); // not closed yet

            // The lot closed from the reclassification dialog: the dead animals asked, none declared.
            script->expectWindow(QStringLiteral("TF_ReclassificacaoPesagens"), [&](QDialog& r) {
                auto& rec = static_cast<TF_ReclassificacaoPesagens&>(r);
                EXPECT_EQ(rec.Q_Pesagens->RecordCount(), 12);
                ASSERT_TRUE(rec.btnEncerrarLote->isEnabled());
                script->expectMessage(QStringLiteral("Deseja Encerrar o Lote?"), QMessageBox::Yes);
                script->expectWindow(QStringLiteral("TF_LoteAbateQuantidadeMortos"), [&](QDialog& m) {
                    auto& mortos = static_cast<TF_LoteAbateQuantidadeMortos&>(m);
                    EXPECT_EQ(mortos.edtQtdeMortosViagem->text(), QStringLiteral("0"));
                    EXPECT_EQ(mortos.edtQtdeMortosSequestro->text(), QStringLiteral("0"));
                    cgtest::saveShot(mortos, QStringLiteral("U_LoteAbateQuantidadeMortos.Encerramento"));
                    cgtest::expectCaptionsFit(mortos);
                    mortos.B_Grava->click();
                    EXPECT_TRUE(mortos.vConfirmado);
                });
                rec.btnEncerrarLote->click();
                EXPECT_FALSE(rec.isVisible());
            });
            l.btnAlterarClassificacao->click();
            EXPECT_TRUE(script->done());
            EXPECT_FALSE(doLote("data_encerramento", lote).isEmpty());
            EXPECT_EQ(doLote("usuario_encerramento", lote), comprador.toUpper());
            EXPECT_EQ(doLote("coalesce(qtde_mortos_sequestro, 0)", lote), QStringLiteral("0"));
            EXPECT_TRUE(l.b_LiberaFaturamento->isEnabled());

            // The first weighing's quality typed over in the grid, every weighing written again.
            const QString primeira = QStringLiteral("SELECT id_qualidade_carcaca FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = %1"
                                                    " ORDER BY id_carcaca_pesagem LIMIT 1")
                                         .arg(lote);
            const QString outra = valor(primeira) == QLatin1String("24") ? QStringLiteral("25") : QStringLiteral("24");
            script->expectWindow(QStringLiteral("TF_ReclassificacaoPesagens"), [&](QDialog& r) {
                auto& rec = static_cast<TF_ReclassificacaoPesagens&>(r);
                EXPECT_FALSE(rec.btnEncerrarLote->isEnabled());
                cg::GridView& grade = *rec.cxGrid1DBTableView1;
                const QModelIndex celula = grade.model()->index(0, grade.columnOf(QStringLiteral("QUALIDADE_A")));
                QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(celula).center());
                digitaCelula(grade, "QUALIDADE_A", outra);
                cgtest::saveShot(rec, QStringLiteral("U_ReclassificacaoPesagens.Reclassificada"));
                cgtest::expectCaptionsFit(rec);
                script->expectMessage(QStringLiteral("Carcaças Abatidas atualizadas com Sucesso!"));
                rec.B_Confirma->click();
                rec.B_Sair->click();
            });
            l.btnAlterarClassificacao->click();
            EXPECT_TRUE(script->done());
            EXPECT_EQ(valor(primeira), outra);
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.carcaca_pesagem WHERE id_lote_abate = %1 AND modificado = 1")
                                .arg(lote)),
                      QStringLiteral("12"));
            // The reclassified head moved to its new line's settlement: the lot still settles 12.
            EXPECT_EQ(valor(QStringLiteral("SELECT sum(quantidade) || '/' || sum(quantidade_acerto) FROM torva_pec.lote_abate_preco"
                                           " WHERE id_lote_abate = %1 AND tipo_peso = 'M'")
                                .arg(lote)),
                      QStringLiteral("12/12"));

            // Closed: the buyer's price login opens the unit price; a price agreed below the calculated
            // one, typed in the grid, is stored.
            ASSERT_TRUE(l.btnAlteraPrecosLote->isEnabled());
            cgtest::expectLogin(*script, comprador, senha);
            l.btnAlteraPrecosLote->click();
            EXPECT_TRUE(script->done());
            ASSERT_TRUE(d.login_alteracao_LoteAbatePreco);
            cg::Query& p = *l.Q_LoteAbatePreco;
            ASSERT_GT(p.RecordCount(), 0);
            p.First();
            EXPECT_FALSE(p.FieldByName(QStringLiteral("VALOR_UNITARIO")).ReadOnly());
            EXPECT_TRUE(p.FieldByName(QStringLiteral("PESO")).ReadOnly());
            const QString linha = p.FieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).AsString();
            const QString unitario =
                QStringLiteral("SELECT valor_unitario FROM torva_pec.lote_abate_preco WHERE id_lote_abate_preco = %1").arg(linha);
            digitaCelula(*l.cxGrid1DBBandedTableView1, "VALOR_UNITARIO", QStringLiteral("305,50"));
            cgtest::saveShot(d, QStringLiteral("U_OrdemCompraLotesJanela.PrecoDigitado"));

            // Released for invoicing (the typed line posted first): prices locked; the release
            // undone: the button offers the release again.
            ASSERT_TRUE(l.b_LiberaFaturamento->isEnabled());
            script->expectMessage(QStringLiteral("Deseja liberar a ordem de compra para o faturamento?"), QMessageBox::Yes);
            l.b_LiberaFaturamento->click();
            EXPECT_TRUE(script->done());
            EXPECT_EQ(valor(unitario), QStringLiteral("305.5"));
            EXPECT_FALSE(doLote("data_liberacao_fat", lote).isEmpty());
            EXPECT_FALSE(l.btnAlteraPrecosLote->isEnabled());
            EXPECT_EQ(l.b_LiberaFaturamento->text(), QStringLiteral("Desfaz Liberação"));
            cgtest::saveShot(d, QStringLiteral("U_OrdemCompraLotesJanela.Liberado"));
            script->expectMessage(QStringLiteral("Deseja desfazer a liberação da ordem de compra para o faturamento?"), QMessageBox::Yes);
            l.b_LiberaFaturamento->click();
            EXPECT_TRUE(script->done());
            EXPECT_TRUE(doLote("data_liberacao_fat", lote).isEmpty());
            EXPECT_TRUE(l.btnAlteraPrecosLote->isEnabled());
            EXPECT_EQ(l.b_LiberaFaturamento->text(), QStringLiteral("Libera Faturamento"));
            // The price survives the release and its undoing.
            EXPECT_EQ(valor(unitario), QStringLiteral("305.5"));
            EXPECT_FALSE(emTransacao());
            d.B_Sair->click();
        });
    });
    EXPECT_EQ(valor(lotesDaOrdem), QStringLiteral("1"));
}

} // namespace
