// Reading a registry answer of many registrations ("112"), none active: 2,000 and 20,000 blocks,
// and the ratio of the two (the walk reads each block where it stands, so the time grows with the
// answer, not with its square).
#include "bench/BenchSupport.h"
#include "services/CadastroSefaz.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QString respostaVarios(int blocos)
{
    QString xml = QStringLiteral("<retConsCad><infCons><cStat>112</cStat><xMotivo>Varias</xMotivo>");
    for (int i = 0; i < blocos; ++i)
        xml += QStringLiteral("<infCad><IE>%1</IE><CNPJ>11222333000181</CNPJ><UF>MS</UF><cSit>0</cSit>"
                              "<xNome>Fazenda %1 &amp; Filhos</xNome><ender><xLgr>Rua %1</xLgr><nro>10</nro>"
                              "<xBairro>Centro</xBairro><xMun>Dourados</xMun><CEP>79800000</CEP></ender></infCad>")
                   .arg(1000 + i);
    return xml + QStringLiteral("</infCons></retConsCad>");
}

class Canal : public ICanalCadastro {
public:
    explicit Canal(const QString& texto) : texto_(texto) {}
    TRespostaCanal Consulta(const TParametrosEDoc&, const QString&, const QString&) override { return {true, texto_, false}; }

private:
    const QString& texto_;
};

// One consult of an answer of `blocos` registrations, none of them active.
void consultaUma(const QString& texto, benchmark::State& state)
{
    TConsultaCadastro c({}, [&](const QString&) { return std::make_unique<Canal>(texto); });
    if (c.ConsultaCNPJ(1, QStringLiteral("11222333000181"), QStringLiteral("MS")) != 1)
        state.SkipWithError("unexpected result");
}

// Each iteration reads the answer of 2,000 blocks and the one of 20,000; the figure is how many
// times longer the second takes ("x 2,000 blocks", at most 12: the walk grows with the answer).
void varios(benchmark::State& state)
{
    const QString pequeno = respostaVarios(2000);
    const QString grande = respostaVarios(20000);
    std::chrono::duration<double> tempoPequeno{0}, tempoGrande{0};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        consultaUma(pequeno, state);
        auto t1 = std::chrono::steady_clock::now();
        consultaUma(grande, state);
        auto t2 = std::chrono::steady_clock::now();
        tempoPequeno += t1 - t0;
        tempoGrande += t2 - t1;
    }
    if (tempoPequeno.count() > 0)
        state.counters["x 2,000 blocks"] = tempoGrande.count() / tempoPequeno.count();
    state.counters["target x 2,000 blocks"] = 12;
}
BENCHMARK(varios)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgbench::BenchDatabase bench;
    bench.tdb.exec(QStringLiteral("INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'F', '1');"
                                  "INSERT INTO torva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, mensageiro)"
                                  " VALUES (1, '127.0.0.1', '9', 'M')"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
