/*
 * Builds the SQL and reads the values that the payment receipts of payable titles print. The
 * statements are assembled from shared text fragments, so the payee rule, the selection filter and
 * the payment rows stay alike across them. SelecionaTitulosRecibo must run first: it writes the
 * chosen title keys under key 0 of CLAUSULA_IN, and the payee statements take their titles from
 * there and not from a parameter. LeReciboFavorecido then gathers what one payee's receipt needs,
 * choosing the history or the payment-form statement by layout. The date check, the refusal and
 * the wordings are plain functions of their arguments.
 */
#include "payables/core/ReciboTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "framework/routines/U_RotinasBanco.h"

namespace {

// The payee of a title: its customer when it has one, else its supplier.
const QString kFavorecido = QStringLiteral("COALESCE(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR)");
// Expects the title table or view under the alias T. The rows with CHAVE 0 are shared by the
// receipt statements, so one that runs before SelecionaTitulosRecibo works on whatever an earlier
// selection left there.
const QString kSelecionados = QStringLiteral(
    "T.SEQUENCIAL_TITULO_PAGAR IN (SELECT CI.NUMERO FROM TORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 0)");

// The payee's columns of Q_Recibo and Q_Recibo_layoutA; the title is T.
const QString kColunasFavorecido = QStringLiteral(
    " CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.TIPO_PESSOA ELSE F.TIPO_PESSOA END AS TIPO_PESSOA,"
    " CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END AS RAZAO_SOCIAL,"
    " CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN TRIM(NVL(C.ENDERECO, '') || ' ' || NVL(C.NUMERO, ''))"
    "      ELSE TRIM(NVL(F.ENDERECO, '') || ' ' || NVL(F.NUMERO, '')) END AS ENDERECO,"
    " CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.UF ELSE F.UF END AS UF,"
    " CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CIDADE ELSE F.CIDADE END AS CIDADE,"
    " CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END AS CNPJ,"
    " CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.FONE ELSE F.FONE END AS FONE,"
    " CASE WHEN T.CODIGO_CLIENTE IS NULL THEN F.CODIGO_BANCO END AS BANCO,"
    " CASE WHEN T.CODIGO_CLIENTE IS NULL THEN NVL(CAST(F.CODIGO_AGENCIA AS varchar), '') || '-' || NVL(F.DIGITO_AGENCIA, '') END AS AGENCIA,"
    " CASE WHEN T.CODIGO_CLIENTE IS NULL THEN NVL(F.CONTA_CORRENTE, '') || '-' || NVL(F.DIGITO_CONTA_CORRENTE, '') END AS CONTA,");
// Both joins are LEFT because a title may carry only one of the two codes, and an inner join would
// drop it. kColunasFavorecido reads C and F from here, so the two fragments must be used together.
// When a title has both codes the customer's data win, and the bank, agency and account columns
// stay null.
const QString kJuncaoFavorecido = QStringLiteral(
    " LEFT JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
    " LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR");
// The tax number formatted by the person type of the column TIPO_PESSOA of `x`.
QString cgcFormatado(const QString& x)
{
    // Every %1 is replaced, so `x` must be an alias whose rows expose TIPO_PESSOA and CNPJ. Only
    // 'J' takes the CNPJ format; a null or other person type falls to the CPF one.
    return QStringLiteral("CASE WHEN %1.TIPO_PESSOA = 'J' THEN TORVA.FORMATA_CNPJ(%1.CNPJ)"
                          " ELSE TORVA.FORMATA_CPF(%1.CNPJ) END AS CGC").arg(x);
}

// The paid rows of the selected titles of one payee: payments, invoice payments, reversals (once
// by the reversed movement, once by the generated one) and the amount occurrences; columns
// CODIGO_TIPO_BAIXA, TIPO (description), DOCUMENTO, DATA and VALOR_LIQUIDO.
QString pagamentosDoFavorecido()
{
    // %1 stands for the alias of the payment table and is filled by titulo.arg in each branch
    // below. The inner join does the filtering: a payment whose title is not selected, or belongs
    // to another payee, gives no row. The payee is compared through COALESCE, so
    // :codigo_fornecedor must hold the customer code when the title has one, as SqlRecibo returns
    // it in CODIGO_FORNECEDOR.
    const QString titulo = QStringLiteral(" JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = %1.SEQUENCIAL_TITULO_PAGAR"
                                          " AND ") + kSelecionados + QStringLiteral(" AND ") + kFavorecido +
                           QStringLiteral(" = :codigo_fornecedor");
    // NVL turns a missing movement into text: without an MB row the result is '(0) 0', where a
    // bare concatenation would give null.
    const QString movimento = QStringLiteral("'(' || NVL(MB.ESPECIE, '0') || ') ' || NVL(MB.DOCUMENTO, '0')");
    // UNION ALL keeps equal rows apart: two identical payments of 50.00 stay two rows and sum to
    // 100.00, where UNION would fold them into one. The first branch names the columns, so the
    // others must keep its order and types. The occurrence amount is text in Brazilian notation:
    // '1.234,50' first loses its dots, '1234,50', then the comma becomes a point, 1234.50.
    // Swapping the two replacements would remove the decimal point as well.
    return QStringLiteral(
               "SELECT P.CODIGO_TIPO_BAIXA, TB.DESCRICAO AS TIPO, ") + movimento +
           QStringLiteral(" AS DOCUMENTO, P.DATA_PAGAMENTO AS DATA, P.VALOR_LIQUIDO"
                          " FROM TORVA_FIN.PAGAMENTO_TITULO P") + titulo.arg(QStringLiteral("P")) +
           QStringLiteral(" LEFT JOIN TORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
                          " LEFT JOIN TORVA_FIN.MOVIMENTO_BANCARIO MB"
                          "   ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"
                          " UNION ALL SELECT PF.CODIGO_TIPO_BAIXA, TB.DESCRICAO,"
                          " '(' || ES.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO, PF.DATA_PAGAMENTO, PF.VALOR_LIQUIDO"
                          " FROM TORVA_FIN.PAGAMENTO_FATURA PF") + titulo.arg(QStringLiteral("PF")) +
           QStringLiteral(" LEFT JOIN TORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA"
                          " LEFT JOIN TORVA_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
                          " UNION ALL SELECT EPT.CODIGO_TIPO_BAIXA, TB.DESCRICAO, ") + movimento +
           QStringLiteral(", MB.DATA, EPT.VALOR_LIQUIDO"
                          " FROM TORVA_FIN.ESTORNO_PAGAMENTO_TITULO EPT") + titulo.arg(QStringLiteral("EPT")) +
           QStringLiteral(" JOIN TORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO"
                          " JOIN TORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_ESTORNADO"
                          " LEFT JOIN TORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = EPT.CODIGO_TIPO_BAIXA"
                          " UNION ALL SELECT EPT.CODIGO_TIPO_BAIXA, TB.DESCRICAO, ") + movimento +
           QStringLiteral(", EP.DATA, EPT.VALOR_LIQUIDO"
                          " FROM TORVA_FIN.ESTORNO_PAGAMENTO_TITULO EPT") + titulo.arg(QStringLiteral("EPT")) +
           QStringLiteral(" JOIN TORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO"
                          " JOIN TORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.ID_MOVIMENTO_GERADO"
                          " LEFT JOIN TORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = EPT.CODIGO_TIPO_BAIXA"
                          " UNION ALL SELECT NULL, O.DESCRICAO, '(OCOR.)', H.DATA,"
                          " CAST(REPLACE(REPLACE(TRIM(H.COMPLEMENTO), '.', ''), ',', '.') AS numeric)"
                          " FROM TORVA_FIN.HISTORICO_OCORRENCIA H") + titulo.arg(QStringLiteral("H")) +
           QStringLiteral(" JOIN TORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
                          " AND O.COMPLEMENTO = 1 AND O.TIPO_COMPLEMENTO = 'N' AND O.ATUALIZA_TITULO = 1"
                          " AND O.CAMPO_MODIFICACAO = 'A'");
}

// The payments and invoice payments of one title T by a settlement type that pays.
QString pagamentosQuePagam(const QString& tabela)
{
    // The table name is placed into the text and not bound, so it must come from the code. The
    // table needs CODIGO_TIPO_BAIXA, DATA_PAGAMENTO and SEQUENCIAL_TITULO_PAGAR. The inner join
    // also drops payments whose settlement type has no row in TIPO_BAIXA.
    return QStringLiteral("SELECT X.DATA_PAGAMENTO FROM %1 X JOIN TORVA_FIN.TIPO_BAIXA TB"
                          " ON TB.CODIGO_TIPO_BAIXA = X.CODIGO_TIPO_BAIXA AND TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')"
                          " WHERE X.SEQUENCIAL_TITULO_PAGAR = :CHAVE")
        .arg(tabela);
}

} // namespace

