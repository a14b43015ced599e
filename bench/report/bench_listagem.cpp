// A 2 000-row listing built from a grid's columns and rendered to PDF; reports pages per second
// beside the target.
#include "framework/dialogs/U_Listagem5.h"
#include "platform/report/Render.h"
#include "platform/report/RowSource.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the whole way from rows to a PDF file. The rows are built once, and each pass creates a
// listing, gives it those rows and the grid columns, generates the document and writes it out. The
// columns find their data by field name, so the names here and in the column list must agree.
cg::report::TableRowSource linhas()
{
    cg::report::TableRowSource src({QStringLiteral("CODIGO"), QStringLiteral("PECUARISTA"), QStringLiteral("PESO"),
                                    QStringLiteral("DATA")},
                                   {});
    // Names repeat every 97 rows and dates every 365: i = 100 gives code 101, PECUARISTA 3, 500.25
    // and 10 April 2024.
    for (int i = 0; i < 2000; ++i)
        src.addRow({i + 1, QStringLiteral("PECUARISTA %1").arg(i % 97), 400.25 + i, QDate(2024, 1, 1).addDays(i % 365)});
    return src;
}

void ListagemParaPdf(benchmark::State& state)
{
    // Removed with its contents when the function returns; each pass writes to the same file name.
    QTemporaryDir dir;
    cg::report::TableRowSource src = linhas();
    const QList<ColunaGrade> colunas{
        {QStringLiteral("Código"), QStringLiteral("CODIGO"), 80, true, cg::ftInteger},
        {QStringLiteral("Pecuarista"), QStringLiteral("PECUARISTA"), 300, true, cg::ftString},
        {QStringLiteral("Peso"), QStringLiteral("PESO"), 100, true, cg::ftFloat},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 100, true, cg::ftDate},
    };
    std::int64_t pages = 0;
    for (auto _ : state) {
        TF_Listagem5 listagem;
        listagem.setTitulo(QStringLiteral("Listagem de lotes"));
        listagem.CriaRelatorio(&src, colunas);
        const cg::report::Document doc = listagem.Gera();
        cg::report::writePdf(doc, dir.filePath(QStringLiteral("listagem.pdf")));
        pages += doc.pages.size();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["target pages/s"] = 1000;
}
BENCHMARK(ListagemParaPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform when constructed; a value already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
