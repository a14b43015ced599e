// The bank registry's windows over the demo banks: the list and the record window with their
// statements, a new bank, the default account, a refused delete, the layout-row dialog, the copy
// dialog, the slip procedure, the cheque layout with its six dialogs, and "Cadastrar Bancos".
#include "payables/U_Banco.h"
#include "payables/U_BancoConfigBoleto.h"
#include "payables/U_BancoCopiaConfigBoleto.h"
#include "payables/U_BancoDetalhe.h"
#include "payables/U_BancoDetalheCheque.h"
#include "payables/U_BancoNomeProcedureBoleto.h"
#include "payment_modalities/CadastroBancos.h"
#include "platform/db/Field.h"
#include "platform/ui/DataControls.h"
#include "tests/payables/TitulosDemo.h"
#include "tests/support/Shots.h"

#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the bank list, the record window it owns and the dialogs opened from that window, then
// checks the stored rows with SQL of its own. Handlers are queued from the outside in: the one for
// the record window queues the dialog's handler just before the click that opens it, and each must
// close its window for the click to return. Seeding and checking go over the owner's connection,
// apart from the windows' datasets. Dialogs mostly change the bank's record in memory, and the
// tests follow when that record is written, kept pending or dropped. The question below is the one
// asked on leaving with pending changes.
const QString kGravar = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Holds the calling window and the one list window of the moment. Tests that loop over cases call
// abre once per case, so they must take the new reference each time: the previous list is
// destroyed.
struct Bancos : cgtest::TitulosDemo {
    QWidget* chamador = nullptr;
    std::unique_ptr<TF_Banco> lista;

    void SetUp() override
    {
        TitulosDemo::SetUp();
        chamador = &cgtest::showCallingWindow(*new QWidget);
    }
    // The list goes before the window it was built on; the other way round, the unique_ptr could
    // be left with a list its parent had already deleted. The base class, which brought up the
    // demo data, is taken down last.
    void TearDown() override
    {
        lista.reset();
        delete chamador;
        TitulosDemo::TearDown();
    }
    void dono(const QString& sql) { QSqlQuery(db.connectOwner()).exec(sql); }
    // Reads the first column of the first row. With no row it gives an invalid QVariant, which
    // toInt turns into 0, so a missing row and a stored 0 look the same to the callers that
    // convert.
    QVariant valor(const QString& sql)
    {
        QSqlQuery q(db.connectOwner());
        q.exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // The list shown over the calling window, on the bank `codigo`.
    TF_Banco& abre(int codigo)
    {
        // The new list is built before the assignment destroys the old one.
        lista = std::make_unique<TF_Banco>(chamador);
        lista->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(lista.get()));
        // The toolbar buttons act on the current row, so the cursor must be on the bank before any
        // click. EXPECT is used since gtest's ASSERT macros cannot leave a function that returns a
        // value.
        EXPECT_TRUE(lista->MainTable->Locate(QStringLiteral("CODIGO_BANCO"), codigo));
        return *lista;
    }
    // Types as a user would: the focus moves here, which makes the field left behind run its exit
    // code, the old text is selected so the first key replaces it, and the keys pass through the
    // widget's own input handling, such as upper-casing.
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    static void digita(QSpinBox* s, int valor)
    {
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, QString::number(valor));
    }
};

