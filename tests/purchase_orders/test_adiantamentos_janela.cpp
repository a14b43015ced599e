// The record window's advances and bank-accounts pages over the list's record: an advance added
// through its dialog (the account registry's question, a hostile payee name kept as typed), its
// title through a title step, its receipt as a PDF, the owner's account linked and removed, the
// buttons by status, and the settlement statement's call through a recording window.
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/U_OrdemCompraAdiantamentosJanela.h"
#include "purchase_orders/U_OrdemCompraContaFavorecido.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_RAdiantamentoRecibo.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/purchase_orders/ParteDaAbertura.h"
#include "tests/purchase_orders/RegistroDaLista.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/Shots.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Banks 1 and 237, species 11 for the buyer, the owner's supplier row under its entity code (100),
// paid by deposit, and the company's city; payment validation off.
const char* const kAdiantamentos =
    "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil'), (237, 'Bradesco');"
    "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (11, 'AD', 'Adiantamento');"
    "INSERT INTO torva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (11, upper('%1'));"
    "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, situacao, codigo_banco, codigo_agencia,"
    " digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta, forma_lancamento, tipo_chave, chave_pix)"
    " VALUES (100, 'Pecuarista Um', 10, 'A', 1, 55, '1', 777, '2', 1, 'P', '04', 'chave-antiga');"
    "UPDATE torva_fis.empresa SET cidade = 'Campo Grande' WHERE codigo_empresa = 1;"
    "UPDATE torva_ven.entidade SET rg_inscricao = '28.345.678-1' WHERE id_entidade = 10;"
    "UPDATE torva_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 1";

// A click on an item of a radio group, as the user makes it.
void escolhe(cg::DBRadioGroup& grupo, int item) { grupo.findChildren<QRadioButton*>().at(item)->click(); }

// Opens the list's query over seeded orders and stands it on order 57, the record that the windows
// in these tests edit. A test sets its expectations first and then opens the record window through
// AlteraRegistro, or calls the show handler directly; errors caught on the way are collected and
// fail the test in TearDown.
struct AdiantamentosJanelaTeste : ::testing::Test {
    cgtest::UiFixture ui;
    std::unique_ptr<cg::Query> lista;
    cg::UpdateSQL upd;
    QStringList errors;

    void SetUp() override
    {
        // The status seed goes first: the second script updates rows of the company, the entity
        // and the order parameters, and an UPDATE that finds no row would pass unnoticed. The
        // buyer's name goes into %1, which ties species 11 to the user the test runs as.
        ui.db.exec(SementeStatusOrdem(ui.db.cluster().buyer));
        ui.db.exec(QString::fromUtf8(kAdiantamentos).arg(ui.db.cluster().buyer));
        lista = ui.query({});
        AbreRegistroDaLista(*lista, upd);
        // A fatal failure in SetUp keeps the test body from running, so no test works on the wrong
        // order.
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), 57));
        cg::setErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture and is removed before the fixture goes away.
        // The collected texts are checked after that.
        cg::setErrorHandler({});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    QString valor(const QString& sql) { return ui.committed(sql).toString(); }
};

