// The purchase-order record window over the list's record: its pages, the switches applied to its
// controls, the show's steps, the save with pending term and lot edits, and the order it keeps by
// key.
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalheJustificativa.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "tests/payables/TitulosDemo.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Another owner (code 120, a person withholding the rural tax) with property 5 in SP, whose state
// has a tax schedule for species 1.
const char* const kPecuaristaDoze =
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES"
    " (12, 120, 'Pecuarista Doze', 'F', 1);"
    "INSERT INTO torva_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES (12, 50);"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia, destaca_funrural, tipo_pessoa)"
    " VALUES (2, 12, 'S', 1, 'F');"
    "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (5, 5, 'Barretos', 'SP');"
    "INSERT INTO torva_fin.cep (cep, codigo_cidade) VALUES ('14780000', 5);"
    "INSERT INTO torva_mat.estado (uf, descricao) VALUES ('SP', 'São Paulo');"
    "INSERT INTO torva_pec.pauta_compra_gado (id_pauta_compra_gado, uf, id_especie_gado, valor) VALUES (1, 'SP', 1, 300);"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep, roteiro)"
    " VALUES (5, 12, 'Fazenda Cinco', '14780000', 'SP-326, km 410'), (6, 12, 'Fazenda Seis', '14780000', NULL);"
    "INSERT INTO torva_pec.historico_bloqueio_propriedade (id_historico_bloqueio, id_propriedade_rural, data, tipo,"
    " situacao_aprovacao, motivo) VALUES (1, 6, current_date, 'B', 'P', 'Embargo')";

struct Detalhe : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;

    void SetUp() override
    {
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        // The list's own record and statements, for the company's orders of the month.
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
    }
    void posiciona(int id) { ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), id)); }
    // The list read again, on order `id`, and a record window for it as the list makes one.
    std::unique_ptr<TF_OrdemCompraDetalhe> janelaRelida(int id)
    {
        lista->Close();
        lista->Open();
        posiciona(id);
        auto janela = std::make_unique<TF_OrdemCompraDetalhe>(*lista);
        F_OrdemCompraDetalhe = janela.get();
        janela->codigoEmpresaLinha = 1;
        return janela;
    }
    QVariant valor(const QString& sql) { return ui.committed(sql); }
    // The server's flag on the window's own connection.
    QString gerando()
    {
        auto q = ui.query(QStringLiteral("SELECT coalesce(current_setting('pkg_lote_abate_preco.g_gerar_registros', true), '')"));
        q->Open();
        return q->Fields(0).AsString();
    }
    bool abaVisivel(QWidget* pagina)
    {
        auto* abas = qobject_cast<QTabWidget*>(pagina->parentWidget()->parentWidget());
        return abas->isTabVisible(abas->indexOf(pagina));
    }
};

// Every page of the window in the order of its tabs, with the captions the users know.
TEST_F(Detalhe, PagesInTheirOrderWithTheirCaptions)
{
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva.config_torva (utiliza_ordem_recebimento) VALUES (1);"
        "UPDATE torva_pec.parametro_ordem_compra_gado SET controle_desconto = 1, conta_bancaria_favorecido = 1,"
        " informar_guia_recolhimento = 1, informar_preco_tabela_oc = 1, utiliza_contrato_mp = 1, informar_comprador_oc = 1,"
        " visualiza_negociacao_peso_vivo = 1, aceite_negociacao_futura = 1;"
        "UPDATE torva_fis.empresa SET utiliza_integ_api_vellumor = 1;"
        "UPDATE torva_rh.funcionario SET permissao_ordem_compra_gado = 1;"
        "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_emissao, placa_caminhao,"
        " conferente) VALUES (1, 57, current_date, 'HRT-4121', 'José Conferente');"
        "INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
        " quantidade) VALUES (1, 1, 1, 12)"));
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    QStringList paginas;
    for (int i = 0; i < janela.PageControl2->count(); ++i)
        paginas << janela.PageControl2->widget(i)->objectName() + u'=' + janela.PageControl2->tabText(i);
    EXPECT_EQ(paginas, QStringList({"TabSheet2=Negociação", "TabSheet5=Adiantamentos", "TabSheet12=Lotes Abate",
                                    "TabSheet9=Recebimento", "tabContaBancaria=Contas Bancárias",
                                    "tabApiIntegracao=API Integração", "TabSheet3=Observação", "tabMonitoramento=Monitoramento",
                                    "TbS_GuiaRecolhimentoICMS=Guia Recolhimento ICMS"}));
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_EQ(janela.DBEdit2->text(), QStringLiteral("100"));
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe"));
        cgtest::expectCaptionsFit(janela);
        for (int i = 1; i < janela.PageControl2->count(); ++i) {
            if (janela.PageControl2->isTabVisible(i)) {
                janela.PageControl2->setCurrentIndex(i);
                cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.") + janela.PageControl2->widget(i)->objectName());
            }
        }
        janela.PageControl2->setCurrentIndex(2);
        janela.pgContratos->setCurrentIndex(1);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.TabSheet1"));
        janela.PageControl2->setCurrentIndex(0);
        janela.PageControl1->setCurrentIndex(1);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.TabPesoVivo"));
        janela.PageControl1->setCurrentIndex(2);
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.tbPropriedadeRecebimento"));
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

