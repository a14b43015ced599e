#include "platform/db/Exec.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/RoundTrips.h"

#include <QByteArrayList>
#include <QHash>
#include <atomic>
#include <libpq-fe.h>

namespace cg::exec {
namespace {

Result wrap(PGresult* r) { return Result(r, &PQclear); }

bool ok(const Result& r)
{
    const ExecStatusType s = PQresultStatus(r.get());
    return r && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY);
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
    finishPendingFetch(c);
    return c;
}

bool inTransaction(PGconn* c)
{
    const PGTransactionStatusType s = PQtransactionStatus(c);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

// Transaction control waiting for the session's next statement, by session: a BEGIN first, then
// releases of blocks' savepoints.
QHash<PGconn*, QByteArrayList>& adiados()
{
    static QHash<PGconn*, QByteArrayList> porSessao;
    return porSessao;
}

// Takes what waits as it still applies to the session: a BEGIN while the server is in no
// transaction (the host may have begun one since), a release while it is in one or the BEGIN
// goes first (the host may have ended the transaction since).
QByteArrayList tomaAdiados(PGconn* c)
{
    const auto it = adiados().find(c);
    if (it == adiados().end())
        return {};
    const QByteArrayList lista = std::move(it.value());
    adiados().erase(it);
    const bool emTransacao = inTransaction(c);
    QByteArrayList r;
    bool comBegin = false;
    for (const QByteArray& t : lista) {
        if (t.startsWith("CLOSE ")) {
            r << t; // a cursor held past its transaction: closed whatever the session's state
        } else if (t == "BEGIN") {
            if (!emTransacao) {
                r << t;
                comBegin = true;
            }
        } else if (emTransacao || comBegin) {
            r << t;
        }
    }
    return r;
}

bool beginPendente(PGconn* c)
{
    const auto it = adiados().constFind(c);
    return it != adiados().cend() && it.value().contains("BEGIN") && !inTransaction(c);
}

bool temAdiados(PGconn* c) { return adiados().contains(c); }

void adia(PGconn* c, const QByteArray& texto) { adiados()[c] << texto; }

// One text of transaction control (several may go in one text, ";" between them), after what
// waits for the session: one round trip.
void control(Database& db, PGconn* c, const char* sql)
{
    QByteArrayList textos = tomaAdiados(c);
    textos << QByteArray(sql);
    const QByteArray texto = textos.join("; ");
    countRoundTrip(db);
    Result r = wrap(PQexec(c, texto.constData()));
    if (!ok(r))
        fail(QString::fromLatin1(texto), r, c);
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

// A statement that only reads (by its first word; a routine called from a SELECT is taken as a
// read: the caller sends such calls ahead or after its reads).
bool isRead(const QString& text)
{
    const QString first = sql::firstWord(text);
    return first == QLatin1String("SELECT") || first == QLatin1String("WITH") || first == QLatin1String("VALUES");
}

// A statement's parameter values as libpq takes them.
struct Bound {
    std::vector<values::Wire> wires;
    std::vector<const char*> data;
    std::vector<int> lengths, formats;
    std::vector<Oid> oids;

    Bound(const QStringList& names, const Binder& bind, bool untyped)
    {
        wires.reserve(static_cast<size_t>(names.size()));
        for (const QString& n : names)
            wires.push_back(bind ? bind(n, untyped) : values::Wire{});
        data.resize(wires.size());
        lengths.resize(wires.size());
        formats.resize(wires.size());
        oids.resize(wires.size());
        for (size_t i = 0; i < wires.size(); ++i) {
            data[i] = wires[i].null ? nullptr : wires[i].data.constData();
            lengths[i] = static_cast<int>(wires[i].data.size());
            formats[i] = wires[i].format;
            oids[i] = wires[i].oid;
        }
    }
    int count() const { return static_cast<int>(wires.size()); }
};

// Commands sent together and answered together: one round trip however many there are (libpq's
// pipeline mode). A command after one that failed is not run (its result says it was aborted), as
// on the server everything up to the pipeline's end is skipped after an error. Outside a
// transaction the commands run as one.
class Pipeline {
public:
    Pipeline(Database& db, PGconn* conn) : db_(db), conn_(conn) {}

    int text(const QByteArray& sql) { return add({Command::Text, sql, {}, nullptr}); }
    int query(const QByteArray& sql, const Bound& bound) { return add({Command::Text, sql, {}, &bound}); }
    int prepare(const QByteArray& name, const QByteArray& sql, const Bound& bound)
    {
        return add({Command::Prepare, sql, name, &bound});
    }
    int prepared(const QByteArray& name, const Bound& bound) { return add({Command::Prepared, {}, name, &bound}); }
    bool empty() const { return commands_.empty(); }

    // Sends the commands, waits once and returns one result per command (null when the connection
    // was lost before its answer).
    std::vector<Result> run()
    {
        std::vector<Result> results(commands_.size());
        if (commands_.empty())
            return results;
        countRoundTrip(db_);
        if (commands_.size() == 1) {
            results[0] = wrap(sendAndWait(commands_[0]));
            return results;
        }
        if (!PQenterPipelineMode(conn_)) {
            // Not idle (or a server too old for pipelines): one command after the other.
            countRoundTrip(db_, commands_.size() - 1);
            for (size_t i = 0; i < commands_.size(); ++i) {
                results[i] = wrap(sendAndWait(commands_[i]));
                if (!ok(results[i]))
                    break;
            }
            return results;
        }
        size_t sent = 0;
        for (; sent < commands_.size(); ++sent)
            if (!send(commands_[sent]))
                break;
        if (PQpipelineSync(conn_)) {
            for (size_t i = 0; i < sent; ++i) {
                PGresult* r = PQgetResult(conn_);
                if (!r)
                    break;
                results[i] = wrap(r);
                if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) { // the end came early
                    results[i].reset();
                    break;
                }
                while (PGresult* more = PQgetResult(conn_))
                    PQclear(more);
            }
        }
        leave();
        return results;
    }

private:
    struct Command {
        enum Kind { Text, Prepare, Prepared };
        Kind kind;
        QByteArray sql;
        QByteArray name;
        const Bound* bound;
    };

    int add(Command c)
    {
        commands_.push_back(std::move(c));
        return static_cast<int>(commands_.size() - 1);
    }

    bool send(const Command& c)
    {
        static const Bound none({}, {}, false);
        const Bound& b = c.bound ? *c.bound : none;
        switch (c.kind) {
        case Command::Text:
            return PQsendQueryParams(conn_, c.sql.constData(), b.count(), b.oids.data(), b.data.data(),
                                     b.lengths.data(), b.formats.data(), 0);
        case Command::Prepare:
            return PQsendPrepare(conn_, c.name.constData(), c.sql.constData(), b.count(), b.oids.data());
        case Command::Prepared:
            return PQsendQueryPrepared(conn_, c.name.constData(), b.count(), b.data.data(), b.lengths.data(),
                                       b.formats.data(), 0);
        }
        return false;
    }

    PGresult* sendAndWait(const Command& c)
    {
        static const Bound none({}, {}, false);
        const Bound& b = c.bound ? *c.bound : none;
        switch (c.kind) {
        case Command::Text:
            return PQexecParams(conn_, c.sql.constData(), b.count(), b.oids.data(), b.data.data(), b.lengths.data(),
                                b.formats.data(), 0);
        case Command::Prepare:
            return PQprepare(conn_, c.name.constData(), c.sql.constData(), b.count(), b.oids.data());
        case Command::Prepared:
            return PQexecPrepared(conn_, c.name.constData(), b.count(), b.data.data(), b.lengths.data(),
                                  b.formats.data(), 0);
        }
        return nullptr;
    }

    // Reads whatever is left up to the pipeline's end and leaves pipeline mode, so the session is
    // as the host's driver expects it.
    void leave()
    {
        while (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF && !PQexitPipelineMode(conn_)) {
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                if (PQstatus(conn_) != CONNECTION_OK)
                    return;
                continue;
            }
            PQclear(r);
        }
    }

    Database& db_;
    PGconn* conn_;
    std::vector<Command> commands_;
};

// A statement's text and values, as one key.
QByteArray chaveDe(const QByteArray& utf8, const Bound& b)
{
    QByteArray k = utf8;
    for (const values::Wire& w : b.wires) {
        k.append('\0').append(w.null ? 'N' : 'V').append(QByteArray::number(w.oid)).append(':');
        k.append(QByteArray::number(w.format)).append(':').append(QByteArray::number(w.data.size())).append(':');
        k.append(w.data);
    }
    return k;
}

// Results of statements sent ahead together, waiting for their query's opening.
struct Adiantado {
    const Database* db;
    Together resultado;
    bool mantido = false; // serves every run of its statement, not only the first
};
std::vector<Adiantado>& adiantados()
{
    static std::vector<Adiantado> lista;
    return lista;
}

// The collection in progress (setCollection), null when none.
std::vector<CollectedRead>*& colecao()
{
    static std::vector<CollectedRead>* atual = nullptr;
    return atual;
}
bool coleta() { return colecao() != nullptr; }
// A statement met while collecting: a read is added (once), then the collecting part stops.
[[noreturn]] void coleta(Database& db, const QString& text, const QStringList& names, const Bound& bound,
                         const QByteArray& utf8)
{
    if (isRead(text)) {
        const QByteArray chave = chaveDe(utf8, bound);
        std::vector<CollectedRead>& lista = *colecao();
        const bool tem = std::any_of(lista.begin(), lista.end(),
                                     [&](const CollectedRead& c) { return c.db == &db && c.key == chave; });
        if (!tem)
            lista.push_back({&db, {text, names}, bound.wires, chave});
    }
    throw Collected();
}

const char* const kSavepoint = "SAVEPOINT cg_statement";
const char* const kRelease = "RELEASE SAVEPOINT cg_statement";
const char* const kUndo = "ROLLBACK TO SAVEPOINT cg_statement; RELEASE SAVEPOINT cg_statement";

class Runner {
public:
    Runner(Database& db, const Binder& bind) : db_(db), bind_(bind), conn_(connectionOf(db)) {}

