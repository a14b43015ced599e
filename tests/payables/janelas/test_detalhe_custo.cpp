// The title detail window's header exits and cost lines offscreen: a species the user may not use
// is cleared, the typed number is cleaned, a blocked supplier is refused; a cost line altered,
// deleted (with the remaining amount told) and added through the line dialog, each written at once.
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheCabecalho.h"
#include "payables/U_Titulo_Pagar_DetalheCusto.h"
#include "payables/U_Titulo_Pagar_DetalheFavorecido.h"
#include "payables/U_Titulo_Pagar_DetalheHistorico.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarRegistro.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/Shots.h"

#include <QSqlQuery>

namespace {

// Each test starts from one stored title of 1000, split into cost lines of 600 and 400, already
// open in q and in edit state. The tests build the detail window on that same q, so a field set
// through q is what the window shows and works on. Since members are destroyed in reverse order,
// lista and registro go before the query they were built on.
struct DetalheCusto : ::testing::Test {
    cgtest::UiFixture ui;
    QWidget chamador;
    cg::Query q;
    std::unique_ptr<ListaTitulosPagar> lista;
    std::unique_ptr<RegistroTituloPagar> registro;

    void SetUp() override
    {
        // The user name, in upper case and between SQL quotes, replaces each %1 below: the company
        // grant, the species grant, the employee's username and the title's creator must name the
        // same user for the permission checks to find them.
        const QString b = QLatin1Char('\'') + ui.db.cluster().buyer.toUpper() + QLatin1Char('\'');
        // The refusals rest on rows left out or flagged here: species OUT has no
        // especie_titulo_usuario row, supplier 124 is marked bloqueado, and commitment 8 has no
        // empenho_conta row while 7 has three. The only account row ties entity 10, the suppliers'
        // own, to entity 12, the one of supplier 200. The sequence is set to 1000, above the
        // hand-written keys 901 and 902, so the next cost line gets 1001.
        ui.db.exec(QStringLiteral(
                       "INSERT INTO torva.config_torva (moeda_nacional, aprovacao_pagamento, ativa_log_auditoria,"
                       " utiliza_academico, plano_contas_unificado, mascara_cpf) VALUES (1, 1, 0, 0, 0, '999.999.999-99');"
                       "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Frigorífico Um', 1);"
                       "INSERT INTO torva.usuario_empresa VALUES (%1, 1);"
                       "INSERT INTO torva_fin.parametros (codigo_empresa, altera_titulo_pagar, dias_minimo_vencimento) VALUES (1, 1, 0);"
                       "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao,"
                       " obrigatorio_rateio_custo_pagar) VALUES (1, 'DUP', 'Duplicata', 0), (2, 'OUT', 'Outra', 0);"
                       "INSERT INTO torva_fin.especie_titulo_usuario VALUES (1, %1);"
                       "INSERT INTO torva_ven.entidade (id_entidade, ativa, nome) VALUES (10, 1, 'Boa Vista');"
                       "INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, bloqueado) VALUES"
                       " (123, 'Agropecuária Boa Vista', 10, 0), (124, 'Fazenda Travada', 10, 1), (200, 'José Favorecido', 12, 0);"
                       "INSERT INTO torva_ven.entidade (id_entidade, ativa, nome) VALUES (12, 1, 'José');"
                       "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco');"
                       "INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido,"
                       " codigo_banco, agencia, digito_agencia, conta, digito_conta, tipo_pessoa_favorecido) VALUES"
                       " (1, 10, 12, 237, '1234', '5', '12345', '6', 'F');"

                       "INSERT INTO torva_rh.funcionario (codigo_funcionario, nome, username, permite_excluir_distrib_fin,"
                       " alterar_distribuicao) VALUES (7, 'Clerk', %1, 1, 1);"
                       "INSERT INTO torva_ger.grupo_empenho (grupo_empenho, descricao, tipo) VALUES (1, 'Despesas', 'D');"
                       "INSERT INTO torva_ger.empenho (codigo_empenho, descricao, grupo_empenho, tipo_empenho_financeiro) VALUES"
                       " (7, 'Compra de gado', 1, '1'), (8, 'Fretes', 1, '1');"
                       "INSERT INTO torva_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (10, 'Curral'), (11, 'Abate');"
                       "INSERT INTO torva_ger.objeto_custo_funcionario VALUES (10, 7), (11, 7);"
                       "INSERT INTO torva_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo) VALUES"
                       " (7, 1, 10), (7, 1, 11), (7, 1, 0);"
                       "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
                       " codigo_fornecedor, sequencial_especie_titulo, codigo_indice, numero_titulo, valor, data_emissao,"
                       " data_vencimento_original, data_vencimento, usuario_criacao, origem)"
                       " VALUES (1, 1, 1, 123, 1, 1, '123-1/2024', 1000, current_date, current_date + 10, current_date + 10,"
                       " %1, 'D');"
                       "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                       " codigo_objeto_custo, valor, codigo_empenho, origem)"
                       " VALUES (901, 1, 10, 600, 7, 'D'), (902, 1, 11, 400, 7, 'D');"
                       "INSERT INTO torva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario,"
                       " data) VALUES (1, 1, 'V', 'BIA', current_date);"
                       "SELECT setval('torva_fin.sq_custo_titulo_pagar', 1000);")
                       .arg(b));
        QSqlQuery(ui.connection).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
        // The query is given its database name before the list and the record are built on it.
        q.setDatabaseName(QStringLiteral("Data_Base"));
        lista = std::make_unique<ListaTitulosPagar>(q);
        registro = std::make_unique<RegistroTituloPagar>(q);
        chamador.resize(1000, 700);
        cgtest::showCallingWindow(chamador);
        // The title has to be loaded before Edit, which works on the current row. With q left in
        // edit state, the tests can assign fields at once.
        lista->AbrePorChave(1);
        q.Edit();
    }
    // Asks the database through ui.committed instead of reading q, so an assertion made with it
    // compares what is stored, not what is merely typed in the window.
    QVariant gravado(const QString& sql) { return ui.committed(sql); }
};

