/*
 * Holds the statements that relate a payable title to its invoices, advances, payments and
 * conversions, with the functions that open some of them and copy the result into plain values.
 * Shared pieces of SQL, such as the invoice columns and the advance filter, are joined into
 * several branches, so a change to one reaches each branch using it. ConversaoDoTitulo finds the
 * conversion number that SqlConversaoOrigem and SqlConversaoDestino take as their parameter.
 * SqlTotal feeds TotaisDoAdiantamento, and SqlCotacao is opened by AbreCotacao, either on a
 * caller's query or on the one CotacaoDoTitulo creates.
 */
#include "payables/core/CompensacaoTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "payables/core/DetalheTitulo.h"

#include <exception>

namespace {

// The invoice's columns as every set of Q_NotaEntrada lists them.
const QString kColunasNota = QStringLiteral(
    " N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA AS NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,"
    " CASE WHEN N.ID_CATEGORIA_NOTA_ENTRADA IS NULL THEN NULL"
    "      ELSE N.ID_CATEGORIA_NOTA_ENTRADA || ' - ' || CAT.DESCRICAO END AS DESC_CATEGORIA,"
    " N.VALOR_TOTAL,");
// The outer join keeps invoices that have no category. The fragment relies on the alias N, so it
// must follow the join that introduces NOTA_ENTRADA.
const QString kCategoria = QStringLiteral(
    " LEFT JOIN TORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.ID_CATEGORIA_NOTA_ENTRADA = N.ID_CATEGORIA_NOTA_ENTRADA");

// The advance title of Q_Total's sources 1 to 4 and 6: an advance not refused, with a cost line
// of an existing commitment, that pays no travel advance.
const QString kAdiantamento = QStringLiteral(
    " T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'"
    " AND EXISTS (SELECT 1 FROM TORVA_FIN.CUSTO_TITULO_PAGAR C"
    "              JOIN TORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO"
    "             WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
    " AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ADIANTAMENTO_VIAGEM AV"
    "                  WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");

} // namespace

// Invoices are reached by three routes: directly from the title when the invoice has no
// instalments, through the instalment the title pays, or through a settlement that names the title
// as a form of payment. The advance differs by route. In the second it is the sum of the invoice's
// instalments paid by advance titles: if an advance paid 300 and this title 700, the row shows
// VALOR_PAGO 700 and ADIANTAMENTO 300.
QString SqlNotaEntrada()
{
    // The list of purchase orders is cut to 250 characters. The settlement branch does not use
    // this piece; it shows the cattle order and the settlement's date instead.
    const QString ordemCompra = QStringLiteral(
        " SUBSTR(TORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA), 1, 250)"
        " AS ORDEM_COMPRA");
    // Keeps titles that belong to a settlement out of the first two branches. UNION ALL removes no
    // duplicates, so without this an invoice could be listed both directly and through its
    // settlement.
    const QString semAcerto = QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.ACERTO_FORMA_PAGAMENTO AF"
        "                  WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");
    // The column list ends with a comma and has to be followed by more columns. The three branches
    // must go on giving payment, advance and purchase order in this order, because a UNION matches
    // columns by position and takes their names from the first branch.
    return QStringLiteral("SELECT /*PRG #4044*/") + kColunasNota +
           QStringLiteral(
               " N.VALOR_TOTAL AS VALOR_PAGO,"
               " CASE WHEN T.ORIGEM = 'A' THEN T.VALOR ELSE 0 END AS ADIANTAMENTO,") +
           ordemCompra +
           QStringLiteral(
               " FROM TORVA_FIN.TITULO_PAGAR T"
               " JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA") +
           kCategoria +
           QStringLiteral(
               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"
               " AND NOT EXISTS (SELECT 1 FROM TORVA_MAT.VENCIMENTOS_NOTA V"
               "                  WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)") +
           semAcerto +
           QStringLiteral(" UNION ALL SELECT") + kColunasNota +
           QStringLiteral(
               " V.VALOR_PAGO,"
               " NVL((SELECT SUM(VA.VALOR_PAGO) FROM TORVA_MAT.VENCIMENTOS_NOTA VA"
               "       JOIN TORVA_FIN.TITULO_PAGAR TA ON TA.SEQUENCIAL_TITULO_PAGAR = VA.SEQUENCIAL_TITULO_PAGAR"
               "      WHERE VA.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND TA.ORIGEM = 'A'), 0) AS ADIANTAMENTO,") +
           ordemCompra +
           QStringLiteral(
               " FROM TORVA_FIN.TITULO_PAGAR T"
               " JOIN TORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
               " JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA") +
           kCategoria + QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR") + semAcerto +
           QStringLiteral(" UNION ALL SELECT") + kColunasNota +
           QStringLiteral(
               " N.VALOR_TOTAL AS VALOR_PAGO,"
               " NVL((SELECT SUM(AC2.VALOR_ADIANTAMENTO) FROM TORVA_PEC.ACERTO AC2"
               "       JOIN TORVA_PEC.ACERTO_NOTA_FISCAL ANF2 ON ANF2.ID_ACERTO = AC2.ID_ACERTO"
               "       JOIN TORVA_MAT.NOTA_ENTRADA N2 ON N2.SEQUENCIAL_NOTA_ENTRADA = ANF2.SEQUENCIAL_NOTA_ENTRADA"
               "      WHERE AC2.ID_ACERTO = AC.ID_ACERTO), 0) AS ADIANTAMENTO,"
               " AC.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(AC.DATA, 'DD/MM/YYYY') AS ORDEM_COMPRA"
               " FROM TORVA_PEC.ACERTO_FORMA_PAGAMENTO AF"
               " JOIN TORVA_PEC.ACERTO AC ON AC.ID_ACERTO = AF.ID_ACERTO"
               " JOIN TORVA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = AC.ID_ACERTO"
               " JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA") +
           kCategoria + QStringLiteral(" WHERE AF.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
}

