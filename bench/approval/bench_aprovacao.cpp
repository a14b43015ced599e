// An approval from the list and its undo, each with its webhook post to a peer on loopback: the
// round trips to the database of each ("round trips", both sessions counted, budget 8) and the
// time of one ("ms"). The login's own check of the password is no part of it (the questions here
// answer without one).
#include "bench/BenchSupport.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "purchase_orders/core/U_OrdemCompraAcoes.h"
#include "services/Post_OrdemCompraAnimais.h"
#include "services/Webhooks.API.OrdemCompraAnimais.h"
#include "tests/platform/http/peer/HttpsPeer.h"
#include "tests/purchase_orders/SementeStatus.h"
#include "tests/support/TestDatabase.h"
#include "platform/db/RoundTrips.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr quint64 kViagens = 8;

// The buyer approves: the login is the connection's own user, every question a yes.
class Comprador : public cg::Questions {
public:
    QString usuario;
    bool confirm(const QString&) override { return true; }
    Answer yesNoCancel(const QString&) override { return Answer::Yes; }
    void tell(cg::MessageKind, const QString&) override {}
    Login login() override { return {true, usuario}; }
    std::optional<QString> justification(const QString&, const QString&) override { return std::nullopt; }
    std::optional<int> choose(const QString&, const QStringList&) override { return std::nullopt; }
};

Comprador* comprador = nullptr;
quint64 piores[2] = {0, 0};

void aprova(benchmark::State& state)
{
    const bool desfaz = state.range(0) == 1;
    ContextoAcaoOrdem contexto{*comprador, 1};
    quint64 trips = 0, runs = 0, worst = 0;
    double ms = 0;
    for (auto _ : state) {
        // The order starts where the action finds it: closed to approve, approved to undo.
        if (desfaz) {
            state.PauseTiming();
            AprovarOrdemCompra(57, SituacaoOrdemCompra::FE, contexto);
            state.ResumeTiming();
        }
        const auto inicio = std::chrono::steady_clock::now();
        const quint64 antes = cg::RoundTripsAll();
        const ResultadoAcao r = AprovarOrdemCompra(57, desfaz ? SituacaoOrdemCompra::AP : SituacaoOrdemCompra::FE, contexto);
        const quint64 estas = cg::RoundTripsAll() - antes;
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        trips += estas;
        worst = std::max(worst, estas);
        ++runs;
        if (!r.feita()) {
            state.SkipWithError("the approval was not done");
            break;
        }
        if (!desfaz) {
            state.PauseTiming();
            AprovarOrdemCompra(57, SituacaoOrdemCompra::AP, contexto);
            state.ResumeTiming();
        }
    }
    piores[desfaz ? 1 : 0] = worst;
    state.counters["round trips"] = runs ? double(trips) / double(runs) : 0;
    state.counters["target round trips"] = double(kViagens);
    state.counters["ms"] = runs ? ms / double(runs) : 0;
}

} // namespace

// 0: approve; 1: undo.
BENCHMARK(aprova)->ArgName("undo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb;
    tdb.exec(SementeStatusOrdem(tdb.cluster().buyer));
    cgtest::HttpsPeer api([](const cgtest::PeerRequest&) {
        return cgtest::PeerResponse::json(200, R"({"status":"OK","message":"x"})");
    });
    tdb.exec(QStringLiteral("UPDATE torva_mat.integracao_api SET url = '%1/hooks/';"
                            "UPDATE torva_mat.integracao_recurso SET stored_procedure = 'ordem';"
                            "UPDATE torva_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 57")
                 .arg(api.origin()));
    QSqlDatabase host = tdb.connect(tdb.cluster().buyer, tdb.cluster().buyerPassword);
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    RegistraPost_OrdemCompraAnimais([] { return std::make_unique<TOrdemCompraAnimais>(); });
    Comprador c;
    c.usuario = tdb.cluster().buyer;
    comprador = &c;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RegistraPost_OrdemCompraAnimais({});
    FechaSessaoIntegracao();
    std::printf("Round trips of an approval: %llu, of its undo: %llu (budget %llu each)\n",
                static_cast<unsigned long long>(piores[0]), static_cast<unsigned long long>(piores[1]),
                static_cast<unsigned long long>(kViagens));
    db.Close();
    return 0;
}
