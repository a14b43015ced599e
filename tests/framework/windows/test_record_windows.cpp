// The record and list window bases on a small descendant over a real table.
#include "framework/windows/C_DetailGrid5.h"
#include "framework/windows/C_DetailGrid2.h"
#include "framework/windows/C_EntryGrid2.h"
#include "framework/windows/C_EntryGrid5.h"
#include "framework/dialogs/C_FiltroGlobal.h"
#include "framework/dialogs/C_FiltroGlobal2.h"
#include "framework/dialogs/U_Preview.h"
#include "platform/core/Errors.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Guard.h"
#include "tests/platform/report/PdfPrinters.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/platform/ui/UiFixture.h"

#include <QFormLayout>
#include <QTabBar>
#include <QTest>

namespace {

const QString kSalvar = QStringLiteral("Dados alterados. Deseja gravar o registro?");
const QString kExcluir = QStringLiteral("Deseja excluir registro?");
const QString kSemPermissao = QStringLiteral("Usuário sem permissão para esta operação!");

// The record window of one animal: id, name and weight.
template <class Base>
class TF_Animal : public Base {
public:
    // Base is a template parameter, so its members are reached through this->; without it the
    // compiler would not look them up there.
    explicit TF_Animal(cg::Query& q)
    {
        // The script recognises the modal window by this name, also when it is a descendant such
        // as TF_Modalidade.
        this->setObjectName(QStringLiteral("TF_Animal"));
        // The window owns the data source but only borrows the query, so the query must outlive
        // the window.
        ds = new cg::DataSource(this, &q);
        auto* form = new QFormLayout(this->Client);
        // Each pair holds the address of a member pointer, so the loop sets edtId, edtNome and
        // edtPeso itself. The order matters too: Enter is expected to move from id to nome.
        for (auto [edit, field] : {std::pair{&edtId, "id"}, {&edtNome, "nome"}, {&edtPeso, "peso"}}) {
            *edit = new cg::DBEdit(this->Client);
            (*edit)->setObjectName(QString::fromLatin1(field));
            (*edit)->setDataSource(ds);
            (*edit)->setDataField(QString::fromLatin1(field));
            form->addRow(QString::fromLatin1(field), *edit);
        }
        // Has no data source; the tests look only at whether it is read-only.
        grid = new cg::DBGrid(this->Client);
        form->addRow(grid);
        this->FirstTabField = edtId;
    }
    cg::DataSource* ds;
    cg::DBEdit *edtId, *edtNome, *edtPeso;
    cg::DBGrid* grid;
};

// A table with two animals, a query over it that caches its changes, and a list that collects
// errors instead of showing them. The three flags each take one right away from the library's own
// user.
struct Records : cgtest::UiFixture {
    std::unique_ptr<cg::Query> q;
    cg::UpdateSQL upd;
    QStringList errors;

