// The settlement windows of an order: the list shows the settlements in situation 'C', the
// settlement window shows its fields read-only and its payment lines, and a line included through
// the line dialog takes its due date, commitment and value from the rules and is listed once saved.
#include "platform/ui/Guard.h"
#include "purchase_orders/U_Acerto.h"
#include "purchase_orders/U_AcertoDetalhe.h"
#include "purchase_orders/U_AcertoDetalheItem.h"
#include "purchase_orders/U_OrdemCompraContratosJanela.h"
#include "purchase_orders/core/U_OrdemCompraDetalheExibicao.h"
#include "platform/core/Errors.h"
#include "platform/core/Refusal.h"
#include "platform/db/UpdateSQL.h"

#include <QToolButton>
#include "tests/platform/ui/UiFixture.h"
#include "platform/db/Transaction.h"
#include "tests/support/Shots.h"

#include <QTest>

namespace {

// Gives a test a database with one order (70), its owner and property, two settlements and one
// payment line, all stored before a window is opened. Error texts passed to the handler collect in
// `errors`, and the two tests that drive the settlement windows end by expecting that list to be
// empty, so an exception caught on the way still fails them.
struct Acertos : cgtest::UiFixture {
    QStringList errors;
    Acertos()
    {
        db.exec(QStringLiteral(
            "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
            "INSERT INTO torva_pec.parametros (codigo_empresa, empenho_transferencia) VALUES (1, 2103);"
            "INSERT INTO torva.config_torva (empenho_a_vista, empenho_a_prazo, grupo_empenho, plano_contas_unificado)"
            " VALUES ('2101', '2102', 1, 0);"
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
            " VALUES (2101, 'Compra de gado à vista', 1, 1, '1'), (2102, 'Compra de gado a prazo', 1, 1, '1'),"
            " (99, 'Desativado', 1, 0, '1');"
            "INSERT INTO torva_pec.acerto_forma_pagamento (id_acerto_forma_pagamento, id_acerto, codigo_forma_pagamento,"
            " sequencial_especie_titulo, data, percentagem, valor, codigo_empenho, situacao_pagamento) VALUES"
            " (900, 1, 2, 1, '2026-04-10', 40, 37430, 2101, 'C')"));
        cg::setErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    // The handler holds a pointer to this fixture, so it is removed before `errors` is destroyed.
    // Left in place, an error raised later would write into a dead object.
    ~Acertos() { cg::setErrorHandler({}); }
};

void digita(QLineEdit* e, const QString& texto)
{
    // Focus and select-all come first so that the keys replace the old text instead of adding to
    // it. The field is not left: a caller that needs the rules run on leaving has to send a Tab or
    // move to another field.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

TEST(AcertoJanelas, ASettlementsLineIsIncludedThroughTheLineDialog)
{
    Acertos t;
    TF_Acerto lista;
    // The order key is set before show(), so the list already knows its order when it opens.
    lista.FIdOrdemCompraGado = 70;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    EXPECT_EQ(lista.DBGrid1->model()->rowCount(), 1); // situation 'C' only
    EXPECT_TRUE(lista.B_Novo->isHidden());
    EXPECT_TRUE(lista.B_Exclui->isHidden());
    cgtest::saveShot(lista, QStringLiteral("U_Acerto"));
    cgtest::expectCaptionsFit(lista);

    // The expectation is registered before the click that opens the window. The callback plays the
    // user while the window is open, and the line dialog's callback is nested in it the same way;
    // the click on "B_Altera" further down sets the whole chain going.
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
            // The cast is not checked at run time. It rests on the class name given to
            // expectWindow.
            auto& i = static_cast<TF_AcertoDetalheItem&>(item);
            EXPECT_EQ(i.lblEmpenho->text(), QStringLiteral("&Empenho"));
            digita(i.edtFormaPagamento, QStringLiteral("1"));
            // The Tab leaves the field, and that is what applies the payment form: type 'PR'
            // selects commitment 2102, the a_prazo one of config_torva, and its description is
            // looked up with it.
            QTest::keyClick(i.edtFormaPagamento, Qt::Key_Tab);
            EXPECT_FALSE(i.edtVencimento->isEnabled());
            EXPECT_EQ(i.edtEmpenho->text(), QStringLiteral("2102"));
            EXPECT_EQ(i.edtDescricaoEmpenho->text(), QStringLiteral("Compra de gado a prazo"));
            // Form 99: the due date is typed.
            digita(i.edtFormaPagamento, QStringLiteral("99"));
            QTest::keyClick(i.edtFormaPagamento, Qt::Key_Tab);
            EXPECT_TRUE(i.edtVencimento->isEnabled());
            // Form 99 has a NULL type and gets the a_vista commitment. The check also shows that
            // 2102, filled in by form 1, is replaced when the form changes.
            EXPECT_EQ(i.edtEmpenho->text(), QStringLiteral("2101"));
            digita(i.edtVencimento, QStringLiteral("20/05/2026"));
            digita(i.edtPercentagem, QStringLiteral("50"));
            QTest::keyClick(i.edtPercentagem, Qt::Key_Tab);
            // 50 % of the settlement's net value: 93575 × 50 / 100 = 46787.5. The value is read
            // from the dataset, not from the editor's formatted text.
            EXPECT_DOUBLE_EQ(i.MainTable->FieldByName(QStringLiteral("VALOR")).AsFloat(), 46787.5);
            // An inactive commitment is refused when left.
            t.script->expectMessage(QStringLiteral("Empenho Desativado!!"));
            digita(i.edtEmpenho, QStringLiteral("99"));
            QTest::keyClick(i.edtEmpenho, Qt::Key_Tab);
            // After the refusal the focus is back on the commitment, so the wrong value cannot
            // simply be tabbed past. A valid one is typed before the save below.
            EXPECT_EQ(QApplication::focusWidget(), i.edtEmpenho);
            digita(i.edtEmpenho, QStringLiteral("2101"));
            cgtest::saveShot(item, QStringLiteral("U_AcertoDetalheItem"));
            cgtest::expectCaptionsFit(item);
            i.B_Grava->click();
        });
        d.btnIncluiFormaPagamento->click();
        EXPECT_EQ(d.grdFormaPagamento->model()->rowCount(), 2);
        d.B_Sair->click();
    });
    lista.B_Altera->click();
    // Form 99 picks out the new line, as the seeded one uses form 2. The typed 20/05/2026 must
    // come back as 2026-05-20, and situation 'C' is stored although the test does not type it.
    // concat_ws skips NULLs, so a missing column would shorten the text and fail the comparison.
    EXPECT_EQ(t.committed(QStringLiteral("SELECT concat_ws('|', id_acerto, situacao_pagamento, to_char(data, 'YYYY-MM-DD'),"
                                         " valor, codigo_empenho) FROM torva_pec.acerto_forma_pagamento"
                                         " WHERE codigo_forma_pagamento = 99"))
                  .toString(),
              QStringLiteral("1|C|2026-05-20|46787.5|2101"));
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}