TEST_F(AdiantamentosJanelaTeste, AdvanceTitleAndReceiptFromTheAdvancesPage)
{
    TF_OrdemCompraDetalhe janela(*lista);
    // The global is pointed at this local window before it is opened, so code that goes through
    // the global reaches the same window as the test.
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    AdiantamentosJanela& a = *janela.adiantamentos;
    PreenchimentoTitulo prefill;
    // Stands in for the title window. It keeps the prefill for the checks below and answers as the
    // window would: a prefill with a key returns that key, one without creates title 7001.
    a.passoTitulo = [&](const PreenchimentoTitulo& p) -> qint64 {
        prefill = p;
        if (p.chave)
            return p.chave;
        // The title row is really inserted, so the key returned and then linked to the advance
        // belongs to an existing title.
        ui.db.exec(QStringLiteral("INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, valor)"
                                  " VALUES (7001, 1, 1234.56)"));
        return 7001;
    };
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& w) {
        janela.PageControl2->setCurrentWidget(janela.TabSheet5);
        // The order has no advance yet, so including is possible while the two buttons that act on
        // an existing advance are off.
        EXPECT_TRUE(janela.SpeedButton18->isEnabled());
        EXPECT_FALSE(janela.SpeedButton7->isEnabled());
        EXPECT_FALSE(janela.SpeedButton8->isEnabled());

        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraAdiantamento"), [&](QDialog& d) {
            auto& f = static_cast<TF_OrdemCompraAdiantamento&>(d);
            cg::Query& q = *a.Q_Adiantamento;
            // These values are there before the user touches the dialog. The payee is the name on
            // the owner's supplier row.
            EXPECT_EQ(q.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL")).AsInteger(), 1);
            EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO_CONTA")).AsInteger(), 1);
            EXPECT_EQ(q.FieldByName(QStringLiteral("FAVORECIDO")).AsString(), QStringLiteral("Pecuarista Um"));
            EXPECT_EQ(f.DBLookupComboBox1->currentText(), QStringLiteral("Adiantamento"));
            // The account fields and the PIX key exclude each other: with an account type chosen,
            // the bank field is open and the key closed. The steps below switch to PIX and back.
            EXPECT_TRUE(f.DBEdit3->isEnabled());
            EXPECT_FALSE(f.MemoChavePix->isEnabled());
            // PIX by telephone: two digits make "+5512"; back to an account the key goes.
            escolhe(*f.DBRadioGroup1, 2);
            // The number is the button's place in the group counted from 0, so reordering the
            // items would change what this click selects.
            escolhe(*f.rdgTipoChavePix, 0);
            EXPECT_TRUE(f.MemoChavePix->isEnabled());
            EXPECT_FALSE(f.DBEdit3->isEnabled());
            f.MemoChavePix->setFocus();
            QTest::keyClicks(f.MemoChavePix, QStringLiteral("12"));
            EXPECT_EQ(f.MemoChavePix->toPlainText(), QStringLiteral("+5512"));
            // The focus leaves the key field before the type changes, so the field is not being
            // edited when it is closed.
            f.DBEdit2->setFocus();
            escolhe(*f.DBRadioGroup1, 0);
            EXPECT_TRUE(q.FieldByName(QStringLiteral("TIPO_CHAVE")).IsNull());
            // From here the values go straight into the dataset instead of through the editors.
            // The payee has a quote and angle brackets, which would break SQL put together as text
            // or be lost as markup.
            q.FieldByName(QStringLiteral("VALOR")).setAsFloat(1234.56);
            q.FieldByName(QStringLiteral("FAVORECIDO")).setAsString(QStringLiteral("O'Brien <b>"));
            q.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(237);
            // The branch is text here and must keep its leading zeros. The supplier's row holds
            // the same branch as 12, as the last check shows.
            q.FieldByName(QStringLiteral("AGENCIA")).setAsString(QStringLiteral("0012"));
            q.FieldByName(QStringLiteral("CONTA_CORRENTE")).setAsString(QStringLiteral("4567"));
            q.FieldByName(QStringLiteral("DIGITO_CONTA_CORRENTE")).setAsString(QStringLiteral("8"));
            q.FieldByName(QStringLiteral("TIPO")).setAsString(QStringLiteral("COMPRA"));
            f.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
            cgtest::saveShot(d, QStringLiteral("U_OrdemCompraAdiantamento"));
            cgtest::expectCaptionsFit(d);
            // The question follows from the ticked box above and is queued before the save that
            // raises it. Answering Yes adds the account to conta_corrente_entidade, which is
            // checked after the window closes.
            ui.script->expectMessage(QStringLiteral("Deseja incluir no cadastro de contas correntes?"), QMessageBox::Yes);
            f.B_Grava->click();
        });
        janela.SpeedButton18->click();
        // Fatal, because the checks after it read fields of the new record.
        ASSERT_EQ(a.Q_Adiantamento->RecordCount(), 1);
        EXPECT_EQ(a.Q_Adiantamento->FieldByName(QStringLiteral("FAVORECIDO")).AsString(), QStringLiteral("O'Brien <b>"));
        EXPECT_TRUE(janela.SpeedButton7->isEnabled());
        EXPECT_TRUE(janela.SpeedButton8->isEnabled());
        EXPECT_EQ(janela.SpeedButton7->toolTip(), QStringLiteral("Gera Título"));

        // "Gera Título": the prefill, the link; the registry's account is known by now.
        janela.SpeedButton7->click();
        EXPECT_EQ(prefill.numeroTitulo, QStringLiteral("57"));
        EXPECT_FALSE(prefill.compraGadoAprovada);
        EXPECT_DOUBLE_EQ(prefill.valor, 1234.56);
        EXPECT_EQ(prefill.sequencialEspecie, 11);
        EXPECT_EQ(janela.SpeedButton7->toolTip(), QStringLiteral("Modifica Título"));
        // The advance now carries its title, so the second click passes key 7001 and the step
        // returns it without inserting. A prefill without the key would insert 7001 a second time.
        janela.SpeedButton7->click();
        EXPECT_EQ(prefill.chave, 7001);

        cgtest::saveShot(w, QStringLiteral("U_OrdemCompraAdiantamentosJanela"));

        // The receipt, as a PDF.
        TF_RAdiantamentoRecibo recibo(LeDadosRecibo(janela.registro(), *a.Q_Adiantamento));
        const cg::report::Document doc = recibo.QuickRep().generate();
        // The directory is deleted when this object goes out of scope, so the PDF's text is read
        // inside the same callback.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
        cg::report::writePdf(doc, pdf);
        cg::report::renderImage(doc, 0, 100).save(cgtest::shotPath(QStringLiteral("TF_RAdiantamentoRecibo")));
        const QString texto = reporttest::pdfText(pdf);
        // The amount in words for 1234.56 appears exactly twice, once on each of the two copies,
        // "1ª Via" and "2ª Via".
        EXPECT_EQ(texto.count(QStringLiteral("(MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS)")), 2);
        // These are lower bounds: the figure, the company and the registration number may appear
        // more often without failing the test, but not less often than the two copies need.
        EXPECT_GE(texto.count(QStringLiteral("1.234,56")), 4);
        EXPECT_GE(texto.count(QStringLiteral("Frigorífico")), 2);
        EXPECT_GE(texto.count(QStringLiteral("28.345.678-1")), 2);
        for (const char* t : {"1ª Via", "2ª Via", "Cópia", "Campo Grande, "})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
        w.close();
    });
    // This call opens the window and runs the callback above. It returns after w.close(), so the
    // queries that follow see what was left in the database.
    janela.AlteraRegistro(*lista);
    // In PostgreSQL || gives NULL as soon as one part is NULL, so a missing title link or payee
    // turns the whole text empty and fails the comparison.
    EXPECT_EQ(valor(QStringLiteral("SELECT agencia || '|' || favorecido || '|' || deduz_acerto_final || '|' || sequencial_titulo_pagar"
                                   " FROM torva_pec.adiantamento_compra_gado")),
              QStringLiteral("0012|O'Brien <b>|1|7001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ativa || '|' || agencia FROM torva_fin.conta_corrente_entidade")), QStringLiteral("1|0012"));
    // The supplier's payment data follow the advance.
    EXPECT_EQ(valor(QStringLiteral("SELECT codigo_banco || '|' || codigo_agencia || '|' || forma_lancamento FROM torva_mat.fornecedor")),
              QStringLiteral("237|12|D"));
}

