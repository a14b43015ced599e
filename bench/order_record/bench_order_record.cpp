// Opening a purchase order in its record window with every parameter switch on: the round trips the
// show costs ("round trips", budget 3) for an order of 5 items, 4 payment terms and 2 slaughter lots
// and for one with ten times the rows, and the time of one show ("ms", the show alone: at 50 ms a
// round trip it stays within 0.25 s); each also with the company's monitoring integration on and a
// request with its monitoring stored for the order, within the same budget. The round trips of
// each show step are printed once per order and switch, step 0 being the reads the show sends
// ahead of its steps. A show over the budget fails the benchmark.
#include "bench/BenchSupport.h"
#include "platform/db/Database.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraItensJanela.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "tests/purchase_orders/ParteDaAbertura.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <memory>

namespace {

constexpr quint64 kOrcamento = 3;

cg::Query* registro = nullptr;
cg::Database* banco = nullptr;
bool acimaDoOrcamento = false;

void abreOrdem(benchmark::State& state)
{
    const int ordem = int(state.range(0));
    const int integracao = int(state.range(1));
    banco->ExecuteDirect(
        QStringLiteral("UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = %1").arg(integracao));
    if (!registro->Locate(kNumeroOrdem, ordem)) {
        state.SkipWithError("the order is not in the list's record");
        return;
    }
    quint64 statements = 0, shows = 0, itens = 0, adiantamentos = 0;
    std::array<quint64, 30> passos{};
    // The show alone: the window's making and freeing (the server's switch put back) are not the
    // opening's.
    std::chrono::duration<double, std::milli> exibicao{0};
    for (auto _ : state) {
        TF_OrdemCompraDetalhe janela(*registro);
        janela.codigoEmpresaLinha = 1;
        LigaItensOrdem(janela);
        const std::shared_ptr<ParteDaAbertura> parte = ContaParteDosItens(janela);
        const std::shared_ptr<ParteDaAbertura> contas = ContaParteDosAdiantamentos(janela);
        F_OrdemCompraDetalhe = &janela;
        registro->Edit();
        const auto inicio = std::chrono::steady_clock::now();
        janela.RunShowHandler();
        exibicao += std::chrono::steady_clock::now() - inicio;
        passos = janela.consultasPorPasso;
        for (quint64 n : passos)
            statements += n;
        itens += parte->viagens;
        adiantamentos += contas->viagens;
        ++shows;
        registro->Cancel();
    }
    state.counters["ms"] = shows ? exibicao.count() / double(shows) : 0;
    state.counters["round trips"] = shows ? double(statements) / double(shows) : 0;
    state.counters["target round trips"] = double(kOrcamento);
    if (shows && double(statements) / double(shows) > double(kOrcamento))
        acimaDoOrcamento = true;
    // The items, terms, negotiated prices, discounts and guides pages' share of them (budget 8).
    state.counters["items pages round trips"] = shows ? double(itens) / double(shows) : 0;
    // The advances and bank-accounts pages': the accounts' read alone.
    state.counters["advances pages round trips"] = shows ? double(adiantamentos) / double(shows) : 0;
    static std::set<int> impressas;
    if (!impressas.insert(ordem * 10 + integracao).second)
        return;
    std::printf("order %d, integration %d, round trips per show step:", ordem, integracao);
    for (int i = 0; i < 30; ++i)
        std::printf(" %d:%llu", i, static_cast<unsigned long long>(passos[size_t(i)]));
    std::printf("\n");
}

} // namespace