// Under the unified chart a line whose ledger account the company does not have is refused on every way out that
// saves it: "Gravar", "&Sair" answered Yes, the close box answered Yes. The line dialog stays open
// and nothing is stored.
TEST(AcertoJanelas, AnInvalidLedgerAccountIsRefusedOnEverySave)
{
    Acertos t;
    // This flag turns the ledger account check on. With the seeded 0 the same commitment 2101 is
    // accepted, as the test above shows. It is set before the windows are opened.
    t.db.exec(QStringLiteral("UPDATE torva.config_torva SET plano_contas_unificado = 1"));
    const QString invalida = QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                            "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");
    const QString alterados = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    // One row for each way of leaving the dialog with a save. `pergunta` decides which messages
    // are expected, and `sai` performs the exit on the open dialog.
    const struct {
        const char* caminho;
        bool pergunta; // the close asks whether to save, answered Yes
        std::function<void(TF_AcertoDetalheItem&)> sai;
    } casos[] = {
        {"Gravar", false, [](TF_AcertoDetalheItem& i) { i.B_Grava->click(); }},
        {"Sair", true, [](TF_AcertoDetalheItem& i) { i.B_Sair->click(); }},
        {"close box", true, [](TF_AcertoDetalheItem& i) { i.close(); }},
    };
    TF_Acerto lista;
    lista.FIdOrdemCompraGado = 70;
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    for (const auto& c : casos) {
        // Names the way out in a failure message, since the three passes run the same checks.
        SCOPED_TRACE(c.caminho);
        t.script->expectWindow(QStringLiteral("TF_AcertoDetalhe"), [&](QDialog&) {
            TF_AcertoDetalhe& d = *lista.F_AcertoDetalhe;
            t.script->expectWindow(QStringLiteral("TF_AcertoDetalheItem"), [&](QDialog& item) {
                auto& i = static_cast<TF_AcertoDetalheItem&>(item);
                digita(i.edtFormaPagamento, QStringLiteral("2"));
                QTest::keyClick(i.edtFormaPagamento, Qt::Key_Tab);
                digita(i.edtPercentagem, QStringLiteral("10"));
                QTest::keyClick(i.edtPercentagem, Qt::Key_Tab);
                // The cash commitment 2101 is filled in: active, but no ledger account of the company.
                EXPECT_EQ(i.edtEmpenho->text(), QStringLiteral("2101"));
                // Messages are queued in the order in which they appear: the save question first,
                // then the refusal. "Gravar" saves without asking, so there the refusal comes at
                // once.
                if (c.pergunta)
                    t.script->expectMessage(alterados, QMessageBox::Yes);
                t.script->expectMessage(invalida);
                c.sai(i);
                // The refused line is still in the dialog with its changes pending. That is why
                // the next "Sair" asks again, and the answer No is what lets the dialog close and
                // the nested callbacks finish.
                EXPECT_TRUE(i.isVisible());
                // Left without saving.
                t.script->expectMessage(alterados, QMessageBox::No);
                i.B_Sair->click();
            });
            d.btnIncluiFormaPagamento->click();
            d.B_Sair->click();
        });
        lista.B_Altera->click();
        EXPECT_EQ(t.committed(QStringLiteral("SELECT count(*) FROM torva_pec.acerto_forma_pagamento")).toInt(), 1);
    }
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}

