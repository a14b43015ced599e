// The server stand-in answers as the library relies on: per-session scratch tables, the packages'
// functions, the users' rights and the demo installation.
#include "tests/support/SqlChecks.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

using cgtest::Cluster;
using cgtest::TestDatabase;
using cgtest::failure;
using cgtest::run;
using cgtest::value;

// Each call opens a connection of its own, so two calls give two sessions of one user; the tests
// that tell sessions apart from users build on that. The login's own role stays active until a
// test runs SET ROLE.
QSqlDatabase buyer(TestDatabase& db) { return db.connect(db.cluster().buyer, db.cluster().buyerPassword); }
QSqlDatabase approver(TestDatabase& db) { return db.connect(db.cluster().approver, db.cluster().approverPassword); }

// The view's name is pasted into the text of a SELECT and a DELETE, where a bound value cannot
// stand for a table, so it has to be a plain qualified name. An entry added to scratchTables gets
// the whole session check without further code.
struct Scratch {
    const char* view;
    // Run as it stands, twice in one session and once in another: it has to add exactly one row
    // each time without colliding with a key, or the expected counts of 2 and 1 fail.
    const char* insert;  // one row of the session
};

const Scratch scratchTables[] = {
    {"torva.torva_session", "INSERT INTO torva.torva_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1)"},
    {"torva.clausula_in", "INSERT INTO torva.clausula_in (chave, numero) VALUES (1, '10')"},
    {"torva_fis.inconsistencia_contabilizacao",
     "INSERT INTO torva_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)"
     " VALUES (1, '17/12/2026', '10', 'NF', '123', 'Conta sem contrapartida')"},
};

int count(const QSqlDatabase& db, const char* view)
{
    return value(db, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(view))).toInt();
}

} // namespace

// Three sessions of two users, so that rows kept per user and rows kept per session would give
// different counts.
TEST(ScratchTables, EachSessionSeesAndDeletesOnlyItsOwnRows)
{
    TestDatabase db;
    QSqlDatabase a = buyer(db);
    QSqlDatabase b = approver(db);
    QSqlDatabase sameUser = buyer(db);  // another session of the same user
    for (const Scratch& t : scratchTables) {
        SCOPED_TRACE(t.view);
        // Two rows for a, one for b and none for sameUser: the three counts differ, so rows that
        // leak from one session into another change at least one of them.
        run(a, QLatin1String(t.insert));
        run(a, QLatin1String(t.insert));
        run(b, QLatin1String(t.insert));
        EXPECT_EQ(count(a, t.view), 2);
        EXPECT_EQ(count(b, t.view), 1);
        // This session has the same login as a, so zero shows that the rows hang on the session
        // and not on the user's name.
        EXPECT_EQ(count(sameUser, t.view), 0);

        // A delete of the whole table takes the session's rows only.
        EXPECT_EQ(run(sameUser, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.view))).numRowsAffected(), 0);
        EXPECT_EQ(run(b, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.view))).numRowsAffected(), 1);
        EXPECT_EQ(count(a, t.view), 2);

        // Enabling the library's role keeps the session's rows.
        run(a, QStringLiteral("SET ROLE torva_user"));
        // SET ROLE changes current_user but neither session_user nor the session itself; rows
        // filtered by current_user would vanish here.
        EXPECT_EQ(count(a, t.view), 2);
        EXPECT_EQ(run(a, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.view))).numRowsAffected(), 2);
        // Goes back to the login's own rights, so the next table of the loop starts under the same
        // conditions as the first.
        run(a, QStringLiteral("RESET ROLE"));
    }
}

TEST(ScratchTables, UsersCannotReachTheRowsBehindThem)
{
    TestDatabase db;
    QSqlDatabase a = buyer(db);
    // The first two statements go past the views to the schema that holds the rows; the last two
    // try to lift a restriction and to gain a company.
    for (const char* sql : {"SELECT * FROM torva_sessao.clausula_in",
                            "DELETE FROM torva_sessao.torva_session",
                            "UPDATE torva.restricao_usuario SET no_delete = 0",
                            "INSERT INTO torva.usuario_empresa VALUES ('COMPRADOR', 99)"}) {
        // The match is on the server's English text, so the test needs a server that reports its
        // messages in English.
        EXPECT_TRUE(failure(a, QLatin1String(sql)).contains(QLatin1String("permission denied"))) << sql;
    }
}

