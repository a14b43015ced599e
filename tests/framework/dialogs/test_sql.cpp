// The SQL that the lookups and filters build, without a window.
#include "framework/dialogs/C_FiltroGlobal.h"
#include "framework/dialogs/C_FiltroGlobal2.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/db/SqlTemplate.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <gtest/gtest.h>

namespace {
// Reads the literals as UTF-8, which keeps the accented column names and values intact.
QString s(const char* text) { return QString::fromUtf8(text); }
// Passes a list of lines through SqlTemplate and back, so that a test can apply a search condition
// to plain lines. The caller's list is replaced by the result.
void condicaoNasLinhas(QStringList& linhas, const QString& condicao)
{
    cg::SqlTemplate t(linhas);
    AplicaCondicaoPesquisa(t, condicao);
    linhas = t.lines();
}
} // namespace

TEST(LookupSql, WrapsTheSelectBetweenTheMarkers)
{
    // The ordering column is trimmed and quoted, while the inner select goes in untouched.
    // Wrapping it as a derived table lets the later WHERE and ORDER BY use its aliases, such as
    // "Código".
    EXPECT_EQ(SqlPesquisa(s("SELECT CODIGO \"Código\" FROM ESPECIE"), s("  Descrição ")),
              (QStringList{s("SELECT * FROM ("), s("SELECT CODIGO \"Código\" FROM ESPECIE"), s(") PESQUISA"),
                           s("/* Clausula WHERE */"), s("/* Clausula ORDER BY */"), s("ORDER BY \"Descrição\"")}));
    // A blank ordering column adds no ORDER BY line. The three wrapper lines and the two markers
    // remain, so a search or an ordering can still be put in place later.
    EXPECT_EQ(SqlPesquisa(s("SELECT 1 FROM DUAL"), s(" ")).size(), 5);
}

// The condition is returned in two parts: a line that holds just the placeholder, and the value to
// bind to it. What the user types thus stays out of the SQL text.
TEST(LookupSql, SearchConditionBindsTheValue)
{
    struct Case { const char* coluna; const char* op; const char* texto; ModoPesquisa modo; const char* linha; const char* valor; };
    // The operator decides where the percent signs go and the mode changes the case of both sides:
    // " joão" with a tab after it is trimmed, raised and wrapped into %JOÃO%, compared with UPPER
    // of the column. With Identico, LIKE still casts the column to text, but ">=" compares the
    // bare column. A quote inside a column name is doubled, and an empty text still gives a
    // condition.
    const Case cases[] = {
        {"Descrição", "Contendo", " joão\t", ModoPesquisa::Maiusculas,
         "WHERE UPPER(CAST(\"Descrição\" AS VARCHAR)) LIKE :PESQUISA_VALOR", "%JOÃO%"},
        {"Nome", "Iniciado", "ÁGUA", ModoPesquisa::Minusculas,
         "WHERE LOWER(CAST(\"Nome\" AS VARCHAR)) LIKE :PESQUISA_VALOR", "água%"},
        {"Nome", "Finalizado", "Boi", ModoPesquisa::Identico,
         "WHERE CAST(\"Nome\" AS VARCHAR) LIKE :PESQUISA_VALOR", "%Boi"},
        {"Código", ">=", "5", ModoPesquisa::Identico, "WHERE \"Código\" >= :PESQUISA_VALOR", "5"},
        {"Có\"d", "<>", "x') or 1=1 --", ModoPesquisa::Identico,
         "WHERE \"Có\"\"d\" <> :PESQUISA_VALOR", "x') or 1=1 --"},
        {"Nome", "=", "", ModoPesquisa::Maiusculas, "WHERE UPPER(CAST(\"Nome\" AS VARCHAR)) = :PESQUISA_VALOR", ""},
    };
    for (const Case& c : cases) {
        const CondicaoPesquisa r = MontaCondicaoPesquisa(s(c.coluna), s(c.op), s(c.texto), c.modo);
        EXPECT_EQ(r.linha, s(c.linha)) << c.coluna << ' ' << c.op;
        EXPECT_EQ(r.valor, s(c.valor)) << c.coluna << ' ' << c.op;
    }
    // The operator does become part of the SQL text, so one that is not known is refused with an
    // exception instead of being copied.
    EXPECT_THROW(Predicado(s("DROP"), s("x")), cg::Error);
}

