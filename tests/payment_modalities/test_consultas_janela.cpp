// The coded fields of the payment-modality window over demo title MOD-1 (123,45 to a supplier who
// banks with Itaú): the paying bank typed and looked up, F3 only where the user could press the
// button, the payee bank of the Itaú pages, and the supplier's registry written from the window.
#include "framework/dialogs/C_PesquisaGlobal.h"
#include "payment_modalities/U_ModalidadeConsultasJanela.h"
#include "platform/ui/DataControls.h"
#include "tests/payment_modalities/JanelaModalidadeDemo.h"
#include "tests/support/Shots.h"

#include <QTest>

namespace {

// Every test follows one pattern. It builds the window over `modalidades` and `contexto()`, gives
// `script` a handler for it, then calls NovoRegistro or AlteraRegistro, which shows the window and
// lets the handler drive it. Inside the handler, each message or lookup is announced to `script`
// before the keystroke or click that raises it, because a modal dialog must be answered before
// that call returns.
struct Consultas : cgtest::JanelaModalidadeDemo {
    // Owned by the fixture, so each test starts with a fresh lookup form; the global
    // F_PesquisaGlobal only points at it.
    TF_PesquisaGlobal pesquisa;

    void SetUp() override
    {
        F_PesquisaGlobal = &pesquisa;
        cgtest::JanelaModalidadeDemo::SetUp();
    }
    void TearDown() override
    {
        // `pesquisa` dies with the fixture object, after TearDown. Clearing the global while the
        // form still lives keeps it from dangling into the next test.
        F_PesquisaGlobal = nullptr;
        cgtest::JanelaModalidadeDemo::TearDown();
    }
    QString fornecedor(const QString& coluna)
    {
        QSqlQuery q(db.connectOwner());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM torva_mat.fornecedor WHERE codigo_fornecedor = 3412").arg(coluna)));
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Leaves `edit` for the next control, as a user does.
    static void sai(QWidget* edit)
    {
        // The focus has to be in the edit before the Tab, since the checks under test hang on the
        // edit losing it.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Replaces the whole content, then leaves by Tab so that the exit checks run on the new text.
    // Without the selectAll, typing 999 into an edit holding 341 could give 341999.
    static void digita(QLineEdit* edit, const QString& texto)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, texto);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

// The question B_Sair raises when the row has pending changes. The tests answer No, so nothing
// they entered in the row is saved.
const QString kDadosAlterados = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Covers both ways to a paying bank: an unknown code is refused and leaves no bank tab showing,
// and a pick in the lookup fills code, name, tab, payee bank and layout in one go.
TEST_F(Consultas, PayingBankIsCheckedOrLookedUpAndShowsItsTab)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    // The handler only runs once NovoRegistro at the end of the test shows the window. It captures
    // `w` by reference, so `w` must be declared first and outlive that call.
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        // Has to be queued before the typing: the Tab that ends digita runs the check, and the
        // message comes up inside that call.
        script->expectMessage(QStringLiteral("Banco não Localizado! Por favor, verifique!"), QMessageBox::Ok);
        digita(w.DBEdit2, QStringLiteral("999"));
        // The refused code sends the focus back, so the clerk cannot move on with a bank that does
        // not exist.
        EXPECT_EQ(QApplication::focusWidget(), w.DBEdit2);
        for (int i = 0; i < w.PageControl1->count(); ++i)
            EXPECT_FALSE(w.PageControl1->isTabVisible(i)) << i;

        // The lookup lists the remittance banks by the word typed, bound as a value.
        script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [](QDialog& d) {
            auto& p = static_cast<TF_PesquisaGlobal&>(d);
            // The quote would end a literal and OR 1=1 would match every row if the word were
            // pasted into the SQL. As a bound value it is only an odd word that no bank name
            // contains, hence zero rows.
            p.Word_Search->setText(QStringLiteral("%' OR 1=1 --"));
            p.B_PesquisaClick();
            EXPECT_EQ(p.Query->RecordCount(), 0);
            // Lower case finds "ITAU UNIBANCO S.A.", so the search ignores case. With exactly one
            // row listed, B_OK can only take that one.
            p.Word_Search->setText(QStringLiteral("itau"));
            p.B_PesquisaClick();
            ASSERT_EQ(p.Query->RecordCount(), 1);
            p.B_OK->click();
        });
        // The click returns after the lookup has been closed by its handler, so the checks below
        // already see the picked bank, without the paying bank edit being left.
        w.SpeedButton6->click();
        EXPECT_EQ(campo("CODIGO_BANCO_MODALIDADE"), QStringLiteral("341"));
        EXPECT_EQ(campo("BANCO_MODALIDADE"), QStringLiteral("ITAU UNIBANCO S.A."));
        EXPECT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabItau)));
        // The new row's empty payee bank took the supplier's.
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
        EXPECT_EQ(w.leiaute_pagfor, QStringLiteral("PAGFOR 341"));
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
}

