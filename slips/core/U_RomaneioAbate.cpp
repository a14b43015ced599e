/*
 * Builds the SQL for the slaughter report of one lot and runs it as four queries on the same lot
 * id. Each Sql function returns its statement as a list of lines, the constructor turns each list
 * into a query, and abre binds the lot and opens them. Weights, yields, averages and money are
 * worked out in the SQL; the C++ side passes the id in and hands out open result sets. Report
 * lines and occurrences share sequencia_abate, while the summary and the negotiation both read the
 * lot's price rows.
 */
#include "slips/core/U_RomaneioAbate.h"

#include "slips/core/U_DemonstrativoAcerto.h"

namespace {

// The SQL carries accented words such as 'FÊMEA' and 'Negociação', so the literals are read as
// UTF-8. Each line break in a raw literal ends one list entry.
QStringList linhas(const char* texto) { return QString::fromUtf8(texto).split(QLatin1Char('\n')); }

std::unique_ptr<cg::Query> consulta(const QStringList& sql) { return ConsultaAcerto(sql); }

} // namespace

// Yields and loss as the plant's server writes a number: decimal comma, no trailing zeros
// (52.90 -> "52,9 %", 100.00 -> "100 %", 0 -> "0 %").
QStringList SqlRelatorioRomaneioAbate()
{
    // The inner query repeats the lot's totals on each slaughter row through window w, and the
    // outer one derives the loss. With a farm weight of 10000, a gross plant weight of 9700 and 20
    // rows, quebra is 300, media_quebra 15.00 and percentual_quebra '3 %'. The plant yield leaves
    // out carcasses whose destination has graxaria = 1; the farm yield counts them. The tests on
    // the weights keep zero out of the divisors, and a missing scale row gives '0 %' as plant
    // yield. A record without its weighing, age or quality row drops out of the lines and of the
    // totals.
    return linhas(R"(SELECT x.*, round(x.quebra / nullif(x.cabecas, 0), 2) AS media_quebra,
       CASE WHEN x.peso_propriedade_bruto = 0 THEN '0 %'
            ELSE replace(CAST(trim_scale(round(x.quebra / x.peso_propriedade_bruto * 100, 2)) AS text), '.', ',') || ' %' END
       AS percentual_quebra
  FROM (SELECT oc.id_ordem_compra_gado, l.sequencia, l.numero_lote, l.id_lote_abate, l.data AS data_abate,
               to_char(epec.codigo_entidade, 'FM00000000') AS codigo_fornecedor,
               to_char(epec.codigo_entidade, 'FM00000000') || ' - ' || epec.nome AS nome_fornecedor,
               to_char(eass.codigo_entidade, 'FM00000000') AS codigo_assessor,
               to_char(eass.codigo_entidade, 'FM00000000') || ' - ' || eass.nome AS nome_assessor,
               substr(pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate), 1, 200) AS procedencia,
               pkg_lote_abate.notas_fiscais(l.id_lote_abate) AS notas_produtor,
               pkg_registro_abate.gta_lote_abate(oc.id_ordem_compra_gado, l.id_lote_abate, 0) AS gtas,
               r.sequencia_abate,
               CASE WHEN r.sexo = 'F' THEN 'FÊMEA' ELSE 'MACHO' END AS sexo,
               i.codigo_idade || ' - ' || i.descricao AS idade,
               tc.descricao AS tipificacao,
               q.id_qualidade_carcaca || ' - ' || q.descricao AS qualidade,
               clasf.descricao AS classificacao_pesagem,
               tg.descricao AS destino,
               CASE WHEN EXISTS (SELECT 1 FROM torva_pec.registro_abate_ocorrencia ro WHERE ro.id_registro_abate = r.id_registro_abate)
                    THEN 'Sim' ELSE 'Não' END AS ocorrencia,
               cam.codigo_camara || ' - ' || cam.descricao AS camara,
               coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0) AS peso_carcaca,
               coalesce(l.peso_fazenda, 0) AS peso_propriedade_bruto,
               coalesce(l.peso_fazenda, 0) - coalesce(cpb.desconto_quilos_lote, 0) AS peso_propriedade_liquido,
               cpb.balancao_lote_bruto AS peso_frigorifico_bruto, cpb.balancao_lote_liquido AS peso_frigorifico_liquido,
               CASE WHEN l.peso_fazenda > 0 THEN l.peso_fazenda - coalesce(cpb.balancao_lote_bruto, 0) ELSE 0 END AS quebra,
               sum(coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0)) OVER w AS peso_carcacas,
               sum(coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0)) OVER w AS peso_carcacas_liquido,
               count(*) OVER w AS cabecas,
               sum(CASE WHEN tg.graxaria = 1 THEN coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0) ELSE 0 END) OVER w AS peso_graxaria,
               CASE WHEN cpb.balancao_lote_liquido > 0
                    THEN replace(CAST(trim_scale(round(sum(CASE WHEN coalesce(tg.graxaria, 0) <> 1 THEN coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0) ELSE 0 END) OVER w
                                                    / cpb.balancao_lote_liquido * 100, 2)) AS text), '.', ',')
                    ELSE '0' END || ' %' AS rendimento_frigorifico,
               CASE WHEN l.peso_fazenda > 0 AND coalesce(l.peso_fazenda, 0) - coalesce(cpb.desconto_quilos_lote, 0) <> 0
                    THEN replace(CAST(trim_scale(round(sum(coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0)) OVER w
                                                    / (coalesce(l.peso_fazenda, 0) - coalesce(cpb.desconto_quilos_lote, 0)) * 100, 2))
                                     AS text), '.', ',')
                    ELSE '0' END || ' %' AS rendimento_propriedade,
               round((coalesce(l.peso_fazenda, 0) - coalesce(cpb.desconto_quilos_lote, 0)) / count(*) OVER w, 2) AS media_propriedade,
               round(cpb.balancao_lote_liquido / count(*) OVER w, 2) AS media_frigorifico,
               round(sum(coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0)) OVER w / count(*) OVER w, 2) AS media_abate
          FROM torva_pec.lote_abate l
          JOIN torva_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = l.id_ordem_compra_gado
          JOIN torva_ven.entidade epec ON epec.id_entidade = oc.id_entidade_proprietario
          LEFT JOIN torva_ven.entidade eass ON eass.id_entidade = oc.id_entidade_acessor
          JOIN torva_pec.registro_abate r ON r.id_lote_abate = l.id_lote_abate
          JOIN torva_pec.carcaca_pesagem cp ON cp.id_carcaca_pesagem = r.id_carcaca_pesagem
          LEFT JOIN torva_pec.v_carcaca_pesagem_balancao cpb ON cpb.id_carcaca_pesagem = cp.id_carcaca_pesagem
          JOIN torva_pec.idade i ON i.id_idade = r.id_idade
          JOIN torva_pec.tipificacao_carcaca tc ON tc.id_tipificacao_carcaca = r.id_tipificacao_carcaca
          JOIN torva_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = r.id_tipificacao
          JOIN torva_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = r.id_qualidade
          JOIN torva_pec.classificacao_pesagem clasf ON clasf.id_classificacao_pesagem = cp.id_classificacao_pesagem
          LEFT JOIN torva_mat.endereco_almoxarifado ea ON ea.id_endereco_almoxarifado = r.id_endereco_almoxarifado
          LEFT JOIN torva_mat.camara cam ON cam.id_camara = ea.id_camara
         WHERE l.id_lote_abate = CAST(:id_lote_abate AS numeric)
        WINDOW w AS (PARTITION BY l.id_lote_abate)) x
 ORDER BY x.id_lote_abate, x.sequencia_abate)");
}

