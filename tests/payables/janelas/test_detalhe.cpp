// The title's detail window offscreen over the list's query: its opening, "G&erar Parcelas" showing
// the last installment, the save without closing, the distribution check, the origin's unlinking
// and the amounts of a new title in another currency.
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/core/DetalheTitulo.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarRegistro.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QFont>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Runs the title's detail window against a seeded database and compares what it shows with what is
// committed. The list, the title record and the window share the single query q, so a value set
// through q is what the window sees and saves. A test opens a title by key, builds the window on q
// and either calls its methods directly or shows it modally. A handler for a modal window is
// registered before the call that opens it, because that call returns only once the window has
// closed.
struct Detalhe : ::testing::Test {
    cgtest::UiFixture ui;
    QWidget chamador;
    cg::Query q;
    std::unique_ptr<ListaTitulosPagar> lista;
    std::unique_ptr<RegistroTituloPagar> registro;

    void SetUp() override
    {
        // Quoted and in upper case already, so %1 enters the SQL below as a complete string
        // literal.
        const QString b = QLatin1Char('\'') + ui.db.cluster().buyer.toUpper() + QLatin1Char('\'');
        // Title 1 is worth 1000, with origin 'D' and cost lines of 600 and 400; title 2 is worth
        // 300, with origin 'M', invoice 50 and one cost line of 300. The amounts expected by the
        // tests rest on these sums. The setval at 100 makes the next title key 101, so keys above
        // 100 mark the titles created by a test.
        ui.db.exec(QStringLiteral(
                       "INSERT INTO torva.config_torva (moeda_nacional, aprovacao_pagamento, ativa_log_auditoria,"
                       " utiliza_academico) VALUES (1, 1, 1, 0);"
                       "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Frigorífico Um', 1);"
                       "INSERT INTO torva.usuario_empresa VALUES (%1, 1);"
                       "INSERT INTO torva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (1, 1);"
                       "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao,"
                       " obrigatorio_rateio_custo_pagar) VALUES (1, 'DUP', 'Duplicata', 1);"
                       "INSERT INTO torva_fin.especie_titulo_usuario VALUES (1, %1);"
                       "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (123, 'Agropecuária Boa Vista');"
                       "INSERT INTO torva_ger.empenho (codigo_empenho, descricao) VALUES (7, 'Compra de gado');"
                       "INSERT INTO torva_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (10, 'Curral'), (11, 'Abate');"
                       "INSERT INTO torva_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$');"
                       "INSERT INTO torva_fin.cotacao_indice VALUES (2, current_date, 5.25);"
                       "INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, numero_nota, valor_total) VALUES (50, 5001, 300);"
                       "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
                       " codigo_fornecedor, sequencial_especie_titulo, codigo_indice, numero_titulo, valor, data_emissao,"
                       " data_vencimento_original, data_vencimento, usuario_criacao, origem, multa)"
                       " VALUES (1, 1, 1, 123, 1, 1, '123-1/2024', 1000, current_date, current_date + 10, current_date + 10,"
                       " %1, 'D', 20),"
                       "        (2, 1, 1, 123, 1, 1, 'NF-1', 300, current_date, current_date + 10, current_date + 10, %1, 'M', 0);"
                       "INSERT INTO torva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, valor_pago)"
                       " VALUES (50, 2, 300);"
                       "UPDATE torva_fin.titulo_pagar SET sequencial_nota_entrada = 50 WHERE sequencial_titulo_pagar = 2;"
                       "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                       " codigo_objeto_custo, valor, codigo_empenho, origem)"
                       " VALUES (901, 1, 10, 600, 7, 'D'), (902, 1, 11, 400, 7, 'D'), (903, 2, 10, 300, 7, 'D');"
                       "SELECT setval('torva_fin.sq_titulo_pagar', 100);")
                       .arg(b));
        QSqlQuery(ui.connection).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
        q.setDatabaseName(QStringLiteral("Data_Base"));
        lista = std::make_unique<ListaTitulosPagar>(q);
        registro = std::make_unique<RegistroTituloPagar>(q);
        chamador.resize(1000, 700);
        cgtest::showCallingWindow(chamador);
    }
    // Opens the title and puts q in edit. Tests that must not start in edit call
    // lista->AbrePorChave themselves.
    void abre(qint64 chave)
    {
        lista->AbrePorChave(chave);
        q.Edit();
    }
};