// The payee bank may be reset only by a real change of the paying bank. Retyping the same code, or
// leaving the edit unchanged, must not count as one.
TEST_F(Consultas, SavedRowKeepsItsTypedPayeeBankUntilThePayingBankChanges)
{
    ASSERT_TRUE(modalidades.Locate(QStringLiteral("CODIGO_BANCO_MODALIDADE"), 1));
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        // Written straight to the field, so no exit check runs. 237 differs from the 341 that a
        // reset brings back, which lets the checks tell a kept bank from a reset one.
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsInteger(237);
        // The same paying bank again, and a save with the focus in it: the typed bank stays.
        digita(w.DBEdit2, QStringLiteral("1"));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("237"));
        w.DBEdit2->setFocus();
        // Calls the exit handling directly while the focus is still in the paying bank, as happens
        // when the clerk saves from there.
        w.ExecutaOnExit();
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("237"));
        // Another paying bank brings the stored one back.
        digita(w.DBEdit2, QStringLiteral("341"));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
        EXPECT_EQ(campo("BANCO_CREDITO"), QStringLiteral("ITAU UNIBANCO S.A."));
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
}

// F3 is a shortcut for the button beside the edit, so it must do nothing when that button is
// disabled or hidden, or when the edit is read-only.
TEST_F(Consultas, F3OpensTheLookupOnlyWhereTheUserCouldPressTheButton)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
        // Setting the field in code does not pass through the edit's exit, so the tab of bank 341
        // has to be brought up by hand.
        w.MostraTabBanco();
        auto* edit = w.findChild<QLineEdit*>(QStringLiteral("dbeCodBancoFornItau"));
        auto* botao = w.findChild<QAbstractButton*>(QStringLiteral("psqBancoItau1"));
        // findChild gives null when no child has that name and type; stopping here keeps the cases
        // below from using a null pointer.
        ASSERT_TRUE(edit && botao);
        // `estado` is called with false to set the case up and with true to undo it, so each case
        // starts with an enabled, visible button and an open edit. For "button hidden",
        // estado(false) means setHidden(true) and estado(true) means setHidden(false).
        struct Caso {
            const char* nome;
            std::function<void(bool)> estado; // false: the state under test
            bool abre;
        } casos[] = {
            {"enabled", [](bool) {}, true},
            {"button disabled", [&](bool v) { botao->setEnabled(v); }, false},
            {"button hidden", [&](bool v) { botao->setHidden(!v); }, false},
            {"edit read-only", [&](bool v) { edit->setReadOnly(!v); }, false},
        };
        for (const Caso& c : casos) {
            bool aberto = false;
            // A lookup is announced only for the case that should open one. Its handler sets
            // `aberto` and cancels, so the flag stays false if F3 did nothing, and no bank is
            // written either way.
            if (c.abre)
                script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [&](QDialog& d) {
                    aberto = true;
                    static_cast<TF_PesquisaGlobal&>(d).B_Cancela->click();
                });
            c.estado(false);
            QTest::keyClick(edit, Qt::Key_F3);
            c.estado(true);
            EXPECT_EQ(aberto, c.abre) << c.nome;
        }
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
}