// The comparison ignores outer blanks but not case: ' LAYOUT_B ' gives B, 'layout_b' gives the
// default. An empty text ends at the default too, which LeLayoutRecibo relies on when the
// configuration has no row.
LayoutRecibo LayoutDoRecibo(const QString& valor)
{
    const QString v = valor.trimmed();
    if (v == QLatin1String("LAYOUT_B"))
        return LayoutRecibo::B;
    if (v == QLatin1String("LAYOUT_C"))
        return LayoutRecibo::C;
    if (v == QLatin1String("LAYOUT_D"))
        return LayoutRecibo::D;
    if (v == QLatin1String("LAYOUT_E"))
        return LayoutRecibo::E;
    if (v == QLatin1String("LAYOUT_F"))
        return LayoutRecibo::F;
    return LayoutRecibo::Padrao;
}

LayoutRecibo LeLayoutRecibo()
{
    auto q = consultaTitulos(QStringLiteral("SELECT /*PRG #4043*/ IMPRIME_RECIBO_PAGAR FROM TORVA.CONFIG_TORVA"));
    q->Open();
    return LayoutDoRecibo(q->IsEmpty() ? QString() : q->Fields(0).AsString());
}

// Some aliases differ from what they hold: FAX carries FONE, "Filial" the street and number,
// "Endereço" the city and CEP. PostgreSQL keeps the case and accent of quoted names, so whatever
// reads them must use this exact spelling. NVL keeps a missing part from making the joined text
// null: without a CEP the city is followed by a bare '-'.
QString SqlEmpresaReport()
{
    return QStringLiteral(
        "SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF,"
        " TRIM(NVL(E.ENDERECO, '') || ' ' || NVL(E.NUMERO, '')) AS \"Filial\", NVL(E.CIDADE, '') || '-' || NVL(E.CEP, '') AS \"Endereço\", E.CIDADE,"
        " NVL(E.CIDADE, '') || ' - ' || NVL(E.UF, '') AS CIDADE_UF, E.FONE AS FAX, E.CGC,"
        " CASE WHEN E.TIPO_PESSOA = 'J' THEN TORVA.FORMATA_CNPJ(E.CGC) ELSE TORVA.FORMATA_CPF(E.CGC) END AS CGC_FORMATADO,"
        " E.INSCRICAO_ESTADUAL,"
        " TORVA.FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF) AS INSCRICAO_ESTADUAL_FORMATADO"
        " FROM TORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

// Shares its columns and aliases with SqlEmpresaReport except CGC_FORMATADO and
// INSCRICAO_ESTADUAL_FORMATADO; here CGC and INSCRICAO_ESTADUAL come only as stored.
QString SqlFirma()
{
    return QStringLiteral(
        "SELECT /*PRG #4043*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF,"
        " TRIM(NVL(E.ENDERECO, '') || ' ' || NVL(E.NUMERO, '')) AS \"Filial\", NVL(E.CIDADE, '') || '-' || NVL(E.CEP, '') AS \"Endereço\", E.CIDADE,"
        " NVL(E.CIDADE, '') || ' - ' || NVL(E.UF, '') AS CIDADE_UF, E.FONE AS FAX, E.CGC, E.INSCRICAO_ESTADUAL"
        " FROM TORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

// Works in two levels: the inner statement computes amounts per title, the outer one adds them up.
// Fine and daily interest start only after the original due date: 10 days late at a MORA_DIARIA of
// 1.50 gives 15.00. DESCONTO_DIARIO is the opposite case, multiplied by the days still to go. The
// cast to pg_catalog.date drops the time, so a subtraction gives whole days. Under LAYOUT_C and
// LAYOUT_D a title also needs a row in PAGAMENTO_TITULO on the day of :data.
QString SqlRecibo()
{
    // Per title; today is the workstation's date, the settlement date (or today) ends the discount.
    const QString porTitulo = QStringLiteral(
        "SELECT ") + kFavorecido + QStringLiteral(" AS CODIGO_FORNECEDOR,") + kColunasFavorecido + QStringLiteral(
        " EM.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA, EM.CIDADE AS CIDADE_EMPRESA,"
        " NVL(T.VALOR, 0) AS VALOR, TORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) AS VALOR_LIQUIDO,"
        " CASE WHEN CURRENT_DATE > CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date) THEN NVL(T.MULTA, 0) ELSE 0 END AS MULTA,"
        " CASE WHEN CURRENT_DATE > CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date)"
        "      THEN (CURRENT_DATE - CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date)) * NVL(T.MORA_DIARIA, 0) ELSE 0 END AS MORA,"
        " NVL(T.VALOR_JUROS, 0) AS VALOR_JUROS,"
        " CASE WHEN T.VALOR = TORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR) THEN 0"
        "      ELSE (COALESCE(CAST(T.DATA_BAIXA AS pg_catalog.date), CURRENT_DATE) - CAST(T.DATA_VENCIMENTO AS pg_catalog.date))"
        "           * NVL(T.DESCONTO, 0) END AS DESCONTO,"
        " NVL(T.ABATIMENTO, 0) AS ABATIMENTO,"
        " CASE WHEN CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date) > CURRENT_DATE"
        "      THEN NVL(T.DESCONTO_DIARIO, 0) * (CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date) - CURRENT_DATE)"
        "      ELSE 0 END AS DESCONTO_DIARIO,"
        " CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 1 ELSE 0 END AS BAIXA_LIQUIDADA,"
        " TO_CHAR(COALESCE(CAST(:data AS pg_catalog.date), CURRENT_DATE), 'DD') || ' de '"
        "   || TRIM(TORVA.MES_EXTENSO(COALESCE(CAST(:data AS pg_catalog.date), CURRENT_DATE))) || ' de '"
        "   || TO_CHAR(COALESCE(CAST(:data AS pg_catalog.date), CURRENT_DATE), 'YYYY') AS ATUAL_EMISSAO"
        " FROM TORVA_FIN.TITULO_PAGAR T") + kJuncaoFavorecido + QStringLiteral(
        " JOIN TORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
        " WHERE ") + kSelecionados + QStringLiteral(
        " AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS EP)"
        " AND (NVL((SELECT CT.IMPRIME_RECIBO_PAGAR FROM TORVA.CONFIG_TORVA CT LIMIT 1), ' ')"
        "        NOT IN ('LAYOUT_C', 'LAYOUT_D')"
        "      OR EXISTS (SELECT 1 FROM TORVA_FIN.PAGAMENTO_TITULO PG"
        "                  WHERE PG.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        "                    AND CAST(PG.DATA_PAGAMENTO AS pg_catalog.date) = CAST(:data AS pg_catalog.date)))");
    // BAIXA_LIQUIDADA is part of the grouping, so a payee with settled and open titles gets
    // separate rows, the settled one first. VALOR_TOTAL is the row's own sum, while VALOR_TITULO
    // adds up the payee's rows after grouping: 100 settled and 50 open give totals of 100 and 50,
    // and 150 on both. A plain column added here must also go into GROUP BY, where it can split a
    // payee into more rows.
    return QStringLiteral(
               "SELECT /*PRG #4043*/ X.CODIGO_FORNECEDOR, X.TIPO_PESSOA, X.RAZAO_SOCIAL AS RAZAO_SOCIAL_FORNECEDOR,"
               " X.ENDERECO AS ENDERECO_FORNECEDOR, X.UF, X.CIDADE AS CIDADE_FORNECEDOR, X.CNPJ, X.FONE, X.BANCO,"
               " X.AGENCIA, X.CONTA, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA, X.BAIXA_LIQUIDADA, X.ATUAL_EMISSAO,"
               " SUM(X.VALOR_LIQUIDO) AS VALOR_LIQUIDO, ") + cgcFormatado(QStringLiteral("X")) + QStringLiteral(","
               " SUM(X.MULTA + X.MORA + X.VALOR_JUROS) AS ACRESCIMOS,"
               " SUM(X.DESCONTO + X.ABATIMENTO + X.DESCONTO_DIARIO) AS DESCONTOS,"
               " SUM(X.VALOR) AS VALOR_TOTAL,"
               " SUM(SUM(X.VALOR)) OVER (PARTITION BY X.CODIGO_FORNECEDOR) AS VALOR_TITULO,"
               " TORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(X.CODIGO_FORNECEDOR, CAST(:data AS timestamp)) AS NUMERO_TITULO,"
               " TRIM(TORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(X.CODIGO_FORNECEDOR, CAST(:data AS timestamp))) AS EMISSAO,"
               " TORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(X.CODIGO_FORNECEDOR, CAST(:data AS timestamp)) AS VENCIMENTO,"
               " TRIM(TORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(X.CODIGO_FORNECEDOR, CAST(:data AS timestamp)))"
               "   AS OBSERVACAO"
               " FROM (") + porTitulo + QStringLiteral(") X"
               " GROUP BY X.CODIGO_FORNECEDOR, X.TIPO_PESSOA, X.RAZAO_SOCIAL, X.ENDERECO, X.UF, X.CIDADE, X.CNPJ, X.FONE,"
               " X.BANCO, X.AGENCIA, X.CONTA, X.RAZAO_SOCIAL_EMPRESA, X.CIDADE_EMPRESA, X.BAIXA_LIQUIDADA, X.ATUAL_EMISSAO"
               " ORDER BY X.CODIGO_FORNECEDOR, X.BAIXA_LIQUIDADA DESC");
}

QString SqlPagamento()
{
    // SUM over no rows is null; NVL turns it into 0, so a payee without payments reads as nothing
    // paid.
    return QStringLiteral("SELECT /*PRG #4043*/ NVL(SUM(R.VALOR_LIQUIDO), 0) AS valor_pago FROM (") +
           pagamentosDoFavorecido() + QStringLiteral(") R");
}

QString SqlFormaPagamento()
{
    // RPAD pads and also cuts: a description beyond 30 characters or a document beyond 35 loses
    // its end. The ordering names R.DATA, the real date, because the output column DATA is a text
    // that begins with the day and would sort by it.
    return QStringLiteral(
               "SELECT /*PRG #4043*/ 'Tipo: ' || RPAD(NVL(R.TIPO, ' '), 30) AS TIPO,"
               " 'Documento: ' || RPAD(R.DOCUMENTO, 35) AS DOCUMENTO,"
               " 'Data: ' || TO_CHAR(R.DATA, 'DD/MM/YYYY') AS DATA,"
               " 'Valor : ' || TORVA.NUMERO_BR(R.VALOR_LIQUIDO) AS VALOR"
               " FROM (") + pagamentosDoFavorecido() + QStringLiteral(") R ORDER BY R.DATA");
}

// `linhas` goes into the result twice, once counted per title for qtd_baixas and once as the
// printed lines. Its two branches must keep the same columns in the same order. FATURA is 1 for
// invoice payments, which carry bank '0', an empty bank name and the title's number as document.
// The day is not filtered inside `linhas`, so the count sees the payments of every day.
QString SqlHistoricoPagamento()
{
    // The payee's selected titles' payments of the day by a type that pays, with bank, document
    // and currency; invoice payments in the title's currency (the first foreign one) or the
    // national one.
    const QString linhas = QStringLiteral(
        "SELECT P.SEQUENCIAL_TITULO_PAGAR, P.DATA_PAGAMENTO, P.VALOR_LIQUIDO, P.OBSERVACAO, TB.CODIGO_TIPO_BAIXA,"
        " TB.DESCRICAO AS TIPO, CAST(AG.CODIGO_BANCO AS text) AS BANCO, BC.NOME AS NOME_BANCO,"
        " NVL(MB.DOCUMENTO, '0') AS DOCUMENTO, I.CIFRA, 0 AS FATURA"
        " FROM TORVA_FIN.PAGAMENTO_TITULO P"
        " JOIN TORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA"
        " LEFT JOIN TORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"
        " LEFT JOIN TORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE"
        " LEFT JOIN TORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
        " LEFT JOIN TORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = AG.CODIGO_BANCO"
        " LEFT JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO"
        " WHERE TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')"
        " UNION ALL SELECT PF.SEQUENCIAL_TITULO_PAGAR, PF.DATA_PAGAMENTO, PF.VALOR_LIQUIDO, PF.OBSERVACAO,"
        " TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO, '0', '', T2.NUMERO_TITULO, I.CIFRA, 1"
        " FROM TORVA_FIN.PAGAMENTO_FATURA PF"
        " JOIN TORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA"
        " JOIN TORVA_FIN.TITULO_PAGAR T2 ON T2.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR"
        " LEFT JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE ="
        "   CASE WHEN T2.CODIGO_INDICE = (SELECT CT.MOEDA_ESTRANGEIRA1 FROM TORVA.CONFIG_TORVA CT LIMIT 1)"
        "        THEN T2.CODIGO_INDICE ELSE (SELECT CT.MOEDA_NACIONAL FROM TORVA.CONFIG_TORVA CT LIMIT 1) END"
        " WHERE TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')");
    // Window functions run after WHERE, so total_valor_liquido and COUNT(*) OVER see only the
    // day's rows, while qtd_baixas counts all days. With 100 paid yesterday and 50 and 30 today on
    // one title, the total is 80 on both rows, qtd_baixas is 3, and each line ends with its own
    // 'no valor de' text. A title's single payment of the day, when not an invoice payment, goes
    // without that text. Settlement type 29 prints no document number.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ L.DATA_PAGAMENTO AS \"Data_Pagamento\", T.DATA_BAIXA AS \"Data_Baixa\","
               " SUM(L.VALOR_LIQUIDO) OVER () AS total_valor_liquido,"
               " (SELECT COUNT(*) FROM (") + linhas + QStringLiteral(") Q WHERE Q.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
               "   AS qtd_baixas,"
               " CASE WHEN L.CODIGO_TIPO_BAIXA = 29 THEN L.TIPO || ' do Banco ' || NVL(L.BANCO, '0') || ' - ' || NVL(L.NOME_BANCO, '')"
               "      ELSE L.TIPO || ' Nº ' || L.DOCUMENTO || ' do Banco ' || NVL(L.BANCO, '0') || ' - ' || NVL(L.NOME_BANCO, '') END"
               " || CASE WHEN L.FATURA = 1 OR COUNT(*) OVER (PARTITION BY L.SEQUENCIAL_TITULO_PAGAR) > 1"
               "         THEN ' no valor de ' || NVL(L.CIFRA, '') || TORVA.NUMERO_BR(L.VALOR_LIQUIDO) ELSE '' END AS DESCRICAO,"
               " T.SEQUENCIAL_TITULO_PAGAR AS sequencial_titulo_pagar,"
               " 'Título No. ' || T.NUMERO_TITULO || ': ' AS NUMERO_TITULO, L.OBSERVACAO"
               " FROM (") + linhas + QStringLiteral(") L"
               " JOIN TORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = L.SEQUENCIAL_TITULO_PAGAR"
               " WHERE ") + kSelecionados + QStringLiteral(" AND ") + kFavorecido + QStringLiteral(" = :CODIGO_FORNECEDOR"
               " AND CAST(L.DATA_PAGAMENTO AS pg_catalog.date) = CAST(:Data AS pg_catalog.date)"
               " ORDER BY T.SEQUENCIAL_TITULO_PAGAR, L.DATA_PAGAMENTO");
}

// T.* already brings MULTA, DESCONTO and DESCONTO_DIARIO, so the computed columns carry the suffix
// _RECIBO; equal names would make the outer references to Z ambiguous. Nothing is grouped: a payee
// with three selected titles gets three rows.
QString SqlReciboLayoutA()
{
    const QString porTitulo = QStringLiteral("SELECT T.*,") + kColunasFavorecido + QStringLiteral(
        " CASE WHEN CURRENT_DATE > CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date)"
        "      THEN (CURRENT_DATE - CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date)) * NVL(T.MORA_DIARIA, 0) ELSE 0 END AS MORA,"
        " CASE WHEN T.VALOR = T.VALOR_LIQUIDO THEN 0"
        "      ELSE (COALESCE(CAST(T.DATA_BAIXA AS pg_catalog.date), CURRENT_DATE) - CAST(T.DATA_VENCIMENTO AS pg_catalog.date))"
        "           * NVL(T.MULTA, 0) END AS MULTA_RECIBO,"
        " CASE WHEN T.VALOR = T.VALOR_LIQUIDO THEN 0"
        "      ELSE (COALESCE(CAST(T.DATA_BAIXA AS pg_catalog.date), CURRENT_DATE) - CAST(T.DATA_VENCIMENTO AS pg_catalog.date))"
        "           * NVL(T.DESCONTO, 0) END AS DESCONTO_RECIBO,"
        " CASE WHEN CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date) > CURRENT_DATE"
        "      THEN NVL(T.DESCONTO_DIARIO, 0) * (CAST(T.DATA_VENCIMENTO_ORIGINAL AS pg_catalog.date) - CURRENT_DATE)"
        "      ELSE 0 END AS DESCONTO_DIARIO_RECIBO,"
        " UPPER(EM.CIDADE) || ', ' || TO_CHAR(T.DATA_VENCIMENTO, 'DD') || ' de '"
        "   || INITCAP(TORVA.MES_EXTENSO(T.DATA_VENCIMENTO)) || ' de ' || TO_CHAR(T.DATA_VENCIMENTO, 'YYYY')"
        "   AS DATA_VENCIMENTO_DESC,"
        " 'Recebemos de ' || UPPER(EM.RAZAO_SOCIAL) AS RECEBEMOS_DE"
        " FROM TORVA_FIN.V_TITULO_PAGAR T") + kJuncaoFavorecido + QStringLiteral(
        " JOIN TORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
        " WHERE ") + kSelecionados;
    // A select list cannot use its own aliases, so the sums of the computed columns need this
    // outer level. VALOR_JUROS and ABATIMENTO come straight from the view and get NVL, because one
    // null term would make the whole sum null.
    return QStringLiteral("SELECT /*PRG #4043*/ Z.*, ") + cgcFormatado(QStringLiteral("Z")) + QStringLiteral(","
           " Z.MORA + Z.MULTA_RECIBO + NVL(Z.VALOR_JUROS, 0) AS ACRESCIMOS,"
           " Z.DESCONTO_RECIBO + NVL(Z.ABATIMENTO, 0) + Z.DESCONTO_DIARIO_RECIBO AS DESCONTOS"
           " FROM (") + porTitulo + QStringLiteral(") Z ORDER BY Z.NUMERO_TITULO");
}

std::optional<QDate> DataDoRecibo(const QDate& digitada, const QDate& hoje)
{
    // Both limits are inclusive: the first day of 1970 and the day exactly 3650 days after `hoje`
    // pass, one day beyond either is turned down.
    if (!digitada.isValid() || digitada < QDate(1970, 1, 1) || digitada > hoje.addDays(3650))
        return std::nullopt;
    return digitada;
}

// The code is the payee's as kFavorecido defines it, so it may be a customer's.
double ValorPagoRecibo(qint64 codigoFornecedor)
{
    auto q = consultaTitulos(SqlPagamento());
    q->ParamByName(QStringLiteral("codigo_fornecedor")).setAsInteger(codigoFornecedor);
    q->Open();
    // Read without a test for rows, because an aggregate without GROUP BY gives exactly one.
    return q->Fields(0).AsFloat();
}

std::optional<cg::Refusal> VerificaPagamentoRecibo(double valorPago, const QString& numeroTitulo)
{
    // A total of zero and a negative one are both refused. The title number serves only the
    // message.
    if (valorPago > 0)
        return std::nullopt;
    return cg::Refusal::warning(QStringLiteral("Não existe pagamento para o título %1!").arg(numeroTitulo));
}

// Just one of the two fields is filled: the caller must look at `recusa` before it uses `data`.
DataPagamentoRecibo UltimaDataPagamento(qint64 chave)
{
    // UNION ALL puts both payment tables into one column for MAX. :CHAVE stands in both halves and
    // is set by name below.
    auto q = consultaTitulos(QStringLiteral("SELECT /*PRG #4043*/ MAX(D.DATA_PAGAMENTO) FROM (") +
                             pagamentosQuePagam(QStringLiteral("TORVA_FIN.PAGAMENTO_TITULO")) +
                             QStringLiteral(" UNION ALL ") + pagamentosQuePagam(QStringLiteral("TORVA_FIN.PAGAMENTO_FATURA")) +
                             QStringLiteral(") D"));
    q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q->Open();
    // MAX over no rows still returns one row, holding null, so the test is IsNull and not IsEmpty.
    if (q->Fields(0).IsNull())
        return {cg::Refusal::warning(QStringLiteral("Não existe Pagamento nesta data!")), {}};
    return {std::nullopt, q->Fields(0).AsDate()};
}

QString TextoPagamentoRecibo(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento)
{
    if (qtdBaixas < 1)
        return {};
    // The dates are tested before the count, so a title with one payment can read "parcial" as
    // well. An invalid settlement date differs from a valid payment date and takes this path too.
    // With equal dates one payment reads "total", and two or more read "final".
    const bool diferem = dataBaixa != dataPagamento;
    if (diferem)
        return QStringLiteral("referente ao pagamento parcial do(s):");
    return qtdBaixas == 1 ? QStringLiteral("referente ao pagamento total do(s):")
                          : QStringLiteral("referente ao pagamento final do(s):");
}

QString FechamentoReciboF(bool liquidada)
{
    // Both sentences end in a space, so further text can follow directly.
    return liquidada ? QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                                      "quitação, nada mais tendo a receber. ")
                     : QStringLiteral("Por ser verdade, firmo o presente recibo. ");
}

void SelecionaTitulosRecibo(const QList<qint64>& chaves)
{
    // Key 0 is emptied before the inserts, or the titles of the last selection would print along
    // with the new ones. An empty list therefore leaves nothing selected, and the statements
    // filtered by kSelecionados find no title.
    LimpaClausulaIn(0);
    // The key travels as a double, which holds whole numbers exactly up to 2^53.
    for (qint64 chave : chaves)
        InsereClausulaIn(0, double(chave));
}

// Relies on the selection that SelecionaTitulosRecibo wrote. The default layout, B and E keep only
// the paid sum, F adds the payment forms, and C and D replace the sum and fill the wording, the
// lines and the observations.
ReciboFavorecido LeReciboFavorecido(qint64 fornecedor, LayoutRecibo layout, const std::optional<QDate>& data)
{
    ReciboFavorecido r;
    r.valor = ValorPagoRecibo(fornecedor);
    if (layout == LayoutRecibo::C || layout == LayoutRecibo::D) {
        // The sum just read covers all days. It is dropped here so that a day without payments
        // leaves 0 and not the overall amount.
        r.valor = 0;
        auto q = consultaTitulos(SqlHistoricoPagamento());
        q->ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsInteger(fornecedor);
        if (data)
            q->ParamByName(QStringLiteral("Data")).setAsDate(*data);
        else
            q->ParamByName(QStringLiteral("Data")).Clear();
        q->Open();
        // The total is repeated on each row, so the first one is enough. The wording also comes
        // from the first row, which is the payee's title with the lowest key, even when several
        // titles were paid that day.
        if (!q->IsEmpty()) {
            r.valor = q->FieldByName(QStringLiteral("total_valor_liquido")).AsFloat();
            r.textoPagamento = TextoPagamentoRecibo(q->FieldByName(QStringLiteral("qtd_baixas")).AsInteger(),
                                                    q->FieldByName(QStringLiteral("Data_Baixa")).AsDate(),
                                                    q->FieldByName(QStringLiteral("Data_Pagamento")).AsDate());
        }
        // Declared outside the loop so that a number can be compared with the last one added; rows
        // without an observation do not change it.
        QString tituloAnterior;
        for (q->First(); !q->Eof(); q->Next()) {
            r.formas << q->FieldByName(QStringLiteral("DESCRICAO")).AsString();
            const QString obs = q->FieldByName(QStringLiteral("OBSERVACAO")).AsString();
            // This skips the row's observation but does not leave the loop, because later rows
            // must still add their DESCRICAO to `formas` once four observations are stored.
            if (obs.isEmpty() || r.observacoes.size() == 4)
                continue;
            const QString numero = q->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
            // The two lists grow together, so one index in both belongs to the same line; a
            // repeated number becomes a space and is not left out. Two observations on title 10
            // and one on title 11 give 'Título No. 10: ', ' ' and 'Título No. 11: '.
            r.titulosObservacao << (numero != tituloAnterior ? numero : QStringLiteral(" "));
            tituloAnterior = numero;
            r.observacoes << obs;
        }
    } else if (layout == LayoutRecibo::F) {
        // This statement takes no date, so layout F lists the rows of all days for the payee's
        // selected titles, reversals and occurrences included. Each row becomes one text, its four
        // parts joined by two spaces.
        auto q = consultaTitulos(SqlFormaPagamento());
        q->ParamByName(QStringLiteral("codigo_fornecedor")).setAsInteger(fornecedor);
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            r.formas << QStringList{q->FieldByName(QStringLiteral("TIPO")).AsString(),
                                    q->FieldByName(QStringLiteral("DOCUMENTO")).AsString(),
                                    q->FieldByName(QStringLiteral("DATA")).AsString(),
                                    q->FieldByName(QStringLiteral("VALOR")).AsString()}
                            .join(QStringLiteral("  "));
    }
    return r;
}
