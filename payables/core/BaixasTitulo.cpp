/*
 * Builds the payment history of one payable title and the figures that go with it on screen and on
 * paper. SqlBaixa and SqlResumo return statement text to be run with parameters. LeMoedasResumo
 * reads the currency symbols, the two international currencies and the server's date in one
 * statement, so its result can feed LegendasDoResumo and also fill the parameters of both texts.
 * TotalBaixasTitulo runs the history text again with FiltroBaixasForaModalidade put in at the
 * marker and adds up the rows. VerificaImpressaoBaixas and LinhasResumoImpresso settle whether the
 * history prints and with which summary lines.
 */
#include "payables/core/BaixasTitulo.h"

#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"

// Four SELECTs are stacked with UNION ALL, so two identical payments stay two rows; the first one
// names the columns and the others must keep its order and count. Rows awaiting approval are
// listed but add nothing to VALOR_LIQUIDADO, a window sum repeated on every row. The VALUES pair
// doubles each reversal: 'E' joins the reversed movement, 'G' the generated one. For a title in
// another currency VALOR_ABERTO is the rest in that currency times the rate of :HOJE: 1000 less
// 400 paid, at a rate of 5, gives 3000.
QString SqlBaixa()
{
    // The movement's account gives bank, agency and account; the currency of an invoice payment is
    // the title's when it is the first foreign currency, else the national one.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ B.*,\n"
        " SUM(CASE WHEN B.SITUACAO = 'Aprovado' THEN B.VALOR_LIQUIDO ELSE 0 END) OVER () AS VALOR_LIQUIDADO,\n"
        " CASE WHEN T.CODIGO_INDICE IS DISTINCT FROM C.MOEDA_NACIONAL\n"
        "      THEN ROUND(T.VALOR - TORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 2)\n"
        "           * TORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)\n"
        "      ELSE TORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) END AS VALOR_ABERTO,\n"
        " T.DESCONTO_DIARIO\n"
        " FROM (\n"
        "  SELECT 0 AS ESTORNO, 'Aprovado' AS SITUACAO, PAGAMENTO_TITULO.DATA_PAGAMENTO AS DATA, PAGAMENTO_TITULO.USUARIO, PAGAMENTO_TITULO.DATA_CRIACAO,\n"
        "   NVL(AG.CODIGO_BANCO, 0) AS CODIGO_BANCO, AG.CODIGO_AGENCIA, NVL(CC.NUMERO_CONTA, '0') AS NUMERO_CONTA,\n"
        "   NVL('(' || M.ESPECIE || ') ' || M.DOCUMENTO, '0') AS DOCUMENTO,\n"
        "   NVL(PAGAMENTO_TITULO.ACRESCIMO1, 0) + NVL(PAGAMENTO_TITULO.ACRESCIMO2, 0) AS ACRESCIMOS, NVL(PAGAMENTO_TITULO.DESCONTO1, 0) + NVL(PAGAMENTO_TITULO.DESCONTO2, 0) AS DESCONTOS,\n"
        "   PAGAMENTO_TITULO.VALOR_LIQUIDO, PAGAMENTO_TITULO.VALOR_BRUTO, I.CIFRA, PAGAMENTO_TITULO.VALOR_COTACAO, PAGAMENTO_TITULO.OBSERVACAO, PAGAMENTO_TITULO.CODIGO_TIPO_BAIXA,\n"
        "   CASE WHEN M.SITUACAO = 'C' THEN '*' END AS CONCILIADO, 'Pagar' AS DESCRICAO_ORIGEM_LANCAMENTO\n"
        "   FROM TORVA_FIN.PAGAMENTO_TITULO\n"
        "   LEFT JOIN TORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "   LEFT JOIN TORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        "   LEFT JOIN TORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "   LEFT JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = PAGAMENTO_TITULO.MOEDA_PAGAMENTO\n"
        "   WHERE PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        "/*FILTRO*/\n"
        "  UNION ALL\n"
        "  SELECT 0, 'Aprovado', F.DATA_PAGAMENTO, F.USUARIO, F.DATA_CRIACAO, 0, NULL, '0',\n"
        "   CASE WHEN ND.NUMERO_NOTA IS NOT NULL THEN '(DEV-NF: ' || ND.NUMERO_NOTA || ')'\n"
        "        ELSE '(' || E.CODIGO_ESPECIE || ') ' || T2.NUMERO_TITULO END,\n"
        "   NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0), NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0),\n"
        "   F.VALOR_LIQUIDO, F.VALOR_BRUTO, I.CIFRA, 0, F.OBSERVACAO, F.CODIGO_TIPO_BAIXA, NULL,\n"
        "   CASE WHEN F.ORIGEM_LANCAMENTO = 'LTR' THEN 'Receber' ELSE 'Pagar' END\n"
        "   FROM TORVA_FIN.PAGAMENTO_FATURA F\n"
        "   JOIN TORVA_FIN.TITULO_PAGAR T2 ON T2.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
        "   LEFT JOIN TORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T2.SEQUENCIAL_ESPECIE_TITULO\n"
        "   LEFT JOIN TORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO NA ON NA.ID_PAGAMENTO_FATURA = F.ID_PAGAMENTO_FATURA\n"
        "   LEFT JOIN TORVA_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = NA.ID_NOTA_DEVOLUCAO\n"
        "   CROSS JOIN TORVA.CONFIG_TORVA CF\n"
        "   LEFT JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = CASE WHEN T2.CODIGO_INDICE = CF.MOEDA_ESTRANGEIRA1\n"
        "                                   THEN T2.CODIGO_INDICE ELSE CF.MOEDA_NACIONAL END\n"
        "   WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        "  UNION ALL\n"
        "  SELECT 0, 'Aguardando Aprovação', W.DATA_PAGAMENTO, W.USUARIO, W.DATA_CRIACAO, 0, NULL, '0',\n"
        "   '(' || E.CODIGO_ESPECIE || ') ' || T2.NUMERO_TITULO,\n"
        "   NVL(W.ACRESCIMO1, 0) + NVL(W.ACRESCIMO2, 0), NVL(W.DESCONTO1, 0) + NVL(W.DESCONTO2, 0),\n"
        "   W.VALOR_LIQUIDO, W.VALOR_BRUTO, I.CIFRA, 0, W.OBSERVACAO, W.CODIGO_TIPO_BAIXA, NULL, 'Pagar'\n"
        "   FROM TORVA_GER.PAGAMENTO_FATURA_WF W\n"
        "   JOIN TORVA_FIN.TITULO_PAGAR T2 ON T2.SEQUENCIAL_TITULO_PAGAR = W.SEQUENCIAL_TITULO_PAGAR\n"
        "   LEFT JOIN TORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T2.SEQUENCIAL_ESPECIE_TITULO\n"
        "   CROSS JOIN TORVA.CONFIG_TORVA CF\n"
        "   LEFT JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = CASE WHEN T2.CODIGO_INDICE = CF.MOEDA_ESTRANGEIRA1\n"
        "                                   THEN T2.CODIGO_INDICE ELSE CF.MOEDA_NACIONAL END\n"
        "   WHERE W.SEQUENCIAL_TITULO_PAGAR = :sequencial AND W.SITUACAO = 'P'\n"
        "  UNION ALL\n"
        "  SELECT CASE WHEN L.LADO = 'G' THEN 1 ELSE 0 END, 'Aprovado',\n"
        "   CASE WHEN L.LADO = 'G' THEN EP.DATA ELSE M.DATA END,\n"
        "   CASE WHEN L.LADO = 'G' THEN EP.USUARIO ELSE M.USUARIO_CRIACAO END,\n"
        "   CASE WHEN L.LADO = 'G' THEN EP.DATA_CRIACAO ELSE M.DATA_CRIACAO END,\n"
        "   NVL(AG.CODIGO_BANCO, 0), AG.CODIGO_AGENCIA, NVL(CC.NUMERO_CONTA, '0'),\n"
        "   NVL('(' || M.ESPECIE || ') ' || M.DOCUMENTO, '0'),\n"
        "   NVL(X.ACRESCIMO1, 0) + NVL(X.ACRESCIMO2, 0), NVL(X.DESCONTO1, 0) + NVL(X.DESCONTO2, 0),\n"
        "   X.VALOR_LIQUIDO, X.VALOR_BRUTO, I.CIFRA, EP.VALOR_COTACAO, NULL, X.CODIGO_TIPO_BAIXA,\n"
        "   CASE WHEN M.SITUACAO = 'C' THEN '*' END, 'Pagar'\n"
        "   FROM TORVA_FIN.ESTORNO_PAGAMENTO_TITULO X\n"
        "   JOIN TORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = X.ID_ESTORNO_PAGAMENTO\n"
        "   CROSS JOIN (VALUES ('E'), ('G')) AS L(LADO)\n"
        "   LEFT JOIN TORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO =\n"
        "     CASE WHEN L.LADO = 'G' THEN EP.ID_MOVIMENTO_GERADO ELSE EP.ID_MOVIMENTO_ESTORNADO END\n"
        "   LEFT JOIN TORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        "   LEFT JOIN TORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "   LEFT JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = EP.CODIGO_INDICE\n"
        "   WHERE X.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        " ) B\n"
        " JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
        " CROSS JOIN TORVA.CONFIG_TORVA C\n"
        " ORDER BY B.DATA, B.DATA_CRIACAO, B.ESTORNO");
}