TEST(LookupSql, SearchesAndOrderingsReplaceOnlyTheirOwnLines)
{
    // Starts with both markers and no ordering, so the steps below show a first insertion as well
    // as a replacement.
    cg::SqlTemplate sql(SqlPesquisa(s("SELECT * FROM T"), {}));
    AplicaCondicaoPesquisa(sql, s("WHERE A"));
    sql.orderBy(s("Nome"));
    // The second condition takes the place of the first instead of being added to it, and leaves
    // the ordering set in between alone.
    AplicaCondicaoPesquisa(sql, s("WHERE B"));
    EXPECT_EQ(sql.lines(), (QStringList{s("SELECT * FROM ("), s("SELECT * FROM T"), s(") PESQUISA"), s("/* Clausula WHERE */"),
                                        s("WHERE B"), s("/* Clausula ORDER BY */"), s("ORDER BY \"Nome\"")}));
    sql.orderBy(s("Código"));
    // Skips the three wrapper lines and the WHERE marker, which puts the condition first.
    EXPECT_EQ(sql.lines().mid(4), (QStringList{s("WHERE B"), s("/* Clausula ORDER BY */"), s("ORDER BY \"Código\"")}));
    // The comparison ignores case and the last match wins: both "rowid" at 0 and "RowId" at 2
    // qualify, and 2 is returned. No match gives -1.
    EXPECT_EQ(PosicaoRowid({s("rowid"), s("A"), s("RowId"), s("B")}), 2);
    EXPECT_EQ(PosicaoRowid({s("A")}), -1);
}

namespace {
// The columns the filter tests accept, with the types that decide how a value is written. Some
// tests pick them by position, 0 for the string, 1 for the integer and 2 for the date, so the
// order matters.
const QList<ColunaFiltro> kColunas{{s("NOME"), cg::ftString}, {s("CODIGO"), cg::ftInteger},
                                   {s("DATA"), cg::ftDateTime}, {s("PESO"), cg::ftFloat}};
// The arguments are connector, column, operator and one or two values; the second value serves
// ENTRE.
CriterioFiltro crit(const char* con, const char* campo, const char* op, const char* v1, const char* v2 = "")
{
    return {s(con), s(campo), s(op), s(v1), s(v2)};
}
}

