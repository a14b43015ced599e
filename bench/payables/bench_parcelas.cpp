// Generating 24 installments (whole months apart) of a title with 5 cost lines: the time of one
// run and the statements it sends, which must stay at 6 per installment plus 4.
#include "payables/core/ParcelasTitulo.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kParcelas = 24;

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
double statementsPerRun = 0;

void geraParcelas(benchmark::State& state)
{
    SempreSim sim;
    quint64 statements = 0, runs = 0;
    static int numero = 0; // across the runs the library makes to size the iterations
    for (auto _ : state) {
        state.PauseTiming();
        // A new source number each run, so no installment number repeats.
        database->ExecuteDirect(QStringLiteral("UPDATE torva_fin.titulo_pagar SET numero_titulo = 'B%1-0/2024'"
                                               " WHERE sequencial_titulo_pagar = 1")
                                    .arg(++numero));
        state.ResumeTiming();
        PedidoParcelas pedido;
        pedido.chaveOrigem = 1;
        pedido.quantidade = QString::number(kParcelas);
        pedido.prazo = PrazoParcela::DiaFixo;
        pedido.dataBase = QDate(2024, 1, 31);
        const quint64 before = database->StatementCount();
        const GeracaoParcelas feito = GeraParcelas(pedido, sim);
        statements += database->StatementCount() - before;
        ++runs;
        if (feito.geradas != kParcelas) {
            static std::string erro;
            erro = feito.recusa ? feito.recusa->text.toStdString() : "the run wrote fewer installments";
            state.SkipWithError(erro.c_str());
            break;
        }
    }
    statementsPerRun = runs ? double(statements) / double(runs) : 0;
    state.counters["statements"] = statementsPerRun;
    // The budget: six statements per installment and four for the run, the source's own save aside.
    state.counters["target statements"] = 6.0 * kParcelas + 4;
    state.counters["installments/s"] =
        benchmark::Counter(double(runs) * kParcelas, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(geraParcelas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    QSqlDatabase host = tdb.connectOwner();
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
    std::printf("Statements per run of %d installments: %.1f (at most %d)\n", kParcelas, statementsPerRun,
                6 * kParcelas + 4);
    return statementsPerRun <= 6 * kParcelas + 4 ? 0 : 1;
}
