#pragma once
// What the database benchmarks share: a fresh test database with the shared connection
// "Data_Base" on it and a table of 100 000 rows of ten columns of the kinds the lists show, and a
// console reporter that keeps each benchmark's time per iteration for the ratios printed at the
// end. Needs a test cluster: CG_TEST_CLUSTER names the folder of its credentials
// (scripts/db-test setup FOLDER makes one).
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace cgbench {

constexpr int kBenchRows = 100000;
inline const char* const kBenchSelect =
    "SELECT id, codigo, nome, descricao, valor, peso, data, criado, ativo, observacao FROM bench_rows";

struct BenchDatabase {
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
    cg::Database db{QStringLiteral("Data_Base")};
    BenchDatabase()
    {
        db.Attach(host.connectionName());
        db.ExecuteDirect(QStringLiteral(
            "CREATE TABLE bench_rows AS SELECT g AS id, 'C' || g AS codigo, 'Nome do pecuarista ' || g AS nome, "
            "'Descrição da ordem de compra número ' || g AS descricao, (g * 1.25)::numeric(14,2) AS valor, "
            "(g % 900 + 0.5)::float8 AS peso, DATE '2025-01-01' + g % 365 AS data, "
            "TIMESTAMP '2025-01-01 08:00' + g * INTERVAL '1 minute' AS criado, g % 2 = 0 AS ativo, "
            "CASE WHEN g % 3 = 0 THEN NULL ELSE 'obs ' || g END AS observacao FROM generate_series(1, 100000) g"));
    }
};

class TimingReporter : public benchmark::ConsoleReporter {
public:
    // Real time per iteration of the benchmark of that name (0 when it did not run).
    double time(const std::string& name) const
    {
        const auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second;
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace cgbench
