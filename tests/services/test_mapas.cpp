// The column-to-JSON maps: made when the library loads, freed when it stops.
#include "host/Biblioteca.h"
#include "host/Exports.h"
#include "services/UMapaBoleto.h"
#include "services/UMapaRastreioAbate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Loads the library once, reads the maps through their global pointers, then stops the library and
// checks that the same pointers are empty. The content checks must come before LibExit, because
// they dereference the maps.
TEST(Mapas, CriadosNaCargaELiberadosNoLibExit)
{
    QTemporaryDir pasta;
    CarregaBiblioteca(pasta.path());
    // Holds the addresses of the global unique_ptrs, not of the maps they own. The loop after
    // LibExit can thus reuse the table and see each pointer's current state instead of a dangling
    // map.
    const std::pair<const std::unique_ptr<TMapaDadosParaJSON>*, int> tamanhos[] = {
        {&MapaBoletoTitulo, 59}, {&MapaBoletoImpressao, 1}, {&MapaBoletoCedente, 11},
        {&MapaBoletoConta, 10}, {&MapaBoletoConvenio, 15}, {&MapaRastreioAbate, 36},
        {&MapaRastreioNotaProdutor, 3}, {&MapaRastreioCarcaca, 23}, {&MapaRastreioPesagem, 5},
        {&MapaRastreioPesagemSemLote, 4}, {&MapaRastreioPesagemSemPeso, 4}, {&MapaRastreioVinculo, 8},
        {&MapaRastreioLado, 4},
    };
    for (const auto& [mapa, tamanho] : tamanhos) {
        // Has to be an ASSERT: the next line dereferences the map, so a null one must end the test
        // here.
        ASSERT_TRUE(*mapa);
        EXPECT_EQ((*mapa)->Count(), tamanho);
    }

    // The slip's keys without a source column sit under the empty key; the first is found for it.
    int vazias = 0;
    // Counts by index, since Busca gives one entry per key and cannot show duplicates. Of the 59
    // keys 26 are empty, which leaves 33 with a name.
    for (int i = 0; i < MapaBoletoTitulo->Count(); ++i)
        vazias += MapaBoletoTitulo->Chave(i).isEmpty();
    EXPECT_EQ(vazias, 26);
    EXPECT_EQ(MapaBoletoTitulo->Busca(QString())->NomeColunaAPI(), QStringLiteral("TituloCodDesconto"));
    EXPECT_EQ(MapaBoletoTitulo->Busca(QStringLiteral("CODIGO_PROTESTO"))->NomeColunaAPI(), QStringLiteral("titulocodprotesto"));
    EXPECT_EQ(MapaBoletoTitulo->Busca(QStringLiteral("VALOR"))->TipoDoCampoJSON(), tpMoney);
    // Indexes start at zero, so 58 is the last of the 59 entries.
    EXPECT_EQ(MapaBoletoTitulo->Item(58).NomeColunaAPI(), QStringLiteral("hibrido"));
    EXPECT_EQ(MapaBoletoTitulo->Item(58).TipoDoCampoJSON(), tpBoolean);
    EXPECT_EQ(MapaBoletoImpressao->Busca(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"))->TipoDoCampoJSON(), tpInteger);
    // Lists keyed by the API key hold entries with neither column nor key.
    const TDeDadosParaJSON* conta = MapaBoletoConvenio->Busca(QStringLiteral("Conta"));
    ASSERT_TRUE(conta);
    EXPECT_EQ(conta->TipoDoCampoJSON(), tpInteger);
    EXPECT_TRUE(conta->NomeColunaDataSet().isEmpty() && conta->NomeColunaAPI().isEmpty());
    EXPECT_EQ(MapaBoletoConta->Chave(9), QStringLiteral("ContaImpressaoAtualizada"));

    // A single space is not an empty string, so this column would not count as empty under
    // isEmpty.
    EXPECT_EQ(MapaRastreioAbate->Item(6).NomeColunaDataSet(), QStringLiteral(" "));
    EXPECT_EQ(MapaRastreioAbate->Item(6).NomeColunaAPI(), QStringLiteral("faz_num_lar_lau"));
    EXPECT_EQ(MapaRastreioAbate->Busca(QStringLiteral("DATA_NASCIMENTO_FORNECEDOR"))->TipoDoCampoJSON(), tpDate);
    EXPECT_EQ(MapaRastreioCarcaca->Busca(QStringLiteral("id_destino_mercado"))->TipoDoCampoJSON(), tpNumeric);
    // The map without the lot has 4 entries against 5, and they are the first four in the same
    // order.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(MapaRastreioPesagemSemLote->Chave(i), MapaRastreioPesagem->Chave(i));
    EXPECT_EQ(MapaRastreioPesagemSemPeso->Chave(3), QStringLiteral("ID_LOTE_ECOTRACE"));

    LibExit();
    for (const auto& [mapa, tamanho] : tamanhos)
        EXPECT_FALSE(*mapa);
}

} // namespace
