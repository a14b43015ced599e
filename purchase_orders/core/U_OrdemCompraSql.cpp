/*
 * Builds the SQL text that lists, stores and prints cattle purchase orders, with the small helpers
 * used to run it. One table of columns feeds the list's select as well as the insert and the
 * update, so the fields of a record and the parameters that store them share their names. A caller
 * puts the list statement in a query, gives its parameters their values and, once the fields
 * exist, sets their formats. Other functions give the statements for production lines, permission,
 * settings and the printed report. Writes can go through a helper that commits only when the whole
 * action returns.
 */
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include "platform/db/Transaction.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"

namespace {

// The columns the insert writes, in order, each with the record field it takes its value from.
struct Coluna {
    // Kept to plain ASCII, because it is turned into text as Latin-1, unlike campo, which is read
    // as UTF-8 for its accents.
    const char* coluna;
    const char* campo; // nullptr: the field has the column's name
};
// A row without a field name is also read by SqlOrdemCompra as "C." plus the column, while a row
// with one needs its alias written by hand in that select, with the same accents and spaces.
// DATA_COMPRA, for instance, is read there as "Data" and stored from it. "Valor Total" is a case
// apart: the list works it out from the order's items, so the stored VALOR_TOTAL comes from that
// field and not from what the column held before.
const Coluna kInsercao[] = {
    {"ID_ORDEM_COMPRA_GADO", "Número Ordem Compra"},
    {"DATA_COMPRA", "Data"},
    {"USUARIO", "Comprador"},
    {"VALOR_TOTAL", "Valor Total"},
    {"SITUACAO", "Situação"},
    {"CODIGO_EMPRESA", "Empresa"},
    {"ID_PROPRIEDADE_RURAL", nullptr},
    {"ID_ENTIDADE_ACESSOR", nullptr},
    {"ID_ENTIDADE_PROPRIETARIO", nullptr},
    {"DATA_EMBARQUE", "Data Embarque"},
    {"DATA_ABATE", "Data Abate"},
    {"PESAR_BALANCA", "Pesar Balança"},
    {"PESO_MORTO", "Peso Morto"},
    {"FUNRURAL_LIVRE", "Funrural"},
    {"OBSERVACAO", "Observação"},
    {"ALIQUOTA_ICMS", nullptr},
    {"USUARIO_FECHAMENTO", nullptr},
    {"DATA_FECHAMENTO", nullptr},
    {"REDUCAO_ICMS", nullptr},
    {"VALOR_ICMS", nullptr},
    {"VALOR_FUNRURAL", nullptr},
    {"ALIQUOTA_FUNRURAL", nullptr},
    {"DATA_APROVACAO", nullptr},
    {"USUARIO_APROVACAO", nullptr},
    {"DATA_EMISSAO", nullptr},
    {"PORCENTAGEM_COMISSAO", nullptr},
    {"VALOR_COMISSAO", nullptr},
    {"QUANTIDADE_CAMINHAO", "Quantidade Caminhão"},
    {"KM_FRETE", nullptr},
    {"VALOR_TOTAL_FRETE", nullptr},
    {"TOTAL_PAUTA", nullptr},
    {"CABECA", nullptr},
    {"OBSERVACAO_RECEBIMENTO", "Observação Recebimento"},
    {"COMPRA_TRANSFERENCIA", nullptr},
    {"CODIGO_INDICE", "Código Moeda"},
    {"TIPO_FRETE", "Tipo Frete"},
    {"SEQUENCIAL_TRANSPORTADORA", "Código Transportadora"},
    {"ID_LINHA_PRODUCAO", nullptr},
    {"TIPO_ABATE", nullptr},
    {"PARTICIPA_PROGRAMA_BONUS", nullptr},
    {"CODIGO_FUNCIONARIO", "Código Funcionário"},
    {"DESCONSIDERA_DESPESA_ACESSORIA", nullptr},
    {"RASTREADO", nullptr},
    {"ID_DESTINO_ABATE", nullptr},
    {"NUMERO_MONITORAMENTO_TAC", nullptr},
    {"ID_ORDEM_COMPRA_INTEGRACAO", nullptr},
    {"PESO_ORIGEM", nullptr},
    {"RENDIMENTO_NEGOCIADO", nullptr},
    {"RENDIMENTO_REAL", nullptr},
    {"QUEBRA_PESO_VIAGEM_CB", nullptr},
    {"QUEBRA_SOBRA_CB", nullptr},
    {"PREJUIZO_LUCRO_LOTE", nullptr},
    {"OBSERVACAO_TRANSPORTE", nullptr},
    {"AUMENTO_DIMINUICAO_CUSTO", nullptr},
    {"ID_ENTIDADE_RESPONSAVEL_ABATE", nullptr},
    {"PRIORIDADE_SOLICITACAO", nullptr},
    {"ID_PRECO_ORIGINACAO", nullptr},
    {"JUSTIFICATIVA_ACIMA_TABELA", nullptr},
    {"ID_PROPRIEDADE_RURAL_RECEB", nullptr},
    {"NUMERO_MONIT_TAC_RECEB", nullptr},
    {"ID_ENTIDADE_PROPRIETARIO_RECEB", nullptr},
    {"NEGOCIACAO_MERCADO_FUTURO", nullptr},
    {"SITUACAO_NEGOCIACAO_M_FUTURO", nullptr},
    {"IMPRIMIR_ETIQUETA_COURO", nullptr},
    {"DIAS_PRAZO_NEGOCIADO", nullptr},
    {"ID_CONTRATO_MP", nullptr},
};
// Adding or dropping a row stops the build until this count is changed too, which is the moment to
// check the alias in SqlOrdemCompra.
static_assert(std::size(kInsercao) == 66);

// Written by the insert only: they never change afterwards.
const char* const kSoInsercao[] = {"ID_ORDEM_COMPRA_GADO", "DATA_APROVACAO", "USUARIO_APROVACAO", "ID_LINHA_PRODUCAO"};
// Written by the modify only.
const char* const kSoModificacao[] = {
    "JUSTIFICATIVA_CANCELAMENTO", "RESPOSTA_NEGOCIACAO_M_FUTURO", "JUSTIFICA_RECUSA_NEGOCIACAO",
    "PESO_APLICADO_CONTRATO",     "VALOR_BASE_MACHO",             "PERCENTUAL_ACRESCIMO_FUNRURAL",
    "AJUSTE_MACHO_PRAZO",         "TIPO_AJUSTE_MACHO_PRAZO",      "DATA_LIBERACAO_ACERTO",
    "USUARIO_LIBERACAO_ACERTO",   "LIBERADO_PARA_ACERTO"};

// Gives the parameter's name as written in the statement: DATA_EMBARQUE becomes :"Data Embarque"
// and KM_FRETE becomes :KM_FRETE. The quotes are needed because field names hold spaces and
// accents, and a bare name would end at the first space.
QString parametro(const Coluna& c)
{
    return c.campo ? QStringLiteral(":\"%1\"").arg(QString::fromUtf8(c.campo)) : u':' + QLatin1String(c.coluna);
}

// Compares the characters and not the pointers, since equal names in two tables may be separate
// literals.
bool soInsercao(const char* coluna)
{
    for (const char* c : kSoInsercao)
        if (qstrcmp(c, coluna) == 0)
            return true;
    return false;
}

// The planner's markup of a text: the characters that open markup written as entities.
QString escapa(const QString& expressao)
{
    // The argument is an SQL expression, not a value. The ampersand is replaced innermost, so
    // first: "A&<B" becomes "A&amp;<B" and then "A&amp;&lt;B". Were it replaced last, the
    // ampersands of the entities just written would be escaped again and show up as text.
    return QStringLiteral("replace(replace(replace(replace(%1, '&', '&amp;'), '<', '&lt;'), '>', '&gt;'), '\"', "
                          "'&quot;')")
        .arg(expressao);
}

// A centred bold banner of the card (cg::Planner::banner).
QString faixa(const QString& texto, const QString& fundo, const QString& cor)
{
    // All three arguments are SQL expressions joined with ||. fundo gives only the colour, as the
    // quotes around it are written here, while cor must bring the whole attribute, with its
    // leading space and both quotes, or be an empty SQL literal. Neither should give NULL, which
    // || would spread to the whole banner. The texts go in with a single arg call, so a percent
    // sign in one of them is not taken for a placeholder.
    return QStringLiteral("'<p align=\"center\"><b><font bgcolor=\"' || %1 || '\"' || %2 || '>' || %3 || "
                          "'</font></b></p>'")
        .arg(fundo, cor, texto);
}

} // namespace