QString SqlParametros()
{
    // A null or zero company opens the filter to every company's row, and MAX then takes the
    // highest count. A row without a count weighs as 1, so counts of NULL and 3 give 3. Being an
    // aggregate, the statement returns one row even when nothing matches, with a null value.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ MAX(NVL(P.QTDE_APROVACAO_FINANCEIRA, 1)) AS QTDE_APROVACAO_FINANCEIRA"
        " FROM TORVA_FIN.PARAMETROS P"
        " WHERE (P.CODIGO_EMPRESA = :codigo_empresa OR NVL(:codigo_empresa, 0) = 0)");
}

QString SqlCotacao()
{
    // For origin 'T' the first column repeats the rate passed in :VALOR; for other origins it is
    // the index's value. The second column is the index's value either way. Despite its name,
    // :HOJE is whatever date the caller binds, and AbreCotacao binds the issue date.
    return QStringLiteral(
        "SELECT /*PRG #4044*/"
        " CASE WHEN :ORIGEM = 'T' THEN CAST(:VALOR AS numeric)"
        "      ELSE TORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END AS VALOR_CAMBIO,"
        " TORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) AS COTACAO_HOJE FROM DUAL");
}

// Stacks six sources of movements for one advance and sums them. They cover reimbursements,
// instalments paid, the remainder closed by the configured occurrence, a single invoice without
// instalments, payments made with the advance, and a bare row so that an unused advance still
// appears. The fifth source filters by key alone and does not apply the conditions of
// kAdiantamento. The outer grouping is by advance value, so the sources add up into one row only
// while they report the same value.
QString SqlTotal()
{
    // An advance of 1000 with instalments of 400 and 150 reimbursed leaves 1000 - (400 + 150) =
    // 450. If it also has the configured occurrence, the third source adds the 600 not covered by
    // instalments, so compensation alone reaches 1000. An invoice of 1200 linked directly counts
    // only 1000, since LEAST caps it at the advance. Reimbursement counts just the part of the
    // receivable that is no longer open.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ X.VALOR_ADIANTAMENTO, SUM(NVL(X.COMPENSADO, 0)) AS T_COMPENSADO,"
        " SUM(NVL(X.RESARCIDO, 0)) AS T_RESARCIDO,"
        " X.VALOR_ADIANTAMENTO - (SUM(NVL(X.COMPENSADO, 0)) + SUM(NVL(X.RESARCIDO, 0))) AS SALDO"
        " FROM ("
        /*TITULOS RESARCIDOS*/
        " SELECT A.VALOR_ADIANTAMENTO, CAST(NULL AS numeric) AS COMPENSADO,"
        "  R.VALOR - TORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER, SYSDATE) AS RESARCIDO"
        "  FROM TORVA_FIN.TITULO_PAGAR T"
        "  JOIN TORVA_FIN.ADIANTAMENTO_FORNECEDOR A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        "  JOIN TORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR"
        "  JOIN TORVA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER"
        "  WHERE") + kAdiantamento + QStringLiteral(
        /*COMPENSADOS*/
        " UNION ALL SELECT T.VALOR, V.VALOR_PAGO, NULL"
        "  FROM TORVA_FIN.TITULO_PAGAR T"
        "  JOIN TORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        "  WHERE") + kAdiantamento + QStringLiteral(
        /*COMPENSADO COM OCORRENCIA*/
        " UNION ALL SELECT T.VALOR, T.VALOR - NVL((SELECT SUM(V.VALOR_PAGO) FROM TORVA_MAT.VENCIMENTOS_NOTA V"
        "                                       WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0), NULL"
        "  FROM TORVA_FIN.TITULO_PAGAR T"
        "  WHERE") + kAdiantamento + QStringLiteral(
        "  AND EXISTS (SELECT 1 FROM TORVA_FIN.HISTORICO_OCORRENCIA H"
        "               JOIN TORVA_FIN.PARAMETROS P ON P.OCORRENCIA_ADIANTAMENTO = H.ID_OCORRENCIA_PAGAR"
        "              WHERE H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        "                AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA)"
        /*COMPENSADOS COM UMA NOTA*/
        " UNION ALL SELECT T.VALOR, LEAST(N.VALOR_TOTAL, T.VALOR), NULL"
        "  FROM TORVA_FIN.TITULO_PAGAR T"
        "  JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
        "  WHERE") + kAdiantamento + QStringLiteral(
        "  AND NOT EXISTS (SELECT 1 FROM TORVA_MAT.VENCIMENTOS_NOTA V"
        "                   WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
        /*COMPENSADOS TIPO BAIXA*/
        " UNION ALL SELECT T.VALOR, P.VALOR_PAGO, NULL"
        "  FROM TORVA_FIN.TITULO_PAGAR T"
        "  JOIN TORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P ON P.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR"
        "  WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"
        /* an advance with neither invoice nor reimbursement still shows its totals */
        " UNION ALL SELECT T.VALOR, NULL, NULL"
        "  FROM TORVA_FIN.TITULO_PAGAR T"
        "  WHERE") + kAdiantamento + QStringLiteral(
        "  AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL"
        "  AND NOT EXISTS (SELECT 1 FROM TORVA_FIN.ADIANTAMENTO_FORNECEDOR A"
        "                   JOIN TORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR"
        "                     ON AR.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR"
        "                  WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
        " ) X GROUP BY X.VALOR_ADIANTAMENTO");
}