TEST_F(AdiantamentosJanelaTeste, OwnersAccountLinkedAndRemoved)
{
    // The search window is declared before the record window and so destroyed after it. It stays
    // available for as long as the record window may use it.
    TF_PesquisaGlobal5 pesquisa;
    F_PesquisaGlobal5 = &pesquisa;
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    janela.codigoEmpresaLinha = 1;
    AdiantamentosJanela& a = *janela.adiantamentos;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& w) {
        janela.PageControl2->setCurrentWidget(janela.tabContaBancaria);
        EXPECT_TRUE(janela.btn_NovoContaBancaria->isEnabled());
        // Unlike the button of the advances page, this one is enabled while the list of linked
        // accounts is still empty.
        EXPECT_TRUE(janela.btn_ExcluiContaBancaria->isEnabled());
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraContaFavorecido"), [&](QDialog& d) {
            auto& f = static_cast<TF_OrdemCompraContaFavorecido&>(d);
            cg::Query& q = *a.Q_AcertoContasBancarias;
            EXPECT_EQ(q.FieldByName(QStringLiteral("FAVORECIDO")).AsString(), QStringLiteral("Pecuarista Um"));
            // A bank that does not exist: refused, nothing written.
            q.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(999);
            // Branch, account and digit are filled in as well, so the unknown bank 999 is what the
            // save has to object to.
            q.FieldByName(QStringLiteral("AGENCIA")).setAsString(QStringLiteral("0345"));
            q.FieldByName(QStringLiteral("CONTA")).setAsString(QStringLiteral("2222"));
            q.FieldByName(QStringLiteral("DIGITO_CONTA")).setAsString(QStringLiteral("7"));
            ui.script->expectMessage(QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "));
            f.B_Grava->click();
            // The refusal leaves the dialog open with its other values. Correcting the bank to 237
            // is enough for the second save to go through.
            EXPECT_TRUE(d.isVisible());
            q.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsInteger(237);
            cgtest::saveShot(d, QStringLiteral("U_OrdemCompraContaFavorecido"));
            cgtest::expectCaptionsFit(d);
            f.B_Grava->click();
        });
        janela.btn_NovoContaBancaria->click();
        ASSERT_EQ(a.Q_AcertoContasBancarias->RecordCount(), 1);
        // The list's query gives the account type as text for the grid, not as a code.
        EXPECT_EQ(a.Q_AcertoContasBancarias->FieldByName(QStringLiteral("TIPO_CONTA")).AsString(), QStringLiteral("Corrente"));
        cgtest::saveShot(w, QStringLiteral("U_OrdemCompraContasBancarias"));
        // Linking an account moves the supplier's bank from 1 to 237 but leaves payment form 'P'
        // and the old PIX key alone. An advance goes further and changes the payment form too, as
        // the test above shows.
        EXPECT_EQ(valor(QStringLiteral("SELECT forma_lancamento || '|' || chave_pix || '|' || codigo_banco FROM torva_mat.fornecedor")),
                  QStringLiteral("P|chave-antiga|237"));
        ui.script->expectMessage(QStringLiteral("Deseja reamlmente excluir a conta bancária do favorecido selecionada?"),
                                 QMessageBox::Yes);
        janela.btn_ExcluiContaBancaria->click();
        EXPECT_TRUE(a.Q_AcertoContasBancarias->IsEmpty());
        w.close(); // the order itself was not changed: nothing to ask
    });
    janela.AlteraRegistro(*lista);
    // Removing took away the link to the order and not the account itself: the registered account
    // is still there and active.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_fin.conta_corrente_entidade WHERE ativa = 1")), QStringLiteral("1"));
}