// One row comes back per recorded occurrence, so a carcass with two of them appears twice under
// the same sequencia_abate. Without an ORDER BY the row order is not fixed.
QStringList SqlRomaneioOcorrencias()
{
    // The filter tests desconto_quilo in ocorrencia_qualidade, while the weight returned is
    // desconto_quilos of the recorded occurrence. The main query's ocorrencia column says 'Sim'
    // for any recorded occurrence, so a line can show 'Sim' and still have no row here.
    return linhas(R"(SELECT r.sequencia_abate, e.descricao AS descricao_especie, t.descricao, oq.codigo, ro.desconto_quilos
  FROM torva_pec.registro_abate r
  JOIN torva_pec.especie_gado e ON e.id_especie_gado = r.id_especie
  JOIN torva_pec.registro_abate_ocorrencia ro ON ro.id_registro_abate = r.id_registro_abate
  JOIN torva_pec.ocorrencia_qualidade oq ON oq.id_ocorrencia_qualidade = ro.id_ocorrencia_qualidade
  JOIN torva_pec.tipo_ocorrencia_qualidade t ON t.id_tipo_ocorrencia_qualidade = oq.id_tipo_ocorrencia_qualidade
 WHERE r.id_lote_abate = CAST(:id_lote_abate AS numeric) AND oq.desconto_quilo > 0)");
}

QStringList SqlRomaneioResumoAbate()
{
    // Age is a LEFT JOIN, so a price row without id_idade stays, with null age columns; the other
    // joins drop a row that finds no match. This summary reads tipo_peso 'M' whatever the kind of
    // purchase, whereas the negotiation takes 'M' or 'V' according to peso_morto. Its species
    // comes through the weighing classification, not from id_especie_gado_nota.
    return linhas(R"(SELECT e.id_especie_gado, e.descricao, i.codigo_idade, i.descricao AS descricao_idade,
       q.id_qualidade_carcaca, q.descricao AS descricao_qualidade, cp.id_classificacao_pesagem,
       cp.descricao AS descricao_classificacao, lp.id_tipificacao_gado AS id_destino, tg.descricao AS descricao_destino,
       lp.quantidade, lp.peso_liquido
  FROM torva_pec.lote_abate_preco lp
  JOIN torva_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = lp.id_classificacao_pesagem
  JOIN torva_pec.especie_gado e ON e.id_especie_gado = cp.id_especie_gado
  JOIN torva_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = lp.id_qualidade_carcaca
  JOIN torva_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = lp.id_tipificacao_gado
  LEFT JOIN torva_pec.idade i ON i.id_idade = lp.id_idade
 WHERE lp.id_lote_abate = CAST(:id_lote_abate AS numeric) AND lp.tipo_peso = 'M')");
}

