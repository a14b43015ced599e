// The criteria filter of the list windows, offscreen on the real server.
#include "framework/dialogs/C_FiltroGlobal.h"
#include "framework/dialogs/C_FiltroGlobal2.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the two criteria filters on a real table and checks both the SQL they write and the rows
// it returns. The fixture opens a list query with marker lines and an empty query, kept, that
// carries the criteria from one filter to the next. For the newer dialog, filtra scripts the
// answers and calls FiltraLista, then codigos reads the rewritten list. The older dialog returns a
// statement from Filtro, which the tests run on a query of their own. Answers must be scripted
// before the call that opens the window; falha turns a complaint of the script into a test
// failure.
auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };

class Filtro : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase c = db.connectOwner(QStringLiteral("host_filtro"));
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE pessoa (codigo numeric, nome varchar(40), data timestamp)")));
        // Each row serves a case: a quote inside a name, a time of day on the last day of January,
        // missing dates, and code 40, which the list's limit of 20 hides.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO pessoa VALUES (1, 'JOÃO', '2024-01-31 00:00'),"
                                          " (2, 'O''BRIEN', '2024-01-31 10:00'), (3, 'MARIA', '2024-02-01'),"
                                          " (12, 'joana', NULL), (40, 'FORA', NULL)")));
        base = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        // Attach takes the name of the Qt connection opened above, and the queries then find the
        // database as Data_Base.
        base->Attach(QStringLiteral("host_filtro"));
        lista.setDatabaseName(QStringLiteral("Data_Base"));
        // The list's own condition sits inside the derived table T, out of reach of what is
        // written at the markers. Each marker has a line to itself, and the closing ORDER BY gives
        // codigos a fixed order.
        lista.SQL().setLines({QStringLiteral("SELECT * FROM (SELECT codigo, nome, data FROM pessoa WHERE codigo < :limite) T"),
                              QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                              QStringLiteral("ORDER BY codigo")});
        // Set before Open; the list then starts with codes 1, 2, 3 and 12.
        lista.ParamByName(QStringLiteral("limite")).setAsInteger(20);
        lista.Open();
        kept.setDatabaseName(QStringLiteral("Data_Base"));
        // The condition 1 = 0 returns no row, but the rpad calls still give the five text columns
        // and their widths, one for each part of a criterion.
        kept.SQL().setLines({QStringLiteral("select rpad(' ',2) conector, rpad(' ',30) campo, rpad(' ',15) operador,"
                                            " rpad(' ',40) valor1, rpad(' ',40) valor2 from dual where 1 = 0")});
        // No table stands behind these columns, so the criteria live only as cached rows of the
        // query.
        kept.setCachedUpdates(true);
        upd.InsertSQL().setText(QStringLiteral("/* x */"));
        kept.setUpdateObject(&upd);
        kept.Open();
    }

    // Walks the list from the first row and leaves the cursor at the end.
    QList<int> codigos()
    {
        QList<int> r;
        for (lista.First(); !lista.Eof(); lista.Next())
            r << int(lista.FieldByName(QStringLiteral("codigo")).AsInteger());
        return r;
    }

    // Runs the filter button with the criteria typed by `preenche`, answered with OK.
    void filtra(std::function<void(TF_FiltroGlobal2&)> preenche, cg::DialogScript& script, bool ok = true,
                const QString& mensagem = {})
    {
        // Registered first because the dialog is modal: the callback runs while FiltraLista is
        // still waiting for it. The cast relies on the window name matching the class.
        script->expectWindow(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& d) {
            auto& f = static_cast<TF_FiltroGlobal2&>(d);
            preenche(f);
            (ok ? f.B_OK : f.B_Cancela)->click();
        });
        if (!mensagem.isEmpty())
            script->expectMessage(mensagem);
        // Abort is how a filter may end without a result. It is swallowed here, so callers judge a
        // refusal or a cancel by the state of the list.
        try {
            FiltraLista(nullptr, lista, kept);
        } catch (const cg::Abort&) {
        }
    }

    // Declared first and so destroyed last, after the database object and the queries that use it.
    cgtest::TestDatabase db;
    std::unique_ptr<cg::Database> base;
    cg::Query lista;
    cg::Query kept;
    cg::UpdateSQL upd;
};

