// Opening the bank list and a bank's record window: the statements sent ("statements", budget 6)
// for a bank with one layout row and for one with 40 rows and two bar-code types, and the time of
// one opening ("ms").
#include "bench/BenchSupport.h"
#include "payables/U_Banco.h"
#include "payables/U_BancoDetalhe.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Set by main before the benchmarks run and cleared after them; abreBanco uses it without a null
// check.
cg::Database* banco = nullptr;

void abreBanco(benchmark::State& state)
{
    const int codigo = int(state.range(0));
    quint64 statements = 0, aberturas = 0;
    // Started before the loop, so "ms" also covers the Cancel, the hide and the destruction of
    // each list, which the statement count leaves out.
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        // The count is read before the list is built, so the statements of its construction and
        // showing are counted with those of the record window.
        const quint64 antes = banco->StatementCount();
        TF_Banco lista;
        lista.show();
        // The row must be current before Edit and the window's show handler. A missing bank ends
        // the run here with an error, before a counter is set.
        if (!lista.MainTable->Locate(QStringLiteral("CODIGO_BANCO"), codigo)) {
            state.SkipWithError("the bank is not in the list");
            return;
        }
        lista.MainTable->Edit();
        lista.F_BancoDetalhe->RunShowHandler();
        statements += banco->StatementCount() - antes;
        ++aberturas;
        // Drops the edit begun above, so no opening leaves a change to bank 341 or 104 for the
        // next one to find.
        lista.MainTable->Cancel();
        lista.hide();
    }
    state.counters["ms"] = timer.milliseconds(state);
    // Mean per opening: 12 statements over 2 openings give 6. With no opening it gives 0 instead
    // of dividing by zero.
    state.counters["statements"] = aberturas ? double(statements) / double(aberturas) : 0;
    state.counters["target statements"] = 6;
}

} // namespace

// Bank 104: one layout row; bank 341: 40 rows and two bar-code types.
BENCHMARK(abreBanco)->Arg(104)->Arg(341)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
    // The banks go in before the rows that carry their codes. For 341, n runs from 1 to 40 as both
    // order and position, each field one character long, with tipo 1 for odd n and 0 for even.
    tdb.exec(QStringLiteral(
        "INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (104, 'CAIXA'), (341, 'ITAU');"
        "INSERT INTO torva_fin.tipo_codbar VALUES (1, 'PADRAO', 341, 1), (2, 'OUTRO', 341, 0);"
        "INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo)"
        " VALUES (0, 104, 'MOEDA', 4, 1, 'MOEDA', 0);"
        "INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo)"
        " SELECT n, 341, 'CAMPO_LIVRE', n, 1, 'PARTE ' || n, n % 2 FROM generate_series(1, 40) n"));
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    banco = &db;
    cg::setDialogs(std::make_shared<cg::ScriptedDialogs>(
        [](const QString& m) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(m)); }));
    benchmark::RunSpecifiedBenchmarks();
    cg::setDialogs(nullptr);
    banco = nullptr;
    benchmark::Shutdown();
    db.Close();
    return 0;
}
