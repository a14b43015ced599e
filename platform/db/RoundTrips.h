#pragma once
// Round trips to the server, the unit of every budget of a user action: each wait for the
// server's answer (a statement with the savepoint and release sent along with it, a prepare,
// BEGIN, COMMIT, ROLLBACK, a catalogue lookup, the opening of a session of its own) on every
// session the library opens. What goes out together in one pipeline is one round trip. And the
// reads that go out together.
#include <QList>
#include <QtGlobal>

#include <functional>
#include <memory>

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

// The reads of an opening (a window's show), found before any of them runs and sent together:
// one round trip for each send, however many parts read. Each part (a function that reads as
// the opening's step does) runs under collect(): what was sent ahead answers its reads; the first
// read that was not stops the part and goes with the next send. So a read whose values come from
// another's answer goes one send after it, and every part runs on by one read deeper each send.
// While this lives, a statement run with the same text and values takes its answer from there,
// as often as it runs (what two steps read alike is read once); a statement that is no read and
// was not sent ahead drops them all (what they read may have changed), and the steps after it
// read for themselves. A part is never stopped by an error of its own: what fails is left for
// the step to meet. Parts must not write: a statement that may write stops the part, not sent
// (a SELECT is taken as a read: one that sets a session's setting goes along, and runs when sent,
// only where nothing the opening reads or writes depends on that setting).
class ReadsAhead {
public:
    ReadsAhead();
    ~ReadsAhead();
    ReadsAhead(const ReadsAhead&) = delete;
    ReadsAhead& operator=(const ReadsAhead&) = delete;
    // Runs the part as far as the reads sent ahead answer it.
    void collect(const std::function<void()>& part);
    // Sends the reads collected since the last send, in one round trip; false when there was none.
    bool send();

private:
    struct Collected;
    std::unique_ptr<Collected> collected_;
};

// Opens a copy of the query (its database, statement, parameter values and BeforeOpen, with
// `values` then setting the copy's parameters as the caller would set the query's): a part of an
// opening reads so what a query of the window will read, without touching that query's rows or
// the controls over them. `opened` then runs on the open copy, on its first row: for what the
// query's own after-open hooks read with the values of its rows.
void OpenCopy(Query& query, const std::function<void(Query&)>& values = {},
              const std::function<void(Query&)>& opened = {});

} // namespace cg