QString FiltroBaixasForaModalidade()
{
    // The column is qualified with the table's full name because the payments SELECT of SqlBaixa
    // reads PAGAMENTO_TITULO without an alias; giving it one there would break this condition. It
    // begins with AND since it lands straight after that SELECT's WHERE.
    return QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null");
}

// Invoice payments are summed once, in F.TOTAL, and placed by the title's currency: with 300 paid
// by invoice on a title in the first foreign currency, E1 gets the 300 and VALOR_LIQUIDADO_N none.
// Each sum is wrapped in NVL, since a null would swallow the invoice total added to it and make
// the test X.E1 = 0 fail. When the flag is 0, E1 = 100 and I1 = 250 give 100, while E1 = 0 gives
// 250; with the flag at 1 the result is 250 in both cases.
QString SqlResumo()
{
    // With international currencies counted apart (conta_moeda_internacional not 0), or nothing paid
    // in a foreign currency, the international currency's sums take its place.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ X.VALOR_LIQUIDADO_N,\n"
        " CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) <> 0 OR X.E1 = 0 THEN X.I1 ELSE X.E1 END AS VALOR_LIQUIDADO1_E,\n"
        " CASE WHEN NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) <> 0 OR X.E2 = 0 THEN X.I2 ELSE X.E2 END AS VALOR_LIQUIDADO2_E\n"
        " FROM TORVA.CONFIG_TORVA C CROSS JOIN (\n"
        "  SELECT\n"
        "   NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM TORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "         AND P.MOEDA_PAGAMENTO = CF.MOEDA_NACIONAL), 0)\n"
        "   + CASE WHEN T.CODIGO_INDICE IS DISTINCT FROM CF.MOEDA_ESTRANGEIRA1 THEN F.TOTAL ELSE 0 END AS VALOR_LIQUIDADO_N,\n"
        "   NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM TORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "         AND P.MOEDA_PAGAMENTO = CF.MOEDA_ESTRANGEIRA1), 0)\n"
        "   + CASE WHEN T.CODIGO_INDICE = CF.MOEDA_ESTRANGEIRA1 THEN F.TOTAL ELSE 0 END AS E1,\n"
        "   NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM TORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "         AND P.MOEDA_PAGAMENTO = CF.MOEDA_ESTRANGEIRA2), 0)\n"
        "   + CASE WHEN T.CODIGO_INDICE = CF.MOEDA_ESTRANGEIRA2 THEN F.TOTAL ELSE 0 END AS E2,\n"
        "   NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM TORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "         AND P.MOEDA_PAGAMENTO = :moeda_internacional1), 0)\n"
        "   + CASE WHEN T.CODIGO_INDICE = :moeda_internacional1 THEN F.TOTAL ELSE 0 END AS I1,\n"
        "   NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM TORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "         AND P.MOEDA_PAGAMENTO = :moeda_internacional2), 0)\n"
        "   + CASE WHEN T.CODIGO_INDICE = :moeda_internacional2 THEN F.TOTAL ELSE 0 END AS I2\n"
        "  FROM TORVA_FIN.TITULO_PAGAR T CROSS JOIN TORVA.CONFIG_TORVA CF\n"
        "  CROSS JOIN LATERAL (SELECT NVL(SUM(PF.VALOR_LIQUIDO), 0) AS TOTAL FROM TORVA_FIN.PAGAMENTO_FATURA PF\n"
        "                       WHERE PF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) F\n"
        "  WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial) X");
}

