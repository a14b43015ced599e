/*
 * Runs order statements and compares their results as text, with a fixed SQL statement serving as
 * the expected side. A caller opens the statement under test and kSqlOrdemCompraReferencia through
 * LinhasOrdemCompra, with the same parameter setter for both, and gives the two lists to
 * DiferencaLinhas. Types go into the text beside names and values, so a changed column, type,
 * value or row order appears as a differing line. The two functions keep nothing between calls and
 * share only the "Data_Base" connection, which has to be attached first.
 */
#pragma once
// The order record's statement as it stood when the slaughter forecast, the distances and the
// owner's document were still worked out once per order: the reference whose rows the record's
// statement must keep, column for column and in the same order (the test and the benchmark
// compare them).
#include "platform/db/Query.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace cgtest {

// The optional filters are off at 0, while company, record type and the six statuses apply in any
// case. The date flags combine with AND over one pair of dates. The end is tested as less than
// DATA_FIM + 1: with DATA_FIM at 10 March, 18:00 that day is in and 00:00 on the 11th is out. With
// PROPRIETARIO_NOTA = 1 an order needs a settlement invoice even when PROPRIETARIO is 0. The order
// number breaks ties between equal slaughter dates, which keeps rows comparable by position.
// "Emissão" prints current_date, so both sides have to run on the same day.
inline const char* const kSqlOrdemCompraReferencia = R"sql(SELECT * FROM (
SELECT C.ID_ORDEM_COMPRA_GADO "Número Ordem Compra", C.ID_ORDEM_COMPRA_GADO,
       C.DATA_COMPRA "Data", EA.CODIGO_ENTIDADE "Código Assessor", EA.NOME "Assessor Pecuário",
       EP.CODIGO_ENTIDADE "Código Pecuarista", EP.NOME "Pecuarista",
       C.CODIGO_FUNCIONARIO "Código Funcionário", F.NOME "Comprador Ordem Compra",
       C.USUARIO "Comprador", C.SITUACAO "Situação",
       substr(PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO(C.SITUACAO), 1, 10) "Descrição Situação",
       C.CODIGO_EMPRESA "Empresa", PR.DESCRICAO "Propriedade Rural",
       C.QUANTIDADE_CAMINHAO "Quantidade Caminhão", C.DATA_EMBARQUE "Data Embarque",
       C.DATA_ABATE "Data Abate", C.PESAR_BALANCA "Pesar Balança", C.PESO_MORTO "Peso Morto",
       C.FUNRURAL_LIVRE "Funrural", C.OBSERVACAO "Observação",
       C.OBSERVACAO_RECEBIMENTO "Observação Recebimento", CI.DESCRICAO "Cidade", CI.UF,
       NVL(PG.VIAGENS, 0) "Viagens", NVL(C.KM_FRETE, 0) * NVL(PG.VIAGENS, 0) "Total Km",
       to_char(current_date, 'DD') || ' de ' ||
       (ARRAY['janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho', 'julho', 'agosto',
              'setembro', 'outubro', 'novembro', 'dezembro'])[extract(month FROM current_date)]
       || ' de ' || to_char(current_date, 'YYYY') "Emissão",
       C.CODIGO_INDICE "Código Moeda", I.DESCRICAO "Descrição Moeda", C.TIPO_FRETE "Tipo Frete",
       C.SEQUENCIAL_TRANSPORTADORA "Código Transportadora",
       T.RAZAO_SOCIAL "Razão Social Transportadora",
       D.TERRA "Distância Terra", D.ASFALTO "Distância Asfalto",
       D.TERRA + D.ASFALTO "Distância Total", NVL(IT.VALOR_TOTAL, 0) "Valor Total",
       C.ID_PROPRIEDADE_RURAL, C.ID_ENTIDADE_ACESSOR, C.ID_ENTIDADE_PROPRIETARIO, C.ALIQUOTA_ICMS, C.USUARIO_FECHAMENTO, C.DATA_FECHAMENTO, C.REDUCAO_ICMS, C.VALOR_ICMS, C.VALOR_FUNRURAL, C.ALIQUOTA_FUNRURAL, C.DATA_APROVACAO, C.USUARIO_APROVACAO, C.DATA_EMISSAO, C.PORCENTAGEM_COMISSAO, C.VALOR_COMISSAO, C.KM_FRETE, C.VALOR_TOTAL_FRETE, C.TOTAL_PAUTA, C.CABECA, C.COMPRA_TRANSFERENCIA, C.ID_LINHA_PRODUCAO, C.TIPO_ABATE, C.PARTICIPA_PROGRAMA_BONUS, C.DESCONSIDERA_DESPESA_ACESSORIA, C.RASTREADO, C.ID_DESTINO_ABATE, C.NUMERO_MONITORAMENTO_TAC, C.ID_ORDEM_COMPRA_INTEGRACAO, C.PESO_ORIGEM, C.RENDIMENTO_NEGOCIADO, C.RENDIMENTO_REAL, C.QUEBRA_PESO_VIAGEM_CB, C.QUEBRA_SOBRA_CB, C.PREJUIZO_LUCRO_LOTE, C.OBSERVACAO_TRANSPORTE, C.AUMENTO_DIMINUICAO_CUSTO, C.ID_ENTIDADE_RESPONSAVEL_ABATE, C.PRIORIDADE_SOLICITACAO, C.ID_PRECO_ORIGINACAO, C.JUSTIFICATIVA_ACIMA_TABELA, C.ID_PROPRIEDADE_RURAL_RECEB, C.NUMERO_MONIT_TAC_RECEB, C.ID_ENTIDADE_PROPRIETARIO_RECEB, C.NEGOCIACAO_MERCADO_FUTURO, C.SITUACAO_NEGOCIACAO_M_FUTURO, C.IMPRIMIR_ETIQUETA_COURO, C.DIAS_PRAZO_NEGOCIADO, C.ID_CONTRATO_MP, C.JUSTIFICATIVA_CANCELAMENTO, C.RESPOSTA_NEGOCIACAO_M_FUTURO, C.JUSTIFICA_RECUSA_NEGOCIACAO, C.PESO_APLICADO_CONTRATO, C.VALOR_BASE_MACHO, C.PERCENTUAL_ACRESCIMO_FUNRURAL, C.AJUSTE_MACHO_PRAZO, C.TIPO_AJUSTE_MACHO_PRAZO, C.DATA_LIBERACAO_ACERTO, C.USUARIO_LIBERACAO_ACERTO, C.LIBERADO_PARA_ACERTO, C.TIPO_REGISTRO, C.ID_MODIFICA_OC, C.ID_ORDEM_RECEBIMENTO, C.DATA_VALIDADE,
       CASE PC.PREVIDENCIA WHEN 'I' THEN 'Contribuinte Individual' WHEN 'S' THEN 'Segurado Especial'
            ELSE 'Não Informado' END PREVIDENCIA,
       CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN PR.CNPJ_PROPRIEDADE
            WHEN length(DOC.NUMEROS) <= 11 THEN
                 regexp_replace(lpad(DOC.NUMEROS, 11, '0'), '^(\d{3})(\d{3})(\d{3})(\d{2})$',
                                '\1.\2.\3-\4')
            ELSE TORVA.FORMATA_CNPJ(DOC.NUMEROS) END CPF_CNPJ,
       PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(C.ID_LINHA_PRODUCAO, C.DATA_ABATE) SITUACAO_ESCALA_OC,
       SM.STATUS STATUS_MONITORAMENTO,
       CASE C.SITUACAO_NEGOCIACAO_M_FUTURO
            WHEN 'A' THEN concat('Aceita - ', to_char(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'))
            WHEN 'R' THEN concat('Recusada - ', to_char(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'))
            ELSE 'Pendente' END DESCR_SIT_NEGOCIACAO_M_FUTURO,
       PC.UTILIZA_VALIDADE_OC, DA.SIGLA, DA.DESCRICAO, DA.DESCRICAO DESCRICAO_DESTINO_ABATE,
       DA.EXIGE_CONFERENCIA_ASSINATURA, PA.HABILITADO_UE, EP.TIPO_ENTIDADE, EP.ID_ENTIDADE ID_PECUARISTA, EP.RG_INSCRICAO,
       PR.NUMERO_CAR, ER.CODIGO_ENTIDADE CODIGO_RESPONSAVEL_ABATE, ER.NOME RESPONSAVEL_ABATE,
       EPR.CODIGO_ENTIDADE CODIGO_ENTIDADE_RECEB, EPR.NOME NOME_ENTIDADE_RECEB,
       PRR.DESCRICAO DESC_PROPRIEDADE_RECEBIMENTO, ORC.PROCEDENCIA PROCEDENCIA_ORDEM_RECEBIMENTO,
       CM.DIAS_MEDIA_INDICADORES, CM.DATA_VIGENCIA_INICIAL, CM.DATA_VIGENCIA_FINAL,
       CAST(0 AS numeric) PESO_LIQUIDO_BALANCAO, CAST(0 AS numeric) MEDIA_INDICADORES,
       CAST(0 AS numeric) PESO_APLICADO_INDICADORES, CAST(0 AS numeric) MEDIA_HEDGE,
       CAST(0 AS numeric) PESO_APLICADO_HEDGE, CAST(0 AS numeric) VALOR_FAT_BASE,
       CAST(0 AS numeric) VALOR_FAT_PRAZO, CAST(0 AS numeric) VALOR_FAT_FUNRURAL,
       CAST(0 AS numeric) VALOR_FAT_ACERTO,
       row_number() OVER (PARTITION BY C.DATA_ABATE ORDER BY C.DATA_ABATE, C.ID_ORDEM_COMPRA_GADO) - 1
         CAMPO_RESOURCE,
       '<p align="center"><b><font bgcolor="' || '#C0C0C0' || '"' || ' color="' || CASE SM.STATUS WHEN 'Liberado' THEN '#008000' WHEN 'Bloqueado' THEN '#FF0000' WHEN 'Em Análise' THEN '#0000FF' ELSE '#FFFF00' END || '"' || '>' || CASE WHEN SM.STATUS IN ('Liberado', 'Bloqueado', 'Em Análise') THEN SM.STATUS ELSE 'Não Solicitado' END || '</font></b></p>' || chr(13) || chr(10) ||
       replace(replace(replace(replace(concat('O.C: Nº ', C.ID_ORDEM_COMPRA_GADO), '&', '&amp;'), '<', '&lt;'), '>', '&gt;'), '"', '&quot;') || chr(13) || chr(10) ||
       replace(replace(replace(replace(substr(concat('Pec: ', EP.NOME), 1, 25), '&', '&amp;'), '<', '&lt;'), '>', '&gt;'), '"', '&quot;') || chr(13) || chr(10) ||
       replace(replace(replace(replace(substr(concat('Ass: ', EA.NOME), 1, 25), '&', '&amp;'), '<', '&lt;'), '>', '&gt;'), '"', '&quot;') || chr(13) || chr(10) ||
       concat('Cabeças: ', C.CABECA) ||
       CASE WHEN C.NEGOCIACAO_MERCADO_FUTURO = 1 THEN chr(13) || chr(10) || '<p align="center"><b><font bgcolor="' || CASE C.SITUACAO_NEGOCIACAO_M_FUTURO WHEN 'A' THEN '#9EBD79' WHEN 'R' THEN '#BD7176' ELSE '#FFF493' END || '"' || '' || '>' || 'Mercado Futuro' || '</font></b></p>' ELSE '' END NUMERO_DESCRICAO_OC
  FROM TORVA_PEC.ORDEM_COMPRA_GADO C
  JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.CODIGO_INDICE
  JOIN TORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR
  LEFT JOIN TORVA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TORVA_VEN.ENTIDADE EPR ON EPR.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO_RECEB
  LEFT JOIN TORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = C.ID_ENTIDADE_RESPONSAVEL_ABATE
  LEFT JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL
  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PRR ON PRR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL_RECEB
  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP
  LEFT JOIN TORVA_FIN.CIDADE CI ON CE.CODIGO_CIDADE = CI.CODIGO
  LEFT JOIN TORVA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = C.ID_DESTINO_ABATE
  LEFT JOIN TORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO
  LEFT JOIN TORVA_PEC.ORDEM_COMPRA_GADO ORC ON ORC.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_RECEBIMENTO
  LEFT JOIN TORVA_PEC.CONTRATO_MP CM ON CM.ID_CONTRATO_MP = C.ID_CONTRATO_MP
  LEFT JOIN (SELECT P.ID_ORDEM_COMPRA_GADO, count(*) VIAGENS FROM TORVA_PEC.PESAGEM_GADO P
              GROUP BY P.ID_ORDEM_COMPRA_GADO) PG ON PG.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
  LEFT JOIN (SELECT IO.ID_ORDEM_COMPRA_GADO,
                    round(sum(IO.PESO_MEDIO * IO.VALOR_ARROBA * IO.QUANTIDADE), 2) VALOR_TOTAL
               FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO IO
              GROUP BY IO.ID_ORDEM_COMPRA_GADO) IT ON IT.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
  CROSS JOIN LATERAL (SELECT
         PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA,
                                                                   'T') TERRA,
         PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA,
                                                                   'A') ASFALTO) D
  CROSS JOIN LATERAL (SELECT PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(C.ID_ORDEM_COMPRA_GADO)
                             STATUS) SM
  CROSS JOIN LATERAL (SELECT TORVA.SO_NUMERO(EP.CPF_CNPJ) NUMEROS) DOC
 WHERE C.TIPO_REGISTRO = 'C'
   AND C.CODIGO_EMPRESA = :EMPRESA
   AND (:ID_LINHA_PRODUCAO = 0 OR C.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)
   AND C.SITUACAO IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)
   AND (:ORDEM_COMPRA = 0 OR (C.DATA_COMPRA >= CAST(:DATA_INICIO AS date)
                              AND C.DATA_COMPRA < CAST(:DATA_FIM AS date) + 1))
   AND (:ABATE = 0 OR (C.DATA_ABATE >= CAST(:DATA_INICIO AS date)
                       AND C.DATA_ABATE < CAST(:DATA_FIM AS date) + 1))
   AND (:FECHAMENTO = 0 OR (C.DATA_FECHAMENTO >= CAST(:DATA_INICIO AS date)
                            AND C.DATA_FECHAMENTO < CAST(:DATA_FIM AS date) + 1))
   AND (:EMISSAO = 0 OR (C.DATA_EMISSAO >= CAST(:DATA_INICIO AS date)
                         AND C.DATA_EMISSAO < CAST(:DATA_FIM AS date) + 1))
   AND (:ASSESSOR = 0 OR NVL(C.ID_ENTIDADE_ACESSOR, 0) = :ASSESSOR)
   AND (:ID_ORDEM_COMPRA_GADO = 0 OR C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
   AND (:ID_ESPECIE_GADO = 0 OR EXISTS (SELECT 1 FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO IE
                                         WHERE IE.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                                           AND IE.ID_ESPECIE_GADO = :ID_ESPECIE_GADO))
   AND ((:PROPRIETARIO_NOTA = 0 AND (:PROPRIETARIO = 0 OR C.ID_ENTIDADE_PROPRIETARIO = :PROPRIETARIO))
     OR (:PROPRIETARIO_NOTA = 1 AND EXISTS (SELECT 1 FROM TORVA_PEC.ACERTO A
                   JOIN TORVA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO
                   JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA
                  WHERE A.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO AND NVL(N.TIPO_NOTA, ' ') <> 'C'
                    AND (:PROPRIETARIO = 0 OR N.ID_ENTIDADE_FORNECEDOR = :PROPRIETARIO))))
) ORDEM
/* Clausula WHERE */
/* Clausula ORDER BY */
ORDER BY "Data Abate", "Número Ordem Compra")sql";

