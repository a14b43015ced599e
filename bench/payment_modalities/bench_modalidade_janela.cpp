// The payment-modality window over the demo's saved Itaú slip modality: the statements its showing
// sends ("statements", budget 12) and those of Enter on the slip's bar code ("statements", budget
// 2); on a new Itaú slip, those of leaving the payee-bank edit with a new bank ("statements",
// budget 4: the bank's name, its default bar-code type, the type's description and the layout rows
// of the field grid); with the time of each ("ms").
#include "bench/BenchSupport.h"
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
#include <QKeyEvent>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Three benchmarks drive the payment-modality window by calling its handlers or sending it a key,
// and read the database's statement counter before and after, so the difference belongs to that
// action alone. They share pointers to the database, the title query and the modality query, which
// Ambiente sets once both queries are open and clears before closing them.
// PreparaBenchJanelaModalidade must therefore run before the benchmarks and
// EncerraBenchJanelaModalidade after them. Edits and inserts on the shared modality query end in
// Cancel, so the next benchmark can position it again.
cg::Database* banco = nullptr;
cg::Query* titulo = nullptr;
cg::Query* modalidades = nullptr;

// A 44-digit bar code of bank 341, the bank of the modality the benchmarks locate; positions 10 to
// 19 hold the value, 123.45.
const QString kBoleto = QStringLiteral("34193102100000123451090000012371234123456000");

// Sets only the title query and leaves the other members as the type initialises them. The pointer
// is borrowed from Ambiente, so it must be set before a window is built.
ContextoTituloModalidade contexto()
{
    ContextoTituloModalidade c;
    c.Q_TituloPagar = titulo;
    return c;
}

// One window serves all passes, so its construction is neither timed by the loop nor counted among
// the statements.
void exibicao(benchmark::State& state)
{
    quint64 statements = 0, vezes = 0;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*modalidades, contexto());
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        if (!modalidades->Locate(QStringLiteral("CODIGO_BANCO_MODALIDADE"), 341)) {
            state.SkipWithError("the demo's Itaú modality is missing");
            return;
        }
        modalidades->Edit();
        // Read after Locate and Edit, so that anything those two send is left out of the count.
        const quint64 antes = banco->StatementCount();
        w.RunShowHandler();
        statements += banco->StatementCount() - antes;
        ++vezes;
        // Leaves the edit without posting, so the next pass starts again from a record that is not
        // being edited.
        modalidades->Cancel();
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["statements"] = vezes ? double(statements) / double(vezes) : 0;
    state.counters["target statements"] = 12;
}

// Unlike the showing benchmark, this one locates, edits and shows once before the timer starts.
// The record then stays in edit through all passes, and only the key press is counted.
void enterNoCodigo(benchmark::State& state)
{
    quint64 statements = 0, vezes = 0;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*modalidades, contexto());
    if (!modalidades->Locate(QStringLiteral("CODIGO_BANCO_MODALIDADE"), 341)) {
        state.SkipWithError("the demo's Itaú modality is missing");
        return;
    }
    modalidades->Edit();
    w.RunShowHandler();
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        // The text is set again on each pass, before the counter is read, so that Enter meets the
        // same bar code each time.
        w.Itau.edtCodBarItau->setText(kBoleto);
        const quint64 antes = banco->StatementCount();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key straight to the edit and returns once it has been handled, so
        // the counter can be read on the next line.
        QCoreApplication::sendEvent(w.Itau.edtCodBarItau, &enter);
        statements += banco->StatementCount() - antes;
        ++vezes;
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["statements"] = vezes ? double(statements) / double(vezes) : 0;
    state.counters["target statements"] = 2;
    modalidades->Cancel();
}