    Result statement(const QString& text, const QStringList& names, bool untyped, bool protect, bool prepared = false)
    {
        const Bound bound(names, bind_, untyped);
        const QByteArray utf8 = text.toUtf8();
        // Sent ahead with others: its result is here already.
        if (!adiantados().empty()) {
            const QByteArray chave = chaveDe(utf8, bound);
            auto& lista = adiantados();
            for (auto it = lista.begin(); it != lista.end(); ++it) {
                if (it->db != &db_ || it->resultado.key != chave)
                    continue;
                const Together t = it->mantido ? it->resultado : std::move(it->resultado);
                if (!it->mantido)
                    lista.erase(it);
                if (!t.error.isEmpty())
                    throw Error(t.error, t.detail);
                return t.result;
            }
        }
        if (coleta())
            coleta(db_, text, names, bound, utf8);
        // A statement that may write: what was read ahead may no longer be so.
        if (!adiantados().empty() && !isRead(text))
            forgetAhead();
        // A transaction the host left failed gets no savepoint: the statement fails by itself.
        const bool emTransacao = PQtransactionStatus(conn_) == PQTRANS_INTRANS || beginPendente(conn_);
        const bool savepoint = protect && emTransacao && !isTransactionControl(text);
        db_.countStatement();
        // Only outside a transaction: there a statement the session lost, or whose result changed
        // shape, fails alone and runs again unprepared, where inside one it would end the caller's
        // transaction.
        if (prepared && pending_.isEmpty() && !temAdiados(conn_) && PQtransactionStatus(conn_) == PQTRANS_IDLE)
            if (Result r = executePrepared(utf8, bound)) {
                if (!ok(r))
                    fail(text, r, conn_);
                return r;
            }
        // The savepoint, the statement and its release go out together: one round trip.
        Pipeline p(db_, conn_);
        const int before = sendPending(p);
        const int first = savepoint ? p.text(kSavepoint) : -1;
        const int index = p.query(utf8, bound);
        const int release = savepoint ? p.text(kRelease) : -1;
        const std::vector<Result> results = p.run();
        checkPending(results, before);
        if (first >= 0 && !ok(results[size_t(first)]))
            fail(QString::fromLatin1(kSavepoint), results[size_t(first)], conn_);
        const Result& r = results[size_t(index)];
        if (!ok(r)) {
            if (savepoint && PQstatus(conn_) == CONNECTION_OK)
                control(db_, conn_, kUndo);
            fail(text, r, conn_);
        }
        if (release >= 0 && !ok(results[size_t(release)]))
            fail(QString::fromLatin1(kRelease), results[size_t(release)], conn_);
        return r;
    }

