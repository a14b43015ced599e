// A list's query read behind its first rows: the first rows come in one round trip, the rest
// behind them, and once they are in, everything answers as after a plain open.
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/SqlTemplate.h"
#include "tests/platform/db/Print.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks a list that opens with its first rows and takes in the others while the event loop runs.
// The fixture fills a table and attaches the library to the session the test opened; list() builds
// a query with or without reading behind, and scalar() asks something else on the same session.
// The tests follow the rows as they arrive, compare operations with a plain open, interrupt the
// reading, count round trips and make a row fail late. They all turn on the one session, which the
// list shares with other statements.
constexpr int kRows = 5000; // more than the first rows a list reads
// The marker lines are where the sort and filter cases put their own clauses.
const QStringList kList = {QStringLiteral("SELECT n, texto, valor FROM linha"),
                           QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                           QStringLiteral("ORDER BY n")};

class FetchBehind : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = tdb.connectOwner();
        db.Attach(host.connectionName());
        // Row g holds g * 1.5, but NULL where g divides by 5: row 4 has 6.00 and row 5000, the
        // last, has NULL.
        db.ExecuteDirect(QStringLiteral(
            "CREATE TABLE linha AS SELECT g AS n, 'linha ' || g AS texto,"
            " (CASE WHEN g % 5 = 0 THEN NULL ELSE g * 1.5 END)::numeric(12,2) AS valor"
            " FROM generate_series(1, %1) g")
                             .arg(kRows));
    }

    std::unique_ptr<cg::Query> list(bool behind, const QStringList& sql = kList)
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabase(&db);
        q->setFetchBehind(behind);
        q->SQL().setLines(sql);
        return q;
    }

    // This statement shares the session with the list under test, so calling it while rows are
    // still coming makes the list take them in first.
    QVariant scalar(const QString& sql)
    {
        cg::Query q;
        q.setDatabase(&db);
        q.SQL().setText(sql);
        q.Open();
        return q.Fields(0).Value();
    }

    // Lets the event loop read what arrives, until the rest is in (a minute at most).
    static void waitForRest(cg::Query& q)
    {
        QElapsedTimer t;
        t.start();
        // After a minute it returns without a failure, so the caller has to check that the rest
        // came.
        while (q.Fetching() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    // Members are destroyed in reverse order: db goes before the host connection it is attached
    // to, and the test database last.
    cgtest::TestDatabase tdb;
    QSqlDatabase host;
    cg::Database db{QStringLiteral("Data_Base")};
};

TEST_F(FetchBehind, FirstRowsComeInOneRoundTripAndTheRestIsAppendedInOrder)
{
    auto q = list(true);
    const quint64 trips = cg::RoundTripCount(db);
    const quint64 bytes = cg::BytesReadCount(db);
    QList<std::pair<int, int>> appended;
    QObject::connect(q.get(), &cg::Query::rowsAppended, [&](int first, int count) { appended.append({first, count}); });
    q->Open();
    EXPECT_EQ(cg::RoundTripCount(db) - trips, 2u); // the first rows; the rest asked for, not waited for
    ASSERT_TRUE(q->Fetching());
    const int first = q->RowsFetched();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kRows);
    const quint64 firstBytes = cg::BytesReadCount(db) - bytes;
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);

    waitForRest(*q);
    ASSERT_FALSE(q->Fetching());
    // One signal covers the whole rest. Its first number is the count of rows already there, so it
    // counts from 0 while row numbers count from 1: with 200 first rows it would be {200, 4800}.
    EXPECT_EQ(appended, (QList<std::pair<int, int>>{{first, kRows - first}}));
    EXPECT_EQ(q->RowsFetched(), kRows);
    // More than twice the bytes of the open shows that the bulk came afterwards and was not
    // already read by Open.
    EXPECT_GT(cg::BytesReadCount(db) - bytes, 2 * firstBytes);
    EXPECT_EQ(cg::RoundTripCount(db) - trips, 2u);
    for (int r = 1; r <= kRows; ++r)
        if (q->Fields(0).ValueAt(r).toInt() != r)
            FAIL() << "row " << r << " holds " << q->Fields(0).ValueAt(r).toInt();
    EXPECT_EQ(q->FieldByName(QStringLiteral("texto")).ValueAt(kRows).toString(), QStringLiteral("linha 5000"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("valor")).ValueAt(kRows).isNull());
    EXPECT_EQ(q->RecNo(), 1); // the current row stayed
}

