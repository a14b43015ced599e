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
void runAhead(Database& db, const std::vector<Item>& items);
void forgetAhead();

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
