// Remittance of 100 000 titles and the return of the same titles, in bank 341's CNAB 400 and in bank
// 104's CNAB 240, in titles per second. A CNAB 240 lot numbers its records in five digits, so its
// remittance and its return hold the 49 999 titles one lot can carry (two segments each). Beside
// them, the making of 100 000 empty titles: the floor under any return's figure.
//
// The returns are also read at 10 000, 100 000 and 999 997 titles (CNAB 400 of banks 341 and 104:
// the most its six-digit record numbers allow, header and trailer included; CNAB 240: 10 000 and
// the 49 999 of one lot), each with the peak memory the first read takes per title, the file's own
// bytes included ("bytes/title peak"), held to the memory of an empty title ("bytes/title floor",
// measured the same way) plus 1 KB. Each timed read first frees the collection read before it, as a
// user's next import does; "page faults/read" shows whether it found the memory it needed in the
// process.
#include "bank_slips/bsCobranca.h"
#include "bank_slips/files/bsArquivoTexto.h"
#include "bank_slips/files/bsRemessaRetorno.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <malloc.h>
#include <sys/resource.h>
#include <string>

namespace {

constexpr int kTitulos = 100000;
constexpr int kTitulosLote240 = 49999;
constexpr double kMeta = 1e6; // titles per second, each way, each layout

enum class Leiaute { Cnab400Banco341, Cnab240Banco104, Cnab400Banco104 };

std::unique_ptr<TbsCobranca> cobranca(Leiaute leiaute, int titulos = kTitulos)
{
    auto c = std::make_unique<TbsCobranca>();
    c->DataArquivo = QDateTime(QDate(2025, 3, 17), QTime(0, 0));
    c->NumeroArquivo = 12;
    TbsTitulo t;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.Nome = QStringLiteral("Frigorífico Boi Gordo Ltda");
    if (leiaute == Leiaute::Cnab400Banco341) {
        t.Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("341"));
        c->LayoutArquivo = laCNAB400;
    } else {
        t.Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("104"));
        t.Cedente.CodigoCedente = QStringLiteral("123456");
        t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("5");
        t.EspecieDocumento = edDuplicataMercantil;
        c->LayoutArquivo = laCNAB240;
    }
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
    for (int i = 0; i < titulos; ++i) {
        t.NossoNumero = QString::number(i + 1);
        t.SeuNumero = QStringLiteral("OC-%1").arg(i + 1);
        t.DataVencimento = QDateTime(QDate(2025, 4, 1).addDays(i % 90), QTime(0, 0));
        t.ValorDocumento = Currency::FromCents(10000 + i);
        c->Titulos.Add(t);
    }
    return c;
}

// The CNAB 400 return a bank would send for those titles: every title settled.
QStringList retorno400(const QStringList& remessa)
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

// The CNAB 240 return for those titles: each P and Q pair answered by a settled T and its U, the
// headers and trailers as sent (the file header marked as a return, the lot as a return lot).
QStringList retorno240(const QStringList& remessa)
{
    QStringList r;
    r.reserve(remessa.size());
    QString cabecalho = remessa.at(0);
    cabecalho[142] = u'2';
    r.append(cabecalho);
    QString lote = remessa.at(1);
    lote.replace(8, 3, QStringLiteral("T01"));
    r.append(lote);
    for (qsizetype i = 2; i + 3 < remessa.size(); i += 2) {
        const QString& p = remessa.at(i);
        const QString& q = remessa.at(i + 1);
        QString t(240, u'0');
        t.replace(0, 14, p.left(13) + u'T');
        t.replace(14, 1, QStringLiteral(" "));
        t.replace(15, 2, QStringLiteral("06"));
        t.replace(46, 10, p.mid(46, 10));
        t.replace(58, 11, p.mid(62, 11));
        t.replace(73, 8, p.mid(77, 8));
        t.replace(81, 15, p.mid(85, 15));
        t.replace(132, 1, q.mid(17, 1));
        t.replace(133, 15, q.mid(18, 15));
        t.replace(148, 40, q.mid(33, 40));
        t.replace(213, 10, QString(10, u' '));
        r.append(t);
        QString u(240, u'0');
        u.replace(0, 14, q.left(13) + u'U');
        u.replace(145, 8, QStringLiteral("17032025"));
        r.append(u);
    }
    r.append(remessa.at(remessa.size() - 2));
    r.append(remessa.last());
    return r;
}

