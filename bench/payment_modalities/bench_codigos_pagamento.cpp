// Check, conversion and split of 100,000 slip codes (half of them typed lines) and 100,000
// collection codes, as a clerk's scans reach the modality window; reports the codes per second
// ("codes/s") over several passes. With it run the modality window's round trips
// (bench_modalidade_janela.cpp).
#include "bank_slips/bsBancoRegra.h"
#include "bank_slips/bsCodBar.h"
#include "framework/routines/U_RotinasTexto.h"
#include "payment_modalities/core/U_CodBarArrecadacao.h"
#include "payment_modalities/core/U_CodBarBoleto.h"
#include "platform/core/Clock.h"
#include "tests/bank_slips/core/ApoioTestes.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

namespace {

// Measures how fast payment codes are checked and split. main first builds two lists, slip codes
// paired with their entry kind and collection codes, and each benchmark pass walks both. A slip
// goes through VerificaEntradaBoleto and then DesmembraPorLayout with the table for its kind, a
// collection code through DesmembraCodBarraArrecadacao. The lists are filled before the benchmarks
// run, so building them stays out of the measured loop.
constexpr int kCodigos = 100000;

// Slip codes built by the slip component for every bank whose slips it builds from the common test
// title, every other one as its typed line.
std::vector<std::pair<QString, TipoEntradaBoleto>> boletos()
{
    // Holds the clock at one fixed moment until the function returns, so the codes do not vary
    // with the day of the run.
    cg::ScopedClock relogio(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
    QStringList bancos;
    // Tries the codes 001 to 999. Numbers without a class are passed over, and a class that throws
    // on the trial title is left out of the list.
    for (int n = 1; n < 1000; ++n) {
        const QString codigo = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!bsCriarClasseBanco(bsNomeClasseBanco(codigo)))
            continue;
        TbsTitulo t;
        preencherTituloPadrao(t, codigo.toLatin1().constData());
        try {
            // The result is dropped: the call only shows whether this bank can build a code.
            t.CodigoBarra();
            bancos << codigo;
        } catch (const std::exception&) {
            // a bank that issues no slips refuses every title
        }
    }
    std::vector<std::pair<QString, TipoEntradaBoleto>> v;
    if (bancos.isEmpty())
        return v;
    v.reserve(kCodigos);
    // The banks take turns: with three of them, codes 0, 1, 2 and 3 use banks 0, 1, 2 and 0.
    for (int i = 0; i < kCodigos; ++i) {
        TbsTitulo t;
        preencherTituloPadrao(t, bancos.at(i % bancos.size()).toLatin1().constData());
        // One cent more per code keeps the values distinct, from 1.00 at i = 0 to 1000.99 at i =
        // 99999.
        t.ValorDocumento = Currency::FromCents(100 + i);
        const auto codigo = t.CodigoBarra();
        if (i % 2)
            v.emplace_back(SomenteDigitos(codigo->LinhaDigitavel()), TipoEntradaBoleto::LinhaDigitavel);
        else
            v.emplace_back(codigo->Codigo, TipoEntradaBoleto::CodigoBarra);
    }
    return v;
}

// Collection codes of both modules, with their check digit in position 4.
std::vector<QString> arrecadacoes()
{
    std::vector<QString> v;
    v.reserve(kCodigos);
    for (int i = 0; i < kCodigos; ++i) {
        const QString identificador = i % 2 ? QStringLiteral("6") : QStringLiteral("8");
        // These parts make 11 + 4 + 8 + 17 = 40 digits. The three in front bring them to 43, and
        // the check digit completes the 44 of a collection bar code.
        const QString resto = QStringLiteral("%1").arg(1000 + i, 11, 10, QLatin1Char('0'))
                            + QStringLiteral("0099") + QStringLiteral("20250505")
                            + QStringLiteral("%1").arg(i, 17, 10, QLatin1Char('0'));
        const QString sem = QStringLiteral("82") + identificador + resto;
        // The digit is computed over the 43 digits without it, modulo 10 for identifier 6 and
        // modulo 11 for 8, and then inserted after the first three.
        const int digito = CalculaDigitoModulo(sem, identificador == u"6" ? 10 : 11);
        v.push_back(sem.left(3) + QString::number(digito) + sem.mid(3));
    }
    return v;
}

// Start and length count from 1 and cover the 44 digits of the bar code without a gap:
// VALOR_DOCUMENTO takes positions 10 to 19 and CAMPO_LIVRE 20 to 44.
const QList<LinhaLayout> kBarra = {
    {1, "CODIGO_BANCO", 1, 3, ""}, {2, "MOEDA", 4, 1, ""}, {3, "DIGITO_CODIGO_BARRA", 5, 1, ""},
    {4, "FATOR_VENCIMENTO", 6, 4, ""}, {5, "VALOR_DOCUMENTO", 10, 10, ""}, {6, "CAMPO_LIVRE", 20, 25, ""},
};
// The 47-digit typed line carries the same data in another order. CAMPO_LIVRE comes in three
// pieces of 5, 10 and 10 digits, and positions 10, 21 and 32 are left out because they hold the
// check digits of the line's own fields.
const QList<LinhaLayout> kLinha = {
    {1, "CODIGO_BANCO", 1, 3, ""}, {2, "MOEDA", 4, 1, ""}, {3, "CAMPO_LIVRE", 5, 5, ""},
    {4, "CAMPO_LIVRE", 11, 10, ""}, {5, "CAMPO_LIVRE", 22, 10, ""}, {6, "DIGITO_CODIGO_BARRA", 33, 1, ""},
    {7, "FATOR_VENCIMENTO", 34, 4, ""}, {8, "VALOR_DOCUMENTO", 38, 10, ""},
};

bool numerica(const QString& coluna) { return coluna == u"VALOR_DOCUMENTO"; }

std::vector<std::pair<QString, TipoEntradaBoleto>> slips;
std::vector<QString> contas;

void BM_CodigosDePagamento(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& [texto, tipo] : slips) {
            const EntradaBoleto e = VerificaEntradaBoleto(texto, tipo);
            if (e.recusa)
                state.SkipWithError("slip code refused");
            // The table must match the entry kind, since the value starts at position 10 in a bar
            // code but at 38 in a typed line.
            const Desmembramento d =
                DesmembraPorLayout(tipo == TipoEntradaBoleto::CodigoBarra ? kBarra : kLinha, texto, numerica);
            benchmark::DoNotOptimize(d.valores.size());
        }
        for (const QString& codigo : contas) {
            const Arrecadacao a = DesmembraCodBarraArrecadacao(codigo, QDate(2025, 1, 1));
            if (a.recusa)
                state.SkipWithError("collection code refused");
            benchmark::DoNotOptimize(a.codigo.Valor);
        }
    }
    // The count is that of a single pass; the library multiplies it by the iterations before
    // dividing by the time. With 200,000 codes, a pass of 0.1 s gives 2,000,000 codes/s.
    state.counters["codes/s"] =
        benchmark::Counter(double(slips.size() + contas.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["target codes/s"] = 2e6;
}

} // namespace

BENCHMARK(BM_CodigosDePagamento)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The modality window's benchmarks (bench_modalidade_janela.cpp) run over the demo database.
void PreparaBenchJanelaModalidade();
void EncerraBenchJanelaModalidade();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the arguments it knows, so whatever is left here is a mistake
    // and ends the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // The second loop of boletos has no handler of its own, so a title refused there ends up
        // in this catch.
        slips = boletos();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the slip component refused a test slip: %s\n", e.what());
        return 1;
    }
    if (slips.empty()) {
        std::fprintf(stderr, "the slip component builds no bank's slips\n");
        return 1;
    }
    contas = arrecadacoes();
    // The window's benchmarks are registered in the same program and use pointers set here, so
    // this call must come before the run and its counterpart after it.
    PreparaBenchJanelaModalidade();
    benchmark::RunSpecifiedBenchmarks();
    EncerraBenchJanelaModalidade();
    benchmark::Shutdown();
    return 0;
}