TEST(FilterSql, CriteriaLinesQuoteAndTypeEveryValue)
{
    // The first criterion has no connector in the output, and each later one starts with its own,
    // E as AND and OU as OR. The quote in O'BRIEN is doubled, the number list loses its blanks,
    // and the dates are trimmed before they go into TO_DATE.
    EXPECT_EQ(LinhasCriterio({crit("E", "NOME", "CONTENDO", "O'BRIEN"), crit("OU", "CODIGO", "DENTRO", "1, 2, 3"),
                              crit("E", "DATA", "ENTRE", "01/01/2024", " 31/01/2024 ")},
                             kColunas),
              (QStringList{s("/* Clausula WHERE */"), s("WHERE "), s("  \"NOME\" LIKE '%O''BRIEN%'"),
                           s("OR  \"CODIGO\" IN (1,2,3)"),
                           s("AND  \"DATA\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/01/2024', 'DD-MM-YYYY')")}));

    struct Case { CriterioFiltro c; const char* linha; };
    // The connector of a lone criterion is ignored. A list of strings may come quoted or bare, and
    // 'A','B' and A, B give the same result. A column is found whatever its case but written as
    // declared, so nome becomes "NOME". The day and month of 5/3/2024 are padded to 05/03/2024,
    // and NULO ignores the value.
    const Case cases[] = {
        {crit("OU", "NOME", "IGUAL", "x') or 1=1 --"), "  \"NOME\" = 'x'') or 1=1 --'"},
        {crit("E", "NOME", "DENTRO", "'A','B'"), "  \"NOME\" IN ('A','B')"},
        {crit("E", "NOME", "DENTRO", "A, B"), "  \"NOME\" IN ('A','B')"},
        {crit("E", "nome", "INICIADO", " JO"), "  \"NOME\" LIKE 'JO%'"},
        {crit("E", "NOME", "FINALIZADO", "SA"), "  \"NOME\" LIKE '%SA'"},
        {crit("E", "PESO", "MAIOR IGUAL", "-12.5"), "  \"PESO\" >= -12.5"},
        {crit("E", "CODIGO", "DIFERENTE", "7"), "  \"CODIGO\" <> 7"},
        {crit("E", "CODIGO", "MENOR", "7"), "  \"CODIGO\" < 7"},
        {crit("E", "DATA", "MAIOR", "05/03/2024"), "  \"DATA\" > TO_DATE('05/03/2024', 'DD-MM-YYYY')"},
        {crit("E", "DATA", "MENOR", "5/3/2024"), "  \"DATA\" < TO_DATE('05/03/2024', 'DD-MM-YYYY')"},
        {crit("E", "DATA", "NULO", "ignorado"), "  \"DATA\" IS NULL "},
    };
    // Index 2 is the criterion itself, after the marker and the WHERE line. value() gives an empty
    // string if the list is shorter, so the comparison fails instead of the access.
    for (const Case& c : cases)
        EXPECT_EQ(LinhasCriterio({c.c}, kColunas).value(2), s(c.linha)) << c.linha;
}

TEST(FilterSql, RefusedCriteria)
{
    // The flag data tells whether a date was the reason for the refusal; it must be true for bad
    // dates and false for any other cause.
    struct Case { CriterioFiltro c; bool data; };
    // A LIKE operator on a number, text where a number belongs, a column that is not in the list,
    // a day February does not have, and an ENTRE whose first date is good but whose second is not.
    const Case cases[] = {
        {crit("E", "CODIGO", "CONTENDO", "5"), false},
        {crit("E", "CODIGO", "IGUAL", "1 OR 1=1"), false},
        {crit("E", "CODIGO", "DENTRO", "1, 2); DELETE FROM T; --"), false},
        {crit("E", "NAO_EXISTE", "IGUAL", "1"), false},
        {crit("E", "NOME\" = 'x' OR \"NOME", "IGUAL", "1"), false},
        {crit("E", "DATA", "IGUAL", "31/02/2024"), true},
        {crit("E", "DATA", "ENTRE", "01/01/2024", "amanhã"), true},
    };
    for (const Case& c : cases) {
        try {
            LinhasCriterio({c.c}, kColunas);
            // Reached when the criterion was accepted, which is the failure here.
            ADD_FAILURE() << c.c.valor1.toStdString();
        } catch (const CriterioInvalido& e) {
            EXPECT_EQ(e.data, c.data) << c.c.valor1.toStdString();
        }
    }
}

