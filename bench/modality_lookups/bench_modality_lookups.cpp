// Leaving the payee-bank edit of a slip page with a new bank, on the modality window over demo title
// MOD-1: the statements sent ("statements", budget 4: the bank's name, its default bar-code type,
// the type's description and the layout rows of the field grid) and the time of one exit ("ms").
#include "bench/BenchSupport.h"
#include "framework/dialogs/C_PesquisaGlobal.h"
#include "payment_modalities/U_ModalidadeConsultasJanela.h"
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/core/U_ModalidadeSql.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// These three point at objects on main's stack. They hold good while RunSpecifiedBenchmarks runs
// and are cleared before those objects go.
cg::Database* banco = nullptr;
cg::Query* modalidades = nullptr;
cg::Query* titulo = nullptr;

// One inserted row and one window serve the whole run; each pass resets the remembered bank, sets
// the payee bank and runs the exit.
void saiBancoFornecedorBoleto(benchmark::State& state)
{
    ContextoTituloModalidade contexto;
    contexto.Q_TituloPagar = titulo;
    TF_Titulo_Pagar_Detalhe_Modalidade janela(*modalidades, contexto);
    // Starts the new row on which the main's AfterInsert handler fills in the title's key; the
    // window is already built over this query.
    modalidades->Insert();
    modalidades->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
    modalidades->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("30"));
    quint64 statements = 0, saidas = 0;
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        // Another bank each time: the default type is decided again.
        janela.NovoCodBanco = 0;
        modalidades->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsInteger(341);
        // Read after the bank is assigned, so the count covers the exit alone, while the timer
        // spans the whole loop.
        const quint64 antes = banco->StatementCount();
        janela.Consultas->SaiBancoFornecedor(QStringLiteral("dbtCodBancoFornItau"));
        statements += banco->StatementCount() - antes;
        ++saidas;
    }
    // Drops the row that was never posted, so the run leaves no modality behind.
    modalidades->Cancel();
    state.counters["ms"] = timer.milliseconds(state);
    // Mean per exit: 8 statements over 2 exits give 4. With no exit it reports 0 instead of
    // dividing by zero.
    state.counters["statements"] = saidas ? double(statements) / double(saidas) : 0;
    state.counters["target statements"] = 4;
}

} // namespace

BENCHMARK(saiBancoFornecedorBoleto)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    // Must exist before the benchmark builds its window.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgtest::TestDatabase tdb(cgtest::TestDatabase::Demo);
    const cgtest::Cluster& c = tdb.cluster();
    QSqlDatabase host = tdb.connect(c.buyer, c.buyerPassword);
    // The queries below find this connection by its name, so the two spellings must match.
    cg::Database db(QStringLiteral("Data_Base"));
    db.Attach(host.connectionName());
    banco = &db;
    // A message the script does not expect goes to stderr, where it can be told apart from the
    // results.
    cg::setDialogs(std::make_shared<cg::ScriptedDialogs>(
        [](const QString& m) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(m)); }));
    {
        // The inner block destroys both queries before the database is closed.
        cg::Query t;
        t.setDatabaseName(QStringLiteral("Data_Base"));
        t.SQL().setText(QStringLiteral("SELECT t.sequencial_titulo_pagar, t.codigo_fornecedor AS \"Codigo_Fornecedor\","
                                       " 0 AS codigo_favorecido FROM torva_fin.titulo_pagar t WHERE t.numero_titulo = 'MOD-1'"));
        t.Open();
        // Copied into the handler below by value, so a later insert does not depend on where this
        // query stands.
        const qint64 sequencial = t.FieldByName(QStringLiteral("sequencial_titulo_pagar")).AsInteger();
        cg::Query m;
        cg::UpdateSQL atualiza;
        m.setDatabaseName(QStringLiteral("Data_Base"));
        PreparaQueryModalidade(m, atualiza);
        m.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(sequencial);
        // Set before the benchmark's Insert, which relies on it for the title's key.
        m.AfterInsert = [sequencial](cg::Query& q) { PreencheNovaModalidade(q, sequencial); };
        m.Open();
        titulo = &t;
        modalidades = &m;
        benchmark::RunSpecifiedBenchmarks();
        modalidades = nullptr;
        titulo = nullptr;
    }
    cg::setDialogs(nullptr);
    banco = nullptr;
    benchmark::Shutdown();
    db.Close();
    return 0;
}