// The number of statements must not grow with the rows: a read per layout row would show as about
// 40 against 1. Both the opening of the list and that of the record window are counted, with a
// ceiling of 6.
TEST_F(Bancos, ListAndRecordWindowReadTheSameStatementsWhateverTheRows)
{
    // Bank 104 with one layout row; bank 341 with 40 rows (in place of the demo's) and two more
    // bar-code types.
    dono(QStringLiteral(
        "DELETE FROM torva_fin.config_boleto WHERE codigo_banco = 341;"
        "INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo)"
        " VALUES (100, 104, 'MOEDA', 4, 1, 'MOEDA', 0);"
        "INSERT INTO torva_fin.tipo_codbar VALUES (341, 'PADRÃO', 341, 1), (342, 'OUTRO', 341, 0);"
        "INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo)"
        " SELECT 200 + n, 341, 'CAMPO_LIVRE', n, 1, 'PARTE ' || n, n % 2 FROM generate_series(1, 40) n;"));
    QList<quint64> enviados;
    for (const auto& [codigo, linhas] : {std::pair{104, 1}, std::pair{341, 40}}) {
        // Taken before abre, so the list's own reads are part of the count; the seeding is already
        // done.
        const quint64 antes = dataBase->StatementCount();
        TF_Banco& l = abre(codigo);
        script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
            TF_BancoDetalhe& d = *l.F_BancoDetalhe;
            enviados << dataBase->StatementCount() - antes;
            EXPECT_LE(enviados.last(), 6u) << codigo;
            EXPECT_EQ(d.Q_Config_Boleto->RecordCount(), linhas);
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
            cgtest::expectOver(d, l);
            if (codigo == 341) {
                cgtest::saveShot(d, QStringLiteral("U_BancoDetalhe"));
                cgtest::expectCaptionsFit(d);
            }
            d.B_Sair->click();
        });
        l.B_Altera->click();
    }
    // Equal counts are the real proof; the ceiling of 6 alone would let a small growth per row
    // through for bank 104.
    EXPECT_EQ(enviados.value(0), enviados.value(1));
    EXPECT_TRUE(lista->B_Filtro->isHidden());
    cgtest::expectOver(*lista, *chamador);
    cgtest::saveShot(*lista, QStringLiteral("U_Banco"));
    cgtest::expectCaptionsFit(*lista);
}

// The bank the list stands on plays no part here, since B_Novo starts a new record. Account 0000
// matches nothing, so the bank is stored without a default account.
TEST_F(Bancos, ANewBankIsStoredInUpperCaseWithAnEmptyChequeLayout)
{
    TF_Banco& l = abre(1);
    script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
        TF_BancoDetalhe& d = *l.F_BancoDetalhe;
        digita(d.DBEdit1, QStringLiteral("900"));
        digita(d.DBEdit2, QStringLiteral("Banco Teste"));
        EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("BANCO TESTE"));
        digita(d.DBEdit4, QStringLiteral("0000"));
        d.B_Grava->click();
    });
    l.B_Novo->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT nome || ' ' || quantidade_cheques || ' ' || linha_valor || ' ' || largura"
                                   " || ' ' || coalesce(sequencial_conta_corrente, -1) FROM torva_fin.banco"
                                   " WHERE codigo_banco = 900")),
              QStringLiteral("BANCO TESTE 1 0 0 -1"));
}

// The same number, 1234, exists at two banks, so it identifies an account only together with the
// bank: 341 must get account 341 and bank 1 account 110.
TEST_F(Bancos, TheAccountNumberSetsTheDefaultAccountOfTheBank)
{
    dono(QStringLiteral(
        "INSERT INTO torva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (341, 341, '0341');"
        "INSERT INTO torva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome)"
        " VALUES (110, 101, '1234', 'BB 1234'), (341, 341, '1234', 'ITAU 1234');"));
    const struct {
        int banco;
        QString conta;
        // The order of the cases matters. The third types 5555, which no account of the bank has,
        // and expects the 110 stored by the second: an unknown number leaves the default account
        // as it was.
        int esperada;
    } casos[] = {{341, QStringLiteral("1234"), 341}, {1, QStringLiteral("1234"), 110}, {1, QStringLiteral("5555"), 110}};
    for (const auto& c : casos) {
        TF_Banco& l = abre(c.banco);
        script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
            TF_BancoDetalhe& d = *l.F_BancoDetalhe;
            digita(d.DBEdit4, c.conta);
            d.DBEdit2->setFocus(); // leaving the account shows its name
            if (c.conta == u"1234") {
                EXPECT_FALSE(d.DBText1->text().isEmpty());
            }
            d.B_Grava->click();
        });
        l.B_Altera->click();
        EXPECT_EQ(valor(QStringLiteral("SELECT sequencial_conta_corrente FROM torva_fin.banco WHERE codigo_banco = %1")
                            .arg(c.banco))
                      .toInt(),
                  c.esperada)
            << c.banco << " " << c.conta.toStdString();
    }
}