TEST(FilterSql, RewritesTheConditionAndKeepsTheOrderingTail)
{
    // A statement that already went through a filter: its old condition on NOME has to disappear
    // while the select and the ordering stay.
    const QStringList lista{s("SELECT NOME FROM T /*PRG# 1*/"), s("/* Clausula WHERE */"), s("WHERE "),
                            s("  \"NOME\" = 'A'"), s("/* Clausula ORDER BY */"), s("ORDER BY NOME")};
    const SqlFiltro f = MontaSqlFiltro(lista, {crit("E", "CODIGO", "IGUAL", "3")}, kColunas);
    EXPECT_EQ(f.sql, (QStringList{s("SELECT NOME FROM T /*PRG# 1*/"), s("/* Clausula WHERE */"), s("WHERE "),
                                  s("  \"CODIGO\" = 3"), s("/* Clausula ORDER BY */"), s("ORDER BY NOME")}));
    // The teste variant lets the server check the statement without returning rows. It has five
    // lines because the ordering tail is left out: select, marker, WHERE, criterion and the false
    // condition.
    EXPECT_EQ(f.teste.last(), s("AND 1 = 0"));
    EXPECT_EQ(f.teste.size(), 5);

    // Without criteria the WHERE marker goes too, and teste gets a WHERE of its own, since there
    // is no condition to attach an AND to.
    const SqlFiltro vazio = MontaSqlFiltro(lista, {}, kColunas);
    EXPECT_EQ(vazio.sql, (QStringList{s("SELECT NOME FROM T /*PRG# 1*/"), s("/* Clausula ORDER BY */"), s("ORDER BY NOME")}));
    EXPECT_EQ(vazio.teste, (QStringList{s("SELECT NOME FROM T /*PRG# 1*/"), s("WHERE 1 = 0")}));
}

TEST(FilterSql, MarkerTextInsideAValueIsNotAMarker)
{
    // The statement as the list holds it after a filter on a value carrying a marker's text; a
    // value with a line break spans lines once the statement is read back as text.
    const QString w = s("/* Clausula WHERE */"), o = s("/* Clausula ORDER BY */");
    // In order: a marker within one line of a literal; a WHERE marker alone on a line inside an
    // open literal; the ordering marker with an ORDER BY line inside one; and a doubled quote,
    // which must not be taken for the literal's end. A line counts as a marker only if no literal
    // is open when it starts.
    const QStringList cases[] = {
        {s("SELECT NOME FROM T"), w, s("WHERE "), s("  \"NOME\" = '/* Clausula WHERE */'"), o, s("ORDER BY NOME")},
        {s("SELECT NOME FROM T"), w, s("WHERE "), s("  \"NOME\" = 'x"), w, s("'"), o, s("ORDER BY NOME")},
        {s("SELECT NOME FROM T"), w, s("WHERE "), s("  \"NOME\" = 'x"), o, s("ORDER BY 2'"), o, s("ORDER BY NOME")},
        {s("SELECT NOME FROM T"), w, s("WHERE "), s("  \"NOME\" = 'it''s"), s(" /* Clausula WHERE */ "), s("'"), o,
         s("ORDER BY NOME")},
    };
    for (const QStringList& lista : cases) {
        EXPECT_EQ(MontaSqlFiltro(lista, {crit("E", "CODIGO", "IGUAL", "3")}, kColunas).sql,
                  (QStringList{s("SELECT NOME FROM T"), w, s("WHERE "), s("  \"CODIGO\" = 3"), o, s("ORDER BY NOME")}))
            << lista.join(QLatin1Char('|')).toStdString();
    }
    // The same rule for a lookup's statement: the second WHERE marker lies inside the literal
    // 'a...', so the replaced part must run to the ordering marker after the closing quote.
    QStringList pesquisa{s("SELECT * FROM ("), s("SELECT NOME FROM T"), s(") PESQUISA"), w, s("WHERE NOME = 'a"), w,
                         s("'"), o, s("ORDER BY NOME")};
    condicaoNasLinhas(pesquisa, s("WHERE B"));
    EXPECT_EQ(pesquisa, (QStringList{s("SELECT * FROM ("), s("SELECT NOME FROM T"), s(") PESQUISA"), w, s("WHERE B"), o,
                                     s("ORDER BY NOME")}));
}