// The arguments are UTF-8, in the order connector, field, operator, values. The second value is
// needed only for a range such as ENTRE.
CriterioFiltro crit(const char* con, const char* campo, const char* op, const char* v1, const char* v2 = "")
{
    return {QString::fromUtf8(con), QString::fromUtf8(campo), QString::fromUtf8(op), QString::fromUtf8(v1),
            QString::fromUtf8(v2)};
}

} // namespace

TEST_F(Filtro, CriteriaRewriteTheListAndAreOfferedAgain)
{
    cg::DialogScript script(falha);
    filtra([](TF_FiltroGlobal2& f) {
        EXPECT_EQ(f.DBCtrlGrid1->rowCount(), 0);
        f.InsereCriterio(crit("E", "nome", "CONTENDO", "O'BRIEN"));
        f.InsereCriterio(crit("OU", "codigo", "DENTRO", "1, 3, 40"));
    }, script);
    // The name matches row 2 and the set matches 1, 3 and 40, but 40 is not below the limit of 20.
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 3}));   // the list's own parameter still applies
    EXPECT_TRUE(lista.SQL().Text().contains(QStringLiteral("\"nome\" LIKE '%O''BRIEN%'")));

    // The next filter starts from the kept criteria; a cancelled one changes nothing.
    filtra([](TF_FiltroGlobal2& f) {
        // ASSERT leaves only this callback, before the index below could run past the end; filtra
        // still presses the button.
        ASSERT_EQ(f.Criterios().size(), 2);
        EXPECT_EQ(f.Criterios()[1].valor1, QStringLiteral("1, 3, 40"));
        // Emptied and then cancelled, to show that edits in the dialog reach neither the list nor
        // the kept criteria.
        f.DBCtrlGrid1->setRowCount(0);
    }, script, false);
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 3}));

    // A date range: a time of day on the last day falls outside.
    filtra([](TF_FiltroGlobal2& f) {
        f.DBCtrlGrid1->setRowCount(0);
        f.InsereCriterio(crit("E", "data", "ENTRE", "01/01/2024", "31/01/2024"));
    }, script);
    // The upper bound is midnight of the 31st: row 1 at 00:00 is in, row 2 at 10:00 is out, and
    // rows without a date never match.
    EXPECT_EQ(codigos(), (QList<int>{1}));

    // OK without rows removes the filter.
    filtra([](TF_FiltroGlobal2& f) { f.DBCtrlGrid1->setRowCount(0); }, script);
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 3, 12}));
    // The kept criteria go as well, so the next filter would start empty.
    EXPECT_EQ(kept.RecordCount(), 0);
}

