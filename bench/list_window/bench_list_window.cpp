// A list over 100 000 rows of ten columns: the grid on its data source, as the list windows use it,
// opens the query, shows its rows and scrolls to the last one; against it, the dataset layer's own
// fetch of the same rows (open and read every field of every row) and the bare open. Reports each
// one's time ("ms") and the heap it takes with the rows open ("MB heap"), and for the list its time
// as a multiple of the fetch's ("x fetch", target 1.2 at most) and its heap as a multiple of the bare
// open's ("x open heap"; the grid reads its cells from the query, so the list should take the rows
// once, about as much as the fetch).
// The first screen: a shown grid over the list's query, from Open to the first rows painted, with
// the bytes read by then ("MB read", target 1 MB at most), for a plain open and for the list's
// open, which reads the rest behind its first screen.
#include "bench/BenchSupport.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

using cgbench::kBenchRows;

cg::Database* database = nullptr;
double openHeap = 0, fetchHeap = 0, listHeap = 0;
double fetchMilliseconds = 0; // of the last run of datasetFetch, which runs before listWindow

double heapInUse() { return double(mallinfo2().uordblks); }

std::unique_ptr<cg::Query> makeQuery(bool behind = false)
{
    auto q = std::make_unique<cg::Query>();
    q->setFetchBehind(behind);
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
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fetchAll(*q));
        if (q->RecordCount() != kBenchRows)
            state.SkipWithError("wrong row count");
        q->Close();
    }
    fetchMilliseconds = timer.milliseconds(state);
    state.counters["ms"] = fetchMilliseconds;
    const double before = heapInUse();
    fetchAll(*q);
    fetchHeap = heapInUse() - before;
    q->Close();
    state.counters["MB heap"] = fetchHeap / 1e6;
}

void datasetOpen(benchmark::State& state)
{
    auto q = makeQuery();
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        q->Open();
        benchmark::DoNotOptimize(q->RecordCount());
        q->Close();
    }
    state.counters["ms"] = timer.milliseconds(state);
    const double before = heapInUse();
    q->Open();
    openHeap = heapInUse() - before;
    q->Close();
    state.counters["MB heap"] = openHeap / 1e6;
}

// Opens the list's query under a shown grid, goes to the last row and paints it there.
void openAndScrollToEnd(cg::Query& q, cg::GridView& grid)
{
    q.Open();
    q.Last();
    grid.scrollToBottom();
    grid.viewport()->repaint();
}

// The list's query under a shown grid with its row count, as the list windows show it.
struct ShownList {
    std::unique_ptr<cg::Query> q;
    cg::DataSource source;
    cg::GridView grid;
    explicit ShownList(bool behind) : q(makeQuery(behind)), source(nullptr, q.get())
    {
        grid.setDataSource(&source);
        grid.setShowRowCount(true);
        grid.resize(1200, 700);
        grid.show();
        QApplication::processEvents();
    }
};

void firstScreen(benchmark::State& state, bool behind)
{
    ShownList list(behind);
    cg::Query* q = list.q.get();
    std::chrono::duration<double, std::milli> shown{};
    double bytes = 0;
    for (auto _ : state) {
        const quint64 before = cg::BytesReadCount(*database);
        const auto start = std::chrono::steady_clock::now();
        q->Open();
        list.grid.viewport()->repaint();
        shown += std::chrono::steady_clock::now() - start;
        bytes = double(cg::BytesReadCount(*database) - before);
        if (q->RecordCount() != kBenchRows)
            state.SkipWithError("wrong row count");
        q->Close();
    }
    state.counters["ms"] = state.iterations() ? shown.count() / double(state.iterations()) : 0;
    state.counters["MB read"] = bytes / 1e6;
    if (behind)
        state.counters["target MB read"] = 1;
}

void listWindow(benchmark::State& state, bool behind)
{
    ShownList list(behind);
    cg::Query* q = list.q.get();
    cg::GridView& grid = list.grid;
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        openAndScrollToEnd(*q, grid);
        if (grid.model()->rowCount() != kBenchRows || q->RecNo() != kBenchRows)
            state.SkipWithError("the list did not reach its last row");
        q->Close();
    }
    const double ms = timer.milliseconds(state);
    state.counters["ms"] = ms;
    if (fetchMilliseconds > 0) {
        state.counters["x fetch"] = ms / fetchMilliseconds;
        state.counters["target x fetch"] = 1.2;
    }
    const double before = heapInUse();
    openAndScrollToEnd(*q, grid);
    listHeap = heapInUse() - before;
    q->Close();
    state.counters["MB heap"] = listHeap / 1e6;
    if (openHeap > 0)
        state.counters["x open heap"] = listHeap / openHeap;
}

} // namespace

BENCHMARK(datasetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(datasetFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(firstScreen, plain, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(firstScreen, list, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(listWindow, plain, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(listWindow, list, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgbench::BenchDatabase bench;
    database = &bench.db;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    database = nullptr;
    return 0;
}
