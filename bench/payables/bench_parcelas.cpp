// Generating 24 and 10 000 installments (whole months apart) of a title with 5 cost lines: the time
// of one run and its round trips to the server, which stay at most 6 whatever the count.
#include "payables/core/ParcelasTitulo.h"
#include "platform/core/Questions.h"
#include "bench/BenchSupport.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"
#include "platform/db/RoundTrips.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Each pass renames the source title, generates its installments through GeraParcelas with a
// questioner that confirms everything, and counts the server round trips around that call. main
// seeds a temporary database with one title and its cost lines and sets the shared database
// pointer before the benchmarks run, because the passes rename the title through it. The highest
// average of round trips is kept in a shared variable and decides the exit code.
constexpr quint64 kViagens = 6;

// Says yes to every question.
class SempreSim : public cg::Questions {
public:
    bool confirm(const QString&) override { return true; }
    Answer yesNoCancel(const QString&) override { return Answer::Yes; }
    void tell(cg::MessageKind, const QString&) override {}
    Login login() override { return {}; }
    std::optional<QString> justification(const QString&, const QString&) override { return std::nullopt; }
    std::optional<int> choose(const QString&, const QStringList&) override { return std::nullopt; }
};

cg::Database* database = nullptr;
double piorViagens = 0;

void geraParcelas(benchmark::State& state)
{
    const int parcelas = int(state.range(0));
    SempreSim sim;
    quint64 trips = 0, runs = 0;
    static int numero = 0; // across the runs the library makes to size the iterations
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        // The renaming stays out of the library's measured time, and the trip counter is read only
        // after it, so its own trip is not charged to the run.
        state.PauseTiming();
        // A new source number each run, so no installment number repeats.
        database->ExecuteDirect(QStringLiteral("UPDATE torva_fin.titulo_pagar SET numero_titulo = 'B%1-0/2024'"
                                               " WHERE sequencial_titulo_pagar = 1")
                                    .arg(++numero));
        state.ResumeTiming();
        PedidoParcelas pedido;
        pedido.chaveOrigem = 1;
        pedido.quantidade = QString::number(parcelas);
        pedido.prazo = PrazoParcela::DiaFixo;
        // At whole months apart, 10 000 installments span about 833 years from this date, so the
        // last due dates fall around the year 2857.
        pedido.dataBase = QDate(2024, 1, 31);
        // The counter is cumulative, so one run's trips are the difference taken right around the
        // call.
        const quint64 before = cg::RoundTripsAll();
        const GeracaoParcelas feito = GeraParcelas(pedido, sim);
        trips += cg::RoundTripsAll() - before;
        ++runs;
        if (feito.geradas != parcelas) {
            // Static storage keeps the text alive after this block, since SkipWithError is handed
            // only a pointer to its characters.
            static std::string erro;
            erro = feito.recusa ? feito.recusa->text.toStdString() : "the run wrote fewer installments";
            state.SkipWithError(erro.c_str());
            break;
        }
    }
    const double porExecucao = runs ? double(trips) / double(runs) : 0;
    // The library may call this function several times per count while sizing the iterations. The
    // maximum covers all those calls: averages of 5 and 6.5 leave 6.5, which is over the budget.
    piorViagens = std::max(piorViagens, porExecucao);
    state.counters["round trips"] = porExecucao;
    state.counters["target round trips"] = double(kViagens);
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["installments/s"] =
        benchmark::Counter(double(runs) * parcelas, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(geraParcelas)->Arg(24)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
    // The five cost lines of 200 add up to the title's 1000. The rows carry explicit keys, so both
    // sequences are moved to 100 and the next key drawn is 101, clear of them.
    tdb.exec(QStringLiteral(
        "INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, obrigatorio_rateio_custo_pagar)"
        " VALUES (1, 'DUP', 1);"
        "INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,"
        " codigo_fornecedor, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original,"
        " data_vencimento, valor, codigo_indice, origem)"
        " VALUES (1, 1, 1, 123, 1, 'B0-0/2024', '2024-01-01', '2024-01-31', '2024-01-31', 1000, 1, 'D');"
        "INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,"
        " valor, codigo_empenho, origem) SELECT g, 1, g, 200, g, 'D' FROM generate_series(1, 5) g;"
        "SELECT setval('torva_fin.sq_custo_titulo_pagar', 100), setval('torva_fin.sq_titulo_pagar', 100);"));
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    database = &db;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Round trips per run: at most %.1f (budget %llu)\n", piorViagens, static_cast<unsigned long long>(kViagens));
    // An average of exactly 6 still passes; anything above it returns 1.
    return piorViagens <= double(kViagens) ? 0 : 1;
}