// The parameter rows switch the window's controls when it is shown; each control's own flag is
// set, whatever page shows; the show stays within its round trips, the monitoring integration's
// request list and results and the lots' live-weight negotiation included.
TEST_F(Detalhe, ParametersSwitchTheControlsAndTheShowCountsItsStatements)
{
    ui.db.exec(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET controle_desconto = 1, utiliza_contrato_mp = 1,"
                              " informar_comprador_oc = 1, aceite_negociacao_futura = 1, utiliza_integracao_niceplanet = 1,"
                              " visualiza_negociacao_peso_vivo = 1, negociacao_peso_vivo_lote = 1;"
                              "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                              " id_ordem_compra_gado, id_propriedade_rural, id_solicitacao, situacao_solicitacao, id_monitoramento,"
                              " situacao_monitoramento) SELECT 9001, 57, id_propriedade_rural, 'S1', 2, 501, 1"
                              " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57;"
                              "UPDATE torva_pec.parametros SET imprime_inss = 1, utiliza_aliquota_desconto = 1,"
                              " descricao_funrural = 'Funrural', funrural_pessoa_fisica = 1.5;"
                              "INSERT INTO torva.config_torva (utiliza_ordem_recebimento) VALUES (1);"
                              "UPDATE torva_pec.ordem_compra_gado SET funrural_livre = 0"));
    lista->Close();
    lista->Open();
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    EXPECT_EQ(gerando(), QString());
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_TRUE(abaVisivel(janela.tabTabelaDesconto));
        EXPECT_TRUE(abaVisivel(janela.TabSheet1));
        EXPECT_FALSE(abaVisivel(janela.tabContaBancaria));
        EXPECT_FALSE(abaVisivel(janela.TbS_GuiaRecolhimentoICMS));
        EXPECT_FALSE(janela.Panel5->isHidden());
        EXPECT_FALSE(janela.pnlOrdemRecebimento->isHidden());
        EXPECT_FALSE(janela.gbNegociacaoMercadoFuturo->isHidden());
        EXPECT_TRUE(janela.DBCheckBoxDespesas->isHidden());
        EXPECT_TRUE(janela.DBTextValidade->isHidden());
        // The rural-tax line is on although the lots page is not the one shown.
        EXPECT_FALSE(janela.lblFunrural->isHidden());
        EXPECT_EQ(janela.lblDescontoFunrural->text(), QStringLiteral("Funrural"));
        EXPECT_EQ(janela.DBCheckBox4->text(), QStringLiteral("Funrural Livre"));
        EXPECT_EQ(janela.b_vincularOrdemRecebimento->text(), QStringLiteral("Vincular Recebimento"));
        EXPECT_EQ(janela.btnLiberarAcerto->text(), QStringLiteral("Liberar Acerto"));
        EXPECT_EQ(gerando(), QStringLiteral("1"));
        EXPECT_TRUE(abaVisivel(janela.tabMonitoramento));
        EXPECT_TRUE(abaVisivel(janela.TabPesoVivoLote));
        EXPECT_EQ(janela.Q_OrdemCompraMonitoramento->RecordCount(), 1);
        EXPECT_EQ(janela.Q_Monitoramento->RecordCount(), 1);
        // The steps' reads (the sales-contract links, the bank accounts, the server's switch, the
        // monitoring's requests and results...) go ahead in at most three round trips; no step
        // waits for the server itself.
        EXPECT_LE(janela.consultasPorPasso[0], 3u);
        for (int passo = 1; passo < 30; ++passo)
            EXPECT_EQ(janela.consultasPorPasso[size_t(passo)], 0u) << passo;
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(gerando(), QStringLiteral("0"));
}

