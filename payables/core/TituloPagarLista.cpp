/*
 * Runs the list of payable titles: one long SQL text with optional conditions between markers, and
 * the class that adapts it before each opening. The public methods store a state in estado_ and
 * reopen query_; the BeforeOpen hook then calls preparaAbertura, which restores the condition
 * lines, switches them by the state, rewrites the searched field's operator and binds the
 * parameters. sqlOriginal_ is the unchanged text that each restoration copies from. The free
 * functions at the end decide a row's colour and whether a title opens for editing, and supply the
 * statements for cheque requests and for the company box.
 */
#include "payables/core/TituloPagarLista.h"

#include "payables/core/ConsultaTitulo.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>

namespace {

// A criterion's fragment on one line: "/*CRITERIO-X(I)*/ <condition> /*CRITERIO-X(F)*/".
QString criterio(const QString& nome, const QString& condicao)
{
    // The condition has to stay on one line, because preparaAbertura restores the text line by
    // line. The two-argument arg fills all places in a single pass, so a percent sign inside the
    // condition is not taken for a placeholder. Each condition brings its own AND, so the criteria
    // can be switched off in any mix and the WHERE clause stays valid.
    return QStringLiteral("   /*CRITERIO-%1(I)*/ %2 /*CRITERIO-%1(F)*/").arg(nome, condicao);
}

// The parameter of each searched field, in the order of the field list.
const char* const kParametrosCampo[] = {
    "NUMERO_TITULO", "CHAVE", "CODIGO_ESPECIE", "NUMERO_TITULO_BANCO", "FAVORECIDO", "NOME_FANTASIA",
    "DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_BAIXA", "VALOR", "CODIGO_FORNECEDOR", "NUMERO_ORDEM_VENDA",
    "NUMERO_REF_FRIGORIFICO", "NUMERO_REFERENCIA_CLIENTE",
};

// Pads to two digits: field 1 gives "01" and field 13 gives "13", the spelling the field criteria
// in SqlTituloPagar use.
QString nomeCampo(int campo) { return QStringLiteral("%1").arg(campo, 2, 10, QLatin1Char('0')); }

} // namespace

// The names must cover each criterion of SqlTituloPagar. preparaAbertura switches this whole list
// off before it turns some on, so a criterion added to the statement but not here would filter
// every opening.
QStringList FragmentosTitulos()
{
    QStringList nomes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                      QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("U2"), QStringLiteral("E"),
                      QStringLiteral("R")};
    // Fields 0 to 13 match the 14 entries of kParametrosCampo. A new field has to be added there,
    // here, as a criterion in the statement, and in the loop and range test of preparaAbertura.
    for (int c = 0; c <= 13; ++c)
        nomes << nomeCampo(c);
    for (QString& n : nomes)
        n.prepend(QStringLiteral("CRITERIO-"));
    return nomes;
}

