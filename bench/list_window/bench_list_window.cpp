// A list over 100 000 rows of ten columns: the grid on its data source, as the list windows use it,
// opens the query, shows its rows and scrolls to the last one; against it, the dataset layer's own
// fetch of the same rows (open and read every field of every row) and the bare open. Reports the
// time ratios and the heap each path takes with the rows open (the grid reads its cells from the
// query, so the list should take the rows once, about as much as the fetch).
#include "bench/BenchSupport.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>

namespace {

using cgbench::kBenchRows;

cg::Database* database = nullptr;
double openHeap = 0, fetchHeap = 0, listHeap = 0;

double heapInUse() { return double(mallinfo2().uordblks); }

std::unique_ptr<cg::Query> makeQuery()
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabase(database);
    q->SQL().setText(QString::fromLatin1(cgbench::kBenchSelect));
    return q;
}

// Opens and reads every field of every row as text, the way a copy of the rows would.
qsizetype fetchAll(cg::Query& q)
{
    q.Open();
    qsizetype chars = 0;
    for (q.First(); !q.Eof(); q.Next())
        for (int f = 0; f < q.FieldCount(); ++f)
            chars += q.Fields(f).DisplayText().size();
    return chars;
}

void datasetFetch(benchmark::State& state)
{
    auto q = makeQuery();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fetchAll(*q));
        if (q->RecordCount() != kBenchRows)
            state.SkipWithError("wrong row count");
        q->Close();
    }
    const double before = heapInUse();
    fetchAll(*q);
    fetchHeap = heapInUse() - before;
    q->Close();
    state.counters["heap_MB"] = fetchHeap / 1e6;
}

void datasetOpen(benchmark::State& state)
{
    auto q = makeQuery();
    for (auto _ : state) {
        q->Open();
        benchmark::DoNotOptimize(q->RecordCount());
        q->Close();
    }
    const double before = heapInUse();
    q->Open();
    openHeap = heapInUse() - before;
    q->Close();
    state.counters["heap_MB"] = openHeap / 1e6;
}

// Opens the list's query under a shown grid, scrolls to the last row and paints it there.
void openAndScrollToEnd(cg::Query& q, cg::GridView& grid)
{
    q.Open();
    grid.setCurrentIndex(grid.model()->index(grid.model()->rowCount() - 1, 0));
    grid.scrollToBottom();
    grid.viewport()->repaint();
}

void listWindow(benchmark::State& state)
{
    auto q = makeQuery();
    cg::DataSource source(nullptr, q.get());
    cg::GridView grid;
    grid.setDataSource(&source);
    grid.setShowRowCount(true);
    grid.resize(1200, 700);
    grid.show();
    QApplication::processEvents();
    for (auto _ : state) {
        openAndScrollToEnd(*q, grid);
        if (grid.model()->rowCount() != kBenchRows || q->RecNo() != kBenchRows)
            state.SkipWithError("the list did not reach its last row");
        q->Close();
    }
    const double before = heapInUse();
    openAndScrollToEnd(*q, grid);
    listHeap = heapInUse() - before;
    q->Close();
    state.counters["heap_MB"] = listHeap / 1e6;
    if (openHeap > 0)
        state.counters["heap_vs_open"] = listHeap / openHeap;
}

} // namespace

BENCHMARK(datasetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(datasetFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(listWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgbench::BenchDatabase bench;
    database = &bench.db;
    cgbench::TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double fetchTime = reporter.time("datasetFetch"), openTime = reporter.time("datasetOpen"),
                 listTime = reporter.time("listWindow");
    if (fetchTime > 0 && openTime > 0)
        std::printf("time list / dataset fetch: %.2f (target <= 1.2); list / bare open: %.2f\n",
                    listTime / fetchTime, listTime / openTime);
    if (openHeap > 0)
        std::printf("heap with the rows open: list %.1f MB, bare open %.1f MB (ratio %.2f; rows held once: ~1), "
                    "dataset fetch %.1f MB\n",
                    listHeap / 1e6, openHeap / 1e6, listHeap / openHeap, fetchHeap / 1e6);
    database = nullptr;
    return 0;
}