// The result of a statement of the order record opened with the parameters `parametros` sets, as
// text: the first line names each column with its type, then one line per row with each value's
// type and text ("<null>" for NULL).
inline QStringList LinhasOrdemCompra(const QStringList& sql, const std::function<void(cg::Query&)>& parametros)
{
    // The query is local to the call, so the reference and the statement under test share no
    // parameters or rows, only the connection named on the next line.
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines(sql);
    // The setter gets a query that already has its text, and whatever it binds has to be in place
    // before Open runs the statement. Passing the same setter for both statements is what makes
    // their rows comparable.
    parametros(q);
    q.Open();
    // The heading is built from the opened result rather than from the SQL text, so it shows the
    // names and types the database really returned.
    QStringList colunas;
    // The type is written as its enum number after the name. A column that turns from a number
    // into text is therefore caught in the heading, even when the result has no rows.
    for (int i = 0; i < q.FieldCount(); ++i)
        colunas << QStringLiteral("%1:%2").arg(q.Fields(i).FieldName()).arg(int(q.Fields(i).DataType()));
    // The heading takes index 0 and is there even for an empty result. Data row n thus sits at
    // index n, which is why DiferencaLinhas can report 0 for the columns.
    QStringList linhas{colunas.join(u'|')};
    // Rows are taken in the order the statement returns them and are not sorted here, so a changed
    // ORDER BY counts as a difference too.
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList valores;
        for (int i = 0; i < q.FieldCount(); ++i) {
            // The type name stands beside the text so that the integer 5 and the string 5 come out
            // as int:5 and QString:5 and do not compare equal. Null is tested first because its
            // text is empty, and it would otherwise look like an empty string. Both texts go into
            // one arg call, so a percent sign and digit inside a value is not taken for a
            // placeholder.
            const QVariant v = q.Fields(i).Value();
            valores << (v.isNull() ? QStringLiteral("<null>")
                                   : QStringLiteral("%1:%2").arg(QLatin1String(v.typeName()), v.toString()));
        }
        // One entry stands for one row, but it may print over several lines: NUMERO_DESCRICAO_OC,
        // for example, holds carriage returns and line feeds of its own.
        linhas << valores.join(u'|');
    }
    return linhas;
}

// Where two such results part: "" when they are the same, else the number of the first line that
// differs (0 for the columns) with both lines.
inline QString DiferencaLinhas(const QStringList& obtidas, const QStringList& esperadas)
{
    // The loop runs to the longer size, so surplus rows on either side are found. With 3 lines
    // obtained and 4 expected, index 3 is still visited and reported; stopping at the shorter size
    // would pass the two lists as equal.
    for (qsizetype i = 0; i < std::max(obtidas.size(), esperadas.size()); ++i) {
        // value() gives the default past the end of a list, where at() would assert. The side that
        // ran out then reads "(none)" in the message.
        const QString a = obtidas.value(i, QStringLiteral("(none)")), b = esperadas.value(i, QStringLiteral("(none)"));
        // Only the first difference is reported, since one missing row shifts all those after it.
        // The index is filled in first and the two lines together, so text in one line that looks
        // like %3 is left as it is.
        if (a != b)
            return QStringLiteral("line %1:\n  got      %2\n  expected %3").arg(i).arg(a, b);
    }
    // The result is empty on equality, so a test can check isEmpty() and print the same string as
    // its failure message.
    return {};
}

} // namespace cgtest