    explicit Records(bool noUpdate = false, bool noInsert = false, bool noDelete = false)
    {
        // NOT NULL on nome gives a save that the server refuses. The grant lets the library's user
        // work on a table it did not create.
        db.exec(QStringLiteral(
            "CREATE TABLE public.animal (id numeric PRIMARY KEY, nome varchar(30) NOT NULL, peso numeric);"
            "INSERT INTO public.animal VALUES (1, 'Boi', 450), (2, 'Vaca', 380);"
            "GRANT ALL ON public.animal TO PUBLIC;"));
        // The flags are reordered here: the row holds insert, update, delete, so Records(true)
        // stores 0, 1, 0. With no flag set no row is written and nothing is restricted.
        if (noUpdate || noInsert || noDelete)
            db.exec(QStringLiteral("INSERT INTO torva.restricao_usuario VALUES ('%1', %2, %3, %4)")
                        .arg(db.cluster().buyer)
                        .arg(int(noInsert))
                        .arg(int(noUpdate))
                        .arg(int(noDelete)));
        q = query(QStringLiteral("SELECT id, nome, peso FROM animal ORDER BY id"));
        upd.InsertSQL().setText(QStringLiteral("INSERT INTO animal (id, nome, peso) VALUES (:id, :nome, :peso)"));
        upd.ModifySQL().setText(QStringLiteral("UPDATE animal SET id = :id, nome = :nome, peso = :peso WHERE id = :OLD_id"));
        upd.DeleteSQL().setText(QStringLiteral("DELETE FROM animal WHERE id = :OLD_id"));
        // With cached updates Post changes only memory; the statements in upd run when the updates
        // are applied.
        q->setCachedUpdates(true);
        q->setUpdateObject(&upd);
        q->Open();
        // Errors raised behind a button or shortcut end up here, where a test can count them.
        cg::setErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    // The handler holds this, so it must go before the object does.
    ~Records() { cg::setErrorHandler({}); }

    QString committedName(int id)
    {
        return committed(QStringLiteral("SELECT coalesce(max(nome), '<none>') FROM animal WHERE id = %1").arg(id)).toString();
    }
};

// Key and focus checks mean something only once the window is active.
void waitActive(QWidget& w)
{
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Selects the old text first so that typing replaces it: "Boi" becomes "Touro" and not "BoiTouro".
void type(QWidget* w, const QString& text)
{
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    QTest::keyClicks(w, text);
}

TEST(RecordWindow, NewRecordSavedWithCtrlS)
{
    Records t;
    TF_Animal<TF_DetailGrid5> w(*t.q);
    t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
        waitActive(w);
        EXPECT_EQ(t.q->State(), cg::dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), w.edtId); // FirstTabField
        QTest::keyClicks(w.edtId, QStringLiteral("7"));
        QTest::keyClick(w.edtId, Qt::Key_Return); // Enter moves on
        EXPECT_EQ(QApplication::focusWidget(), w.edtNome);
        QTest::keyClicks(w.edtNome, QStringLiteral("Nelore"));
        // The name field still has the focus, so the save must also pick up text that was never
        // left.
        QTest::keyClick(w.edtNome, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(w.isVisible());
    });
    // Returns only when the window has closed; the steps above run inside this call.
    w.NovoRegistro(*t.q);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.committedName(7), QStringLiteral("Nelore"));
    EXPECT_EQ(t.q->State(), cg::dsBrowse);
    EXPECT_FALSE(t.q->UpdatesPending());
}

TEST(RecordWindow, ClosePromptSavesDiscardsOrStays)
{
    struct Case {
        QMessageBox::StandardButton answer;
        const char* expected; // committed name of row 1 afterwards
    };
    // Fresh records for each answer, because Yes changes the row that the next round expects to be
    // "Boi".
    for (const Case& c : {Case{QMessageBox::Yes, "Touro"}, Case{QMessageBox::No, "Boi"}}) {
        Records t;
        TF_Animal<TF_DetailGrid5> w(*t.q);
        t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
            waitActive(w);
            type(w.edtNome, QStringLiteral("Touro"));
            // Cancel keeps the window open with the typed value.
            t.script->expectMessage(kSalvar, QMessageBox::Cancel);
            // The typed name has not left its field yet, and closing must still notice it as a
            // change.
            QTest::keyClick(w.edtNome, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible());
            // The question comes a second time because Cancel saved nothing and dropped nothing.
            t.script->expectMessage(kSalvar, c.answer);
            w.B_Sair->click();
            EXPECT_FALSE(w.isVisible());
        });
        w.AlteraRegistro(*t.q);
        EXPECT_EQ(t.committedName(1), QString::fromUtf8(c.expected));
        EXPECT_EQ(t.q->State(), cg::dsBrowse);
        // The row in memory must agree with the table: after No it shows "Boi" again and not the
        // dropped "Touro".
        EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QString::fromUtf8(c.expected));
    }
}

