// The older filter's check of a criterion typed (or pasted) as free text: a criterion of 1 MB of
// comparisons joined by OR, checked and rewritten whole. Reports the megabytes checked per second
// ("MB/s"); a check that grew with the square of the text would take minutes here.
#include "framework/dialogs/C_FiltroGlobal.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CriterioDeUmMegabyte(benchmark::State& state)
{
    const QList<ColunaFiltro> colunas{{QStringLiteral("NOME"), cg::ftString}, {QStringLiteral("CODIGO"), cg::ftInteger}};
    QString criterio;
    while (criterio.size() < 1024 * 1024)
        criterio += QStringLiteral("codigo = 12345 OR \"NOME\" = 'O''BRIEN' OR ( codigo >= -2.5 ) OR ");
    criterio += QStringLiteral("codigo = 1");
    for (auto _ : state)
        benchmark::DoNotOptimize(CondicaoSegura(criterio, colunas));
    state.counters["MB/s"] = benchmark::Counter(double(criterio.size()) / (1024 * 1024),
                                                benchmark::Counter::kIsIterationInvariantRate);
    // Linear: 1 MB within a fifth of a second.
    state.counters["target MB/s"] = 5;
}

} // namespace

BENCHMARK(BM_CriterioDeUmMegabyte)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