// Entering the bank accounts posts the order's pending edit into the cache, and only a pending
// one: an order shown unchanged keeps nothing to save and closing asks nothing.
TEST_F(AdiantamentosJanelaTeste, TheBankAccountsPagePostsOnlyAPendingEdit)
{
    // The two passes differ in one edit of the order, made before the page is entered. A new
    // window is built for each pass over the same list record.
    for (const bool alterada : {false, true}) {
        SCOPED_TRACE(alterada ? "alterada" : "sem alteração");
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.codigoEmpresaLinha = 1;
        ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& w) {
            // Adding 1 to the stored number of heads makes sure that the value really changes,
            // whatever the seed holds.
            if (alterada)
                lista->FieldByName(QStringLiteral("CABECA")).setAsInteger(lista->FieldByName(QStringLiteral("CABECA")).AsInteger() + 1);
            janela.PageControl2->setCurrentWidget(janela.tabContaBancaria);
            // The record is in edit state in both passes, so the state alone does not tell whether
            // something was posted. UpdatesPending() does: false for the untouched order, true for
            // the changed one.
            EXPECT_EQ(lista->State(), cg::dsEdit);
            EXPECT_EQ(lista->UpdatesPending(), alterada);
            if (alterada)
                ui.script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
            // Without a queued message the close must not ask anything. In the changed pass the
            // answer No discards the edit, so the list does not keep it.
            w.close();
        });
        janela.AlteraRegistro(*lista);
        // Checked inside the loop, so an expectation that was not met is reported under the pass
        // that queued it.
        ui.script->verify();
    }
}