// A buyer changes the order's owner and property by typing, saves and opens the order again: the
// names follow the codes, the items' tax schedule follows the new property's state at once.
TEST_F(Detalhe, TypedOwnerAndPropertyAreSavedAndShownAgain)
{
    ui.db.exec(QString::fromUtf8(kPecuaristaDoze));
    posiciona(57);
    const auto digita = [](QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
    };
    {
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.codigoEmpresaLinha = 1;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            janela.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            digita(janela.DBEdit2, QStringLiteral("120"));
            EXPECT_EQ(janela.DBEditNomePecuarista->text(), QStringLiteral("Pecuarista Doze"));
            EXPECT_EQ(janela.DBEditPrevidencia->text(), QStringLiteral("Segurado Especial"));
            EXPECT_FALSE(janela.DBCheckBox4->isHidden());
            digita(janela.DBEdit3, QStringLiteral("5"));
            EXPECT_EQ(janela.DBEditNomePropriedade->text(), QStringLiteral("Fazenda Cinco"));
            EXPECT_EQ(janela.DBEditUF->text(), QStringLiteral("SP"));
            EXPECT_EQ(janela.mmRoteiro->toPlainText(), QStringLiteral("SP-326, km 410"));
            // The items' tax schedule is written at once, before the save.
            EXPECT_EQ(valor(QStringLiteral("SELECT valor_pauta FROM torva_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = 1"))
                          .toInt(),
                      300);
            janela.B_Grava->click();
        });
        janela.AlteraRegistro(*lista);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT id_entidade_proprietario || '/' || id_propriedade_rural || '/' || funrural_livre"
                                   "  FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              QStringLiteral("12/5/0"));
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_EQ(janela.DBEditNomePecuarista->text(), QStringLiteral("Pecuarista Doze"));
        EXPECT_EQ(janela.DBEditNomePropriedade->text(), QStringLiteral("Fazenda Cinco"));
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

// The look-ups: the owner's lists the owners, a confirmed one is written and its exit runs; F3 in
// the property lists the new owner's properties that are not blocked.
TEST_F(Detalhe, LookupsWriteTheChoiceAndRunTheExit)
{
    ui.db.exec(QString::fromUtf8(kPecuaristaDoze));
    TF_PesquisaGlobal5 pesquisa;
    F_PesquisaGlobal5 = &pesquisa;
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        ui.script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(d);
            EXPECT_EQ(p.Query->RecordCount(), 2); // the two owners, not the adviser
            p.Word_Search->setText(QStringLiteral("doze"));
            p.Word_Search->setFocus();
            QTest::keyClick(p.Word_Search, Qt::Key_Return); // one hit: chosen at once
        });
        janela.SpeedButton9->click();
        EXPECT_EQ(janela.DBEdit2->text(), QStringLiteral("120"));
        EXPECT_EQ(janela.DBEditNomePecuarista->text(), QStringLiteral("Pecuarista Doze"));
        ui.script->expectWindow(QStringLiteral("F_PesquisaGlobal5"), [](QDialog& d) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(d);
            EXPECT_EQ(p.Query->RecordCount(), 1); // property 6 is blocked
            p.B_OK->click();
        });
        janela.DBEdit3->setFocus();
        QTest::keyClick(janela.DBEdit3, Qt::Key_F3);
        EXPECT_EQ(janela.DBEdit3->text(), QStringLiteral("5"));
        EXPECT_EQ(janela.DBEditNomePropriedade->text(), QStringLiteral("Fazenda Cinco"));
        ui.script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    F_PesquisaGlobal5 = nullptr;
}