    // Executes the statement prepared on the session, preparing it the first time (the server
    // then does not parse it again); the preparation goes out with the execution, in one round
    // trip. A preparation serves five executions and is then made afresh: after five the server
    // may keep one plan for every value, and for a list's optional criteria ("value = 0 or column
    // = value") that plan reads the whole tables. Returns nullptr when the session no longer knows
    // the statement or its result changed shape (another session changed a table it reads): the
    // caller then runs it unprepared, and the next execution prepares it afresh. A statement the
    // server refuses to prepare fails as it would unprepared.
    Result executePrepared(const QByteArray& utf8, const Bound& bound)
    {
        constexpr int kExecucoesPorPreparo = 5;
        QByteArray key = utf8;
        key.append('\0').append(reinterpret_cast<const char*>(bound.oids.data()),
                                qsizetype(bound.oids.size() * sizeof(Oid)));
        Database::PreparedStatement* statement = db_.preparedStatement(key);
        Pipeline p(db_, conn_);
        if (statement && statement->executions == kExecucoesPorPreparo) {
            // Freed in the same trip; a statement the session no longer knows is no failure.
            p.text("DEALLOCATE " + statement->name);
            db_.forgetPrepared(key);
            statement = nullptr;
        }
        int preparation = -1;
        QByteArray name;
        if (statement) {
            name = statement->name;
        } else {
            name = Database::newPreparedName();
            preparation = p.prepare(name, utf8, bound);
        }
        const int execution = p.prepared(name, bound);
        const std::vector<Result> results = p.run();
        if (preparation >= 0) {
            if (!ok(results[size_t(preparation)]))
                return results[size_t(preparation)];
            statement = db_.rememberPrepared(key, name);
        }
        ++statement->executions;
        const Result& r = results[size_t(execution)];
        if (!r || ok(r))
            return r;
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        const QByteArray code = state ? QByteArray(state) : QByteArray();
        // 26000: no such prepared statement; 0A000: the cached plan's result changed type.
        if (code != "26000" && code != "0A000")
            return r;
        db_.forgetPrepared(key);
        if (code == "0A000") {
            // Freed with the unprepared run that follows.
            Pipeline d(db_, conn_);
            d.text("DEALLOCATE " + name);
            d.run();
        }
        return nullptr;
    }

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
                // A routine may write: what was read ahead may no longer be so (and it is not
                // collected).
                if (collecting())
                    throw Collected();
                forgetAhead();
                const char kind = s.schema.isEmpty() && s.routine.isEmpty() ? 'f' : db_.routineKind(s.schema, s.routine);
                const QString verb = kind == 'p' ? QStringLiteral("CALL ") : QStringLiteral("SELECT ");
                last_ = statement(verb + s.statement.text, s.statement.params, true, false);
                rows_ = 1;
                break;
            }
            case sql::Step::Commit:
            case sql::Step::Rollback: {
                // Ends the transaction and opens the next one, as the session goes on: one text.
                QByteArray texto = s.kind == sql::Step::Commit ? "COMMIT; BEGIN" : "ROLLBACK; BEGIN";
                for (const char* name : savepoints_)
                    texto += QByteArray("; SAVEPOINT ") + name;
                flushPending();
                control(db_, conn_, texto.constData());
                break;
            }
            case sql::Step::Block:
                if (!s.hasHandler) {
                    steps(s.body);
                    break;
                }
                // The savepoint goes out with the block's first statement.
                pending_ << "SAVEPOINT cg_handler";
                savepoints_.push_back("cg_handler");
                try {
                    steps(s.body);
                    savepoints_.pop_back();
                    if (!dropPending("SAVEPOINT cg_handler"))
                        control(db_, conn_, "RELEASE SAVEPOINT cg_handler");
                } catch (const Error&) {
                    savepoints_.pop_back();
                    if (!dropPending("SAVEPOINT cg_handler"))
                        control(db_, conn_, "ROLLBACK TO SAVEPOINT cg_handler; RELEASE SAVEPOINT cg_handler");
                    steps(s.handler);
                }
                break;
            }
        }
    }

    Result block(const sql::Translation& tr)
    {
        // The block is one unit: on its own transaction when none is open, else under a savepoint;
        // the opening goes out with the block's first statement, the release with the session's
        // next one.
        const bool outer = inTransaction(conn_) || beginPendente(conn_);
        const QByteArray opening = outer ? "SAVEPOINT cg_block" : "BEGIN";
        pending_ << opening;
        if (outer)
            savepoints_.push_back("cg_block");
        try {
            steps(tr.steps);
        } catch (...) {
            if (!dropPending(opening) && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
                if (outer)
                    control(db_, conn_, "ROLLBACK TO SAVEPOINT cg_block; RELEASE SAVEPOINT cg_block");
                else
                    control(db_, conn_, "ROLLBACK");
            }
            throw;
        }
        if (!dropPending(opening)) {
            if (outer)
                adia(conn_, "RELEASE SAVEPOINT cg_block");
            else
                control(db_, conn_, "COMMIT");
        }
        return last_;
    }

    Result last_;
    int rows_ = -1;