void contar(benchmark::State& state, int titulos = kTitulos)
{
    state.counters["titles/s"] = benchmark::Counter(double(titulos), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["target titles/s"] = kMeta;
}

int titulosDo(Leiaute leiaute)
{
    return leiaute == Leiaute::Cnab400Banco341 ? kTitulos : kTitulosLote240;
}

void BM_Remessa(benchmark::State& state, Leiaute leiaute)
{
    const int titulos = titulosDo(leiaute);
    auto c = cobranca(leiaute, titulos);
    QTemporaryDir dir;
    c->NomeArquivo = dir.filePath(QStringLiteral("remessa.rem"));
    for (auto _ : state)
        benchmark::DoNotOptimize(c->GerarRemessa());
    contar(state, titulos);
}
BENCHMARK_CAPTURE(BM_Remessa, cnab400_341, Leiaute::Cnab400Banco341)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Remessa, cnab240_104, Leiaute::Cnab240Banco104)->Unit(benchmark::kMillisecond)->UseRealTime();

double primeiraLeitura(benchmark::State& state, const QString& arquivo, int titulos,
                       std::unique_ptr<TbsCobranca>& lida);
void lerDeNovo(benchmark::State& state, std::unique_ptr<TbsCobranca>& lida, const QString& arquivo, int titulos);

