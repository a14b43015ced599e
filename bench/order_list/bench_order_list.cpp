// Refreshing the purchase-order list of a line with 1,000 orders in its 29 days: the time of one
// refresh (parameter rows, order record, planner cards; "ms") and the statements it sends
// ("statements"), which must stay at 8 or fewer whatever the number of orders (its budget).
#include "bench/BenchSupport.h"
#include "platform/db/Database.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

TF_OrdemCompra* lista = nullptr;
cg::Database* database = nullptr;

void refreshLine(benchmark::State& state)
{
    quint64 statements = 0, refreshes = 0;
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        const quint64 before = database->StatementCount();
        lista->B_LocalizaClick();
        statements += database->StatementCount() - before;
        ++refreshes;
        if (lista->MainTable->RecordCount() != 1000)
            state.SkipWithError("the list does not hold the line's 1,000 orders");
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["statements"] = refreshes ? double(statements) / double(refreshes) : 0;
    state.counters["target statements"] = 8;
}

} // namespace

BENCHMARK(refreshLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
    tdb.exec(QStringLiteral(
        "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
        "INSERT INTO torva.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1);"
        "INSERT INTO torva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)"
        " VALUES (7, 1, 'Abate de Bovinos', 1, 'M');"
        "INSERT INTO torva_pec.parametros (codigo_empresa, aprovacao_ordem_compra) VALUES (1, 1);"
        "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, utiliza_fechamento_previsao) VALUES (1, 1);"
        "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa) VALUES"
        " (10, 1001, 'João Batista Pereira', 'F', '12345678909', 1), (11, 2001, 'Marcos Assessoria Rural', 'F', NULL, 1);"
        "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia) VALUES (1, 10, 'I');"
        "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) VALUES (3, 10, 'Fazenda');"
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
        " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca, codigo_indice,"
        " negociacao_mercado_futuro)"
        " SELECT g, (ARRAY['PE','FE','AP','RE','AC','CA'])[1 + g % 6], 1, 7, 3, 10, 11, current_date + (g % 29) - 14,"
        " g % 50, 1, g % 2 FROM generate_series(1, 1000) g;"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
        " quantidade, peso_medio, valor_arroba) SELECT g, g, 1, 10, 18.5, 310 FROM generate_series(1, 1000) g")
                 .arg(tdb.cluster().owner));
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    database = &db;
    {
        TF_OrdemCompra janela;
        janela.show();
        if (!QTest::qWaitForWindowExposed(&janela)) {
            std::fprintf(stderr, "the order list was not shown\n");
            return 1;
        }
        lista = &janela;
        benchmark::RunSpecifiedBenchmarks();
        lista = nullptr;
    }
    benchmark::Shutdown();
    db.Close();
    database = nullptr;
    return 0;
}