private:
    // What waits for the session and the block's openings not sent yet go out ahead of the next
    // statement, in its trip.
    int sendPending(Pipeline& p)
    {
        sent_ = tomaAdiados(conn_);
        sent_ << pending_;
        pending_.clear();
        for (const QByteArray& t : std::as_const(sent_))
            p.text(t);
        return static_cast<int>(sent_.size());
    }
    void checkPending(const std::vector<Result>& results, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!ok(results[size_t(i)]))
                fail(QString::fromLatin1(sent_.at(i)), results[size_t(i)], conn_);
    }
    void flushPending()
    {
        if (pending_.isEmpty())
            return;
        control(db_, conn_, pending_.join("; ").constData());
        pending_.clear();
    }
    // Takes back an opening never sent (its block sent nothing): true when it was still waiting.
    bool dropPending(const QByteArray& opening)
    {
        if (pending_.isEmpty() || pending_.last() != opening)
            return false;
        pending_.removeLast();
        return true;
    }

    Database& db_;
    const Binder& bind_;
    PGconn* conn_;
    std::vector<const char*> savepoints_; // open savepoints of the block, outermost first
    QList<QByteArray> pending_;           // openings to send with the next statement
    QList<QByteArray> sent_;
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
    // A block of one statement runs as that statement: one round trip, no transaction of its own.
    if (const sql::Statement* s = tr.block ? sql::singleStatement(tr) : nullptr) {
        Result r = runner.statement(s->text, s->params, false, true);
        *rowsAffected = affected(r);
        return r;
    }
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