double TotalBaixasTitulo(cg::Query& baixa, const QString& sqlBaixa, qint64 chave, const QDate& hoje)
{
    // The open result belongs to the previous text and parameters, so it is closed before either
    // changes.
    baixa.Close();
    // The text is set afresh on each call because the replacement below consumes the marker; a
    // text filtered by an earlier call would have none left to replace.
    baixa.SQL().setText(sqlBaixa);
    // The marker stands only in the payments SELECT, so invoice payments, those awaiting approval
    // and reversals come through whatever their modality.
    cg::rewrite(baixa, [](cg::SqlTemplate& t) { t.replaceInLines(QStringLiteral("/*FILTRO*/"), FiltroBaixasForaModalidade()); },
                false);
    // The same parameter name occurs in each of the four SELECTs and in the outer join to the
    // title; it is set here by name, once, for all of them.
    baixa.ParamByName(QStringLiteral("sequencial")).setAsInteger(chave);
    baixa.ParamByName(QStringLiteral("HOJE")).setAsDate(hoje);
    baixa.Open();
    // Leaving here, before the controls are disabled, keeps DisableControls and EnableControls
    // paired.
    if (baixa.IsEmpty())
        return 0;
    // Bound controls are detached while the loop moves the cursor, so they don't follow it row by
    // row.
    baixa.DisableControls();
    // The position is kept because the loop runs to the end of the result, and the caller gets the
    // query back on the row it opened on.
    const int corrente = baixa.RecNo();
    double soma = 0;
    for (baixa.First(); !baixa.Eof(); baixa.Next()) {
        const double bruto = baixa.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat();
        // A reversal of 80 yields two rows, +80 with ESTORNO 0 and -80 with ESTORNO 1, which
        // cancel out; next to a payment of 100 the total is 100. Only ESTORNO is tested, so the
        // gross value of a row awaiting approval is added as well.
        soma += baixa.FieldByName(QStringLiteral("ESTORNO")).AsInteger() != 0 ? -bruto : bruto;
    }
    // The row is restored before the controls come back, so they show that row and not the end of
    // the result.
    baixa.setRecNo(corrente);
    baixa.EnableControls();
    return soma;
}