TEST_F(Filtro, RefusedCriteriaLeaveTheListAsItWas)
{
    const QString antes = lista.SQL().Text();
    cg::DialogScript script(falha);
    struct Case { CriterioFiltro c; QString mensagem; };
    // An operator that does not suit a number, a value that is not a number, and a month 13. The
    // second would make the condition true for every row if it were pasted in as typed.
    const Case cases[] = {
        {crit("E", "codigo", "CONTENDO", "1"), QStringLiteral("Erro no Critério de Seleção!")},
        {crit("E", "codigo", "IGUAL", "1) or (1=1"), QStringLiteral("Erro no Critério de Seleção!")},
        {crit("E", "data", "IGUAL", "31/13/2024"), QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA")},
        // (A backslash, which the server's patterns once took for an escape, is now a character
        // like any other: the search statements' own table shows it.)
    };
    for (const Case& c : cases) {
        filtra([&](TF_FiltroGlobal2& f) { f.InsereCriterio(c.c); }, script, true, c.mensagem);
        EXPECT_EQ(lista.SQL().Text(), antes);
        EXPECT_TRUE(lista.Active());
        EXPECT_EQ(codigos().size(), 4);
        // A refused criterion is not kept either, so each case starts from an empty dialog.
        EXPECT_EQ(kept.RecordCount(), 0);
    }
    // A hostile text value is a literal: it finds nothing and the table is intact.
    filtra([](TF_FiltroGlobal2& f) { f.InsereCriterio(crit("E", "nome", "IGUAL", "x') or 1=1 --")); }, script);
    EXPECT_TRUE(lista.IsEmpty());
    // Reads the table itself over the fixture's connection, without the limit, hence 5 rows and
    // not 4.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("host_filtro")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM pessoa")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
}

TEST_F(Filtro, OlderFilterComposesCheckedSql)
{
    const QString base = QStringLiteral("SELECT codigo, nome, data FROM pessoa");
    {
        // Hidden, with only the caller's condition.
        TF_FiltroGlobal f;
        f.SQL_MAINTABLE = base;
        f.CONDICAO_EXTRA = QStringLiteral("codigo < 10");
        // With true as second argument no window is shown, so nothing is scripted for this call.
        EXPECT_EQ(f.Filtro(lista, true), QStringLiteral("SELECT * FROM ( ") + base + QStringLiteral(") X where (codigo < 10)"));
        // The list's own parameter is carried over by name, although this base statement has no
        // limite in it.
        EXPECT_EQ(f.ParametersCount, 1);
        EXPECT_EQ(f.ParametersValues[0].nome, QStringLiteral("limite"));
    }
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = base;
    f.setOrdem(QStringLiteral("nome desc"));
    cg::DialogScript script(falha);
    script->expectWindow(QStringLiteral("F_FiltroGlobal"), [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal&>(d);
        EXPECT_EQ(f.ListFieldOrder->count(), 2);   // "nome" is already chosen
        // "=" on the selected column asks for the value and appends the typed literal.
        f.ListFieldWhere->setCurrentRow(f.ListFieldWhere->row(f.ListFieldWhere->findItems(QStringLiteral("nome"), Qt::MatchExactly)[0]));
        // Scripted inside the outer callback, because the input box opens during the click below,
        // while the filter window is still up.
        script->expectWindow(QStringLiteral("InputBox"), [](QDialog& caixa) {
            static_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("O'BRIEN"));
            caixa.accept();
        });
        f.Operadores[0]->click();
        // The column name is quoted and the quote inside the value doubled, so the typed text
        // stays one literal.
        EXPECT_EQ(f.MemoWhere->toPlainText(), QStringLiteral(" \"nome\" = 'O''BRIEN'"));
        // A statement typed into the criterion is refused; the dialog stays open.
        f.MemoWhere->setPlainText(QStringLiteral("nome = 'x'; DELETE FROM pessoa"));
        // The message quotes the text from the first refused term on, here cut after ten
        // characters.
        script->expectMessage(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"
                                             "Termo não permitido no critério: ; DELETE F"));
        f.B_OK->click();
        EXPECT_TRUE(f.isVisible());
        f.MemoWhere->setPlainText(QStringLiteral("nome = 'O''BRIEN' OR codigo = 12"));
        // With "nome" already taken, row 0 is codigo. Unchecked ckDesc adds it ascending, after
        // the descending name.
        f.ListFieldOrder->setCurrentRow(0);
        f.ckDesc->setChecked(false);
        f.B_adicionaClick();
        f.B_OK->click();
        EXPECT_FALSE(f.isVisible());
    });
    const QString sql = f.Filtro(lista, false);
    EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT * FROM ( ") + base + QStringLiteral(") X where (\"nome\" = 'O''BRIEN' OR \"codigo\" = 12)")))
        << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral("order by \"nome\" desc,\"codigo\""))) << sql.toStdString();
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(sql);
    q.Open();
    // Rows 2 and 12. This statement is built on the plain table, so the list's limit plays no
    // part.
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(Filtro, MarkerTextTypedAsAValueLeavesOneConditionForTheNextFilter)
{
    cg::DialogScript script(falha);
    filtra([](TF_FiltroGlobal2& f) { f.InsereCriterio(crit("E", "nome", "IGUAL", "/* Clausula WHERE */")); }, script);
    // No person has that name, so the marker text was compared as a plain value.
    EXPECT_TRUE(lista.IsEmpty());
    filtra([](TF_FiltroGlobal2& f) {
        f.DBCtrlGrid1->setRowCount(0);
        f.InsereCriterio(crit("E", "codigo", "MAIOR", "2"));
    }, script);
    EXPECT_EQ(codigos(), (QList<int>{3, 12}));
    // Whole lines are counted: a second WHERE line would mean the first condition was left behind,
    // and a lost marker would leave the next filter no place to write.
    EXPECT_EQ(lista.SQL().Lines().count(QStringLiteral("WHERE ")), 1) << lista.SQL().Text().toStdString();
    EXPECT_EQ(lista.SQL().Lines().count(QStringLiteral("/* Clausula WHERE */")), 1) << lista.SQL().Text().toStdString();
}