// Asking for three installments from 123-1/2024 creates keys 101 to 103, and q must end on the
// last, 123-4/2024, while the original title keeps its own row.
TEST_F(Detalhe, OpensTheTitleAndShowsTheLastInstallmentGenerated)
{
    abre(1);
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    d.lista = lista.get();
    d.AtivaOuDesativa = true;
    // Runs inside the modal loop of d.ShowModal() below. The handler has to close the window
    // itself, or ShowModal would not return.
    ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Título Pagar Detalhe"));
        cgtest::expectOver(d, chamador);
        EXPECT_EQ(d.DBEdit1->text(), QStringLiteral("123-1/2024"));
        EXPECT_EQ(d.DBText2->text(), QStringLiteral("Agropecuária Boa Vista"));
        // Seven origins without academic titles; "Adiantamento" never clickable.
        const QList<QRadioButton*> origens = d.RG_Origem->findChildren<QRadioButton*>();
        ASSERT_EQ(origens.size(), 7);
        EXPECT_EQ(origens.at(3)->text(), QStringLiteral("Outras Despesas"));
        EXPECT_TRUE(origens.at(3)->isChecked());
        EXPECT_FALSE(d.itemOrigemHabilitado(2));
        EXPECT_FALSE(d.pnlFechamentoCambio->isVisible());
        EXPECT_EQ(d.lblADistribuir->text(), QStringLiteral("0,00"));
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
        EXPECT_EQ(d.lblDistribuido->text(), QStringLiteral("1.000,00"));
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString(),
                  QStringLiteral("(7) Compra de gado"));
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_Detalhe"));
        cgtest::expectCaptionsFit(d);

        // Registered before b_parcela is clicked, since that click opens this second modal window
        // inside the first. The two messages are queued before B_OK raises them, in the order they
        // appear.
        ui.script->expectWindow(QStringLiteral("TF_GerarParcelasContasPagar"), [&](QDialog& g) {
            auto& dialogo = static_cast<TF_GerarParcelasContasPagar&>(g);
            EXPECT_EQ(dialogo.Label7->text(), QStringLiteral("1.000,00"));
            dialogo.Edit1->setText(QStringLiteral("3"));
            ui.script->expectMessage(QStringLiteral("Confirma a criação das parcelas?"), QMessageBox::Yes);
            ui.script->expectMessage(QStringLiteral("Parcelas geradas com sucesso !"));
            dialogo.B_OK->click();
            dialogo.B_Sair->click();
        });
        d.b_parcela->click();
        // The window now holds the last installment, in edit, with its copied cost lines.
        EXPECT_EQ(d.gerou_parcela, 1);
        EXPECT_EQ(d.numero, QStringLiteral("123-4/2024"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), 103);
        EXPECT_EQ(d.DBEdit1->text(), QStringLiteral("123-4/2024"));
        EXPECT_EQ(q.State(), cg::dsEdit);
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
        d.B_Sair->click();
    });
    d.ShowModal();
    // The detail window was left without a save, so these committed rows were stored by the
    // generation itself.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar > 100")).toInt(), 3);
    // string_agg skips nulls, so three letters also prove that the column is filled in each new
    // title.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT string_agg(situacao_aprovacao, '') FROM torva_fin.titulo_pagar"
                                          " WHERE sequencial_titulo_pagar > 100")).toString(),
              QStringLiteral("NNN"));
}

