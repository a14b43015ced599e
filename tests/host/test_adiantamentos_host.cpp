// An order's advances as a new buyer works them through the host, over the demo installation:
// Agropecuária Boa Vista's pending order opened from its card, an advance typed in its dialog, its
// payable title made by "Gera Título" in the title window and saved there, the advance then holding
// the title ("Modifica Título" opens it again), the receipt previewed, and an account of the owner
// linked on the bank-accounts page. Each step checks what the window shows and what another session
// reads.
#include "framework/routines/U_Rotinas.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheModalidade.h"
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/ui/DataControls.h"
#include "purchase_orders/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/U_OrdemCompraAdiantamentosJanela.h"
#include "purchase_orders/U_OrdemCompraContaFavorecido.h"
#include "tests/host/ListaDoHost.h"
#include "tests/platform/serial/PseudoTerminal.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

class AdiantamentosPeloHost : public cgtest::ListaPeloHost {
protected:
    AdiantamentosPeloHost() : ListaPeloHost(cgtest::TestDatabase::Demo, QByteArrayLiteral("erp_adiantamentos")) {}

    // Agropecuária Boa Vista's pending order.
    int ordemDaBoaVista()
    {
        return valor(QStringLiteral("SELECT min(o.id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado o"
                                    "  JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario"
                                    " WHERE o.situacao = 'PE' AND e.codigo_entidade = 1002"))
            .toInt();
    }