QString SqlTipoBaixa()
{
    // Here :CHAVE is the advance and the rows are the titles paid with it. SqlTitulosAdiantamento
    // reads the same table from the other side.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ P.SEQUENCIAL_TITULO_PAGAR AS \"Chave\", T.NUMERO_TITULO AS \"Número\","
        " F.RAZAO_SOCIAL AS \"Fornecedor\", T.DATA_BAIXA AS \"Data Baixa\", P.VALOR_PAGO"
        " FROM TORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P"
        " LEFT JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR"
        " LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = P.CODIGO_FORNECEDOR"
        " WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE ORDER BY P.SEQUENCIAL_TITULO_PAGAR");
}

QString SqlTitulosAdiantamento()
{
    // Here :CHAVE is the paid title and the rows are the advances used on it. The window sum
    // repeats the overall total on each row without grouping them: payments of 200 and 300 both
    // show TOTAL_PAGO 500.
    return QStringLiteral(
        "SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR AS \"Chave\", A.NUMERO_TITULO AS \"Número Título\","
        " A.VALOR, A.DATA_BAIXA AS \"Data Baixa\", A.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL AS \"Fornecedor\","
        " P.VALOR_PAGO, SUM(P.VALOR_PAGO) OVER () AS TOTAL_PAGO"
        " FROM TORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P"
        " JOIN TORVA_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO"
        " LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR"
        " WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY A.SEQUENCIAL_TITULO_PAGAR");
}

namespace {

// The titles of one side of a conversion (`lado` the item's column of that side), with `valor`.
QString conversao(const QString& lado, const QString& valor, bool distintos)
{
    // The side and the value are inserted as SQL text, not bound, so they must be fixed column
    // names such as the two callers pass. The title's company has to equal the conversion's. ORDER
    // BY 2 means the supplier's name, so inserting a column before it would change the order.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ %1 T.SEQUENCIAL_TITULO_PAGAR AS \"Chave\", F.RAZAO_SOCIAL AS \"Fornecedor\","
               " T.DATA_EMISSAO AS \"Emissão\", T.DATA_VENCIMENTO AS \"Vencimento\", %2 AS \"Valor\","
               " T.CODIGO_EMPRESA_LOCAL AS \"Local\", T.CODIGO_EMPRESA AS \"Empresa\","
               " T.NUMERO_TITULO AS \"Número Título\", C.SEQUENCIAL_CONVERSAO AS \"Conversão\", C.DATA AS \"Data\","
               " E.CODIGO_ESPECIE AS \"Esp\", C.VALOR AS VALOR_CONVERSAO"
               " FROM TORVA_FIN.CONVERSAO_TITULO_PAGAR C"
               " JOIN TORVA_FIN.ITEM_CONVERSAO_PAGAR I ON I.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO"
               " JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.%3"
               "  AND T.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
               " LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
               " LEFT JOIN TORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
               " WHERE C.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO ORDER BY 2")
        .arg(distintos ? QStringLiteral("DISTINCT") : QString(), valor, lado);
}

} // namespace