// Two pages share the field CODIGO_BANCO_FORNECEDOR but show the name differently: the credit page
// through BANCO_CREDITO, the slip page through a label. The slip page also sets a bar-code type.
TEST_F(Consultas, ItauPayeeBankPagesNameTheBank)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
        w.MostraTabBanco();
        auto* credito = w.findChild<QLineEdit*>(QStringLiteral("dbeCodBancoFornItau"));
        ASSERT_TRUE(credito);
        // The credit page must be the current one first, because an edit on a hidden page cannot
        // take the keyboard focus.
        w.Itau.pgFormaLancItau->setCurrentWidget(w.Itau.TabCreditoCCItau);
        // On this page an unknown bank raises no message, so none is queued; it only leaves the
        // name empty.
        digita(credito, QStringLiteral("999"));
        EXPECT_EQ(campo("BANCO_CREDITO"), QString());
        // Picked in the lookup: written and named at once.
        script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [](QDialog& d) {
            auto& p = static_cast<TF_PesquisaGlobal&>(d);
            p.Word_Search->setText(QStringLiteral("bradesco"));
            p.B_PesquisaClick();
            ASSERT_EQ(p.Query->RecordCount(), 1);
            p.B_OK->click();
        });
        w.findChild<QAbstractButton*>(QStringLiteral("psqBancoItau1"))->click();
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("237"));
        EXPECT_EQ(campo("BANCO_CREDITO"), QStringLiteral("BANCO BRADESCO S.A."));

        // The slip page: the bank's name in its label and its default bar-code type.
        auto* cobranca = w.findChild<QLineEdit*>(QStringLiteral("dbtCodBancoFornItau"));
        ASSERT_TRUE(cobranca);
        QComboBox* forma = w.Itau.dbFormaLancamentoItau;
        const int i = forma->findText(QStringLiteral("PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ"));
        ASSERT_GE(i, 0);
        forma->setCurrentIndex(i);
        // In Qt, setCurrentIndex does not emit `activated`, which is kept for a choice made by the
        // user. Without this emit the window would not see the form as picked.
        emit forma->activated(i);
        ASSERT_EQ(w.Itau.pgFormaLancItau->currentWidget(), w.Itau.TabDupBancariaItau);
        ativa(w); // back from the lookup dialog
        digita(cobranca, QStringLiteral("341"));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblBancoFornItau"))->text(), QStringLiteral("ITAU UNIBANCO S.A."));
        // The expected type is asked of the window for bank 341 instead of being written here as a
        // number, so the test follows the configured default.
        EXPECT_EQ(campo("ID_TIPO_CODBAR"), QString::number(w.TipoCodBarPadrao(341)));
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
}

// Two writes with different lives: the supplier update takes effect when confirmed, while the
// modality row waits for a save. Leaving without saving must drop only the second.
TEST_F(Consultas, SupplierRegistryIsWrittenAtOnceAndStaysWhenTheModalityIsCancelled)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        EXPECT_TRUE(w.B_AtualizaCadForn->isEnabled());
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(33);
        modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("45"));
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsInteger(237);
        modalidades.FieldByName(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")).setAsString(QStringLiteral("0123"));
        modalidades.FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).setAsString(QStringLiteral("4567"));
        // Both messages belong to the single click below, the question first and the confirmation
        // after the Yes, so they are queued together in that order. The \r is part of the text to
        // match.
        script->expectMessage(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no"
                                             " cadastro do fornecedor?"),
                              QMessageBox::Yes);
        script->expectMessage(QStringLiteral("Dados atualizados!"), QMessageBox::Ok);
        w.B_AtualizaCadForn->click();
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
    // Read after the window has closed on a No, which proves the update did not depend on saving
    // the row. The branch entered as "0123" comes back as 123, without its leading zero. Since
    // concat_ws skips NULLs, an unwritten column would shorten the string and fail the comparison.
    EXPECT_EQ(fornecedor(QStringLiteral("concat_ws('|', codigo_banco, codigo_agencia, conta_corrente_fornecedor)")),
              QStringLiteral("237|123|4567"));
}

TEST_F(Consultas, WithoutTheRightToUpdateTheSupplierUpdateIsDisabled)
{
    // Restricts only the update right of the connected buyer, whose name is stored in upper case.
    // The ON CONFLICT branch covers a user who already has a row. It runs before the window is
    // built, so the restriction is in place whenever the rights are read.
    db.exec(QStringLiteral("INSERT INTO torva.restricao_usuario (usuario, no_insert, no_update, no_delete) VALUES ('%1', 0, 1, 0)"
                           " ON CONFLICT (usuario) DO UPDATE SET no_update = 1")
                .arg(db.cluster().buyer.toUpper()));
    ASSERT_TRUE(modalidades.Locate(QStringLiteral("CODIGO_BANCO_MODALIDADE"), 1));
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        EXPECT_FALSE(w.B_AtualizaCadForn->isEnabled());
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
}