TEST(RecordWindow, ChangedBackAsksNothing)
{
    Records t;
    TF_Animal<TF_DetailGrid5> w(*t.q);
    t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
        waitActive(w);
        type(w.edtNome, QStringLiteral("Touro"));
        // The comparison is with the original value, not with whether a key was pressed, so no
        // question is announced for the close.
        type(w.edtNome, QStringLiteral("Boi"));
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(*t.q);
}

TEST(RecordWindow, FailingApplyKeepsTheWindowOpenAndCommitsNothing)
{
    Records t;
    TF_Animal<TF_DetailGrid5> w(*t.q);
    t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
        waitActive(w);
        // A valid change beside the bad one, to show that a failed save writes neither.
        type(w.edtPeso, QStringLiteral("500"));
        w.edtNome->setFocus();
        w.edtNome->selectAll();
        QTest::keyClick(w.edtNome, Qt::Key_Delete); // an empty name breaks NOT NULL
        QTest::keyClick(w.edtNome, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(t.errors.size(), 1);
        EXPECT_TRUE(w.isVisible());
        // The row returns to editing with the typed values still there, so the user can correct it
        // and save again.
        EXPECT_EQ(t.q->State(), cg::dsEdit);
        EXPECT_EQ(w.edtPeso->text(), QStringLiteral("500"));
        EXPECT_EQ(t.committed(QStringLiteral("SELECT peso FROM animal WHERE id = 1")).toInt(), 450);
        // The failed save has to end its own transaction; one left open would draw later work into
        // it.
        EXPECT_FALSE(t.dataBase->InTransaction());
        // The error of the save in the prompt keeps the window open too; No lets it go.
        t.script->expectMessage(kSalvar, QMessageBox::Yes);
        w.B_Sair->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(t.errors.size(), 2);
        t.script->expectMessage(kSalvar, QMessageBox::No);
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(*t.q);
    EXPECT_EQ(t.committedName(1), QStringLiteral("Boi"));
    // A failed change left in the cache would be sent again with the next save.
    EXPECT_FALSE(t.q->UpdatesPending());
}

TEST(RecordWindow, SaveAndNewStartsAnotherRow)
{
    Records t;
    TF_Animal<TF_DetailGrid5> w(*t.q);
    t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
        waitActive(w);
        type(w.edtId, QStringLiteral("8"));
        type(w.edtNome, QStringLiteral("Gir"));
        // Insert saves the current row and opens an empty one without closing the window.
        QTest::keyClick(w.edtNome, Qt::Key_Insert);
        EXPECT_EQ(t.committedName(8), QStringLiteral("Gir"));
        EXPECT_EQ(t.q->State(), cg::dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), w.edtId); // the show handler ran again
        // Nothing was typed in the second new row, so it closes without a question.
        w.B_Sair->click();
    });
    w.NovoRegistro(*t.q);
    // The untouched new row is dropped, which leaves the query browsing.
    EXPECT_EQ(t.q->State(), cg::dsBrowse);
}

TEST(RecordWindow, ConsultDisablesSavingAndRestoresIt)
{
    Records t;
    TF_Animal<TF_DetailGrid5> w(*t.q);
    w.B_Novo->setEnabled(false); // a descendant's own state comes back as it was
    t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
        EXPECT_FALSE(w.B_Grava->isEnabled());
        EXPECT_FALSE(w.Grava1->isEnabled());
        EXPECT_FALSE(w.Novo1->isEnabled());
        // Consulting never puts the row into editing, so there is nothing to undo on close.
        EXPECT_EQ(t.q->State(), cg::dsBrowse);
        w.B_Sair->click();
    });
    w.ConsultaRegistro(*t.q);
    // The earlier state is restored, not simply switched on: the two save controls come back
    // enabled, while B_Novo stays off as it was set before.
    EXPECT_TRUE(w.B_Grava->isEnabled());
    EXPECT_TRUE(w.Grava1->isEnabled());
    EXPECT_FALSE(w.B_Novo->isEnabled());
}