// Order 1: 5 items, 4 terms, 2 lots; order 2: ten times as many.
// Order 1 and 2, with the monitoring integration off (0) and on (1).
BENCHMARK(abreOrdem)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
    tdb.exec(QStringLiteral(
        "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, utiliza_integ_api_vellumor) VALUES (1, 'Frigorífico', 1);"
        "INSERT INTO torva.config_torva (utiliza_ordem_recebimento, gera_faturamento_ordem_compra) VALUES (1, 0);"
        "INSERT INTO torva_pec.parametros (codigo_empresa, aprovacao_ordem_compra, imprime_despesas_acessorias_oc, imprime_inss,"
        " imprimir_etiqueta_couro_p1, digita_funrural_ordem_compra, utiliza_aliquota_desconto, funrural_pessoa_fisica,"
        " funrural_pessoa_juridica, descricao_funrural) VALUES (1, 1, 1, 1, 1, 1, 1, 1.5, 2.05, 'Funrural');"
        "INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, visualiza_compra_transferencia, programa_bonus,"
        " informar_comprador_oc, controle_desconto, conta_bancaria_favorecido, visualiza_negociacao_peso_vivo,"
        " negociacao_peso_vivo_lote, aceite_negociacao_futura, informar_guia_recolhimento, informar_preco_tabela_oc,"
        " utiliza_contrato_mp) VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);"
        "INSERT INTO torva_rh.funcionario (codigo_funcionario, nome, username, permissao_ordem_compra_gado, id_entidade)"
        " VALUES (1, 'Comprador', '%1', 1, 11);"
        "INSERT INTO torva_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (50, 5, 'P'), (60, 6, 'A');"
        "INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, ativa) VALUES"
        " (10, 1001, 'João Batista Pereira', 'F', 1), (11, 2001, 'Marcos Assessoria Rural', 'F', 1);"
        "INSERT INTO torva_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES (10, 50), (11, 60);"
        "INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, destaca_funrural, tipo_pessoa, utiliza_validade_oc)"
        " VALUES (1, 10, 1, 'F', 1);"
        "INSERT INTO torva_pec.pecuarista_assinatura (id_pecuarista_assinatura, id_pecuarista, data_inclusao,"
        " cartao_assinatura_nome) VALUES (1, 1, now(), 'cartao.pdf');"
        "INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, tipo_destino, exige_conferencia_assinatura)"
        " VALUES (6, 'UE', 'P', 1);"
        "INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, roteiro)"
        " VALUES (3, 10, 'Fazenda', 'BR-163');"
        "INSERT INTO torva_pec.preco_originacao (id_preco_originacao, codigo_empresa, vigencia_inicial, vigencia_final,"
        " utiliza_preco_dias_prazo) VALUES (1, 1, current_date - 30, current_date + 30, 1);"
        "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, situacao, codigo_empresa, id_linha_producao,"
        " id_propriedade_rural, id_entidade_proprietario, id_entidade_acessor, data_abate, cabeca, codigo_indice,"
        " negociacao_mercado_futuro, situacao_negociacao_m_futuro, id_destino_abate, id_preco_originacao, funrural_livre)"
        " VALUES (1, 'PE', 1, 7, 3, 10, 11, current_date, 50, 1, 1, 'P', 6, 1, 0),"
        " (2, 'PE', 1, 7, 3, 10, 11, current_date, 500, 1, 1, 'P', 6, 1, 0);"
        "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
        " quantidade, peso_medio, valor_arroba) SELECT g, CASE WHEN g <= 5 THEN 1 ELSE 2 END, 1, 10, 18.5, 310"
        " FROM generate_series(1, 55) g;"
        "INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado, porcentagem)"
        " SELECT g, CASE WHEN g <= 4 THEN 1 ELSE 2 END, 25 FROM generate_series(1, 44) g;"
        "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia)"
        " SELECT g, CASE WHEN g <= 2 THEN 1 ELSE 2 END, g FROM generate_series(1, 22) g;"
        "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso1, peso2, liberado_entrada)"
        " SELECT g, 1 + g % 22, 130, 131, 0 FROM generate_series(1, 2200) g;"
        "INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
        " id_propriedade_rural, id_solicitacao, situacao_solicitacao, id_monitoramento, situacao_monitoramento)"
        " VALUES (1, 1, 3, 'S1', 2, 501, 1), (2, 2, 3, 'S2', 2, 502, 1)")
                 .arg(tdb.cluster().owner));
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    banco = &db;
    // A message would wait for a user: none is expected, any is reported.
    cg::setDialogs(std::make_shared<cg::ScriptedDialogs>(
        [](const QString& m) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(m)); }));
    {
        cg::Query lista;
        cg::UpdateSQL upd;
        lista.setDatabaseName(QStringLiteral("Data_Base"));
        lista.SQL().setLines(SqlOrdemCompra());
        PreparaAtualizacaoOrdemCompra(upd);
        ParametrosListaOrdemCompra(lista, 1, 0, QDate::currentDate().addDays(-14), QDate::currentDate().addDays(14));
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&upd);
        lista.Open();
        registro = &lista;
        benchmark::RunSpecifiedBenchmarks();
        registro = nullptr;
    }
    cg::setDialogs(nullptr);
    benchmark::Shutdown();
    db.Close();
    return acimaDoOrcamento ? 1 : 0;
}