TEST_F(AdiantamentosJanelaTeste, ButtonsByStatusAndTheStatementCall)
{
    // Two advances to start with, and two lots, 701 and 702, for the statement call at the end.
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, valor, tipo_conta)"
        " VALUES (1, 57, 10, 4), (2, 57, 20, 4);"
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, numero_lote) VALUES"
        " (701, 57, 1, 1), (702, 57, 2, 2)"));
    TF_OrdemCompraDetalhe janela(*lista);
    F_OrdemCompraDetalhe = &janela;
    AdiantamentosJanela& a = *janela.adiantamentos;
    // Takes the place of the statement window: it counts the calls and keeps a copy of the last
    // one, so the test can look at the values without showing a report.
    struct Gravador : RelatorioAcerto {
        int vezes = 0;
        ChamadaRelatorioAcerto chamada;
        void mostra(const ChamadaRelatorioAcerto& c) override
        {
            ++vezes;
            chamada = c;
        }
    } gravador;
    ui.script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& w) {
        // Two statements for any number of advances.
        a.Ativa_Adiantamento();
        // One call has already been made above, outside the count, so work done the first time
        // does not disturb it. The first pass reads 2 advances and adds a third, the second reads
        // 3; both must cost 2 statements, so a query per advance would show up as a higher figure.
        for (int n : {2, 3}) {
            const quint64 antes = ui.dataBase->StatementCount();
            a.Ativa_Adiantamento();
            EXPECT_EQ(ui.dataBase->StatementCount() - antes, 2u);
            EXPECT_EQ(a.Q_Adiantamento->RecordCount(), n);
            if (n == 2)
                ui.db.exec(QStringLiteral("INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado,"
                                      " id_ordem_compra_gado, valor, tipo_conta) VALUES (3, 57, 30, 4)"));
        }
        // For these situations the order takes no new advance, but the button for the selected
        // advance stays on. The situation is set in the record alone and the page refreshed by
        // hand, as nothing is saved here.
        for (const char* situacao : {"RE", "CA", "AP"}) {
            janela.registro().Edit();
            janela.registro().FieldByName(QStringLiteral("Situação")).setAsString(QString::fromLatin1(situacao));
            a.Ativa_Adiantamento();
            EXPECT_FALSE(janela.SpeedButton18->isEnabled()) << situacao;
            EXPECT_FALSE(janela.SpeedButton20->isEnabled()) << situacao;
            EXPECT_TRUE(janela.SpeedButton8->isEnabled()) << situacao;
            // Drops the changed situation, so the next pass starts from the stored record again.
            janela.registro().Cancel();
        }
        // The statement: a failing lot edit opens no window; otherwise the six values and key 1.
        LotesParaAcerto lotes{701, {}, {701, 702}, true, {}, {}};
        // The second argument is the lot edit, run before the window is shown. When it throws, the
        // error reaches the caller and the recorder must not have been called.
        EXPECT_ANY_THROW(ImprimirAcertoJanela(janela.registro(), [] { throw cg::Error(QStringLiteral("lote")); }, 1.5, lotes,
                                              gravador));
        EXPECT_EQ(gravador.vezes, 0);
        // An empty function means that there is no lot edit to carry out, and the statement is
        // shown.
        ImprimirAcertoJanela(janela.registro(), {}, 1.5, lotes, gravador);
        EXPECT_EQ(gravador.vezes, 1);
        EXPECT_EQ(gravador.chamada.vORDEM_COMPRA, 57);
        EXPECT_EQ(gravador.chamada.vIMPRIME_RECIBO_UNICO, 1);
        EXPECT_FALSE(gravador.chamada.vPOSSUI_CONTRATO);
        EXPECT_EQ(gravador.chamada.v_aliquota_funrural, 1.5);
        EXPECT_FALSE(gravador.chamada.AgruparPorIdade());
        // The lots go to the statement through this table, under key 1. Two rows are expected, one
        // for each of the lots 701 and 702.
        auto chave1 = ui.query(QStringLiteral("SELECT count(*) FROM torva.clausula_in WHERE chave = 1"));
        chave1->Open();
        EXPECT_EQ(chave1->Fields(0).AsInteger(), 2);
        w.close();
    });
    janela.AlteraRegistro(*lista);
}