// These lists arrive already filled: the handler counts the rows at once, with no search word and
// no B_PesquisaClick.
TEST_F(Consultas, GpsCodesAndCitibankBranchesArePickedFromTheirLists)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        // The same list answers the code and, by its third column, the identifier type.
        struct Caso {
            const char* lista;
            std::function<void()> abre;
            int linhas;
            const char* escolha; // the first column of the row chosen
            const char* coluna;
            const char* valor;
        } casos[] = {
            {"gps", [&] { w.Consultas->psqCodPagGPSUnbClick(); }, 76, "2208", "CODIGO_RECEITA_TRIBUTO", "2208"},
            {"gps", [&] { w.Consultas->psqTipoDocUnbClick(); }, 76, "2208", "TIPO_DOCUMENTO", "6"},
            {"filial", [&] { w.Consultas->psqFilialCitiBankClick(); }, 11, "010", "CODIGO_FILIAL", "010"},
        };
        for (const Caso& c : casos) {
            script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [&](QDialog& d) {
                auto& p = static_cast<TF_PesquisaGlobal&>(d);
                EXPECT_TRUE(p.Panel1->isHidden());
                EXPECT_EQ(p.Query->RecordCount(), c.linhas);
                // Searches by whatever the first column is called, so one handler serves both
                // lists. B_OK then takes the row the cursor stands on.
                ASSERT_TRUE(p.Query->Locate(p.Query->Fields(0).FieldName(), QString::fromUtf8(c.escolha)));
                cgtest::saveShot(d, QStringLiteral("U_Titulo_Pagar_Detalhe_Modalidade.") + QLatin1String(c.lista));
                cgtest::expectCaptionsFit(d);
                p.B_OK->click();
            });
            c.abre();
            EXPECT_EQ(campo(c.coluna), QString::fromUtf8(c.valor)) << c.coluna;
        }
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
}

// Each credit page checks the payee bank by its own variant when the clerk leaves it.
TEST_F(Consultas, CreditPagesCheckThePayeeBankOnTheTabShown)
{
    // One row per paying bank and payment form, with the edit its page shows. The messages differ
    // slightly in wording and punctuation from page to page and are matched as written. The 341
    // row is the exception: no message, and the focus moves on.
    struct Caso {
        const char* pagador;
        const char* forma;
        const char* edit;
        const char* mensagem; // empty: none
        bool focoFica;        // the focus is back in the edit
    } casos[] = {
        {"41", "01", "edtBanrisulBancoFornecedor", "Banco do Fornecedor não Localizado! Por favor, verifique!", true},
        {"422", "CC", "edtSafraBancoFornecedor", "Banco do Fornecedor não Localizado! Por favor, verifique!", true},
        {"637", "01", "edtSofisaBancoFornecedor", "Banco do Fornecedor não Localizado! Por favor, verifique!", true},
        {"756", "01", "DBEdit156", "Banco do Fornecedor não Localizado! Por favor, verifique!", true},
        {"748", "01", "Edt_CredioBancoFornecedorSicredi", "Banco do fornecedor não localizado! Por favor, verifique.", true},
        {"237", "01", "dbeCodBancoFornBradesco", "Banco não encontrado. Verifique!", true},
        {"341", "01", "dbeCodBancoFornItau", "", false},
    };
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.edit);
            // The paying bank comes first, since it decides the tab; the form set next then picks
            // the page inside it when ConfiguraTelaModalidade runs. The order matters because the
            // form codes belong to the bank, "CC" for 422 where others use "01".
            digita(w.DBEdit2, QLatin1String(c.pagador));
            modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QLatin1String(c.forma));
            w.ConfiguraTelaModalidade();
            auto* edit = w.findChild<QLineEdit*>(QLatin1String(c.edit));
            // Visibility is checked as well as existence: a hidden edit would take no focus, and
            // its exit check would never run.
            ASSERT_TRUE(edit && edit->isVisible());
            // Tests the first character, so an empty text queues no message.
            if (*c.mensagem)
                script->expectMessage(QString::fromUtf8(c.mensagem), QMessageBox::Ok);
            digita(edit, QStringLiteral("999"));
            // Compares two booleans, so the case fails both when the focus should have stayed and
            // did not, and when it stayed without need.
            EXPECT_EQ(QApplication::focusWidget() == edit, c.focoFica);
            EXPECT_EQ(campo("BANCO_CREDITO"), QString());
            // A known bank again before the next tab: leaving the edit names it.
            digita(edit, QStringLiteral("341"));
            EXPECT_EQ(campo("BANCO_CREDITO"), QStringLiteral("ITAU UNIBANCO S.A."));
        }
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.NovoRegistro(modalidades);
}

