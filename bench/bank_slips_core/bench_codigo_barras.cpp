// Bar code and typed line of one million slips spread over every bank with rules, on one core;
// prints the slips per second beside the target.
#include "bank_slips/bsCobranca.h"
#include "bank_slips/bsCodBar.h"
#include "tests/bank_slips/core/ApoioTestes.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kBancos[] = {"001", "004", "021", "033", "094", "104", "133", "212",
                               "224", "237", "246", "274", "275", "329", "336", "341",
                               "347", "356", "399", "409", "422", "453", "457", "479",
                               "594", "604", "643", "653", "707", "745", "748", "756"};
constexpr int kBancosCount = static_cast<int>(std::size(kBancos));

// One title per bank, in the order of kBancos, built before the timed loop so that filling them
// costs the figure nothing.
std::vector<std::unique_ptr<TbsTitulo>> titulos()
{
    std::vector<std::unique_ptr<TbsTitulo>> v;
    for (const char* banco : kBancos) {
        auto t = std::make_unique<TbsTitulo>();
        preencherTituloPadrao(*t, banco);
        v.push_back(std::move(t));
    }
    return v;
}

void BM_CodigoBarraELinhaDigitavel(benchmark::State& state)
{
    const qint64 boletos = state.range(0);
    auto lista = titulos();
    qint64 total = 0;
    for (auto _ : state) {
        for (qint64 i = 0; i < boletos; ++i) {
            // Slips take the banks in turn: i = 31 uses 756 and i = 32 is back at 001, so a
            // million slips give each of the 32 banks 31 250. The titles are reused, so the two
            // fields set below overwrite the previous slip's.
            TbsTitulo& t = *lista[static_cast<size_t>(i % kBancosCount)];
            t.NossoNumero = QString::number(i + 1);
            // Values run from 1.00 (i = 0) to 1000.99 (i = 99 999), then start again at 1.00,
            // while the number above keeps growing.
            t.ValorDocumento = Currency::FromCents(100 + i % 100000);
            const auto codigo = t.CodigoBarra();
            const QString linha = codigo->LinhaDigitavel();
            benchmark::DoNotOptimize(linha.size());
        }
        total += boletos;
    }
    state.counters["slips/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["target slips/s"] = 2e6;
}

} // namespace

// A single iteration is the whole million, so total ends at 1 000 000 and the rate is that over
// the time of one pass.
BENCHMARK(BM_CodigoBarraELinhaDigitavel)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