TEST(RecordWindow, DeleteAsksAndCommits)
{
    Records t;
    TF_DetailGrid5 w;
    // Works both ways: with false the value passed in decides, and with true the user's answer is
    // written back.
    int retorno = QMessageBox::No;
    w.ExcluiRegistro(*t.q, false, retorno); // not asked, not Yes: nothing happens
    EXPECT_EQ(t.q->RecordCount(), 2);
    t.script->expectMessage(kExcluir, QMessageBox::No);
    w.ExcluiRegistro(*t.q, true, retorno);
    EXPECT_EQ(retorno, QMessageBox::No);
    EXPECT_EQ(t.committedName(1), QStringLiteral("Boi"));
    bool hook = false;
    // The hook is told whether the commit belongs to a delete; here it must receive true.
    w.OnCommit = [&](bool deleting) { hook = deleting; };
    t.script->expectMessage(kExcluir, QMessageBox::Yes);
    w.ExcluiRegistro(*t.q, true, retorno);
    EXPECT_TRUE(hook);
    EXPECT_EQ(t.committedName(1), QStringLiteral("<none>"));
    EXPECT_EQ(t.q->RecordCount(), 1);
    EXPECT_FALSE(t.q->UpdatesPending());
}

TEST(RecordWindow, InsideTheCallersTransactionTheCallerCommits)
{
    Records t;
    TF_DetailGrid5 w;
    // Set by hand because Grava() is called without one of the methods that open the window for a
    // query.
    w.MainTable = t.q.get();
    bool hook = false;
    // Records whether the transaction is still open when the hook runs, so that work done there
    // would belong to it.
    w.OnCommit = [&](bool) { hook = t.dataBase->InTransaction(); };
    t.q->Edit();
    t.q->FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Boi Gordo"));
    t.dataBase->StartTransaction();  // the caller's, e.g. an approval that saves the record first
    w.Grava();
    EXPECT_TRUE(hook);
    EXPECT_TRUE(t.dataBase->InTransaction());
    // The update has been sent but not committed, so a read from outside still finds the old name.
    EXPECT_EQ(t.committedName(1), QStringLiteral("Boi"));
    t.dataBase->Commit();
    EXPECT_EQ(t.committedName(1), QStringLiteral("Boi Gordo"));

    // The same for a delete: the caller's rollback takes it back.
    t.dataBase->StartTransaction();
    // Passing Yes with false deletes without a question.
    int sim = QMessageBox::Yes;
    w.ExcluiRegistro(*t.q, false, sim);
    EXPECT_TRUE(t.dataBase->InTransaction());
    t.dataBase->Rollback();
    // The name is the one committed earlier, so the rollback undid the delete and nothing else.
    EXPECT_EQ(t.committedName(1), QStringLiteral("Boi Gordo"));
}

