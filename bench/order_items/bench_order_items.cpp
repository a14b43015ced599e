// Saving an item of a new species on a purchase order: the statements one save sends ("statements",
// budget 30) and the round trips it waits for ("round trips", the same budget) for an order of 2
// items, 2 payment terms and 2 discount rows a species, and for one of 40 of each, and the time of
// one save ("ms"). The save writes the item, the species' discount
// rows, the totals and the instalments, each in one statement whatever the rows.
#include "bench/BenchSupport.h"
#include "platform/db/Database.h"
#include "platform/db/RoundTrips.h"
#include "purchase_orders/core/U_OrdemCompraItens.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

// Handed to runOverSeededDatabase together with the seed; the benchmark reads its counters and
// cleans up through it.
cg::Database* banco = nullptr;

// Each pass saves one item of species 999, which the seeded orders lack, then deletes the item and
// its discount rows, so the next pass again adds a new species to the same order.
void gravaItemNovo(benchmark::State& state)
{
    // The argument is the order's id, not its size: 1 picks the small order and 2 the large one.
    const qint64 ordem = state.range(0);
    quint64 statements = 0, trips = 0, saves = 0;
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        // Built afresh each pass, so nothing a save might leave in it reaches the next one.
        ItemOrdemCompra item;
        item.idOrdem = ordem;
        // The seeded breed with code 10 has id 100, the breed of the seeded items. Quantity,
        // weight and price match theirs too, so the species is what sets this item apart.
        item.codigoRaca = QStringLiteral("10");
        item.idEspecie = 999.0;
        item.quantidade = 10.0;
        item.pesoMedio = 18.5;
        item.valorArroba = 310.0;
        // Both counters run on for the life of the connection, so a save's cost is the difference
        // around it. The clean-up below falls outside both differences.
        const quint64 antes = banco->StatementCount();
        const quint64 viagens = cg::RoundTripCount(*banco);
        const ResultadoItem r = GravaItem(item, std::nullopt);
        statements += banco->StatementCount() - antes;
        trips += cg::RoundTripCount(*banco) - viagens;
        ++saves;
        // A refused save would be cheap and flatter the averages, so the run ends with the
        // refusal's text as its error and reports no counters.
        if (r.recusa) {
            state.SkipWithError(r.recusa->text.toStdString().c_str());
            return;
        }
        // Keeps the two deletes out of the benchmark's own clock.
        state.PauseTiming();
        // The seed gives neither order an item of this species, so the filter needs no order id
        // and hits just what the save wrote.
        banco->ExecuteDirect(QStringLiteral("DELETE FROM torva_pec.item_ordem_compra_gado WHERE id_especie_gado = 999"));
        // These rows carry no species, so they are found through the discount table's
        // classification. The seed gives each classification its species' id, hence 999 here too.
        // Left in place, they would make the next save meet a species that already has its
        // discounts.
        banco->ExecuteDirect(QStringLiteral("DELETE FROM torva_pec.ordem_compra_tabela_desconto o USING torva_pec.tabela_desconto t"
                                            " WHERE t.id_tabela_desconto = o.id_tabela_desconto AND t.id_classificacao_pesagem = 999"));
        state.ResumeTiming();
    }
    state.counters["ms"] = timer.milliseconds(state);
    // Averages over the saves counted here; 0 stands for a run without any.
    state.counters["statements"] = saves ? double(statements) / double(saves) : 0;
    state.counters["target statements"] = 30;
    // Kept apart from the statements because the two counts need not agree: one is what was sent,
    // the other what was waited for.
    state.counters["round trips"] = saves ? double(trips) / double(saves) : 0;
    state.counters["target round trips"] = 30;
}

} // namespace