    // An item of a drop-down list chosen with the keys, as the user does.
    static void escolheNaLista(QComboBox* lista, const QString& texto)
    {
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Home);
        for (int i = 0; i < lista->count() && lista->currentText() != texto; ++i)
            QTest::keyClick(lista, Qt::Key_Down);
        ASSERT_EQ(lista->currentText(), texto);
    }

    // An advance of the value typed, paid today to the owner's registered account, title species
    // "Título", added from the advances page and saved in its dialog; then the current row (found
    // by its value).
    void incluiAdiantamento(TF_OrdemCompraDetalhe& d, const QString& valorDigitado, double valorAdiantamento)
    {
        script->expectWindow(QStringLiteral("TF_OrdemCompraAdiantamento"), [&](QDialog& j) {
            auto& f = static_cast<TF_OrdemCompraAdiantamento&>(j);
            EXPECT_EQ(f.DBEdit2->text(), QStringLiteral("Agropecuária Boa Vista Ltda"));
            escolheNaLista(f.DBComboBox1, QStringLiteral("COMPRA"));
            digita(f.DBEdit1, valorDigitado);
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
        cg::Query& a = *d.adiantamentos->Q_Adiantamento;
        ASSERT_TRUE(a.Locate(QStringLiteral("VALOR"), valorAdiantamento));
        d.DBGrid15->selectRow(a.RecNo() - 1);
    }
};

TEST_F(AdiantamentosPeloHost, AdiantamentoTituloReciboEContaDaOrdem)
{
    const int numero = ordemDaBoaVista();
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

            // The freight advance already holds its title ("Modifica Título").
            ASSERT_TRUE(a.Q_Adiantamento->Locate(QStringLiteral("TIPO"), QStringLiteral("FRETE")));
            d.DBGrid15->selectRow(a.Q_Adiantamento->RecNo() - 1);
            EXPECT_EQ(d.SpeedButton7->toolTip(), QStringLiteral("Modifica Título"));

            // The advance, today's, of 3 200,00; its title.
            incluiAdiantamento(d, QStringLiteral("3200"), 3200);
            EXPECT_EQ(d.DBGrid15->model()->rowCount(), 3);
            EXPECT_EQ(valor(adiantamento), QStringLiteral("3200/COMPRA/0012/-"));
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
                EXPECT_TRUE(t.B_Novo->text().isEmpty());
                EXPECT_FALSE(t.Novo1->isEnabled());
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
            // The order itself was not changed: leaving asks nothing.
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

// The road of a payment modality: an advance typed on Agropecuária Boa Vista's pending order,
// "Gera Título", the title's "Modalidade Pagamento" page, "Ad&iciona" (which stores the title first)
// opening the payment-modality window over the title, an Itaú slip of 123,45 paid by its bar code,
// scanned by the workstation's reader and split, "&Grava". On a title of 123,45 the modality is saved and back on the title's
// page; on one of 100 the slip's value is refused and nothing of the modality is written. Either
// way the title saved from its window is the advance's.
TEST_F(AdiantamentosPeloHost, ModalidadeDoTituloDoAdiantamento)
{
    const int numero = ordemDaBoaVista();
    ASSERT_GT(numero, 0);
    const QString boleto = QStringLiteral("34193102100000123451090000012371234123456000");
    // The workstation's bar-code reader, on a pseudo-terminal, set up for the company the host's
    // session works for.
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(QString::fromUtf8(nome))).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)")));
    cgtest::PseudoTerminal leitor;
    ASSERT_TRUE(leitor.valid());
    valor(QStringLiteral("INSERT INTO torva_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, bits_segundos_leitor,"
                         " bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)"
                         " VALUES (1, '%1', '%2', 9600, 8, 1, 'Nenhum', 'Hardware') RETURNING estacao")
              .arg(NomeEstacao().toUpper(), leitor.slavePath()));
    const struct Caso {
        const char* digitado;
        double valor;
        const char* recusa; // nullptr: saved
    } casos[] = {
        {"100", 100, "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"},
        {"123,45", 123.45, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        qint64 chave = 0;
        usaLista([&](TF_OrdemCompra& w) {
            abre(w, numero, [&](TF_OrdemCompraDetalhe& d) {
                d.PageControl2->setCurrentWidget(d.TabSheet5);
                incluiAdiantamento(d, QString::fromUtf8(c.digitado), c.valor);
                ASSERT_EQ(d.SpeedButton7->toolTip(), QStringLiteral("Gera Título"));
                script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& j) {
                    auto& t = static_cast<TF_Titulo_Pagar_Detalhe&>(j);
                    t.activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
                    TF_Titulo_Pagar_DetalheModalidade& pagina = *t.Modalidade;
                    const int aba = t.PageControl1->indexOf(&pagina);
                    ASSERT_GE(aba, 0);
                    EXPECT_EQ(t.PageControl1->tabText(aba), QStringLiteral("Modalidade Pagamento"));
                    QTabBar* barra = t.PageControl1->tabBar();
                    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(aba).center());
                    ASSERT_EQ(t.PageControl1->currentWidget(), &pagina);
                    ASSERT_TRUE(pagina.SpeedButton1->isEnabled());
                    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog& m) {
                        auto& mod = static_cast<TF_Titulo_Pagar_Detalhe_Modalidade&>(m);
                        cgtest::expectOver(m, t);
                        cg::Query& linha = *pagina.Q_Titulo_Modalidade;
                        ASSERT_EQ(linha.State(), cg::dsInsert);
                        EXPECT_DOUBLE_EQ(linha.FieldByName(QStringLiteral("VALOR")).AsFloat(), c.valor);
                        mod.activateWindow();
                        ASSERT_TRUE(QTest::qWaitForWindowActive(&mod));
                        // The paying bank typed: its tab.
                        digita(mod.DBEdit2, QStringLiteral("341"));
                        ASSERT_EQ(mod.PageControl1->currentWidget(), mod.TabItau);
                        escolheNaLista(mod.Itau.dbFormaLancamentoItau, QStringLiteral("PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ"));
                        EXPECT_EQ(linha.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("30"));
                        // The slip's bank, typed: its default bar-code type.
                        auto* bancoBoleto = mod.findChild<QLineEdit*>(QStringLiteral("dbtCodBancoFornItau"));
                        ASSERT_TRUE(bancoBoleto);
                        digita(bancoBoleto, QStringLiteral("341"));
                        EXPECT_EQ(linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), mod.TipoCodBarPadrao(341));
                        // The payee is the title's supplier, a company.
                        EXPECT_EQ(linha.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).AsString(), QStringLiteral("11222333000181"));
                        mod.Itau.rgTipoPessoaItau->chooseValue(QStringLiteral("J"));
                        // The slip scanned: the code lands in the Itaú slip's edit; Enter there splits it.
                        ASSERT_TRUE(leitor.write(" " + boleto.toLatin1() + " \r\n"));
                        ASSERT_TRUE(QTest::qWaitFor([&] { return mod.Itau.edtCodBarItau->text() == boleto; }, 5000));
                        mod.Itau.edtCodBarItau->setFocus();
                        QTest::keyClick(mod.Itau.edtCodBarItau, Qt::Key_Return);
                        EXPECT_EQ(mod.Itau.grdCamposItau->rowCount(), 6);
                        if (c.recusa) {
                            script->expectMessage(QString::fromUtf8(c.recusa));
                            mod.B_Grava->click();
                            ASSERT_TRUE(m.isVisible());
                            script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
                            mod.B_Sair->click();
                        } else {
                            mod.B_Grava->click();
                        }
                        EXPECT_FALSE(m.isVisible());
                    });
                    pagina.SpeedButton1->click();
                    chave = t.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
                    // Seen back on the title, or nothing there.
                    const int linhas = c.recusa ? 0 : 1;
                    ASSERT_EQ(pagina.Q_Titulo_Modalidade->RecordCount(), linhas);
                    EXPECT_EQ(pagina.DBGrid3->model()->rowCount(), linhas);
                    if (linhas)
                        EXPECT_EQ(pagina.Q_Titulo_Modalidade->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger(), 341);
                    t.B_Grava->click();
                    EXPECT_FALSE(j.isVisible());
                });
                d.SpeedButton7->click();
                EXPECT_EQ(d.SpeedButton7->toolTip(), QStringLiteral("Modifica Título"));
                d.B_Sair->click();
            });
            EXPECT_FALSE(emTransacao());
        });
        ASSERT_GT(chave, 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_pec.adiantamento_compra_gado"
                                       " WHERE id_ordem_compra_gado = %1 AND valor = %2")
                            .arg(numero)
                            .arg(c.valor))
                      .toLongLong(),
                  chave);
        EXPECT_EQ(valor(QStringLiteral("SELECT coalesce(string_agg(codigo_banco || '|' || moeda || '|' || digito_codigo_barra || '|'"
                                       " || fator_vencimento || '|' || valor_documento || '|' || campo_livre || '|'"
                                       " || modalidade_pagamento, ','), '-')"
                                       "  FROM torva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = %1")
                          .arg(chave)),
                  c.recusa ? QStringLiteral("-") : QStringLiteral("341|9|3|1021|123.45|1090000012371234123456000|30"));
    }
}

} // namespace
