// The dataset layer against the real server: a fresh database per test, the layer attached to a
// connection opened by the test as the host would.
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/Transaction.h"
#include "tests/platform/db/Print.h"
#include "tests/support/TestDatabase.h"
#include "platform/db/RoundTrips.h"

#include <QSqlQuery>
#include <ctime>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

class Dataset : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = tdb.connectOwner();
        db.Attach(host.connectionName());
        run("CREATE TABLE ordem (numero numeric(10) PRIMARY KEY, descricao varchar(40), valor numeric(12,2), "
            "data_abate date)");
    }

    void run(const char* sql) { db.ExecuteDirect(QString::fromUtf8(sql)); }

    std::unique_ptr<cg::Query> query(const QString& sql)
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("data_base")); // alias found without regard to case
        q->SQL().setText(sql);
        return q;
    }

    QVariant scalar(const QString& sql)
    {
        auto q = query(sql);
        q->Open();
        return q->Fields(0).Value();
    }

    cgtest::TestDatabase tdb;
    QSqlDatabase host;
    cg::Database db{QStringLiteral("Data_Base")};
};

TEST_F(Dataset, AttachesToTheHostSessionAndNeverClosesIt)
{
    EXPECT_EQ(cg::Database::byAlias(QStringLiteral("DATA_BASE")), &db);
    EXPECT_EQ(db.UserName(), cgtest::Cluster::get().owner.toUpper());

    // One session, one transaction state with the host.
    ASSERT_TRUE(host.transaction());
    EXPECT_TRUE(db.InTransaction());
    db.StartTransaction(); // joins the open one
    auto ins = query(QStringLiteral("INSERT INTO ordem (numero) VALUES (:n)"));
    ins->ParamByName(QStringLiteral("n")).setAsInteger(1);
    ins->ExecSQL();
    EXPECT_EQ(ins->RowsAffected(), 1);
    QSqlQuery seen(host);
    ASSERT_TRUE(seen.exec(QStringLiteral("SELECT count(*) FROM ordem")) && seen.next());
    EXPECT_EQ(seen.value(0).toInt(), 1);
    db.Commit();
    EXPECT_FALSE(db.InTransaction());

    // The handle the host passes, then letting go.
    const QByteArray name = host.connectionName().toUtf8();
    cg::HostDatabaseHandle handle;
    handle.connectionName = name.constData();
    db.Attach(reinterpret_cast<std::uintptr_t>(&handle));
    auto q = query(QStringLiteral("SELECT numero FROM ordem"));
    q->Open();
    db.Close();
    EXPECT_FALSE(q->Active());
    EXPECT_FALSE(db.Connected());
    EXPECT_TRUE(host.isOpen());
    QSqlQuery still(host);
    EXPECT_TRUE(still.exec(QStringLiteral("SELECT 1")));

    cg::HostDatabaseHandle wrong;
    wrong.version = 99;
    wrong.connectionName = name.constData();
    EXPECT_THROW(db.Attach(reinterpret_cast<std::uintptr_t>(&wrong)), cg::Error);
    EXPECT_THROW(db.Attach(QStringLiteral("no such connection")), cg::Error);
}

TEST_F(Dataset, ConnectsOnItsOwnWithItsParametersAndAfterConnectHook)
{
    const auto& c = cgtest::Cluster::get();
    cg::Database own(QStringLiteral("Outra"));
    own.Params() << QStringLiteral("SERVER NAME=%1:%2/%3").arg(c.socket).arg(c.port).arg(tdb.name())
                 << QStringLiteral("USER NAME=%1").arg(c.buyer) << QStringLiteral("PASSWORD=wrong");
    EXPECT_THROW(own.Open(), cg::Error);
    EXPECT_FALSE(own.Connected());

    own.setParamValue(QStringLiteral("PASSWORD"), c.buyerPassword);
    QStringList ran;
    own.AfterConnect = [&](cg::Database& d) {
        cg::Query role;
        role.setDatabase(&d);
        role.SQL().Add(QStringLiteral("SET ROLE TORVA_USER IDENTIFIED BY %1").arg(c.rolePassword));
        role.ExecSQL();
        ran << QStringLiteral("role");
    };
    // The first query on a closed database makes it connect.
    cg::Query who;
    who.setDatabaseName(QStringLiteral("OUTRA"));
    who.SQL().setText(QStringLiteral("select user, current_user papel from dual"));
    who.Open();
    EXPECT_EQ(ran, QStringList{QStringLiteral("role")});
    EXPECT_EQ(who.FieldByName(QStringLiteral("USER")).AsString(), c.buyer);
    EXPECT_EQ(who.FieldByName(QStringLiteral("Papel")).AsString(), QStringLiteral("torva_user"));
    EXPECT_EQ(own.UserName(), c.buyer.toUpper());
    own.Close();
    EXPECT_FALSE(own.Connected());
}

