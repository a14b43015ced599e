/*
 * Builds the SQL text of the slaughter slips and runs none of it: each function returns the lines
 * of one query, whose named parameters the caller must bind. Layout M describes one lot, with a
 * carcass query and companion queries for species, classes, halves, values and condemned animals.
 * Its carcass query returns PRIMEIRA_CABECA and ULTIMA_CABECA, the same names as the range
 * parameters of three companions. Layout H covers one lot or several of an order, with two
 * summaries. The shared fragments refer to fixed table aliases (P, O, L, E), so a query that uses
 * one must keep those aliases.
 */
#include "purchase_orders/core/U_OrdemCompraRomaneio.h"

#include "purchase_orders/core/U_OrdemCompraLotes.h"

namespace {

// Arrobas of a weight in kilograms.
QString arrobas(const QString& kg) { return QStringLiteral("ROUND(TRUNC((%1) / 15, 4), 3)").arg(kg); }

// The price lines of the order's weight type (P of lot L of order O).
const QString kTipoPesoDaOrdem = QStringLiteral("P.TIPO_PESO = CASE WHEN COALESCE(O.PESO_MORTO, 0) = 1 THEN 'M' ELSE 'V' END");

// Halves of the carcasses of a species between two ids, each 0.5 head under the class that the
// column names for it (half B falling back to half A's), and the sanitary-slaughter animals.
QStringList porMetade(const QString& colunaA, const QString& colunaB, const QString& tabela, const QString& chave)
{
    // Each carcass contributes two rows of 0.5 head, PESO1 under half A's class and PESO2 under
    // half B's. Ten carcasses of class 1, four with half B in class 2 and six with no class for
    // half B, give 5 + 3 = 8 heads in class 1 and 2 in class 2. UNION ALL is essential, since
    // UNION would merge halves of equal class and weight. Halves without a class get an empty
    // description, which keeps them apart from the sanitary animals that share their null id.
    // Those count as whole heads of zero weight, and the carcass range does not limit them.
    return {
        QStringLiteral("SELECT X.DESCRICAO, SUM(X.CABECAS) CABECAS, SUM(X.PESO) PESO FROM ("),
        QStringLiteral("  SELECT M.ID, COALESCE(T.DESCRICAO, '') DESCRICAO, M.CABECAS, M.PESO FROM ("),
        QStringLiteral("    SELECT CP.%1 ID, 0.5 CABECAS, COALESCE(CP.PESO1, 0) PESO").arg(colunaA),
        QStringLiteral("      FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("     WHERE CP.ID_LOTE_ABATE = :lote_abate AND CP.ID_ESPECIE_GADO = :especie"),
        QStringLiteral("       AND CP.ID_CARCACA_PESAGEM BETWEEN :primeira_cabeca AND :ultima_cabeca"),
        QStringLiteral("    UNION ALL"),
        QStringLiteral("    SELECT COALESCE(CP.%1, CP.%2), 0.5, COALESCE(CP.PESO2, 0)").arg(colunaB, colunaA),
        QStringLiteral("      FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("     WHERE CP.ID_LOTE_ABATE = :lote_abate AND CP.ID_ESPECIE_GADO = :especie"),
        QStringLiteral("       AND CP.ID_CARCACA_PESAGEM BETWEEN :primeira_cabeca AND :ultima_cabeca) M"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.%1 T ON T.%2 = M.ID").arg(tabela, chave),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT NULL, 'Abate Sanitário', S.QUANTIDADE, 0 FROM TORVA_PEC.ABATE_SANITARIO S"),
        QStringLiteral("   WHERE S.ID_LOTE_ABATE = :lote_abate AND S.ID_ESPECIE_GADO = :especie AND S.QUANTIDADE > 0) X"),
        QStringLiteral(" GROUP BY X.ID, X.DESCRICAO"),
        QStringLiteral(" ORDER BY X.ID NULLS LAST")};
}

// The lots of a layout-H slip (L): one lot, or an order's lots listed under key 1.
const QString kLotesDoRomaneio = QStringLiteral(
    "(L.ID_LOTE_ABATE = CAST(:id_lote_abate AS numeric) OR (COALESCE(CAST(:id_lote_abate AS numeric), 0) = 0"
    " AND L.ID_ORDEM_COMPRA_GADO = CAST(:id_ordem_compra_gado AS numeric)"
    " AND L.ID_LOTE_ABATE IN (SELECT CI.NUMERO FROM TORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)))");

// The plant's order of the species on layout H; others after them by id.
const QString kOrdemEspecieH = QStringLiteral(
    "CASE UPPER(TRIM(E.DESCRICAO)) WHEN 'NOVILLOS' THEN 1 WHEN 'TOROS' THEN 2 WHEN 'VAQUILLAS' THEN 3"
    " WHEN 'VACAS' THEN 4 ELSE 5 END, E.ID_ESPECIE_GADO");

} // namespace

// One row per carcass of the lot, with lot and species totals repeated on every row by window
// functions, so a report can print them from whichever row it is on. The windows count joined
// rows: a lookup join that matched two rows for one carcass would double it in every total. The
// lot and order joins are inner, so a lot without an order yields nothing.
QStringList SqlLayoutM()
{
    // Arrobas are truncated to four decimals and then rounded to three, separately for each
    // figure, so the halves need not add up to the total. Two halves of 125 kg give 8.333 each,
    // 16.666 together, while the carcass of 250 kg gives 16.667. Averages divide the already
    // rounded arrobas of the group by its count, which cannot be zero because the row itself is in
    // it. PEC and ASS are read by no other column here, so look at SqlPecuaristaLote before
    // renaming or dropping those joins.
    return {
        QStringLiteral("SELECT /*romaneio M*/ ROW_NUMBER() OVER (ORDER BY CP.ID_CARCACA_PESAGEM) NUMERO_CARCACA,"),
        QStringLiteral("       CP.ID_CARCACA_PESAGEM, L.ID_LOTE_ABATE, L.NUMERO_LOTE, L.OBSERVACOES,"),
        QStringLiteral("       CASE WHEN D.ID_DESTINO_ABATE IS NOT NULL THEN D.ID_DESTINO_ABATE || ' - ' || D.DESCRICAO END DESTINO,"),
        QStringLiteral("       SUBSTR(%1, 1, 100) PECUARISTA,").arg(SqlPecuaristaLote()),
        QStringLiteral("       PR.DESCRICAO PROPRIEDADE,"),
        QStringLiteral("       TRIM(CONCAT(PR.ENDERECO, CASE WHEN PR.NUMERO IS NOT NULL THEN ', ' || PR.NUMERO END)) ENDERECO,"),
        QStringLiteral("       CI.DESCRICAO CIDADE, CI.UF,"),
        QStringLiteral("       CAST(L.DATA_INICIO AS date) DATA_INICIO, TO_CHAR(L.DATA_INICIO, 'HH24:MI') HORA_INICIO,"),
        QStringLiteral("       O.ID_ORDEM_COMPRA_GADO, CP.ID_ESPECIE_GADO, E.DESCRICAO ESPECIE,"),
        QStringLiteral("       COALESCE(CP.PESO1, 0) PESO1, COALESCE(CP.PESO2, 0) PESO2,"),
        QStringLiteral("       COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0) TOTAL,"),
        QStringLiteral("       %1 ARROBA1, %2 ARROBA2,").arg(arrobas(QStringLiteral("COALESCE(CP.PESO1, 0)")),
                                                         arrobas(QStringLiteral("COALESCE(CP.PESO2, 0)"))),
        QStringLiteral("       %1 ARROBA_TOTAL,").arg(arrobas(QStringLiteral("COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)"))),
        QStringLiteral("       MIN(CP.ID_CARCACA_PESAGEM) OVER () PRIMEIRA_CABECA,"),
        QStringLiteral("       MAX(CP.ID_CARCACA_PESAGEM) OVER () ULTIMA_CABECA,"),
        QStringLiteral("       SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER () TOTAL_GERAL,"),
        QStringLiteral("       %1 TOTAL_GERAL_ARROBA,")
            .arg(arrobas(QStringLiteral("SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER ()"))),
        QStringLiteral("       ROUND(%1 / COUNT(*) OVER (), 3) TOTAL_MEDIA_ARROBA,")
            .arg(arrobas(QStringLiteral("SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER ()"))),
        QStringLiteral("       COUNT(*) OVER () QUANTIDADE_CABECA,"),
        QStringLiteral("       ROUND(SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER () / COUNT(*) OVER (), 2)"
                       " TOTAL_GERAL_MEDIA,"),
        QStringLiteral("       COUNT(*) OVER (PARTITION BY CP.ID_ESPECIE_GADO) QTD_ANIMAL_ESP,"),
        QStringLiteral("       SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER (PARTITION BY CP.ID_ESPECIE_GADO) PESO_KG_ESP,"),
        QStringLiteral("       ROUND(SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER (PARTITION BY CP.ID_ESPECIE_GADO)"
                       " / COUNT(*) OVER (PARTITION BY CP.ID_ESPECIE_GADO), 2) MEDIA_KG_ESP,"),
        QStringLiteral("       %1 PESO_ARROBA_ESP,")
            .arg(arrobas(QStringLiteral("SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER (PARTITION BY CP.ID_ESPECIE_GADO)"))),
        QStringLiteral("       ROUND(%1 / COUNT(*) OVER (PARTITION BY CP.ID_ESPECIE_GADO), 3) MEDIA_ARROBA_ESP")
            .arg(arrobas(QStringLiteral("SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) OVER (PARTITION BY CP.ID_ESPECIE_GADO)"))),
        QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = CP.ID_LOTE_ABATE"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE PEC ON PEC.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CE.CODIGO_CIDADE"),
        QStringLiteral(" WHERE CP.ID_LOTE_ABATE = :ID_LOTE_ABATE"),
        QStringLiteral(" ORDER BY CP.ID_CARCACA_PESAGEM")};
}

// Adds the sanitary-slaughter animals to the weighed carcasses, each at the average weight of its
// species. Ten carcasses of 2500 kg and two sanitary animals give 2500 + 2 * 250 = 3000 kg for 12
// heads, which is 200 arrobas and an average of 16.667. The carcass range limits the weighed side
// alone; sanitary quantities come from the whole lot.
QStringList SqlTotalGeralLayoutM()
{
    // Both sides are summed by species before they are joined; joining the raw rows would multiply
    // quantities by carcasses. FULL JOIN keeps a species present on one side only: with sanitary
    // animals alone there is no average to use, so the heads are counted at weight 0. NULLIF turns
    // a count of zero into a null average instead of a division error.
    return {
        QStringLiteral("SELECT X.ID_ESPECIE_GADO, E.DESCRICAO ESPECIE, X.PESO, X.CABECAS,"),
        QStringLiteral("       ROUND(X.PESO / NULLIF(X.CABECAS, 0), 2) MEDIA_KG,"),
        QStringLiteral("       %1 ARROBAS,").arg(arrobas(QStringLiteral("X.PESO"))),
        QStringLiteral("       ROUND(%1 / NULLIF(X.CABECAS, 0), 3) MEDIA_ARROBA").arg(arrobas(QStringLiteral("X.PESO"))),
        QStringLiteral("  FROM (SELECT COALESCE(C.ID_ESPECIE_GADO, S.ID_ESPECIE_GADO) ID_ESPECIE_GADO,"),
        QStringLiteral("               COALESCE(C.PESO, 0) + COALESCE(S.QUANTIDADE, 0) * COALESCE(C.PESO / NULLIF(C.CABECAS, 0), 0) PESO,"),
        QStringLiteral("               COALESCE(C.CABECAS, 0) + COALESCE(S.QUANTIDADE, 0) CABECAS"),
        QStringLiteral("          FROM (SELECT CP.ID_ESPECIE_GADO, SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) PESO,"),
        QStringLiteral("                       COUNT(*) CABECAS"),
        QStringLiteral("                  FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("                 WHERE CP.ID_LOTE_ABATE = :lote_abate"),
        QStringLiteral("                   AND CP.ID_CARCACA_PESAGEM BETWEEN :primeira_cabeca AND :ultima_cabeca"),
        QStringLiteral("                 GROUP BY CP.ID_ESPECIE_GADO) C"),
        QStringLiteral("          FULL JOIN (SELECT ID_ESPECIE_GADO, SUM(QUANTIDADE) QUANTIDADE FROM TORVA_PEC.ABATE_SANITARIO"),
        QStringLiteral("                      WHERE ID_LOTE_ABATE = :lote_abate GROUP BY ID_ESPECIE_GADO) S"),
        QStringLiteral("            ON S.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO) X"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ID_ESPECIE_GADO"),
        QStringLiteral(" ORDER BY X.ID_ESPECIE_GADO")};
}

// Reads the price lines rather than the carcasses, and groups by class and unit price, so a class
// bought at two prices takes two rows. With 6 heads at one price and 4 at another, both rows carry
// CABECAS_ESPECIE 10 if the species has no other lines, because that sum runs over the finished
// groups.
QStringList SqlClassificacaoLayoutM()
{
    // The weight-type condition leaves out lines of the other type, which would otherwise count
    // the same lot under both: "M" when the order's PESO_MORTO is 1, "V" otherwise, null included.
    // Lines whose typing has GRAXARIA 1 are excluded, and the COALESCE keeps those with no typing
    // at all. PESO_INICIAL is grouped so that the classes can be sorted by it.
    return {
        QStringLiteral("SELECT CL.ID_CLASSIFICACAO_PESAGEM, CL.DESCRICAO CLASSIFICACAO, SUM(P.QUANTIDADE) CABECAS,"),
        QStringLiteral("       SUM(P.PESO) PESO, %1 ARROBAS,").arg(arrobas(QStringLiteral("SUM(P.PESO)"))),
        QStringLiteral("       ROUND(SUM(P.PESO) / NULLIF(SUM(P.QUANTIDADE), 0), 2) MEDIA_KG,"),
        QStringLiteral("       ROUND(%1 / NULLIF(SUM(P.QUANTIDADE), 0), 3) MEDIA_ARROBA,").arg(arrobas(QStringLiteral("SUM(P.PESO)"))),
        QStringLiteral("       P.VALOR_UNITARIO, SUM(SUM(P.QUANTIDADE)) OVER () CABECAS_ESPECIE"),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO"),
        QStringLiteral(" WHERE P.ID_LOTE_ABATE = :lote_abate AND CL.ID_ESPECIE_GADO = :especie"),
        QStringLiteral("   AND %1 AND COALESCE(T.GRAXARIA, 0) <> 1").arg(kTipoPesoDaOrdem),
        QStringLiteral(" GROUP BY CL.ID_CLASSIFICACAO_PESAGEM, CL.DESCRICAO, CL.PESO_INICIAL, P.VALOR_UNITARIO"),
        QStringLiteral(" ORDER BY CL.PESO_INICIAL, CL.ID_CLASSIFICACAO_PESAGEM, P.VALOR_UNITARIO")};
}

// Splits the heads of one species by typing, half by half. ID_TIPIFICACAO_GADO is passed twice
// because it names both the carcass column of half A and the key of the typing table. Besides lot
// and species, the caller binds the first and last carcass ids.
QStringList SqlTipificacaoLayoutM()
{
    return porMetade(QStringLiteral("ID_TIPIFICACAO_GADO"), QStringLiteral("ID_TIPIFICACAO_GADO_B"),
                     QStringLiteral("TIPIFICACAO_GADO"), QStringLiteral("ID_TIPIFICACAO_GADO"));
}

// The same split as SqlTipificacaoLayoutM, by carcass quality, with the same parameters. A change
// in `porMetade` alters both.
QStringList SqlQualidadeLayoutM()
{
    return porMetade(QStringLiteral("ID_QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA_B"),
                     QStringLiteral("QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA"));
}

// Spans all species of the lot and takes no species parameter. It applies neither the class join
// nor the GRAXARIA condition of SqlClassificacaoLayoutM, so its total can exceed the sum of those
// rows. With no GROUP BY it returns exactly one row, and the COALESCE calls make that row zeros
// when the lot has no price lines.
QStringList SqlTotalGeralClassiLayoutM()
{
    return {
        QStringLiteral("SELECT COALESCE(SUM(P.QUANTIDADE), 0) CABECAS, COALESCE(SUM(P.PESO), 0) PESO,"),
        QStringLiteral("       COALESCE(%1, 0) ARROBAS").arg(arrobas(QStringLiteral("SUM(P.PESO)"))),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral(" WHERE P.ID_LOTE_ABATE = :lote_abate AND %1").arg(kTipoPesoDaOrdem)};
}

// Money per species: each price line's weight is converted to rounded arrobas before it is
// multiplied by the unit price. A line of 250 kg at 300 gives 16.667 * 300 = 5000.1, and two such
// lines give 10000.2, whereas converting the summed 500 kg would give 33.333 * 300 = 9999.9.
// Moving the conversion outside SUM therefore changes the amounts.
QStringList SqlAnimaisDetalheLayoutM()
{
    // A missing price counts as 0, while a line with null weight drops out of the sum.
    // TOTAL_ROMANEIO adds the species values after their rounding, so it agrees with the printed
    // rows. The species comes from the line's class, and both joins are inner: a line without a
    // class adds no value.
    return {
        QStringLiteral("SELECT E.ID_ESPECIE_GADO, E.DESCRICAO ESPECIE,"),
        QStringLiteral("       ROUND(SUM(%1 * COALESCE(P.VALOR_UNITARIO, 0)), 3) VALOR,").arg(arrobas(QStringLiteral("P.PESO"))),
        QStringLiteral("       SUM(ROUND(SUM(%1 * COALESCE(P.VALOR_UNITARIO, 0)), 3)) OVER () TOTAL_ROMANEIO")
            .arg(arrobas(QStringLiteral("P.PESO"))),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CL.ID_ESPECIE_GADO"),
        QStringLiteral(" WHERE P.ID_LOTE_ABATE = :lote_abate AND %1").arg(kTipoPesoDaOrdem),
        QStringLiteral(" GROUP BY E.ID_ESPECIE_GADO, E.DESCRICAO"),
        QStringLiteral(" ORDER BY E.ID_ESPECIE_GADO")};
}

// Lists the carcasses whose typing has GRAXARIA 1, the ones SqlClassificacaoLayoutM leaves out of
// its price lines. The typing is read from ID_TIPIFICACAO_GADO, half A's column, and the carcass
// counts as one whole head with both weights. The lot is taken whole, with no carcass range. A
// carcass with no class still appears, in a row with a null class.
QStringList SqlCondenadosLayoutM()
{
    // A bare addition without parentheses: each use below places it inside SUM(...). Used next to
    // a multiplication or division it would need its own.
    const QString peso = QStringLiteral("COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)");
    return {
        QStringLiteral("SELECT CL.DESCRICAO CLASSIFICACAO, T.DESCRICAO TIPIFICACAO, COUNT(*) CABECAS, SUM(%1) PESO,").arg(peso),
        QStringLiteral("       ROUND(%1 / COUNT(*), 3) MEDIA_ARROBA,").arg(arrobas(QStringLiteral("SUM(%1)").arg(peso))),
        QStringLiteral("       SUM(COUNT(*)) OVER () TOTAL_CABECAS, SUM(SUM(%1)) OVER () TOTAL_PESO").arg(peso),
        QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("  JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = CP.ID_TIPIFICACAO_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = CP.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral(" WHERE CP.ID_LOTE_ABATE = :lote_abate AND T.GRAXARIA = 1"),
        QStringLiteral(" GROUP BY CL.ID_CLASSIFICACAO_PESAGEM, CL.DESCRICAO, T.ID_TIPIFICACAO_GADO, T.DESCRICAO"),
        QStringLiteral(" ORDER BY CL.ID_CLASSIFICACAO_PESAGEM, T.ID_TIPIFICACAO_GADO")};
}

// One row per carcass for one lot or several. NUMERO restarts at 1 in each lot, following the
// species order and then the carcass id, while ORDEM runs on through all lots and gives the final
// sort. The outer SELECT exists because NUMERO is a window result and cannot be reused at the
// level that computes it.
QStringList SqlRomaneioAbate()
{
    const QString peso = QStringLiteral("COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)");
    // The half numbers are 2n - 1 and 2n: carcass 1 has 0001 and 0002, carcass 3 has 0005 and
    // 0006. Four digits reach up to carcass 4999, whose halves are 9997 and 9998. Weight totals
    // and CABECAS cover every selected lot, CABECAS_LOTE its own lot. The establishment is joined
    // by company code, so a second row for a company would repeat each carcass and inflate the
    // totals.
    return {
        QStringLiteral("SELECT X.*, TO_CHAR(CASE WHEN X.NUMERO = 1 THEN X.NUMERO ELSE 2 * X.NUMERO - 1 END, 'FM0000') SEQBANDA1,"),
        QStringLiteral("       TO_CHAR(CASE WHEN X.NUMERO = 1 THEN 2 ELSE 2 * X.NUMERO END, 'FM0000') SEQBANDA2"),
        QStringLiteral("  FROM (SELECT /*romaneio H*/ ROW_NUMBER() OVER (PARTITION BY L.ID_LOTE_ABATE"),
        QStringLiteral("                                ORDER BY %1, CP.ID_CARCACA_PESAGEM) NUMERO,").arg(kOrdemEspecieH),
        QStringLiteral("       CP.ID_CARCACA_PESAGEM, L.ID_LOTE_ABATE, L.NUMERO_LOTE, O.ID_ORDEM_COMPRA_GADO, O.CODIGO_EMPRESA,"),
        QStringLiteral("       EST.NOME ESTABELECIMENTO, SUBSTR(%1, 1, 100) PECUARISTA,").arg(SqlPecuaristaLote()),
        QStringLiteral("       PR.DESCRICAO PROPRIEDADE,"),
        QStringLiteral("       TRIM(CONCAT(PR.ENDERECO, CASE WHEN PR.NUMERO IS NOT NULL THEN ', ' || PR.NUMERO END)) ENDERECO,"),
        QStringLiteral("       CI.DESCRICAO CIDADE, CI.UF, L.DATA DATA_ABATE, USER USUARIO,"),
        QStringLiteral("       CAST(:data_impressao AS timestamp) DATA_IMPRESSAO,"),
        QStringLiteral("       E.DESCRICAO ESPECIE, COALESCE(CP.PESO1, 0) PESO1, COALESCE(CP.PESO2, 0) PESO2, %1 TOTAL,").arg(peso),
        QStringLiteral("       SUM(COALESCE(CP.PESO1, 0)) OVER () PESO_TOTAL1, SUM(COALESCE(CP.PESO2, 0)) OVER () PESO_TOTAL2,"),
        QStringLiteral("       SUM(%1) OVER () TOTAL_GERAL, COUNT(*) OVER () CABECAS,").arg(peso),
        QStringLiteral("       COUNT(*) OVER (PARTITION BY L.ID_LOTE_ABATE) CABECAS_LOTE,"),
        QStringLiteral("       ROW_NUMBER() OVER (ORDER BY L.ID_LOTE_ABATE, %1, CP.ID_CARCACA_PESAGEM) ORDEM").arg(kOrdemEspecieH),
        QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = CP.ID_LOTE_ABATE"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESTABELECIMENTO_ROMANEIO EST ON EST.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE PEC ON PEC.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CE.CODIGO_CIDADE"),
        QStringLiteral(" WHERE %1) X").arg(kLotesDoRomaneio),
        QStringLiteral(" ORDER BY X.ORDEM")};
}

// Counts the same lots as SqlRomaneioAbate by species, class, typing and quality. Unlike layout M,
// it does not split halves: the whole carcass, both weights included, goes under half A's typing
// and quality. Carcasses lacking one of these form a group with a null description instead of
// disappearing, since the lookups are left joins.
QStringList SqlResumoRomaneioAbate()
{
    // A nonzero :id_lote_abate selects that lot and switches the second alternative off. With null
    // or 0 the order's lots are used, but just those found in CLAUSULA_IN under key 1, so these
    // rows must exist before the query runs; an empty list gives an empty result. Species id and
    // description are both grouped because the sort expression reads both.
    return {
        QStringLiteral("SELECT E.DESCRICAO ESPECIE, CL.DESCRICAO CLASSIFICACAO, T.DESCRICAO TIPIFICACAO, Q.DESCRICAO QUALIDADE,"),
        QStringLiteral("       COUNT(*) CABECAS, SUM(COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)) PESO"),
        QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = CP.ID_LOTE_ABATE"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = CP.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = CP.ID_TIPIFICACAO_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = CP.ID_QUALIDADE_CARCACA"),
        QStringLiteral(" WHERE %1").arg(kLotesDoRomaneio),
        QStringLiteral(" GROUP BY E.ID_ESPECIE_GADO, E.DESCRICAO, CL.ID_CLASSIFICACAO_PESAGEM, CL.DESCRICAO,"),
        QStringLiteral("          T.ID_TIPIFICACAO_GADO, T.DESCRICAO, Q.ID_QUALIDADE_CARCACA, Q.DESCRICAO"),
        QStringLiteral(" ORDER BY %1, CL.ID_CLASSIFICACAO_PESAGEM, T.ID_TIPIFICACAO_GADO, Q.ID_QUALIDADE_CARCACA").arg(kOrdemEspecieH)};
}

// Totals by species, with the overall figures repeated on every row. TOTAL_MEDIA divides the total
// weight by the total heads and is not an average of averages: 10 heads of 2500 kg and 5 heads of
// 1000 kg give 3500 / 15 = 233.33, not the 225 between 250 and 200.
QStringList SqlResumoRomaneioAbate2()
{
    const QString peso = QStringLiteral("COALESCE(CP.PESO1, 0) + COALESCE(CP.PESO2, 0)");
    // The nested SUM(SUM(...)) OVER () adds up the groups after GROUP BY has formed them, which
    // spares a second query. Each group holds at least one carcass, so neither division can meet a
    // zero count; without carcasses there are no rows.
    return {
        QStringLiteral("SELECT E.DESCRICAO ESPECIE, COUNT(*) CABECAS, SUM(%1) PESO,").arg(peso),
        QStringLiteral("       ROUND(SUM(%1) / COUNT(*), 2) MEDIA,").arg(peso),
        QStringLiteral("       SUM(COUNT(*)) OVER () TOTAL_CABECAS, SUM(SUM(%1)) OVER () TOTAL_PESO,").arg(peso),
        QStringLiteral("       ROUND(SUM(SUM(%1)) OVER () / SUM(COUNT(*)) OVER (), 2) TOTAL_MEDIA").arg(peso),
        QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM CP"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = CP.ID_LOTE_ABATE"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO"),
        QStringLiteral(" WHERE %1").arg(kLotesDoRomaneio),
        QStringLiteral(" GROUP BY E.ID_ESPECIE_GADO, E.DESCRICAO"),
        QStringLiteral(" ORDER BY %1").arg(kOrdemEspecieH)};
}
