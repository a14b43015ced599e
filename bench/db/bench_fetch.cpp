// Fetching 100 000 rows of ten columns through the dataset layer and through libpq directly, in the
// same run on the same connection: the time of each ("ms") and the dataset layer's time as a
// multiple of libpq's ("x libpq", target 1.5 at most).
#include "bench/BenchSupport.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>

namespace {

const char* const kSelect = cgbench::kBenchSelect;

cg::Database* database = nullptr;
double libpqMilliseconds = 0; // of the last run of throughLibpq, which runs first

void throughQuery(benchmark::State& state)
{
    cg::Query q;
    q.setDatabase(database);
    q.SQL().setText(QString::fromLatin1(kSelect));
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        q.Open();
        double sum = 0;
        qsizetype chars = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            sum += q.Fields(0).AsFloat() + q.Fields(4).AsFloat() + q.Fields(5).AsFloat();
            chars += q.Fields(2).AsString().size() + q.Fields(3).AsString().size() + q.Fields(9).AsString().size()
                + q.Fields(1).AsString().size();
            chars += q.Fields(6).AsString().size() + q.Fields(7).AsString().size();
            benchmark::DoNotOptimize(q.Fields(8).AsBoolean());
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        if (q.RecordCount() != 100000)
            state.SkipWithError("wrong row count");
        q.Close();
    }
    const double ms = timer.milliseconds(state);
    state.counters["ms"] = ms;
    if (libpqMilliseconds > 0) {
        state.counters["x libpq"] = ms / libpqMilliseconds;
        state.counters["target x libpq"] = 1.5;
    }
}

// Date and date-time fields read as values, as windows and grids read them.
void dateTimesThroughQuery(benchmark::State& state)
{
    cg::Query q;
    q.setDatabase(database);
    q.SQL().setText(QString::fromLatin1(kSelect));
    q.Open();
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        qint64 sum = 0;
        for (q.First(); !q.Eof(); q.Next())
            sum += q.Fields(7).AsDateTime().time().minute() + q.Fields(6).AsDate().day();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ms"] = timer.milliseconds(state);
    q.Close();
}

void throughLibpq(benchmark::State& state)
{
    PGconn* conn = database->handle();
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        PGresult* r = PQexec(conn, kSelect);
        const int rows = PQntuples(r);
        size_t bytes = 0;
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < 10; ++c)
                bytes += PQgetisnull(r, i, c) ? 0 : static_cast<size_t>(PQgetlength(r, i, c)) + PQgetvalue(r, i, c)[0];
        benchmark::DoNotOptimize(bytes);
        if (rows != 100000)
            state.SkipWithError("wrong row count");
        PQclear(r);
    }
    libpqMilliseconds = timer.milliseconds(state);
    state.counters["ms"] = libpqMilliseconds;
}

} // namespace

BENCHMARK(throughLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(throughQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(dateTimesThroughQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgbench::BenchDatabase bench;
    database = &bench.db;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    database = nullptr;
    return 0;
}