// The opening reads the order's linked accounts at most once and the advances not at all, however
// many of either the order has.
TEST_F(AdiantamentosJanelaTeste, TheOpeningReadsOnlyTheLinkedAccounts)
{
    // Twelve accounts are linked one each: the link with g = 1 goes to order 58, those from 2 to
    // 12 to order 57. That gives 1 and 11 linked accounts, while the 12 advances belong to order
    // 57.
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, valor, tipo_conta)"
        " SELECT g, 57, 10 * g, 4 FROM generate_series(1, 12) g;"
        "INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia, conta,"
        " ativa, tipo_conta) SELECT g, 10, 1, '0001', g::text, 1, 1 FROM generate_series(1, 12) g;"
        "INSERT INTO torva_pec.acerto_conta_bancaria (id_acerto_conta_bancaria, id_ordem_compra_gado, id_conta_corrente_entidade)"
        " SELECT g, CASE WHEN g = 1 THEN 58 ELSE 57 END, g FROM generate_series(1, 12) g"));
    // Both orders are held to the same limit, so reading the accounts one by one would pass for
    // order 58 with its single link and fail for order 57 with eleven.
    for (const int numero : {57, 58}) {
        ASSERT_TRUE(lista->Locate(QStringLiteral("Número Ordem Compra"), numero));
        TF_OrdemCompraDetalhe janela(*lista);
        F_OrdemCompraDetalhe = &janela;
        janela.codigoEmpresaLinha = 1;
        // The counter is attached before the show handler runs, so the reads of the opening fall
        // into its count.
        const std::shared_ptr<ParteDaAbertura> parte = ContaParteDosAdiantamentos(janela);
        lista->Edit();
        // The handler is called directly instead of opening the window, so no callback is needed
        // to close it. The record is put into edit state before the call, and Cancel() restores it
        // for the next pass.
        janela.RunShowHandler();
        lista->Cancel();
        EXPECT_EQ(janela.cxGrid3->model()->rowCount(), numero == 57 ? 11 : 1);
        // At most the accounts' read: none when the opening has read them ahead with its other reads.
        EXPECT_LE(parte->comandos, 1u) << numero;
        // Held to the same limit as the commands, and also for both orders.
        EXPECT_LE(parte->viagens, 1u) << numero;
    }
}

} // namespace