// Order 1: 2 items, terms and discount rows a species; order 2: 40 of each.
BENCHMARK(gravaItemNovo)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The seed must give species 999 everything the other species have (commission, classification,
// discounts, price list and quote), or the save would run on different data from theirs.
int main(int argc, char** argv)
{
    // Order matters: later statements select from species, classifications and qualities filled
    // earlier. Items 1 and 2 go to order 1, items 3 to 42 to order 2 as species 1 to 40.
    // Instalments add up to 100 percent in both: 2 of 50 and 40 of 2.5. Discount ids are
    // classification times 100 plus quality, so 999 and 40 give 99940, unique while qualities stay
    // below 100. Order 1 gets 2 x 2 = 4 discount rows, order 2 gets 40 x 40 = 1600. The sequences
    // are moved past these ids, to 100 and 100000, so new rows cannot collide.
    return cgbench::runOverSeededDatabase(argc, argv, QStringLiteral(
        "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
        "INSERT INTO torva.config_torva (ativa_log_auditoria) VALUES (0);"
        "INSERT INTO torva_pec.parametros (codigo_empresa) VALUES (1);"
        "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, controle_desconto, validar_cota_oc,"
        " validar_cota_metodo) VALUES (1, 1, 1, 'G');"
        "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (4, 4, 'Campo Grande', 'MS');"
        "INSERT INTO torva_fin.cep (cep, codigo_cidade) VALUES ('79000000', 4);"
        "INSERT INTO torva_mat.estado (uf, descricao, aliquota_icms_gado) VALUES ('MS', 'Mato Grosso do Sul', 12);"
        "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES"
        " (10, 100, 'Pecuarista', 'F', 1), (11, 110, 'Assessor', 'F', 1);"
        "INSERT INTO torva_pec.tipo_comissao (id_tipo_comissao, descricao, metodo_calculo, tipo_valor_percentual)"
        " VALUES (1, 'Por espécie', 'P', 'E');"
        "INSERT INTO torva_pec.assessor_pecuario (id_assessor_pecuario, id_entidade, id_tipo_comissao) VALUES (1, 11, 1);"
        "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep, aliquota_funrural)"
        " VALUES (3, 10, 'Fazenda', '79000000', 1.5);"
        "INSERT INTO torva_pec.raca (id_raca, codigo_raca, descricao) VALUES (100, 10, 'Nelore');"
        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) SELECT g, 'Espécie ' || g FROM generate_series(1, 40) g;"
        "INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao) VALUES (999, 'Nova');"
        "INSERT INTO torva_pec.tipo_comissao_especie (id_tipo_comissao, id_especie_gado, aliquota_comissao)"
        " SELECT 1, id_especie_gado, 0.5 FROM torva_pec.especie_gado;"
        "INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa)"
        " SELECT id_especie_gado, descricao, id_especie_gado, 1 FROM torva_pec.especie_gado;"
        "INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao) VALUES (1, 'Macho');"
        "INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) SELECT g, 'Q' || g FROM generate_series(1, 40) g;"
        "INSERT INTO torva_pec.tabela_desconto (id_tabela_desconto, codigo_empresa, id_classificacao_pesagem,"
        " id_tipificacao_gado, id_qualidade_carcaca, percentual_desconto)"
        " SELECT c.id_classificacao_pesagem * 100 + q.id_qualidade_carcaca, 1, c.id_classificacao_pesagem, 1,"
        " q.id_qualidade_carcaca, 2 FROM torva_pec.classificacao_pesagem c, torva_pec.qualidade_carcaca q;"
        "INSERT INTO torva_pec.pauta_compra_gado (id_pauta_compra_gado, uf, id_especie_gado, valor, desconto_icms)"
        " SELECT id_especie_gado, 'MS', id_especie_gado, 2000, 80 FROM torva_pec.especie_gado;"
        "INSERT INTO torva_pec.cota_compra_gado (id_cota_compra_gado, data, codigo_empresa) VALUES (1, current_date, 1);"
        "INSERT INTO torva_pec.item_cota_compra_gado (id_item_cota_compra_gado, id_cota_compra_gado, id_especie_gado, uf,"
        " preco_avista, preco_aprazo) SELECT id_especie_gado, 1, id_especie_gado, 'MS', 320, 325 FROM torva_pec.especie_gado;"
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, situacao, codigo_empresa,"
        " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate) VALUES"
        " (1, current_date, 'PE', 1, 3, 10, 11, current_date), (2, current_date, 'PE', 1, 3, 10, 11, current_date);"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
        " id_raca, quantidade, peso_medio, valor_arroba, forma_pagamento, situacao)"
        " SELECT g, CASE WHEN g <= 2 THEN 1 ELSE 2 END, CASE WHEN g <= 2 THEN g ELSE g - 2 END, 100, 10, 18.5, 310, 'VI', 'O'"
        " FROM generate_series(1, 42) g;"
        "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado, porcentagem, data)"
        " SELECT g, CASE WHEN g <= 2 THEN 1 ELSE 2 END, CASE WHEN g <= 2 THEN 50 ELSE 2.5 END, current_date + g"
        " FROM generate_series(1, 42) g;"
        "INSERT INTO torva_pec.ordem_compra_tabela_desconto (id_oc_tabela_desconto, id_ordem_compra_gado, id_tabela_desconto,"
        " percentual_desconto) SELECT row_number() OVER (), i.id_ordem_compra_gado, t.id_tabela_desconto, 2"
        " FROM torva_pec.item_ordem_compra_gado i JOIN torva_pec.tabela_desconto t ON t.id_classificacao_pesagem = i.id_especie_gado"
        " WHERE t.id_qualidade_carcaca <= CASE WHEN i.id_ordem_compra_gado = 1 THEN 2 ELSE 40 END;"
        "SELECT setval('torva_pec.sq_item_ordem_compra_gado', 100);"
        "SELECT setval('torva_pec.sq_ordem_compra_tabela_descont', 100000)"), banco);
}