TEST_F(Dataset, OracleFormsRunOnTheServer)
{
    run("CREATE SEQUENCE sq_ordem");
    run("CREATE SEQUENCE torva.sq_ordem START 5");
    run("CREATE SCHEMA pkg_teste");
    run("CREATE FUNCTION pkg_teste.dobro(n numeric) RETURNS numeric LANGUAGE sql AS 'SELECT n * 2'");
    run("CREATE FUNCTION pkg_teste.get_valor() RETURNS numeric LANGUAGE sql AS "
        "$$SELECT coalesce(nullif(current_setting('pkg_teste.valor', true), ''), '0')::numeric$$");
    run("CREATE PROCEDURE pkg_teste.grava(p_numero numeric, p_descricao varchar) LANGUAGE sql AS "
        "'INSERT INTO ordem (numero, descricao) VALUES (p_numero, p_descricao)'");

    auto exec = [&](const char* sql, const QVariantMap& params = {}) {
        auto q = query(QString::fromUtf8(sql));
        for (auto it = params.begin(); it != params.end(); ++it)
            q->ParamByName(it.key()).setValue(it.value());
        q->ExecSQL();
        return q->RowsAffected();
    };
    exec("BEGIN TORVA.PKG_TESTE.GRAVA(:n, :d); END;", {{"n", 10}, {"d", "dez"}});
    exec("Begin\nTORVA.PKG_TESTE.valor ::= 7;\nEnd;");
    EXPECT_EQ(exec("DELETE ORDEM WHERE NUMERO = :n", {{"n", 10.0}}), 1);

    struct Case {
        const char* sql;
        const char* field;
        QVariant value;
    };
    const Case cases[] = {
        {"SELECT SQ_ORDEM.NEXTVAL SEQUENCIAL FROM DUAL", "SEQUENCIAL", 1},
        {"SELECT TORVA.SQ_ORDEM.NEXTVAL FROM DUAL", "NEXTVAL", 5},
        {"select user from dual", "USER", cgtest::Cluster::get().owner},
        {"select TORVA.PKG_TESTE.get_valor VALOR from dual", "valor", 7},
        {"SELECT torva.pkg_teste.dobro(21) r FROM DUAL", "R", 42},
        {"select sysdate - 1 < sysdate ok from dual", "OK", "True"},
        {"select /* /* */ :a */ E'\\'' || 'x\\' q from dual", "Q", "'x\\"},  // read as the server reads
    };
    for (const auto& c : cases) {
        auto q = query(QString::fromUtf8(c.sql));
        q->Open();
        EXPECT_EQ(q->FieldByName(QString::fromUtf8(c.field)).AsString(), c.value.toString()) << c.sql;
    }
    auto now = query(QStringLiteral("select sysdate from dual"));
    now->Open();
    EXPECT_EQ(now->FieldByName(QStringLiteral("SYSDATE")).DataType(), cg::ftDateTime);
    EXPECT_TRUE(now->Fields(0).AsDateTime().isValid());

    // A block is one unit: a failure undoes what ran before it in the block.
    EXPECT_THROW(exec("BEGIN INSERT INTO ordem (numero) VALUES (1); INSERT INTO ordem (numero) VALUES (1); END;"),
                 cg::Error);
    // An inner block's handler takes the error; COMMIT inside a block keeps the work.
    exec("begin\n begin\n  insert into ordem (numero) values (2);\n  insert into nada values (1);\n"
         " EXCEPTION WHEN others THEN\n   null;\n end;\n insert into ordem (numero) values (3);\n commit;\nend;");
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(numero::::text, ',' ORDER BY numero) FROM ordem")).toString(),
              QStringLiteral("3"));
}

TEST_F(Dataset, DecodeOverAFloatBindRunsAsWritten)
{
    // A float travels as bigint when integral and as numeric otherwise; both meet an integer literal.
    auto q = query(QStringLiteral("SELECT DECODE( NVL(:CODIGO , 0 ), 0 , 99.5, :CODIGO  ) V FROM DUAL"));
    const std::pair<double, double> casos[] = {{0, 99.5}, {7, 7}, {0.25, 0.25}};
    for (const auto& [valor, esperado] : casos) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO")).setAsFloat(valor);
        q->Open();
        EXPECT_EQ(q->Fields(0).AsFloat(), esperado) << valor;
    }
}

TEST_F(Dataset, LongTextColumnsAreMemos)
{
    run("CREATE TABLE nota (numero numeric(10), titulo varchar(40), texto text)");
    run("INSERT INTO nota VALUES (1, 'Lote 7', 'Animais chegaram às 6h; dois mancando.')");
    auto q = query(QStringLiteral("SELECT n.*, n.titulo || ' ' || n.numero rotulo FROM nota n"));
    q->Open();
    const std::pair<const char*, cg::FieldType> tipos[] = {
        {"TITULO", cg::ftString}, {"TEXTO", cg::ftMemo}, {"ROTULO", cg::ftString}};  // an expression is no memo
    for (const auto& [nome, tipo] : tipos)
        EXPECT_EQ(q->FieldByName(QString::fromLatin1(nome)).DataType(), tipo) << nome;
    EXPECT_EQ(q->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("Animais chegaram às 6h; dois mancando."));
    EXPECT_TRUE(q->Locate(QStringLiteral("TEXTO"), QStringLiteral("animais chegaram"), cg::loCaseInsensitivePartialKey));
}