// Returns the list statement in lines: the keys' tables, the nested lookups, the final select and
// an outer select around it all, through which conditions can name quoted aliases such as "Data
// Abate". The same filter is added in three places, and each time the orders' table must carry the
// alias C, because the filter names its columns through it. A change to the filter therefore
// reaches the keys, the lookups and the wide rows together.
QStringList SqlOrdemCompra()
{
    // SQL text for a line break, to be joined with || inside the card's expression; it is not a
    // line break in the statement itself.
    const QString crlf = QStringLiteral("chr(13) || chr(10)");
    // Both CASEs end in an ELSE, so an order whose status is NULL or not one of the three known
    // ones still gets a banner, "Não Solicitado", with its own colour, and the card does not turn
    // NULL.
    const QString monitoramento = faixa(
        QStringLiteral("CASE WHEN SM.STATUS IN ('Liberado', 'Bloqueado', 'Em Análise') THEN SM.STATUS "
                       "ELSE 'Não Solicitado' END"),
        QStringLiteral("'#C0C0C0'"),
        QStringLiteral("' color=\"' || CASE SM.STATUS WHEN 'Liberado' THEN '#008000' WHEN 'Bloqueado' THEN '#FF0000' "
                       "WHEN 'Em Análise' THEN '#0000FF' ELSE '#FFFF00' END || '\"'"));
    // Uses the same three cases as DESCR_SIT_NEGOCIACAO_M_FUTURO: 'A', 'R', and anything else,
    // NULL included, as pending. The card shows this banner only when NEGOCIACAO_MERCADO_FUTURO is
    // 1. The last argument is an SQL literal and not a bare empty text, because faixa places it
    // between two || operators.
    const QString mercadoFuturo = faixa(
        QStringLiteral("'Mercado Futuro'"),
        QStringLiteral("CASE C.SITUACAO_NEGOCIACAO_M_FUTURO WHEN 'A' THEN '#9EBD79' WHEN 'R' THEN '#BD7176' "
                       "ELSE '#FFF493' END"),
        QStringLiteral("''"));
    // The card's lines: the order number (digits, nothing to escape) and the owner's and adviser's
    // lines as their keys' rows hold them escaped, or the bare label when the order has none.
    const QString cartao =
        QStringLiteral("       %1 || %2 ||").arg(monitoramento, crlf) + u'\n' +
        QStringLiteral("       concat('O.C: Nº ', C.ID_ORDEM_COMPRA_GADO) || %1 ||").arg(crlf) + u'\n' +
        QStringLiteral("       coalesce(L.EP_CARTAO, 'Pec: ') || %1 ||").arg(crlf) + u'\n' +
        QStringLiteral("       coalesce(L.EA_CARTAO, 'Ass: ') || %1 ||").arg(crlf) + u'\n' +
        QStringLiteral("       concat('Cabeças: ', C.CABECA) ||") + u'\n' +
        QStringLiteral("       CASE WHEN C.NEGOCIACAO_MERCADO_FUTURO = 1 THEN %1 || %2 ELSE '' END NUMERO_DESCRICAO_OC")
            .arg(crlf, mercadoFuturo);

    // The columns read under their own names: 48 rows of kInsercao without a field name, the 11 of
    // kSoModificacao and 4 more, 63 in all. Rows with a field name are left out here because the
    // select writes them with their aliases.
    QStringList colunasTabela;
    for (const Coluna& c : kInsercao)
        if (!c.campo && qstrcmp(c.coluna, "ID_ORDEM_COMPRA_GADO") != 0)
            colunasTabela << QStringLiteral("C.") + QLatin1String(c.coluna);
    // The update takes these values from parameters of the same names, so the record needs a field
    // for each of them even though the insert leaves them out.
    for (const char* c : kSoModificacao)
        colunasTabela << QStringLiteral("C.") + QLatin1String(c);
    // These four are only read: neither the insert nor the update built below names them.
    colunasTabela << QStringLiteral("C.TIPO_REGISTRO") << QStringLiteral("C.ID_MODIFICA_OC")
                  << QStringLiteral("C.ID_ORDEM_RECEBIMENTO") << QStringLiteral("C.DATA_VALIDADE");

    // The orders chosen by the list's parameters.
    const QStringList filtro{
        QStringLiteral(" WHERE C.TIPO_REGISTRO = 'C'"),
        QStringLiteral("   AND C.CODIGO_EMPRESA = :EMPRESA"),
        QStringLiteral("   AND (:ID_LINHA_PRODUCAO = 0 OR C.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)"),
        QStringLiteral("   AND C.SITUACAO IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)"),
        QStringLiteral("   AND (:ORDEM_COMPRA = 0 OR (C.DATA_COMPRA >= CAST(:DATA_INICIO AS date)"),
        QStringLiteral("                              AND C.DATA_COMPRA < CAST(:DATA_FIM AS date) + 1))"),
        QStringLiteral("   AND (:ABATE = 0 OR (C.DATA_ABATE >= CAST(:DATA_INICIO AS date)"),
        QStringLiteral("                       AND C.DATA_ABATE < CAST(:DATA_FIM AS date) + 1))"),
        QStringLiteral("   AND (:FECHAMENTO = 0 OR (C.DATA_FECHAMENTO >= CAST(:DATA_INICIO AS date)"),
        QStringLiteral("                            AND C.DATA_FECHAMENTO < CAST(:DATA_FIM AS date) + 1))"),
        QStringLiteral("   AND (:EMISSAO = 0 OR (C.DATA_EMISSAO >= CAST(:DATA_INICIO AS date)"),
        QStringLiteral("                         AND C.DATA_EMISSAO < CAST(:DATA_FIM AS date) + 1))"),
        QStringLiteral("   AND (:ASSESSOR = 0 OR NVL(C.ID_ENTIDADE_ACESSOR, 0) = :ASSESSOR)"),
        QStringLiteral("   AND (:ID_ORDEM_COMPRA_GADO = 0 OR C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"),
        QStringLiteral("   AND (:ID_ESPECIE_GADO = 0 OR EXISTS (SELECT 1 FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO IE"),
        QStringLiteral("                                         WHERE IE.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("                                           AND IE.ID_ESPECIE_GADO = :ID_ESPECIE_GADO))"),
        QStringLiteral("   AND ((:PROPRIETARIO_NOTA = 0 AND (:PROPRIETARIO = 0 OR C.ID_ENTIDADE_PROPRIETARIO = :PROPRIETARIO))"),
        QStringLiteral("     OR (:PROPRIETARIO_NOTA = 1 AND EXISTS (SELECT 1 FROM TORVA_PEC.ACERTO A"),
        QStringLiteral("                   JOIN TORVA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO"),
        QStringLiteral("                   JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                  WHERE A.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO AND NVL(N.TIPO_NOTA, ' ') <> 'C'"),
        QStringLiteral("                    AND (:PROPRIETARIO = 0 OR N.ID_ENTIDADE_FORNECEDOR = :PROPRIETARIO))))"),
    };

    // The statement reads the chosen orders' keys once (CHAVES) and works out, once per key and not
    // once per order, what depends only on that key: the forecast of each line and slaughter date
    // (ESCALA); the distances, description, register and city of each property and company
    // (PROPRIEDADE); the owner's names, document, social security and card line (PROPRIETARIO);
    // the adviser's (ASSESSOR). A line of 1,000 orders has some 30 days, a few hundred properties
    // and fewer owners. MATERIALIZED keeps the server from folding those calls back into the rows
    // of the orders.
    //
    // The orders' joins carry only the keys and the looked-up columns, and the order's own wide
    // row joins them once at the end, so that the server does not copy some 110 columns through
    // every join. Each group of joins is a subquery the server plans apart (OFFSET 0): planning
    // them as one join of some 20 tables costs more than running it. The orders are read from the
    // table, not from CHAVES, so that the server estimates their joins from the table's statistics
    // (a plan over a CTE's rows, of unknown spread, is costed high enough to be compiled first,
    // which takes longer than the whole statement). Inside the keys' rows, OFFSET 0 keeps each
    // call and each owner's digits worked out once per key before the joins that describe it.
    QStringList sql{
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("WITH CHAVES AS MATERIALIZED ("),
        QStringLiteral("SELECT C.ID_LINHA_PRODUCAO, C.DATA_ABATE, C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA,"),
        QStringLiteral("       C.ID_ENTIDADE_PROPRIETARIO, C.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO C"),
    };
    // In the filter a 0 switches a condition off. The four date choices are joined by AND over one
    // shared range, so with two of them on, an order must have both dates inside it. The end is
    // compared as less than DATA_FIM + 1: an end on the 31st takes in every hour of that day.
    // PROPRIETARIO_NOTA must be 0, to match the order's owner, or 1, to match the supplier of a
    // settlement's invoice not of type 'C'; any other value finds no order.
    sql << filtro;
    // DISTINCT counts NULLs as equal, so each key, NULL ones included, gives one row. The
    // 25-character cut of the card lines is made before the escaping, so it cannot split an
    // entity; 'Pec: ' takes 5 of them and leaves 20 for the name. A document of the digits
    // 1234567890 is filled to 01234567890 and written 012.345.678-90, while one with more than 11
    // digits, or without a number, goes to FORMATA_CNPJ. ID_PECUARISTA is the entity's own id, not
    // a value read from PECUARISTA.
    sql << QStringList{
        QStringLiteral("),"),
        QStringLiteral("ESCALA AS MATERIALIZED ("),
        QStringLiteral("SELECT K.ID_LINHA_PRODUCAO, K.DATA_ABATE,"),
        QStringLiteral("       PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(K.ID_LINHA_PRODUCAO, K.DATA_ABATE) SITUACAO"),
        QStringLiteral("  FROM (SELECT DISTINCT O.ID_LINHA_PRODUCAO, O.DATA_ABATE FROM CHAVES O) K),"),
        QStringLiteral("PROPRIEDADE AS MATERIALIZED ("),
        QStringLiteral("SELECT K.ID_PROPRIEDADE_RURAL, K.CODIGO_EMPRESA, K.TERRA, K.ASFALTO, PR.DESCRICAO, PR.CNPJ_PROPRIEDADE,"),
        QStringLiteral("       PR.NUMERO_CAR, CI.DESCRICAO CIDADE, CI.UF"),
        QStringLiteral("  FROM (SELECT K.ID_PROPRIEDADE_RURAL, K.CODIGO_EMPRESA,"),
        QStringLiteral("               PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(K.ID_PROPRIEDADE_RURAL, K.CODIGO_EMPRESA, 'T')"),
        QStringLiteral("                 TERRA,"),
        QStringLiteral("               PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(K.ID_PROPRIEDADE_RURAL, K.CODIGO_EMPRESA, 'A')"),
        QStringLiteral("                 ASFALTO"),
        QStringLiteral("          FROM (SELECT DISTINCT O.ID_PROPRIEDADE_RURAL, O.CODIGO_EMPRESA FROM CHAVES O) K OFFSET 0) K"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = K.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CE.CODIGO_CIDADE = CI.CODIGO),"),
        // An order without owner finds no row here: its owner's columns are NULL, as they were.
        QStringLiteral("PROPRIETARIO AS MATERIALIZED ("),
        QStringLiteral("SELECT K.ID_ENTIDADE, K.CODIGO_ENTIDADE, K.NOME, K.TIPO_ENTIDADE, K.ID_PECUARISTA, K.PREVIDENCIA,"),
        QStringLiteral("       K.UTILIZA_VALIDADE_OC,"),
        QStringLiteral("       %1 CARTAO,").arg(escapa(QStringLiteral("substr(concat('Pec: ', K.NOME), 1, 25)"))),
        // A person's number (its digits, at most 11) zero-filled to 11 and written 999.999.999-99.
        QStringLiteral("       CASE WHEN length(K.NUMEROS) <= 11 THEN"),
        QStringLiteral("                 substr(lpad(K.NUMEROS, 11, '0'), 1, 3) || '.' || substr(lpad(K.NUMEROS, 11, '0'), 4, 3) || '.' ||"),
        QStringLiteral("                 substr(lpad(K.NUMEROS, 11, '0'), 7, 3) || '-' || substr(lpad(K.NUMEROS, 11, '0'), 10, 2)"),
        QStringLiteral("            ELSE TORVA.FORMATA_CNPJ(K.NUMEROS) END DOCUMENTO"),
        QStringLiteral("  FROM (SELECT K.ID_ENTIDADE, EP.CODIGO_ENTIDADE, EP.NOME, EP.TIPO_ENTIDADE, EP.ID_ENTIDADE ID_PECUARISTA,"),
        QStringLiteral("               PC.PREVIDENCIA, PC.UTILIZA_VALIDADE_OC, TORVA.SO_NUMERO(EP.CPF_CNPJ) NUMEROS"),
        QStringLiteral("          FROM (SELECT DISTINCT O.ID_ENTIDADE_PROPRIETARIO ID_ENTIDADE FROM CHAVES O) K"),
        QStringLiteral("          LEFT JOIN TORVA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = K.ID_ENTIDADE"),
        QStringLiteral("          LEFT JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = K.ID_ENTIDADE OFFSET 0) K),"),
        QStringLiteral("ASSESSOR AS MATERIALIZED ("),
        QStringLiteral("SELECT EA.ID_ENTIDADE, EA.CODIGO_ENTIDADE, EA.NOME,"),
        QStringLiteral("       %1 CARTAO").arg(escapa(QStringLiteral("substr(concat('Ass: ', EA.NOME), 1, 25)"))),
        QStringLiteral("  FROM (SELECT DISTINCT O.ID_ENTIDADE_ACESSOR FROM CHAVES O) K"),
        QStringLiteral("  JOIN TORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = K.ID_ENTIDADE_ACESSOR)"),
    };
    // The orders' lookups, in groups: each group reads the one before as a subquery planned apart.
    QStringList juncoes{
        QStringLiteral("SELECT C.ID_ORDEM_COMPRA_GADO, C.ID_ENTIDADE_PROPRIETARIO_RECEB, C.ID_ENTIDADE_RESPONSAVEL_ABATE,"),
        QStringLiteral("       C.ID_PROPRIEDADE_RURAL_RECEB, C.ID_DESTINO_ABATE, C.SEQUENCIAL_TRANSPORTADORA, C.CODIGO_FUNCIONARIO,"),
        QStringLiteral("       C.ID_ORDEM_RECEBIMENTO, C.ID_CONTRATO_MP, C.ID_LINHA_PRODUCAO, C.DATA_ABATE, C.ID_PROPRIEDADE_RURAL,"),
        QStringLiteral("       C.CODIGO_EMPRESA, I.DESCRICAO I_DESCRICAO, PA.HABILITADO_UE,"),
        QStringLiteral("       EA.CODIGO_ENTIDADE EA_CODIGO, EA.NOME EA_NOME, EA.CARTAO EA_CARTAO,"),
        QStringLiteral("       P.CODIGO_ENTIDADE EP_CODIGO, P.NOME EP_NOME, P.CARTAO EP_CARTAO, P.PREVIDENCIA, P.DOCUMENTO,"),
        QStringLiteral("       P.UTILIZA_VALIDADE_OC, P.TIPO_ENTIDADE, P.ID_PECUARISTA"),
        QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO C"),
        QStringLiteral("  JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.CODIGO_INDICE"),
        QStringLiteral("  JOIN TORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN ASSESSOR EA ON EA.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN PROPRIETARIO P ON P.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO"),
    };
    // Closes the innermost level. Its joins to INDICE and PARAMETROS are inner ones: an order
    // whose currency index or company has no row there is missing from the list. The other lookups
    // are outer joins and leave NULL columns instead.
    juncoes << filtro;
    // Wraps the text gathered so far as subquery L and puts new columns before it and new joins
    // after it, so each call adds one level of nesting. A join can use only what L already gives;
    // a new lookup key must therefore be added to the innermost select first. New columns need
    // names not yet in L, since L.* hands the old ones on and a repeated name would be ambiguous
    // one level up.
    const auto grupo = [&juncoes](const QStringList& colunas, const QStringList& juncao) {
        // Built in a separate list because the old text of juncoes is still needed in the middle
        // of the new one; it is replaced only at the end.
        QStringList g = colunas;
        g << QStringLiteral("  FROM (") << juncoes << QStringLiteral("OFFSET 0) L") << juncao;
        juncoes = g;
    };
    // ENTIDADE is joined twice here, once per role, and the innermost level has already brought
    // names and descriptions from other tables, hence the prefixes EPR_, ER_, PRR_ and DA_ that
    // keep them apart.
    grupo(
        {
            QStringLiteral("SELECT L.*, EPR.CODIGO_ENTIDADE EPR_CODIGO, EPR.NOME EPR_NOME, ER.CODIGO_ENTIDADE ER_CODIGO,"),
            QStringLiteral("       ER.NOME ER_NOME, PRR.DESCRICAO PRR_DESCRICAO, DA.SIGLA, DA.DESCRICAO DA_DESCRICAO,"),
            QStringLiteral("       DA.EXIGE_CONFERENCIA_ASSINATURA"),
        },
        {
            QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE EPR ON EPR.ID_ENTIDADE = L.ID_ENTIDADE_PROPRIETARIO_RECEB"),
            QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = L.ID_ENTIDADE_RESPONSAVEL_ABATE"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PRR ON PRR.ID_PROPRIEDADE_RURAL = L.ID_PROPRIEDADE_RURAL_RECEB"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"),
        });
    // ORC is the orders' table again, reached through ID_ORDEM_RECEBIMENTO: it brings the
    // PROCEDENCIA of the other order that this one points to, or NULL when it points to none.
    grupo(
        {
            QStringLiteral("SELECT L.*, T.RAZAO_SOCIAL, F.NOME F_NOME, ORC.PROCEDENCIA, CM.DIAS_MEDIA_INDICADORES,"),
            QStringLiteral("       CM.DATA_VIGENCIA_INICIAL, CM.DATA_VIGENCIA_FINAL"),
        },
        {
            QStringLiteral("  LEFT JOIN TORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = L.SEQUENCIAL_TRANSPORTADORA"),
            QStringLiteral("  LEFT JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = L.CODIGO_FUNCIONARIO"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.ORDEM_COMPRA_GADO ORC ON ORC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_RECEBIMENTO"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.CONTRATO_MP CM ON CM.ID_CONTRATO_MP = L.ID_CONTRATO_MP"),
        });
    // Weighings and items are grouped to one row per order before they are joined. Joined
    // directly, an order with 3 weighings and 2 items would give 6 rows, count 6 trips and add its
    // value three times. The total is rounded once, after the sum, so the items' fractions are not
    // lost one by one. An order without weighings or items finds NULL here, which the final select
    // turns into 0.
    grupo(
        {
            QStringLiteral("SELECT L.*, PG.VIAGENS, IT.VALOR_TOTAL, E.SITUACAO ESCALA, PR.DESCRICAO PR_DESCRICAO, PR.CIDADE, PR.UF,"),
            QStringLiteral("       PR.TERRA, PR.ASFALTO, PR.CNPJ_PROPRIEDADE, PR.NUMERO_CAR"),
        },
        {
            QStringLiteral("  LEFT JOIN (SELECT P.ID_ORDEM_COMPRA_GADO, count(*) VIAGENS FROM TORVA_PEC.PESAGEM_GADO P"),
            QStringLiteral("              GROUP BY P.ID_ORDEM_COMPRA_GADO) PG ON PG.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("  LEFT JOIN (SELECT IO.ID_ORDEM_COMPRA_GADO,"),
            QStringLiteral("                    round(sum(IO.PESO_MEDIO * IO.VALOR_ARROBA * IO.QUANTIDADE), 2) VALOR_TOTAL"),
            QStringLiteral("               FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO IO"),
            QStringLiteral("              GROUP BY IO.ID_ORDEM_COMPRA_GADO) IT ON IT.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
            // Each order finds exactly one row of each key: arrays compare NULL elements as equal, so an
            // order without a line, a date or a property finds its key too, through a hash join. The
            // outer join keeps the server's estimate of the orders' rows (it cannot know that every key
            // matches), and with it the plan of the joins above.
            QStringLiteral("  LEFT JOIN ESCALA E ON ARRAY[E.ID_LINHA_PRODUCAO] = ARRAY[L.ID_LINHA_PRODUCAO]"),
            QStringLiteral("                     AND ARRAY[E.DATA_ABATE] = ARRAY[L.DATA_ABATE]"),
            QStringLiteral("  LEFT JOIN PROPRIEDADE PR"),
            QStringLiteral("         ON ARRAY[PR.ID_PROPRIEDADE_RURAL, PR.CODIGO_EMPRESA] = ARRAY[L.ID_PROPRIEDADE_RURAL, L.CODIGO_EMPRESA]"),
        });
    // "Total Km" is the freight distance times the trips: 120 km and 3 weighings give 360, and no
    // weighing gives 0. "Distância Total" is NULL if either distance is. CPF_CNPJ prefers the
    // property's CNPJ to the owner's document. CAMPO_RESOURCE numbers the orders of one slaughter
    // date from 0 by order number, so three of them get 0, 1 and 2; conditions on the outer select
    // come later and can leave gaps. The nine columns read as 0 must match the read-only list in
    // FormatosOrdemCompra.
    sql << QStringList{
        QStringLiteral("SELECT C.ID_ORDEM_COMPRA_GADO \"Número Ordem Compra\", C.ID_ORDEM_COMPRA_GADO,"),
        QStringLiteral("       C.DATA_COMPRA \"Data\", L.EA_CODIGO \"Código Assessor\", L.EA_NOME \"Assessor Pecuário\","),
        QStringLiteral("       L.EP_CODIGO \"Código Pecuarista\", L.EP_NOME \"Pecuarista\","),
        QStringLiteral("       C.CODIGO_FUNCIONARIO \"Código Funcionário\", L.F_NOME \"Comprador Ordem Compra\","),
        QStringLiteral("       C.USUARIO \"Comprador\", C.SITUACAO \"Situação\","),
        QStringLiteral("       substr(PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO(C.SITUACAO), 1, 10) \"Descrição Situação\","),
        QStringLiteral("       C.CODIGO_EMPRESA \"Empresa\", L.PR_DESCRICAO \"Propriedade Rural\","),
        QStringLiteral("       C.QUANTIDADE_CAMINHAO \"Quantidade Caminhão\", C.DATA_EMBARQUE \"Data Embarque\","),
        QStringLiteral("       C.DATA_ABATE \"Data Abate\", C.PESAR_BALANCA \"Pesar Balança\", C.PESO_MORTO \"Peso Morto\","),
        QStringLiteral("       C.FUNRURAL_LIVRE \"Funrural\", C.OBSERVACAO \"Observação\","),
        QStringLiteral("       C.OBSERVACAO_RECEBIMENTO \"Observação Recebimento\", L.CIDADE \"Cidade\", L.UF,"),
        QStringLiteral("       NVL(L.VIAGENS, 0) \"Viagens\", NVL(C.KM_FRETE, 0) * NVL(L.VIAGENS, 0) \"Total Km\","),
        // The day's date in words, worked out once for the statement.
        QStringLiteral("       (SELECT to_char(current_date, 'DD') || ' de ' ||"),
        QStringLiteral("               (ARRAY['janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho', 'julho', 'agosto',"),
        QStringLiteral("                      'setembro', 'outubro', 'novembro', 'dezembro'])[extract(month FROM current_date)]"),
        QStringLiteral("               || ' de ' || to_char(current_date, 'YYYY')) \"Emissão\","),
        QStringLiteral("       C.CODIGO_INDICE \"Código Moeda\", L.I_DESCRICAO \"Descrição Moeda\", C.TIPO_FRETE \"Tipo Frete\","),
        QStringLiteral("       C.SEQUENCIAL_TRANSPORTADORA \"Código Transportadora\","),
        QStringLiteral("       L.RAZAO_SOCIAL \"Razão Social Transportadora\","),
        QStringLiteral("       L.TERRA \"Distância Terra\", L.ASFALTO \"Distância Asfalto\","),
        QStringLiteral("       L.TERRA + L.ASFALTO \"Distância Total\", NVL(L.VALOR_TOTAL, 0) \"Valor Total\","),
        QStringLiteral("       ") + colunasTabela.join(QStringLiteral(", ")) + u',',
        QStringLiteral("       CASE L.PREVIDENCIA WHEN 'I' THEN 'Contribuinte Individual' WHEN 'S' THEN 'Segurado Especial'"),
        QStringLiteral("            ELSE 'Não Informado' END PREVIDENCIA,"),
        QStringLiteral("       CASE WHEN L.CNPJ_PROPRIEDADE IS NOT NULL THEN L.CNPJ_PROPRIEDADE ELSE L.DOCUMENTO END CPF_CNPJ,"),
        QStringLiteral("       L.ESCALA SITUACAO_ESCALA_OC,"),
        QStringLiteral("       SM.STATUS STATUS_MONITORAMENTO,"),
        QStringLiteral("       CASE C.SITUACAO_NEGOCIACAO_M_FUTURO"),
        QStringLiteral("            WHEN 'A' THEN concat('Aceita - ', to_char(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'))"),
        QStringLiteral("            WHEN 'R' THEN concat('Recusada - ', to_char(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'))"),
        QStringLiteral("            ELSE 'Pendente' END DESCR_SIT_NEGOCIACAO_M_FUTURO,"),
        QStringLiteral("       L.UTILIZA_VALIDADE_OC, L.SIGLA, L.DA_DESCRICAO DESCRICAO, L.DA_DESCRICAO DESCRICAO_DESTINO_ABATE,"),
        QStringLiteral("       L.EXIGE_CONFERENCIA_ASSINATURA, L.HABILITADO_UE, L.TIPO_ENTIDADE, L.ID_PECUARISTA,"),
        QStringLiteral("       L.NUMERO_CAR, L.ER_CODIGO CODIGO_RESPONSAVEL_ABATE, L.ER_NOME RESPONSAVEL_ABATE,"),
        QStringLiteral("       L.EPR_CODIGO CODIGO_ENTIDADE_RECEB, L.EPR_NOME NOME_ENTIDADE_RECEB,"),
        QStringLiteral("       L.PRR_DESCRICAO DESC_PROPRIEDADE_RECEBIMENTO, L.PROCEDENCIA PROCEDENCIA_ORDEM_RECEBIMENTO,"),
        QStringLiteral("       L.DIAS_MEDIA_INDICADORES, L.DATA_VIGENCIA_INICIAL, L.DATA_VIGENCIA_FINAL,"),
        QStringLiteral("       CAST(0 AS numeric) PESO_LIQUIDO_BALANCAO, CAST(0 AS numeric) MEDIA_INDICADORES,"),
        QStringLiteral("       CAST(0 AS numeric) PESO_APLICADO_INDICADORES, CAST(0 AS numeric) MEDIA_HEDGE,"),
        QStringLiteral("       CAST(0 AS numeric) PESO_APLICADO_HEDGE, CAST(0 AS numeric) VALOR_FAT_BASE,"),
        QStringLiteral("       CAST(0 AS numeric) VALOR_FAT_PRAZO, CAST(0 AS numeric) VALOR_FAT_FUNRURAL,"),
        QStringLiteral("       CAST(0 AS numeric) VALOR_FAT_ACERTO,"),
        QStringLiteral("       row_number() OVER (PARTITION BY C.DATA_ABATE ORDER BY C.DATA_ABATE, C.ID_ORDEM_COMPRA_GADO) - 1"),
        QStringLiteral("         CAMPO_RESOURCE,"),
    };
    // The card must stay the last column: the line before it ends in a comma, and its own last
    // line ends in the alias NUMERO_DESCRICAO_OC without one, ready for the FROM.
    sql << cartao.split(u'\n');
    sql << QStringList{
    };
    // The fully nested lookups become L once more, with one row per order, since each of its
    // lookups is meant to match at most one row.
    sql << QStringLiteral("  FROM (") << juncoes << QStringLiteral("OFFSET 0) L");
    // The wide row is joined back through the order's key. The lateral select gives the status the
    // name SM.STATUS, which the card's banner uses for both text and colour and which
    // STATUS_MONITORAMENTO returns. Having no FROM, it yields exactly one row, so the cross join
    // neither drops nor repeats an order.
    sql << QStringList{
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO C ON C.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  CROSS JOIN LATERAL (SELECT PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(C.ID_ORDEM_COMPRA_GADO)"),
        QStringLiteral("                             STATUS) SM"),
    };
    // The order's row is read with the same criteria, so that the server reads the chosen orders
    // through the table's indexes rather than the whole table to join them.
    sql << filtro;
    // The ORDER BY stands outside the subquery, so it has to use the quoted aliases and not the
    // table's column names.
    sql << QStringList{
        QStringLiteral(") ORDEM"),
        QStringLiteral("/* Clausula WHERE */"),
        QStringLiteral("/* Clausula ORDER BY */"),
        QStringLiteral("ORDER BY \"Data Abate\", \"Número Ordem Compra\""),
    };
    return sql;
}

// Fills the three statements that store a record read by SqlOrdemCompra. Their parameters are
// named after its fields, so renaming an alias in that select without changing kInsercao would
// leave a parameter with no field of its name.
void PreparaAtualizacaoOrdemCompra(cg::UpdateSQL& update)
{
    QStringList colunas, valores, atribuicoes;
    // Columns and values are gathered in the same pass, which keeps the two lists of the insert in
    // the same order; a value out of step would land in its neighbour's column.
    for (const Coluna& c : kInsercao) {
        colunas << QLatin1String(c.coluna);
        valores << parametro(c);
        // Four of the 66 columns are passed over here, the order's key among them, so an update
        // cannot renumber an order or alter its approval date and user.
        if (!soInsercao(c.coluna))
            atribuicoes << QStringLiteral("%1 = %2").arg(QLatin1String(c.coluna), parametro(c));
    }
    // A single argument replaces both marks: LIBERADO_PARA_ACERTO = :LIBERADO_PARA_ACERTO. With
    // these 11 the update sets 66 - 4 + 11 = 73 columns.
    for (const char* c : kSoModificacao)
        atribuicoes << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    update.InsertSQL().setLines({QStringLiteral("INSERT INTO TORVA_PEC.ORDEM_COMPRA_GADO ("),
                                 QStringLiteral("  ") + colunas.join(QStringLiteral(", ")), QStringLiteral(") VALUES ("),
                                 QStringLiteral("  ") + valores.join(QStringLiteral(", ")) + u')'});
    // The row is found by the order's key alone; the earlier values of the other columns take no
    // part in the condition. The parameter is quoted as a whole, prefix included, because the
    // field's name holds spaces.
    update.ModifySQL().setLines({QStringLiteral("UPDATE TORVA_PEC.ORDEM_COMPRA_GADO SET"),
                                 QStringLiteral("  ") + atribuicoes.join(QStringLiteral(", ")),
                                 QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :\"OLD_Número Ordem Compra\"")});
    // Names the order's own table only; the rows of ITEM_ORDEM_COMPRA_GADO are no part of this
    // statement.
    update.DeleteSQL().setLines({QStringLiteral("DELETE FROM TORVA_PEC.ORDEM_COMPRA_GADO"),
                                 QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :\"OLD_Número Ordem Compra\"")});
}

// Gives a value to each parameter of the list's filter, so the query's text must already be that
// of SqlOrdemCompra. The result is the company's orders slaughtered from inicio to fim, both days
// included, in one of six situations; an order without a slaughter date is not among them. An
// idLinhaProducao of 0 takes in all the lines. A caller who wants another selection can change
// single parameters afterwards.
void ParametrosListaOrdemCompra(cg::Query& m, double empresa, double idLinhaProducao, const QDate& inicio,
                                const QDate& fim)
{
    const auto numero = [&](const char* nome, double valor) { m.ParamByName(QLatin1String(nome)).setAsFloat(valor); };
    numero("EMPRESA", empresa);
    numero("ID_LINHA_PRODUCAO", idLinhaProducao);
    // At 0 these conditions are off. For PROPRIETARIO_NOTA, 0 instead means that the owner is
    // looked for on the order and not on the invoices.
    for (const char* nome : {"ASSESSOR", "PROPRIETARIO_NOTA", "PROPRIETARIO", "ID_ESPECIE_GADO", "ID_ORDEM_COMPRA_GADO",
                             "ORDEM_COMPRA", "FECHAMENTO", "EMISSAO"})
        numero(nome, 0);
    // The one date choice left on, so DATA_INICIO and DATA_FIM apply to the slaughter date.
    numero("ABATE", 1);
    // The filter's IN list has exactly six places, SITUACAO1 with "PE" to SITUACAO6 with "CA". A
    // seventh code needs a new parameter in the filter and a higher bound in the loop below; until
    // then orders in that situation stay out of the list.
    const char* const situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    for (int i = 0; i < 6; ++i)
        m.ParamByName(QStringLiteral("SITUACAO%1").arg(i + 1)).setAsString(QLatin1String(situacoes[i]));
    m.ParamByName(QStringLiteral("DATA_INICIO")).setAsDate(inicio);
    m.ParamByName(QStringLiteral("DATA_FIM")).setAsDate(fim);
}

// Works on the fields of the query, so it has an effect only once they exist. A name that is not
// found is passed over, which also means that a misspelt one goes unnoticed.
void FormatosOrdemCompra(cg::Query& m)
{
    // Names are read as UTF-8 because some of them, such as "Distância Terra", have accents and
    // would not match otherwise.
    const auto formato = [&](const QString& mascara, std::initializer_list<const char*> campos) {
        for (const char* nome : campos)
            if (cg::Field* f = m.FindField(QString::fromUtf8(nome)))
                f->setDisplayFormat(mascara);
    };
    formato(QStringLiteral("##,###,##0.00"),
            {"Distância Terra", "Distância Asfalto", "Distância Total", "Valor Total", "ALIQUOTA_ICMS", "REDUCAO_ICMS",
             "VALOR_ICMS", "VALOR_FUNRURAL", "ALIQUOTA_FUNRURAL", "KM_FRETE", "VALOR_TOTAL_FRETE", "TOTAL_PAUTA", "CABECA",
             "VALOR_COMISSAO", "RENDIMENTO_NEGOCIADO", "RENDIMENTO_REAL", "PREJUIZO_LUCRO_LOTE", "AUMENTO_DIMINUICAO_CUSTO",
             "MEDIA_INDICADORES", "PESO_APLICADO_INDICADORES", "MEDIA_HEDGE", "PESO_APLICADO_HEDGE", "VALOR_FAT_BASE",
             "VALOR_FAT_PRAZO", "VALOR_FAT_FUNRURAL", "VALOR_FAT_ACERTO", "VALOR_BASE_MACHO", "AJUSTE_MACHO_PRAZO",
             "PESO_APLICADO_CONTRATO"});
    // These columns get three decimals, where the group above gets two.
    formato(QStringLiteral("##,###,##0.000"),
            {"PESO_ORIGEM", "PESO_LIQUIDO_BALANCAO", "QUEBRA_PESO_VIAGEM_CB", "QUEBRA_SOBRA_CB"});
    formato(QStringLiteral("##,###,##0.0"), {"PERCENTUAL_ACRESCIMO_FUNRURAL"});
    // The columns the statement reads as 0 are computed by the record window for display and never
    // stored: read-only, so that computing them leaves no change to save.
    for (const char* nome : {"PESO_LIQUIDO_BALANCAO", "MEDIA_INDICADORES", "PESO_APLICADO_INDICADORES", "MEDIA_HEDGE",
                             "PESO_APLICADO_HEDGE", "VALOR_FAT_BASE", "VALOR_FAT_PRAZO", "VALOR_FAT_FUNRURAL", "VALOR_FAT_ACERTO"})
        if (cg::Field* f = m.FindField(QString::fromUtf8(nome)))
            f->setReadOnly(true);
}

// Gives one row per active production line, so a company with two such lines appears twice. ORDEM
// is 1 for the session's company and 2 for the others, which puts its lines first, and within each
// part they follow the description. No column of EMPRESA is read; its join only leaves out lines
// whose company has no row there.
QStringList SqlEmpresasOrdemCompra()
{
    return {QStringLiteral("SELECT L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.DESCRICAO, L.PESAGEM_ITEM_RECEBIMENTO,"),
            QStringLiteral("       L.UTILIZA_INTEG_API_VELLUMOR,"),
            QStringLiteral("       CASE WHEN L.CODIGO_EMPRESA = PKG_TORVA.GET_EMPRESA() THEN 1 ELSE 2 END ORDEM"),
            QStringLiteral("  FROM TORVA_PCP.LINHA_PRODUCAO L"),
            QStringLiteral("  JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = L.CODIGO_EMPRESA"),
            QStringLiteral(" WHERE L.ATIVA = 1 AND L.TIPO_PROCESSO = 'M' AND TORVA.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1"),
            QStringLiteral(" ORDER BY ORDEM, L.DESCRICAO")};
}

// A row comes back only if the connected user is listed for the company, so an empty result means
// that no permission is recorded.
QStringList SqlPermissaoOrdemCompra()
{
    // The connection's user compared trimmed and without regard to case, never as a pattern.
    return {QStringLiteral("SELECT TRIM(P.USUARIO) USUARIO FROM TORVA_PEC.PERMISSAO_APROVACAO P"),
            QStringLiteral(" WHERE P.CODIGO_EMPRESA = :EMPRESA AND UPPER(TRIM(P.USUARIO)) = UPPER(USER)")};
}

// Only ATIVA_ALCADA_COMPRA has its NULL read as 0; the other settings can reach the caller as
// NULL. A company without a row in PARAMETROS gives an empty result and not a row of zeros.
QStringList SqlParametrosOrdemCompra()
{
    return {QStringLiteral("SELECT P.FILTRA_ORDEM_FECHADA, P.APROVACAO_ORDEM_COMPRA, P.BLOQ_NEGOCIACAO_OC_APROVADA,"),
            QStringLiteral("       P.IMPRIME_DESPESAS_ACESSORIAS_OC, NVL(P.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA"),
            QStringLiteral("  FROM TORVA_PEC.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")};
}

// A UNIDADE_COMPRA of 'A' is handed on as '@', and any other value, NULL included, passes
// unchanged, so callers must compare with '@'. INFORMAR_GUIA_RECOLHIMENTO and UTILIZA_CONTRATO_MP
// read NULL as 0; the remaining columns do not.
QStringList SqlParametroCompraOrdemCompra()
{
    return {QStringLiteral("SELECT P.CODIGO_EMPRESA, P.CATEGORIA_ENTRADA_CT,"),
            QStringLiteral("       CASE WHEN P.UNIDADE_COMPRA = 'A' THEN '@' ELSE P.UNIDADE_COMPRA END UNIDADE_COMPRA,"),
            QStringLiteral("       P.VISUALIZA_COMPRA_TRANSFERENCIA, P.UTILIZA_LIBERACAO_PRECO, P.PROGRAMA_BONUS,"),
            QStringLiteral("       P.VALIDA_CADAST_AMBIENTAL_RURAL, P.INFORMAR_COMPRADOR_OC, P.CONTROLE_DESCONTO,"),
            QStringLiteral("       P.CONTA_BANCARIA_FAVORECIDO, P.UTILIZA_FECHAMENTO_PREVISAO, P.UTILIZA_INTEGRACAO_NICEPLANET,"),
            QStringLiteral("       P.NICEPLANET_CODIGO_UNIDADE, P.VISUALIZA_NEGOCIACAO_PESO_VIVO, P.VALIDAR_COTA_OC,"),
            QStringLiteral("       P.VALIDAR_COTA_METODO, P.COTA_ABATE_DATA_DIGITACAO, P.APROVACAO_PRECO_ACIMA_WF,"),
            QStringLiteral("       P.SEGMENTAR_ACERTO_VIVO_DESTINO, P.ACEITE_NEGOCIACAO_FUTURA, P.NEGOCIACAO_PESO_VIVO_LOTE,"),
            QStringLiteral("       NVL(P.INFORMAR_GUIA_RECOLHIMENTO, 0) INFORMAR_GUIA_RECOLHIMENTO, P.OBRIGAT_NUMERO_MONITORAMENTO,"),
            QStringLiteral("       P.INFORMAR_PRECO_TABELA_OC, NVL(P.UTILIZA_CONTRATO_MP, 0) UTILIZA_CONTRATO_MP"),
            QStringLiteral("  FROM TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")};
}

// For a query that lives as long as its owner: dono is handed to the constructor as the parent, so
// the pointer returned is for use and not for the caller to delete. The object name lets it be
// told apart among the owner's children. The query is only prepared here; the caller sets the
// parameters and opens it.
cg::Query* ConsultaOrdemCompra(QObject* dono, const QString& nome, const QStringList& sql)
{
    auto* q = new cg::Query(dono);
    q->setObjectName(nome);
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(sql);
    return q;
}

// For a query used within one scope: it has no parent and goes away with the returned pointer, so
// anything needed from it must be copied out before then.
std::unique_ptr<cg::Query> ConsultaOrdemCompra(const QStringList& sql)
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(sql);
    return q;
}