std::vector<Together> runTogether(Database& db, const std::vector<Item>& items)
{
    std::vector<Together> out(items.size());
    if (items.empty())
        return out;
    PGconn* conn = connectionOf(db);
    // Outside a transaction the statements go in one of their own, each under its savepoint, so
    // that one that fails leaves the ones before it done and the ones after it not run, as one
    // after the other.
    const bool propria = PQtransactionStatus(conn) == PQTRANS_IDLE && !beginPendente(conn);
    const bool savepoint = propria || PQtransactionStatus(conn) == PQTRANS_INTRANS || beginPendente(conn);
    std::vector<std::unique_ptr<Bound>> bounds;
    std::vector<QByteArray> texts;
    std::vector<int> indexes;
    bounds.reserve(items.size());
    texts.reserve(items.size());
    Pipeline p(db, conn);
    QByteArrayList antes = tomaAdiados(conn);
    if (propria)
        antes << "BEGIN";
    for (const QByteArray& t : antes)
        p.text(t);
    for (const Item& item : items) {
        bounds.push_back(std::make_unique<Bound>(item.statement->params, item.bind, false));
        texts.push_back(item.statement->text.toUtf8());
        out[texts.size() - 1].key = chaveDe(texts.back(), *bounds.back());
        db.countStatement();
        if (savepoint)
            p.text(kSavepoint);
        indexes.push_back(p.query(texts.back(), *bounds.back()));
        if (savepoint)
            p.text(kRelease);
    }
    const int commit = propria ? p.text("COMMIT") : -1;
    const std::vector<Result> results = p.run();
    for (qsizetype i = 0; i < antes.size(); ++i)
        if (!ok(results[size_t(i)])) {
            if (propria && inTransaction(conn) && PQstatus(conn) == CONNECTION_OK)
                control(db, conn, "ROLLBACK");
            fail(QString::fromLatin1(antes.at(i)), results[size_t(i)], conn);
        }
    bool failed = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const int index = indexes[i];
        Together& t = out[i];
        if (failed)
            continue;
        const bool savepointOk = !savepoint || ok(results[size_t(index - 1)]);
        const Result& r = results[size_t(index)];
        if (savepointOk && ok(r) && (!savepoint || ok(results[size_t(index + 1)]))) {
            t.result = r;
            continue;
        }
        failed = true;
        const Result& bad = !savepointOk ? results[size_t(index - 1)] : !ok(r) ? r : results[size_t(index + 1)];
        const QString text = !savepointOk ? QString::fromLatin1(kSavepoint)
                             : !ok(r)     ? items[i].statement->text
                                          : QString::fromLatin1(kRelease);
        t.error = QStringLiteral("Erro no comando SQL: %1\n%2").arg(serverMessage(bad, conn), text.trimmed());
        t.detail = fullMessage(bad, conn);
        if (savepoint && savepointOk && PQstatus(conn) == CONNECTION_OK)
            control(db, conn, propria ? "ROLLBACK TO SAVEPOINT cg_statement; RELEASE SAVEPOINT cg_statement; COMMIT" : kUndo);
        else if (propria && inTransaction(conn) && PQstatus(conn) == CONNECTION_OK)
            control(db, conn, "ROLLBACK");
    }
    if (!failed && commit >= 0 && !ok(results[size_t(commit)]))
        fail(QStringLiteral("COMMIT"), results[size_t(commit)], conn);
    return out;
}