// The write guard: what it started is rolled back unless committed, an exception on the way
// included; a guard made inside an open transaction leaves the commit and the rollback to its owner.
TEST_F(Dataset, TransactionGuardRollsBackUnlessCommitted)
{
    auto linhas = [&] { return scalar(QStringLiteral("SELECT count(*) FROM ordem")).toInt(); };
    auto insere = [&](int n) { db.ExecuteDirect(QStringLiteral("INSERT INTO ordem (numero) VALUES (%1)").arg(n)); };
    {
        cg::Transaction t(db);
        EXPECT_TRUE(t.owner());
        insere(1);
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(linhas(), 0);
    EXPECT_THROW(
        {
            cg::Transaction t(db);
            insere(2);
            throw std::runtime_error("falha");
        },
        std::runtime_error);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(linhas(), 0);
    {
        cg::Transaction fora(db);
        insere(3);
        {
            cg::Transaction dentro(db);
            EXPECT_FALSE(dentro.owner());
            insere(4);
            dentro.commit();   // joined: nothing committed yet
            EXPECT_TRUE(db.InTransaction());
        }
        {
            cg::Transaction dentro(db);
            insere(5);
        }                      // joined: not rolled back either
        EXPECT_TRUE(db.InTransaction());
        fora.commit();
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(linhas(), 3);
}

TEST_F(Dataset, FailedStatementInTransactionFailsAloneAndNamesItself)
{
    db.StartTransaction();
    auto ins = query(QStringLiteral("INSERT INTO ordem (numero, descricao) VALUES (:n, :d)"));
    ins->ParamByName(QStringLiteral("n")).setAsInteger(1);
    ins->ParamByName(QStringLiteral("d")).setAsString(QString());
    ins->ExecSQL();
    try {
        ins->ExecSQL();
        FAIL() << "duplicate key accepted";
    } catch (const cg::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("INSERT INTO ordem"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("duplicate key"))) << e.message().toStdString();
        EXPECT_TRUE(e.technicalDetail().contains(QStringLiteral("duplicate key")));
    }
    EXPECT_TRUE(db.InTransaction());
    ins->ParamByName(QStringLiteral("n")).setAsInteger(2);
    ins->ExecSQL();
    // A failing block inside the transaction undoes only itself.
    auto block = query(QStringLiteral("BEGIN INSERT INTO ordem (numero) VALUES (3); "
                                      "INSERT INTO ordem (numero) VALUES (1); END;"));
    EXPECT_THROW(block->ExecSQL(), cg::Error);
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ordem")).toInt(), 2);
    db.Commit();
    // Both rows kept; the empty text went in as NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ordem WHERE descricao IS NULL")).toInt(), 2);

    // COMMIT inside a block ends the open transaction's work for good; a new one goes on.
    db.StartTransaction();
    run("INSERT INTO ordem (numero) VALUES (4)");
    query(QStringLiteral("BEGIN INSERT INTO ordem (numero) VALUES (5); COMMIT; END;"))->ExecSQL();
    EXPECT_TRUE(db.InTransaction());
    run("INSERT INTO ordem (numero) VALUES (6)");
    db.Rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT max(numero) FROM ordem")).toInt(), 5);
}

// Round trips, the unit of the budgets: inside a transaction a statement goes out with its
// savepoint and release in one trip (the first with the BEGIN too), and one that fails costs one
// more (back to its savepoint), fails alone and leaves the transaction usable. A block sends its
// own savepoint with its first statement and its release with the next statement; a transaction
// that sent nothing ends without a trip.
TEST_F(Dataset, SavepointStatementAndReleaseAreOneRoundTrip)
{
    run("INSERT INTO ordem (numero) VALUES (1)");
    const struct {
        const char* sql;
        bool falha;
        quint64 viagens;
    } casos[] = {
        {"INSERT INTO ordem (numero) VALUES (2)", false, 1},
        {"INSERT INTO ordem (numero) VALUES (1)", true, 2},
        {"UPDATE ordem SET valor = 10 WHERE numero = 2", false, 1},
        {"UPDATE ordem SET valor = 1 / (numero - 2) WHERE numero = 2", true, 2},
        {"SELECT numero FROM ordem", false, 1},
        {"BEGIN INSERT INTO ordem (numero) VALUES (3); END;", false, 1},
        {"BEGIN INSERT INTO ordem (numero) VALUES (4); INSERT INTO ordem (numero) VALUES (1); END;", true, 3},
        {"INSERT INTO ordem (numero) VALUES (5)", false, 1},
    };
    const quint64 inicio = cg::RoundTripCount(db);
    db.StartTransaction();
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    db.StartTransaction();
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    db.StartTransaction();
    EXPECT_EQ(cg::RoundTripCount(db) - inicio, 0u);
    for (const auto& c : casos) {
        auto q = query(QString::fromUtf8(c.sql));
        const quint64 antes = cg::RoundTripCount(db);
        if (c.falha)
            EXPECT_THROW(q->ExecSQL(), cg::Error) << c.sql;
        else
            EXPECT_NO_THROW(q->ExecSQL()) << c.sql;
        EXPECT_EQ(cg::RoundTripCount(db) - antes, c.viagens) << c.sql;
        EXPECT_TRUE(db.InTransaction()) << c.sql;
    }
    // Each failure undid only itself; the savepoints are gone with their statements.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(numero || ':' || coalesce(valor, 0), ' ' ORDER BY numero) FROM ordem"))
                  .toString(),
              QStringLiteral("1:0 2:10.00 3:0 5:0"));
    EXPECT_THROW(run("RELEASE SAVEPOINT cg_statement"), cg::Error);
    db.Rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ordem")).toInt(), 1);
    // Every database of the process adds to the total.
    EXPECT_GE(cg::RoundTripsAll(), cg::RoundTripCount(db));
}