TEST(PkgTorva, RestrictionsAreTheSessionUsers)
{
    TestDatabase db;
    // The flags stand in the order insert, update, delete: 1, 0, 1 is what the query below reads
    // back as "101".
    db.exec(QStringLiteral("INSERT INTO torva.restricao_usuario VALUES ('%1', 1, 0, 1)").arg(db.cluster().buyer));
    const QString flags = QStringLiteral(
        "SELECT format('%s%s%s', NVL(pkg_torva.get_no_insert(),0), NVL(pkg_torva.get_no_update(),0),"
        " NVL(pkg_torva.get_no_delete(),0))");
    QSqlDatabase b = buyer(db);
    EXPECT_EQ(value(b, flags).toString(), QStringLiteral("101"));
    run(b, QStringLiteral("SET ROLE torva_user"));
    // By now current_user is torva_user, so the same "101" shows that the functions look up the
    // login and not the enabled role.
    EXPECT_EQ(value(b, flags).toString(), QStringLiteral("101"));
    // A user without a row has no restriction: the functions answer NULL.
    QSqlDatabase a = approver(db);
    EXPECT_TRUE(value(a, QStringLiteral("SELECT pkg_torva.get_no_insert()")).isNull());
    // The same NULL answers pass through NVL here, which turns each into 0.
    EXPECT_EQ(value(a, flags).toString(), QStringLiteral("000"));
}

TEST(PkgTorva, CompanyIsKeptPerSession)
{
    TestDatabase db;
    QSqlDatabase a = buyer(db);
    // A second session of the same user: a company stored under the user's name would show up here
    // as well.
    QSqlDatabase b = buyer(db);
    EXPECT_TRUE(value(a, QStringLiteral("SELECT pkg_torva.get_empresa()")).isNull());
    QSqlQuery set(a);
    ASSERT_TRUE(set.prepare(QStringLiteral("SELECT pkg_torva.set_empresa(?)")));
    // Bound as a double, so the function has to accept that parameter type as well as the integer
    // literal used further down.
    set.addBindValue(7.0);
    ASSERT_TRUE(set.exec()) << set.lastError().text().toStdString();
    EXPECT_EQ(value(a, QStringLiteral("SELECT pkg_torva.get_empresa()")).toInt(), 7);
    EXPECT_TRUE(value(b, QStringLiteral("SELECT pkg_torva.get_empresa()")).isNull());
    // A second call replaces the 7; the company is not fixed by the first one.
    run(a, QStringLiteral("SELECT pkg_torva.set_empresa(2)"));
    EXPECT_EQ(value(a, QStringLiteral("SELECT NVL(pkg_torva.get_empresa(), 0) FROM dual")).toInt(), 2);
}

TEST(PkgErro, WordsServerErrorsForTheUser)
{
    TestDatabase db;
    // Company 1 and a line that refers to it are enough for a duplicate key, a missing parent
    // (company 9) and a delete blocked by a dependent row.
    db.exec(QStringLiteral("INSERT INTO torva_fis.empresa VALUES (1, 'Empresa', NULL);"
                           "INSERT INTO torva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) VALUES (1, 1, 'Linha')"));
    QSqlDatabase owner = db.connectOwner();
    QSqlDatabase b = buyer(db);
    // The connection decides which error comes up: the owner has the table rights and so runs into
    // the constraints, while the buyer's DELETE on the same table stops at the permission check.
    struct Case {
        QSqlDatabase conn;
        const char* failing;
        QString wording;
    } cases[] = {
        {owner, "INSERT INTO torva_fis.empresa VALUES (1, 'Outra', NULL)", QStringLiteral("Registro já cadastrado.")},
        {owner, "INSERT INTO torva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao) VALUES (2, 9, 'X')",
         QStringLiteral("Registro relacionado não encontrado.")},
        {owner, "DELETE FROM torva_fis.empresa",
         QStringLiteral("O registro não pode ser excluído: existem registros que dependem dele.")},
        {owner, "INSERT INTO torva_fis.empresa (codigo_empresa) VALUES (2)",
         QStringLiteral("Campo obrigatório não informado: RAZAO_SOCIAL.")},
        {owner, "UPDATE torva_pcp.linha_producao SET tipo_processo = 'MM'", QStringLiteral("Valor maior que o tamanho do campo.")},
        {b, "DELETE FROM torva_fis.empresa", QStringLiteral("Usuário sem permissão para esta operação.")},
        {b, "DO $$BEGIN RAISE EXCEPTION 'Ordem já aprovada!'; END$$", QStringLiteral("Ordem já aprovada!")},
    };
    // The wording is asked for on the buyer's connection even for errors raised on the owner's:
    // the function works from the text it is given.
    QSqlQuery q(b);
    ASSERT_TRUE(q.prepare(QStringLiteral("SELECT pkg_erro.mensagem_erro(?) mensagem FROM dual")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // The failing statement runs first and its error text becomes the parameter. exec() starts
        // positional binding over, so each pass fills the single placeholder again.
        q.addBindValue(failure(c.conn, QString::fromUtf8(c.failing)));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.wording);
    }
    // The library's own messages are shown as they stand.
    q.addBindValue(QStringLiteral("Tipo de dado inválido!"));
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Tipo de dado inválido!"));
}