QString SqlConversaoOrigem()
{
    // The value is the item's own, the part of the title that was converted. Repeated rows are
    // kept because two items of equal value are still two amounts.
    return conversao(QStringLiteral("SEQUENCIAL_TITULO_ORIGEM"), QStringLiteral("I.VALOR"), false);
}

QString SqlConversaoDestino()
{
    // A destination title may be named by several items, and its full value would then repeat.
    // DISTINCT reduces three items leading to the same title to one row.
    return conversao(QStringLiteral("SEQUENCIAL_TITULO_DESTINO"), QStringLiteral("T.VALOR"), true);
}

qint64 ConversaoDoTitulo(qint64 chave)
{
    // The title may stand on either side of a conversion; when it took part in several, the
    // highest number wins.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/ MAX(I.SEQUENCIAL_CONVERSAO) FROM TORVA_FIN.ITEM_CONVERSAO_PAGAR I"
        " WHERE I.SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR I.SEQUENCIAL_TITULO_DESTINO = :CHAVE"));
    q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q->Open();
    // MAX gives one row even without a match, so the test is for a null value and not for an empty
    // result; 0 tells the caller there is no conversion.
    return q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
}

TotaisAdiantamento TotaisDoAdiantamento(qint64 chave)
{
    auto q = consultaTitulos(SqlTotal());
    q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q->Open();
    TotaisAdiantamento t;
    // Leaves temLinha unset, so a title without advance totals can be told apart from an advance
    // whose totals are zero.
    if (q->IsEmpty())
        return t;
    t.temLinha = true;
    t.valorAdiantamento = q->FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat();
    t.compensado = q->FieldByName(QStringLiteral("T_COMPENSADO")).AsFloat();
    t.resarcido = q->FieldByName(QStringLiteral("T_RESARCIDO")).AsFloat();
    t.saldo = q->FieldByName(QStringLiteral("SALDO")).AsFloat();
    return t;
}

Cotacao CotacaoDoTitulo(const QString& origem, double valorCambio, qint64 codigoIndice, const QDate& emissao)
{
    auto q = consultaTitulos(SqlCotacao());
    return AbreCotacao(*q, origem, valorCambio, codigoIndice, emissao);
}

Cotacao AbreCotacao(cg::Query& q, const QString& origem, double valorCambio, qint64 codigoIndice, const QDate& emissao)
{
    // Closing first lets the same query serve one title after another: the new parameters take
    // effect with the Open below. The query must already hold the text of SqlCotacao, since its
    // parameters are looked up by name.
    q.Close();
    q.ParamByName(QStringLiteral("ORIGEM")).setAsString(origem);
    q.ParamByName(QStringLiteral("VALOR")).setAsFloat(valorCambio);
    q.ParamByName(QStringLiteral("CODIGO_INDICE")).setAsInteger(codigoIndice);
    // An invalid date is sent as null. Clearing the parameter also keeps the date of an earlier
    // title from being used again.
    if (emissao.isValid())
        q.ParamByName(QStringLiteral("HOJE")).setAsDate(emissao);
    else
        q.ParamByName(QStringLiteral("HOJE")).Clear();
    q.Open();
    // Read by position: the rate to apply, then the index's rate. Selecting from DUAL gives one
    // row, so there is no test for an empty result.
    return {q.Fields(0).AsFloat(), q.Fields(1).AsFloat()};
}

bool MostraFechamentoCambio(qint64 codigoIndice)
{
    try {
        const std::optional<qint64> nacional = MoedaNacional();
        // Without a national currency the answer is also false. If the national code is 1, a title
        // in index 2 shows the panel and one in index 1 does not.
        return nacional && *nacional != codigoIndice;
    } catch (const std::exception&) {
        return false; // any error reading it hides the panel
    }
}
