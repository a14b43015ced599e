// Fetching 100 000 rows of ten columns through the dataset layer and through libpq directly, in the
// same run on the same connection, and the ratio of the two. Needs a test cluster: CG_TEST_CLUSTER
// names the folder of its credentials (scripts/db-test setup FOLDER makes one).
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <memory>

namespace {

const char* const kSelect =
    "SELECT id, codigo, nome, descricao, valor, peso, data, criado, ativo, observacao FROM bench_rows";

cg::Database* database = nullptr;
double queryTime = 0, rawTime = 0;

void throughQuery(benchmark::State& state)
{
    cg::Query q;
    q.setDatabase(database);
    q.SQL().setText(QString::fromLatin1(kSelect));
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
}

// Date and date-time fields read as values, as windows and grids read them.
void dateTimesThroughQuery(benchmark::State& state)
{
    cg::Query q;
    q.setDatabase(database);
    q.SQL().setText(QString::fromLatin1(kSelect));
    q.Open();
    for (auto _ : state) {
        qint64 sum = 0;
        for (q.First(); !q.Eof(); q.Next())
            sum += q.Fields(7).AsDateTime().time().minute() + q.Fields(6).AsDate().day();
        benchmark::DoNotOptimize(sum);
    }
    q.Close();
}

void throughLibpq(benchmark::State& state)
{
    PGconn* conn = database->handle();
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
}

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.benchmark_name().find("throughQuery") != std::string::npos)
                queryTime = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("throughLibpq") != std::string::npos)
                rawTime = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(throughLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(throughQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(dateTimesThroughQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    db.ExecuteDirect(QStringLiteral(
        "CREATE TABLE bench_rows AS SELECT g AS id, 'C' || g AS codigo, 'Nome do pecuarista ' || g AS nome, "
        "'Descrição da ordem de compra número ' || g AS descricao, (g * 1.25)::numeric(14,2) AS valor, "
        "(g % 900 + 0.5)::float8 AS peso, DATE '2025-01-01' + g % 365 AS data, "
        "TIMESTAMP '2025-01-01 08:00' + g * INTERVAL '1 minute' AS criado, g % 2 = 0 AS ativo, "
        "CASE WHEN g % 3 = 0 THEN NULL ELSE 'obs ' || g END AS observacao FROM generate_series(1, 100000) g"));
    database = &db;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (rawTime > 0)
        std::printf("ratio Query / libpq: %.2f (target <= 1.5)\n", queryTime / rawTime);
    database = nullptr;
    return 0;
}