std::optional<cg::Refusal> VerificaImpressaoBaixas(bool temBaixas)
{
    // An empty result means printing may go on; otherwise the caller gets an informative message
    // to show instead of a report.
    if (temBaixas)
        return std::nullopt;
    return cg::Refusal::information(QStringLiteral("Não há Dados para Imprimir! "));
}

QList<LinhaResumo> LinhasResumoImpresso(bool nacionalVisivel, const QString& legendaNacional, bool estrangeiraVisivel,
                                        const QString& legendaEstrangeira)
{
    // The field names must match columns of the statements: the two liquidated ones come from
    // SqlResumo, VALOR_ABERTO from SqlBaixa. The second foreign total, VALOR_LIQUIDADO2_E, has no
    // printed line.
    const LinhaResumo nacional{QStringLiteral("VALOR_LIQUIDADO_N"), legendaNacional};
    const LinhaResumo estrangeira{QStringLiteral("VALOR_LIQUIDADO1_E"), legendaEstrangeira};
    const LinhaResumo aberto{QStringLiteral("VALOR_ABERTO"), QStringLiteral("Em Aberto")};
    // The foreign row is tested first, so with both rows hidden the national line still prints
    // above "Em Aberto". National hidden and foreign visible gives the foreign line and "Em
    // Aberto"; both visible gives all three.
    if (!estrangeiraVisivel)
        return {nacional, aberto};
    if (!nacionalVisivel)
        return {estrangeira, aberto};
    return {nacional, estrangeira, aberto};
}