// Calls the exit handlers one by one while the window is open, then leaves without saving. Each
// refusal is followed by a valid value, so that the next check doesn't start from a rejected one.
TEST_F(DetalheCusto, HeaderExitsRefuseWhatTheUserMayNotUse)
{
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    d.LigaRegistro(*registro);
    d.AtivaOuDesativa = true;
    // ShowModal does not return until the window closes, so the steps to run inside it are handed
    // to the script first. They must end by closing the window, here through B_Sair.
    ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        TF_Titulo_Pagar_DetalheCabecalho& c = *d.Cabecalho;
        // A species not granted: told, and the field cleared.
        d.DBEdit15->setText(QStringLiteral("OUT"));
        // A message box would hold up the handler that opens it, so its text and answer are
        // announced before the call that raises it.
        ui.script->expectMessage(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        // The handler is called directly rather than by moving the focus, so the cg::Abort it
        // throws reaches this check instead of travelling through Qt's event handling.
        EXPECT_THROW(c.DBEdit15Exit(), cg::Abort);
        // The query field and the editor are checked separately: an empty editor alone would not
        // prove that the refused code is gone from the row.
        EXPECT_TRUE(q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).IsNull());
        EXPECT_TRUE(d.DBEdit15->text().isEmpty());
        q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).setAsString(QStringLiteral("DUP"));
        d.DBEdit15->setText(QStringLiteral("DUP"));
        // DUP is granted to the user, so the same exit now passes without a message and reads the
        // description that belongs to the code.
        c.DBEdit15Exit();
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")).AsString(), QStringLiteral("Duplicata"));

        // The number cleaned as it is left.
        d.DBEdit1->setText(QStringLiteral("Nº 12$À"));
        // Traced on the typed text: "º" becomes ".", "$" becomes ".", "À" loses its accent, and
        // letters, digits and the space stay, which turns "Nº 12$À" into "N. 12.A".
        c.DBEdit1Exit();
        EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("N. 12.A"));

        // A blocked supplier: the box of its own caption, the name still read.
        q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsInteger(124);
        ui.script->expectMessage(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"));
        EXPECT_THROW(c.DBEdit2Exit(), cg::Abort);
        EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(), QStringLiteral("Fazenda Travada"));
        // Supplier 123 is not blocked, so this exit must pass: no message is announced for it and
        // no exception is caught.
        q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsInteger(123);
        c.DBEdit2Exit();

        // The payee: its account's bank data, "CPF" for a natural person.
        d.PageControl1->setCurrentWidget(d.Favorecido);
        // Supplier 200 belongs to entity 12, the payee of the seeded account. The expected texts
        // are joined from its columns: bank 237 and its name give "237-Bradesco", account 12345
        // with digit 6 gives "12345-6", and person type F selects the "CPF" caption.
        q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setAsInteger(200);
        d.Favorecido->edtFavorecidoExit();
        EXPECT_EQ(q.FieldByName(QStringLiteral("BANCO_FAV")).AsString(), QStringLiteral("237-Bradesco"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("CONTA_CORRENTE_FAV")).AsString(), QStringLiteral("12345-6"));
        EXPECT_EQ(d.Favorecido->lblCNPJ->text(), QStringLiteral("CPF"));
        cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_DetalheFavorecido"));
        // Not a payee of the supplier: the shown data cleared and the exit refused.
        q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setAsInteger(124);
        ui.script->expectMessage(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
        EXPECT_THROW(d.Favorecido->edtFavorecidoExit(), cg::Abort);
        EXPECT_TRUE(q.FieldByName(QStringLiteral("BANCO_FAV")).AsString().isEmpty());
        // No payee: its exit has nothing to check when the focus leaves it.
        q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).Clear();

        // The approval history is a tab only where approvals take more than one step; the users'
        // group shows who endorsed the title.
        EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.HistoricoAprovacao)));
        // The history query holds its rows even though its tab is hidden, so the count is checked
        // on the query and not on screen.
        EXPECT_EQ(d.HistoricoAprovacao->Q_Historico->RecordCount(), 2);
        EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.HistoricoPagFor)));
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        // BIA is the user of the approval row of type V in the seed.
        EXPECT_EQ(d.DBText42->text(), QStringLiteral("BIA"));
        cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_Detalhe_Usuarios"));
        cgtest::expectCaptionsFit(d);

        // An empty original due date leaves the due date; a typed one fills an empty due date.
        q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Clear();
        // The original due date still holds the seeded value, ten days from today, so the exit
        // copies that date into the field just emptied.
        c.DBDateEdit2Exit();
        EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate(), QDate::currentDate().addDays(10));
        // The edits made above are still pending in q, so leaving asks whether to save them. No
        // drops them.
        ui.script->expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), QMessageBox::No);
        d.B_Sair->click();
    });
    d.ShowModal();
    // The cleaned number "N. 12.A" lived only in q; the stored title must still carry its first
    // number.
    EXPECT_EQ(gravado(QStringLiteral("SELECT numero_titulo FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1")).toString(),
              QStringLiteral("123-1/2024"));
}