TEST_F(Bancos, ABankWithLayoutRowsIsNotDeleted)
{
    // With no_delete at 0 the click gets as far as the question, so the refusal that follows comes
    // from the layout row and not from the user's restrictions.
    dono(QStringLiteral("INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, tipo)"
                        " VALUES (100, 104, 'MOEDA', 4, 1, 0);"
                        "UPDATE torva.restricao_usuario SET no_delete = 0"));
    TF_Banco& l = abre(104);
    script->expectMessage(QStringLiteral("Deseja excluir registro?"), QMessageBox::Yes);
    l.B_Exclui->click();
    ASSERT_EQ(erros.size(), 1);
    // The error names the table that still refers to the bank. It is then taken off the list,
    // being the expected one.
    EXPECT_TRUE(erros.first().contains(QStringLiteral("config_boleto"))) << erros.first().toStdString();
    erros.clear();
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_fin.banco WHERE codigo_banco = 104")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_fin.config_boleto WHERE codigo_banco = 104")).toInt(), 1);
    // The list must still find the bank too: a refused delete may not drop the row from the open
    // dataset while the table keeps it.
    EXPECT_TRUE(l.MainTable->Locate(QStringLiteral("CODIGO_BANCO"), 104));
}

// Opening the layout dialog on a bank not yet stored saves the bank first, so the new row has a
// bank to belong to. The final B_Grava then closes a record that already exists.
TEST_F(Bancos, LayoutRowsOfANewBankAndTheFieldCheck)
{
    TF_Banco& l = abre(1);
    script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
        TF_BancoDetalhe& d = *l.F_BancoDetalhe;
        digita(d.DBEdit1, QStringLiteral("901"));
        digita(d.DBEdit2, QStringLiteral("novo"));
        script->expectWindow(QStringLiteral("TF_BancoConfigBoleto"), [&](QDialog& w) {
            auto& c = static_cast<TF_BancoConfigBoleto&>(w);
            // The bank was saved before its first row.
            EXPECT_EQ(valor(QStringLiteral("SELECT nome FROM torva_fin.banco WHERE codigo_banco = 901")),
                      QStringLiteral("NOVO"));
            // The bank has no rows yet 15 is proposed, so the order number does not start again at
            // each bank.
            EXPECT_EQ(c.DBEdit1->text(), QStringLiteral("15"));
            EXPECT_EQ(c.RadioGroup1->ItemIndex(), 0);
            cgtest::expectOver(c, d);
            cgtest::saveShot(c, QStringLiteral("U_BancoConfigBoleto"));
            cgtest::expectCaptionsFit(c);
            // The last name begins with a valid field, so the check has to compare the whole text.
            // Each refusal needs its own scripted message, and the dialog must stay open for the
            // next attempt.
            for (const QString& nome : {QStringLiteral("xyz"), QStringLiteral("VALOR"), QStringLiteral("NOSSO_NUMERO; drop")}) {
                digita(c.DBEdit2, nome);
                script->expectMessage(QStringLiteral("Nome de Campo Inválido!"));
                c.B_Grava->click();
                EXPECT_TRUE(c.isVisible());
            }
            // Lower case passes the field check and is stored as typed, whereas the description
            // typed next is put in upper case.
            digita(c.DBEdit2, QStringLiteral("nosso_numero"));
            digita(c.DBEdit3, QStringLiteral("nosso"));
            EXPECT_EQ(c.DBEdit3->text(), QStringLiteral("NOSSO"));
            digita(c.DBEdit4, QStringLiteral("20"));
            digita(c.DBEdit5, QStringLiteral("11"));
            c.B_Grava->click();
        });
        d.SpeedButton2->click();
        EXPECT_EQ(d.Q_Config_Boleto->RecordCount(), 1);
        d.B_Grava->click();
    });
    l.B_Novo->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT nome_campo || ' ' || descricao || ' ' || tipo || ' ' || ordem"
                                   " FROM torva_fin.config_boleto WHERE codigo_banco = 901")),
              QStringLiteral("nosso_numero NOSSO 0 15"));
}