TEST_F(Filtro, OlderFilterTextStaysInsideTheCallersCondition)
{
    // The caller's condition keeps codes below 10 out of reach of whatever is typed.
    // A refused text shows the filter's error with the first term that cannot be read.
    struct Case { const char* texto; QList<int> codigos; const char* recusa; };
    // A null recusa means the text is accepted. "codigo = 12 OR 1 = 1" is true for every row, yet
    // only 1, 2 and 3 are below 10. "1 = 1 ) OR ( 1 = 1" has as many opening as closing
    // parentheses but closes first, which would end the caller's group. The last two use digits of
    // other scripts.
    const Case cases[] = {
        {"codigo = 12 OR 1 = 1", {1, 2, 3}, nullptr},
        {"( codigo = 40 ) OR ( nome = 'JOÃO' )", {1}, nullptr},
        {"1 = 1 ) OR ( 1 = 1", {}, ") OR ( 1 ="},
        {"codigo = 1 ) OR codigo > ( 0", {}, ") OR codig"},
        {"( 1 = 1", {}, "("},
        {"codigo = ١", {}, "١"},
        {"codigo = １", {}, "１"},
    };
    cg::DialogScript script(falha);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        TF_FiltroGlobal f;
        f.SQL_MAINTABLE = QStringLiteral("SELECT codigo, nome, data FROM pessoa");
        f.CONDICAO_EXTRA = QStringLiteral("codigo < 10");
        f.setOrdem(QStringLiteral("codigo"));
        // Put straight into the memo, since the hidden call gives nobody a chance to type.
        f.MemoWhere->setPlainText(QString::fromUtf8(c.texto));
        QString sql;
        bool recusado = false;
        // Expected only for refused texts; a message in an accepted case would be unscripted.
        if (c.recusa)
            script->expectMessage(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"
                                                 "Termo não permitido no critério: ") + QString::fromUtf8(c.recusa));
        try {
            sql = f.Filtro(lista, true);
        } catch (const cg::Abort&) {
            recusado = true;
        }
        EXPECT_EQ(recusado, c.recusa != nullptr);
        // A refusal leaves sql empty, so there is nothing to run.
        if (recusado)
            continue;
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.Open();
        QList<int> r;
        for (q.First(); !q.Eof(); q.Next())
            r << int(q.FieldByName(QStringLiteral("codigo")).AsInteger());
        EXPECT_EQ(r, c.codigos) << sql.toStdString();
    }
}
