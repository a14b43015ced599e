// The default weighing slip on the demo plant: its slip lot of 60 weighings of two species and a
// lot of 600 weighings of the same two species. The statements one slip runs ("statements", budget
// 12 plus 4 per species section: 20, the same for both lots), the round trips they wait for
// ("round trips") and the time of one ("ms"; ten times the weighings within 12 times the time).
#include "bench/BenchSupport.h"
#include "platform/db/RoundTrips.h"
#include "platform/matrix/core/Matriz.h"
#include "slips/core/U_RomaneioContexto.h"
#include "slips/core/U_RomaneioImpressao.h"

#include <benchmark/benchmark.h>

namespace {

cg::Database* banco = nullptr;

// The demo's slip lot, and lot 9600 of the same order: 600 weighings, every third a whole calf.
constexpr double kLoteDemo = 9501;
constexpr double kLoteGrande = 9600;

void romaneioPadrao(benchmark::State& state)
{
    const double lote = state.range(0) == 60 ? kLoteDemo : kLoteGrande;
    quint64 statements = 0, trips = 0, slips = 0;
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        const quint64 antes = banco->StatementCount(), viagens = cg::RoundTripCount(*banco);
        ContextoRomaneio c;
        c.idLote = lote;
        c.codigoEmpresaLinha = 1;
        // A job without a device: the pages are made, nothing is printed.
        cg::matrix::Job job;
        ImprimeRomaneioMatricial(job, LayoutRomaneio::Pesagem, c);
        benchmark::DoNotOptimize(job.paginas().size());
        statements += banco->StatementCount() - antes;
        trips += cg::RoundTripCount(*banco) - viagens;
        ++slips;
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["statements"] = slips ? double(statements) / double(slips) : 0;
    state.counters["target statements"] = 12 + 4 * 2;
    state.counters["round trips"] = slips ? double(trips) / double(slips) : 0;
}

const char* const kLoteGrandeSql =
    "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, sequencia, data, data_inicio,"
    " situacao, observacoes)"
    " VALUES (9600, 9500, 96, 2, timestamp '2026-03-10 00:00', timestamp '2026-03-10 08:00', 'A', 'Lote grande');"
    "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, carcaca1, carcaca2, peso1,"
    " peso2, id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado, percentual_desconto_peso)"
    " SELECT 960000 + h, 9600, CASE WHEN h % 3 = 0 THEN 95 ELSE 1 END, 2 * h - 1, 2 * h, 105 + h % 30,"
    " CASE WHEN h % 3 = 0 THEN 0 ELSE 104 + h % 29 END, CASE WHEN h % 3 = 0 THEN 954 ELSE 951 + h % 3 END,"
    " 951 + h % 3, 951 + h % 2, 2 FROM generate_series(1, 600) h;"
    "INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate)"
    " SELECT 960000 + h, 9600, 960000 + h, h FROM generate_series(1, 600) h";

} // namespace

BENCHMARK(romaneioPadrao)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    return cgbench::runOverSeededDatabase(argc, argv, QString::fromUtf8(kLoteGrandeSql), banco, cgtest::TestDatabase::Demo);
}