TEST_F(Bancos, TheCopyDialogRefusesAnUnknownDestinationAndStaysOpen)
{
    // The destination without layout rows of its own.
    dono(QStringLiteral("DELETE FROM torva_fin.config_boleto WHERE codigo_banco = 341"));
    // Standing on bank 1 makes it the origin of the copy; the dialog takes it from the record
    // window.
    TF_Banco& l = abre(1);
    script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
        TF_BancoDetalhe& d = *l.F_BancoDetalhe;
        script->expectWindow(QStringLiteral("TF_BancoCopiaConfigBoleto"), [&](QDialog& w) {
            auto& c = static_cast<TF_BancoCopiaConfigBoleto&>(w);
            EXPECT_EQ(c.E_BancoOrigem->text(), QStringLiteral("1"));
            cgtest::expectOver(c, d);
            digita(c.NumEdit1, QStringLiteral("999"));
            script->expectMessage(QStringLiteral("Banco Destino não cadastrado!"));
            c.B_Ok->click();
            // After the refusal the focus is back on the destination, ready to be typed again.
            EXPECT_EQ(QApplication::focusWidget(), c.NumEdit1);
            digita(c.NumEdit1, QStringLiteral("341"));
            c.CheckBox1->setFocus(); // the destination's name shows
            EXPECT_EQ(c.L_NomeDestino->text(), QStringLiteral("ITAU UNIBANCO S.A."));
            script->expectMessage(QStringLiteral("Copia Efetuada!"));
            c.B_Ok->click();
            // A successful copy does not close the dialog either; only B_Cancel does here.
            EXPECT_TRUE(c.isVisible());
            cgtest::saveShot(c, QStringLiteral("U_BancoCopiaConfigBoleto"));
            cgtest::expectCaptionsFit(c);
            c.B_Cancel->click();
        });
        d.SpeedButton6->click();
        d.B_Sair->click();
    });
    l.B_Altera->click();
    // The destination was emptied beforehand, so these 14 rows can only come from the copy.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM torva_fin.config_boleto WHERE codigo_banco = 341")).toInt(), 14);
}

TEST_F(Bancos, TheSlipProcedureIsSavedWithTheBank)
{
    TF_Banco& l = abre(237);
    script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
        TF_BancoDetalhe& d = *l.F_BancoDetalhe;
        script->expectWindow(QStringLiteral("TF_BancoNomeProcedureBoleto"), [&](QDialog& w) {
            auto& p = static_cast<TF_BancoNomeProcedureBoleto&>(w);
            digita(p.DBEdit1, QStringLiteral("PR_IMPRIME_BOLETO_237"));
            cgtest::saveShot(p, QStringLiteral("U_BancoNomeProcedureBoleto"));
            cgtest::expectCaptionsFit(p);
            p.B_Ok->click();
        });
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.B_Boleto->click();
        // Ok in the dialog only leaves the name pending in the bank's record, in edit state.
        // B_Grava is what writes it.
        EXPECT_EQ(d.MainTable->State(), cg::dsEdit);
        d.B_Grava->click();
    });
    l.B_Altera->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT procedure_imprime_boleto FROM torva_fin.banco WHERE codigo_banco = 237")),
              QStringLiteral("PR_IMPRIME_BOLETO_237"));
}