// The reception link from the window: without a reception order it asks for one; a link moves the
// receptions into the grid and turns the button into its undo; the undo clears the number and the
// procedence. A lot released for invoicing locks the link's controls, silently on show.
TEST_F(Detalhe, ReceptionLinkFromTheWindow)
{
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva.config_torva (utiliza_ordem_recebimento) VALUES (1);"
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, tipo_registro, procedencia)"
        " VALUES (90, 1, 'R', 'Leilão Três Lagoas');"
        "INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, placa_caminhao) VALUES"
        " (1, 90, 'AAA-1111'), (2, 90, 'BBB-2222')"));
    posiciona(57);
    {
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            janela.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            janela.PageControl2->setCurrentWidget(janela.TabSheet9);
            ui.script->expectMessage(QStringLiteral("Informe a Ordem de Recebimento!"));
            janela.b_vincularOrdemRecebimento->click();
            EXPECT_EQ(QApplication::focusWidget(), janela.DBEditOrdemRecebimento);
            QTest::keyClicks(janela.DBEditOrdemRecebimento, QStringLiteral("90"));
            QTest::keyClick(janela.DBEditOrdemRecebimento, Qt::Key_Tab);
            EXPECT_EQ(janela.DBTextOrdemRecebimento->text(), QStringLiteral("Leilão Três Lagoas"));
            janela.b_vincularOrdemRecebimento->click();
            EXPECT_EQ(janela.b_vincularOrdemRecebimento->text(), QStringLiteral("Desfazer Vínculo"));
            EXPECT_EQ(janela.Q_Recebimento->RecordCount(), 2);
            EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.recebimento_gado WHERE id_ordem_compra_gado = 57")).toInt(), 2);
            janela.b_vincularOrdemRecebimento->click();
            EXPECT_EQ(janela.b_vincularOrdemRecebimento->text(), QStringLiteral("Vincular Recebimento"));
            EXPECT_TRUE(janela.DBEditOrdemRecebimento->text().isEmpty());
            EXPECT_TRUE(janela.DBTextOrdemRecebimento->text().isEmpty());
            EXPECT_EQ(janela.Q_Recebimento->RecordCount(), 0);
            janela.B_Sair->click(); // the record is as it was read: nothing to ask
        });
        janela.AlteraRegistro(*lista);
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.recebimento_gado WHERE id_ordem_compra_gado = 90")).toInt(), 2);
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data_liberacao_fat)"
                              " VALUES (1, 57, current_date)"));
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_FALSE(janela.b_vincularOrdemRecebimento->isEnabled());
        EXPECT_FALSE(janela.DBEditOrdemRecebimento->isEnabled());
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

// An order whose stored status moved on since the list read it: the show takes the stored status
// as the server holds it before anything else, and the window has nothing to save.
TEST_F(Detalhe, AStoredStatusThatDiffersIsTakenFirst)
{
    posiciona(57);
    ui.db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57"));
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_EQ(lista->FieldByName(kSituacaoOrdem).AsString(), QStringLiteral("FE"));
        EXPECT_EQ(lista->State(), cg::dsEdit);
        EXPECT_FALSE(janela.v_atualizando_situacao);
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")).toString(),
              QStringLiteral("FE"));
    EXPECT_FALSE(lista->UpdatesPending());
}

// A new order: the connection's user is its buyer; the responsible panel waits for slaughter by
// others.
TEST_F(Detalhe, ANewOrderTakesTheUserAsBuyer)
{
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_EQ(lista->FieldByName(QStringLiteral("Código Funcionário")).AsInteger(), 1);
        EXPECT_EQ(janela.DBEditNomeComprador->text(), QStringLiteral("Comprador"));
        EXPECT_TRUE(janela.pnlResponsavelAbate->isHidden());
        ui.script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        janela.B_Sair->click();
    });
    janela.NovoRegistro(*lista);
}