// Each case on a list opened plainly and on one whose rest is still coming: the same answer.
TEST_F(FetchBehind, EveryReadingAnswersAsAPlainOpen)
{
    using Case = std::function<QString(cg::Query&)>;
    // Puts the row number, n, valor and the end flag in one text, so that a case compares position
    // and content together.
    const auto here = [](cg::Query& q) {
        return QStringLiteral("%1 %2 %3 eof=%4").arg(q.RecNo()).arg(q.Fields(0).AsString(), q.Fields(2).AsString()).arg(q.Eof());
    };
    const std::vector<std::pair<const char*, Case>> cases = {
        {"count", [](cg::Query& q) { return QString::number(q.RecordCount()); }},
        {"last", [&](cg::Query& q) { q.Last(); return here(q); }},
        {"move by", [&](cg::Query& q) { return QString::number(q.MoveBy(4321)) + u' ' + here(q); }},
        {"past the end", [&](cg::Query& q) { return QString::number(q.MoveBy(2 * kRows)) + u' ' + here(q); }},
        {"rec no", [&](cg::Query& q) { q.setRecNo(4999); return here(q); }},
        {"walk", [](cg::Query& q) {
             double total = 0;
             int rows = 0;
             for (q.First(); !q.Eof(); q.Next(), ++rows)
                 total += q.Fields(2).AsFloat();
             return QStringLiteral("%1 %2").arg(rows).arg(total, 0, 'f', 2);
         }},
        {"total by number", [](cg::Query& q) {
             // A NULL counts as 0 here. The numbers not divisible by 5 add up to 10,000,000, so
             // the total is 15000000.00.
             double total = 0;
             for (int r = 1; r <= q.RecordCount(); ++r)
                 total += q.Fields(2).ValueAt(r).toDouble();
             return QString::number(total, 'f', 2);
         }},
        {"locate among the first", [&](cg::Query& q) { return QString::number(q.Locate(QStringLiteral("n"), 17)) + here(q); }},
        {"locate in the rest", [&](cg::Query& q) {
             return QString::number(q.Locate(QStringLiteral("texto"), QStringLiteral("LINHA 4321"), cg::loCaseInsensitive)) + here(q);
         }},
        {"locate none", [&](cg::Query& q) {
             // No row has -1, so the answer needs all the rows; starting at row 3 shows where a
             // failed search leaves the list.
             q.setRecNo(3);
             return QString::number(q.Locate(QStringLiteral("n"), -1)) + here(q) + QString::number(q.RecordCount());
         }},
        {"bookmark", [&](cg::Query& q) {
             q.Last();
             const cg::Bookmark b = q.GetBookmark();
             q.First();
             q.GotoBookmark(b);
             return QString::number(q.BookmarkValid(b)) + here(q);
         }},
        {"append", [&](cg::Query& q) {
             // The new row has to come after row 5000, not after the rows read so far.
             q.Append();
             q.Fields(0).setAsInteger(9999);
             q.Post();
             return here(q) + QString::number(q.RecordCount());
         }},
        {"sort", [&](cg::Query& q) {
             // orderBy closes the list while its rest is coming and opens it again; in descending
             // order Last lands on n = 1.
             cg::orderBy(q, QStringLiteral("n"), QStringLiteral("DESC"), cg::SqlTemplate::WhereSlot::Always);
             q.Last();
             return here(q) + QString::number(q.RecordCount());
         }},
        {"filter", [&](cg::Query& q) {
             cg::rewrite(q, [](cg::SqlTemplate& t) {
                 t.setWhere({cg::SqlTemplate::WhereMarker, QStringLiteral("WHERE n % 2 = 0")});
             });
             q.Last();
             return here(q) + QString::number(q.RecordCount());
         }},
        {"refresh", [&](cg::Query& q) {
             q.setRecNo(40);
             q.Refresh();
             return here(q) + QString::number(q.RecordCount());
         }},
    };
    // The plain open supplies the expected text, so no case states a result of its own. The check
    // for Fetching keeps a case from passing on a list that was already whole.
    for (const auto& [name, run] : cases) {
        auto plain = list(false);
        plain->Open();
        const QString expected = run(*plain);
        auto behind = list(true);
        behind->Open();
        ASSERT_TRUE(behind->Fetching()) << name;
        EXPECT_EQ(run(*behind), expected) << name;
    }
}