// The user's text is split into tokens and written anew instead of being copied. Column names are
// matched without regard to case and come out quoted, keywords come out in capitals, and single
// blanks separate the pieces. A token outside the accepted kinds makes the check throw.
TEST(OlderFilterSql, CriterionTextPassesOnlyColumnsAndLiterals)
{
    struct Case { const char* texto; const char* saida; };
    // A literal is kept as one piece, so the quote pair and the dashes in '%x'') or 1=1 --%'
    // remain plain text. TO_DATE passes although a parenthesis follows the name, and comes out
    // with blanks around its parts.
    const Case aceitos[] = {
        {" \"NOME\" = 'O''BRIEN' AND ( codigo >= 10 OR \"PESO\" < 2.5 )",
         "\"NOME\" = 'O''BRIEN' AND ( \"CODIGO\" >= 10 OR \"PESO\" < 2.5 )"},
        {"\"DATA\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/01/2024', 'DD-MM-YYYY')",
         "\"DATA\" BETWEEN TO_DATE ( '01/01/2024' , 'DD-MM-YYYY' ) AND TO_DATE ( '31/01/2024' , 'DD-MM-YYYY' )"},
        {"nome like '%x'') or 1=1 --%' and data is not null", "\"NOME\" LIKE '%x'') or 1=1 --%' AND \"DATA\" IS NOT NULL"},
        // Negative numbers, as the comparison buttons write them.
        {" \"PESO\" < -2.5 OR codigo=-1", "\"PESO\" < -2.5 OR \"CODIGO\" = -1"},
    };
    for (const Case& c : aceitos)
        EXPECT_EQ(CondicaoSegura(s(c.texto), kColunas), s(c.saida));
    // Refused are a second statement, comments, other functions, a column not in the list, an
    // unclosed literal, a number with an exponent, a subquery, and a minus sign that does not lead
    // a number.
    const char* recusados[] = {
        "NOME = 'A'; DELETE FROM T", "1 = 1 -- x", "NOME = 'A' /* x */", "pg_sleep(5) IS NULL",
        "\"SENHA\" = 'x'", "NOME = 'sem fim", "CODIGO = 1e5", "NOME = (SELECT 1)", "CODIGO = 1 --1", "CODIGO = -x",
        // A column's name followed by "(" would call the server function of that name.
        "nome ( 'abcdef' ) = 6", "\"NOME\"('abcdef') = 6", "codigo\n(1) = 1",
    };
    for (const char* r : recusados)
        EXPECT_THROW(CondicaoSegura(s(r), kColunas), cg::Error) << r;
    // A list whose unaliased length(...) column is named "length".
    const QList<ColunaFiltro> comLength{{s("length"), cg::ftInteger}};
    // Being in the column list is not enough: the parenthesis after the name turns it into a call.
    // The next line uses the same name as a plain column, and there the parentheses just group.
    EXPECT_THROW(CondicaoSegura(s("length ( 'abcdef' ) = 6"), comLength), cg::Error);
    EXPECT_EQ(CondicaoSegura(s("length = 6 AND ( length > 1 )"), comLength), s("\"length\" = 6 AND ( \"length\" > 1 )"));
}

TEST(OlderFilterSql, NumbersOfOtherScriptsAndStrayParenthesesAreRefusedAtOnce)
{
    // Each text is checked on a worker so that a check that never returns fails instead of hanging.
    const char* recusados[] = {
        "codigo = ١", "codigo = １", "codigo = 1٢", "١٢ = codigo OR 1 = 1",
        "1 = 1 ) OR ( 1 = 1", ") OR (", "( codigo = 1", "codigo = 1 ) AND ( ( 1 = 1",
    };
    for (const char* r : recusados) {
        // Shared with the worker, because the test may give up and return while the thread still
        // runs; the promise must then outlive this loop.
        auto resposta = std::make_shared<std::promise<bool>>();
        std::future<bool> recusado = resposta->get_future();
        // The text is captured by value for the same reason.
        std::thread([resposta, texto = s(r)] {
            try {
                CondicaoSegura(texto, kColunas);
                resposta->set_value(false);
            } catch (const cg::Error&) {
                resposta->set_value(true);
            }
        }).detach();
        // The thread is detached, since joining it would wait for as long as the check runs. After
        // a timeout the test stops there, so that no further workers are started.
        if (recusado.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "no answer within 5 s: " << r;
            return;
        }
        EXPECT_TRUE(recusado.get()) << r;
    }
    // Nested groups in the right order pass, and the parenthesis inside 'x)' is not counted.
    EXPECT_EQ(CondicaoSegura(s("( ( codigo = 1 ) OR ( nome = 'x)' ) )"), kColunas),
              s("( ( \"CODIGO\" = 1 ) OR ( \"NOME\" = 'x)' ) )"));
}

