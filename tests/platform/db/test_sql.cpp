// The statement reader: parameter scanner and the Oracle-to-PostgreSQL rewrites, without a server.
#include "platform/core/Errors.h"
#include "platform/db/OracleSql.h"
#include "tests/platform/db/Print.h"

#include <gtest/gtest.h>

using namespace cg::sql;

namespace {

// One row of the scanner table: a statement and the parameter names the scanner must report, in
// order of first appearance.
struct ScanCase {
    // UTF-8 text, since some names hold letters such as "ú" and "Ç"; the loop decodes it with
    // fromUtf8 before scanning.
    const char* sql;
    // Names come without the colon and without the quotes of the :"..." form. An empty list means
    // that the statement has no parameter at all.
    QStringList names;
};

} // namespace

TEST(ParamScanner, FindsNamesOutsideQuotesAndComments)
{
    // Names match without regard to case and the first spelling wins, so ":ID", ":id" and ":Id"
    // give the single entry "ID". A doubled colon is an escaped plain one: "x::::int" stands for
    // "x::int" and "::=" for ":=", and neither starts a parameter. Where a quote ends depends on
    // its prefix: in E'\' :no ' the backslash keeps the string open over ":no", while in 'x\' the
    // string closes at once and the ":h" after it counts.
    const ScanCase cases[] = {
        {"select * from t where a = :A and b = :b", {"A", "b"}},
        {"where a = :ID or b = :id or c = :Id", {"ID"}},                       // one parameter
        {"select 'x:y', \"a:b\" from t where c = :c", {"c"}},                   // quotes skipped
        {"select 1 -- :no\n from t /* :nor */ where d = :d", {"d"}},           // comments skipped
        {"where n = :Número and m = :AÇÃO_2", {"Número", "AÇÃO_2"}},           // non-ASCII names
        {"begin pkg.var ::= 1; x::::int; end;", {}},                           // escaped colons
        {"where k = :1 and v = :\"OLD_Número Ordem Compra\"", {"1", "OLD_Número Ordem Compra"}},
        {"select 'it''s :not' from t where a=:a", {"a"}},                      // doubled quote
        {"select a := 1", {}},
        {"do $$ begin perform x::int, :no; end $$; select :y", {"y"}},            // dollar quoting
        {"do $f$ :no $f$", {}},
        {"select /* /* */ :no */ :b", {"b"}},                                   // comments nest
        {"select /* a /* b /* c */ :no */ :no2 */ 1, :c /**/", {"c"}},
        {"select E'\\'' || :e, e'\\\\' || :f", {"e", "f"}},                    // escape strings
        {"select E'\\' :no ' || :g, 'x\\' || :h", {"g", "h"}},                 // backslash is plain in '...'
        {"select e'it''s' || :i, note'x\\' || :j", {"i", "j"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paramNames(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

TEST(ParamScanner, CommentOnlyStatements)
{
    EXPECT_TRUE(isCommentOnly(QStringLiteral("/* inserido para permitir inserir */")));
    // A lone semicolon outside the comments still counts as no statement.
    EXPECT_TRUE(isCommentOnly(QStringLiteral("  -- nada\n /* x */ ;")));
    EXPECT_TRUE(isCommentOnly(QString()));
    EXPECT_FALSE(isCommentOnly(QStringLiteral("/* c */ select 1")));
    // Such a text translates to zero steps, so running it has nothing to send and is no error.
    EXPECT_TRUE(translate(QStringLiteral("/* inserido para permitir excluir */")).steps.empty());
}

TEST(OracleRewrites, TableOfForms)
{
    // The expected text is what describe() prints for the whole translation. A block can become
    // several steps, which it joins with "; ", as in "call ...; commit".
    struct Case {
        const char* in;
        const char* out;
    };
    // The comparison is exact, so case and inner line breaks of the source must survive. With
    // ":A", ":b", ":a" the first takes $1, the second $2, and the third finds the first again and
    // reuses $1. A three-part routine name loses its schema, and gains "()" when it had no
    // argument list; the two-part TORVA.SET_NLS_PARAMETERS keeps its schema. Assigning a package
    // variable becomes set_config under a lower-case key, with the value cast to text because that
    // function takes text, and false to make it last for the session. A handler holding only null
    // leaves two spaces in "exception  end".
    const Case cases[] = {
        // parameters numbered, repeated names share a number, "::" is one colon
        {"select * from t where a = :A and b = :b and c = :a", "select * from t where a = $1 and b = $2 and c = $1"},
        {"select x::::int from t", "select x::int from t"},
        // sequences
        {"SELECT TORVA_PEC.SQ_LOTE_ABATE.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT nextval('TORVA_PEC.SQ_LOTE_ABATE') SEQUENCIAL FROM DUAL"},
        {"insert into t (id) values (SQ_T.nextval)", "insert into t (id) values (nextval('SQ_T'))"},
        {"select s.currval from dual", "select currval('s') from dual"},
        // DELETE without FROM
        {"DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = $1"},
        {"delete from t where a = 1", "delete from t where a = 1"},
        // bare SYSDATE and USER, with Oracle's column name when unaliased
        {"select sysdate from dual", "select CAST(statement_timestamp() AS oracle.date) AS \"SYSDATE\" from dual"},
        {"SELECT SYSDATE Data FROM DUAL", "SELECT CAST(statement_timestamp() AS oracle.date) Data FROM DUAL"},
        {"where data >= (sysdate - 1)", "where data >= (CAST(statement_timestamp() AS oracle.date) - 1)"},
        {"select user from dual", "select SESSION_USER AS \"USER\" from dual"},
        {"select nvl(a, USER) u from t", "select nvl(a, SESSION_USER) u from t"},
        {"values (USER, sysdate, :form)", "values (SESSION_USER, CAST(statement_timestamp() AS oracle.date), $1)"},
        {"select t.user_name, 'user', \"USER\" from t", "select t.user_name, 'user', \"USER\" from t"},
        // package routines: the package is the schema
        {"select TORVA.PKG_TORVA.Get_Empresa EMPRESA from dual", "select PKG_TORVA.Get_Empresa() EMPRESA from dual"},
        {"SELECT NVL(torva.pkg_torva.get_NO_INSERT,0) NO_INSERT from DUAL",
         "SELECT NVL(pkg_torva.get_NO_INSERT(),0) NO_INSERT from DUAL"},
        {"select torva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:a, :b) liberacao from torva.dual",
         "select pkg_titulo_pagar.LiberacaoVencimentoPagar($1, $2) liberacao from torva.dual"},
        // role with a password: the password is dropped
        {"SET ROLE TORVA_USER IDENTIFIED BY s3cr3t", "SET ROLE TORVA_USER"},
        {"set role torva_user identified by \"Pass word\";", "set role torva_user"},
        // anonymous blocks
        {"BEGIN TORVA.SET_NLS_PARAMETERS; END;", "call TORVA.SET_NLS_PARAMETERS()"},
        {"BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", "call PKG_TORVA.SET_EMPRESA($1)"},
        {"Begin\n   torva_pec.pkg_alcada_compra_diaria.reprocessa_saldo_pela_oc(:codigo_empresa,\n:id_ordem_compra_gado);\nEnd;",
         "call pkg_alcada_compra_diaria.reprocessa_saldo_pela_oc($1,\n$2)"},
        {"BEGIN\nTORVA_PEC.PKG_LOTE_ABATE.ADIANTA_ABATE(:ID_LOTE_ABATE, :DATA);\nCOMMIT;\nEND;",
         "call PKG_LOTE_ABATE.ADIANTA_ABATE($1, $2); commit"},
        {"Begin\nTORVA_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros ::= 1;\nEnd;",
         "SELECT set_config('pkg_lote_abate_preco.g_gerar_registros', CAST((1) AS text), false)"},
        {"begin\ndelete TORVA.CACHE_CADASTRO where data <= trunc(sysdate-2);\n"
         "insert into TORVA.CACHE_CADASTRO(cnpj, xml) values (:pCNPJ, :pXML);\nend;",
         "delete FROM TORVA.CACHE_CADASTRO where data <= trunc(CAST(statement_timestamp() AS oracle.date)-2); "
         "insert into TORVA.CACHE_CADASTRO(cnpj, xml) values ($1, $2)"},
        {"begin\n begin\n  insert into TORVA.LOG_TORVA (USUARIO, FORM) values (USER, :form ); \n  commit;\n"
         " EXCEPTION WHEN others THEN\n   null;\n end;\nend;",
         "begin insert into TORVA.LOG_TORVA (USUARIO, FORM) values (SESSION_USER, $1 ); commit exception  end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translate(QString::fromUtf8(c.in)).describe(), QString::fromUtf8(c.out)) << c.in;
}

// A block that cannot be mapped must fail as a whole, because a partial translation would run
// something other than what was written.
TEST(OracleRewrites, BlockFormsOutsideTheTableAreRefused)
{
    // In turn: a DECLARE section, an IF inside the block, a block with no END, and a second
    // statement after the END. An exception of an unrelated type would fail the test too.
    for (const char* sql : {"DECLARE x number; BEGIN null; END;", "BEGIN IF a THEN null; END IF; END;",
                            "BEGIN pkg.p(1);", "BEGIN pkg.p(1); END; select 1"})
        EXPECT_THROW(translate(QString::fromUtf8(sql)), cg::Error) << sql;
}