// Reads that do not depend on each other go out together: one round trip, each query opened as by
// Open. A failed one raises its error after the ones before it opened; the rest stay closed and
// the transaction stays usable.
TEST_F(Dataset, IndependentReadsOpenInOneRoundTrip)
{
    run("INSERT INTO ordem (numero, descricao) VALUES (1, 'um'), (2, 'dois'), (3, 'três')");
    for (const bool transacao : {false, true}) {
        if (transacao)
            db.StartTransaction();
        auto a = query(QStringLiteral("SELECT numero FROM ordem WHERE numero <= :n ORDER BY numero"));
        auto b = query(QStringLiteral("SELECT descricao FROM ordem WHERE numero = :n"));
        auto c = query(QStringLiteral("SELECT count(*) total FROM ordem"));
        a->ParamByName(QStringLiteral("n")).setAsInteger(2);
        b->ParamByName(QStringLiteral("n")).setAsInteger(3);
        int abertas = 0;
        c->AfterOpen = [&](cg::Query&) { ++abertas; };
        const quint64 antes = cg::RoundTripCount(db);
        cg::OpenTogether({a.get(), b.get(), c.get()});
        EXPECT_EQ(cg::RoundTripCount(db) - antes, 1u);
        EXPECT_EQ(a->RecordCount(), 2);
        EXPECT_EQ(b->Fields(0).AsString(), QStringLiteral("três"));
        EXPECT_EQ(c->FieldByName(QStringLiteral("TOTAL")).AsInteger(), 3);
        EXPECT_EQ(abertas, 1);

        a->Close();
        auto falha = query(QStringLiteral("SELECT 1 / (numero - 1) FROM ordem"));
        c->Close();
        try {
            cg::OpenTogether({a.get(), falha.get(), c.get()});
            ADD_FAILURE() << "division by zero accepted";
        } catch (const cg::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("division by zero"))) << e.message().toStdString();
        }
        EXPECT_TRUE(a->Active());
        EXPECT_FALSE(falha->Active());
        EXPECT_FALSE(c->Active());
        EXPECT_EQ(db.InTransaction(), transacao);
        if (transacao) {
            run("INSERT INTO ordem (numero) VALUES (4)");
            db.Commit();
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ordem")).toInt(), 4);
}