TEST(PkgInconsistenciaContabil, RecordsShowsAndClearsTheSessionsInconsistencies)
{
    TestDatabase db;
    QSqlDatabase a = buyer(db);
    QSqlDatabase b = approver(db);
    // This call only takes note of an inconsistency; the row appears in the table after the same
    // session calls grava_inconsistencia. The %1 is the key that tells the notes apart.
    const QString note = QStringLiteral(
        "SELECT pkg_inconsistencia_contabil.registra_inconsistencia(1, '17/12/2026', '%1', 'NF', '55', 'Conta sem contrapartida')");
    run(a, note.arg(QLatin1String("A1")));
    run(a, note.arg(QLatin1String("A2")));
    run(b, note.arg(QLatin1String("B1")));
    run(a, QStringLiteral("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"));
    QSqlQuery list = run(a, QStringLiteral("SELECT i.*, substr(i.descricao_erro, 1, 250) descricao"
                                           " FROM torva_fis.inconsistencia_contabilizacao i ORDER BY i.data, i.especie, i.chave"));
    QStringList keys;
    while (list.next())
        keys << list.value(QStringLiteral("chave")).toString();
    // Date and kind are equal in both rows, so the key decides the order: A1 before A2.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    // Zero although B1 is already noted: b has not written its notes yet, and the call made by a
    // did not write them for it.
    EXPECT_EQ(count(b, "torva_fis.inconsistencia_contabilizacao"), 0);

    // A fresh start takes both steps: this one for the session's notes, the DELETE for the rows
    // already written.
    run(a, QStringLiteral("SELECT pkg_inconsistencia_contabil.zera_inconsistencia()"));
    run(a, QStringLiteral("DELETE FROM torva_fis.inconsistencia_contabilizacao"));
    EXPECT_EQ(count(a, "torva_fis.inconsistencia_contabilizacao"), 0);
    // A later failure records nothing of the earlier run; the other session's note is still there.
    run(a, QStringLiteral("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"));
    EXPECT_EQ(count(a, "torva_fis.inconsistencia_contabilizacao"), 0);
    run(b, QStringLiteral("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"));
    // The one row is B1, which outlived the clearing done by a.
    EXPECT_EQ(count(b, "torva_fis.inconsistencia_contabilizacao"), 1);
}