// No cheque window is scripted, so the save must close the record window without opening one.
TEST_F(Bancos, TheToolbarSaveClosesWithoutTheChequeWindow)
{
    TF_Banco& l = abre(341);
    script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
        TF_BancoDetalhe& d = *l.F_BancoDetalhe;
        digita(d.DBEdit3, QStringLiteral("www.itau.com"));
        d.B_Grava->click();
    });
    l.B_Altera->click();
    EXPECT_FALSE(l.F_BancoDetalhe->isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT home_page FROM torva_fin.banco WHERE codigo_banco = 341")),
              QStringLiteral("www.itau.com"));
}

// The answer given in the cheque window also decides what happens to the record window beneath: No
// drops the change and closes both, Yes stores it and closes both, Cancel writes nothing and
// returns to the record window with the change pending.
TEST_F(Bancos, TheChequeWindowsCloseAsksAboutWhatWasTypedThere)
{
    const struct {
        QMessageBox::StandardButton resposta;
        int gravada;
    } casos[] = {{QMessageBox::No, 70}, {QMessageBox::Cancel, 70}, {QMessageBox::Yes, 77}};
    for (const auto& c : casos) {
        TF_Banco& l = abre(341);
        bool aberta = false;
        script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
            TF_BancoDetalhe& d = *l.F_BancoDetalhe;
            script->expectWindow(QStringLiteral("TF_BancoDetalheCheque"), [&](QDialog& w) {
                auto& cheque = static_cast<TF_BancoDetalheCheque&>(w);
                script->expectWindow(QStringLiteral("TF_BancoDetalheChequeAno"), [&](QDialog& a) {
                    auto* coluna = a.findChild<QSpinBox*>(QStringLiteral("SpinEdit2"));
                    EXPECT_EQ(coluna->value(), 70);
                    digita(coluna, 77);
                    a.findChild<QPushButton*>(QStringLiteral("B_Ok"))->click();
                });
                cheque.Button1->click();
                if (c.resposta == QMessageBox::Yes) {
                    cgtest::expectOver(cheque, d);
                    cgtest::saveShot(cheque, QStringLiteral("U_BancoDetalheCheque"));
                    cgtest::expectCaptionsFit(cheque);
                }
                script->expectMessage(kGravar, c.resposta);
                cheque.B_Sair->click();
            });
            d.PageControl1->setCurrentWidget(d.TabSheet2);
            d.B_Cheque->click();
            // The click returns once the cheque window has closed, so this tells whether the
            // record window outlived it.
            aberta = d.isVisible();
            if (aberta) {
                EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("COLUNA_ANO")).AsInteger(), 77);
                // The pending 77 is discarded first, so B_Sair has nothing to ask and the stored
                // value stays 70.
                d.MainTable->Cancel();
                d.B_Sair->click();
            }
        });
        l.B_Altera->click();
        EXPECT_EQ(aberta, c.resposta == QMessageBox::Cancel);
        EXPECT_EQ(valor(QStringLiteral("SELECT coluna_ano FROM torva_fin.banco WHERE codigo_banco = 341")).toInt(),
                  c.gravada);
    }
}