// An opening's reads go ahead by their dependence: those that need no answer in one round trip, a
// read that needs one of their answers in the next, and the steps then read from there, as often
// as they read the same thing. A part that would write is stopped with nothing of it run; a write
// of a step drops what was read ahead; a failed read is met by the step that reads it.
TEST_F(Dataset, AnOpeningsReadsGoAheadByTheirDependence)
{
    run("INSERT INTO ordem (numero, descricao) VALUES (1, 'um'), (2, 'dois'), (3, 'três')");
    const auto le = [&](const char* sql, int n) {
        auto q = query(QString::fromUtf8(sql));
        q->ParamByName(QStringLiteral("n")).setAsInteger(n);
        q->Open();
        return q->Fields(0).Value();
    };
    const auto descricao = [&](int n) { return le("SELECT descricao FROM ordem WHERE numero = :n", n).toString(); };
    const auto total = [&] { return le("SELECT count(*) FROM ordem WHERE numero > :n", 0).toInt(); };
    const auto ultima = [&] { return descricao(total()); }; // needs the count's answer
    const auto escreve = [&](const char* texto) {
        auto q = query(QStringLiteral("UPDATE ordem SET descricao = :d WHERE numero = 3"));
        q->ParamByName(QStringLiteral("d")).setAsString(QString::fromUtf8(texto));
        q->ExecSQL();
    };
    const auto falha = [&] { return le("SELECT 1 / (numero - :n) FROM ordem", 1); };
    for (const bool transacao : {false, true}) {
        if (transacao)
            db.StartTransaction();
        escreve("três");
        const quint64 inicio = cg::RoundTripCount(db);
        {
            cg::ReadsAhead adiante;
            int envios = 0;
            for (int i = 0; i < 3; ++i) {
                for (const std::function<void()>& parte : std::initializer_list<std::function<void()>>{
                         [&] { descricao(1); }, ultima, [&] { escreve("nunca"); }})
                    adiante.collect(parte);
                envios += adiante.send() ? 1 : 0;
            }
            EXPECT_EQ(envios, 2) << transacao;
            EXPECT_EQ(cg::RoundTripCount(db) - inicio, 2u) << transacao;
            // The steps read from there, the same read as often as they make it.
            EXPECT_EQ(descricao(1), QStringLiteral("um"));
            EXPECT_EQ(ultima(), QStringLiteral("três"));
            EXPECT_EQ(ultima(), QStringLiteral("três"));
            EXPECT_EQ(cg::RoundTripCount(db) - inicio, 2u) << transacao;
            // A write goes to the server and what was read ahead no longer answers.
            escreve("outra");
            EXPECT_EQ(ultima(), QStringLiteral("outra"));
            EXPECT_EQ(cg::RoundTripCount(db) - inicio, 5u) << transacao;
        }
        {
            cg::ReadsAhead adiante;
            adiante.collect([&] { falha(); });
            EXPECT_TRUE(adiante.send());
            EXPECT_THROW(falha(), cg::Error);
        }
        EXPECT_EQ(db.InTransaction(), transacao);
        EXPECT_EQ(descricao(2), QStringLiteral("dois"));
        if (transacao)
            db.Rollback();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT descricao FROM ordem WHERE numero = 3")).toString(), QStringLiteral("outra"));
}

// A prepared query is prepared on the session once and executed as prepared while its SQL stays
// the same; each run counts as one statement. It keeps working when the session forgets it or a
// table it reads changes shape, fails alone inside a transaction, and a changed SQL is prepared
// anew.
TEST_F(Dataset, PreparedQueryRunsAgainWithoutBeingPreparedAgain)
{
    run("INSERT INTO ordem (numero, descricao) VALUES (1, 'um'), (2, 'dois')");
    const auto preparadas = [&] {
        return scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'cg\\_statement\\_%'"))
            .toInt();
    };
    auto q = query(QStringLiteral("SELECT * FROM ordem WHERE numero >= :n ORDER BY numero"));
    quint64 viagens = 0;
    const auto abre = [&](int n) {
        q->Close();
        q->ParamByName(QStringLiteral("n")).setAsInteger(n);
        q->Prepare();
        const quint64 antes = db.StatementCount();
        const quint64 antesViagens = cg::RoundTripCount(db);
        q->Open();
        EXPECT_EQ(db.StatementCount() - antes, 1u);
        viagens = cg::RoundTripCount(db) - antesViagens;
        return q->RecordCount();
    };
    EXPECT_EQ(abre(1), 2);
    EXPECT_EQ(preparadas(), 1);
    EXPECT_EQ(abre(2), 1);
    EXPECT_EQ(preparadas(), 1);

    // The table changes shape: the result follows it.
    run("ALTER TABLE ordem ADD COLUMN observacao varchar(10)");
    EXPECT_EQ(abre(1), 2);
    EXPECT_NE(q->FindField(QStringLiteral("observacao")), nullptr);
    EXPECT_EQ(abre(1), 2);
    // The session forgets its prepared statements: the run after the next prepares it again.
    run("DEALLOCATE ALL");
    EXPECT_EQ(abre(2), 1);
    EXPECT_EQ(abre(2), 1);
    EXPECT_EQ(preparadas(), 1);

    // Each preparation serves five runs: the server never turns to one plan for every value.
    // The preparation goes out with its execution: every run is one round trip, a fresh
    // preparation's included.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(abre(2), 1);
        EXPECT_EQ(viagens, 1u) << i;
    }
    EXPECT_EQ(preparadas(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(sum(generic_plans), 0) FROM pg_prepared_statements")).toInt(), 0);

    // Inside a transaction a prepared query runs unprepared, so that a failure is the statement's own.
    db.StartTransaction();
    auto ins = query(QStringLiteral("INSERT INTO ordem (numero) VALUES (:n)"));
    ins->ParamByName(QStringLiteral("n")).setAsInteger(1);
    ins->Prepare();
    EXPECT_THROW(ins->ExecSQL(), cg::Error);
    EXPECT_TRUE(db.InTransaction());
    ins->ParamByName(QStringLiteral("n")).setAsInteger(3);
    ins->ExecSQL();
    run("ALTER TABLE ordem DROP COLUMN observacao");
    EXPECT_EQ(abre(1), 3);
    db.Commit();
    EXPECT_EQ(q->FindField(QStringLiteral("observacao")), nullptr);

    // A changed SQL is no longer prepared until asked again.
    q->Close();
    q->SQL().setText(QStringLiteral("SELECT numero FROM ordem WHERE numero = :n"));
    EXPECT_FALSE(q->Prepared());
    EXPECT_EQ(abre(3), 1);
    EXPECT_EQ(preparadas(), 2);
}

TEST_F(Dataset, CommentOnlyStatementIsNotSent)
{
    cg::Database closed(QStringLiteral("Sem_Conexao")); // no connection, no parameters
    cg::Query q;
    q.setDatabase(&closed);
    q.SQL().Add(QStringLiteral("/* inserido para permitir inserir */"));
    EXPECT_NO_THROW(q.ExecSQL());
    EXPECT_EQ(q.RowsAffected(), -1);
    q.SQL().setText(QStringLiteral("select 1 from dual"));
    EXPECT_THROW(q.ExecSQL(), cg::Error); // a real statement would need the connection

    // Rows kept in memory only: the update statements are comments.
    auto crit = query(QStringLiteral("select rpad(' ',2) conector, rpad(' ',30) campo from dual where 1 = 0"));
    cg::UpdateSQL upd;
    upd.InsertSQL().Add(QStringLiteral("/* inserido para permitir inserir */"));
    upd.ModifySQL().Add(QStringLiteral("/* inserido para permitir alterar */"));
    crit->setCachedUpdates(true);
    crit->setUpdateObject(&upd);
    crit->Open();
    crit->Append();
    crit->FieldByName(QStringLiteral("CAMPO")).setAsString(QStringLiteral("Número"));
    crit->Post();
    crit->ApplyUpdates();
    crit->CommitUpdates();
    EXPECT_EQ(crit->RecordCount(), 1);
    EXPECT_EQ(crit->FieldByName(QStringLiteral("campo")).AsString(), QStringLiteral("Número"));
}

TEST_F(Dataset, CachedUpdatesRoundTripKeyedByAccentedAlias)
{
    auto q = query(QStringLiteral("SELECT numero \"Número Ordem Compra\", descricao \"Descrição\", valor \"Valor\",\n"
                                  "       data_abate \"Data Abate\"\n"
                                  "  FROM ordem\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY 1"));
    cg::UpdateSQL upd;
    upd.InsertSQL().setText(QStringLiteral(
        "INSERT INTO ordem (numero, descricao, valor, data_abate)\n"
        "VALUES (:\"Número Ordem Compra\", :\"Descrição\", :Valor, :\"Data Abate\")"));
    upd.ModifySQL().setText(QStringLiteral(
        "/*PRG# 3362*/ UPDATE ordem SET numero = :\"Número Ordem Compra\", descricao = :\"Descrição\", valor = :valor\n"
        " WHERE numero = :\"OLD_Número Ordem Compra\""));
    upd.DeleteSQL().setText(QStringLiteral("DELETE ordem WHERE numero = :\"OLD_Número Ordem Compra\""));
    q->setCachedUpdates(true);
    q->setUpdateObject(&upd);
    q->Open();
    EXPECT_TRUE(q->IsEmpty());

    auto saved = [&] {
        return scalar(QStringLiteral("SELECT string_agg(numero || ':' || coalesce(descricao, '-') || ':' || "
                                     "coalesce(valor::::text, '-') || ':' || coalesce(to_char(data_abate, 'DD/MM'), '-'), "
                                     "' ' ORDER BY numero) FROM ordem"))
            .toString();
    };
    auto save = [&] {
        db.StartTransaction();
        q->ApplyUpdates();
        db.Commit();
        q->CommitUpdates();
        EXPECT_FALSE(q->UpdatesPending());
    };

    q->Insert();
    q->FieldByName(QStringLiteral("número ordem compra")).setAsInteger(100);
    q->FieldByName(QStringLiteral("DESCRIÇÃO")).setAsString(QStringLiteral("Boi gordo"));
    q->FieldByName(QStringLiteral("Valor")).setAsString(QStringLiteral("1.234,5"));
    q->FieldByName(QStringLiteral("Data Abate")).setAsDateTime(QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
    q->Post();
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(saved(), QString()); // nothing written before the apply
    save();
    EXPECT_EQ(saved(), QStringLiteral("100:Boi gordo:1234.50:07/03"));

    q->Edit();
    q->FieldByName(QStringLiteral("Número Ordem Compra")).setAsInteger(101);
    q->FieldByName(QStringLiteral("Descrição")).setAsString(QString()); // empty text: NULL
    EXPECT_EQ(q->FieldByName(QStringLiteral("Número Ordem Compra")).OldValue().toInt(), 100);
    q->Post();
    save();
    EXPECT_EQ(saved(), QStringLiteral("101:-:1234.50:07/03"));

    q->Delete();
    EXPECT_TRUE(q->UpdatesPending());
    save();
    EXPECT_EQ(saved(), QString());

    // A modify that finds no row is a failure, not a silent success; the cache stays for a retry.
    run("INSERT INTO ordem (numero) VALUES (5)");
    q->Close();
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("Descrição")).setAsString(QStringLiteral("x"));
    q->Post();
    run("DELETE FROM ordem");
    EXPECT_THROW(q->ApplyUpdates(), cg::Error);
    EXPECT_TRUE(q->UpdatesPending());
    q->CancelUpdates();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Descrição")).IsNull(), true);
}

TEST_F(Dataset, NavigationLocateBookmarksStatesAndEvents)
{
    run("INSERT INTO ordem VALUES (1, 'Ana', 1234.5, '2025-03-07'), (2, 'bruno', 0.125, NULL), "
        "(3, 'Carla', -2, '2025-12-31')");
    auto q = query(QStringLiteral("SELECT numero \"Código\", descricao \"Nome\", valor, data_abate FROM ordem "
                                  "ORDER BY numero"));
    QStringList events;
    auto log = [&](const char* name) { return [&events, name](cg::Query&) { events << QString::fromLatin1(name); }; };
    q->AfterOpen = log("AfterOpen");
    q->AfterScroll = log("AfterScroll");
    q->BeforeInsert = log("BeforeInsert");
    q->OnNewRecord = [&](cg::Query& d) {
        events << QStringLiteral("OnNewRecord");
        d.FieldByName(QStringLiteral("Código")).setAsInteger(9);
    };
    q->AfterInsert = log("AfterInsert");
    q->BeforePost = log("BeforePost");
    q->AfterPost = log("AfterPost");
    q->Open();
    EXPECT_EQ(events, (QStringList{"AfterOpen", "AfterScroll"}));
    EXPECT_EQ(q->RecordCount(), 3);

    QStringList names;
    for (q->First(); !q->Eof(); q->Next())
        names << q->FieldByName(QStringLiteral("nome")).AsString();
    EXPECT_EQ(names, (QStringList{"Ana", "bruno", "Carla"}));
    EXPECT_EQ(q->RecNo(), 3);
    q->Prior();
    EXPECT_EQ(q->RecNo(), 2);

    struct LocateCase {
        const char* fields;
        QVariantList values;
        cg::LocateOptions options;
        int recNo; // 0: not found, the row stays
    };
    const LocateCase cases[] = {
        {"Nome", {"BRU"}, cg::loCaseInsensitivePartialKey, 2},
        {"Nome", {"BRU"}, cg::loCaseInsensitive, 0},
        {"Nome", {"carla"}, cg::loCaseInsensitive, 3},
        {"Nome", {"carla"}, cg::loNone, 0},
        {"Código;Nome", {1, "Ana"}, cg::loNone, 1},
        {"código;NOME", {QStringLiteral("3"), "Carla"}, cg::loNone, 3},
        {"Código;Nome", {1, "Carla"}, cg::loNone, 0},
        {"data_abate", {QVariant()}, cg::loNone, 2},
    };
    for (const auto& c : cases) {
        q->setRecNo(2);
        const bool found = q->Locate(QString::fromUtf8(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.recNo != 0) << c.fields;
        EXPECT_EQ(q->RecNo(), c.recNo != 0 ? c.recNo : 2) << c.fields;
    }

    q->setRecNo(2);
    const cg::Bookmark mark = q->GetBookmark();
    q->Last();
    q->GotoBookmark(mark);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Código")).AsInteger(), 2);

    // Display formats in pt-BR.
    q->First();
    q->FieldByName(QStringLiteral("valor")).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    q->FieldByName(QStringLiteral("data_abate")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("valor")).DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("valor")).AsString(), QStringLiteral("1234,5"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("data_abate")).DisplayText(), QStringLiteral("07/03/2025"));

    // Values change only in edit states; a before-event may abort silently.
    EXPECT_THROW(q->FieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("x")), cg::Error);
    q->Edit();
    q->FieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("Ana Maria"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nome")).OldValue().toString(), QStringLiteral("Ana"));
    q->BeforePost = [](cg::Query&) { throw cg::Abort(); };
    EXPECT_THROW(q->Post(), cg::Abort);
    EXPECT_EQ(q->State(), cg::dsEdit);
    q->Cancel();
    EXPECT_EQ(q->State(), cg::dsBrowse);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nome")).AsString(), QStringLiteral("Ana"));

    events.clear();
    q->BeforePost = log("BeforePost");
    q->Append();
    EXPECT_EQ(q->State(), cg::dsInsert);
    q->Post();
    EXPECT_EQ(events, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost",
                                   "AfterPost"}));
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->RecNo(), 4);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Código")).AsInteger(), 9);
    q->setRecNo(2);
    q->Insert(); // before the current row
    q->Post();
    EXPECT_EQ(q->RecNo(), 2);
    q->Next();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nome")).AsString(), QStringLiteral("bruno"));

    EXPECT_THROW(q->FieldByName(QStringLiteral("Não existe")), cg::Error);
    EXPECT_EQ(q->FindField(QStringLiteral("Não existe")), nullptr);
}