// A saved slip keeps the bar-code type it was saved with, whatever payee bank the modality shown
// before it left behind.
TEST_F(Consultas, SavedSlipKeepsItsTypeWhenShownAfterAnotherModality)
{
    // Stores payee bank 341 with type 3 for paying bank 41. Row 1, shown first, has payee bank 1,
    // so a type worked out from the leftover bank would not come from this row's own data.
    db.exec(QStringLiteral("INSERT INTO torva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
                           " valor, codigo_banco_modalidade, modalidade_pagamento, descricao_modalidade, codigo_banco_fornecedor,"
                           " id_tipo_codbar, codigo_indice, valor_receita_bruta_acumulada, pagamento_fgts, valor_outras_entidades)"
                           " VALUES (9901, %1, 5, 41, '31', 'Pagamento de Títulos de Outros Bancos', 341, 3, 1, 0, 0, 0)")
                .arg(sequencial));
    // The row was inserted behind the data set's back, so it has to be reopened before Locate can
    // find 9901.
    modalidades.Close();
    modalidades.Open();
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    ASSERT_TRUE(localiza(1));
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("1"));
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
    ASSERT_TRUE(modalidades.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 9901));
    // The same window object is shown a second time on purpose: only a reused one can carry state
    // over from the earlier modality.
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        EXPECT_EQ(w.Banrisul.pgcBanrisulTipoDocumentos->currentWidget(), w.Banrisul.tabBanrisulTT);
        // The stored type, its description and the bank's name must all come from row 9901, not
        // from the bank 1 of the first showing.
        EXPECT_EQ(campo("ID_TIPO_CODBAR"), QStringLiteral("3"));
        EXPECT_EQ(w.Banrisul.LblTipoCodigoBarraBanrisul->text(), QStringLiteral("BOLETO ITAU CARTEIRA 109"));
        EXPECT_EQ(w.Banrisul.LblBancoFornBanrisul->text(), QStringLiteral("ITAU UNIBANCO S.A."));
        script->expectMessage(kDadosAlterados, QMessageBox::No);
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
}

// A new Itaú slip as a clerk enters it: the paying bank typed, the launch form picked, the type
// asking for the payee bank first, a bank typed, then 341 picked in the lookup, the code scanned.
TEST_F(Consultas, NewItauSlipPickedThroughTheLookupsIsSaved)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    qint64 id = 0;
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        // The new row already has its id while being entered. It is kept here because the saved
        // row is looked up by it once the window is gone.
        id = modalidades.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsInteger();
        digita(w.DBEdit2, QStringLiteral("341"));
        ASSERT_EQ(w.PageControl1->currentWidget(), w.TabItau);
        escolhe(w.Itau.dbFormaLancamentoItau, QStringLiteral("PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ"));
        ASSERT_EQ(w.Itau.pgFormaLancItau->currentWidget(), w.Itau.TabDupBancariaItau);
        w.Itau.rgTipoPessoaItau->chooseValue(QStringLiteral("J"));
        auto* banco = w.findChild<QLineEdit*>(QStringLiteral("dbtCodBancoFornItau"));
        auto* tipo = w.findChild<QLineEdit*>(QStringLiteral("dbtTipoCodBarItau"));
        auto* descricao = w.findChild<QLabel*>(QStringLiteral("lblTipoCodBarItau"));
        ASSERT_TRUE(banco && tipo && descricao);

        // A new row starts with the supplier's bank, so the field must be emptied to reach the
        // case where the type has no bank to depend on.
        modalidades.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).Clear();
        script->expectMessage(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), QMessageBox::Ok);
        sai(tipo);
        EXPECT_EQ(QApplication::focusWidget(), banco);

        // A new bank: its name, its default type, the type's description and the grid.
        const quint64 antes = dataBase->StatementCount();
        digita(banco, QStringLiteral("1"));
        // An upper limit and not an exact count: fewer statements are fine, while a fifth means
        // that leaving the edit repeats a query.
        EXPECT_LE(dataBase->StatementCount() - antes, 4u);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblBancoFornItau"))->text(), QStringLiteral("BANCO DO BRASIL S.A."));

        script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [](QDialog& d) {
            auto& p = static_cast<TF_PesquisaGlobal&>(d);
            p.Word_Search->setText(QStringLiteral("itau"));
            p.B_PesquisaClick();
            ASSERT_EQ(p.Query->RecordCount(), 1);
            p.B_OK->click();
        });
        // Picks 341 over the typed 1, so the code, the name and the default type all have to be
        // replaced together.
        w.findChild<QAbstractButton*>(QStringLiteral("psqBancoItau"))->click();
        ativa(w);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblBancoFornItau"))->text(), QStringLiteral("ITAU UNIBANCO S.A."));
        EXPECT_EQ(campo("ID_TIPO_CODBAR"), QString::number(w.TipoCodBarPadrao(341)));
        EXPECT_EQ(descricao->text(), QStringLiteral("PADRÃO FEBRABAN"));

        w.Itau.edtCodBarItau->setFocus();
        // The 44 digits of a slip's bar code, ended by Return as a scanner does. They open with
        // bank 341, currency 9 and check digit 3, then the due-date factor 1021 and the amount
        // 0000012345 in cents, which is 123.45, the demo title's value.
        QTest::keyClicks(w.Itau.edtCodBarItau, QStringLiteral("34193102100000123451090000012371234123456000"));
        QTest::keyClick(w.Itau.edtCodBarItau, Qt::Key_Return);
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.NovoRegistro(modalidades);
    // Checks that the scanned code was split into its columns on saving: bank 341, factor 1021 and
    // amount 123.45, beside the default type of the bank.
    EXPECT_EQ(guardado(QStringLiteral("concat_ws('|', id_tipo_codbar, codigo_banco, fator_vencimento, valor_documento)"),
                       QStringLiteral("id_titulo_pagar_modalidade = %1").arg(id)),
              QStringLiteral("%1|341|1021|123.45").arg(w.TipoCodBarPadrao(341)));
}

