// Generating and reclassifying the carcass weighings of a slaughter lot of 60 and of 600 heads:
// the statements per head of a generation ("statements/head", budget 3), per weighing of a
// reclassification ("statements/weighing", budget 6), each over its constant, the round trips of
// one action as the dataset layer counts them ("round trips", savepoints and transaction control
// included), and the time of one action ("ms"; 600 heads within 12 times the time of 60).
#include "bench/BenchSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "platform/db/RoundTrips.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

cg::Database* banco = nullptr;

void limpa()
{
    // One statement a call: the layer prepares what it sends.
    banco->ExecuteDirect(QStringLiteral("DELETE FROM torva_pec.carcaca_pesagem"));
    banco->ExecuteDirect(QStringLiteral("DELETE FROM torva_pec.lote_abate_preco"));
    banco->ExecuteDirect(QStringLiteral("UPDATE torva_pec.lote_abate SET data_inicio = NULL, data_encerramento = NULL,"
                                        " usuario_encerramento = NULL"));
}

// Generation of the lot's heads on an empty lot; its constant is the count, the lot's start and the
// qualities.
void geraPesagens(benchmark::State& state)
{
    const double cabecas = double(state.range(0));
    quint64 statements = 0, viagens = 0, acoes = 0;
    cg::SequenceRandom aleatorio(11);
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        limpa();
        cg::ScriptedQuestions perguntas([](const QString&) {});
        perguntas.expectConfirm(QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?"), true);
        perguntas.expectTell(QStringLiteral("Processamento Concluído com Sucesso! "));
        ParametrosGeracao p;
        p.idLote = 1;
        p.cabecas = cabecas;
        p.media = 130;
        p.especie = 1;
        p.dataAbate = QDateTime::currentDateTime();
        p.quantidadePrevista = cabecas;
        state.ResumeTiming();
        const quint64 antes = banco->StatementCount(), idas = cg::RoundTripCount(*banco);
        const ResultadoGeracao r = GeraPesagensLote(p, perguntas, aleatorio);
        statements += banco->StatementCount() - antes;
        viagens += cg::RoundTripCount(*banco) - idas;
        ++acoes;
        if (r.recusa) {
            state.SkipWithError(r.recusa->text.toStdString().c_str());
            return;
        }
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["statements/head"] = acoes ? double(statements) / double(acoes) / cabecas : 0;
    state.counters["target statements/head"] = 3;
    state.counters["round trips"] = acoes ? double(viagens) / double(acoes) : 0;
}

// Reclassification of every weighing of the lot, with the server's bonus, release and closing.
void reclassifica(benchmark::State& state)
{
    const double cabecas = double(state.range(0));
    limpa();
    banco->ExecuteDirect(QStringLiteral("INSERT INTO torva_pec.carcaca_pesagem (id_lote_abate, id_especie_gado, carcaca1, carcaca2,"
                                        " peso1, peso2, id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado)"
                                        " SELECT 1, 1, 2 * g - 1, 2 * g, 120 + g % 20, 121 + g % 20, 1, 24, 54"
                                        " FROM generate_series(1, %1) g")
                             .arg(cabecas));
    const std::vector<PesagemReclassificada> pesagens = LePesagensLote(1);
    quint64 statements = 0, viagens = 0, acoes = 0;
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        const quint64 antes = banco->StatementCount(), idas = cg::RoundTripCount(*banco);
        if (auto recusa = ConfirmaReclassificacao(1, 1, pesagens, true)) {
            state.SkipWithError(recusa->text.toStdString().c_str());
            return;
        }
        statements += banco->StatementCount() - antes;
        viagens += cg::RoundTripCount(*banco) - idas;
        ++acoes;
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["statements/weighing"] = acoes ? double(statements) / double(acoes) / cabecas : 0;
    state.counters["target statements/weighing"] = 6;
    state.counters["round trips"] = acoes ? double(viagens) / double(acoes) : 0;
}

} // namespace

BENCHMARK(geraPesagens)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(reclassifica)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    return cgbench::runOverSeededDatabase(argc, argv, QStringLiteral(
        "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
        "INSERT INTO torva_pec.parametros (codigo_empresa) VALUES (1);"
        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'Boi Gordo');"
        "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,"
        " peso_inicial, peso_final) VALUES (1, 'Leve', 1, 1, 0, 250), (2, 'Pesado', 1, 1, 250.5, 999);"
        "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (24, 'Padrão'), (25, 'A'), (26, 'B');"
        "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto) VALUES (54, 'Normal', 0);"
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, situacao, codigo_empresa, data_abate, peso_morto)"
        " VALUES (1, current_date, 'FE', 1, current_date, 1);"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
        " quantidade, valor_arroba) VALUES (1, 1, 1, 600, 300);"
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data) VALUES (1, 1, 1, current_date)"), banco);
}