TEST_F(Dataset, CancelUpdatesTakesBackEveryPendingChange)
{
    run("INSERT INTO ordem (numero, descricao) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    auto q = query(QStringLiteral("SELECT numero, descricao FROM ordem ORDER BY numero"));
    q->setCachedUpdates(true);
    q->Open();
    auto rows = [&] {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields(0).AsString() + q->Fields(1).AsString();
        return out.join(u' ');
    };
    auto setDescricao = [&](int recNo, const char* text) {
        q->setRecNo(recNo);
        q->Edit();
        q->FieldByName(QStringLiteral("descricao")).setAsString(QString::fromUtf8(text));
        q->Post();
    };
    setDescricao(3, "c2");
    q->CommitUpdates(); // "c2" is now the row's own value
    setDescricao(1, "a2");
    setDescricao(3, "c3");
    q->setRecNo(2);
    q->Delete();
    q->Append();
    q->Fields(0).setAsInteger(9);
    q->Post();
    EXPECT_EQ(rows(), QStringLiteral("1a2 3c3 9"));
    EXPECT_TRUE(q->UpdatesPending());
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(rows(), QStringLiteral("1a 2b 3c2"));
}

TEST_F(Dataset, SqlLinesAfterAMarkerAreRewrittenAndParametersKeepTheirValues)
{
    run("INSERT INTO ordem (numero, descricao) VALUES (1, 'a'), (2, 'b'), (3, 'b')");
    auto q = query(QStringLiteral("SELECT numero FROM ordem\n/* Clausula WHERE */\nWHERE descricao = :d\n"
                                  "/* Clausula ORDER BY */\nORDER BY numero"));
    q->ParamByName(QStringLiteral("D")).setAsString(QStringLiteral("b"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);
    const int at = q->SQL().IndexOf(QStringLiteral("/* Clausula ORDER BY */"));
    q->SQL().setLine(at + 1, QStringLiteral("ORDER BY numero DESC"));
    EXPECT_FALSE(q->Active()); // a change of SQL closes the query
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 3);

    // A parameter without a value stops the statement; a cleared one is sent as NULL.
    q->SQL().setLine(at + 1, QStringLiteral("AND numero <> :fora ORDER BY numero"));
    try {
        q->Open();
        FAIL() << "ran without a value for :fora";
    } catch (const cg::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'fora'"))) << e.message().toStdString();
    }
    EXPECT_EQ(q->ParamByName(QStringLiteral("d")).AsString(), QStringLiteral("b")); // kept
    q->ParamByName(QStringLiteral("fora")).Clear();
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
}

TEST_F(Dataset, RewriteClosesRewritesAndReopensOrPutsTheStatementBack)
{
    run("INSERT INTO ordem (numero, descricao) VALUES (1, 'b'), (2, 'a'), (3, 'b')");
    auto q = query(QStringLiteral("SELECT numero, descricao \"Descrição\" FROM ordem\n/* Clausula WHERE */\n"
                                  "WHERE descricao = :d"));
    q->ParamByName(QStringLiteral("d")).setAsString(QStringLiteral("b"));
    q->Open();
    cg::orderBy(*q, QStringLiteral("Descrição"), QStringLiteral("DESC"), cg::SqlTemplate::WhereSlot::Always);
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 2); // the parameter kept its value
    EXPECT_EQ(q->SQL().Lines().last(), QStringLiteral("ORDER BY \"Descrição\" DESC"));

    // A new WHERE slot with a parameter of its own, bound before the open.
    cg::rewrite(
        *q, [](cg::SqlTemplate& t) { t.setWhere({cg::SqlTemplate::WhereMarker, QStringLiteral("WHERE numero < :n")}); },
        true, [](cg::Query& r) { r.ParamByName(QStringLiteral("n")).setAsInteger(3); });
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->Fields(0).AsInteger(), 1); // ordered by the description, descending

    // A statement the server refuses: the query is back, open, with its statement and parameters.
    const QStringList before = q->SQL().Lines();
    EXPECT_THROW(cg::orderBy(*q, QStringLiteral("no such column")), std::exception);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->SQL().Lines(), before);
    EXPECT_EQ(q->ParamByName(QStringLiteral("n")).AsInteger(), 3);
    EXPECT_EQ(q->RecordCount(), 2);

    // Without reopening: the query stays closed with its new statement.
    cg::rewrite(*q, [](cg::SqlTemplate& t) { t.replaceInLines(QStringLiteral(":n"), QStringLiteral("2")); }, false);
    EXPECT_FALSE(q->Active());
    EXPECT_TRUE(q->SQL().Text().contains(QStringLiteral("numero < 2")));
}

} // namespace