// The inner SELECT is wrapped as TITULO, so the filter and ordering slots can use computed columns
// by name. For a foreign index, 1000 with 400 liquidated at today's rate of 5 gives
// VALOR_ATUALIZADO 600 * 5 = 3000 and VALOR_ATUALIZADO_DOLAR 600; VALOR_TITULO uses
// V.VALOR_CAMBIO, so a contract rate of 4.8 makes it 4800. NULLIF turns a zero rate into null
// where a division would fail. The P_ columns return the bound parameters, so these occur in the
// statement even outside their criteria; CODIGO_FORNECEDOR is the exception.
QStringList SqlTituloPagar()
{
    // Today's rate of the title's index and the part of it already liquidated, computed once per
    // row; origin "T" converts by its exchange contract's rate when it has one.
    return {
        QStringLiteral("SELECT /*PRG #4043*/ TITULO.* FROM ("),
        QStringLiteral("SELECT T.*,"),
        QStringLiteral("       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL THEN T.VALOR * V.VALOR_CAMBIO ELSE T.VALOR END AS VALOR_TITULO,"),
        QStringLiteral("       ES.CODIGO_ESPECIE, ES.DESCRICAO AS DESCRICAO_ESPECIE_TITULO,"),
        QStringLiteral("       F.RAZAO_SOCIAL AS FAVORECIDO,"),
        QStringLiteral("       I.MASCARA, I.CIFRA, I.DESCRICAO AS DESCRICAO_INDICE,"),
        QStringLiteral("       TO_CHAR(CAST(:HOJE AS date), 'DD/MM/YYYY') || ' - ' ||"),
        QStringLiteral("         TRANSLATE(TO_CHAR(V.COTACAO_HOJE, 'FM9990.000'), '.', ',') AS COTACAO_DIA,"),
        QStringLiteral("       V.ATUALIZADO AS VALOR_LIQUIDO,"),
        QStringLiteral("       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL THEN (T.VALOR - V.LIQUIDADO) * V.COTACAO_HOJE"),
        QStringLiteral("            ELSE V.ATUALIZADO END AS VALOR_ATUALIZADO,"),
        QStringLiteral("       CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL THEN T.VALOR - V.LIQUIDADO"),
        QStringLiteral("            ELSE V.ATUALIZADO / NULLIF(V.COTACAO_HOJE, 0) END AS VALOR_ATUALIZADO_DOLAR,"),
        QStringLiteral("       V.LIQUIDADO AS VALOR_LIQUIDO_DOLAR,"),
        QStringLiteral("       PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS timestamp)) AS VALOR_ABERTO,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CL.CGC ELSE F.CGC END AS CGC_FORNECEDOR,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CL.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END AS RAZAO_SOCIAL_FORNECEDOR,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CL.TIPO_PESSOA ELSE F.TIPO_PESSOA END AS TIPO_PESSOA_FORNECEDOR,"),
        QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN CL.CODIGO_CLIENTE ELSE F.CODIGO_FORNECEDOR END AS CODIGO_CLIENTE_FORNECEDOR,"),
        QStringLiteral("       VISTO.USUARIO AS USUARIO_VISTO, VISTO.DATA AS DATA_VISTO,"),
        QStringLiteral("       APROVADO.USUARIO AS USUARIO_APROVACAO, APROVADO.DATA AS DATA_APROVACAO,"),
        QStringLiteral("       F.CODIGO_BANCO AS CODIGO_BANCO_F, F.CODIGO_AGENCIA AS CODIGO_AGENCIA_F, F.DIGITO_AGENCIA AS DIGITO_AGENCIA_F,"),
        QStringLiteral("       F.CONTA_CORRENTE AS CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE AS DIGITO_CONTA_CORRENTE_F,"),
        QStringLiteral("       F.NOME_FANTASIA AS NOME_FANTASIA_FORNECEDOR,"),
        QStringLiteral("       FAV.RAZAO_SOCIAL AS RAZAO_FAVORECIDO,"),
        QStringLiteral("       E.RAZAO_SOCIAL AS RAZAO_SOCIAL_EMPRESA, EL.RAZAO_SOCIAL AS RAZAO_SOCIAL_LOCAL,"),
        QStringLiteral("       B.NOME AS NOME_BANCO,"),
        QStringLiteral("       CASE T.SITUACAO_APROVACAO WHEN 'N' THEN 'Pendente' WHEN 'V' THEN 'Vistado' WHEN 'A' THEN 'Aprovado'"),
        QStringLiteral("            WHEN 'R' THEN 'Não Aprovado' END AS SITUACAO,"),
        QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM TORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IP"),
        QStringLiteral("                 WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL)"),
        QStringLiteral("            THEN 1 ELSE 0 END AS RETORNO,"),
        QStringLiteral("       AP.EXISTE_APROVACAO, AP.EXISTE_VISTO,"),
        QStringLiteral("       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') AS DATA_HORA_REDIRECIONAMENTO,"),
        QStringLiteral("       CASE T.TIPO_DESCONTO WHEN 'P' THEN '%' WHEN 'V' THEN '$' END AS DESC_TIPO_DESCONTO,"),
        QStringLiteral("       (SELECT CASE WHEN COUNT(DISTINCT M.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS' ELSE MAX(M.DESCRICAO_MODALIDADE) END"),
        QStringLiteral("          FROM TORVA_FIN.TITULO_PAGAR_MODALIDADE M"),
        QStringLiteral("         WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) AS DESCRICAO_MODALIDADE_PAGAMENTO,"),
        QStringLiteral("       PG.CODIGO_BANCO_PAGAMENTO, PG.CODIGO_AGENCIA_PAGAMENTO, PG.NUMERO_CONTA_PAGAMENTO, PG.DOCUMENTO_PAGAMENTO,"),
        QStringLiteral("       (SELECT COUNT(*) FROM TORVA_FIN.CONTRATO_CAMBIO X"),
        QStringLiteral("         WHERE X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) AS CONTRATO_CAMBIO,"),
        QStringLiteral("       V.VALOR_CAMBIO, V.COTACAO_HOJE, T.VALOR AS VALOR_TOTAL,"),
        QStringLiteral("       CAST(:ABERTO AS varchar) AS P_ABERTO, CAST(:VENCIDO AS varchar) AS P_VENCIDO,"),
        QStringLiteral("       CAST(:LIQUIDADO AS varchar) AS P_LIQUIDADO, CAST(:CHAVE AS numeric) AS P_CHAVE,"),
        QStringLiteral("       CAST(:HOJE AS date) AS P_HOJE, CAST(:USUARIO AS varchar) AS USUARIO, CAST(:EMPRESA AS numeric) AS P_EMPRESA,"),
        QStringLiteral("       CAST(:NUMERO_TITULO AS varchar) AS P_NUMERO_TITULO, CAST(:CODIGO_ESPECIE AS varchar) AS P_CODIGO_ESPECIE,"),
        QStringLiteral("       CAST(:NUMERO_TITULO_BANCO AS varchar) AS P_NUMERO_TITULO_BANCO, CAST(:FAVORECIDO AS varchar) AS P_FAVORECIDO,"),
        QStringLiteral("       CAST(:NOME_FANTASIA AS varchar) AS P_NOME_FANTASIA, CAST(:DATA_EMISSAO AS date) AS P_DATA_EMISSAO,"),
        QStringLiteral("       CAST(:DATA_VENCIMENTO AS date) AS P_DATA_VENCIMENTO, CAST(:DATA_BAIXA AS date) AS P_DATA_BAIXA,"),
        QStringLiteral("       CAST(:VALOR AS numeric) AS P_VALOR, CAST(:RETORNO_PAGFOR AS numeric) AS P_RETORNO_PAGFOR,"),
        QStringLiteral("       CAST(:NUMERO_ORDEM_VENDA AS varchar) AS P_NUMERO_ORDEM_VENDA,"),
        QStringLiteral("       CAST(:NUMERO_REF_FRIGORIFICO AS varchar) AS P_NUMERO_REF_FRIGORIFICO,"),
        QStringLiteral("       CAST(:NUMERO_REFERENCIA_CLIENTE AS varchar) AS P_NUMERO_REFERENCIA_CLIENTE,"),
        QStringLiteral("       OV.NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,"),
        QStringLiteral("       COALESCE(CCE.CNPJ_CPF_FAVORECIDO, FE.CGC) AS CGC_FAVORECIDO,"),
        QStringLiteral("       COALESCE(CCE.CODIGO_BANCO, FE.CODIGO_BANCO) || '-' || BF.NOME AS BANCO_FAV,"),
        QStringLiteral("       COALESCE(CCE.AGENCIA, CAST(FE.CODIGO_AGENCIA AS varchar)) || '-' || COALESCE(CCE.DIGITO_AGENCIA, FE.DIGITO_AGENCIA) AS CODIGO_AGENCIA_FAV,"),
        QStringLiteral("       COALESCE(CCE.CONTA, FE.CONTA_CORRENTE) || '-' || COALESCE(CCE.DIGITO_CONTA, FE.DIGITO_CONTA_CORRENTE) AS CONTA_CORRENTE_FAV,"),
        QStringLiteral("       COALESCE(CCE.TIPO_PESSOA_FAVORECIDO, FE.TIPO_PESSOA) AS TIPO_PESSOA_FAVORECIDO_CCE,"),
        QStringLiteral("       COALESCE(CCE.CODIGO_BANCO, FE.CODIGO_BANCO) AS CODIGO_BANCO_FAVORECIDO_CCE,"),
        QStringLiteral("       COALESCE(CCE.CONTA, FE.CONTA_CORRENTE) AS CONTA_FAVORECIDO_CCE,"),
        QStringLiteral("       COALESCE(CCE.DIGITO_CONTA, FE.DIGITO_CONTA_CORRENTE) AS DIGITO_CONTA_FAVORECIDO_CCE,"),
        QStringLiteral("       COALESCE(CCE.AGENCIA, CAST(FE.CODIGO_AGENCIA AS varchar)) AS AGENCIA_FAVORECIDO_CCE,"),
        QStringLiteral("       COALESCE(CCE.DIGITO_AGENCIA, FE.DIGITO_AGENCIA) AS DIGITO_AGENCIA_CCE"),
        QStringLiteral("  FROM TORVA_FIN.TITULO_PAGAR T"),
        QStringLiteral("  CROSS JOIN (SELECT MAX(C.MOEDA_NACIONAL) AS MOEDA_NACIONAL FROM TORVA.CONFIG_TORVA C) CFG"),
        QStringLiteral("  JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
        QStringLiteral("  JOIN TORVA_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN TORVA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
        QStringLiteral("  LEFT JOIN TORVA_MAT.FORNECEDOR FAV ON FAV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CONTRATO_CAMBIO CC ON CC.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE"),
        QStringLiteral("  LEFT JOIN LATERAL (SELECT FX.* FROM TORVA_MAT.FORNECEDOR FX WHERE FX.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO"),
        QStringLiteral("                      ORDER BY FX.CODIGO_FORNECEDOR LIMIT 1) FE ON TRUE"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.BANCO BF ON BF.CODIGO_BANCO = COALESCE(CCE.CODIGO_BANCO, FE.CODIGO_BANCO)"),
        QStringLiteral("  CROSS JOIN LATERAL (SELECT R.COTACAO_HOJE, R.LIQUIDADO, R.ATUALIZADO,"),
        QStringLiteral("                             CASE WHEN T.ORIGEM = 'T' AND CC.VALOR_CAMBIO IS NOT NULL THEN CC.VALOR_CAMBIO"),
        QStringLiteral("                                  ELSE R.COTACAO_HOJE END AS VALOR_CAMBIO"),
        QStringLiteral("                        FROM (SELECT TORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, CAST(:HOJE AS timestamp)) AS COTACAO_HOJE,"),
        QStringLiteral("                                     ROUND(PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS timestamp),"),
        QStringLiteral("                                                                            T.CODIGO_INDICE), 2) AS LIQUIDADO,"),
        QStringLiteral("                                     PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS timestamp)) AS ATUALIZADO) R) V"),
        QStringLiteral("  CROSS JOIN LATERAL (SELECT COUNT(*) FILTER (WHERE A.TIPO = 'A') AS EXISTE_APROVACAO,"),
        QStringLiteral("                             COUNT(*) FILTER (WHERE A.TIPO = 'V') AS EXISTE_VISTO"),
        QStringLiteral("                        FROM TORVA_FIN.TITULO_PAGAR_APROVACAO A"),
        QStringLiteral("                       WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) AP"),
        QStringLiteral("  LEFT JOIN LATERAL (SELECT A.USUARIO, TO_CHAR(A.DATA, 'DD/MM/YYYY HH24:MI:SS') AS DATA"),
        QStringLiteral("                       FROM TORVA_FIN.TITULO_PAGAR_APROVACAO A"),
        QStringLiteral("                      WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'V'"),
        QStringLiteral("                      ORDER BY A.DATA DESC, A.ID_TITULO_PAGAR_APROVACAO DESC LIMIT 1) VISTO ON TRUE"),
        QStringLiteral("  LEFT JOIN LATERAL (SELECT A.USUARIO, TO_CHAR(A.DATA, 'DD/MM/YYYY HH24:MI:SS') AS DATA"),
        QStringLiteral("                       FROM TORVA_FIN.TITULO_PAGAR_APROVACAO A"),
        QStringLiteral("                      WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = 'A'"),
        QStringLiteral("                      ORDER BY A.DATA DESC, A.ID_TITULO_PAGAR_APROVACAO DESC LIMIT 1) APROVADO ON TRUE"),
        // The payments' bank, agency, account and document: one value, or "DIVERSOS"/"DIVERSAS".
        QStringLiteral("  LEFT JOIN LATERAL (SELECT CASE WHEN COUNT(DISTINCT X.BANCO) > 1 THEN 'DIVERSOS' ELSE MAX(X.BANCO) END AS CODIGO_BANCO_PAGAMENTO,"),
        QStringLiteral("                            CASE WHEN COUNT(DISTINCT X.AGENCIA) > 1 THEN 'DIVERSAS' ELSE MAX(X.AGENCIA) END AS CODIGO_AGENCIA_PAGAMENTO,"),
        QStringLiteral("                            CASE WHEN COUNT(DISTINCT X.CONTA) > 1 THEN 'DIVERSAS' ELSE MAX(X.CONTA) END AS NUMERO_CONTA_PAGAMENTO,"),
        QStringLiteral("                            CASE WHEN COUNT(DISTINCT X.DOCUMENTO) > 1 THEN 'DIVERSOS' ELSE MAX(X.DOCUMENTO) END AS DOCUMENTO_PAGAMENTO"),
        QStringLiteral("                       FROM (SELECT CAST(COALESCE(AG.CODIGO_BANCO, 0) AS varchar) AS BANCO,"),
        QStringLiteral("                                    COALESCE(AG.CODIGO_AGENCIA, '0') AS AGENCIA,"),
        QStringLiteral("                                    COALESCE(CO.NUMERO_CONTA, '0') AS CONTA,"),
        QStringLiteral("                                    '(' || COALESCE(MB.ESPECIE, '0') || ') ' || COALESCE(MB.DOCUMENTO, '0') AS DOCUMENTO"),
        QStringLiteral("                               FROM TORVA_FIN.PAGAMENTO_TITULO P"),
        QStringLiteral("                               LEFT JOIN TORVA_FIN.MOVIMENTO_BANCARIO MB"),
        QStringLiteral("                                      ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO"),
        QStringLiteral("                               LEFT JOIN TORVA_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("                               LEFT JOIN TORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA"),
        QStringLiteral("                              WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) X) PG ON TRUE"),
        // The sales orders behind the title's entry invoice (or its installment's).
        QStringLiteral("  LEFT JOIN LATERAL (SELECT CAST(SUBSTR(STRING_AGG(DISTINCT CAST(O.ID_ORDEM_VENDA AS varchar), ','), 1, 100) AS varchar(100))"),
        QStringLiteral("                              AS NUMERO_ORDEM_VENDA,"),
        QStringLiteral("                            CAST(SUBSTR(STRING_AGG(DISTINCT O.NUMERO_REFERENCIA_FRIGORIFICO, ','), 1, 100) AS varchar(100))"),
        QStringLiteral("                              AS NUMERO_REFERENCIA_FRIGORIFICO,"),
        QStringLiteral("                            CAST(SUBSTR(STRING_AGG(DISTINCT O.NUMERO_REFERENCIA_CLIENTE, ','), 1, 100) AS varchar(100))"),
        QStringLiteral("                              AS NUMERO_REFERENCIA_CLIENTE"),
        QStringLiteral("                       FROM TORVA_MAT.NOTA_ENTRADA_INVOICE NI"),
        QStringLiteral("                       JOIN TORVA_VEN.INVOICE IV ON IV.ID_INVOICE = NI.ID_INVOICE"),
        QStringLiteral("                       JOIN TORVA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = IV.ID_ORDEM_VENDA"),
        QStringLiteral("                      WHERE NI.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                         OR NI.SEQUENCIAL_NOTA_ENTRADA IN (SELECT VN.SEQUENCIAL_NOTA_ENTRADA FROM TORVA_MAT.VENCIMENTOS_NOTA VN"),
        QStringLiteral("                                                            WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)) OV ON TRUE"),
        QStringLiteral(" WHERE T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS P)"),
        QStringLiteral("   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT P.CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS P)"),
        criterio(QStringLiteral("A"), QStringLiteral("AND T.DATA_BAIXA IS NULL")),
        criterio(QStringLiteral("B"), QStringLiteral("AND T.DATA_VENCIMENTO >= CAST(:HOJE AS timestamp)")),
        criterio(QStringLiteral("C"), QStringLiteral("AND T.DATA_VENCIMENTO < CAST(:HOJE AS timestamp)")),
        criterio(QStringLiteral("D"), QStringLiteral("AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')")),
        criterio(QStringLiteral("F"), QStringLiteral("AND (T.DATA_VENCIMENTO >= CAST(:HOJE AS timestamp) OR T.DATA_BAIXA IS NOT NULL)")),
        criterio(QStringLiteral("U"), QStringLiteral("AND T.USUARIO_CRIACAO = :USUARIO")),
        criterio(QStringLiteral("U2"), QStringLiteral("AND EXISTS (SELECT 1 FROM TORVA_FIN.ESPECIE_TITULO_USUARIO EU"
                                                      " WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO)")),
        criterio(QStringLiteral("E"), QStringLiteral("AND T.CODIGO_EMPRESA = :EMPRESA")),
        criterio(QStringLiteral("R"), QStringLiteral("AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM TORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IR"
                                                     " WHERE IR.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IR.RETORNO IS NULL)")),
        criterio(QStringLiteral("00"), QStringLiteral("AND T.NUMERO_TITULO = :NUMERO_TITULO")),
        criterio(QStringLiteral("01"), QStringLiteral("AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE")),
        criterio(QStringLiteral("02"), QStringLiteral("AND ES.CODIGO_ESPECIE = :CODIGO_ESPECIE")),
        criterio(QStringLiteral("03"), QStringLiteral("AND T.NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO")),
        criterio(QStringLiteral("04"), QStringLiteral("AND F.RAZAO_SOCIAL = :FAVORECIDO")),
        criterio(QStringLiteral("05"), QStringLiteral("AND F.NOME_FANTASIA = :NOME_FANTASIA")),
        criterio(QStringLiteral("06"), QStringLiteral("AND T.DATA_EMISSAO = :DATA_EMISSAO")),
        criterio(QStringLiteral("07"), QStringLiteral("AND T.DATA_VENCIMENTO = :DATA_VENCIMENTO")),
        criterio(QStringLiteral("08"), QStringLiteral("AND T.DATA_BAIXA = :DATA_BAIXA")),
        criterio(QStringLiteral("09"), QStringLiteral("AND T.VALOR = :VALOR")),
        criterio(QStringLiteral("10"), QStringLiteral("AND T.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR")),
        criterio(QStringLiteral("11"), QStringLiteral("AND OV.NUMERO_ORDEM_VENDA = :NUMERO_ORDEM_VENDA")),
        criterio(QStringLiteral("12"), QStringLiteral("AND OV.NUMERO_REFERENCIA_FRIGORIFICO = :NUMERO_REF_FRIGORIFICO")),
        criterio(QStringLiteral("13"), QStringLiteral("AND OV.NUMERO_REFERENCIA_CLIENTE = :NUMERO_REFERENCIA_CLIENTE")),
        QStringLiteral(") TITULO"),
        cg::SqlTemplate::WhereMarker,
        cg::SqlTemplate::OrderByMarker,
        QStringLiteral("ORDER BY TITULO.DATA_VENCIMENTO, TITULO.SEQUENCIAL_TITULO_PAGAR"),
    };
}

// The query is held by reference and the hook captures `this`, so the query must live as long as
// this object uses it, and the object must stay at its address while the query can still open.
ListaTitulosPagar::ListaTitulosPagar(cg::Query& query) : query_(query), sqlOriginal_(SqlTituloPagar())
{
    query_.SQL().setLines(sqlOriginal_);
    // With the preparation in the hook, a plain Close and Open made elsewhere on the query also
    // gets fresh switches and parameters.
    query_.BeforeOpen = [this](cg::Query& q) { preparaAbertura(q); };
}

// A blank search gives a null variant, which preparaAbertura reads as no field condition.
// Otherwise the variant's type tells it how to bind: double, QDate or QString. The operator
// matters as well as the field: for the supplier code, "12" with "Contendo" becomes the text
// "%12%", and with "=" the number 12.
QVariant ListaTitulosPagar::ValorConvertido(const EstadoListaTitulos& estado)
{
    const PesquisaTitulos& p = estado.pesquisa;
    if (p.texto.trimmed().isEmpty())
        return {};
    const QStringList itens = OperadoresDoCampo(p.campo);
    // An index outside the field's operators falls back to "=", the same answer OperadorSql gives
    // for it, so the value and the statement agree.
    const QString item = estado.operador >= 0 && estado.operador < itens.size() ? itens.at(estado.operador) : QStringLiteral("=");
    // The list's item is needed here and not the SQL operator: the three text matches all become
    // "LIKE", and only the item tells where the "%" goes.
    const QString valor = ValorPesquisa(p.texto, item, estado.caixa);
    switch (TipoValorPesquisa(p.campo, OperadorSql(p.campo, estado.operador))) {
    case TipoPesquisa::Numero:
        // No "%" can be in the value at this point, since numbers and dates are reached only
        // through comparison operators.
        return cg::strToFloat(valor);
    case TipoPesquisa::Data:
        return cg::strToEntryDate(valor);
    case TipoPesquisa::Texto:
        break;
    }
    return valor;
}

// Works on its own copy, so neither the caller's state nor estado_ changes before the conversion
// has gone through.
EstadoListaTitulos ListaTitulosPagar::estadoVerificado(EstadoListaTitulos estado) const
{
    // The callback may be unset. When set, it can write over the state handed in, so what it reads
    // from the boxes wins over the caller's values.
    if (leCaixas)
        leCaixas(estado);
    ValorConvertido(estado); // a value that does not convert stops here, before the rows go
    return estado;
}

void ListaTitulosPagar::Pesquisa(const EstadoListaTitulos& estado)
{
    // Has to come before Close: if the searched text does not convert, the rows on show and
    // estado_ stay as they were.
    const EstadoListaTitulos verificado = estadoVerificado(estado);
    query_.Close();
    // Resetting the whole text also removes whatever was put into the filter and ordering slots.
    // TrocaEmpresa does not do this and so keeps them.
    query_.SQL().setLines(sqlOriginal_);
    // Stored before Open, because the hook reads estado_ while the query opens.
    estado_ = verificado;
    query_.Open();
}

// Field, operator, case and text of the last search stay in force; only the company, the three
// state boxes and the key change.
void ListaTitulosPagar::TrocaEmpresa(qint64 empresa, bool aberto, bool liquidado, bool vencido)
{
    EstadoListaTitulos estado = estado_;
    estado.pesquisa.aberto = aberto;
    estado.pesquisa.liquidado = liquidado;
    estado.pesquisa.vencido = vencido;
    estado.pesquisa.empresa = empresa;
    // A key left by AbrePorChave would go on replacing the state conditions, so it is cleared.
    estado.pesquisa.chave = 0;
    // leCaixas runs inside this call, after the assignments above, and may overwrite them. estado_
    // takes the result only once the conversion has succeeded, so a failure leaves the list open
    // as it was.
    estado = estadoVerificado(estado);
    query_.Close();
    estado_ = estado;
    query_.Open();
}

void ListaTitulosPagar::TrocaEmpresa(qint64 empresa)
{
    // `p` refers into estado_, which the other overload replaces, but the flags are passed by
    // value and so are not affected.
    const PesquisaTitulos& p = estado_.pesquisa;
    TrocaEmpresa(empresa, p.aberto, p.liquidado, p.vencido);
}

void ListaTitulosPagar::AbrePorChave(qint64 chave, qint64 empresa)
{
    // Closes without a conversion check, as the searched text is cleared below and leaves nothing
    // to convert.
    query_.Close();
    // The state boxes stay in estado_ untouched. While a key is set its condition stands in for
    // theirs, and a later TrocaEmpresa(empresa) picks them up again.
    estado_.pesquisa.chave = chave;
    estado_.pesquisa.empresa = empresa;
    estado_.pesquisa.texto.clear();
    query_.Open();
}

// Runs at each opening and must not build on what the last run left, so it begins from the
// design-time condition lines. The order counts: restore the lines, read the boxes, switch the
// criteria, rewrite the operator, set the text, bind the parameters.
void ListaTitulosPagar::preparaAbertura(cg::Query& q)
{
    // The criteria lines go back to their design-time text (a reopening may keep the text of an
    // earlier search: its operator and switches), matched by marker and occurrence, so that the
    // filter's and the ordering's slots stay.
    QStringList linhas = q.SQL().Lines();
    // Both marker forms, (I) and (R), are accepted, so a line is recognised whichever one an
    // earlier run left in it. The capture keeps the criterion's name without the form.
    static const QRegularExpression marcador(QStringLiteral("/\\*(CRITERIO-[A-Z0-9]+)\\((?:I|R)\\)"));
    QHash<QString, int> vistos;
    for (QString& linha : linhas) {
        const QRegularExpressionMatch m = marcador.match(linha);
        if (!m.hasMatch())
            continue;
        // The bracket closes the name: without it "CRITERIO-U" would also match the line of
        // CRITERIO-U2.
        const QString inicio = QStringLiteral("/*") + m.captured(1) + u'(';
        // Takes the count before raising it: the first line with a marker looks for original
        // number 0, the next line with the same marker for number 1.
        int ocorrencia = vistos[m.captured(1)]++;
        // The && lets the counter drop only on originals that hold the marker, so it reaches 0 at
        // the wanted occurrence. A line whose marker has no such original stays as it is.
        for (const QString& original : sqlOriginal_)
            if (original.contains(inicio) && ocorrencia-- == 0) {
                linha = original;
                break;
            }
    }
    // Read here as well, since an opening can come without Pesquisa or TrocaEmpresa before it.
    // This time the boxes write straight into estado_.
    if (leCaixas)
        leCaixas(estado_);
    // Only the user's own titles unless the user's employee row lets him see every creator's.
    estado_.pesquisa.somenteDoUsuario = SomenteTitulosDoUsuario();
    const PesquisaTitulos& p = estado_.pesquisa;
    cg::SqlTemplate t(linhas);
    // Everything goes off before the wanted criteria go on, because the restored lines all carry
    // their conditions active.
    t.switchFragments(FragmentosTitulos(), false);
    QStringList ativos;
    // CriteriosTitulos gives bare markers such as "A" or "09"; the prefix turns them into the
    // fragment names of FragmentosTitulos.
    for (const QString& c : CriteriosTitulos(p))
        ativos << QStringLiteral("CRITERIO-") + c;
    t.switchFragments(ativos, true);
    linhas = t.lines();
    // Converted again from estado_, because leCaixas may just have changed the text, the field or
    // the operator.
    const QVariant valor = ValorConvertido(estado_);
    // The range test protects the index into kParametrosCampo, whose last entry is 13.
    const bool campoAtivo = !valor.isNull() && p.campo >= 0 && p.campo <= 13;
    if (campoAtivo) {
        const QString operador = OperadorSql(p.campo, estado_.operador);
        // With the operator ">=", "AND T.VALOR = :VALOR" becomes "AND T.VALOR >= :VALOR". This
        // must come before the CAST replacement below, which looks for "T.CODIGO_FORNECEDOR LIKE",
        // a text that exists only once the operator is in place.
        linhas = AplicaOperadorPesquisa(linhas, p.campo, operador);
        // The supplier code compares as a number, and as its text for the text matches.
        if (p.campo == 10 && operador == QLatin1String("LIKE"))
            for (QString& linha : linhas)
                if (linha.contains(QStringLiteral("/*CRITERIO-10(I)*/")))
                    linha.replace(QStringLiteral("T.CODIGO_FORNECEDOR LIKE"), QStringLiteral("CAST(T.CODIGO_FORNECEDOR AS varchar) LIKE"));
    }
    // The text is set before the binding, so the parameters looked up below are those of the final
    // statement.
    q.SQL().setLines(linhas);

    // One reading serves the whole opening, so the rates, the due-date conditions and P_HOJE share
    // one day. HOJE carries no time and becomes midnight when cast to timestamp: a title due today
    // meets criterion B (>=) and not C (<).
    const QDateTime agora = DataHoraServidor();
    q.ParamByName(QStringLiteral("HOJE")).setAsDate(agora.date());
    // The statement compares USUARIO_CRIACAO and EU.USUARIO as stored, without UPPER, so the name
    // has to be brought to trimmed upper case here.
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco().trimmed().toUpper());
    // Bound even when it is 0 for all companies, because P_EMPRESA uses the parameter outside the
    // company criterion.
    q.ParamByName(QStringLiteral("EMPRESA")).setAsInteger(p.empresa);
    // Holds the title asked for by AbrePorChave, or 0. A search by the key field overwrites it at
    // the end of this method.
    q.ParamByName(QStringLiteral("CHAVE")).setAsInteger(p.chave);
    // The three flags bound with this, like RETORNO_PAGFOR, do not filter: the statement uses them
    // only for its P_ columns, and the filtering comes from the criteria switched above.
    const auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    q.ParamByName(QStringLiteral("ABERTO")).setAsString(sn(p.aberto));
    q.ParamByName(QStringLiteral("LIQUIDADO")).setAsString(sn(p.liquidado));
    q.ParamByName(QStringLiteral("VENCIDO")).setAsString(sn(p.vencido));
    q.ParamByName(QStringLiteral("RETORNO_PAGFOR")).setAsInteger(p.retornoPagfor ? 1 : 0);
    // Values of an earlier search are wiped first, so that only the field now searched holds one
    // and the P_ columns of the other fields read null.
    for (int c = 0; c <= 13; ++c) {
        if (c == 1)
            continue; // the key, bound above
        // The lookup may find nothing: CODIGO_FORNECEDOR stands only in criterion 10, so unlike
        // the others it has no second place in the statement to keep it there when that line is
        // off. Hence the null test.
        cg::Param* param = q.ParamsList().FindParam(QString::fromLatin1(kParametrosCampo[c]));
        if (param)
            param->Clear();
    }
    // Field 1 has no parameter of its own; it shares :CHAVE and is handled in the other branch.
    if (campoAtivo && p.campo != 1) {
        cg::Param& param = q.ParamByName(QString::fromLatin1(kParametrosCampo[p.campo]));
        // ValorConvertido has fixed the type already. Supplier code 12 arrives as a double for
        // "=", and as the text "%12%" for "Contendo", which fits the CAST put into its line above.
        switch (valor.typeId()) {
        case QMetaType::Double: param.setAsFloat(valor.toDouble()); break;
        case QMetaType::QDate: param.setAsDate(valor.toDate()); break;
        default: param.setAsString(valor.toString()); break;
        }
    } else if (campoAtivo) {
        // The searched key replaces the one bound earlier, as both use the same parameter.
        q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(valor.toDouble());
    }
}

bool SomenteTitulosDoUsuario()
{
    // USER is the database login of the session, matched to the employee's username without regard
    // to case.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT f.visualizar_titulo_pagar FROM torva_rh.funcionario f WHERE UPPER(f.username) = UPPER(TRIM(USER))"));
    q->Open();
    // Restriction is the default: a login without an employee row, or with 0 in the column, gives
    // true. A 1 gives false, and the titles of all creators can show.
    return q->IsEmpty() || q->Fields(0).AsInteger() == 0;
}

CorTitulo CorDoTitulo(const QDate& dataBaixa, const QDate& dataVencimento, const QDate& hoje)
{
    // A settled title keeps the default colour however late it was, so the due date matters only
    // for open ones.
    if (dataBaixa.isValid())
        return CorTitulo::Padrao;
    // The comparison is strict: an open title due yesterday is red, one due today is blue. An open
    // title without a valid due date is blue as well.
    return dataVencimento.isValid() && dataVencimento < hoje ? CorTitulo::Vermelho : CorTitulo::Azul;
}

bool TituloAbreParaEdicao(qint64 existeAprovacao, qint64 existeVisto, qint64 codigoEmpresa)
{
    // With neither an approval nor a "visto" the title opens at once, and the company's parameter
    // is not read.
    if (existeAprovacao == 0 && existeVisto == 0)
        return true;
    auto q = consultaTitulos(QStringLiteral(
        "SELECT ALTERA_TITULO_PAGAR FROM TORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"));
    q->ParamByName(QStringLiteral("EMPRESA")).setAsInteger(codigoEmpresa);
    q->Open();
    // A company without a row in PARAMETROS, or with a null there, keeps such titles closed to
    // editing; only a nonzero value opens them.
    return !q->IsEmpty() && !q->Fields(0).IsNull() && q->Fields(0).AsInteger() != 0;
}

namespace {

// " IN (:CHAVE0, :CHAVE1...)" over the keys, each bound.
QString listaChaves(const QList<qint64>& chaves)
{
    // Only placeholders go into the text, and ligaChaves supplies the values: keys 7 and 9 give
    // "(:CHAVE0, :CHAVE1)". The word IN is written by the calling statements.
    QStringList nomes;
    for (int i = 0; i < chaves.size(); ++i)
        nomes << QStringLiteral(":CHAVE%1").arg(i);
    // SQL has no empty IN list, so no keys give "(NULL)", which is valid and matches no row.
    return nomes.isEmpty() ? QStringLiteral("(NULL)") : u'(' + nomes.join(QStringLiteral(", ")) + u')';
}
void ligaChaves(cg::Query& q, const QList<qint64>& chaves)
{
    // Needs the same list that listaChaves was given, since the names are numbered by position. A
    // longer one would ask for a placeholder the text does not have.
    for (int i = 0; i < chaves.size(); ++i)
        q.ParamByName(QStringLiteral("CHAVE%1").arg(i)).setAsInteger(chaves.at(i));
}

} // namespace

std::unique_ptr<cg::Query> ConsultaSolicitacaoCheque(const QList<qint64>& chaves)
{
    // A title 10 days overdue at a MORA_DIARIA of 2.00 gets JUROS 20.00; one not yet due gets 0.
    // For type 'P' the discount is a percentage, so 5 on a VALOR of 200 gives 10.00; for other
    // types, null included, DESCONTO is taken as the amount.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4043*/ V.*,"
        " CASE WHEN CURRENT_DATE > CAST(V.DATA_VENCIMENTO AS pg_catalog.date)"
        "      THEN NVL(V.MORA_DIARIA, 0) * (CURRENT_DATE - CAST(V.DATA_VENCIMENTO AS pg_catalog.date)) ELSE 0 END AS JUROS,"
        " CASE WHEN V.TIPO_DESCONTO = 'P' THEN NVL(V.DESCONTO, 0) / 100 * V.VALOR ELSE NVL(V.DESCONTO, 0) END AS VALOR_DESCONTO"
        " FROM TORVA_FIN.V_TITULO_PAGAR V WHERE V.SEQUENCIAL_TITULO_PAGAR IN %1"
        " ORDER BY V.SEQUENCIAL_TITULO_PAGAR").arg(listaChaves(chaves)));
    ligaChaves(*q, chaves);
    // Handed over bound but not opened: the caller owns the query and opens it. With no keys it
    // yields no rows.
    return q;
}

void MarcaPedidoCheque(const QList<qint64>& chaves)
{
    // Without keys the UPDATE would match no title, so no statement is built and no transaction
    // starts.
    if (chaves.isEmpty())
        return;
    auto q = consultaTitulos(QStringLiteral(
        "UPDATE /*PRG #4043*/ TORVA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE SEQUENCIAL_TITULO_PAGAR IN %1")
                                 .arg(listaChaves(chaves)));
    ligaChaves(*q, chaves);
    // Begun on the query's own database before ExecSQL, so the update runs inside it. The commit
    // is reached only after ExecSQL has returned, and a single statement marks all the titles
    // together.
    cg::Transaction transacao(q->database());
    q->ExecSQL();
    transacao.commit();
}

QString SqlEmpresasLista()
{
    // Code 0 is the value PesquisaTitulos.empresa takes for all companies, so the added row must
    // keep it. Real companies appear only when permissao_empresa gives 1. The outer ORDER BY sorts
    // the built text, which starts with the zero-filled code, so the order follows the code and
    // not the company's name.
    return QStringLiteral("SELECT /*PRG #4043*/ codigo_empresa, razao_social FROM ("
                          " SELECT e.codigo_empresa, '(' || TO_CHAR(e.codigo_empresa, '09') || ') ' || e.razao_social"
                          " AS razao_social FROM torva_fis.empresa e WHERE torva.permissao_empresa(e.codigo_empresa) = 1"
                          " UNION ALL SELECT 0, '<Todas>') x ORDER BY razao_social");
}

QString SqlBloqueiaAlteracaoTitulo()
{
    // Returns the flag as stored. TituloAbreParaEdicao takes a nonzero value as leave to edit, so
    // a 1 here means that changes are allowed. That function holds the same statement text, and a
    // change to the rule belongs in both.
    return QStringLiteral("SELECT ALTERA_TITULO_PAGAR FROM TORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
}