// Whatever else goes out on the session first takes in the rest; closing, refreshing or dropping
// the list while its rest is coming leaves the session free and no cursor open.
TEST_F(FetchBehind, TheSessionIsNeverFoundBusy)
{
    // pg_cursors shows the cursors of the asking session, so the count has to be made on the
    // list's own connection.
    const QString cursors = QStringLiteral("SELECT count(*) FROM pg_cursors WHERE name LIKE 'cg_cursor%'");
    using Case = std::function<void(std::unique_ptr<cg::Query>&)>;
    const std::vector<std::pair<const char*, Case>> cases = {
        {"another statement", [&](std::unique_ptr<cg::Query>& list) {
             cg::Query& q = *list;
             EXPECT_EQ(scalar(QStringLiteral("SELECT max(n) FROM linha")).toInt(), kRows);
             EXPECT_FALSE(q.Fetching());
             EXPECT_EQ(q.RowsFetched(), kRows);
         }},
        {"a transaction", [&](std::unique_ptr<cg::Query>& q) {
             // Rolled back, so that the table again has its 5000 rows for the check in the loop.
             db.StartTransaction();
             db.ExecuteDirect(QStringLiteral("DELETE FROM linha WHERE n = 1"));
             db.Rollback();
             EXPECT_EQ(q->RowsFetched(), kRows);
         }},
        {"the transaction's state", [&](std::unique_ptr<cg::Query>& q) {
             EXPECT_FALSE(db.InTransaction());
             EXPECT_EQ(q->RowsFetched(), kRows);
         }},
        {"close", [](std::unique_ptr<cg::Query>& q) { q->Close(); }},
        {"refresh", [](std::unique_ptr<cg::Query>& q) {
             // Refresh starts a new reading behind, so the checks in the loop meet a list still
             // coming.
             q->Refresh();
             EXPECT_TRUE(q->Fetching());
         }},
        {"the list dropped", [](std::unique_ptr<cg::Query>& q) { q.reset(); }},
    };
    for (const auto& [name, run] : cases) {
        auto q = list(true);
        q->Open();
        ASSERT_TRUE(q->Fetching()) << name;
        // run gets the pointer itself, so that a case can destroy the list; q may be empty
        // afterwards.
        run(q);
        EXPECT_EQ(scalar(cursors).toInt(), 0) << name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM linha")).toInt(), kRows) << name;
    }
}

// A list that comes whole in its first rows costs one round trip; its cursor is closed with the
// session's next statement, inside a transaction or out of it.
TEST_F(FetchBehind, AShortListIsOneRoundTrip)
{
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            db.StartTransaction();
        auto q = list(true, {QStringLiteral("SELECT n FROM linha WHERE n <= 10 ORDER BY n")});
        const quint64 trips = cg::RoundTripsAll();
        q->Open();
        EXPECT_EQ(q->RowsFetched(), 10);
        // Read before the next statement adds trips of its own: one trip for the open outside a
        // transaction, two inside.
        EXPECT_EQ(cg::RoundTripsAll() - trips, inTransaction ? 2u : 1u) << inTransaction;
        // This count is itself the session's next statement, the one that closes the cursor.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_cursors WHERE name LIKE 'cg_cursor%'")).toInt(), 0) << inTransaction;
        EXPECT_EQ(q->RecordCount(), 10);
        EXPECT_EQ(db.InTransaction(), inTransaction);
        if (inTransaction)
            db.Commit();
    }
}

// A row that fails only in the rest: inside a transaction the failure is told and the transaction
// stays usable, with the first rows kept; outside one the open fails as a plain open does (the rows
// are all read on the server before the first ones come).
TEST_F(FetchBehind, AFailureInTheRestIsToldNotLost)
{
    // The row with n = 4000 divides by zero; the open inside the transaction succeeds because its
    // first rows end before it.
    const QStringList failing = {QStringLiteral("SELECT n, 1 / (n - 4000) AS r FROM linha")};
    EXPECT_THROW(list(true, failing)->Open(), cg::Error);
    EXPECT_FALSE(db.InTransaction());

    db.StartTransaction();
    // A change to look for afterwards: if the failure had ended the transaction, the commit could
    // not keep it and the text would be "linha 1" again.
    db.ExecuteDirect(QStringLiteral("UPDATE linha SET texto = 'mudou' WHERE n = 1"));
    auto q = list(true, failing);
    QStringList told;
    QObject::connect(q.get(), &cg::Query::fetchFailed, [&](const QString& message, const QString&) { told << message; });
    q->Open();
    ASSERT_TRUE(q->Fetching());
    const int first = q->RowsFetched();
    waitForRest(*q);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("division by zero")) || told.first().contains(QStringLiteral("divisão por zero")))
        << told.first().toStdString();
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), first);
    ASSERT_TRUE(db.InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT texto FROM linha WHERE n = 1")).toString(), QStringLiteral("mudou"));
    db.Commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT texto FROM linha WHERE n = 1")).toString(), QStringLiteral("mudou"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_cursors WHERE name LIKE 'cg_cursor%'")).toInt(), 0);
}

} // namespace
