// Refreshing the purchase-order list of a line with 1,000 orders in its 29 days: the time of one
// refresh (parameter rows, order record, planner cards; "ms", at most 50) and its round trips to
// the server ("round trips"), at most 2 on every refresh whatever the number of orders (its budget),
// the fifth with its fresh preparation included. The second run has the company's monitoring
// integration on and a monitoring request stored for every order: the same round trips, and at most
// 1.1 times the first run's time.
#include "bench/BenchSupport.h"
#include "platform/db/Database.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "tests/purchase_orders/OrdemCompraReferencia.h"
#include "tests/support/TestDatabase.h"
#include "platform/db/RoundTrips.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// Company 1 and its line 7 with 1,000 orders of every status in the 29 days around today, spread
// over 300 properties of 100 owners (20 cities, 10 advisers): distances registered on both roads
// for most properties and on dirt only for every tenth, the forecast closed for the past days,
// one or two items per order and weighings for the received ones. The tables are analysed after
// filling, as the plant's are.
const char* const kLinha =
    "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');"
    "INSERT INTO torva.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1);"
    "INSERT INTO torva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)"
    " VALUES (7, 1, 'Abate de Bovinos', 1, 'M');"
    "INSERT INTO torva_pec.parametros (codigo_empresa, aprovacao_ordem_compra) VALUES (1, 1);"
    "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, utiliza_fechamento_previsao) VALUES (1, 1);"
    "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf)"
    " SELECT g, g, 'Cidade ' || g, 'MS' FROM generate_series(1, 20) g;"
    "INSERT INTO torva_fin.cep (cep, codigo_cidade, uf) SELECT 79000000 + g, g, 'MS' FROM generate_series(1, 20) g;"
    "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj, ativa)"
    " SELECT 100 + g, 1000 + g, 'Pecuarista ' || g, CASE WHEN g % 4 = 0 THEN 'J' ELSE 'F' END,"
    " CASE WHEN g % 4 = 0 THEN lpad(g || '', 14, '1') ELSE lpad(g || '', 11, '2') END, 1 FROM generate_series(0, 99) g"
    " UNION ALL SELECT 200 + g, 2000 + g, 'Assessor ' || g, 'F', NULL, 1 FROM generate_series(0, 9) g;"
    "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia)"
    " SELECT 1 + g, 100 + g, (ARRAY['I', 'S', NULL])[1 + g % 3] FROM generate_series(0, 99) g;"
    "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cep)"
    " SELECT g, 100 + g % 100, 'Fazenda ' || g, 79000001 + g % 20 FROM generate_series(1, 300) g;"
    "INSERT INTO torva_pec.propriedade_rural_distancia (id_propriedade_rural, codigo_empresa, tipo, distancia)"
    " SELECT g, 1, t, CASE t WHEN 'T' THEN g % 90 ELSE 20 + g % 400 END"
    " FROM generate_series(1, 300) g, (VALUES ('T'), ('A')) v (t) WHERE t = 'T' OR g % 10 <> 0;"
    "INSERT INTO torva_pec.previsao_escala_abate (id_linha_producao, data_abate, situacao)"
    " SELECT 7, current_date + d, 'F' FROM generate_series(-14, -1) d;"
    "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
    " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca, codigo_indice,"
    " negociacao_mercado_futuro, situacao_negociacao_m_futuro, km_frete)"
    " SELECT g, (ARRAY['PE','FE','AP','RE','AC','CA'])[1 + g % 6], 1, 7, 1 + g * 7 % 300, 100 + (1 + g * 7 % 300) % 100,"
    " 200 + g % 10, current_date + (g % 29) - 14, g % 50, 1, g % 2, (ARRAY['A', 'R', NULL])[1 + g % 3], g % 120"
    " FROM generate_series(1, 1000) g;"
    "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
    " quantidade, peso_medio, valor_arroba) SELECT g, 1 + (g - 1) % 1000, 1, 10, 18.5, 310 FROM generate_series(1, 1500) g;"
    "INSERT INTO torva_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado)"
    " SELECT g, g / 2 FROM generate_series(2, 2000) g WHERE (g / 2) % 6 IN (3, 4);"
    "ANALYZE torva_fin.cidade; ANALYZE torva_fin.cep; ANALYZE torva_ven.entidade; ANALYZE torva_pec.pecuarista;"
    "ANALYZE torva_pec.propriedade_rural; ANALYZE torva_pec.propriedade_rural_distancia;"
    "ANALYZE torva_pec.previsao_escala_abate; ANALYZE torva_pec.ordem_compra_gado;"
    "ANALYZE torva_pec.item_ordem_compra_gado; ANALYZE torva_pec.pesagem_gado";

TF_OrdemCompra* lista = nullptr;
cg::Database* database = nullptr;

void refreshLine(benchmark::State& state)
{
    const bool monitoramento = state.range(0) == 1;
    if (monitoramento) {
        database->ExecuteDirect(QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1"));
        database->ExecuteDirect(QStringLiteral(
            "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
            " id_propriedade_rural, id_solicitacao, situacao_solicitacao, id_monitoramento, situacao_monitoramento)"
            " SELECT o.id_ordem_compra_gado, o.id_ordem_compra_gado, o.id_propriedade_rural, 'S' || o.id_ordem_compra_gado,"
            " 1 + o.id_ordem_compra_gado % 2, 5000 + o.id_ordem_compra_gado, 1 + o.id_ordem_compra_gado % 3"
            " FROM torva_pec.ordem_compra_gado o ON CONFLICT DO NOTHING"));
        database->ExecuteDirect(QStringLiteral("ANALYZE torva_pec.ordem_compra_monitoramento"));
        lista->B_LocalizaClick(); // the switch read once, as a user's first refresh after it
    }
    quint64 trips = 0, refreshes = 0, worst = 0;
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        const quint64 before = cg::RoundTripsAll();
        lista->B_LocalizaClick();
        const quint64 these = cg::RoundTripsAll() - before;
        trips += these;
        worst = std::max(worst, these);
        ++refreshes;
        if (lista->MainTable->RecordCount() != 1000)
            state.SkipWithError("the list does not hold the line's 1,000 orders");
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["target ms"] = 50;
    state.counters["monitoring"] = monitoramento ? 1 : 0;
    state.counters["round trips"] = refreshes ? double(trips) / double(refreshes) : 0;
    state.counters["worst round trips"] = double(worst);
    state.counters["target round trips"] = 2;
    state.counters["target worst round trips"] = 2;
}

} // namespace

// 0: no monitoring; 1: the integration on and a request per order.
BENCHMARK(refreshLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
    tdb.exec(QString::fromUtf8(kLinha).arg(tdb.cluster().owner));
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    database = &db;
    {
        // The record's rows are the reference statement's, value for value.
        const PeriodoCalendario p = periodoCalendario(QDate::currentDate());
        const auto parametros = [&](cg::Query& q) { ParametrosListaOrdemCompra(q, 1, 7, p.inicio, p.fim); };
        const QStringList linhas = cgtest::LinhasOrdemCompra(SqlOrdemCompra(), parametros);
        const QString diferenca = cgtest::DiferencaLinhas(
            linhas, cgtest::LinhasOrdemCompra({QString::fromUtf8(cgtest::kSqlOrdemCompraReferencia)}, parametros));
        if (!diferenca.isEmpty()) {
            std::fprintf(stderr, "the order record differs from the reference statement at %s\n", qPrintable(diferenca));
            return 1;
        }
        std::printf("the order record's %lld rows are the reference statement's, value for value\n",
                    static_cast<long long>(linhas.size() - 1));
    }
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