// Opens title 2 first without conversion or advance rows, then with both. The inner block destroys
// the first window before the second is built over the same q.
TEST_F(Detalhe, ConversionAndAdvancesTabsShowOnlyWithRows)
{
    abre(2);
    {
        TF_Titulo_Pagar_Detalhe d(q, &chamador);
        ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
            EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.tbs_Conversao)));
            EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.tabTitulosAdiantamento)));
            EXPECT_FALSE(d.gbTipoBaixa->isVisible());
            // Drops the edit started by abre, so the window closes with no pending record.
            q.Cancel();
            d.B_Sair->click();
        });
        d.ShowModal();
    }
    // Title 2 converted into title 1, and paid in part by advance title 1.
    ui.db.exec(QStringLiteral(
        "INSERT INTO torva_fin.conversao_titulo_pagar VALUES (5, 1, '2024-03-02', 300);"
        "INSERT INTO torva_fin.item_conversao_pagar VALUES (1, 5, 2, 1, 300);"
        "INSERT INTO torva_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento,"
        " sequencial_titulo_adiantamento, sequencial_titulo_pagar, codigo_fornecedor, valor_pago) VALUES (1, 1, 2, 123, 80);"));
    abre(2);
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.tbs_Conversao)));
        EXPECT_EQ(d.Q_ConversaoDestino->RecordCount(), 1);
        // The destination is title 1, shown with its full 1000 and not with the 300 converted into
        // it.
        EXPECT_EQ(d.Q_ConversaoDestino->FieldByName(QStringLiteral("Valor")).DisplayText(), QStringLiteral("1.000,00"));
        EXPECT_EQ(d.lblValorConversao->text(), QStringLiteral("300,00"));
        EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.tabTitulosAdiantamento)));
        EXPECT_EQ(d.lblTotalPago->text(), QStringLiteral("80,00"));
        // The open title's row (the origin side) in navy and bold; the other title's row plain.
        EXPECT_EQ(d.dbg_Origem->model()->data(d.dbg_Origem->model()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
                  QColor(Qt::darkBlue));
        EXPECT_TRUE(d.dbg_Origem->model()->data(d.dbg_Origem->model()->index(0, 3), Qt::FontRole).value<QFont>().bold());
        // A cell with no font of its own yields a default QFont here, which is not bold, so it
        // counts as plain.
        EXPECT_FALSE(d.dbg_Destino->model()->data(d.dbg_Destino->model()->index(0, 3), Qt::FontRole).value<QFont>().bold());
        d.PageControl1->setCurrentWidget(d.tbs_Conversao);
        cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_Detalhe_Conversao"));
        q.Cancel();
        d.B_Sair->click();
    });
    d.ShowModal();
}

TEST_F(Detalhe, SavesWithoutClosingAndChecksTheDistribution)
{
    abre(1);
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    d.AtivaOuDesativa = true;
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(1200);
    // Stores 1200 although the cost lines still total 1000: the distribution is enforced by
    // Verifica_Rateio, not by this call.
    d.Gravar();
    EXPECT_EQ(q.State(), cg::dsEdit);
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toDouble(), 1200);
    // Inside the caller's transaction it joins it: nothing committed until the caller does.
    {
        // externa is not committed in this block, so leaving the block drops the 1300 and the
        // check after it still finds 1200.
        cg::Transaction externa(*ui.dataBase);
        q.FieldByName(QStringLiteral("VALOR")).setAsFloat(1300);
        d.Gravar();
        EXPECT_EQ(ui.committed(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toDouble(), 1200);
    }
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toDouble(), 1200);

    // 1.000,00 distributed of 1.200,00: refused, the record left in edit.
    q.Cancel();
    // Rereads the stored 1200. No Edit is called here, so the dsEdit found after the refusal was
    // set by the check.
    lista->AbrePorChave(1);
    ui.script->expectMessage(QStringLiteral("O total do rateio custo ( 1.000,00 ) não confere com o \r\nvalor do título ( 1.200,00 ) !"));
    // The cost lines give 600 + 400 = 1000 against a title of 1200. The message comes first, then
    // cg::Abort ends the caller's action.
    EXPECT_THROW(d.Verifica_Rateio(), cg::Abort);
    EXPECT_EQ(q.State(), cg::dsEdit);
    // With the flag off, the same 1000 against 1200 passes without a message.
    d.AtivaOuDesativa = false;
    EXPECT_NO_THROW(d.Verifica_Rateio());
}