// The three steps share one cost query and build on each other. Against the title's 1000, the
// lines go from 600 + 400 to 500 + 400, then to 500 alone, then to 500 + 500, so changing one
// amount shifts every later expectation.
TEST_F(DetalheCusto, LinesAlteredDeletedAndAddedThroughTheDialog)
{
    TF_Titulo_Pagar_Detalhe d(q, &chamador);
    d.LigaRegistro(*registro);
    d.AtivaOuDesativa = true;
    ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog&) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        cg::Query& custos = *d.Q_Custo_Titulo_Pagar;
        // A failed ASSERT leaves only this lambda, not the whole test; the statements after
        // ShowModal still run.
        ASSERT_EQ(custos.RecordCount(), 2);
        ASSERT_TRUE(custos.Locate(QStringLiteral("ID_CUSTO_TITULO_PAGAR"), 901));

        // Altered: 600 becomes 500, written at once.
        ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe_Custo"), [&](QDialog& janela) {
            // The script passes a plain QDialog. The cast is valid because the expectation above
            // names this very class.
            auto& dialogo = static_cast<TF_Titulo_Pagar_Detalhe_Custo&>(janela);
            cgtest::expectOver(dialogo, d);
            EXPECT_EQ(dialogo.Label3->text(), QStringLiteral("&Empenho"));
            EXPECT_FALSE(dialogo.Panelhistorico->isVisible());
            EXPECT_EQ(dialogo.DBText2->text(), QStringLiteral("(7) Compra de gado"));
            EXPECT_EQ(dialogo.DBText1->text(), QStringLiteral("Curral"));
            // The value is set on the query shared by the dialog and the window, and B_Grava then
            // stores it.
            custos.FieldByName(QStringLiteral("VALOR")).setAsFloat(500);
            cgtest::saveShot(dialogo, QStringLiteral("U_Titulo_Pagar_Detalhe_Custo"));
            cgtest::expectCaptionsFit(dialogo);
            dialogo.B_Grava->click();
        });
        d.Custo->b_modificaClick();
        // Read while the detail window is still open, which shows that the line reaches the
        // database without the title being saved.
        EXPECT_DOUBLE_EQ(gravado(QStringLiteral("SELECT valor FROM torva_fin.custo_titulo_pagar WHERE id_custo_titulo_pagar = 901"))
                             .toDouble(),
                         500);
        // 1000 less 500 and 400 leaves 100, shown with two decimals and a decimal comma.
        EXPECT_EQ(d.lblADistribuir->text(), QStringLiteral("100,00"));

        // Deleted: the remaining amount told in plain figures.
        ASSERT_TRUE(custos.Locate(QStringLiteral("ID_CUSTO_TITULO_PAGAR"), 902));
        // The two boxes come in this order: the question first, then, once the line is gone, the
        // notice. Without the 400, 1000 - 500 = 500 is left, and the notice writes it without
        // decimals, unlike the label.
        ui.script->expectMessage(QStringLiteral("Deseja excluir registro?"), QMessageBox::Yes);
        ui.script->expectMessage(QStringLiteral("Atenção! Faltam 500 a serem distribuídos na apuração dos custos!!!"));
        d.Custo->b_excluiClick();
        EXPECT_EQ(gravado(QStringLiteral("SELECT count(*) FROM torva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 1"))
                      .toInt(),
                  1);

        // Added: the remainder proposed; a commitment the user may not use is refused as it is left.
        ui.script->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe_Custo"), [&](QDialog& janela) {
            auto& dialogo = static_cast<TF_Titulo_Pagar_Detalhe_Custo&>(janela);
            // The add button opens the dialog on a row already in insert state, with the missing
            // 500 filled in and key 1001 taken from the sequence before anything is stored.
            EXPECT_EQ(custos.State(), cg::dsInsert);
            EXPECT_DOUBLE_EQ(custos.FieldByName(QStringLiteral("VALOR")).AsFloat(), 500);
            EXPECT_EQ(custos.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).AsInteger(), 1001);
            custos.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsInteger(8);
            ui.script->expectMessage(QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário,"
                                                    " pode não estar ativo ou não ser um empenho financeiro! Verifique no"
                                                    " cadastro de empenho!"));
            // The refusal leaves the dialog open and the new row in place, so the steps below
            // correct the same row instead of starting again.
            EXPECT_THROW(dialogo.DBEdit3Exit(), cg::Abort);
            custos.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsInteger(7);
            custos.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsInteger(11);
            // Commitment 7 is linked to cost object 11 for company 1, and the seeded employee
            // holds a grant for that object, so both exits pass and the second reads the
            // description.
            dialogo.DBEdit3Exit();
            dialogo.DBEdit2Exit();
            EXPECT_EQ(custos.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).AsString(), QStringLiteral("Abate"));
            dialogo.B_Grava->click();
        });
        d.Custo->b_adicionaClick();
        EXPECT_EQ(gravado(QStringLiteral("SELECT string_agg(id_custo_titulo_pagar || ':' || valor::int, ',' ORDER BY 1)"
                                         " FROM torva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 1"))
                      .toString(),
                  QStringLiteral("901:500,1001:500"));
        EXPECT_EQ(d.lblADistribuir->text(), QStringLiteral("0,00"));
        // No question is announced here: only cost lines were changed, and each was stored by its
        // own step, so leaving has nothing to ask.
        d.B_Sair->click();
    });
    d.ShowModal();
}

} // namespace