namespace {

// New orders typed into the record window opened by the list's "&Novo", on the demo installation,
// for Agropecuária Boa Vista (whose supplier row pays by bank slip, with payment validation on): the
// first advance and the first account link each store the never-saved order before they hang on it.
struct OrdemNovaDemonstracao : ::testing::Test {
    // A database with the demo data, separate from the seeded one used by the tests above. It is
    // declared first, so it exists before the connection and is destroyed after it.
    cgtest::TestDatabase demo{cgtest::TestDatabase::Demo};
    QSqlDatabase conexao;
    // Attached to `conexao` by its name, so the connection has to be made first and stay open as
    // long as this object is used.
    std::unique_ptr<cg::Database> dataBase;
    // The script reports what it objects to through this callback, which turns it into a test
    // failure.
    cg::DialogScript script{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    QStringList erros;

    void SetUp() override
    {
        // The tax registry is not consulted for the company owner here (the host walks do it).
        demo.exec(QStringLiteral("UPDATE torva_ven.parametros SET consultar_sefaz_oc_originacao = 0;"
                                 "UPDATE torva_pec.parametros SET ativa_validacao_pagamento_oc = 1 WHERE codigo_empresa = 1;"
                                 "UPDATE torva_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 1;"
                                 "UPDATE torva_mat.fornecedor SET forma_lancamento = 'B' WHERE codigo_fornecedor = 1002"));
        const cgtest::Cluster& c = demo.cluster();
        conexao = demo.connect(c.buyer, c.buyerPassword);
        dataBase = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        dataBase->Attach(conexao.connectionName());
        cg::setErrorHandler([this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        cg::setErrorHandler({});
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        // Closed last, after the handler is gone and the errors have been checked.
        dataBase->Close();
    }
    // Reads through the owner's connection and not the one the windows use. PostgreSQL does not
    // show one session the uncommitted rows of another, so a value found here has been committed.
    // A failing query is reported and gives an empty text, as does one without rows.
    QString valor(const QString& sql)
    {
        QSqlQuery q(demo.connectOwner());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Ends with a Tab, unlike a plain typing helper, so the rules that run on leaving the field
    // have been applied before the next one is filled.
    static void digita(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
    }
    // The list's "&Novo": the parties and heads typed, then `uso` on the new order's window.
    void novaOrdem(TF_OrdemCompra& lista, const std::function<void(TF_OrdemCompraDetalhe&)>& uso)
    {
        script->expectWindow(QStringLiteral("TF_OrdemCompraDetalhe"), [&](QDialog& d) {
            auto& janela = static_cast<TF_OrdemCompraDetalhe&>(d);
            // Simulated keys depend on the focus, so the window has to be active before anything
            // is typed.
            janela.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            digita(janela.DBEdit1, QStringLiteral("2001"));
            digita(janela.DBEdit2, QStringLiteral("1002"));
            digita(janela.DBEdit3, QStringLiteral("2"));
            digita(janela.DBEditCabeca, QStringLiteral("10"));
            // The precondition for both uses: after the parties and the 10 heads are typed, the
            // order is still a new record that has not been stored. A failing ASSERT leaves this
            // callback, not the test.
            ASSERT_EQ(janela.MainTable->State(), cg::dsInsert);
            uso(janela);
        });
        // The click returns after the window has closed, so `uso` has to close it. verify() then
        // checks that nothing expected is left over.
        lista.B_Novo->click();
        script->verify();
    }
    static int numero(TF_OrdemCompraDetalhe& janela)
    {
        return int(janela.MainTable->FieldByName(QStringLiteral("Número Ordem Compra")).AsInteger());
    }
};

TEST_F(OrdemNovaDemonstracao, TheFirstAdvanceAndTheFirstAccountLinkStoreTheNewOrder)
{
    TF_OrdemCompra lista;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    const QString ordem = QStringLiteral("SELECT situacao || '/' || cabeca FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = %1");
    // Counted before anything is entered, so the last check can tell whether the typed account was
    // found or registered again.
    const QString contas = valor(QStringLiteral("SELECT count(*) FROM torva_fin.conta_corrente_entidade"));

    // The first advance: the order stored before the dialog opens; the defaults from the owner and
    // his supplier row, paid by slip: no bank data, and no account question.
    int primeira = 0;
    novaOrdem(lista, [&](TF_OrdemCompraDetalhe& janela) {
        janela.PageControl2->setCurrentWidget(janela.TabSheet5);
        ASSERT_TRUE(janela.SpeedButton18->isEnabled());
        script->expectWindow(QStringLiteral("TF_OrdemCompraAdiantamento"), [&](QDialog& d) {
            auto& f = static_cast<TF_OrdemCompraAdiantamento&>(d);
            // Read while the advance dialog is open and before its save. A number above 0, and the
            // row 'PE/10' seen through the other connection, show that the order was stored first,
            // so the advance has a key to refer to.
            primeira = numero(janela);
            ASSERT_GT(primeira, 0);
            EXPECT_EQ(valor(ordem.arg(primeira)), QStringLiteral("PE/10"));
            cg::Query& q = *janela.adiantamentos->Q_Adiantamento;
            EXPECT_EQ(q.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL")).AsInteger(), 1);
            // Type 4 goes with payment by slip, so the bank stays NULL. In the seeded test above
            // the supplier row gave type 1 with an account instead.
            EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO_CONTA")).AsInteger(), 4);
            EXPECT_EQ(q.FieldByName(QStringLiteral("FAVORECIDO")).AsString(), QStringLiteral("Agropecuária Boa Vista Ltda"));
            EXPECT_TRUE(q.FieldByName(QStringLiteral("CODIGO_BANCO")).IsNull());
            digita(f.DBEdit1, QStringLiteral("2500"));
            f.B_Grava->click();
            // The dialog closes without a queued message: a question about registering the account
            // would be unexpected here.
            EXPECT_FALSE(d.isVisible());
        });
        janela.SpeedButton18->click();
        EXPECT_EQ(janela.adiantamentos->Q_Adiantamento->RecordCount(), 1);
        EXPECT_EQ(janela.DBGrid15->model()->rowCount(), 1);
        // No save question is expected either, as the order was stored before the dialog and has
        // not been changed since.
        janela.B_Sair->click();
    });
    // A NULL part would make the whole || text NULL, so the bank and the branch go through
    // coalesce and show as '-'. The expected text thus states that both are empty.
    EXPECT_EQ(valor(QStringLiteral("SELECT valor || '/' || tipo_conta || '/' || deduz_acerto_final || '/' || favorecido || '/'"
                                   "       || coalesce(codigo_banco::text, '-') || '/' || coalesce(agencia, '-')"
                                   "  FROM torva_pec.adiantamento_compra_gado WHERE id_ordem_compra_gado = %1")
                      .arg(primeira)),
              QStringLiteral("2500/4/1/Agropecuária Boa Vista Ltda/-/-"));

    // The first account link: the owner's registered account typed, found and linked to the order
    // stored before the dialog opened; the list shows it.
    int segunda = 0;
    novaOrdem(lista, [&](TF_OrdemCompraDetalhe& janela) {
        janela.PageControl2->setCurrentWidget(janela.tabContaBancaria);
        ASSERT_TRUE(janela.btn_NovoContaBancaria->isEnabled());
        script->expectWindow(QStringLiteral("TF_OrdemCompraContaFavorecido"), [&](QDialog& d) {
            auto& f = static_cast<TF_OrdemCompraContaFavorecido&>(d);
            segunda = numero(janela);
            // A higher number than the first shows that a second order was stored, and not the
            // first one opened again.
            ASSERT_GT(segunda, primeira);
            EXPECT_EQ(valor(ordem.arg(segunda)), QStringLiteral("PE/10"));
            // The fields are filled in the order bank, branch, branch digit, account, account
            // digit, which is not the order of their numbers. The values must match an account the
            // owner already has in the demo data, or a new one would be registered.
            digita(f.DBEdit3, QStringLiteral("237"));
            digita(f.DBEdit4, QStringLiteral("0012"));
            digita(f.DBEdit8, QStringLiteral("3"));
            digita(f.DBEdit5, QStringLiteral("45678"));
            digita(f.DBEdit9, QStringLiteral("9"));
            f.B_Grava->click();
            EXPECT_FALSE(d.isVisible());
        });
        janela.btn_NovoContaBancaria->click();
        EXPECT_EQ(janela.cxGrid3->model()->rowCount(), 1);
        EXPECT_EQ(janela.adiantamentos->Q_AcertoContasBancarias->FieldByName(QStringLiteral("AGENCIA")).AsString(),
                  QStringLiteral("0012"));
        // Leaves the window without a question: the order was stored before the link was made.
        janela.B_Sair->click();
    });
    // Reads the link together with its account. The count must be 1, and with a single row min()
    // simply returns that row's branch and account.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) || '/' || min(c.agencia) || '/' || min(c.conta)"
                                   "  FROM torva_pec.acerto_conta_bancaria l"
                                   "  JOIN torva_fin.conta_corrente_entidade c USING (id_conta_corrente_entidade)"
                                   " WHERE l.id_ordem_compra_gado = %1")
                      .arg(segunda)),
              QStringLiteral("1/0012/45678"));
    // The registered account was found: none added.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_fin.conta_corrente_entidade")), contas);
}

} // namespace