// In a zone whose summer time began at midnight, that day has no local 00:00: a date must still
// read, show and convert as itself, and date-times read the same on every access.
TEST_F(Dataset, DatesOfADayWithoutLocalMidnightStayDates)
{
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    struct Restore {
        QByteArray tz;
        bool had;
        ~Restore()
        {
            if (had)
                qputenv("TZ", tz);
            else
                qunsetenv("TZ");
            tzset();
        }
    } restore{savedTz, hadTz};

    const QDate day(2018, 11, 4);
    EXPECT_EQ(cg::dateToStr(day), QStringLiteral("04/11/2018"));
    EXPECT_EQ(cg::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), day), QStringLiteral("04/11/2018 00:00"));

    run("INSERT INTO ordem (numero, data_abate) VALUES (1, DATE '2018-11-04')");
    auto q = query(QStringLiteral("SELECT numero, data_abate, TIMESTAMP '2018-11-04 10:30:00' AS pesagem FROM ordem"));
    q->Open();
    cg::Field& date = q->FieldByName(QStringLiteral("data_abate"));
    date.setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(date.AsString(), QStringLiteral("04/11/2018"));
    EXPECT_EQ(date.DisplayText(), QStringLiteral("04/11/2018"));
    EXPECT_EQ(date.AsDate(), day);
    cg::Field& weighed = q->FieldByName(QStringLiteral("pesagem"));
    const QDateTime first = weighed.AsDateTime();
    EXPECT_EQ(first, QDateTime(day, QTime(10, 30)));
    EXPECT_EQ(first.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(weighed.AsDateTime(), first);

    // Typed or bound, the date is kept and reaches the server as that day at 00:00.
    q->Edit();
    date.setAsString(QStringLiteral("04/11/2018"));
    EXPECT_EQ(date.AsDate(), day);
    EXPECT_EQ(date.DisplayText(), QStringLiteral("04/11/2018"));
    q->Cancel();
    auto ins = query(QStringLiteral("INSERT INTO ordem (numero, data_abate) VALUES (:n, :d)"));
    for (int n : {2, 3}) {
        ins->ParamByName(QStringLiteral("n")).setAsInteger(n);
        if (n == 2)
            ins->ParamByName(QStringLiteral("d")).setAsDate(day);
        else
            ins->ParamByName(QStringLiteral("d")).setAsDateTime(QDateTime(day, QTime(0, 0)));
        ins->ExecSQL();
        EXPECT_EQ(scalar(QStringLiteral("SELECT to_char(data_abate, 'DD/MM/YYYY HH24:MI') FROM ordem WHERE numero = %1")
                             .arg(n))
                      .toString(),
                  QStringLiteral("04/11/2018 00:00"))
            << n;
    }
}