// Works on a new record that stays in insert through all passes. It is tied to the demo title by
// that title's key, and the window's show handler is not run.
void saidaBancoFornecedorBoleto(benchmark::State& state)
{
    quint64 statements = 0, saidas = 0;
    TF_Titulo_Pagar_Detalhe_Modalidade w(*modalidades, contexto());
    modalidades->Insert();
    PreencheNovaModalidade(*modalidades, titulo->FieldByName(QStringLiteral("sequencial_titulo_pagar")).AsInteger());
    modalidades->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setAsInteger(341);
    modalidades->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(QStringLiteral("30"));
    const cgbench::LoopTimer timer;
    for (auto _ : state) {
        // Another bank each time: the default type is decided again.
        w.NovoCodBanco = 0;
        modalidades->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setAsInteger(341);
        const quint64 antes = banco->StatementCount();
        // The leave handler is called directly with the edit's name, so no focus has to move
        // between controls.
        w.Consultas->SaiBancoFornecedor(QStringLiteral("dbtCodBancoFornItau"));
        statements += banco->StatementCount() - antes;
        ++saidas;
    }
    state.counters["ms"] = timer.milliseconds(state);
    state.counters["statements"] = saidas ? double(statements) / double(saidas) : 0;
    state.counters["target statements"] = 4;
    // Drops the inserted record without posting it.
    modalidades->Cancel();
}

} // namespace

BENCHMARK(exibicao)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(enterNoCodigo)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(saidaBancoFornecedorBoleto)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The folder's main runs these around its benchmarks: the demo database with the buyer's session
// as "Data_Base", the demo title MOD-1 and its modality dataset.
namespace {

// Members are destroyed in reverse order, so the test database, declared first, goes last, after
// the queries and the connection that depend on it.
struct Ambiente {
    cgtest::TestDatabase tdb{cgtest::TestDatabase::Demo};
    QSqlDatabase conexao;
    cg::Database db{QStringLiteral("Data_Base")};
    cg::Query t, m;
    cg::UpdateSQL atualiza;

    Ambiente()
    {
        const cgtest::Cluster& c = tdb.cluster();
        conexao = tdb.connect(c.buyer, c.buyerPassword);
        // Runs on the same connection that db attaches next, so the call is made in the session
        // the queries then use.
        QSqlQuery(conexao).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
        db.Attach(conexao.connectionName());
        t.setDatabaseName(QStringLiteral("Data_Base"));
        t.SQL().setText(QStringLiteral(
            "SELECT t.sequencial_titulo_pagar, t.codigo_fornecedor AS \"Codigo_Fornecedor\", 0 AS codigo_favorecido, t.data_emissao,"
            " t.codigo_empresa_local, f.razao_social AS razao_social_fornecedor, f.tipo_pessoa AS tipo_pessoa_fornecedor,"
            " f.cgc AS cgc_fornecedor FROM torva_fin.titulo_pagar t JOIN torva_mat.fornecedor f"
            " ON f.codigo_fornecedor = t.codigo_fornecedor WHERE t.numero_titulo = 'MOD-1'"));
        t.Open();
        m.setDatabaseName(QStringLiteral("Data_Base"));
        PreparaQueryModalidade(m, atualiza);
        // The title query must already be open here, because its key selects the modality rows.
        m.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(t.FieldByName(QStringLiteral("sequencial_titulo_pagar")).AsInteger());
        m.Open();
        // The shared pointers are set only once both queries are open, so the benchmarks do not
        // meet a half-prepared dataset.
        banco = &db;
        titulo = &t;
        modalidades = &m;
        // Messages are printed to stderr instead of waiting for someone to close them.
        cg::setDialogs(std::make_shared<cg::ScriptedDialogs>(
            [](const QString& msg) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(msg)); }));
    }
    ~Ambiente()
    {
        cg::setDialogs(nullptr);
        // The pointers are cleared before what they point to closes, and the queries close before
        // their database.
        modalidades = nullptr;
        titulo = nullptr;
        banco = nullptr;
        m.Close();
        t.Close();
        db.Close();
    }
};

// Held by pointer so that it is built on request, after main has created the application object,
// and not during static initialisation.
std::unique_ptr<Ambiente> ambiente;

} // namespace

void PreparaBenchJanelaModalidade() { ambiente = std::make_unique<Ambiente>(); }
// Destroys the environment while the application object still exists, instead of at program exit.
void EncerraBenchJanelaModalidade() { ambiente.reset(); }