// Runs acao in a transaction on "Data_Base", the same database name the two query builders above
// set. The commit is reached only if acao returns normally; an exception passes straight through
// and skips it. A failure must therefore be thrown: an acao that notes an error and merely returns
// gets its work committed. An empty acao throws std::bad_function_call, also before the commit.
void EmTransacao(const std::function<void()>& acao)
{
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    acao();
    transacao.commit();
}

// Like EmTransacao, with a step to run after a failure, be it in escrita or in the commit itself.
// On success aposFalha is not called.
void EmTransacaoDaAcao(const std::function<void()>& escrita, const std::function<void()>& aposFalha)
{
    try {
        EmTransacao(escrita);
    } catch (...) {
        // By now EmTransacao has been left and its transaction object destroyed, so this step runs
        // outside that transaction. If it throws, its exception takes the place of the first one
        // and the original cause is lost to the caller.
        aposFalha();
        // A bare throw passes on the same exception with its full type, which TextoErro needs in
        // order to recognise a cg::Error.
        throw;
    }
}

// Gives the text to show for an exception. For a failed SQL command it keeps only the first line
// after the prefix: "Erro no comando SQL: valor inválido", followed by further lines, becomes
// "valor inválido". A message without that prefix is returned whole, line breaks included.
QString TextoErro(const std::exception& erro)
{
    // The cast is made on the pointer, so an exception of another type gives nullptr and falls
    // back to what(), where a cast on the reference would throw.
    const auto* e = dynamic_cast<const cg::Error*>(&erro);
    QString texto = e ? e->message() : QString::fromUtf8(erro.what());
    const QString prefixo = QStringLiteral("Erro no comando SQL: ");
    if (texto.startsWith(prefixo))
        texto = texto.mid(prefixo.size()).section(u'\n', 0, 0);
    return texto;
}

