#pragma once
// What the benchmarks share.
//
// How a benchmark reports (scripts/bench reads it): each benchmark reports its figure as a Google
// Benchmark user counter whose name is the figure's unit ("slips/s", "titles/s", "pages/s",
// "codes/s", "statements", "ms", "MB heap", "x libpq" for a ratio to a reference), and a target or
// budget it is held to as a counter named "target <unit>" ("target codes/s", "target statements").
// scripts/bench runs every binary with --benchmark_out=<file> --benchmark_out_format=json (the
// console output stays) and prints one table of every figure with its target from those files; a
// binary that exits non-zero, reports an error or reports no figure fails the run. Rates use
// benchmark::Counter::kIsRate (or kIsIterationInvariantRate) so the figure is per second of the
// measured loop, measured over several iterations (MinTime, or Iterations of more than one).
//
// For the database benchmarks: a fresh test database with the shared connection "Data_Base" on it
// and a table of 100 000 rows of ten columns of the kinds the lists show. Needs a test cluster:
// CG_TEST_CLUSTER names the folder of its credentials (scripts/db-test setup FOLDER makes one).
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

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

// The main of a benchmark over a fresh test database (the bare schema, or the demo plant): `semente`
// seeds it as its owner, then the benchmarks run with the shared connection "Data_Base" on it in
// `banco` (nullptr again after).
inline int runOverSeededDatabase(int& argc, char** argv, const QString& semente, cg::Database*& banco,
                                 cgtest::TestDatabase::Content conteudo = cgtest::TestDatabase::Template)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb(conteudo);
    QSqlDatabase host = tdb.connectOwner();
    tdb.exec(semente);
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    banco = &db;
    benchmark::RunSpecifiedBenchmarks();
    banco = nullptr;
    benchmark::Shutdown();
    db.Close();
    return 0;
}

// Wall time of the benchmark loop it is made before, per iteration.
class LoopTimer {
public:
    double milliseconds(const benchmark::State& state) const
    {
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start_;
        return state.iterations() ? elapsed.count() / double(state.iterations()) : 0;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace cgbench