TEST(RecordWindow, RestrictionsAreEnforcedWhereTheWriteHappens)
{
    // No update: the read-only view; typed values go without a question, and a save is refused.
    {
        Records t(true);
        TF_Animal<TF_DetailGrid5> w(*t.q);
        // A tab bar too narrow for its tabs: its scroll arrows belong to it, not to the toolbar.
        auto* abas = new QTabBar(w.Client);
        abas->setUsesScrollButtons(true);
        for (int i = 0; i < 12; ++i)
            abas->addTab(QStringLiteral("Aba %1").arg(i));
        // Twelve tabs do not fit in 90 pixels, which forces the tab bar to show its arrows.
        abas->setGeometry(0, 0, 90, 30);
        t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
            waitActive(w);
            int setas = 0;
            // The arrows are tool buttons as well, so switching off every QToolButton in the
            // window would wrongly stop them.
            for (QToolButton* b : abas->findChildren<QToolButton*>())
                setas += b->isEnabled() ? 1 : 0;
            EXPECT_EQ(setas, 1); // the right arrow; the left one is off at the first tab
            EXPECT_FALSE(w.B_Grava->isEnabled());
            EXPECT_FALSE(w.B_Novo->isEnabled());
            EXPECT_FALSE(w.Grava1->isEnabled());
            EXPECT_TRUE(w.B_Sair->isEnabled());
            EXPECT_TRUE(w.Sair1->isEnabled());
            EXPECT_TRUE(w.grid->isReadOnly());
            type(w.edtNome, QStringLiteral("Touro"));
            t.script->expectMessage(kSemPermissao);
            // Called directly, past the disabled button, to show that the right is checked at the
            // save itself. Abort ends the call after the message has been shown.
            EXPECT_THROW(w.Grava(), cg::Abort);
            // No question is announced: without the right to save, asking would lead nowhere.
            QTest::keyClick(w.edtNome, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        });
        w.AlteraRegistro(*t.q);
        EXPECT_EQ(t.committedName(1), QStringLiteral("Boi"));
        EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Boi"));
        // A later new record on the same window object gets the controls back.
        t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
            EXPECT_TRUE(w.B_Grava->isEnabled());
            EXPECT_FALSE(w.grid->isReadOnly());
            w.B_Sair->click();
        });
        // The missing right covers updates only, so inserting on the same window must work again.
        w.NovoRegistro(*t.q);
    }
    // No insert: the new row is refused at the save; no delete: the delete is refused.
    {
        // No restriction on updates here; only inserting and deleting are refused.
        Records t(false, true, true);
        TF_Animal<TF_DetailGrid5> w(*t.q);
        t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
            waitActive(w);
            type(w.edtId, QStringLiteral("9"));
            type(w.edtNome, QStringLiteral("Gir"));
            t.script->expectMessage(kSemPermissao);
            // The button stays usable for a new row, and the refusal comes when it is pressed.
            w.B_Grava->click();
            EXPECT_TRUE(w.isVisible());
            t.script->expectMessage(kSalvar, QMessageBox::No);
            // The refused row is still unsaved, so closing asks about it and No drops it.
            w.B_Sair->click();
        });
        w.NovoRegistro(*t.q);
        EXPECT_EQ(t.committedName(9), QStringLiteral("<none>"));
        // Already set to Yes, so the refusal cannot be mistaken for a declined question.
        int retorno = QMessageBox::Yes;
        t.script->expectMessage(kSemPermissao);
        EXPECT_THROW(w.ExcluiRegistro(*t.q, false, retorno), cg::Abort);
        EXPECT_EQ(t.committedName(1), QStringLiteral("Boi"));
    }
}