TEST(ServerRoutines, AnswerAsTheLibraryExpects)
{
    TestDatabase db;
    const Cluster& c = db.cluster();
    // The buyer gets company 2 only, so the permission check answers 1 for company 2 and 0 for
    // company 1, which format joins to "10".
    db.exec(QStringLiteral(
        "INSERT INTO torva_fis.empresa VALUES (1, 'Um', NULL), (2, 'Dois', NULL);"
        "INSERT INTO torva.usuario_empresa VALUES ('%1', 2);"
        "INSERT INTO torva_fin.liberacao_vencimento_pagar VALUES (1, 50, 'NF-9', '%1', '2026-12-20')").arg(c.buyer));
    QSqlDatabase b = buyer(db);
    run(b, QStringLiteral("SELECT torva.set_nls_parameters()"));
    // The release answers 1 for its own keys and date, even with the user's name in lower case,
    // and 0 once a key (51) or the date (21/12) differs. Dates go in day first: 05/03/2026 has to
    // come out as 2026-03-05.
    struct Case {
        const char* sql;
        QString expected;
    } cases[] = {
        {"SELECT pkg_titulo_pagar.liberacaovencimentopagar(1, 50, 'NF-9', 'comprador', '20/12/2026') liberacao FROM torva.dual", "1"},
        {"SELECT pkg_titulo_pagar.liberacaovencimentopagar(1, 50, 'NF-9', 'COMPRADOR', '21/12/2026') FROM torva.dual", "0"},
        {"SELECT pkg_titulo_pagar.liberacaovencimentopagar(1, 51, 'NF-9', 'COMPRADOR', '20/12/2026') FROM torva.dual", "0"},
        {"SELECT format('%s%s', torva.permissao_empresa(2), torva.permissao_empresa(1))", "10"},
        {"SELECT string_agg(codigo_empresa::text, ',') FROM torva.empresas_permitidas", "2"},
        {"SELECT torva.so_numero('12.345.678/0001-90')", "12345678000190"},
        {"SELECT NVL(torva.so_numero('abc'), 'nulo')", "nulo"},
        {"SELECT to_char('05/03/2026'::timestamp, 'YYYY-MM-DD')", "2026-03-05"},
        {"SELECT count(*) FROM all_users u, dual d WHERE u.username = session_user AND u.user_id = d.uid", "1"},
        {"SELECT count(*) FROM all_users WHERE username = lower(session_user)", "0"},
    };
    // Results are compared as text, so one table can hold counts, flags and strings. A text
    // without digits gives NULL, which NVL makes visible as "nulo".
    for (const Case& k : cases)
        EXPECT_EQ(value(b, QLatin1String(k.sql)).toString(), k.expected) << k.sql;
    // The library refreshes a row through a harmless update of DUAL.
    EXPECT_EQ(run(b, QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")).numRowsAffected(), 1);
}

TEST(LogTorva, TheServerWritesWhoAndWhen)
{
    TestDatabase db;
    // A login name longer than any the column used to take.
    const QString longo = QStringLiteral("AUDITOR_DE_COMPRAS_DE_GADO_DA_UNIDADE_NORTE");
    // Roles belong to the whole cluster and not to one database, so this one may exist from an
    // earlier run. The quotes keep its capitals, which PostgreSQL would otherwise fold to lower
    // case; its 43 characters fit the server's 63-byte limit for names.
    db.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                           "CREATE ROLE \"%1\" LOGIN PASSWORD 'senha-do-teste'; GRANT torva_user TO \"%1\"; "
                           "END IF; END $$").arg(longo));
    for (QSqlDatabase c : {buyer(db), db.connect(longo, QStringLiteral("senha-do-teste"))}) {
        const QString usuario = value(c, QStringLiteral("SELECT session_user")).toString();
        SCOPED_TRACE(usuario.toStdString());
        run(c, QStringLiteral("SET ROLE torva_user"));
        // The user and the date given here are both false, and the stored row may keep neither.
        run(c, QStringLiteral("INSERT INTO torva.log_torva (usuario, data, form, action, observacao) "
                              "VALUES ('ADMIN', '01/01/2000', 'F_OrdemCompra', 'EXCLUSAO', 'x')"));
        // The user has to be the login although torva_user is enabled. The day is cut with
        // pg_catalog.date because the sessions' unqualified date keeps the time of day and would
        // not equal current_date.
        EXPECT_EQ(value(c, QStringLiteral("SELECT usuario || '|' || (data::pg_catalog.date = current_date) || '|' || form "
                                          "FROM torva.log_torva WHERE usuario = session_user")).toString(),
                  usuario + QStringLiteral("|true|F_OrdemCompra"));
        EXPECT_TRUE(failure(c, QStringLiteral("UPDATE torva.log_torva SET usuario = 'ADMIN'"))
                        .contains(QLatin1String("permission denied")));
        EXPECT_EQ(value(c, QStringLiteral("SELECT count(*) FROM torva.log_torva WHERE usuario = 'ADMIN'")).toInt(), 0);
    }
}

TEST(Demo, InstallationLoads)
{
    const Cluster& c = Cluster::get();
    TestDatabase demo(TestDatabase::Demo);
    {
        QSqlDatabase conn = demo.connect(c.buyer, c.buyerPassword);
        // The permission function is part of the filter, so the demo data must also give the buyer
        // this company, not just contain it.
        EXPECT_EQ(value(conn, QStringLiteral(
                      "SELECT e.razao_social || ' / ' || l.descricao FROM torva_pcp.linha_producao l"
                      " JOIN torva_fis.empresa e ON e.codigo_empresa = l.codigo_empresa"
                      " WHERE l.ativa = 1 AND l.tipo_processo = 'M' AND torva.permissao_empresa(e.codigo_empresa) = 1")).toString(),
                  QStringLiteral("Frigorífico Demonstração Ltda / Abate de Bovinos"));
        EXPECT_EQ(value(conn, QStringLiteral("SELECT count(*) || '/' || max(ativa_log_auditoria) FROM torva.config_torva")).toString(),
                  QStringLiteral("1/0"));
        EXPECT_EQ(value(conn, QStringLiteral("SELECT NVL(pkg_torva.get_no_delete(), 0)")).toInt(), 1);
    }
}