void runAhead(Database& db, const std::vector<Item>& items, bool kept)
{
    if (!kept)
        forgetAhead(false);
    std::vector<Together> resultados = runTogether(db, items);
    for (Together& t : resultados) {
        if (!t.result && t.error.isEmpty())
            break; // not run: after a failure
        adiantados().push_back({&db, std::move(t), kept});
    }
}

void forgetAhead(bool keptToo)
{
    auto& lista = adiantados();
    if (keptToo)
        lista.clear();
    else
        lista.erase(std::remove_if(lista.begin(), lista.end(), [](const Adiantado& a) { return !a.mantido; }), lista.end());
}

void setCollection(std::vector<CollectedRead>* collection) { colecao() = collection; }

bool collecting() { return coleta(); }

void runCollected(const std::vector<CollectedRead>& reads)
{
    // By database, in the order collected: one round trip for each.
    std::vector<Database*> bancos;
    for (const CollectedRead& r : reads)
        if (std::find(bancos.begin(), bancos.end(), r.db) == bancos.end())
            bancos.push_back(r.db);
    for (Database* db : bancos) {
        std::vector<Item> items;
        for (const CollectedRead& r : reads) {
            if (r.db != db)
                continue;
            items.push_back({&r.statement, [&r](const QString& nome, bool) {
                                 const qsizetype i = r.statement.params.indexOf(nome);
                                 return i >= 0 ? r.wires[size_t(i)] : values::Wire{};
                             }});
        }
        runAhead(*db, items, true);
    }
}

namespace {

QHash<PGconn*, std::function<void()>>& pendingFetches()
{
    static QHash<PGconn*, std::function<void()>> porSessao;
    return porSessao;
}

QByteArray newCursorName()
{
    static std::atomic<quint64> serial{0};
    return "cg_cursor_" + QByteArray::number(++serial) + '_' + Database::newPreparedName();
}

const char* const kFetchSavepoint = "SAVEPOINT cg_fetch";

} // namespace