// F3 in an edit the showing locked opens no lookup: the payee bank of a title with a favoured party
// of its own, the paying bank of a title whose invoice is closed; an open edit still does.
TEST_F(Consultas, F3InAnEditTheShowingLockedOpensNothing)
{
    // Declared outside the loop because the context keeps only a pointer to it, which must stay
    // valid for as long as a window uses it.
    cg::Query favorecido;
    abreTitulo(favorecido, QStringLiteral(
        "3413 AS codigo_favorecido, 'J' AS tipo_pessoa_favorecido_cce, '11.444.777/0001-61' AS cgc_favorecido,"
        " 'Transportadora Pantanal Ltda' AS razao_favorecido, 748 AS codigo_banco_favorecido_cce, '0811' AS agencia_favorecido_cce,"
        " '12345' AS conta_favorecido_cce, '0' AS digito_agencia_cce, '6' AS digito_conta_favorecido_cce"));
    // Each edit appears twice, once open and once locked, so a false result cannot come from F3
    // being dead in that edit altogether.
    struct Caso {
        const char* nome;
        bool comFavorecido;
        int fechada;
        const char* edit;
        bool abre;
    } casos[] = {
        {"payee bank", false, 0, "DBEdit19", true},
        {"payee bank of a favoured party", true, 0, "DBEdit19", false},
        {"paying bank", false, 0, "DBEdit2", true},
        {"paying bank of a closed invoice", false, 1, "DBEdit2", false},
    };
    ASSERT_TRUE(localiza(341));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ContextoTituloModalidade ctx = contexto(c.fechada);
        if (c.comFavorecido)
            ctx.Q_TituloPagar = &favorecido;
        // A new window for each case, so a lock set by one showing cannot reach the next.
        TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, ctx);
        script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
            ativa(w);
            auto* edit = w.findChild<QLineEdit*>(QLatin1String(c.edit));
            ASSERT_TRUE(edit);
            bool aberto = false;
            if (c.abre)
                script->expectWindow(QStringLiteral("F_PesquisaGlobal"), [&](QDialog& d) {
                    aberto = true;
                    static_cast<TF_PesquisaGlobal&>(d).B_Cancela->click();
                });
            // The key is sent straight to the edit without setting the focus, so the result does
            // not hang on whether a locked edit could take it.
            QTest::keyClick(edit, Qt::Key_F3);
            EXPECT_EQ(aberto, c.abre);
            // Nothing of the showing is kept.
            modalidades.Cancel();
            w.B_Sair->click();
        });
        w.AlteraRegistro(modalidades);
        // Puts the cursor back on the row of bank 341, where the next pass's AlteraRegistro
        // expects it.
        ASSERT_TRUE(localiza(341));
    }
}

