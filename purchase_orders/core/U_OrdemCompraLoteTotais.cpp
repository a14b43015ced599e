/*
 * Builds the text of one SELECT as a list of lines; nothing is run or bound here, so the caller
 * supplies the seven parameters. The statement works in stages: price lines summed per invoice
 * species, those sums reduced to one total, the bonus percentages of the lot added up, and finally
 * the money values worked out from both.
 */
#include "purchase_orders/core/U_OrdemCompraLoteTotais.h"

// TOTAIS and BONUS are aggregates without GROUP BY, so each yields exactly one row and the CROSS
// JOIN yields one row too, even for a lot with no price lines or no bonus. COALESCE turns those
// empty sums into 0, which keeps valor_liquido from becoming NULL. Adding a GROUP BY to either
// stage would break the one-row result.
QStringList SqlTotalLAPreco()
{
    // With net weight 300, unit price 250, unit "@" and a rate of 1.5, the gross is 300 × 250 / 15
    // = 5000 and the funrural 75. A loyalty percentage of 2 is then taken on 4925, giving 98.50,
    // and the net value is 5000 - 75 + 98.50 = 5023.50. Several bonus records linked to the lot
    // add their percentages before the rounding, so 1 and 2 count as 3. A lot that does not belong
    // to the given order matches no lines and totals 0.
    return {
        QStringLiteral("WITH LINHAS AS ("),
        QStringLiteral("  SELECT /*PRG# 3362*/ P.ID_ESPECIE_GADO_NOTA,"),
        QStringLiteral("         ROUND(SUM(P.PESO_LIQUIDO * P.VALOR_UNITARIO / CASE WHEN TORVA_PEC.PKG_PARAM_ORDEM_COMPRA_GADO"
                       ".UNIDADE_COMPRA(:codigo_empresa) = '@' THEN 15 ELSE 1 END), 4) BRUTO,"),
        QStringLiteral("         SUM(P.QUANTIDADE_ACERTO) CABECAS,"),
        QStringLiteral("         SUM(CASE WHEN O.FUNRURAL_LIVRE = 1 THEN 0"),
        QStringLiteral("                  ELSE ROUND(P.PESO_LIQUIDO * P.VALOR_UNITARIO / CASE WHEN TORVA_PEC.PKG_PARAM_ORDEM_COMPRA_GADO"
                       ".UNIDADE_COMPRA(:codigo_empresa) = '@' THEN 15 ELSE 1 END * CAST(:aliquota_funrural AS numeric) / 100, 4)"),
        QStringLiteral("             END) FUNRURAL"),
        QStringLiteral("    FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
        QStringLiteral("    JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
        QStringLiteral("    JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("   WHERE P.ID_LOTE_ABATE = :id_lote_abate AND O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
        QStringLiteral("     AND P.TIPO_PESO = CASE WHEN COALESCE(O.PESO_MORTO, 0) = 1 THEN 'M' ELSE 'V' END"),
        QStringLiteral("   GROUP BY P.ID_ESPECIE_GADO_NOTA),"),
        QStringLiteral("TOTAIS AS (SELECT COALESCE(SUM(BRUTO), 0) TOTAL_GERAL, COALESCE(SUM(CABECAS), 0) TOTAL_CABECAS,"),
        QStringLiteral("                  COALESCE(SUM(FUNRURAL), 0) VALOR_FUNRURAL FROM LINHAS),"),
        QStringLiteral("BONUS AS (SELECT COALESCE(SUM(B.BONUS_FIDELIDADE), 0) PERCENTUAL_FIDELIDADE,"),
        QStringLiteral("                 COALESCE(SUM(B.BONUS_UE), 0) PERCENTUAL_UE,"),
        QStringLiteral("                 COALESCE(SUM(COALESCE(B.BONUS_PESO, 0) + COALESCE(B.BONUS_ACABAMENTO, 0)"),
        QStringLiteral("                              + COALESCE(B.BONUS_IDADE, 0)), 0) PERCENTUAL_QUALIDADE"),
        QStringLiteral("            FROM TORVA_PEC.BONUS_PECUARISTA B"),
        QStringLiteral("            JOIN TORVA_PEC.BONUS_PECUARISTA_LOTE BL ON BL.ID_BONUS_PECUARISTA = B.ID_BONUS_PECUARISTA"),
        QStringLiteral("           WHERE BL.ID_LOTE_ABATE = :id_lote_abate),"),
        QStringLiteral("VALORES AS ("),
        QStringLiteral("  SELECT T.*, B.*,"),
        QStringLiteral("         CASE WHEN CAST(:programa_bonus AS numeric) = 1 AND CAST(:participa_programa_bonus AS numeric) = 1"),
        QStringLiteral("              THEN ROUND((T.TOTAL_GERAL - T.VALOR_FUNRURAL) * B.PERCENTUAL_FIDELIDADE / 100, 2) ELSE 0 END"
                       " BONUS_FIDELIDADE,"),
        QStringLiteral("         CASE WHEN CAST(:programa_bonus AS numeric) = 1 AND CAST(:participa_programa_bonus AS numeric) = 1"),
        QStringLiteral("               AND CAST(:propriedade_habilitado_ue AS numeric) = 1"),
        QStringLiteral("              THEN ROUND((T.TOTAL_GERAL - T.VALOR_FUNRURAL) * B.PERCENTUAL_UE / 100, 2) ELSE 0 END BONUS_UE,"),
        QStringLiteral("         CASE WHEN CAST(:programa_bonus AS numeric) = 1 AND CAST(:participa_programa_bonus AS numeric) = 1"),
        QStringLiteral("              THEN ROUND((T.TOTAL_GERAL - T.VALOR_FUNRURAL) * B.PERCENTUAL_QUALIDADE / 100, 2) ELSE 0 END"
                       " BONUS_QUALIDADE"),
        QStringLiteral("    FROM TOTAIS T CROSS JOIN BONUS B)"),
        QStringLiteral("SELECT V.TOTAL_GERAL \"total_geral\", V.TOTAL_CABECAS \"total_cabecas\", V.VALOR_FUNRURAL \"valor_funrural\","),
        QStringLiteral("       V.PERCENTUAL_FIDELIDADE \"percentual_fidelidade\", V.PERCENTUAL_UE \"percentual_ue\","),
        QStringLiteral("       V.PERCENTUAL_QUALIDADE \"percentual_qualidade\", V.BONUS_FIDELIDADE \"bonus_fidelidade\","),
        QStringLiteral("       V.BONUS_UE \"bonus_ue\", V.BONUS_QUALIDADE \"bonus_qualidade\","),
        QStringLiteral("       V.TOTAL_GERAL - V.VALOR_FUNRURAL + V.BONUS_FIDELIDADE + V.BONUS_UE + V.BONUS_QUALIDADE \"valor_liquido\""),
        QStringLiteral("  FROM VALORES V")};
}