// g_gerar_registros: set at show step 14, outside the window's transaction; an error after it
// leaves 1 until the window closes; a window freed without closing puts 0 back.
TEST_F(Detalhe, ServerGenerationFlagFollowsTheWindow)
{
    QStringList erros;
    cg::setErrorHandler([&](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    posiciona(57);
    // An error after step 14 leaves the flag set while the window is open.
    {
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.exibePrecosContratos = [] { throw cg::Error(QStringLiteral("falha do passo 28")); };
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            EXPECT_EQ(gerando(), QStringLiteral("1"));
            janela.B_Sair->click();
        });
        janela.AlteraRegistro(*lista);
        EXPECT_EQ(gerando(), QStringLiteral("0"));
    }
    EXPECT_EQ(erros, QStringList{QStringLiteral("falha do passo 28")});
    // A window shown without its close (a status action's window) is freed with the flag put back.
    {
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.RunShowHandler();
        EXPECT_EQ(gerando(), QStringLiteral("1"));
    }
    EXPECT_EQ(gerando(), QStringLiteral("0"));
    cg::setErrorHandler({});
}

// Pending term edits are posted before the order's save and applied inside its transaction: both
// are written, or, when one fails, neither, and the window stays open in edit.
TEST_F(Detalhe, TermEditsAreSavedInTheOrdersTransaction)
{
    QStringList erros;
    cg::setErrorHandler([&](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    auto prazos = ui.query(QStringLiteral("SELECT ID_FORMA_PAGAMEN_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO, PORCENTAGEM"
                                          "  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = 57"));
    cg::UpdateSQL updPrazos;
    updPrazos.InsertSQL().setText(QStringLiteral("INSERT INTO TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA,"
                                          " ID_ORDEM_COMPRA_GADO, PORCENTAGEM) VALUES (:ID_FORMA_PAGAMEN_ORDEM_COMPRA,"
                                          " :ID_ORDEM_COMPRA_GADO, :PORCENTAGEM)"));
    updPrazos.ModifySQL().setText(QStringLiteral("UPDATE TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET PORCENTAGEM = :PORCENTAGEM"
                                          " WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = :OLD_ID_FORMA_PAGAMEN_ORDEM_COMPRA"));
    prazos->setCachedUpdates(true);
    prazos->setUpdateObject(&updPrazos);
    prazos->Open();
    const QString estado = QStringLiteral("SELECT o.cabeca || '/' || string_agg(f.porcentagem || '', ',' ORDER BY f.id_forma_pagamen_ordem_compra)"
                                          "  FROM torva_pec.ordem_compra_gado o JOIN torva_pec.forma_pagamento_ordem_compra f"
                                          "    ON f.id_ordem_compra_gado = o.id_ordem_compra_gado"
                                          " WHERE o.id_ordem_compra_gado = 57 GROUP BY o.cabeca");
    posiciona(57);
    {
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.gravaComOrdem(*prazos);
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            lista->FieldByName(QStringLiteral("CABECA")).setAsFloat(20);
            // A new term whose key is taken: the save fails as a whole.
            prazos->Append();
            prazos->FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA")).setAsFloat(1);
            prazos->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(57);
            prazos->FieldByName(QStringLiteral("PORCENTAGEM")).setAsFloat(10);
            janela.B_Grava->click();
            EXPECT_TRUE(janela.isVisible());
            EXPECT_EQ(lista->State(), cg::dsEdit);
            EXPECT_EQ(valor(estado).toString(), QStringLiteral("12/100"));
            // Corrected, both go in one save.
            prazos->Edit();
            prazos->FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA")).setAsFloat(2);
            janela.B_Grava->click();
        });
        janela.AlteraRegistro(*lista);
    }
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(valor(estado).toString(), QStringLiteral("20/100,10"));
    EXPECT_FALSE(prazos->UpdatesPending());
    cg::setErrorHandler({});
}

