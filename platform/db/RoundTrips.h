#pragma once
// Round trips to the server, the unit of every budget of a user action: each wait for the
// server's answer (a statement with the savepoint and release sent along with it, a prepare,
// BEGIN, COMMIT, ROLLBACK, a catalogue lookup, the opening of a session of its own) on every
// session the library opens. What goes out together in one pipeline is one round trip. And the
// reads that go out together.
#include <QList>
#include <QtGlobal>

struct pg_result;

namespace cg {

class Database;
class Query;

// Round trips on this database so far (beside Database::StatementCount, which counts the code's
// statements).
quint64 RoundTripCount(const Database& db);
// The round trips of every database of the process (every session the library opens, the
// integration log's included), for an action that works on more than one session.
quint64 RoundTripsAll();
// Internal: counts round trips of the database.
void countRoundTrip(Database& db, quint64 trips = 1);

// Bytes of the rows queries read on this database so far, as the server sends them (the rows'
// description, every row and the command's end, in the protocol's messages): what a list moves
// before it can show anything.
quint64 BytesReadCount(const Database& db);
// Internal: counts the bytes of a result read for a query.
void countBytesRead(Database& db, const pg_result* result);

// Opens the queries with their statements sent together: one round trip to the server for all of
// them (inside a transaction each still under its own savepoint). For reads that do not depend on
// each other's results. Each opens as Query::Open does, in the order given; a query already open
// stays as it is. A failed statement raises its error once the queries before it are open; the
// queries after it stay closed.
void OpenTogether(const QList<Query*>& queries);

// Sends the statements of the queries together, one round trip for all; each query's Open or
// ExecSQL that follows (while this lives, in the same order) with the same statement and values
// takes its result from there without a trip of its own, and a failed one raises its error there.
// A statement that depends on what an earlier one changed on the server may go along (the server
// runs them in order); one whose values come from an earlier one's answer may not. After a failed
// statement the rest were not run: their queries send their own.
class SentTogether {
public:
    explicit SentTogether(const QList<Query*>& queries);
    ~SentTogether();
    SentTogether(const SentTogether&) = delete;
    SentTogether& operator=(const SentTogether&) = delete;
};

} // namespace cg
