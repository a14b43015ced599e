// Remittance of 100 000 titles of bank 341 and the return of the same titles, in titles per second.
#include "bank_slips/bsCobranca.h"
#include "bank_slips/files/bsArquivoTexto.h"
#include "bank_slips/files/bsRemessaRetorno.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTitulos = 100000;

std::unique_ptr<TbsCobranca> cobranca()
{
    auto c = std::make_unique<TbsCobranca>();
    c->DataArquivo = QDateTime(QDate(2025, 3, 17), QTime(0, 0));
    TbsTitulo t;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.Nome = QStringLiteral("Frigorífico Boi Gordo Ltda");
    t.Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("341"));
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0057");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("7");
    t.Carteira = QStringLiteral("109");
    t.DataDocumento = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    t.Sacado.Nome = QStringLiteral("João da Silva Pecuária");
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678909");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Palmeiras");
    t.Sacado.Endereco.Cidade = QStringLiteral("Campo Grande");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
    for (int i = 0; i < kTitulos; ++i) {
        t.NossoNumero = QString::number(i + 1);
        t.SeuNumero = QStringLiteral("OC-%1").arg(i + 1);
        t.DataVencimento = QDateTime(QDate(2025, 4, 1).addDays(i % 90), QTime(0, 0));
        t.ValorDocumento = Currency::FromCents(10000 + i);
        c->Titulos.Add(t);
    }
    return c;
}

// The return a bank would send for those titles: every title settled.
QStringList retorno(const QStringList& remessa)
{
    QStringList r;
    r.reserve(remessa.size());
    QString cabecalho = remessa.first();
    cabecalho.replace(0, 19, QStringLiteral("02RETORNO01COBRANCA"));
    cabecalho.replace(108, 5, QStringLiteral("00001"));
    r.append(cabecalho);
    for (qsizetype i = 1; i + 1 < remessa.size(); ++i) {
        const QString& remetido = remessa.at(i);
        QString d = remetido.left(150) + QString(244, u'0') + remetido.right(6);
        d.replace(82, 3, QStringLiteral("109"));
        d.replace(108, 2, QStringLiteral("06"));
        d.replace(152, 13, remetido.mid(126, 13));
        d.replace(173, 2, QStringLiteral("01"));
        d.replace(295, 6, QStringLiteral("170325"));
        d.replace(324, 30, remetido.mid(234, 30));
        r.append(d);
    }
    r.append(remessa.last());
    return r;
}

void BM_Remessa(benchmark::State& state)
{
    auto c = cobranca();
    QTemporaryDir dir;
    c->NomeArquivo = dir.filePath(QStringLiteral("remessa.rem"));
    for (auto _ : state)
        benchmark::DoNotOptimize(c->GerarRemessa());
    state.counters["titulos/s"] = benchmark::Counter(double(kTitulos), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Remessa)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Retorno(benchmark::State& state)
{
    auto c = cobranca();
    QStringList remessa;
    bsMontarRemessa(*c, remessa);
    QTemporaryDir dir;
    TbsCobranca lida;
    lida.NomeArquivo = dir.filePath(QStringLiteral("retorno.ret"));
    bsSalvarLinhas(lida.NomeArquivo, retorno(remessa));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lida.LerRetorno());
        if (lida.Titulos.Count() != kTitulos)
            state.SkipWithError("the return lost titles");
    }
    state.counters["titulos/s"] = benchmark::Counter(double(kTitulos), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Retorno)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