// An action that takes the order out of the list's days: the window keeps its own order by key,
// shows it and saves it, never the row the list moved to.
TEST_F(Detalhe, AnOrderLeavingTheListsDaysStaysInTheWindow)
{
    const QString outras = QStringLiteral("SELECT string_agg(id_ordem_compra_gado || ':' || cabeca, ',' ORDER BY id_ordem_compra_gado)"
                                          "  FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado <> 57");
    const QString antes = valor(outras).toString();
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        janela.MainTable->FieldByName(QStringLiteral("Data Abate")).setAsDate(QDate::currentDate().addDays(20));
        ui.script->expectMessage(QStringLiteral("Deseja fechar a ordem selecionada?"), QMessageBox::Yes);
        janela.SpeedButton25->click();
        EXPECT_NE(janela.MainTable, lista.get());
        EXPECT_EQ(janela.DBEditNumero->text(), QStringLiteral("57"));
        QTest::keyClicks(janela.DBEditCabeca, QStringLiteral("3"));
        janela.DBEditCabeca->setFocus();
        janela.DBEditCabeca->selectAll();
        QTest::keyClicks(janela.DBEditCabeca, QStringLiteral("33"));
        janela.B_Grava->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(valor(QStringLiteral("SELECT situacao || cabeca FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57")).toString(),
              QStringLiteral("FE33"));
    EXPECT_EQ(valor(outras).toString(), antes);
    EXPECT_EQ(janela.MainTable, lista.get()); // the list has its record back
}

// A procedence that demands signature checking: the owner's card in force shows green with the
// viewer, which writes the card to the private folder and hands it to the opener.
TEST_F(Detalhe, SignatureCardPanelAndViewer)
{
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino,"
                              " exige_conferencia_assinatura) VALUES (6, 'UE', 'União Europeia', 'P', 1);"
                              "UPDATE torva_pec.ordem_compra_gado SET id_destino_abate = 6 WHERE id_ordem_compra_gado = 57;"
                              "INSERT INTO torva_pec.pecuarista_assinatura (id_pecuarista_assinatura, id_pecuarista,"
                              " data_inclusao, cartao_assinatura_nome, cartao_assinatura_arquivo)"
                              " VALUES (1, 1, now(), 'C:\\cartoes\\cartao.pdf', 'PDF')"));
    lista->Close();
    lista->Open();
    posiciona(57);
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    QString aberto;
    janela.abreCartao = [&](const QString& arquivo) {
        aberto = arquivo;
        return true;
    };
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        EXPECT_FALSE(janela.pnlCartaoAssinatura->isHidden());
        EXPECT_EQ(janela.lblCartaoAssinatura->text(), QStringLiteral("Cartão de Assinatura Anexado"));
        EXPECT_EQ(janela.pnlCartaoAssinatura->palette().color(QPalette::Window), QColor(0, 185, 0));
        EXPECT_FALSE(janela.bVisualizarCartaoAssinatura->isHidden());
        cgtest::saveShot(janela, QStringLiteral("U_OrdemCompraDetalhe.cartao"));
        janela.bVisualizarCartaoAssinatura->click();
        EXPECT_TRUE(aberto.endsWith(QStringLiteral("/cartao.pdf")));
        janela.B_Sair->click();
    });
    janela.AlteraRegistro(*lista);
}

