// The dead-weight price lines the server rebuilds from a lot's weighings: a weighing moved from one
// line to another moves its head in the settlement too, while settlement heads the user typed stay.
#include "tests/support/SqlChecks.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using cgtest::TestDatabase;
using cgtest::run;
using cgtest::value;

} // namespace

TEST(LinhasPesoMorto, UmaPesagemReclassificadaLevaSuaCabecaAoAcerto)
{
    struct Caso {
        const char* nome;
        const char* digitado;  // the user's settlement heads before the move (empty: none typed)
        const char* esperado;  // quality:heads/settlement heads of each line after the move
    } const casos[] = {
        {"nada digitado", "", "24:2/2,25:2/2"},
        {"acerto digitado na linha que cresce", "UPDATE torva_pec.lote_abate_preco SET quantidade_acerto = 0"
                                                " WHERE id_qualidade_carcaca = 25", "24:2/2,25:2/0"},
        {"acerto digitado na linha que encolhe", "UPDATE torva_pec.lote_abate_preco SET quantidade_acerto = 1"
                                                 " WHERE id_qualidade_carcaca = 24", "24:2/1,25:2/2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TestDatabase db;
        QSqlDatabase dono = db.connectOwner();
        // Lot 1 of order 1: three heads of quality 24 and one of 25, in one band.
        run(dono, QStringLiteral(
            "INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, situacao) VALUES (1, 1, 'AP');"
            "INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado,"
            " quantidade, valor_arroba) VALUES (1, 1, 1, 4, 300);"
            "INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia) VALUES (1, 1, 1);"
            "INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, peso1, peso2,"
            " id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado) VALUES"
            " (1, 1, 1, 120, 120, 7, 24, 54), (2, 1, 1, 121, 121, 7, 24, 54), (3, 1, 1, 122, 122, 7, 24, 54),"
            " (4, 1, 1, 110, 110, 7, 25, 54);"
            "SELECT pkg_lote_abate.gera_linhas_peso_morto(1)"));
        if (*c.digitado)
            run(dono, QString::fromUtf8(c.digitado));
        run(dono, QStringLiteral("UPDATE torva_pec.carcaca_pesagem SET id_qualidade_carcaca = 25 WHERE id_carcaca_pesagem = 1;"
                                 "SELECT pkg_lote_abate.gera_linhas_peso_morto(1)"));
        EXPECT_EQ(value(dono, QStringLiteral("SELECT string_agg(id_qualidade_carcaca || ':' || quantidade || '/' || quantidade_acerto, ','"
                                             " ORDER BY id_qualidade_carcaca) FROM torva_pec.lote_abate_preco"))
                      .toString(),
                  QString::fromUtf8(c.esperado));
    }
}
