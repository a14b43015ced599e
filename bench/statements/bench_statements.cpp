// The settlement statement's reads for an order of 10 lots x 50 price lines (and of 100 lots, ten
// times the rows): layout A's preview ("statements", budget 15, none per lot or line) and layout
// B's ("statements", budget 15 plus 4 per page group), and the time of one ("ms"; ten times the
// rows within 12 times the time).
#include "bench/BenchSupport.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/db/RoundTrips.h"
#include "slips/core/U_DemonstrativoAcerto.h"

#include <benchmark/benchmark.h>

namespace {

// Stays null until main hands it to runOverSeededDatabase; the benchmarks below read it and must
// not run before that.
cg::Database* banco = nullptr;

// Replaces the lots and price lines of order 1, so each run starts from its own row count whatever
// the previous one left. Price lines go before the lots they refer to. Line keys are l * 100 + g
// with g from 1 to 50, so lot 2 takes 201 to 250 and no two lots collide; more than 99 lines per
// lot would break that.
void prepara(int lotes)
{
    // One statement per call: the connection prepares what it runs.
    for (const QString& sql :
         {QStringLiteral("DELETE FROM torva_pec.lote_abate_preco"), QStringLiteral("DELETE FROM torva_pec.lote_abate"),
          QStringLiteral("INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, sequencia, data)"
                         " SELECT g, 1, g, g, current_date FROM generate_series(1, %1) g")
              .arg(lotes),
          QStringLiteral("INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso,"
                         " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, especie_pauta, quantidade, peso,"
                         " peso_liquido, valor_unitario)"
                         " SELECT l * 100 + g, l, 'M', 1, 1, 1 + g % 3, 1, 2, 500 + g, 500 + g, 300 + g % 7"
                         " FROM generate_series(1, %1) l, generate_series(1, 50) g")
              .arg(lotes)})
        banco->ExecuteDirect(sql);
    // The lot ids also go into list 1, emptied first because the benchmarks run one after another
    // in the same process: after a run of 100 lots, one of 10 must not find the other 90 there.
    LimpaClausulaIn(1);
    for (int l = 1; l <= lotes; ++l)
        InsereClausulaIn(1, double(l));
}

// Shared body of both benchmarks: `letra` picks the layout, and the counters are averages over the
// iterations.
void acerto(benchmark::State& state, const char* letra, double reciboUnico)
{
    const int lotes = int(state.range(0));
    // Written before the loop because a.layout() below chooses the branch from the configured
    // layout. There is no WHERE: the seed makes a single parameter row.
    banco->ExecuteDirect(QStringLiteral("UPDATE torva_pec.parametros SET layout_acerto = '%1'").arg(QString::fromLatin1(letra)));
    prepara(lotes);
    DadosAcerto d;
    d.vORDEM_COMPRA = 1;
    d.vIMPRIME_RECIBO_UNICO = reciboUnico;
    d.v_aliquota_funrural = 1.5;
    // `grupos` lives outside the loop because the budget needs it afterwards. It stays 0 for
    // layout A.
    quint64 statements = 0, trips = 0, acoes = 0, grupos = 0;
    // Created after the rows are in place, so that preparing them stays out of "ms".
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        // Both counters are running totals of the connection, so an iteration's share is the
        // difference between its end and its start.
        const quint64 antes = banco->StatementCount(), viagens = cg::RoundTripCount(*banco);
        DemonstrativoAcerto a;
        AdiantamentoRegistrado(1);
        a.PreparaDadosAcerto(d);
        CodigoPaisEmpresa();
        // The query belongs to `a`, so the reference is good only within this iteration.
        cg::Query& q = *a.relatorio();
        if (a.layout() == LayoutAcerto::A) {
            a.AbrePesagemFeto(0);
        } else {
            // Layout B's rows are walked once, and the detail queries open only where GRUPO
            // differs from the row before. Rows of one group must therefore come together: 1, 1,
            // 2, 2, 3 opens three times, while 1, 2, 1 would open group 1 twice.
            QString grupo;
            // Reset per iteration, so the value left at the end is the groups of one statement and
            // not the sum over iterations.
            grupos = 0;
            for (q.First(); !q.Eof(); q.Next())
                if (q.FieldByName(QStringLiteral("GRUPO")).AsString() != grupo) {
                    grupo = q.FieldByName(QStringLiteral("GRUPO")).AsString();
                    ++grupos;
                    a.AbrePesagemFeto(q.FieldByName(QStringLiteral("GRUPO")).AsFloat());
                    a.AbreResumos(q.FieldByName(QStringLiteral("GRUPO")).AsFloat());
                    // The total comes from the group's first row, the one the walk stands on when
                    // the group changes.
                    a.AbreNotasProdutor(q.FieldByName(QStringLiteral("VALOR_TOTAL_BRUTO")).AsFloat());
                }
        }
        statements += banco->StatementCount() - antes;
        trips += cg::RoundTripCount(*banco) - viagens;
        ++acoes;
    }
    state.counters["ms"] = timer.milliseconds(state);
    // An average per statement printed; the test on `acoes` avoids dividing by zero when no
    // iteration ran.
    state.counters["statements"] = acoes ? double(statements) / double(acoes) : 0;
    // With three groups the budget is 15 + 4 * 3 = 27; with layout A it is 15.
    state.counters["target statements"] = 15 + 4 * double(grupos);
    state.counters["round trips"] = acoes ? double(trips) / double(acoes) : 0;
}

void layoutA(benchmark::State& state) { acerto(state, "A", 0); }
void layoutB(benchmark::State& state) { acerto(state, "B", 0); }

} // namespace

// The argument is the number of lots: 10 make 500 price lines and 100 make 5,000.
BENCHMARK(layoutA)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(layoutB)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A company buying by the arroba, a raiser, one species, band, typification and three qualities,
// and order 1, whose lots and lines each benchmark makes.
const char* const kPlanta =
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
    "INSERT INTO torva.config_torva (plano_contas_unificado) VALUES (0);"
    "INSERT INTO torva_pec.parametros (codigo_empresa, imprime_inss, layout_acerto) VALUES (1, 1, 'A');"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, unidade_compra) VALUES (1, 'A');"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES (10, 100, 'Pecuarista', 'F', 1);"
    "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'BOI');"
    "INSERT INTO torva_pec.especie_pauta (id_especie_pauta, descricao) VALUES (1, 'BOI GORDO');"
    "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,"
    " peso_inicial, peso_final) VALUES (1, 'Pesado', 1, 1, 200, 999);"
    "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla, desconto, graxaria) VALUES (1, 'Normal', 'N', 0, 0);"
    "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'A'), (2, 'B'), (3, 'C');"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_entidade_proprietario,"
    " data_abate, peso_morto) VALUES (1, 'FE', 1, 10, current_date, 1)";

// The seed holds accented text, hence fromUtf8. It must supply order 1 and the species, band,
// typification and qualities 1 to 3 that the rows made by prepara point to.
int main(int argc, char** argv) { return cgbench::runOverSeededDatabase(argc, argv, QString::fromUtf8(kPlanta), banco); }