void BM_Retorno(benchmark::State& state, Leiaute leiaute)
{
    const int titulos = titulosDo(leiaute);
    auto c = cobranca(leiaute, titulos);
    QStringList remessa;
    bsMontarRemessa(*c, remessa);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("retorno.ret"));
    bsSalvarLinhas(arquivo, leiaute == Leiaute::Cnab400Banco341 ? retorno400(remessa) : retorno240(remessa));
    std::unique_ptr<TbsCobranca> lida;
    primeiraLeitura(state, arquivo, titulos, lida);
    lerDeNovo(state, lida, arquivo, titulos);
    contar(state, titulos);
}
BENCHMARK_CAPTURE(BM_Retorno, cnab400_341, Leiaute::Cnab400Banco341)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Retorno, cnab240_104, Leiaute::Cnab240Banco104)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a return cannot go below: making the titles it reads, with no field read (freeing the titles
// made before inside the time, as in the return's figure). Each title is the published slip object, a QObject
// of about 3.5 KB, so this is bound by how fast the machine writes memory; shown beside the
// return's figure, with no target of its own.
void BM_TitulosNovos(benchmark::State& state)
{
    std::unique_ptr<TbsTituloList> lista;
    for (auto _ : state) {
        lista = std::make_unique<TbsTituloList>();
        for (int i = 0; i < kTitulos; ++i)
            lista->Add(std::make_unique<TbsTitulo>());
        benchmark::DoNotOptimize(lista->Count());
    }
    state.counters["titles/s"] = benchmark::Counter(double(kTitulos), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TitulosNovos)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's resident memory now and its peak since the last reset, in bytes (Linux).
qint64 memoria(const char* campo)
{
    std::ifstream status("/proc/self/status");
    std::string linha;
    const std::string chave = std::string(campo) + ":";
    while (std::getline(status, linha))
        if (linha.rfind(chave, 0) == 0)
            return std::stoll(linha.substr(chave.size())) * 1024;
    return 0;
}
void zeraPico()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The first read of a return in a process also pays for the memory the system lends it for the
// titles (each title is the published slip object of about 3.5 KB; on a virtual machine a page
// fault costs some 15 us per 4 KB): that read, on memory handed back to the system first (the
// general heap's and the titles' own), is shown apart as "titles/s first read", without a target.
// The timed reads that follow reuse the memory a read frees (the titles' blocks keep it, and the
// benchmark keeps the general heap's in the process), so they show the reader's own work and both
// formats are timed alike, whichever runs first. Leaves the collection read in `lida`, and returns
// the first read's peak memory per title beyond what the process held before it.
double primeiraLeitura(benchmark::State& state, const QString& arquivo, int titulos,
                       std::unique_ptr<TbsCobranca>& lida)
{
    lida.reset();
    malloc_trim(0);
    bsLiberarMemoriaTitulos();
    zeraPico();
    const qint64 antes = memoria("VmRSS");
    QElapsedTimer relogio;
    relogio.start();
    lida = std::make_unique<TbsCobranca>();
    lida->NomeArquivo = arquivo;
    lida->LerRetorno();
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    state.counters["titles/s first read"] = segundos > 0 ? titulos / segundos : 0;
    return double(memoria("VmHWM") - antes) / titulos;
}

// The timed reads, each as a user's next import of a return: the collection read before is freed
// (its titles too) and the file read into a new one, both inside the time.
void lerDeNovo(benchmark::State& state, std::unique_ptr<TbsCobranca>& lida, const QString& arquivo, int titulos)
{
    rusage antes{};
    getrusage(RUSAGE_SELF, &antes);
    for (auto _ : state) {
        lida.reset();
        lida = std::make_unique<TbsCobranca>();
        lida->NomeArquivo = arquivo;
        benchmark::DoNotOptimize(lida->LerRetorno());
        state.PauseTiming();
        if (lida->Titulos.Count() != titulos)
            state.SkipWithError("the return lost titles");
        state.ResumeTiming();
    }
    rusage depois{};
    getrusage(RUSAGE_SELF, &depois);
    state.counters["page faults/read"] = double(depois.ru_minflt - antes.ru_minflt) / double(state.iterations());
    lida.reset();
}


// The memory an empty title takes, made in a collection as a return makes it.
double bytesPorTituloVazio()
{
    static double medida = [] {
        constexpr int n = 200000;
        malloc_trim(0);
        bsLiberarMemoriaTitulos();
        zeraPico();
        const qint64 antes = memoria("VmRSS");
        {
            auto lista = std::make_unique<TbsTituloList>();
            for (int i = 0; i < n; ++i)
                lista->Add(std::make_unique<TbsTitulo>());
            benchmark::DoNotOptimize(lista->Count());
        }
        return double(memoria("VmHWM") - antes) / n;
    }();
    return medida;
}

// The header, one settled title's detail and the trailer of bank 104's CNAB 400 return, the fields
// its reader takes at their places (1-based) and blanks elsewhere.
QStringList retorno400Caixa()
{
    const auto registro = [](std::initializer_list<std::pair<int, const char*>> campos) {
        QString linha(400, u' ');
        for (const auto& [de, valor] : campos)
            linha.replace(de - 1, qsizetype(std::strlen(valor)), QLatin1String(valor));
        return linha;
    };
    const char* zeros13 = "0000000000000";
    return {
        registro({{1, "02RETORNO01COBRANCA"}, {47, "FRIGORIFICO BOI GORDO LTDA"}, {77, "104"},
                  {95, "170325"}, {390, "00012"}}),
        registro({{1, "102"}, {4, "12345678000195"}, {18, "0057"}, {22, "00000012345"}, {33, "7"},
                  {38, "OC-1"}, {63, "0000000001"}, {80, "021"}, {107, "01"}, {153, "0000000010000"},
                  {176, zeros13}, {215, zeros13}, {228, zeros13}, {241, zeros13}, {267, zeros13},
                  {280, zeros13}, {294, "170325"}, {325, "JOAO DA SILVA PECUARIA"}}),
        registro({{1, "9"}}),
    };
}

// A return file of `titulos` titles written straight from one title's records (no remittance of
// that many titles is made): each detail with its own numbers, value and record number.
QString arquivoRetorno(Leiaute leiaute, int titulos, const QString& pasta)
{
    const bool cnab400 = leiaute != Leiaute::Cnab240Banco104;
    QStringList modelo;
    if (leiaute == Leiaute::Cnab400Banco104) {
        modelo = retorno400Caixa();
    } else {
        auto c = cobranca(leiaute, 1);
        QStringList remessa;
        bsMontarRemessa(*c, remessa);
        modelo = cnab400 ? retorno400(remessa) : retorno240(remessa);
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(titulos + 4) * (cnab400 ? 402 : 2 * 242));
    const auto escreve = [&](const QString& linha) {
        bytes += linha.toLatin1();
        bytes += "\r\n";
    };
    if (cnab400) {
        const int nossoNumero = leiaute == Leiaute::Cnab400Banco104 ? 10 : 8; // digits from position 63
        const auto numerada = [](QString linha, int n) {
            return linha.replace(394, 6, QString::number(n).rightJustified(6, u'0'));
        };
        escreve(numerada(modelo.at(0), 1));
        QString d = modelo.at(1);
        for (int i = 0; i < titulos; ++i) {
            d.replace(37, 25, QStringLiteral("OC-%1").arg(i + 1).leftJustified(25, u' '));
            d.replace(62, nossoNumero, QString::number(i + 1).rightJustified(nossoNumero, u'0'));
            d.replace(152, 13, QString::number(10000 + i).rightJustified(13, u'0'));
            escreve(numerada(d, i + 2));
        }
        escreve(numerada(modelo.at(2), titulos + 2));
    } else {
        escreve(modelo.at(0));
        escreve(modelo.at(1));
        QString t = modelo.at(2), u = modelo.at(3);
        for (int i = 0; i < titulos; ++i) {
            t.replace(8, 5, QString::number(2 * i + 1).rightJustified(5, u'0'));
            t.replace(46, 10, QString::number(i + 1).rightJustified(10, u'0'));
            t.replace(81, 15, QString::number(10000 + i).rightJustified(15, u'0'));
            u.replace(8, 5, QString::number(2 * i + 2).rightJustified(5, u'0'));
            escreve(t);
            escreve(u);
        }
        QString loteFim = modelo.at(4), arquivoFim = modelo.at(5);
        loteFim.replace(17, 6, QString::number(2 * titulos + 2).rightJustified(6, u'0'));
        arquivoFim.replace(23, 6, QString::number(2 * titulos + 4).rightJustified(6, u'0'));
        escreve(loteFim);
        escreve(arquivoFim);
    }
    const QString nome = pasta + QStringLiteral("/retorno-%1.ret").arg(titulos);
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return nome;
}

void BM_RetornoTamanho(benchmark::State& state, Leiaute leiaute)
{
    const int titulos = int(state.range(0));
    QTemporaryDir dir;
    const QString arquivo = arquivoRetorno(leiaute, titulos, dir.path());
    const double vazio = bytesPorTituloVazio();
    std::unique_ptr<TbsCobranca> lida;
    const double pico = primeiraLeitura(state, arquivo, titulos, lida);
    lerDeNovo(state, lida, arquivo, titulos);
    contar(state, titulos);
    state.counters["bytes/title peak"] = pico;
    state.counters["target bytes/title peak"] = vazio + 1024;
    state.counters["bytes/title floor"] = vazio;
}
BENCHMARK_CAPTURE(BM_RetornoTamanho, cnab400_341, Leiaute::Cnab400Banco341)
    ->Arg(10000)->Arg(100000)->Arg(999997)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK_CAPTURE(BM_RetornoTamanho, cnab400_104, Leiaute::Cnab400Banco104)
    ->Arg(10000)->Arg(100000)->Arg(999997)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK_CAPTURE(BM_RetornoTamanho, cnab240_104, Leiaute::Cnab240Banco104)
    ->Arg(10000)->Arg(kTitulosLote240)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    // Freed memory stays in the process (no trimming, no separate mappings for large blocks), as
    // explained at primeiraLeitura.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