CursorPage openCursor(Database& db, const sql::Statement& statement, const Binder& bind, int rows)
{
    if (collecting())
        throw Collected(); // a list read behind its first rows reads for itself
    PGconn* conn = connectionOf(db);
    CursorPage page;
    page.inTransaction = PQtransactionStatus(conn) == PQTRANS_INTRANS || beginPendente(conn);
    page.cursor = newCursorName();
    const Bound bound(statement.params, bind, false);
    const QByteArray declare = "DECLARE " + page.cursor + " NO SCROLL CURSOR WITH HOLD FOR " + statement.text.toUtf8();
    const QByteArray fetch = "FETCH " + QByteArray::number(rows) + " FROM " + page.cursor;
    db.countStatement();
    Pipeline p(db, conn);
    QByteArrayList antes = tomaAdiados(conn);
    // Inside a transaction under a savepoint, as every statement; outside it in one of its own.
    antes << (page.inTransaction ? QByteArray(kSavepoint) : QByteArray("BEGIN"));
    for (const QByteArray& t : antes)
        p.text(t);
    const int declared = p.query(declare, bound);
    const int fetched = p.text(fetch);
    const int ended = p.text(page.inTransaction ? kRelease : "COMMIT");
    const std::vector<Result> results = p.run();
    for (int i = 0; i < ended + 1; ++i) {
        if (ok(results[size_t(i)]) && !(i == ended && QByteArray(PQcmdStatus(results[size_t(i)].get())) == "ROLLBACK"))
            continue;
        const bool opened = i >= int(antes.size()); // the savepoint or the transaction is open
        if (opened && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
            control(db, conn, page.inTransaction ? kUndo : "ROLLBACK");
        const QString text = i == declared ? statement.text
                             : i == fetched ? QString::fromLatin1(fetch)
                             : i < int(antes.size()) ? QString::fromLatin1(antes.at(i))
                                                     : QString::fromLatin1(page.inTransaction ? kRelease : "COMMIT");
        fail(text, results[size_t(i)], conn);
    }
    page.rows = results[size_t(fetched)];
    page.more = PQntuples(page.rows.get()) >= rows;
    return page;
}

bool sendRest(Database& db, const CursorPage& page)
{
    PGconn* conn = connectionOf(db);
    if (!page.more && !page.inTransaction) {
        adia(conn, "CLOSE " + page.cursor);
        return false;
    }
    // Inside a transaction under a savepoint of its own, so that a failure leaves the transaction
    // usable (endFailedRest).
    QByteArray texto;
    if (page.more)
        texto = "FETCH ALL FROM " + page.cursor + "; ";
    texto += "CLOSE " + page.cursor;
    if (page.inTransaction)
        texto = QByteArray(kFetchSavepoint) + "; " + texto + "; RELEASE SAVEPOINT cg_fetch";
    countRoundTrip(db);
    if (!PQsendQuery(conn, texto.constData()))
        fail(QString::fromLatin1(texto), nullptr, conn);
    return true;
}

void endFailedRest(Database& db, const CursorPage& page)
{
    PGconn* conn = db.handle();
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return;
    // Failures here are not reported: the reading's own error is, and the cursor may have gone
    // with it. Inside a transaction the closing goes under a savepoint, so the transaction stays
    // usable whatever happens to it.
    const auto undo = [&] {
        try {
            control(db, conn, "ROLLBACK TO SAVEPOINT cg_fetch; RELEASE SAVEPOINT cg_fetch");
        } catch (const Error&) {
        }
    };
    const bool inTransaction = PQtransactionStatus(conn) != PQTRANS_IDLE;
    if (inTransaction && PQtransactionStatus(conn) == PQTRANS_INERROR)
        undo();
    try {
        const QByteArray close = "CLOSE " + page.cursor;
        control(db, conn, (inTransaction ? QByteArray(kFetchSavepoint) + "; " + close + "; RELEASE SAVEPOINT cg_fetch" : close).constData());
    } catch (const Error&) {
        if (inTransaction)
            undo();
    }
}

void setPendingFetch(PGconn* conn, std::function<void()> finish) { pendingFetches().insert(conn, std::move(finish)); }

void clearPendingFetch(PGconn* conn) { pendingFetches().remove(conn); }

void finishPendingFetch(PGconn* conn)
{
    if (!conn || pendingFetches().isEmpty())
        return;
    const auto it = pendingFetches().find(conn);
    if (it == pendingFetches().end())
        return;
    const std::function<void()> finish = std::move(it.value());
    pendingFetches().erase(it);
    finish();
}

void raw(Database& db, const char* sql) { control(db, connectionOf(db), sql); }

void deferBegin(Database& db)
{
    PGconn* c = connectionOf(db);
    QByteArrayList& lista = adiados()[c];
    if (!lista.contains("BEGIN"))
        lista.prepend("BEGIN");
}

bool beginDeferred(const Database& db)
{
    PGconn* c = db.handle();
    return c && beginPendente(c);
}

bool settleDeferred(Database& db)
{
    PGconn* c = db.handle();
    if (!c)
        return false;
    const QByteArrayList lista = tomaAdiados(c);
    // The end of the transaction does the releases; a cursor's closing still waits.
    for (const QByteArray& t : lista)
        if (t.startsWith("CLOSE "))
            adia(c, t);
    return lista.contains("BEGIN");
}

void forgetDeferred(const Database& db)
{
    if (PGconn* c = db.handle())
        adiados().remove(c);
}

} // namespace cg::exec