// The motive dialog: centred, refuses OK without a motive, gives the chosen one and writes nothing.
TEST_F(Detalhe, MotiveDialogAsksAndWritesNothing)
{
    ui.db.exec(QStringLiteral("INSERT INTO torva_pec.motivo_reclassificacao (id_motivo_reclassificacao, descricao) VALUES"
                              " (1, 'Erro de classificação'), (2, 'Acordo com o pecuarista')"));
    TF_OrdemCompraDetalheJustificativa d;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalheJustificativa"), [&](QDialog&) {
        cgtest::expectScreenCentred(d);
        EXPECT_EQ(d.DBLookupComboBox1->count(), 2);
        ui.script->expectMessage(QStringLiteral("É necessário informar a Justificativa! "));
        d.SpeedButton2->click();
        EXPECT_TRUE(d.isVisible());
        d.DBLookupComboBox1->setFocus();
        QTest::keyClick(d.DBLookupComboBox1, Qt::Key_Down); // the first motive by description
        EXPECT_EQ(d.DBLookupComboBox1->currentText(), QStringLiteral("Acordo com o pecuarista"));
        cgtest::saveShot(d, QStringLiteral("U_OrdemCompraDetalheJustificativa"));
        cgtest::expectCaptionsFit(d);
        d.SpeedButton2->click();
    });
    EXPECT_EQ(d.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(d.motivo().toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_pec.lote_abate_preco")).toInt(), 0);
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalheJustificativa"), [&](QDialog&) { d.SpeedButton1->click(); });
    EXPECT_EQ(d.ShowModal(), QDialog::Rejected);
    EXPECT_TRUE(d.motivo().isNull());
}

// A slaughter date moved into the next contract's validity: the save stores the new contract with
// its own terms, not the terms of the contract the order had.
TEST_F(Detalhe, AMovedSlaughterDateTakesTheNewContractsTerms)
{
    ui.db.exec(QStringLiteral(
        "UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 1;"
        "INSERT INTO torva_pec.contrato_mp (id_contrato_mp, codigo_empresa, situacao_aprovacao, data_vigencia_inicial,"
        " data_vigencia_final, dias_media_indicadores, ajuste_preco_macho_aprazo, tp_ajuste_preco_macho_aprazo,"
        " acrescimo_percentual_funrural) VALUES (5, 1, 'A', current_date - 30, current_date + 5, 1, 2, 'P', 1.5),"
        " (6, 1, 'A', current_date + 6, current_date + 60, 1, 4, 'V', 3);"
        "INSERT INTO torva_pec.contrato_mp_propriedades (id_contrato_mp, id_propriedade_rural) VALUES (5, 3), (6, 3);"
        "UPDATE torva_pec.ordem_compra_gado SET id_contrato_mp = 5, tipo_ajuste_macho_prazo = 'P',"
        " percentual_acrescimo_funrural = 1.5 WHERE id_ordem_compra_gado = 57"));
    const auto detalhe = janelaRelida(57);
    TF_OrdemCompraDetalhe& janela = *detalhe;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        janela.AdrockDBDateTimeEdit2->setFocus();
        janela.AdrockDBDateTimeEdit2->selectAll();
        QTest::keyClicks(janela.AdrockDBDateTimeEdit2, QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(janela.AdrockDBDateTimeEdit2, Qt::Key_Tab);
        janela.B_Grava->click();
    });
    janela.AlteraRegistro(*lista);
    EXPECT_EQ(valor(QStringLiteral("SELECT concat_ws('|', id_contrato_mp, tipo_ajuste_macho_prazo,"
                                   " to_char(percentual_acrescimo_funrural, 'FM0.00'), pg_catalog.date(data_abate) - current_date)"
                                   "  FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57"))
                  .toString(),
              QStringLiteral("6|V|3.00|10"));
}

// The rural-tax rate of the lot totals under IMPRIME_INSS: an order free of the tax keeps 0 with
// its line hidden, whatever a live settlement holds; one that is not shows the owner's rate with a
// decimal comma.
TEST_F(Detalhe, TheRuralTaxRateOfAFreeOrderIsZero)
{
    ui.db.exec(QStringLiteral("UPDATE torva_pec.parametros SET imprime_inss = 1, funrural_pessoa_fisica = 1.5;"
                              "UPDATE torva_pec.pecuarista SET destaca_funrural = 1, tipo_pessoa = 'F' WHERE id_pecuarista = 1"));
    const struct {
        int livre;
        bool acerto;
        double aliquota;
        bool linhaVisivel;
        const char* rotulo;
    } casos[] = {{1, true, 0, false, "0"}, {0, false, 1.5, true, "1,5"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.livre);
        ui.db.exec(QStringLiteral("DELETE FROM torva_pec.acerto;"
                                  "UPDATE torva_pec.ordem_compra_gado SET funrural_livre = %1 WHERE id_ordem_compra_gado = 57")
                       .arg(c.livre));
        if (c.acerto)
            ui.db.exec(QStringLiteral("INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, aliquota_funrural)"
                                      " VALUES (1, 57, 0, 2.3)"));
        const auto detalhe = janelaRelida(57);
        TF_OrdemCompraDetalhe& janela = *detalhe;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            EXPECT_EQ(janela.v_aliquota_funrural, c.aliquota);
            EXPECT_EQ(!janela.lblFunrural->isHidden(), c.linhaVisivel);
            EXPECT_EQ(janela.lblFunrural->text(), QString::fromUtf8(c.rotulo));
            janela.B_Sair->click();
        });
        janela.AlteraRegistro(*lista);
    }
}