TEST(OlderFilterSql, ComposesTheWrappedCommandAndTheOrderingPieces)
{
    // The user's text is blank, so just the extra condition is used. It goes in as given: ATIVO is
    // not in kColunas and is neither refused nor quoted.
    const ComandoFiltro extra = MontaComandoFiltro(s("SELECT * FROM T"), s("  "), s("ATIVO = 1"), {}, kColunas);
    EXPECT_EQ(extra.sql, s("SELECT * FROM ( SELECT * FROM T) X where (ATIVO = 1)"));
    EXPECT_EQ(extra.teste, s("SELECT * FROM ( SELECT * FROM T) X where (ATIVO = 1) and 1 = 0"));

    // Each condition gets its own parentheses, so an OR inside one cannot reach into the other.
    // The user's part and the ordering columns are rewritten with quotes, and the direction stays
    // outside them.
    const ComandoFiltro ambos = MontaComandoFiltro(s("SELECT * FROM T"), s("codigo = 1"), s("ATIVO = 1"),
                                                   {s("NOME"), s("DATA desc")}, kColunas);
    EXPECT_EQ(ambos.sql, s("SELECT * FROM ( SELECT * FROM T) X where (\"CODIGO\" = 1) AND (ATIVO = 1)"
                           "/* Clausula ORDER BY */ order by \"NOME\",\"DATA\" desc"));
    // With no condition at all, teste still needs a WHERE to hold the false comparison.
    const ComandoFiltro nada = MontaComandoFiltro(s("SELECT * FROM T"), {}, {}, {}, kColunas);
    EXPECT_EQ(nada.teste, s("SELECT * FROM ( SELECT * FROM T) X where 1 = 0"));

    EXPECT_EQ(PecaExpressao(kColunas[0], s("="), s(" O'BRIEN ")), s(" \"NOME\" = 'O''BRIEN'"));
    // Text that is not a number is written as a quoted literal even for an integer column, so the
    // "or" inside it remains data. An empty value gives no piece, and an impossible date throws.
    EXPECT_EQ(PecaExpressao(kColunas[1], s(">"), s("1 or 1=1")), s(" \"CODIGO\" > '1 or 1=1'"));
    EXPECT_EQ(PecaExpressao(kColunas[1], s(">"), {}), QString());
    EXPECT_THROW(PecaExpressao(kColunas[2], s("="), s("32/01/2024")), CriterioInvalido);
    // The number chooses where the percent sign goes: 1 after the text, 2 on both sides, 3 before
    // it. The text is trimmed and its quotes doubled first.
    EXPECT_EQ(PecaExpressaoLike(s("NOME"), 1, s(" d'a ")), s(" \"NOME\" like 'd''a%'"));
    EXPECT_EQ(PecaExpressaoLike(s("NOME"), 2, s("x")), s(" \"NOME\" like '%x%'"));
    EXPECT_EQ(PecaExpressaoLike(s("NOME"), 3, s("x")), s(" \"NOME\" like '%x'"));
    EXPECT_EQ(PecaPeriodo(kColunas[1], s("1"), s("9")), s(" \"CODIGO\" BETWEEN 1 AND 9"));
}