// The purchase unit decides the value and its heading: a stored 'A' is per arroba ("@"), any
// other per kilogram ("Kg").
QStringList SqlRomaneioNegociacao()
{
    // Carcass purchases read the 'M' rows and live ones the 'V' rows, summed per species, unit
    // price and destination, so two prices for one species stay two lines. An arroba is 15 kg:
    // 3000 kg net at 300 per arroba is 3000 / 15 * 300 = 60000 gross. A funrural rate of 1.5 takes
    // off 900.00 and 10 head at a fundesa of 2.00 take off 20, leaving 59080 as valor_liquido. A
    // company without agrupar_itens_valor_unitario = 1 gets no rows, because that test sits in an
    // inner join.
    return linhas(R"(SELECT x.*, x.valor_bruto - x.valor_funrural - x.valor_fundesa AS valor_liquido
  FROM (SELECT 'Negociação ' || CASE WHEN oc.peso_morto = 1 THEN 'Peso de Carcaça (Morto)' ELSE 'Peso Vivo' END AS descricao_negociacao,
               CASE WHEN po.unidade_compra = 'A' THEN '@' ELSE 'Kg' END AS unidade_compra,
               lp.id_especie_gado_nota, e.descricao AS descricao_especie, tg.descricao AS destino,
               sum(lp.quantidade) AS quantidade_cabeca, sum(lp.peso) AS peso_bruto, sum(lp.desconto_peso) AS desconto_peso,
               sum(lp.peso_liquido) AS peso_liquido, lp.valor_unitario,
               sum(lp.valor_unitario * CASE WHEN po.unidade_compra = 'A' THEN lp.peso_liquido / 15 ELSE lp.peso_liquido END) AS valor_bruto,
               round(sum(lp.valor_unitario * CASE WHEN po.unidade_compra = 'A' THEN lp.peso_liquido / 15 ELSE lp.peso_liquido END)
                     * pkg_parametros.aliquta_funrural_pecuarista(oc.id_ordem_compra_gado) / 100, 2) AS valor_funrural,
               sum(lp.quantidade) * pkg_parametros.valor_fundesa_cabeca(oc.id_ordem_compra_gado, lp.id_especie_gado_nota) AS valor_fundesa,
               'R$ ' || to_char(pkg_parametros.valor_fundesa_cabeca(oc.id_ordem_compra_gado, lp.id_especie_gado_nota), 'FM90.00') AS fundesa_cabeca,
               to_char(pkg_parametros.aliquta_funrural_pecuarista(oc.id_ordem_compra_gado), 'FM90.00') || '%' AS aliquota_funrural
          FROM torva_pec.lote_abate_preco lp
          JOIN torva_pec.lote_abate l ON l.id_lote_abate = lp.id_lote_abate
          JOIN torva_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = l.id_ordem_compra_gado
          JOIN torva_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = lp.id_tipificacao_gado
          JOIN torva_pec.especie_gado e ON e.id_especie_gado = lp.id_especie_gado_nota
          JOIN torva_fis.empresa emp ON emp.codigo_empresa = oc.codigo_empresa
          JOIN torva_pec.parametros p ON p.codigo_empresa = oc.codigo_empresa AND p.agrupar_itens_valor_unitario = 1
          JOIN torva_pec.parametro_ordem_compra_gado po ON po.codigo_empresa = oc.codigo_empresa
         WHERE lp.id_lote_abate = CAST(:id_lote_abate AS numeric) AND lp.peso > 0
           AND lp.tipo_peso = CASE WHEN oc.peso_morto = 1 THEN 'M' ELSE 'V' END
         GROUP BY lp.id_especie_gado_nota, lp.valor_unitario, po.unidade_compra, oc.id_ordem_compra_gado, e.descricao,
                  oc.peso_morto, tg.descricao) x)");
}

// No lot is bound until abre, so the result sets are for reading only after that call. The struct
// owns the queries and frees them with itself.
RomaneioAbate::RomaneioAbate()
    : QRelatorio(consulta(SqlRelatorioRomaneioAbate())), Q_Ocorrencias(consulta(SqlRomaneioOcorrencias())),
      Q_ResumoAbate(consulta(SqlRomaneioResumoAbate())), Q_Negociacao(consulta(SqlRomaneioNegociacao()))
{
}

void RomaneioAbate::abre(double idLoteAbate)
{
    // If one Open throws, the loop ends there: the queries before it show the new lot and those
    // after it keep what they had, which after an earlier call is the former lot. The four agree
    // on a lot only once abre has returned.
    for (cg::Query* q : {QRelatorio.get(), Q_Ocorrencias.get(), Q_ResumoAbate.get(), Q_Negociacao.get()}) {
        // Closing first lets the same object serve another lot: the old rows go before the new id
        // is bound.
        q->Close();
        q->ParamByName(QStringLiteral("id_lote_abate")).setAsFloat(idLoteAbate);
        q->Open();
    }
}
