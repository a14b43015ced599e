#pragma once
// Running translated statements on a database: parameters bound as typed values, a savepoint
// around each statement inside an open transaction, blocks run as one unit, and errors turned into
// cg::Error naming the statement. Internal to the dataset layer.
#include "platform/db/OracleSql.h"
#include "platform/db/Values.h"

#include <functional>
#include <memory>
#include <vector>

typedef struct pg_result PGresult;
typedef struct pg_conn PGconn;

namespace cg {
class Database;
}

namespace cg::exec {

using Result = std::shared_ptr<PGresult>;
// The value of a named parameter.
using Binder = std::function<values::Wire(const QString& name, bool untyped)>;

// Runs a translation; returns the result of its last statement (nullptr when nothing was sent) and
// the rows it changed (-1 when nothing was sent). With `prepared`, a translation of one statement
// is prepared on the session the first time and executed as prepared after that (Query::Prepare).
Result run(Database& db, const sql::Translation& translation, const Binder& bind, int* rowsAffected,
           bool prepared = false);

// Statements sent together (libpq's pipeline mode): one round trip for all of them, each under
// its own savepoint inside an open transaction. The results come in the same order; after the
// first statement that failed (its error given, its savepoint rolled back) the rest are not run
// and come back empty.
struct Item {
    const sql::Statement* statement;
    Binder bind;
};
struct Together {
    Result result;
    QString error;  // the message of a failed statement; empty otherwise
    QString detail;
    QByteArray key; // the statement's text and values
};
std::vector<Together> runTogether(Database& db, const std::vector<Item>& items);
// Sends the statements together and keeps their results for the queries' opening that follows:
// a statement run on the database with the same text and values takes its result from there, once,
// without a round trip (a failed one raises its error). forgetAhead drops what was not taken.
// `kept`: the results join those kept before and serve every run of their statement with the
// same values until forgetAhead (an opening's reads: what its steps read alike is read once).
// A statement that is no read and was not sent ahead drops them all: what they read may have
// changed.
// Statements sent together without `kept` neither drop nor are dropped with the kept ones
// (forgetAhead(false) drops only what is taken once).
void runAhead(Database& db, const std::vector<Item>& items, bool kept = false);
void forgetAhead(bool keptToo = true);

// Reads collected instead of run (an opening's reads found before any is sent): while a
// collection is on, a statement that was not sent ahead is not run; a read is added to the
// collection, and Collected is thrown for it as for any other statement (one that may write is
// not collected). runCollected sends what was collected, kept as with runAhead.
struct Collected {};
struct CollectedRead {
    Database* db;
    sql::Statement statement;
    std::vector<values::Wire> wires; // by the statement's parameter names, in order
    QByteArray key;
};
void setCollection(std::vector<CollectedRead>* collection); // nullptr: no collection
bool collecting();
void runCollected(const std::vector<CollectedRead>& reads);

// A cursor over a SELECT, for a list read behind its first rows: the cursor is declared (held
// past the transaction's end) and its first `rows` rows read in one round trip; outside a
// transaction in one of its own, whose end keeps the rows on the server, so an error in reading
// any of them fails here. `more`: the page came full, rows may follow.
struct CursorPage {
    Result rows;
    QByteArray cursor;
    bool more = false;
    bool inTransaction = false;
};
CursorPage openCursor(Database& db, const sql::Statement& statement, const Binder& bind, int rows);
// Sends the reading of the rest of the page's cursor (when more may follow) and its closing, and
// returns without waiting: the answer is read with PQconsumeInput/PQgetResult as it arrives. A
// page that came whole outside a transaction sends nothing: its cursor is closed in the session's
// next round trip. True when something was sent.
bool sendRest(Database& db, const CursorPage& page);
// After the rest failed: the session is made usable again (the transaction back to before the
// reading, the cursor closed); failures of this are not reported (the session may be gone).
void endFailedRest(Database& db, const CursorPage& page);

// The rest of a list still being read on a session: anything else sent on the session first
// waits for it (finish), so the session is never found busy.
void setPendingFetch(PGconn* conn, std::function<void()> finish);
void clearPendingFetch(PGconn* conn);
void finishPendingFetch(PGconn* conn);

// Sends a text as it stands (transaction control, session settings).
void raw(Database& db, const char* sql);

// Transaction control that waits for the session's next statement and goes out in its round trip:
// a BEGIN (StartTransaction) and the release of a block's savepoint. A COMMIT or ROLLBACK takes
// what still waits: a BEGIN never sent leaves nothing to end (true), a release waiting is done by
// the end itself.
void deferBegin(Database& db);
bool beginDeferred(const Database& db);
bool settleDeferred(Database& db);
void forgetDeferred(const Database& db);

// The server's rows-affected count of a result (-1 when it has none).
int affected(const Result& result);

} // namespace cg::exec