// A company payee chosen as such stays one when the clerk saves with the focus in its name.
TEST_F(Consultas, CompanyPayeeSavedFromItsNameStaysACompany)
{
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    qint64 id = 0;
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        id = modalidades.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsInteger();
        digita(w.DBEdit2, QStringLiteral("748"));
        modalidades.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("01"));
        w.ConfiguraTelaModalidade();
        // The new row starts with the supplier's own company number as payee, which fits the type
        // J chosen next.
        EXPECT_EQ(campo("CNPJ_CPF_FAVORECIDO"), QStringLiteral("11.222.333/0001-81"));
        // The tab can hold several groups bound to the same field, one per page, so only the
        // visible one is operated, as a clerk would. The ASSERT after the loop fails if none was
        // found.
        for (cg::DBRadioGroup* g : w.TabSicredi->findChildren<cg::DBRadioGroup*>())
            if (g->property("dataField").toString() == QLatin1String("TIPO_PESSOA_FAVORECIDO") && g->isVisible())
                g->chooseValue(QStringLiteral("J"));
        ASSERT_EQ(campo("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("J"));
        w.Sicredi.EdtSicrediFavorecido->setFocus();
        // Nothing is selected first, so the text is added to the end of the name already there.
        QTest::keyClicks(w.Sicredi.EdtSicrediFavorecido, QStringLiteral(" S/A"));
        // click() does not move the focus, so the name edit is still active when the save starts.
        // The save itself has to take in the pending text, and the name's exit handling must not
        // turn the J into another type.
        w.B_Grava->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.NovoRegistro(modalidades);
    EXPECT_EQ(guardado(QStringLiteral("tipo_pessoa_favorecido || '|' || razao_social_favorecido"),
                       QStringLiteral("id_titulo_pagar_modalidade = %1").arg(id)),
              QStringLiteral("J|Distribuidora Nelore Ltda S/A"));
}

// The typed-line clear of a bills page empties its four blocks; the stored line goes only from a
// row the clerk may change.
TEST_F(Consultas, TypedLineClearOutsideEditingEmptiesTheBlocksOnly)
{
    // A bills line has 48 digits in four blocks of 12; the first block here is 816700000010, which
    // is what linha.left(12) compares below.
    const QString linha = QStringLiteral("816700000010234500012039012311234566789012345672");
    db.exec(QStringLiteral("INSERT INTO torva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
                           " valor, codigo_banco_modalidade, modalidade_pagamento, descricao_modalidade, linha_digitavel_boleto,"
                           " codigo_indice, valor_receita_bruta_acumulada, pagamento_fgts, valor_outras_entidades)"
                           " VALUES (9902, %1, 5, 33, '11', 'Pagamento de Contas e Tributos com Código de Barras', '%2', 1, 0, 0, 0)")
                .arg(sequencial)
                .arg(linha));
    modalidades.Close();
    modalidades.Open();
    ASSERT_TRUE(modalidades.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 9902));
    TF_Titulo_Pagar_Detalhe_Modalidade w(modalidades, contexto());
    script->expectWindow(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](QDialog&) {
        ativa(w);
        auto* bloco = w.findChild<QLineEdit*>(QStringLiteral("edtLinDig1SantanderCtaTriComCodigoBarra"));
        ASSERT_TRUE(bloco);
        EXPECT_EQ(bloco->text(), linha.left(12));
        // The row no longer in edit.
        modalidades.Cancel();
        // With the row out of edit, the clear may empty the four screen blocks but must not write
        // to the field, so LINHA_DIGITAVEL_BOLETO still holds all 48 digits afterwards.
        w.findChild<QAbstractButton*>(QStringLiteral("SpeedButton28"))->click();
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(w.findChild<QLineEdit*>(QStringLiteral("edtLinDig%1SantanderCtaTriComCodigoBarra").arg(i))->text().isEmpty()) << i;
        EXPECT_EQ(campo("LINHA_DIGITAVEL_BOLETO"), linha);
        w.B_Sair->click();
    });
    w.AlteraRegistro(modalidades);
}

} // namespace