MoedasResumo LeMoedasResumo(qint64 chave, qint64 indiceTitulo)
{
    // The payments' foreign currencies numbered over the bank movements' order (a row number taken
    // before the ordering would number them in no given order).
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // Starting from DUAL with outer joins gives a row even when the configuration or a currency is
    // not found, with nulls in its place. The numbering counts payments, not distinct currencies:
    // two payments in the same foreign currency fill both symbols with the same one. Several
    // columns have no alias and all are read by position below, so the order of the SELECT list
    // and the Fields indexes must change together.
    q.SQL().setText(QStringLiteral(
        "WITH X AS (SELECT P.MOEDA_PAGAMENTO, ROW_NUMBER() OVER (ORDER BY P.SEQUENCIAL_MOVIMENTO_BANCARIO) AS NUMERO\n"
        "  FROM TORVA_FIN.PAGAMENTO_TITULO P CROSS JOIN TORVA.CONFIG_TORVA CF\n"
        "  WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar AND P.MOEDA_PAGAMENTO <> CF.MOEDA_NACIONAL)\n"
        "SELECT /*PRG #4044*/ N.CIFRA AS CIFRA_NACIONAL, E.CIFRA AS CIFRA_ESTRANGEIRA1, NVL(C.CONTA_MOEDA_INTERNACIONAL, 0),\n"
        " (SELECT I.CIFRA FROM X JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = X.MOEDA_PAGAMENTO WHERE X.NUMERO = 1),\n"
        " (SELECT I.CIFRA FROM X JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = X.MOEDA_PAGAMENTO WHERE X.NUMERO = 2),\n"
        " C.MOEDA_NACIONAL, T.CIFRA, C.MOEDA_INTERNACIONAL1, C.MOEDA_INTERNACIONAL2, TRUNC(SYSDATE)\n"
        " FROM DUAL LEFT JOIN TORVA.CONFIG_TORVA C ON TRUE\n"
        " LEFT JOIN TORVA_FIN.INDICE N ON N.CODIGO_INDICE = C.MOEDA_NACIONAL\n"
        " LEFT JOIN TORVA_FIN.INDICE E ON E.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1\n"
        " LEFT JOIN TORVA_FIN.INDICE T ON T.CODIGO_INDICE = :indice LIMIT 1"));
    q.ParamByName(QStringLiteral("sequencial_titulo_pagar")).setAsInteger(chave);
    q.ParamByName(QStringLiteral("indice")).setAsInteger(indiceTitulo);
    q.Open();
    MoedasResumo m;
    if (q.IsEmpty())
        return m;
    m.cifraNacional = q.Fields(0).AsString();
    m.cifraEstrangeira1 = q.Fields(1).AsString();
    m.contaMoedaInternacional = q.Fields(2).AsInteger();
    m.cifraInternacional1 = q.Fields(3).AsString();
    m.cifraInternacional2 = q.Fields(4).AsString();
    // A null national currency counts as "not foreign", since there is nothing to compare with.
    // With national currency 1, a title in 3 is foreign and a title in 1 is not.
    m.tituloEstrangeiro = !q.Fields(5).IsNull() && q.Fields(5).AsInteger() != indiceTitulo;
    m.cifraTitulo = q.Fields(6).AsString();
    // These two are the configured currencies, whereas the symbols above come from the payments
    // actually made; the two sets need not agree.
    m.moedaInternacional1 = q.Fields(7).Value();
    m.moedaInternacional2 = q.Fields(8).Value();
    m.hoje = q.Fields(9).AsDate();
    return m;
}

LegendasResumo LegendasDoResumo(const MoedasResumo& m)
{
    LegendasResumo l;
    // The trailing blank is part of the caption: "Liquidado" with "US$" becomes "Liquidado (US$)
    // ".
    const auto com = [](const QString& base, const QString& cifra) { return base + QStringLiteral(" (") + cifra + QStringLiteral(") "); };
    const QString liquidado = QStringLiteral("Liquidado");
    l.nacional = com(QStringLiteral("Moeda Nacional"), m.cifraNacional);
    l.estrangeira = m.cifraTitulo;
    l.mostraEstrangeira = m.tituloEstrangeiro;
    // Both captions start as the bare word and their rows start hidden, so each early return below
    // leaves a complete result.
    l.liquidado1 = l.liquidado2 = liquidado;
    const bool semInternacional = m.cifraInternacional1.isEmpty() && m.cifraInternacional2.isEmpty();
    // No foreign symbol configured, no separate counting and no foreign payment: both foreign
    // liquidated rows stay hidden.
    if (m.cifraEstrangeira1.isEmpty() && m.contaMoedaInternacional == 0 && semInternacional)
        return l;
    // Without foreign payments the first row falls back to the configured currency: flag 0 and
    // symbol "US$" show "Liquidado (US$) " alone. With the flag at 1 this is passed over, and both
    // rows end up hidden because there is no symbol to show.
    if (m.contaMoedaInternacional != 1 && semInternacional) {
        l.liquidado1 = com(liquidado, m.cifraEstrangeira1);
        l.mostraLiquidado1 = true;
        return l;
    }
    // The symbol is appended to the title's own: "US$" with a first payment in "€" reads "US$ (€)
    // ". This must stay after the line that sets the caption from the title's symbol.
    if (!m.cifraInternacional1.isEmpty())
        l.estrangeira = com(l.estrangeira, m.cifraInternacional1);
    // From here each row depends on its own symbol alone, so the second can show while the first
    // is hidden, as when the first payment's currency has no symbol.
    l.mostraLiquidado1 = !m.cifraInternacional1.isEmpty();
    l.mostraLiquidado2 = !m.cifraInternacional2.isEmpty();
    if (l.mostraLiquidado1)
        l.liquidado1 = com(liquidado, m.cifraInternacional1);
    if (l.mostraLiquidado2)
        l.liquidado2 = com(liquidado, m.cifraInternacional2);
    return l;
}