TEST(OlderLookupSql, TitleClickTogglesTheDirectionAndKeepsTheCondition)
{
    const QString base = s("select CODIGO, NOME from T\nwhere NOME like :wordsearch\n");
    // The function receives just the statement and the column, so the direction in force is
    // carried in the text itself. Feeding each result to the next call gives ASC, DESC and ASC
    // again.
    const QString um = ReordenaSqlPesquisa(base, s("NOME"));
    // simplified() folds line breaks and runs of blanks, so the layout of the statement does not
    // matter to this check.
    EXPECT_EQ(um.simplified(), s("select CODIGO, NOME from T where NOME like :wordsearch order by \"NOME\" ASC /* ORDER ASC */"));
    const QString dois = ReordenaSqlPesquisa(um, s("NOME"));
    EXPECT_EQ(dois.simplified(), s("select CODIGO, NOME from T where NOME like :wordsearch order by \"NOME\" DESC /* ORDER DESC */"));
    EXPECT_TRUE(ReordenaSqlPesquisa(dois, s("NOME")).endsWith(s("order by \"NOME\" ASC /* ORDER ASC */")));
    EXPECT_EQ(ReordenaSqlPesquisa(s("select * from T"), s("X")), s("select * from T order by \"X\" ASC /* ORDER ASC */"));
}