// Title 2 comes from invoice 50. Choosing another origin asks first: No restores the earlier
// choice, Yes removes the link at once.
TEST_F(Detalhe, LeavingTheInvoiceOriginUnlinksTheInvoicesOnConfirmation)
{
    abre(2);
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    d.AtivaOuDesativa = true;
    ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        EXPECT_EQ(d.RG_Origem->ItemIndex(), 0);
        EXPECT_EQ(d.Q_NotaEntrada->RecordCount(), 1);
        // Positions in this list are used as the group's item indexes: 0 is the invoice origin, 1
        // the contract, 3 the other expenses.
        const QList<QRadioButton*> origens = d.RG_Origem->findChildren<QRadioButton*>();
        const QString pergunta = QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?");
        ui.script->expectMessage(pergunta, QMessageBox::No);
        origens.at(3)->click();
        // The click has already checked the other button, so a refusal has to restore the group as
        // well as keep the field.
        EXPECT_EQ(d.RG_Origem->ItemIndex(), 0);
        EXPECT_EQ(q.FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("M"));
        ui.script->expectMessage(pergunta, QMessageBox::Yes);
        origens.at(3)->click();
        EXPECT_EQ(d.Q_NotaEntrada->RecordCount(), 0);
        EXPECT_EQ(q.FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("D"));
        EXPECT_FALSE(d.Label32->isVisible());
        // A contract title shows its contract field.
        origens.at(1)->click();
        // isVisible is true only while the parents are shown too, so these checks must run inside
        // the handler. The click before it scripts no question, as no invoice is linked any more.
        EXPECT_TRUE(d.DBEdit18->isVisible());
        EXPECT_TRUE(d.Label32->isVisible());
        // Cancels only the title's own edit. The unlinking was committed on the Yes, as the two
        // queries after the window closes show.
        q.Cancel();
        d.B_Sair->click();
    });
    d.ShowModal();
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_mat.vencimentos_nota")).toInt(), 0);
    EXPECT_TRUE(ui.committed(QStringLiteral("SELECT sequencial_nota_entrada IS NULL FROM torva_fin.titulo_pagar"
                                            " WHERE sequencial_titulo_pagar = 2")).toBool());
}

TEST_F(Detalhe, TheCostRegenerationAfterThePostJoinsTheSave)
{
    ui.db.exec(QStringLiteral("UPDATE torva.config_torva SET data_sistema_custo_ne = current_date - 30;"
                              "INSERT INTO torva_mat.nota_entrada_custo (sequencial_nota_entrada, codigo_empenho,"
                              " codigo_objeto_custo, valor) VALUES (50, 7, 10, 200), (50, 7, 11, 100);"));
    abre(2);
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    // Brings the window's regeneration into registro->Grava, so it has to come before the save.
    d.LigaRegistro(*registro);
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(250);
    registro->Grava();
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 2")).toDouble(), 250);
    // The seeded line of title 2 has origin 'D', so the two counted here are the regenerated ones,
    // matching the invoice's cost lines of 200 and 100.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT count(*) FROM torva_fin.custo_titulo_pagar"
                                          " WHERE sequencial_titulo_pagar = 2 AND origem = 'N'")).toInt(), 2);

    // A failing regeneration is told and the save goes on.
    ui.db.exec(QStringLiteral("ALTER TABLE torva_fin.custo_titulo_pagar ADD CONSTRAINT nenhuma CHECK (valor < 0) NOT VALID"));
    // Called directly to obtain the error text that the save below is expected to show.
    const std::optional<QString> erro = GeraCustoTituloPagar(50, 2, QDate::currentDate());
    ASSERT_TRUE(erro);
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(260);
    ui.script->expectMessage(*erro);
    registro->Grava();
    // After a failed statement PostgreSQL refuses further work in the transaction unless it
    // returns to a savepoint, so a stored 260 means the failure did not spoil the save.
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 2")).toDouble(), 260);
}