TEST_F(Bancos, AChequeDialogClosedButByOkPutsBackItsValues)
{
    // Kept in step with botoes below: the button at position i opens the dialog named at position
    // i.
    const QStringList dialogos{QStringLiteral("TF_BancoDetalheChequeValores"), QStringLiteral("TF_BancoDetalheChequeExtenso1"),
                               QStringLiteral("TF_BancoDetalheChequeExtenso2"), QStringLiteral("TF_BancoDetalheChequeNominal"),
                               QStringLiteral("TF_BancoDetalheChequeData"), QStringLiteral("TF_BancoDetalheChequeAno")};
    TF_Banco& l = abre(341);
    script->expectWindow(QStringLiteral("TF_BancoDetalhe"), [&](QDialog&) {
        TF_BancoDetalhe& d = *l.F_BancoDetalhe;
        script->expectWindow(QStringLiteral("TF_BancoDetalheCheque"), [&](QDialog& w) {
            auto& cheque = static_cast<TF_BancoDetalheCheque&>(w);
            // Each part's dialog, its picture; "&Cancela" and Esc put back line 2, column 60.
            QToolButton* botoes[] = {cheque.SpeedButton1, cheque.SpeedButton2, cheque.SpeedButton3,
                                     cheque.SpeedButton4, cheque.SpeedButton5, cheque.Button1};
            for (int i = 0; i < 6; ++i) {
                script->expectWindow(dialogos[i], [&, i](QDialog& v) {
                    EXPECT_EQ(QApplication::focusWidget(), v.findChild<QSpinBox*>(QStringLiteral("SpinEdit1")));
                    cgtest::expectOver(v, cheque);
                    // The name is copied because replace changes the string in place and the list
                    // is const. TF_BancoDetalheChequeAno gives the picture
                    // U_BancoDetalheChequeAno.
                    cgtest::saveShot(v, QString(dialogos[i]).replace(QStringLiteral("TF_"), QStringLiteral("U_")));
                    cgtest::expectCaptionsFit(v);
                    v.findChild<QPushButton*>(QStringLiteral("B_Cancel"))->click();
                });
                botoes[i]->click();
            }
            for (const bool esc : {false, true}) {
                script->expectWindow(dialogos[0], [&](QDialog& v) {
                    digita(v.findChild<QSpinBox*>(QStringLiteral("SpinEdit1")), 5);
                    digita(v.findChild<QSpinBox*>(QStringLiteral("SpinEdit2")), 60);
                    // The field already holds 5 while the dialog is open: typing goes straight
                    // into the bank's record, so leaving without Ok has to put the old values
                    // back.
                    EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("LINHA_VALOR")).AsInteger(), 5);
                    if (esc)
                        QTest::keyClick(&v, Qt::Key_Escape);
                    else
                        v.findChild<QPushButton*>(QStringLiteral("B_Cancel"))->click();
                });
                cheque.SpeedButton1->click();
                EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("LINHA_VALOR")).AsInteger(), 2) << esc;
                EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("COLUNA_VALOR")).AsInteger(), 60) << esc;
                // Only the dialog's own fields are restored. The record stays in edit, so changes
                // made elsewhere in the cheque layout are not lost with them.
                EXPECT_EQ(d.MainTable->State(), cg::dsEdit);
            }
            // "&Ok" keeps what was typed.
            script->expectWindow(dialogos[0], [&](QDialog& v) {
                digita(v.findChild<QSpinBox*>(QStringLiteral("SpinEdit1")), 4);
                v.findChild<QPushButton*>(QStringLiteral("B_Ok"))->click();
            });
            cheque.SpeedButton1->click();
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("LINHA_VALOR")).AsInteger(), 4);
            // Ok kept 4 in the record only; answering No here drops it, which is why the table
            // still holds 2 at the end. No also closes the record window, so no B_Sair click
            // follows.
            script->expectMessage(kGravar, QMessageBox::No);
            cheque.B_Sair->click();
        });
        d.B_Cheque->click();
    });
    l.B_Altera->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT linha_valor FROM torva_fin.banco WHERE codigo_banco = 341")).toInt(), 2);
}

// The registration is shared by the whole process, so the test empties it first to start from a
// known state.
TEST_F(Bancos, CadastrarBancosShowsTheListOnceRegistered)
{
    RegistraCadastroBancos({});
    MostraCadastroBancos(chamador); // nothing registered: nothing shown, nothing asked
    RegistraCadastroBancosTituloPagar();
    // Empties the registration on every way out, so later tests do not inherit it.
    auto limpa = qScopeGuard([] { RegistraCadastroBancos({}); });
    script->expectWindow(QStringLiteral("TF_Banco"), [&](QDialog& w) {
        cgtest::expectOver(w, *chamador);
        w.close();
    });
    MostraCadastroBancos(chamador);
}

} // namespace