// The built statements on the real server: bound and quoted values find what they should and
// change nothing.
TEST(SqlOnTheServer, ValuesNeverChangeTheStatement)
{
    cgtest::TestDatabase db;
    QSqlDatabase con = db.connectOwner();
    QSqlQuery setup(con);
    ASSERT_TRUE(setup.exec(s("CREATE TABLE pessoa (codigo numeric, nome varchar(40), data timestamp)")))
        << setup.lastError().text().toStdString();
    // The rows are chosen for their edges: accents and mixed case, a quote, two times on the same
    // day, a missing date, and the codes 2 and 12, which share a digit.
    ASSERT_TRUE(setup.exec(s("INSERT INTO pessoa VALUES (1, 'JOÃO', '2024-01-31 00:00'), (2, 'O''BRIEN', '2024-01-31 10:00'),"
                             "(3, 'MARIA', '2024-02-01'), (12, 'joana', NULL)")));
    // Runs the statement and counts its rows. On an error it returns -1, which no expected count
    // equals, so the calling check fails as well.
    auto count = [&](const QStringList& lines, const QString& value = QString(), bool bind = false) {
        QSqlQuery q(con);
        if (!q.prepare(lines.join(QLatin1Char('\n')))) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return -1;
        }
        // Filters write their values into the text, so just the lookups have a parameter to bind.
        if (bind)
            q.bindValue(QLatin1Char(':') + kParametroPesquisa, value);
        if (!q.exec()) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return -1;
        }
        int n = 0;
        while (q.next())
            ++n;
        return n;
    };
    const QString select = s("SELECT codigo \"Código\", nome \"Nome\" FROM pessoa");
    struct Case { const char* coluna; const char* op; const char* texto; ModoPesquisa modo; int linhas; };
    // "jo" raised to JO% finds JOÃO and joana, while JOA% finds only joana. Contendo 2 works on
    // the number through its cast and finds 2 and 12. "Código" < 3 finds two rows, which shows a
    // numeric comparison: as text, 12 would also come before 3.
    const Case lookups[] = {
        {"Nome", "Contendo", "joão", ModoPesquisa::Maiusculas, 1},
        {"Nome", "Iniciado", "jo", ModoPesquisa::Maiusculas, 2},
        {"Nome", "Iniciado", "JOA", ModoPesquisa::Maiusculas, 1},
        {"Nome", "Contendo", "x') or 1=1 --", ModoPesquisa::Maiusculas, 0},
        {"Nome", "=", "x' or '1'='1", ModoPesquisa::Identico, 0},
        {"Código", "Contendo", "2", ModoPesquisa::Maiusculas, 2},
        {"Código", "=", "12", ModoPesquisa::Identico, 1},
        {"Código", "<", "3", ModoPesquisa::Identico, 2},
        // A backslash stands for itself, at the end of the text too.
        {"Nome", "Contendo", "joão\\", ModoPesquisa::Maiusculas, 0},
        {"Nome", "Finalizado", "\\", ModoPesquisa::Identico, 0},
        {"Nome", "Iniciado", "O\\'B", ModoPesquisa::Maiusculas, 0},
    };
    for (const Case& c : lookups) {
        // Built afresh for each case, so no condition is left over from the one before.
        QStringList sql = SqlPesquisa(select, s("Nome"));
        const CondicaoPesquisa cond = MontaCondicaoPesquisa(s(c.coluna), s(c.op), s(c.texto), c.modo);
        condicaoNasLinhas(sql, cond.linha);
        EXPECT_EQ(count(sql, cond.valor, true), c.linhas) << c.coluna << ' ' << c.op << ' ' << c.texto;
    }

    const QStringList lista{s("SELECT * FROM pessoa"), s("/* Clausula WHERE */"), s("/* Clausula ORDER BY */"),
                            s("ORDER BY codigo")};
    // The names are in lower case because the filter quotes them as declared, and PostgreSQL
    // stores the table's unquoted names in lower case.
    const QList<ColunaFiltro> colunas{{s("codigo"), cg::ftFloat}, {s("nome"), cg::ftString}, {s("data"), cg::ftDateTime}};
    struct Filtro { QList<CriterioFiltro> criterios; int linhas; };
    // ENTRE up to 31/01/2024 ends at midnight of that day: JOÃO at 00:00 is found and O'BRIEN at
    // 10:00 is not. The last filter mixes a quoted and a bare name in one list, and its OU adds
    // joana, the row without a date, for three in all.
    const Filtro filtros[] = {
        {{crit("E", "nome", "CONTENDO", "O'BRIEN")}, 1},
        {{crit("E", "nome", "IGUAL", "x') or 1=1 --")}, 0},
        {{crit("E", "codigo", "DENTRO", "1, 2, 3")}, 3},
        {{crit("E", "data", "ENTRE", "01/01/2024", "31/01/2024")}, 1},
        {{crit("E", "nome", "FINALIZADO", "x\\")}, 0},
        {{crit("E", "nome", "INICIADO", "\\")}, 0},
        {{crit("E", "nome", "DENTRO", "'JOÃO', MARIA"), crit("OU", "data", "NULO", "")}, 3},
    };
    for (const Filtro& f : filtros) {
        const SqlFiltro sql = MontaSqlFiltro(lista, f.criterios, colunas);
        // The teste variant returns no rows by design, so zero or more means that the server
        // accepted and ran it.
        EXPECT_GE(count(sql.teste), 0) << sql.teste.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(count(sql.sql), f.linhas) << sql.sql.join(QLatin1Char(' ')).toStdString();
    }
    // A NUL, which no text of the server holds, is refused with a message before any statement.
    const CriterioFiltro nulo{s("E"), s("nome"), s("CONTENDO"), s("a") + QChar(0) + s("b"), {}};
    // The criterion is built without crit, whose C strings would end at the NUL and lose the rest.
    EXPECT_THROW(MontaSqlFiltro(lista, {nulo}, colunas), cg::Error);
    EXPECT_THROW(PecaExpressaoLike(s("NOME"), 2, s("a") + QChar(0) + s("b")), cg::Error);
    // CONTENDO on a number never reaches the server.
    EXPECT_THROW(MontaSqlFiltro(lista, {crit("E", "codigo", "CONTENDO", "1")}, colunas), CriterioInvalido);
    // The four rows are still there after the statements above, including those whose values carry
    // SQL text.
    EXPECT_EQ(count({s("SELECT * FROM pessoa")}), 4);
}