TEST(RecordWindow, OlderBaseSavesThroughItsVirtualGrava)
{
    // A descendant that overrides Grava() and counts the calls, to show that the base saves
    // through the override and not around it.
    struct TF_Modalidade : TF_Animal<TF_DetailGrid2> {
        using TF_Animal::TF_Animal;
        int gravou = 0;
        void Grava() override
        {
            ++gravou;
            TF_DetailGrid2::Grava();
        }
    };
    Records t;
    TF_Modalidade w(*t.q);
    t.script->expectWindow(QStringLiteral("TF_Animal"), [&](QDialog&) {
        waitActive(w);
        type(w.edtNome, QStringLiteral("Touro"));
        w.edtPeso->setFocus(); // the older base commits no pending text on close
        t.script->expectMessage(kSalvar, QMessageBox::Yes);
        QTest::keyClick(w.edtPeso, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    w.AlteraRegistro(*t.q);
    // Exactly one call: Yes in the closing question saves once, through the override.
    EXPECT_EQ(w.gravou, 1);
    EXPECT_EQ(t.committedName(1), QStringLiteral("Touro"));
    t.script->expectMessage(kExcluir, QMessageBox::Yes);
    // The older method is called without a flag or an answer variable, and the question still
    // appears.
    w.ExcluiRegistro(*t.q);
    EXPECT_EQ(t.committedName(1), QStringLiteral("<none>"));
}

// ---- list bases

class TF_Animais : public TF_EntryGrid5 {
public:
    TF_Animais()
    {
        // The comment lines mark where the conditions and the ordering begin. The limit on peso
        // lets a test empty the list without deleting rows.
        MainTable->SQL().setLines({QStringLiteral("SELECT id, nome, peso FROM animal"),
                                   QStringLiteral("/* Clausula WHERE */"), QStringLiteral("WHERE peso > :minimo"),
                                   QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY id")});
        // Both animals weigh more than 0, so by default the list shows both.
        MainTable->ParamByName(QStringLiteral("minimo")).setAsFloat(0);
        Grid = new cg::DBGrid(Client);
        Grid->setDataSource(DS_MainTable);
    }
};

TEST(ListWindow, ButtonsFollowRowsAndRestrictions)
{
    struct Case {
        bool rows, noInsert, noDelete;
        bool novo, altera, exclui, print;
    };
    // Changing and printing depend on there being rows, new on the insert right, and delete on
    // both rows and the delete right.
    const Case cases[] = {
        {true, false, false, true, true, true, true},
        {false, false, false, true, false, false, false},
        {true, false, true, true, true, false, true},
        {false, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Records t(false, c.noInsert, c.noDelete);
        TF_Animais w;
        // 1000 is above both weights, 450 and 380, so the list comes up empty.
        w.MainTable->ParamByName(QStringLiteral("minimo")).setAsFloat(c.rows ? 0 : 1000);
        w.show();
        // The same order in all three arrays: new, change, delete, print. One index therefore
        // compares each button and its menu item with the same expectation.
        const bool states[] = {w.B_Novo->isEnabled(), w.B_Altera->isEnabled(), w.B_Exclui->isEnabled(),
                               w.B_Print->isEnabled()};
        const bool menu[] = {w.Novo1->isEnabled(), w.Altera1->isEnabled(), w.Exclui1->isEnabled(),
                             w.Imprime1->isEnabled()};
        const bool expected[] = {c.novo, c.altera, c.exclui, c.print};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(states[i], expected[i]) << "button " << i << " rows " << c.rows;
            EXPECT_EQ(menu[i], expected[i]) << "item " << i << " rows " << c.rows;
        }
        if (!c.rows) {
            // The first row posted enables them.
            w.MainTable->Append();
            w.MainTable->FieldByName(QStringLiteral("id")).setAsInteger(5);
            w.MainTable->FieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Gir"));
            w.MainTable->Post();
            // The fourth case comes through here too, so these turn on with a row present even
            // while inserting is restricted.
            EXPECT_TRUE(w.B_Altera->isEnabled());
            EXPECT_TRUE(w.Imprime1->isEnabled());
        }
        w.hide();
    }
}

TEST(ListWindow, PrintsItsGridAsAListing)
{
    Records t;
    reporttest::PdfPrinters impressoras;
    TF_Animais w;
    w.setWindowTitle(QStringLiteral("Animais"));
    w.show();
    t.script->expectWindow(QStringLiteral("TF_Preview"), [](QDialog& d) {
        // The job is sent from the preview, which must then be closed for the click below to
        // return.
        static_cast<TF_Preview&>(d).B_Imprime->click();
        d.reject();
    });
    w.B_Print->click();
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    const QString texto = reporttest::pdfText(impressoras.jobs[0].path);
    for (const char* esperado : {"Listagem Animais", "Boi", "Vaca", "450"})
        EXPECT_TRUE(texto.contains(QLatin1String(esperado))) << esperado << "\n" << texto.toStdString();
    w.hide();

    // A list without a grid prints nothing: no preview, no job.
    TF_EntryGrid5 semGrade;
    // No preview is announced for these two calls, and the job count below must not move.
    semGrade.B_PrintClick();
    TF_EntryGrid2 antiga;
    antiga.B_PrintClick();
    EXPECT_EQ(impressoras.jobs.size(), 1u);
}

TEST(ListWindow, FilterButtonOpensTheCriteriaDialog)
{
    Records t;
    TF_Animais w;
    w.show();
    // Kept to compare later, since a cancelled dialog must leave the query text untouched.
    const QStringList sql = w.MainTable->SQL().Lines();
    t.script->expectWindow(QStringLiteral("TF_FiltroGlobal2"), [&](QDialog& d) {
        // The member points to the dialog only while it is open and is null again afterwards, so
        // it must not be kept for later use.
        EXPECT_EQ(static_cast<QDialog*>(w.F_FiltroGlobal2), &d);
        d.reject();
    });
    w.B_Filtro->click();
    EXPECT_EQ(w.F_FiltroGlobal2, nullptr);
    EXPECT_EQ(w.MainTable->SQL().Lines(), sql); // cancelled: the list as it was
    EXPECT_EQ(w.MainTable->RecordCount(), 2);
    w.hide();
}

TEST(ListWindow, TitleClickOrdersTheList)
{
    Records t;
    TF_Animais w;
    w.show();
    w.CliqueTitulo(*w.MainTable, QStringLiteral("nome"));
    EXPECT_EQ(w.MainTable->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Boi"));
    // The clicked column takes the place of ORDER BY id instead of being added after it.
    EXPECT_EQ(w.MainTable->SQL().Lines().last(), QStringLiteral("ORDER BY \"nome\""));
    w.hide();

    TF_EntryGrid2 old;
    auto q = t.query(QStringLiteral("SELECT id, nome FROM animal"));
    old.MainTable = q.get();
    old.show();
    EXPECT_EQ(old.B_Altera->text(), QStringLiteral("&Altera"));
    // The first click sorts upwards and puts Boi first; the same column again sorts downwards and
    // puts Vaca first.
    old.OnCliqueTitulo(*q, QStringLiteral("nome"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Boi"));
    old.OnCliqueTitulo(*q, QStringLiteral("nome"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Vaca"));
    // Only the column is remembered, not the direction, so the filter below sorts upwards again
    // and brings Boi back to the top.
    EXPECT_EQ(old.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"nome\""));
    // The main query stays free of the ordering, so a later filter does not pile a second one on
    // top.
    EXPECT_EQ(old.GetSQLPrincipal(), QStringLiteral("SELECT id, nome FROM animal"));
    // The next filter orders by the clicked column.
    EXPECT_NO_THROW(old.AplicaFiltro(QStringLiteral("id > 0")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Boi"));
    EXPECT_TRUE(q->SQL().Text().endsWith(QStringLiteral("order by \"nome\""))) << q->SQL().Text().toStdString();
    old.hide();
}

TEST(ListWindow, OlderListShowsVisualizaWithoutUpdateRight)
{
    Records t(true);
    TF_EntryGrid2 old;
    old.MainTable = t.q.get();
    old.show();
    // Without the right to update the button still opens the record, but its caption promises only
    // a look at it.
    EXPECT_EQ(old.B_Altera->text(), QStringLiteral("&Visualiza"));
    old.hide();
}

TEST(ListWindow, OlderListAppliesAnExtraCondition)
{
    Records t;
    TF_EntryGrid2 old;
    old.MainTable = t.q.get();
    old.show();
    // The query already ends in ORDER BY id, so the condition has to be worked in and cannot just
    // be added at the end. Of 450 and 380 only the first passes.
    old.AplicaFiltro(QStringLiteral("peso > 400"));
    EXPECT_EQ(t.q->RecordCount(), 1);
    EXPECT_EQ(old.ULTIMA_CONDICAO_EXTRA, QStringLiteral("peso > 400"));
    EXPECT_EQ(old.GetSQLPrincipal(), QStringLiteral("SELECT id, nome, peso FROM animal ORDER BY id"));
    // An empty condition takes the filter away and brings both rows back.
    old.AplicaFiltro(QString());
    EXPECT_EQ(t.q->RecordCount(), 2);

    // The filter button: a cancelled dialog changes nothing; a confirmed criterion is kept.
    t.script->expectWindow(QStringLiteral("TF_FiltroGlobal"), [](QDialog& d) { d.reject(); });
    old.B_Filtro->click();
    EXPECT_EQ(t.q->RecordCount(), 2);
    EXPECT_TRUE(old.GetCriterioFiltro().isEmpty());
    t.script->expectWindow(QStringLiteral("TF_FiltroGlobal"), [](QDialog& d) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(d);
        // Only Vaca, with 380, meets this.
        filtro.MemoWhere->setPlainText(QStringLiteral("peso < 400"));
        filtro.B_OK->click();
    });
    old.B_Filtro->click();
    EXPECT_EQ(t.q->RecordCount(), 1);
    EXPECT_EQ(old.GetCriterioFiltro(), QStringLiteral("peso < 400"));
    // A criterion the server refuses only when it reads rows: the error, and the list as it was.
    const QString sql = t.q->SQL().Text();
    t.script->expectWindow(QStringLiteral("TF_FiltroGlobal"), [](QDialog& d) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(d);
        // The server receives a pattern ending in a lone backslash, an escape with nothing after
        // it. PostgreSQL reports that when it compares a row, so the statement itself is accepted
        // first.
        filtro.MemoWhere->setPlainText(QStringLiteral("nome like '%\\'"));
        filtro.B_OK->click();
    });
    old.B_Filtro->click();
    EXPECT_EQ(t.errors.size(), 1);
    // The failed query must be replaced by the earlier one and opened again, or the user would be
    // left with a closed list.
    EXPECT_TRUE(t.q->Active());
    EXPECT_EQ(t.q->RecordCount(), 1);
    EXPECT_EQ(t.q->SQL().Text(), sql);
    // The refused text is not kept as the criterion, so the dialog and the list still agree.
    EXPECT_EQ(old.GetCriterioFiltro(), QStringLiteral("peso < 400"));
    old.hide();
}

TEST(ListWindow, RefreshesTheCurrentRowWithoutWriting)
{
    Records t;
    TF_EntryGrid2 old;
    old.MainTable = t.q.get();
    old.show();
    // Another row's change waits for its save meanwhile.
    t.q->Last();
    t.q->Edit();
    t.q->FieldByName(QStringLiteral("peso")).setAsFloat(395);
    t.q->Post();
    // Changes row 1 outside the query, which goes on holding the old name until it is refreshed.
    t.db.exec(QStringLiteral("UPDATE animal SET nome = 'Boi Gordo' WHERE id = 1"));
    t.q->First();
    // The argument names the key field by which the current row is looked up.
    old.AtualizaValueFields(QStringLiteral("id"));
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Boi Gordo"));
    // A refreshed row must not count as edited, or the next save would write it back.
    EXPECT_EQ(t.q->RowUpdateStatus(), cg::UpdateStatus::Unmodified);
    // The refresh must leave the update statement as it was, since the waiting change of row 2
    // still needs it.
    EXPECT_EQ(t.upd.ModifySQL().Text(), QStringLiteral("UPDATE animal SET id = :id, nome = :nome, peso = :peso WHERE id = :OLD_id"));
    ASSERT_TRUE(t.q->UpdatesPending());
    EXPECT_EQ(t.committed(QStringLiteral("SELECT peso FROM animal WHERE id = 2")).toInt(), 380);
    // Sends the waiting change first; CommitUpdates then clears the cache, so the change is not
    // sent twice.
    t.q->ApplyUpdates();  // the pending change goes through its own statement, and only it
    t.q->CommitUpdates();
    // Weight and name joined into one text show in a single read that 395 arrived and the name
    // stayed.
    EXPECT_EQ(t.committed(QStringLiteral("SELECT peso || nome FROM animal WHERE id = 2")).toString(),
              QStringLiteral("395Vaca"));
    EXPECT_EQ(t.committedName(1), QStringLiteral("Boi Gordo"));
    t.db.exec(QStringLiteral("DELETE FROM animal WHERE id = 2"));
    t.q->Last();
    // The row no longer exists on the server. The refresh finds nothing and keeps the values
    // already shown instead of blanking them.
    old.AtualizaValueFields(QStringLiteral("id"));
    EXPECT_EQ(t.q->FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Vaca"));
    old.hide();
}

} // namespace