// Reads a date typed into a masked field. With the slashes and underscores taken out, "__/__/____"
// leaves nothing and gives a null QDate, meaning no date was entered. A partly filled mask such as
// "1_/__/____" still holds a digit and goes on to the conversion.
QDate DataDigitada(const QString& texto)
{
    QString digitos = texto;
    digitos.remove(u'/').remove(u'_');
    // The stripped copy serves only for the empty test; the conversion gets the text as typed,
    // with its separators.
    return digitos.trimmed().isEmpty() ? QDate() : cg::strToEntryDate(texto);
}

// Reads the number from the query's current record. A double holds whole numbers exactly up to
// 2^53, and it is also the type ParametrosListaOrdemCompra uses for its numeric values.
double NumeroOrdem(cg::Query& m) { return m.FieldByName(kNumeroOrdem).AsFloat(); }

// A blank or NULL-like empty situation counts as "PE", the first code of the list's filter, so
// callers can compare without a case for blanks. Padding is cut first: "AP " gives "AP" and "  "
// gives "PE".
QString SituacaoOrdem(cg::Query& m)
{
    const QString s = m.FieldByName(kSituacaoOrdem).AsString().trimmed();
    return s.isEmpty() ? QStringLiteral("PE") : s;
}

// Returns one row per item of the order, with the header repeated on each. The totals are window
// sums over all the rows: items of 10 x 18 x 200 = 36000 and 5 x 16 x 200 = 16000 put 52000 and 15
// heads on both. A join that matched an item twice would therefore inflate them. Items, species,
// company, owner, PECUARISTA, property and PARAMETROS are inner joins, so an order lacking one of
// these prints nothing, though the list may still show it.
QStringList SqlRelatorioOrdemCompra()
{
    // The codes are zero-filled to eight digits, 1234 as 00001234, and FM drops the leading blank.
    // KM_FRETE is here the sum of the two property distances and not the order's own column.
    // concat_ws leaves out NULL parts with their separators, so a missing fax leaves no trailing
    // slash. CPF_CNPJ takes the property's CNPJ first, then that of a type 'F' owner who has one,
    // then the PECUARISTA's document and last the entity's. VALOR_TOTAL is not rounded, unlike the
    // list's.
    return {
        QStringLiteral("SELECT E.RAZAO_SOCIAL FORNECEDOR, E.RAZAO_SOCIAL, concat_ws(', ', E.ENDERECO, E.NUMERO) ENDERECOEMPRESA,"),
        QStringLiteral("       concat_ws(' - ', E.CIDADE, E.UF) CIDADEEMPRESA, concat_ws(' / ', E.FONE, E.FAX) FONEFAX,"),
        QStringLiteral("       E.SMTP HOST_SMTP, E.PORTA PORTA_SMTP, E.POSSUI_CONEXAO_SEGURA_SSL, E.SMTP HOST_POP3,"),
        QStringLiteral("       E.POP3 PORTA_POP3, E.E_MAIL_COMPRADOR, E.UTILIZA_AUTENTICACAO_SERVIDOR, C.CODIGO_EMPRESA,"),
        QStringLiteral("       TRIM(USER) USUARIO,"),
        QStringLiteral("       concat(TORVA.FORMATA_CNPJ(E.CGC), ' / ', E.INSCRICAO_ESTADUAL) CNPJ_INSCRICAO,"),
        QStringLiteral("       C.ID_ORDEM_COMPRA_GADO, C.DATA_EMISSAO,"),
        QStringLiteral("       PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA, 'T')"),
        QStringLiteral("       + PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA, 'A')"),
        QStringLiteral("         KM_FRETE,"),
        QStringLiteral("       to_char(EA.CODIGO_ENTIDADE, 'FM00000000') ID_ENTIDADE_ACESSOR,"),
        QStringLiteral("       to_char(EP.CODIGO_ENTIDADE, 'FM00000000') ID_ENTIDADE_PROPRIETARIO,"),
        QStringLiteral("       to_char(C.ID_PROPRIEDADE_RURAL, 'FM00000000') ID_PROPRIEDADE_RURAL,"),
        QStringLiteral("       to_char(C.SEQUENCIAL_TRANSPORTADORA, 'FM00000000') SEQUENCIAL_TRANSPORTADORA,"),
        QStringLiteral("       EA.NOME NOME_ASSESSOR, EP.NOME NOME_PECUARISTA, EP.E_MAIL E_MAIL_PECUARISTA,"),
        QStringLiteral("       PR.DESCRICAO DESCRICAO_PROPRIEDADE_RURAL,"),
        QStringLiteral("       CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN PR.CNPJ_PROPRIEDADE"),
        QStringLiteral("            WHEN EP.TIPO_ENTIDADE = 'F' AND PC.POSSUI_CNPJ = 1 THEN PC.CNPJ"),
        QStringLiteral("            ELSE NVL(PC.CPF_CNPJ, EP.CPF_CNPJ) END CPF_CNPJ,"),
        QStringLiteral("       NVL(PR.INSCRICAO_PRODUTOR, PC.INSCRICAO_PRODUTOR) INSCRICAO_PRODUTOR, PR.ENDERECO, PR.CEP,"),
        QStringLiteral("       CI.DESCRICAO DESCRICAO_CIDADE, CI.UF, PR.TELEFONE FONE, EP.FAX,"),
        QStringLiteral("       C.DATA_COMPRA, C.DATA_EMBARQUE, C.DATA_ABATE,"),
        QStringLiteral("       CASE WHEN C.PESO_MORTO = 1 THEN 'Morto' ELSE 'Vivo' END TIPOPESO,"),
        QStringLiteral("       C.OBSERVACAO, C.OBSERVACAO_RECEBIMENTO, C.QUANTIDADE_CAMINHAO, C.JUSTIFICATIVA_ACIMA_TABELA,"),
        QStringLiteral("       T.RAZAO_SOCIAL RAZAO_TRANSPORTADORA,"),
        QStringLiteral("       CASE WHEN C.TIPO_FRETE = 'C' THEN 'A Cargo do Comprador' ELSE 'A Cargo do Produtor' END TIPOFRETE,"),
        QStringLiteral("       ES.DESCRICAO DESCRICAO_ESPECIE, I.QUANTIDADE, I.PESO_MEDIO, I.VALOR_PAUTA, I.VALOR_ARROBA,"),
        QStringLiteral("       I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE VALORITEM,"),
        QStringLiteral("       sum(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE) OVER () VALOR_TOTAL,"),
        QStringLiteral("       sum(I.QUANTIDADE) OVER () QUANTIDADE_CABECAS,"),
        QStringLiteral("       PA.APROVACAO_ORDEM_COMPRA, TP.VALOR_BASE VALOR_TABELA_PRECO,"),
        QStringLiteral("       TP.VALOR_MARGEM_NEGOCIACAO VALOR_TABELA_TOLERANCIA, PO.TERMO_DE_ACEITE"),
        QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO C"),
        QStringLiteral("  JOIN TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO ES ON ES.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
        QStringLiteral("  JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN TORVA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  JOIN TORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PO ON PO.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CE.CODIGO_CIDADE = CI.CODIGO"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM TP ON TP.ID_PRECO_ORIGINACAO = C.ID_PRECO_ORIGINACAO"),
        QStringLiteral("                                             AND TP.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
        QStringLiteral(" WHERE C.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
        QStringLiteral(" ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO"),
    };
}