// The release button over a record like the window's: after the Yes the record is saved first,
// then released; the record holds the stored columns also after a discard, and the caption
// follows. A failing save leaves record, caption and database as they were.
TEST(AcertoJanelas, TheReleaseButtonLeavesTheRecordWithTheStoredColumns)
{
    Acertos t;
    // Data for a release that finds a price: contract 5 covers company 1, property 3 and the
    // slaughter date of 2026-04-07, and asks for one day of indicators, which exists for
    // 2026-04-06. The release then stores one row in ordem_compra_gado_indicador, counted further
    // down as 1 and, after the undo, as 0.
    t.db.exec(QStringLiteral(
        "UPDATE torva_pec.ordem_compra_gado SET data_abate = '2026-04-07', id_contrato_mp = 5, liberado_para_acerto = 0;"
        "INSERT INTO torva_pec.contrato_mp (id_contrato_mp, codigo_empresa, situacao_aprovacao, data_vigencia_inicial,"
        " data_vigencia_final, dias_media_indicadores) VALUES (5, 1, 'A', '2026-01-01', '2026-12-31', 1);"
        "INSERT INTO torva_pec.contrato_mp_propriedades VALUES (5, 3);"
        "INSERT INTO torva_pec.indice_preco_mp (id_indice_preco_mp, descricao) VALUES (1, 'Boi');"
        "INSERT INTO torva_pec.contrato_mp_indice_preco_mp (id_contrato_mp, id_indice_mp) VALUES (5, 1);"
        "INSERT INTO torva_pec.indice_preco_mp_movimento (id_indice_preco_mp_movimento, id_indice_preco_mp,"
        " data_indicador, uf, valor_macho) VALUES (1, 1, '2026-04-06', 'MS', 300)"));
    cg::UpdateSQL atualiza;
    // The statement writes liberado_para_acerto from the record together with the note. A record
    // still holding the old 0 after a release would therefore take the release back at its next
    // save, which is what the later checks guard against.
    atualiza.ModifySQL().setText(QStringLiteral(
        "UPDATE torva_pec.ordem_compra_gado SET observacao = :observacao, liberado_para_acerto = :liberado_para_acerto"
        " WHERE id_ordem_compra_gado = :OLD_ID_ORDEM_COMPRA_GADO"));
    // The key is selected twice, once under the caption name the order's list uses and once under
    // its column name, which the :OLD_ID_ORDEM_COMPRA_GADO parameter refers to.
    auto m = t.query(QStringLiteral("SELECT id_ordem_compra_gado \"Número Ordem Compra\", id_ordem_compra_gado, observacao,"
                                    " liberado_para_acerto, usuario_liberacao_acerto, data_liberacao_acerto"
                                    " FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 70"));
    // With cached updates Post() writes to the cache and not to the database. The mode and the
    // update object are set before Open().
    m->setCachedUpdates(true);
    m->setUpdateObject(&atualiza);
    m->Open();
    m->Edit();
    QToolButton botao;
    botao.setText(TextoLiberacaoAcerto(0));
    EXPECT_EQ(botao.text(), QStringLiteral("Liberar Acerto"));
    // What the window does before the writes: its save of the record.
    const auto grava = [&]() -> std::optional<cg::Refusal> {
        // Post() ends the edit and puts it into the cache, and ApplyUpdates() sends it inside the
        // transaction. CommitUpdates() comes after the commit, so a failure before that point
        // leaves the change pending instead of marking it as stored.
        m->Post();
        cg::Transaction transacao(*t.dataBase);
        m->ApplyUpdates();
        transacao.commit();
        m->CommitUpdates();
        return std::nullopt;
    };
    // An edit left pending on purpose: finding this text in the database after the release shows
    // that the record was saved as part of it.
    m->FieldByName(QStringLiteral("observacao")).setAsString(QStringLiteral("antes da liberação"));

    t.script->expectMessage(QStringLiteral("Confirma a Liberação do Acerto?"), QMessageBox::Yes);
    LiberarAcertoJanela(nullptr, *m, botao, grava);
    EXPECT_EQ(botao.text(), QStringLiteral("Desfazer Liberação Acerto"));
    EXPECT_EQ(t.committed(QStringLiteral("SELECT observacao || '|' || liberado_para_acerto FROM torva_pec.ordem_compra_gado"
                                         " WHERE id_ordem_compra_gado = 70")).toString(),
              QStringLiteral("antes da liberação|1"));
    EXPECT_EQ(m->State(), cg::dsEdit);
    // The record is back in edit state after the release. Cancel() must drop that edit without
    // taking the release columns along, so they have to be part of the record's stored values and
    // not of the open edit.
    m->Cancel(); // a discard keeps the release
    EXPECT_EQ(m->FieldByName(QStringLiteral("liberado_para_acerto")).AsInteger(), 1);
    EXPECT_FALSE(m->FieldByName(QStringLiteral("data_liberacao_acerto")).IsNull());
    m->Edit();
    grava(); // and so does a later save
    EXPECT_EQ(t.committed(QStringLiteral("SELECT liberado_para_acerto FROM torva_pec.ordem_compra_gado"
                                         " WHERE id_ordem_compra_gado = 70")).toInt(), 1);

    // The undo's save fails: nothing changes.
    m->Edit();
    t.script->expectMessage(QStringLiteral("Confirma Desfazer a Liberação do Acerto?"), QMessageBox::Yes);
    // The save callback throws instead of returning a refusal. The error has to reach the caller,
    // and the undo's writes must not have happened by then.
    EXPECT_THROW(LiberarAcertoJanela(nullptr, *m, botao, []() -> std::optional<cg::Refusal> {
                     throw cg::Error(QStringLiteral("falha ao gravar"));
                 }),
                 cg::Error);
    EXPECT_EQ(botao.text(), QStringLiteral("Desfazer Liberação Acerto"));
    EXPECT_EQ(m->FieldByName(QStringLiteral("liberado_para_acerto")).AsInteger(), 1);
    // The indicator row written by the release is still there, so the failed undo removed nothing.
    EXPECT_EQ(t.committed(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado_indicador")).toInt(), 1);

    t.script->expectMessage(QStringLiteral("Confirma Desfazer a Liberação do Acerto?"), QMessageBox::Yes);
    // The same undo with a working save. It clears the flag and the user in the record and deletes
    // the indicator row.
    LiberarAcertoJanela(nullptr, *m, botao, grava);
    EXPECT_EQ(botao.text(), QStringLiteral("Liberar Acerto"));
    EXPECT_EQ(m->FieldByName(QStringLiteral("liberado_para_acerto")).AsInteger(), 0);
    EXPECT_TRUE(m->FieldByName(QStringLiteral("usuario_liberacao_acerto")).IsNull());
    EXPECT_EQ(t.committed(QStringLiteral("SELECT count(*) FROM torva_pec.ordem_compra_gado_indicador")).toInt(), 0);
}

} // namespace
