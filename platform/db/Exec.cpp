#include "platform/db/Exec.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"

#include <libpq-fe.h>

namespace cg::exec {
namespace {

Result wrap(PGresult* r) { return Result(r, &PQclear); }

bool ok(const Result& r)
{
    const ExecStatusType s = PQresultStatus(r.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

QString serverMessage(const Result& r, PGconn* conn)
{
    QString m = r ? QString::fromUtf8(PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (m.isEmpty())
        m = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return m;
}

QString fullMessage(const Result& r, PGconn* conn)
{
    QString m = r ? QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed() : QString();
    if (m.isEmpty())
        m = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return m;
}

[[noreturn]] void fail(const QString& statement, const Result& r, PGconn* conn)
{
    throw Error(QStringLiteral("Erro no comando SQL: %1\n%2").arg(serverMessage(r, conn), statement.trimmed()),
                fullMessage(r, conn));
}

PGconn* connectionOf(Database& db)
{
    db.EnsureConnected();
    PGconn* c = db.handle();
    if (!c)
        throw Error(QStringLiteral("Banco de dados '%1' não está conectado.").arg(db.DatabaseName()));
    return c;
}

bool inTransaction(PGconn* c)
{
    const PGTransactionStatusType s = PQtransactionStatus(c);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

void control(PGconn* c, const char* sql)
{
    Result r = wrap(PQexec(c, sql));
    if (!ok(r))
        fail(QString::fromLatin1(sql), r, c);
}

// Transaction control sent through a query is run as it stands, never under a savepoint.
bool isTransactionControl(const QString& text)
{
    static const char* const words[] = {"COMMIT", "ROLLBACK", "BEGIN", "START", "END", "SAVEPOINT",
                                        "RELEASE", "ABORT"};
    const QString first = sql::firstWord(text);
    for (const char* w : words)
        if (first == QLatin1String(w))
            return true;
    return false;
}

class Runner {
public:
    Runner(Database& db, const Binder& bind) : db_(db), bind_(bind), conn_(connectionOf(db)) {}

    Result statement(const QString& text, const QStringList& names, bool untyped, bool protect, bool prepared = false)
    {
        std::vector<values::Wire> wires;
        wires.reserve(static_cast<size_t>(names.size()));
        for (const QString& n : names)
            wires.push_back(bind_ ? bind_(n, untyped) : values::Wire{});
        std::vector<const char*> data(wires.size());
        std::vector<int> lengths(wires.size()), formats(wires.size());
        std::vector<Oid> oids(wires.size());
        for (size_t i = 0; i < wires.size(); ++i) {
            data[i] = wires[i].null ? nullptr : wires[i].data.constData();
            lengths[i] = static_cast<int>(wires[i].data.size());
            formats[i] = wires[i].format;
            oids[i] = wires[i].oid;
        }
        // A transaction the host left failed gets no savepoint: the statement fails by itself.
        const bool savepoint = protect && PQtransactionStatus(conn_) == PQTRANS_INTRANS && !isTransactionControl(text);
        if (savepoint)
            control(conn_, "SAVEPOINT cg_statement");
        const QByteArray utf8 = text.toUtf8();
        const auto unprepared = [&] {
            return wrap(PQexecParams(conn_, utf8.constData(), static_cast<int>(wires.size()), oids.data(), data.data(),
                                     lengths.data(), formats.data(), 0));
        };
        db_.countStatement();
        // Only outside a transaction: there a statement the session lost, or whose result changed
        // shape, fails alone and runs again unprepared, where inside one it would end the caller's
        // transaction.
        Result r;
        if (prepared && PQtransactionStatus(conn_) == PQTRANS_IDLE)
            r = executePrepared(utf8, oids, data, lengths, formats);
        if (!r)
            r = unprepared();
        if (!ok(r)) {
            if (savepoint) {
                control(conn_, "ROLLBACK TO SAVEPOINT cg_statement");
                control(conn_, "RELEASE SAVEPOINT cg_statement");
            }
            fail(text, r, conn_);
        }
        if (savepoint)
            control(conn_, "RELEASE SAVEPOINT cg_statement");
        return r;
    }

    // Executes the statement prepared on the session, preparing it the first time (the server
    // then does not parse it again). A preparation serves five executions and is then made
    // afresh: after five the server may keep one plan for every value, and for a list's optional
    // criteria ("value = 0 or column = value") that plan reads the whole tables. Returns nullptr
    // when the session no longer knows the statement or its result changed shape (another session
    // changed a table it reads): the caller then runs it unprepared, and the next execution
    // prepares it afresh. A statement the server refuses to prepare fails as it would unprepared.
    Result executePrepared(const QByteArray& utf8, const std::vector<Oid>& oids, const std::vector<const char*>& data,
                           const std::vector<int>& lengths, const std::vector<int>& formats)
    {
        constexpr int kExecucoesPorPreparo = 5;
        QByteArray key = utf8;
        key.append('\0').append(reinterpret_cast<const char*>(oids.data()), qsizetype(oids.size() * sizeof(Oid)));
        Database::PreparedStatement* statement = db_.preparedStatement(key);
        if (statement && statement->executions == kExecucoesPorPreparo) {
            deallocate(statement->name);
            db_.forgetPrepared(key);
            statement = nullptr;
        }
        if (!statement) {
            const QByteArray name = Database::newPreparedName();
            Result p = wrap(PQprepare(conn_, name.constData(), utf8.constData(), static_cast<int>(oids.size()), oids.data()));
            if (!ok(p))
                return p;
            statement = db_.rememberPrepared(key, name);
        }
        ++statement->executions;
        Result r = wrap(PQexecPrepared(conn_, statement->name.constData(), static_cast<int>(data.size()), data.data(),
                                       lengths.data(), formats.data(), 0));
        if (ok(r))
            return r;
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        const QByteArray code = state ? QByteArray(state) : QByteArray();
        // 26000: no such prepared statement; 0A000: the cached plan's result changed type.
        if (code != "26000" && code != "0A000")
            return r;
        if (code == "0A000")
            deallocate(statement->name);
        db_.forgetPrepared(key);
        return nullptr;
    }

    // Frees a statement prepared on the session (outside a transaction; a statement the session
    // no longer knows is no failure).
    void deallocate(const QByteArray& name) { wrap(PQexec(conn_, ("DEALLOCATE " + name).constData())); }

    // Runs the steps of a block; the caller keeps them atomic.
    void steps(const std::vector<sql::Step>& list)
    {
        for (const sql::Step& s : list) {
            switch (s.kind) {
            case sql::Step::Run:
                last_ = statement(s.statement.text, s.statement.params, false, false);
                rows_ = affected(last_);
                break;
            case sql::Step::Call: {
                const char kind = s.schema.isEmpty() && s.routine.isEmpty() ? 'f' : db_.routineKind(s.schema, s.routine);
                const QString verb = kind == 'p' ? QStringLiteral("CALL ") : QStringLiteral("SELECT ");
                last_ = statement(verb + s.statement.text, s.statement.params, true, false);
                rows_ = 1;
                break;
            }
            case sql::Step::Commit:
            case sql::Step::Rollback:
                // Ends the transaction and opens the next one, as the session goes on.
                control(conn_, s.kind == sql::Step::Commit ? "COMMIT" : "ROLLBACK");
                control(conn_, "BEGIN");
                for (const char* name : savepoints_)
                    control(conn_, (QByteArray("SAVEPOINT ") + name).constData());
                break;
            case sql::Step::Block:
                if (!s.hasHandler) {
                    steps(s.body);
                    break;
                }
                control(conn_, "SAVEPOINT cg_handler");
                savepoints_.push_back("cg_handler");
                try {
                    steps(s.body);
                    savepoints_.pop_back();
                    control(conn_, "RELEASE SAVEPOINT cg_handler");
                } catch (const Error&) {
                    savepoints_.pop_back();
                    control(conn_, "ROLLBACK TO SAVEPOINT cg_handler");
                    control(conn_, "RELEASE SAVEPOINT cg_handler");
                    steps(s.handler);
                }
                break;
            }
        }
    }

    Result block(const sql::Translation& tr)
    {
        // The block is one unit: on its own transaction when none is open, else under a savepoint.
        const bool outer = inTransaction(conn_);
        control(conn_, outer ? "SAVEPOINT cg_block" : "BEGIN");
        if (outer)
            savepoints_.push_back("cg_block");
        try {
            steps(tr.steps);
        } catch (...) {
            if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
                if (outer) {
                    control(conn_, "ROLLBACK TO SAVEPOINT cg_block");
                    control(conn_, "RELEASE SAVEPOINT cg_block");
                } else {
                    control(conn_, "ROLLBACK");
                }
            }
            throw;
        }
        control(conn_, outer ? "RELEASE SAVEPOINT cg_block" : "COMMIT");
        return last_;
    }

    Result last_;
    int rows_ = -1;

private:
    Database& db_;
    const Binder& bind_;
    PGconn* conn_;
    std::vector<const char*> savepoints_; // open savepoints of the block, outermost first
};

} // namespace

int affected(const Result& result)
{
    if (!result)
        return -1;
    const char* n = PQcmdTuples(result.get());
    return n && *n ? atoi(n) : (PQresultStatus(result.get()) == PGRES_TUPLES_OK ? PQntuples(result.get()) : 0);
}

Result run(Database& db, const sql::Translation& tr, const Binder& bind, int* rowsAffected, bool prepared)
{
    *rowsAffected = -1;
    if (tr.steps.empty())
        return nullptr;
    Runner runner(db, bind);
    if (tr.block) {
        Result r = runner.block(tr);
        *rowsAffected = runner.rows_;
        return r;
    }
    const sql::Step& s = tr.steps.front();
    Result r = runner.statement(s.statement.text, s.statement.params, false, true, prepared);
    *rowsAffected = affected(r);
    return r;
}

void raw(Database& db, const char* sql) { control(connectionOf(db), sql); }

} // namespace cg::exec