// Two users on order 57. Another user reprograms it and edits its observation after the window
// read it; the window's change of the heads is saved beside theirs. When the other user changed the
// heads too, the window's save is refused, writes nothing and shows the order as it now stands.
TEST_F(Detalhe, ASaveWritesOnlyWhatTheUserChangedAndRefusesAnotherUsersChangeOfIt)
{
    const QString gravada = QStringLiteral("SELECT concat_ws('|', cabeca, pg_catalog.date(data_abate) - current_date,"
                                           " pg_catalog.date(data_embarque) - current_date, observacao)"
                                           "  FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 57");
    const struct {
        const char* caso;
        const char* outroUsuario;
        const char* esperado;
        const char* recusa; // "" none
    } casos[] = {
        {"other columns", "data_abate = current_date + 3, data_embarque = current_date + 2, observacao = 'Reprogramada'",
         "20|3|2|Reprogramada", ""},
        {"the same column", "cabeca = 15", "15|0",
         "Operação não permitida! A Ordem de Compra 57 foi alterada por outro usuário."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ui.db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET cabeca = 12, data_abate = current_date,"
                                  " data_embarque = NULL, observacao = NULL WHERE id_ordem_compra_gado = 57"));
        const auto detalhe = janelaRelida(57);
        TF_OrdemCompraDetalhe& janela = *detalhe;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) {
            ui.db.exec(QStringLiteral("UPDATE torva_pec.ordem_compra_gado SET %1 WHERE id_ordem_compra_gado = 57")
                           .arg(QLatin1String(c.outroUsuario)));
            janela.MainTable->FieldByName(QStringLiteral("CABECA")).setAsFloat(20);
            if (!*c.recusa) {
                janela.B_Grava->click();
                return;
            }
            ui.script->expectMessage(QString::fromUtf8(c.recusa));
            janela.B_Grava->click();
            // The window shows the order as it now stands, with nothing left to save.
            EXPECT_TRUE(janela.isVisible());
            EXPECT_EQ(janela.MainTable->FieldByName(QStringLiteral("CABECA")).AsInteger(), 15);
            janela.B_Sair->click();
        });
        janela.AlteraRegistro(*lista);
        EXPECT_EQ(valor(gravada).toString(), QString::fromUtf8(c.esperado));
    }
}

} // namespace

// Each demo order in the list's days opened and closed with nothing typed: no question, nothing
// written.
struct DetalheDemo : cgtest::TitulosDemo {};

TEST_F(DetalheDemo, OpeningAnOrderChangesNothing)
{
    QSqlDatabase outra = db.connectOwner();
    const auto ordens = [&] {
        QSqlQuery q(outra);
        q.exec(QStringLiteral("SELECT md5(string_agg(o::text, '' ORDER BY o.id_ordem_compra_gado)) FROM torva_pec.ordem_compra_gado o"));
        return q.next() ? q.value(0).toString() : QString();
    };
    auto lista = std::make_unique<cg::Query>();
    lista->setDatabaseName(QStringLiteral("Data_Base"));
    cg::UpdateSQL upd;
    // As the list opens it: the figures computed for display are read-only.
    lista->AfterOpen = [](cg::Query& q) { FormatosOrdemCompra(q); };
    AbreRegistroDaLista(*lista, upd);
    QVariantList numeros;
    for (lista->First(); !lista->Eof(); lista->Next())
        numeros << lista->FieldByName(kNumeroOrdem).Value();
    ASSERT_GE(numeros.size(), 5);
    const QString antes = ordens();
    for (const QVariant& numero : numeros) {
        SCOPED_TRACE(numero.toString().toStdString());
        ASSERT_TRUE(lista->Locate(kNumeroOrdem, numero));
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.codigoEmpresaLinha = 1;
        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog&) { janela.B_Sair->click(); });
        janela.AlteraRegistro(*lista);
        EXPECT_FALSE(lista->UpdatesPending());
    }
    EXPECT_EQ(ordens(), antes);
}
