// Reading a registry answer of many registrations ("112"), none active: 2,000 and 20,000 blocks,
// and the ratio of the two (the walk reads each block where it stands, so the time grows with the
// answer, not with its square).
#include "bench/BenchSupport.h"
#include "services/CadastroSefaz.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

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

void consulta(benchmark::State& state, int blocos)
{
    const QString texto = respostaVarios(blocos);
    for (auto _ : state) {
        TConsultaCadastro c({}, [&](const QString&) { return std::make_unique<Canal>(texto); });
        if (c.ConsultaCNPJ(1, QStringLiteral("11222333000181"), QStringLiteral("MS")) != 1)
            state.SkipWithError("unexpected result");
    }
}

void varios2000(benchmark::State& state) { consulta(state, 2000); }
void varios20000(benchmark::State& state) { consulta(state, 20000); }
BENCHMARK(varios2000)->Unit(benchmark::kMillisecond);
BENCHMARK(varios20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    cgbench::BenchDatabase bench;
    bench.tdb.exec(QStringLiteral("INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'F', '1');"
                                  "INSERT INTO torva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, mensageiro)"
                                  " VALUES (1, '127.0.0.1', '9', 'M')"));
    cgbench::TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double pequeno = reporter.time("varios2000"); pequeno > 0)
        std::printf("ratio 20,000 / 2,000 blocks: %.2f (target <= 12)\n", reporter.time("varios20000") / pequeno);
    benchmark::Shutdown();
    return 0;
}
