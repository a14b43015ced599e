// Opening a payable title for change from the list ("&Altera") over the demo plant: the statements
// sent until the detail window shows ("statements", budget 45), the round trips they take ("round
// trips", every session counted, budget 2: the opening's reads go ahead together, those that need
// another's answer one trip after it) and the time of one opening until the window shows ("ms"; the
// list's locating of the title before it and the window's closing after it are not the opening's),
// for an entry-invoice title that is one of 12 installments with 5 cost lines, a modality and
// payments, and for one with a single line and installment and no payment. Both wallets are
// current, as after any earlier opening, so neither opening writes.
#include "bench/BenchSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/payables/detalhe/TitulosViagens.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr quint64 kOrcamento = 45;
constexpr quint64 kOrcamentoViagens = 2;

cg::Database* banco = nullptr;
std::shared_ptr<cg::ScriptedDialogs> roteiro;
TF_Titulo_Pagar* lista = nullptr;
qint64 titulos[2] = {};
double pior = 0;
double piorViagens = 0;

struct Abertura {
    quint64 statements = 0;
    quint64 viagens = 0;
    std::chrono::duration<double, std::milli> tempo{0};
};

// Statements and round trips from "&Altera" until the window shows; the window is closed at once.
Abertura abre(qint64 titulo)
{
    lista->Lista->AbrePorChave(titulo);
    Abertura a;
    const quint64 antes = banco->StatementCount(), viagensAntes = cg::RoundTripsAll();
    const auto inicio = std::chrono::steady_clock::now();
    roteiro->expectWindow(QStringLiteral("TF_Titulo_Pagar_Detalhe"), [&](QDialog& d) {
        a = {banco->StatementCount() - antes, cg::RoundTripsAll() - viagensAntes, std::chrono::steady_clock::now() - inicio};
        static_cast<TF_Titulo_Pagar_Detalhe&>(d).B_Sair->click();
    });
    lista->B_Altera->click();
    return a;
}

void abreTitulo(benchmark::State& state)
{
    const qint64 titulo = titulos[state.range(0)];
    abre(titulo); // the wallet current
    quint64 statements = 0, viagens = 0, aberturas = 0;
    std::chrono::duration<double, std::milli> tempo{0};
    for (auto _ : state) {
        const Abertura a = abre(titulo);
        statements += a.statements;
        viagens += a.viagens;
        tempo += a.tempo;
        ++aberturas;
    }
    const double porAbertura = aberturas ? double(statements) / double(aberturas) : 0;
    const double viagensPorAbertura = aberturas ? double(viagens) / double(aberturas) : 0;
    pior = std::max(pior, porAbertura);
    piorViagens = std::max(piorViagens, viagensPorAbertura);
    state.counters["ms"] = aberturas ? tempo.count() / double(aberturas) : 0;
    state.counters["statements"] = porAbertura;
    state.counters["target statements"] = double(kOrcamento);
    state.counters["round trips"] = viagensPorAbertura;
    state.counters["target round trips"] = double(kOrcamentoViagens);
    std::printf("%s: %.0f statements, %.0f round trips, %.1f ms until the window shows\n",
                state.range(0) == 0 ? "12 installments, 5 lines, payments" : "1 installment, 1 line, no payment", porAbertura,
                viagensPorAbertura, aberturas ? tempo.count() / double(aberturas) : 0);
}

} // namespace

// 0: "RT-1/12", one of 12 installments with 5 cost lines, a modality and 3 payments; 1: "RT-S".
BENCHMARK(abreTitulo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb{cgtest::TestDatabase::Demo};
    const cgtest::Cluster& c = tdb.cluster();
    QSqlDatabase sessao = tdb.connect(c.buyer, c.buyerPassword);
    QSqlQuery(sessao).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
    tdb.exec(cgtest::SqlTitulosViagens(c.buyer));
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(sessao.connectionName());
    banco = &db;
    roteiro = std::make_shared<cg::ScriptedDialogs>(
        [](const QString& m) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(m)); });
    cg::setDialogs(roteiro);
    RegistraJanelasTituloPagar();
    int resultado = 0;
    {
        TF_Titulo_Pagar janela;
        lista = &janela;
        for (int i = 0; i < 2; ++i) {
            QSqlQuery q(sessao);
            q.exec(QStringLiteral("SELECT sequencial_titulo_pagar FROM torva_fin.titulo_pagar WHERE numero_titulo = '%1'")
                       .arg(i == 0 ? QStringLiteral("RT-1/12") : QStringLiteral("RT-S")));
            titulos[i] = q.next() ? q.value(0).toLongLong() : 0;
        }
        benchmark::RunSpecifiedBenchmarks();
        lista = nullptr;
        resultado = pior <= double(kOrcamento) && piorViagens <= double(kOrcamentoViagens) ? 0 : 1;
    }
    TF_Titulo_Pagar::FabricaDetalhe = nullptr;
    TF_Titulo_Pagar::EmiteRecibos = nullptr;
    cg::setDialogs(nullptr);
    benchmark::Shutdown();
    db.Close();
    std::printf("Until shown: at most %.0f statements (budget %llu), %.0f round trips (budget %llu)\n", pior,
                static_cast<unsigned long long>(kOrcamento), piorViagens, static_cast<unsigned long long>(kOrcamentoViagens));
    return resultado;
}