// The window's save goes through the title record: the change and its audit row in one
// transaction; a refused save writes neither.
TEST_F(Detalhe, TheWindowsSaveWritesTheAuditRowWithTheChange)
{
    const QString gravado = QStringLiteral("SELECT (SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1)"
                                           " || '|' || (SELECT count(*) FROM torva.log_torva)");
    // The installation keeps the audit log (ATIVA_LOG_AUDITORIA 0).
    ui.db.exec(QStringLiteral("UPDATE torva.config_torva SET ativa_log_auditoria = 0;"
                              "ALTER TABLE torva_fin.titulo_pagar ADD CONSTRAINT ate_cinco_mil CHECK (valor <= 5000) NOT VALID"));
    // The refused case goes first. The tables are not reset between passes, so after the good save
    // it would find 1200|1 instead of 1000|0.
    const struct {
        double valor;
        const char* esperado;
    } casos[] = {{9000, "1000|0"}, {1200, "1200|1"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        abre(1);
        // Called while the record still holds its stored values, before VALOR is changed.
        registro->PreparaLogAlteracao();
        TF_Titulo_Pagar_Detalhe d(q, &chamador);
        d.LigaRegistro(*registro);
        d.AtivaOuDesativa = true;
        q.FieldByName(QStringLiteral("VALOR")).setAsFloat(c.valor);
        // Repeats the limit of the constraint above; the two have to change together.
        if (c.valor > 5000)
            EXPECT_THROW(d.Grava(), cg::Error);
        else
            d.Grava();
        EXPECT_EQ(ui.committed(gravado).toString(), QString::fromUtf8(c.esperado));
        // Discards the edit and any cached updates, so the refused 9000 cannot reach the next
        // pass.
        q.Cancel();
        q.CancelUpdates();
    }
}

// The changed value of an entry invoice's title is written for the cost regeneration inside the
// save's transaction: a refused save leaves the stored value as it was.
TEST_F(Detalhe, AChangedValueIsStoredOnlyWithItsSave)
{
    // The limit is on MULTA, not on VALOR: 250 is acceptable in itself, so it would stay stored if
    // it were written apart from the refused save.
    ui.db.exec(QStringLiteral("UPDATE torva.config_torva SET data_sistema_custo_ne = current_date - 30;"
                              "ALTER TABLE torva_fin.titulo_pagar ADD CONSTRAINT multa_menor CHECK (multa < 100) NOT VALID"));
    abre(2);
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    d.LigaRegistro(*registro);
    d.AtivaOuDesativa = true;
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(250);
    q.FieldByName(QStringLiteral("MULTA")).setAsFloat(150);
    EXPECT_THROW(d.GeraCustoTituloPagar(), cg::Error);
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 2")).toDouble(), 300);
    // No new Edit is needed: q still holds the 250 after the refusal, so correcting MULTA is
    // enough for the second try.
    q.FieldByName(QStringLiteral("MULTA")).setAsFloat(10);
    d.GeraCustoTituloPagar();
    EXPECT_EQ(ui.committed(QStringLiteral("SELECT valor FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 2")).toDouble(), 250);
}

// Index 2 is quoted today at 5.25, so 100 dollars make 525 in the national currency. VALOR_TOTAL
// and VALOR_ABERTO stay in dollars, while VALOR_TITULO and VALOR_ATUALIZADO hold the converted
// amount.
TEST_F(Detalhe, ANewTitleInDollarsInBothCurrencies)
{
    lista->AbrePorChave(1);
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    q.Insert();
    q.FieldByName(QStringLiteral("CODIGO_INDICE")).setAsInteger(2);
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(100);
    // The window is not shown, so no focus change fires this handler. It is called by hand once
    // the currency and the value are both set.
    d.DBEdit7Exit();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 100);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TITULO")).AsFloat(), 525);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat(), 525);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 100);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("COTACAO_HOJE")).AsFloat(), 5.25);
    q.Cancel();
}

} // namespace
