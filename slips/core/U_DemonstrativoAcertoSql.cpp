// The statements of the settlement statement. Every amount is computed on the server in numeric;
// amounts that belong to the order (advance, freight, GTA, commission, the funds) or to a
// settlement or invoice (expenses, withholdings) are computed once and carried on every line, so
// grouping lines never adds them twice.
#include "slips/core/U_DemonstrativoAcerto.h"

namespace {

// ConsultaAcerto takes a statement as a list of lines, so the builders below write plain text and
// split it here. The line breaks themselves are removed, and a text without any gives a single
// element.
QStringList linhas(const QString& texto) { return texto.split(QLatin1Char('\n')); }

// Parameters, the order, the statement's lots and the live settlements (CANCELADO other than 1).
// The line value is net weight x unit price, per arroba when the company buys by the arroba.
const char* const kBase = R"(p AS (SELECT CAST(:ID_ORDEM_COMPRA_GADO AS numeric) AS ordem,
              coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) AS filtra,
              coalesce(CAST(:GRAXARIA AS numeric), 0) AS graxaria,
              coalesce(CAST(:INFORMA_ADTO AS numeric), 0) AS informa,
              coalesce(CAST(:ADIANTAMENTO AS numeric), 0) AS adto,
              coalesce(CAST(:ALIQUOTA_FUNRURAL AS numeric), 0) AS aliq,
              coalesce(CAST(:IMPRIME_RECIBO_UNICO AS numeric), 0) AS recibo_unico),
o AS (SELECT oc.id_ordem_compra_gado, oc.codigo_empresa, oc.id_propriedade_rural, oc.id_entidade_acessor,
             oc.id_entidade_proprietario, oc.data_abate, oc.codigo_indice, coalesce(oc.funrural_livre, 0) AS funrural_livre,
             coalesce(oc.participa_programa_bonus, 0) AS participa_programa_bonus, coalesce(oc.id_contrato_mp, 0) AS id_contrato_mp,
             oc.valor_base_macho, oc.percentual_acrescimo_funrural, oc.ajuste_macho_prazo, oc.tipo_ajuste_macho_prazo,
             CASE WHEN oc.peso_morto = 1 THEN 'M' ELSE 'V' END AS tipo_peso,
             CASE WHEN pkg_param_ordem_compra_gado.unidade_compra(oc.codigo_empresa) = '@' THEN 15 ELSE 1 END AS divisor,
             CASE WHEN coalesce(oc.funrural_livre, 0) = 1 THEN 0 ELSE p.aliq END AS aliq,
             pr.descricao AS propriedade, cid.descricao AS cidade, cid.uf AS uf, est.nome AS nomeuf,
             par.imprime_inss, par.impr_frete_comiss_despesa_gta, par.aliquota_fundepec, par.aliquota_fundeinfra,
             poc.programa_bonus, ind.descricao AS descricao_moeda,
             ass.nome AS assessor, dono.nome AS nome_proprietario,
             replace(concat_ws(',', nullif(trim(dono.e_mail), ''),
                     (SELECT substr(string_agg(trim(ee.e_mail), ',' ORDER BY ee.id_entidade_email), 1, 200)
                        FROM torva_ven.entidade_email ee
                       WHERE ee.id_entidade = oc.id_entidade_proprietario AND ee.tipo = 'PE')), ',', ';') AS e_mail_pecuarista,
             emp.e_mail_comprador, emp.cidade AS cidade_empresa, emp.nome_fantasia AS nome_fantasia_empresa,
             emp.uf AS uf_empresa
        FROM p JOIN torva_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = p.ordem
        LEFT JOIN torva_pec.propriedade_rural pr ON pr.id_propriedade_rural = oc.id_propriedade_rural
        LEFT JOIN torva_fin.cep cep ON cep.cep = pr.cep
        LEFT JOIN torva_fin.cidade cid ON cid.codigo = cep.codigo_cidade
        LEFT JOIN torva_mat.estado est ON est.uf = cid.uf
        LEFT JOIN torva_pec.parametros par ON par.codigo_empresa = oc.codigo_empresa
        LEFT JOIN torva_pec.parametro_ordem_compra_gado poc ON poc.codigo_empresa = oc.codigo_empresa
        LEFT JOIN torva_fin.indice ind ON ind.codigo_indice = oc.codigo_indice
        LEFT JOIN torva_ven.entidade ass ON ass.id_entidade = oc.id_entidade_acessor
        LEFT JOIN torva_ven.entidade dono ON dono.id_entidade = oc.id_entidade_proprietario
        LEFT JOIN torva_fis.empresa emp ON emp.codigo_empresa = oc.codigo_empresa),
lotes AS (SELECT l.* FROM p JOIN torva_pec.lote_abate l ON l.id_ordem_compra_gado = p.ordem
           WHERE p.filtra = 0 OR l.id_lote_abate IN (SELECT c.numero FROM torva.clausula_in c WHERE c.chave = 1)),
vivos AS (SELECT a.* FROM o JOIN torva_pec.acerto a ON a.id_ordem_compra_gado = o.id_ordem_compra_gado
           WHERE coalesce(a.cancelado, 0) <> 1),
valor_lote AS (SELECT l.id_lote_abate,
                      coalesce(sum(coalesce(lp.peso_liquido, 0) * coalesce(lp.valor_unitario, 0) / o.divisor), 0) AS valor,
                      coalesce(sum(lp.quantidade), 0) AS cabecas
                 FROM o JOIN torva_pec.lote_abate l ON l.id_ordem_compra_gado = o.id_ordem_compra_gado
                 LEFT JOIN torva_pec.lote_abate_preco lp ON lp.id_lote_abate = l.id_lote_abate AND lp.tipo_peso = o.tipo_peso
                GROUP BY l.id_lote_abate),
fr_acerto AS (SELECT a.id_acerto, al.id_lote_abate, a.valor_funrural,
                     round(vl.valor * coalesce(a.aliquota_funrural, 0) / 100, 2) AS valor,
                     min(al.id_lote_abate) OVER (PARTITION BY a.id_acerto) AS menor_lote
                FROM vivos a JOIN torva_pec.acerto_lote al ON al.id_acerto = a.id_acerto
                JOIN valor_lote vl ON vl.id_lote_abate = al.id_lote_abate, o
               WHERE a.valor_funrural > 0 AND o.funrural_livre = 0),
fr_lote AS (SELECT id_lote_abate, sum(valor) AS funrural,
                   sum(valor + CASE WHEN id_lote_abate = menor_lote THEN valor_funrural - soma_acerto ELSE 0 END) AS funrural_acertado
              FROM (SELECT f.*, sum(f.valor) OVER (PARTITION BY f.id_acerto) AS soma_acerto FROM fr_acerto f) x
             GROUP BY id_lote_abate),
fundesa_lote AS (SELECT al.id_lote_abate, sum(round(vl.cabecas * coalesce(a.valor_fundesa_cabeca, 0), 2)) AS valor_fundesa
                   FROM vivos a JOIN torva_pec.acerto_lote al ON al.id_acerto = a.id_acerto
                   JOIN valor_lote vl ON vl.id_lote_abate = al.id_lote_abate
                  GROUP BY al.id_lote_abate),
adto AS (SELECT CASE WHEN p.informa = 1 THEN p.adto
                     ELSE coalesce((SELECT sum(v.valor_adiantamento) FROM vivos v), 0) END AS valor_adiantamento FROM p))";

// FUNDEPEC and FUNDEINFRA of layout A, once per order: with live settlements, those made to an
// individual over their entry invoice's species items and those made to a company over their
// listed invoices, added; without any, over the order's price lines at the purchasing rates.
const char* const kFundosA = R"(,
fundo_item AS (SELECT a.id_acerto, a.aliquota_fundepec, a.aliquota_fundeinfra, it.quantidade,
                      it.valor_unit_pauta_fundepec, it.valor_unit_pauta_fundeinfra,
                      (SELECT pg.valor FROM torva_pec.pauta_compra_gado pg
                        WHERE pg.id_especie_pauta = it.id_especie_pauta AND pg.uf = o.uf LIMIT 1) AS pauta
                 FROM vivos a JOIN torva_pec.item_especie_nota it
                   ON (coalesce(a.acerto_pessoa_juridica, 0) = 0 AND it.sequencial_nota_entrada = a.sequencial_nota_entrada)
                   OR (a.acerto_pessoa_juridica = 1 AND it.sequencial_nota_entrada IN
                       (SELECT anf.sequencial_nota_entrada FROM torva_pec.acerto_nota_fiscal anf WHERE anf.id_acerto = a.id_acerto)), o),
fundo_acerto AS (SELECT fi.id_acerto,
                        round(sum(coalesce(fi.valor_unit_pauta_fundepec, 0) * coalesce(fi.quantidade, 0) * coalesce(fi.aliquota_fundepec, 0) / 100), 2) AS fp1,
                        round(sum(coalesce(fi.pauta, 0) * coalesce(fi.quantidade, 0) * coalesce(o.aliquota_fundepec, 0) / 100), 2) AS fp2,
                        round(sum(coalesce(fi.valor_unit_pauta_fundeinfra, 0) * coalesce(fi.quantidade, 0) * coalesce(fi.aliquota_fundeinfra, 0) / 100), 2) AS fi1,
                        round(sum(coalesce(fi.pauta, 0) * coalesce(fi.quantidade, 0) * coalesce(o.aliquota_fundeinfra, 0) / 100), 2) AS fi2
                   FROM fundo_item fi, o GROUP BY fi.id_acerto),
fundo_ordem AS (SELECT round(sum(coalesce(pg.valor, 0) * coalesce(lp.quantidade, 0)) * coalesce(o.aliquota_fundepec, 0) / 100, 2) AS fp,
                       round(sum(coalesce(pg.valor, 0) * coalesce(lp.quantidade, 0)) * coalesce(o.aliquota_fundeinfra, 0) / 100, 2) AS fi
                  FROM o JOIN torva_pec.lote_abate l ON l.id_ordem_compra_gado = o.id_ordem_compra_gado
                  JOIN torva_pec.lote_abate_preco lp ON lp.id_lote_abate = l.id_lote_abate AND lp.tipo_peso = o.tipo_peso
                  LEFT JOIN LATERAL (SELECT x.valor FROM torva_pec.pauta_compra_gado x
                                      WHERE x.id_especie_pauta = lp.especie_pauta AND x.uf = o.uf LIMIT 1) pg ON true
                 GROUP BY o.aliquota_fundepec, o.aliquota_fundeinfra),
fundos AS (SELECT CASE WHEN EXISTS (SELECT 1 FROM vivos)
                       THEN coalesce((SELECT sum(CASE WHEN fp1 <> 0 THEN fp1 ELSE fp2 END) FROM fundo_acerto), 0)
                       ELSE coalesce((SELECT fp FROM fundo_ordem), 0) END AS valor_fundepec,
                  CASE WHEN EXISTS (SELECT 1 FROM vivos)
                       THEN coalesce((SELECT sum(CASE WHEN fi1 <> 0 THEN fi1 ELSE fi2 END) FROM fundo_acerto), 0)
                       ELSE coalesce((SELECT fi FROM fundo_ordem), 0) END AS valor_fundeinfra))";

// FUNDEPEC and FUNDEINFRA of layouts B and contract: over the species items of the invoices of the
// order's settlements (invoices neither cancelled nor returned), the owner as supplier.
const char* const kFundosB = R"(,
fundo_item AS (SELECT a.id_acerto, a.aliquota_fundepec, a.aliquota_fundeinfra, it.quantidade,
                      it.valor_unit_pauta_fundepec, it.valor_unit_pauta_fundeinfra,
                      (SELECT pg.valor FROM torva_pec.pauta_compra_gado pg
                        WHERE pg.id_especie_pauta = it.id_especie_pauta AND pg.uf = o.uf LIMIT 1) AS pauta
                 FROM o JOIN torva_pec.acerto a ON a.id_ordem_compra_gado = o.id_ordem_compra_gado
                 JOIN torva_pec.acerto_nota_fiscal anf ON anf.id_acerto = a.id_acerto
                 JOIN torva_mat.nota_entrada ne ON ne.sequencial_nota_entrada = anf.sequencial_nota_entrada
                  AND coalesce(ne.situacao, ' ') NOT IN ('C', 'R')
                  AND ne.id_entidade_fornecedor = o.id_entidade_proprietario
                 JOIN torva_pec.item_especie_nota it ON it.sequencial_nota_entrada = ne.sequencial_nota_entrada),
fundo_acerto AS (SELECT id_acerto,
                        round(sum(coalesce(valor_unit_pauta_fundepec, 0) * coalesce(quantidade, 0) * coalesce(aliquota_fundepec, 0) / 100), 2) AS fp1,
                        round(sum(coalesce(pauta, 0) * coalesce(quantidade, 0) * coalesce(aliquota_fundepec, 0) / 100), 2) AS fp2,
                        round(sum(coalesce(valor_unit_pauta_fundeinfra, 0) * coalesce(quantidade, 0) * coalesce(aliquota_fundeinfra, 0) / 100), 2) AS fi1,
                        round(sum(coalesce(pauta, 0) * coalesce(quantidade, 0) * coalesce(aliquota_fundeinfra, 0) / 100), 2) AS fi2
                   FROM fundo_item GROUP BY id_acerto),
fundos AS (SELECT coalesce((SELECT sum(CASE WHEN fp1 <> 0 THEN fp1 ELSE fp2 END) FROM fundo_acerto), 0) AS valor_fundepec,
                  coalesce((SELECT sum(CASE WHEN fi1 <> 0 THEN fi1 ELSE fi2 END) FROM fundo_acerto), 0) AS valor_fundeinfra))";

} // namespace

// Finds the purchasing parameters through the order, so the caller needs only the order id and
// gets the company code back with them. An order whose company has no parameter row gives an empty
// result. The flags come as 0 when null, but the FUNRURAL and fund captions and layout_acerto are
// passed on as stored, so a reader must expect null there.
QStringList SqlParametrosAcerto()
{
    return linhas(QStringLiteral(
        "SELECT p.codigo_empresa, coalesce(p.imprime_inss, 0) AS imprime_inss,\n"
        "       coalesce(p.impr_frete_comiss_despesa_gta, 0) AS impr_frete_comiss_despesa_gta, p.descricao_funrural,\n"
        "       p.descricao_campo_fundepec, p.descricao_campo_fundeinfra, p.layout_acerto,\n"
        "       coalesce(p.digita_funrural_ordem_compra, 0) AS digita_funrural_ordem_compra,\n"
        "       coalesce(p.agrupar_itens_valor_unitario, 0) AS agrupar_itens_valor_unitario\n"
        "  FROM torva_pec.parametros p\n"
        "  JOIN torva_pec.ordem_compra_gado oc ON oc.codigo_empresa = p.codigo_empresa\n"
        " WHERE oc.id_ordem_compra_gado = CAST(:ID_ORDEM_COMPRA_GADO AS numeric)"));
}

// Reads the buying rules by company, so it needs the CODIGO_EMPRESA that Q_Parametros delivers.
// The unit 'A' is turned into '@', the same sign that the reports compare with to choose their
// divisor of 15 for the arroba; other units come out as stored.
QStringList SqlParametroCompraAcerto()
{
    return linhas(QStringLiteral(
        "SELECT p.codigo_empresa, CASE WHEN p.unidade_compra = 'A' THEN '@' ELSE p.unidade_compra END AS unidade_compra,\n"
        "       coalesce(p.programa_bonus, 0) AS programa_bonus,\n"
        "       coalesce(p.conta_bancaria_favorecido, 0) AS conta_bancaria_favorecido\n"
        "  FROM torva_pec.parametro_ordem_compra_gado p WHERE p.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric)"));
}

// Builds layout A: price lines are valued, tot works out the order's totals once, liquido derives
// the net, and the last SELECT merges equal lines and sets the totals beside them. The net is
// gross minus expenses, advance, FUNRURAL (only when imprime_inss is 1), IRRF, CSLL, TFSA and the
// three funds, plus bonuses, commission, freight and GTA. Gross 10000 with expenses 200, advance
// 3000 and FUNRURAL 150 gives 6650 when the rest is zero. Commission, freight and GTA count as 0
// unless impr_frete_comiss_despesa_gta is 1.
QStringList SqlRelatorioA()
{
    // The order of the pieces is fixed: a WITH step reads only earlier steps, and kFundosA opens
    // with a comma. In kBase a lot's FUNRURAL is its value times the settlement's rate, rounded;
    // funrural_acertado adds the rounding difference to the settlement's lowest lot id. With
    // 100.00 settled and lots 10 and 11 worked out at 33.33 and 66.66, lot 10 takes 33.34.
    // kFundosA uses the unit values stored on the invoice items with the settlement's rate; a
    // settlement where that gives 0 falls back to the price table with the company's rate.
    QString s = QStringLiteral("/*PRG# 3362*/\nWITH ") + QString::fromUtf8(kBase) + QString::fromUtf8(kFundosA);
    // lotes_a drops a dead-weight lot that has data_inicio set and a head count of zero or less; a
    // null count keeps the lot. primeiro takes the lowest lot id for the heading, so the raiser
    // and the percentages shown are that lot's, while bonus amounts use the percentages of each
    // line's own lot. linhas_a shares a lot's settled FUNRURAL by value: 15.00 on a lot worth 1000
    // gives a line of 400 its 6.00. notas_a is DISTINCT so that an invoice listed by two
    // settlements has its withholdings counted once.
    s += QStringLiteral(R"(,
lotes_a AS (SELECT * FROM (
   SELECT l.id_lote_abate, l.numero_lote, l.sequencia, l.data_inicio, l.observacoes_acerto,
          coalesce(l.habilitado_ue, 0) AS habilitado_ue,
          (SELECT sum(c.quantidade) FROM torva_pec.lote_abate_curral c
             JOIN torva_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
             JOIN torva_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
            WHERE c.id_lote_abate = l.id_lote_abate AND r.id_ordem_compra_gado = l.id_ordem_compra_gado) AS cabecas,
          (SELECT r.id_propriedade_rural FROM torva_pec.lote_abate_curral c
             JOIN torva_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
             JOIN torva_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
            WHERE c.id_lote_abate = l.id_lote_abate ORDER BY c.id_lote_abate_curral LIMIT 1) AS id_propriedade_recebida,
          coalesce(nullif(pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate), ''),
                   CASE WHEN o.id_entidade_proprietario IS NULL THEN o.assessor END,
                   nullif(pkg_lote_abate.nome_pecuarista(o.id_ordem_compra_gado), ''), o.nome_proprietario) AS pecuarista,
          coalesce(bp.bonus_fidelidade, 0) AS perc_bonus_fidelidade, coalesce(bp.bonus_ue, 0) AS perc_bonus_ue,
          coalesce(bp.bonus_peso, 0) + coalesce(bp.bonus_acabamento, 0) + coalesce(bp.bonus_idade, 0) AS perc_bonus_qualidade
     FROM lotes l CROSS JOIN o
     LEFT JOIN LATERAL (SELECT b.* FROM torva_pec.bonus_pecuarista_lote bl
                          JOIN torva_pec.bonus_pecuarista b ON b.id_bonus_pecuarista = bl.id_bonus_pecuarista
                         WHERE bl.id_lote_abate = l.id_lote_abate LIMIT 1) bp ON true) x
  WHERE NOT ((SELECT tipo_peso FROM o) = 'M' AND data_inicio IS NOT NULL AND cabecas IS NOT NULL AND cabecas <= 0)),
primeiro AS (SELECT la.*, pr.descricao AS propriedade_lote, cid.descricao AS cidade_lote, est.nome AS nomeuf_lote
               FROM lotes_a la
               LEFT JOIN torva_pec.propriedade_rural pr ON pr.id_propriedade_rural = la.id_propriedade_recebida
               LEFT JOIN torva_fin.cep cep ON cep.cep = pr.cep
               LEFT JOIN torva_fin.cidade cid ON cid.codigo = cep.codigo_cidade
               LEFT JOIN torva_mat.estado est ON est.uf = cid.uf
              ORDER BY la.id_lote_abate LIMIT 1),
linhas_a AS (SELECT x.*, CASE WHEN coalesce(fl.funrural_acertado, 0) <> 0 AND vl.valor <> 0
                              THEN round(fl.funrural_acertado * x.valor_linha / vl.valor, 2)
                              ELSE x.valor_desconto_funrural END AS funrural_linha
   FROM (SELECT lp.id_lote_abate, la.perc_bonus_fidelidade, la.perc_bonus_ue, la.perc_bonus_qualidade, la.habilitado_ue,
                e.descricao AS especie, cp.descricao AS classificacao, tg.descricao AS tipificacao_normal,
                q.descricao, tg.sigla, tg.desconto, cp.peso_inicial || ' até ' || cp.peso_final AS desde_ate,
                coalesce(lp.desconto, tg.desconto) AS desconto_efetuado, lp.quantidade, lp.peso, lp.peso_liquido,
                lp.valor_unitario, i.descricao AS id_idade,
                coalesce(lp.peso_liquido, 0) * coalesce(lp.valor_unitario, 0) / o.divisor AS valor_linha,
                round(coalesce(lp.peso_liquido, 0) * coalesce(lp.valor_unitario, 0) / o.divisor * o.aliq / 100, 2) AS valor_desconto_funrural
           FROM lotes_a la CROSS JOIN o CROSS JOIN p
           JOIN torva_pec.lote_abate_preco lp ON lp.id_lote_abate = la.id_lote_abate AND lp.tipo_peso = o.tipo_peso
           JOIN torva_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = lp.id_classificacao_pesagem
           JOIN torva_pec.especie_gado e ON e.id_especie_gado = cp.id_especie_gado
           LEFT JOIN torva_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = lp.id_tipificacao_gado
           LEFT JOIN torva_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = lp.id_qualidade_carcaca
           LEFT JOIN torva_pec.idade i ON i.id_idade = lp.id_idade
          WHERE coalesce(lp.quantidade, 0) > 0
            AND (lp.tipo_peso = 'V' OR p.graxaria = 1 OR coalesce(tg.graxaria, 0) <> 1)) x
   JOIN valor_lote vl ON vl.id_lote_abate = x.id_lote_abate
   LEFT JOIN fr_lote fl ON fl.id_lote_abate = x.id_lote_abate),
notas_a AS (SELECT DISTINCT anf.sequencial_nota_entrada
              FROM vivos a JOIN torva_pec.acerto_lote al ON al.id_acerto = a.id_acerto
              JOIN lotes_a la ON la.id_lote_abate = al.id_lote_abate
              JOIN torva_pec.acerto_nota_fiscal anf ON anf.id_acerto = a.id_acerto
              JOIN torva_mat.nota_entrada ne ON ne.sequencial_nota_entrada = anf.sequencial_nota_entrada
             WHERE coalesce(ne.tipo_nota, ' ') <> 'C'),
tot AS (SELECT
   (SELECT valor_adiantamento FROM adto) AS valor_adiantamento,
   coalesce((SELECT sum(a.valor_despesas) FROM vivos a WHERE a.id_acerto IN
               (SELECT al.id_acerto FROM torva_pec.acerto_lote al JOIN lotes_a la ON la.id_lote_abate = al.id_lote_abate)), 0) AS despesas,
   coalesce((SELECT sum(t.imposto_creditado) FROM torva_mat.tributacao_entrada t JOIN notas_a n ON n.sequencial_nota_entrada = t.sequencial_nota_entrada
              WHERE t.codigo_tipo_imposto = 5 AND t.codigo_tipo_tributacao = 1), 0) AS valor_irrf,
   coalesce((SELECT sum(t.imposto_creditado) FROM torva_mat.tributacao_entrada t JOIN notas_a n ON n.sequencial_nota_entrada = t.sequencial_nota_entrada
              WHERE t.codigo_tipo_imposto = 11 AND t.codigo_tipo_tributacao = 1), 0) AS valor_csll,
   coalesce((SELECT sum(CASE WHEN coalesce(fl.funrural_acertado, 0) <> 0 THEN fl.funrural_acertado
                             ELSE (SELECT coalesce(sum(x.valor_desconto_funrural), 0) FROM linhas_a x WHERE x.id_lote_abate = la.id_lote_abate) END)
               FROM lotes_a la LEFT JOIN fr_lote fl ON fl.id_lote_abate = la.id_lote_abate), 0) AS valor_funrural,
   coalesce((SELECT sum(fd.valor_fundesa) FROM fundesa_lote fd JOIN lotes_a la ON la.id_lote_abate = fd.id_lote_abate), 0) AS valor_fundesa,
   CASE WHEN o.impr_frete_comiss_despesa_gta = 1 THEN coalesce((
     SELECT sum(CASE ec.operacao WHEN 'C' THEN c.valor WHEN 'D' THEN -c.valor ELSE 0 END)
       FROM torva_ven.conta_corrente_entidade c LEFT JOIN torva_ven.especie_comissao ec ON ec.id_especie_comissao = c.id_especie_comissao
      WHERE c.tipo = 'CG' AND c.tipo_entidade = 10 AND c.sequencial_nota_saida IS NULL
        AND c.id_acerto IN (SELECT v.id_acerto FROM vivos v)), 0) ELSE 0 END AS valor_comissao,
   CASE WHEN o.impr_frete_comiss_despesa_gta = 1 THEN coalesce((
     SELECT sum(CASE ec.operacao WHEN 'C' THEN c.valor WHEN 'D' THEN -c.valor ELSE 0 END)
       FROM torva_ven.conta_corrente_entidade c LEFT JOIN torva_ven.especie_comissao ec ON ec.id_especie_comissao = c.id_especie_comissao
      WHERE c.tipo = 'FG' AND c.tipo_entidade = 7 AND c.sequencial_nota_saida IS NULL
        AND c.id_acerto IN (SELECT v.id_acerto FROM vivos v)
        AND ((c.id_recebimento_gado IS NOT NULL AND c.documento IN
               (SELECT r.id_recebimento_gado FROM torva_pec.recebimento_gado r WHERE r.id_ordem_compra_gado = o.id_ordem_compra_gado))
          OR (c.id_recebimento_gado IS NULL AND c.documento IN
               (SELECT ne.numero_nota FROM vivos v JOIN torva_pec.acerto_nota_fiscal anf ON anf.id_acerto = v.id_acerto
                  JOIN torva_mat.nota_entrada ne ON ne.sequencial_nota_entrada = anf.sequencial_nota_entrada
                 WHERE coalesce(ne.tipo_nota, ' ') <> 'C')))), 0) ELSE 0 END AS valor_frete,
   CASE WHEN o.impr_frete_comiss_despesa_gta = 1 THEN coalesce((
     SELECT sum(g.valor_gta) FROM torva_pec.gta g JOIN torva_pec.recebimento_gado r ON r.id_recebimento_gado = g.id_recebimento_gado
      WHERE r.id_ordem_compra_gado = o.id_ordem_compra_gado), 0) ELSE 0 END AS valor_gta,
   coalesce((SELECT max(coalesce(ne.desconto_tfsa, 0)) FROM torva_pec.acerto a
               JOIN torva_mat.nota_entrada ne ON ne.sequencial_nota_entrada = a.sequencial_nota_entrada
              WHERE a.id_ordem_compra_gado = o.id_ordem_compra_gado), 0) AS desconto_tfsa,
   (SELECT coalesce(sum(quantidade), 0) FROM linhas_a) AS quantidade_total,
   (SELECT coalesce(sum(round(valor_linha, 4)), 0) FROM linhas_a) AS total_geral,
   (SELECT coalesce(sum(peso_liquido), 0) FROM linhas_a) AS peso_liquido_total,
   CASE WHEN coalesce(o.programa_bonus, 0) = 1 AND o.participa_programa_bonus = 1 THEN
     (SELECT coalesce(sum(round((valor_linha - CASE WHEN o.imprime_inss = 1 THEN funrural_linha ELSE 0 END) * perc_bonus_fidelidade / 100, 2)), 0) FROM linhas_a)
   ELSE 0 END AS bonus_fidelidade,
   CASE WHEN coalesce(o.programa_bonus, 0) = 1 AND o.participa_programa_bonus = 1 THEN
     (SELECT coalesce(sum(round((valor_linha - CASE WHEN o.imprime_inss = 1 THEN funrural_linha ELSE 0 END) * perc_bonus_ue / 100, 2)), 0)
        FROM linhas_a WHERE habilitado_ue = 1)
   ELSE 0 END AS bonus_ue,
   CASE WHEN coalesce(o.programa_bonus, 0) = 1 AND o.participa_programa_bonus = 1 THEN
     (SELECT coalesce(sum(round((valor_linha - CASE WHEN o.imprime_inss = 1 THEN funrural_linha ELSE 0 END) * perc_bonus_qualidade / 100, 2)), 0) FROM linhas_a)
   ELSE 0 END AS bonus_qualidade
   FROM o),
liquido AS (SELECT t.*, f.valor_fundepec AS valor_fundepec_calculado, f.valor_fundeinfra,
   round(t.total_geral - t.despesas - t.valor_adiantamento - CASE WHEN o.imprime_inss = 1 THEN t.valor_funrural ELSE 0 END
         - t.valor_irrf - t.valor_csll + t.bonus_fidelidade + t.bonus_ue + t.bonus_qualidade
         + t.valor_comissao + t.valor_frete + t.valor_gta - t.desconto_tfsa, 2)
     - f.valor_fundepec - t.valor_fundesa - f.valor_fundeinfra AS valor_total_geral
   FROM tot t CROSS JOIN fundos f CROSS JOIN o)
SELECT g.especie AS "ESPECIE PESAGEM", g.classificacao, g.tipificacao_normal, g.descricao, g.sigla, g.desconto, g.desde_ate,
       g.desconto_efetuado AS "DESCONTO EFETUADO", g.quantidade, g.peso, g.peso_liquido, g.valor_unitario, g.id_idade,
       g.total, g.valor_desconto_funrural,
       CASE g.especie WHEN 'NOVILLOS' THEN 1 WHEN 'TOROS' THEN 2 WHEN 'VAQUILLAS' THEN 3 WHEN 'VACAS' THEN 4 END AS ordem,
       q.quantidade_total, q.total_geral,
       CASE WHEN q.peso_liquido_total = 0 THEN 0 ELSE round(q.total_geral / q.peso_liquido_total * o.divisor, 4) END AS valor_unitario_medio,
       q.valor_funrural + q.desconto_tfsa AS valor_funrural,
       CASE WHEN q.valor_fundesa > 0 THEN q.valor_fundesa ELSE q.valor_fundepec_calculado END AS valor_fundepec,
       q.valor_fundepec_calculado, q.valor_fundesa, q.valor_fundeinfra, q.valor_irrf, q.valor_csll, q.despesas,
       q.valor_adiantamento, q.valor_frete, q.valor_gta, q.valor_comissao, q.desconto_tfsa,
       q.bonus_fidelidade, q.bonus_ue, q.bonus_qualidade, q.valor_total_geral,
       pl.perc_bonus_fidelidade, pl.perc_bonus_ue, pl.perc_bonus_qualidade,
       o.participa_programa_bonus, pl.habilitado_ue AS propriedade_habilitado_ue, coalesce(o.programa_bonus, 0) AS programa_bonus,
       coalesce(o.imprime_inss, 0) AS imprime_inss,
       (SELECT substr(string_agg(DISTINCT CAST(la.numero_lote AS text), ','), 1, 200) FROM lotes_a la) AS numero_lote,
       (SELECT string_agg(la.observacoes_acerto, chr(10) ORDER BY la.numero_lote, la.id_lote_abate)
          FROM lotes_a la WHERE trim(la.observacoes_acerto) <> '') AS observacoes_acerto,
       o.assessor, pl.pecuarista, coalesce(pl.propriedade_lote, o.propriedade) AS propriedade_rural,
       coalesce(pl.cidade_lote, o.cidade) AS cidade, coalesce(pl.nomeuf_lote, o.nomeuf) AS nomeuf,
       (SELECT min(la.data_inicio) FROM lotes_a la) AS data_inicio, pl.id_lote_abate,
       o.descricao_moeda, o.id_entidade_proprietario AS id_pecuarista, o.data_abate,
       o.e_mail_pecuarista, o.e_mail_comprador, o.cidade_empresa, o.nome_fantasia_empresa, o.uf_empresa
  FROM (SELECT especie, classificacao, tipificacao_normal, descricao, sigla, desconto, desde_ate, desconto_efetuado,
               valor_unitario, id_idade, sum(quantidade) AS quantidade, sum(peso) AS peso, sum(peso_liquido) AS peso_liquido,
               sum(round(valor_linha, 4)) AS total, sum(valor_desconto_funrural) AS valor_desconto_funrural
          FROM linhas_a
         GROUP BY especie, classificacao, tipificacao_normal, descricao, sigla, desconto, desde_ate, desconto_efetuado,
                  valor_unitario, id_idade) g
 CROSS JOIN liquido q CROSS JOIN o CROSS JOIN primeiro pl
 ORDER BY g.sigla, g.tipificacao_normal, g.especie DESC)");
    // Lines merge only when all grouping columns agree, so one classification at two unit prices
    // gives two rows. The totals are cross joined and repeat on each row: read them from one row,
    // never add them up. valor_funrural here already includes desconto_tfsa, and valor_fundepec
    // shows FUNDESA when that is above 0, with the computed FUNDEPEC in valor_fundepec_calculado.
    // The mean unit price follows the buying unit: 3000 for 300 kg with divisor 15 is 150.0000,
    // and zero weight gives 0. An order without lots gives no row.
    return linhas(s);
}

namespace {

// Layouts B and contract: one row per price line of the statement's lots; a page group per lot
// sequence (GRUPO: the lot, 0 with a single receipt). Each group carries its own total, FUNRURAL
// (every lot once) and FUNDESA; the advance, FUNDEPEC and FUNDEINFRA go to the last group only,
// so the groups' net values add up to the single receipt's.
QString sqlB(bool contrato)
{
    // kFundosB uses the same step names as kFundosA, so the later steps read the funds alike. It
    // differs in three ways: the invoice's supplier must be the order's owner, the fallback to the
    // price table keeps the settlement's own rate, and without items the funds are 0 instead of an
    // estimate from the price lines. From kBase, adto gives the advance passed in when
    // INFORMA_ADTO is 1, otherwise the sum over live settlements. fundesa_lote multiplies heads by
    // the rate per head: 20 at 1.50 make 30.00.
    QString s = QStringLiteral("WITH ") + QString::fromUtf8(kBase) + QString::fromUtf8(kFundosB);
    // The price grows in three steps. valor_base is the order's base price plus its percentage
    // increase plus the term adjustment, an amount for type V and otherwise a percentage: 300 with
    // 2 percent and an amount of -3 gives 303; a null base price gives 0. negociado adds bonus and
    // habilitation increase, both measured on valor_base: 1 percent more makes 306.03. acertado
    // takes both discounts from the negotiated price, not one after the other: 300.00 less 2 and 1
    // percent is 291.00. An order with id_contrato_mp above 0 has no classification discount.
    s += QStringLiteral(R"(,
linhas_b AS (
  SELECT l.id_lote_abate, l.numero_lote, l.sequencia AS sequencia_lote,
         CASE WHEN p.recibo_unico = 1 THEN 0 ELSE l.sequencia END AS sequencia,
         CASE WHEN p.recibo_unico = 1 THEN 0 ELSE l.id_lote_abate END AS grupo,
         CASE WHEN p.recibo_unico = 1 THEN CAST(l.numero_lote AS text) ELSE l.numero_lote || ' / ' || l.sequencia END AS lote,
         ep.descricao AS especie, cp.descricao AS faixa_pesagem, tg.descricao AS tipificacao, q.descricao AS qualidade,
         lp.quantidade, i.descricao AS id_idade, lp.peso_liquido, lp.valor_unitario, cp.peso_inicial,
         coalesce(lp.perc_desconto_fpeso, cp.percentual_desconto) AS percentual_desconto,
         coalesce(lp.perc_desconto_destino, tg.desconto) AS perc_desconto_destino,
         coalesce(lp.perc_desconto_qualidade_dest,
                  (SELECT d.desconto FROM torva_pec.especie_gado_desconto d
                    WHERE d.codigo_empresa = o.codigo_empresa AND d.id_especie_gado = cp.id_especie_gado
                      AND d.id_tipificacao_gado = lp.id_tipificacao_gado AND d.id_qualidade_carcaca = lp.id_qualidade_carcaca
                    LIMIT 1)) AS perc_desconto_qualidade_dest,
         round(coalesce(lp.peso_liquido, 0) / 15, 2) AS arroba,
         round(coalesce(lp.peso_liquido, 0) / 15 / nullif(lp.quantidade, 0), 2) AS arroba_media,
         l.observacoes_acerto AS observacao, la.descricao AS linha_abate, da.sigla AS habilitacao,
         coalesce(o.valor_base_macho + o.valor_base_macho * coalesce(o.percentual_acrescimo_funrural, 0) / 100
                  + CASE WHEN o.tipo_ajuste_macho_prazo = 'V' THEN coalesce(o.ajuste_macho_prazo, 0)
                         ELSE o.valor_base_macho * coalesce(o.ajuste_macho_prazo, 0) / 100 END, 0) AS valor_base,
         coalesce(lp.valor_bonus_desconto, 0) AS valor_bonus_desconto, lp.tipo_valor,
         CASE WHEN lp.tipo_valor = 'V' THEN pkg_indice.cifra_moeda(o.codigo_indice) ELSE '%' END AS unidade_bonus_desconto,
         coalesce(lp.acrescimo_habilitacao, 0) AS acrescimo_habilitacao, lp.tp_acrescimo_habilitacao,
         CASE WHEN lp.tp_acrescimo_habilitacao = 'V' THEN pkg_indice.cifra_moeda(o.codigo_indice) ELSE '%' END AS unidade_acrescimo_habilitacao,
         cp.tipo_desconto AS tipo_desconto_classificacao,
         CASE WHEN cp.tipo_desconto = 'P' THEN '%' ELSE substr(pkg_indice.cifra_moeda(o.codigo_indice), 1, 5) END AS unidade_desconto_classificacao,
         CASE WHEN o.id_contrato_mp > 0 THEN 0
              WHEN cp.tipo_desconto = 'P' THEN coalesce(cp.percentual_desconto, 0)
              ELSE coalesce(pkg_classificacao_pesagem.valor_desconto_por_indice(cp.id_classificacao_pesagem, o.codigo_indice), 0) END
           AS desconto_classificacao,
         '%' AS unidade_desconto_tipificacao, coalesce(tg.desconto, 0) AS desconto_tipificacao
    FROM lotes l CROSS JOIN o CROSS JOIN p
    JOIN torva_pec.lote_abate_preco lp ON lp.id_lote_abate = l.id_lote_abate
    JOIN torva_pec.especie_pauta ep ON ep.id_especie_pauta = lp.especie_pauta
    JOIN torva_pec.classificacao_pesagem cp ON cp.id_classificacao_pesagem = lp.id_classificacao_pesagem
    JOIN torva_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = lp.id_tipificacao_gado
    JOIN torva_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = lp.id_qualidade_carcaca
    LEFT JOIN torva_pec.idade i ON i.id_idade = lp.id_idade
    LEFT JOIN torva_pec.linha_abate la ON la.id_linha_abate = lp.id_linha_abate
    LEFT JOIN torva_pec.destino_abate da ON da.id_destino_abate = lp.id_destino_abate
   WHERE p.graxaria = 1 OR coalesce(tg.graxaria, 0) <> 1),
negociado AS (SELECT b.*, round(b.valor_base
                 + CASE WHEN b.tipo_valor = 'V' THEN b.valor_bonus_desconto ELSE b.valor_bonus_desconto * b.valor_base / 100 END
                 + CASE WHEN b.tp_acrescimo_habilitacao = 'V' THEN b.acrescimo_habilitacao
                        ELSE b.acrescimo_habilitacao * b.valor_base / 100 END, 2) AS valor_negociado
                FROM linhas_b b),
acertado AS (SELECT n.*, round(n.valor_negociado
                 - CASE WHEN n.tipo_desconto_classificacao = 'V' THEN n.desconto_classificacao
                        ELSE n.desconto_classificacao * n.valor_negociado / 100 END
                 - n.desconto_tipificacao * n.valor_negociado / 100, 2) AS valor_acerto
               FROM negociado n),
valores AS (SELECT a.*, round(coalesce(a.peso_liquido, 0) / 15 * )");
    // This choice decides the money of the whole statement, since group totals, net values and the
    // mean unit price are summed from valor_total. The contract layout pays the price worked out
    // in acertado; layout B pays the unit price recorded on the line, with null as 0. Either way
    // the weight is divided by 15, so 150 kg at 300 give 3000.0000. The text lands right after a
    // multiplication sign, so it must stay a single factor; a sum would need its own parentheses.
    s += contrato ? QStringLiteral("a.valor_acerto") : QStringLiteral("coalesce(a.valor_unitario, 0)");
    // lotes_grupo is DISTINCT so that a lot with several price lines has its FUNRURAL and FUNDESA
    // counted once. A lot without FUNRURAL from a live settlement gets its value times the order's
    // rate. ultimo is the group with the highest lot number, then sequence, then id; with a single
    // receipt all lines share group 0, which is then the last one. geral weights its price means
    // by arroba: 10 arrobas at 300 and 30 at 320 give 315.00. Its total_arroba is a mean per head:
    // 3000 kg over 10 heads is 20.00.
    s += QStringLiteral(R"(, 4) AS valor_total FROM acertado a),
lotes_grupo AS (SELECT DISTINCT grupo, id_lote_abate FROM valores),
ultimo AS (SELECT grupo FROM valores ORDER BY numero_lote DESC, sequencia_lote DESC, id_lote_abate DESC LIMIT 1),
total_grupo AS (SELECT grupo, sum(valor_total) AS total_grupo FROM valores GROUP BY grupo),
funrural_grupo AS (SELECT lg.grupo, sum(coalesce(fl.funrural, round(vl.valor * o.aliq / 100, 2))) AS funrural
                     FROM lotes_grupo lg JOIN valor_lote vl ON vl.id_lote_abate = lg.id_lote_abate
                     LEFT JOIN fr_lote fl ON fl.id_lote_abate = lg.id_lote_abate CROSS JOIN o
                    GROUP BY lg.grupo),
fundesa_grupo AS (SELECT lg.grupo, sum(fd.valor_fundesa) AS valor_fundesa
                    FROM lotes_grupo lg JOIN fundesa_lote fd ON fd.id_lote_abate = lg.id_lote_abate
                   GROUP BY lg.grupo),
grupos AS (SELECT t.grupo, (t.grupo = (SELECT grupo FROM ultimo)) AS ultimo, t.total_grupo,
                  coalesce(fr.funrural, 0) AS funrural, coalesce(fd.valor_fundesa, 0) AS valor_fundesa
             FROM total_grupo t LEFT JOIN funrural_grupo fr ON fr.grupo = t.grupo
             LEFT JOIN fundesa_grupo fd ON fd.grupo = t.grupo),
geral AS (SELECT CASE WHEN sum(quantidade) > 0 THEN round(sum(peso_liquido) / sum(quantidade) / 15, 2) ELSE 0 END AS total_arroba,
                 CASE WHEN sum(peso_liquido) > 0 THEN round(sum(valor_total) / (sum(peso_liquido) / 15), 4) ELSE 0 END AS media_valor_unitario,
                 round(sum(valor_total), 4) AS valor_total_bruto,
                 CASE WHEN sum(arroba) > 0 THEN round(sum(arroba * valor_base) / sum(arroba), 2) ELSE 0 END AS media_valor_base,
                 CASE WHEN sum(arroba) > 0 THEN round(sum(arroba * valor_bonus_desconto) / sum(arroba), 2) ELSE 0 END AS media_valor_bonus_desconto,
                 CASE WHEN sum(arroba) > 0 THEN round(sum(arroba * acrescimo_habilitacao) / sum(arroba), 2) ELSE 0 END AS media_acrescimo_habilitacao,
                 CASE WHEN sum(arroba) > 0 THEN round(sum(arroba * valor_negociado) / sum(arroba), 2) ELSE 0 END AS media_valor_negociado
            FROM valores)
SELECT o.id_ordem_compra_gado, v.sequencia, v.grupo, v.lote, v.id_lote_abate, v.numero_lote,
       o.assessor, o.nome_proprietario AS pecuarista, o.propriedade, o.cidade, o.uf, o.data_abate,
       to_char(localtimestamp, 'HH24:MI:SS') AS hora, v.especie, )");
    // The column classificacao means different things in the two layouts: the slaughter line under
    // a contract, the weight band in layout B. The contract layout has the band in faixa_pesagem
    // and adds habilitacao, so a report made for one layout cannot simply read the other's
    // dataset. Both texts must end with a comma, because the column list goes on after them.
    s += contrato ? QStringLiteral("v.faixa_pesagem, v.linha_abate AS classificacao, v.habilitacao, ")
                  : QStringLiteral("v.faixa_pesagem AS classificacao, ");
    // Group values repeat on each line of the group, so take them once per group. Example for
    // valor_liquido: groups of 1000 and 2000 with FUNRURAL 15 and 30 and an advance of 500, other
    // deductions zero, give 985 and 1470, together 2455, which is 3000 - 45 - 500. valor_fundepec
    // shows the group's FUNDESA when that is above 0, while valor_fundepec_tmp keeps FUNDEPEC by
    // itself. vencimento is the latest payment date of the order. USER is quoted because it is a
    // reserved word.
    s += QStringLiteral(R"(v.tipificacao, v.qualidade, v.quantidade, v.id_idade, v.peso_liquido, v.valor_unitario, v.peso_inicial,
       upper(current_user) AS "USER", v.observacao,
       (SELECT max(f.data) FROM torva_pec.forma_pagamento_ordem_compra f WHERE f.id_ordem_compra_gado = o.id_ordem_compra_gado) AS vencimento,
       v.percentual_desconto, v.perc_desconto_destino, v.perc_desconto_qualidade_dest, v.arroba, v.arroba_media, v.valor_total,
       v.valor_base, v.valor_bonus_desconto, v.tipo_valor, v.unidade_bonus_desconto, v.acrescimo_habilitacao,
       v.tp_acrescimo_habilitacao, v.unidade_acrescimo_habilitacao, v.tipo_desconto_classificacao,
       v.unidade_desconto_classificacao, v.desconto_classificacao, v.unidade_desconto_tipificacao, v.desconto_tipificacao,
       v.valor_negociado, v.valor_acerto,
       gr.funrural, gr.funrural AS valor_funrural, gr.valor_fundesa,
       CASE WHEN gr.ultimo THEN (SELECT valor_adiantamento FROM adto) ELSE 0 END AS adiantamento,
       CASE WHEN gr.ultimo THEN f.valor_fundepec ELSE 0 END AS valor_fundepec_tmp,
       CASE WHEN gr.valor_fundesa > 0 THEN gr.valor_fundesa WHEN gr.ultimo THEN f.valor_fundepec ELSE 0 END AS valor_fundepec,
       CASE WHEN gr.ultimo THEN f.valor_fundeinfra ELSE 0 END AS valor_fundeinfra,
       gr.total_grupo - gr.funrural - gr.valor_fundesa
         - CASE WHEN gr.ultimo THEN f.valor_fundepec + f.valor_fundeinfra + (SELECT valor_adiantamento FROM adto) ELSE 0 END
         AS valor_liquido,
       ge.total_arroba, ge.media_valor_unitario, ge.valor_total_bruto, ge.media_valor_base, ge.media_valor_bonus_desconto,
       ge.media_acrescimo_habilitacao, ge.media_valor_negociado,
       row_number() OVER (PARTITION BY v.lote ORDER BY v.especie, v.peso_inicial DESC, v.qualidade) AS primeira_linha_lote,
       o.e_mail_pecuarista, o.e_mail_comprador, o.cidade_empresa, o.nome_fantasia_empresa, o.uf_empresa
  FROM valores v JOIN grupos gr ON gr.grupo = v.grupo CROSS JOIN o CROSS JOIN fundos f CROSS JOIN geral ge
 ORDER BY v.numero_lote, v.sequencia_lote, v.grupo, v.especie, v.peso_inicial DESC, v.qualidade)");
    // The text is still unbound. Its seven parameters all come from step p of kBase, which layout
    // A shares, so the same names can be set for the three reports; layout A just makes no use of
    // IMPRIME_RECIBO_UNICO. Apart from the order id, a parameter left null counts as 0.
    return s;
}

} // namespace

// Layout B pays the recorded unit price. The base, negotiated and settlement prices are still
// computed and returned as columns, but they do not enter valor_total or the net value here.
QStringList SqlRelatorioB() { return linhas(sqlB(false)); }
// The contract layout pays the computed valor_acerto, so a change to the base price, bonus or
// discount steps in sqlB changes the amounts of this statement, whereas in layout B it changes
// only the informative columns.
QStringList SqlRelatorioContrato() { return linhas(sqlB(true)); }

namespace {
// The lots of a summary: the statement's lots (:id_lote_abate 0) or the one lot of a page group.
const char* const kLotesResumo = R"(lotes AS (SELECT l.id_lote_abate, l.numero_lote FROM torva_pec.lote_abate l
   WHERE l.id_ordem_compra_gado = CAST(:ID_ORDEM_COMPRA_GADO AS numeric)
     AND (coalesce(CAST(:ID_LOTE_ABATE AS numeric), 0) = 0 OR l.id_lote_abate = CAST(:ID_LOTE_ABATE AS numeric))
     AND (coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) = 0
          OR l.id_lote_abate IN (SELECT c.numero FROM torva.clausula_in c WHERE c.chave = 1))))";
} // namespace

// Sums heads and net weight of the price lines by quality, leaving out lines whose typification
// has graxaria set to 1, whatever the print option of the statement says. Each share is rounded to
// a whole percent: 25 of 40 heads is 62.5 and comes out as 63. The rounded shares may therefore
// not add up to exactly 100.
QStringList SqlResumoQualidade()
{
    // kLotesResumo applies both lot filters together: with the lot filter on, a single lot asked
    // for must also be listed under key 1, or the summary is empty. The nullif calls turn a
    // division by zero heads into null instead of an error. For 5 heads and 1500 kg the means are
    // 300.00 kg and 20.00 arrobas.
    return linhas(QStringLiteral("WITH ") + QString::fromUtf8(kLotesResumo) + QStringLiteral(R"(,
q AS (SELECT qc.descricao AS qualidade, sum(lp.quantidade) AS quantidade, sum(lp.peso_liquido) AS peso_liquido
        FROM lotes l JOIN torva_pec.lote_abate_preco lp ON lp.id_lote_abate = l.id_lote_abate
        JOIN torva_pec.qualidade_carcaca qc ON qc.id_qualidade_carcaca = lp.id_qualidade_carcaca
        JOIN torva_pec.tipificacao_gado tg ON tg.id_tipificacao_gado = lp.id_tipificacao_gado
       WHERE coalesce(tg.graxaria, 0) <> 1
       GROUP BY qc.descricao)
SELECT q.qualidade, q.quantidade, q.peso_liquido,
       round(q.quantidade / nullif(sum(q.quantidade) OVER (), 0) * 100) AS percentual,
       round(q.peso_liquido / nullif(q.quantidade, 0), 2) AS media_peso,
       round(q.peso_liquido / 15 / nullif(q.quantidade, 0), 2) AS media_arroba
  FROM q ORDER BY q.qualidade)"));
}

// Counts slaughter records, not price lines, so its heads and weights come from another source
// than those of the quality summary. The weight of a record is peso1 plus peso2 of its carcass
// weighing. Four records with 600 kg in each of the two sums give 1200 kg, a mean of 300.00 kg and
// 20.00 arrobas.
QStringList SqlResumoIdade()
{
    // The weighing is left joined, so a record without one still counts as a head and lowers the
    // mean. count(*) needs no guard against zero, because a group exists only where it has a
    // record. Rows follow the starting month of the age, not its text, which would put "10" before
    // "2".
    return linhas(QStringLiteral("WITH ") + QString::fromUtf8(kLotesResumo) + QStringLiteral(R"(
SELECT i.descricao AS idade, count(*) AS quantidade,
       coalesce(sum(cp.peso1), 0) + coalesce(sum(cp.peso2), 0) AS peso_liquido,
       round((coalesce(sum(cp.peso1), 0) + coalesce(sum(cp.peso2), 0)) / count(*), 2) AS media_peso,
       round((coalesce(sum(cp.peso1), 0) + coalesce(sum(cp.peso2), 0)) / count(*) / 15, 2) AS media_arroba
  FROM lotes l JOIN torva_pec.registro_abate r ON r.id_lote_abate = l.id_lote_abate
  JOIN torva_pec.idade i ON i.id_idade = r.id_idade
  LEFT JOIN torva_pec.carcaca_pesagem cp ON cp.id_carcaca_pesagem = r.id_carcaca_pesagem
 GROUP BY i.id_idade, i.descricao, i.meses_inicio
 ORDER BY i.meses_inicio, i.descricao)"));
}

// Lists single weighings rather than sums, leaving out those with a reversal date. peso is taken
// as the net weight and peso_bruto adds the tare back: 4.0 with a tare of 0.5 gives 4.5. A null
// tare counts as 0, but a null peso leaves peso_bruto null.
QStringList SqlPesagemFeto()
{
    // lote_abate is joined again because kLotesResumo passes on only the lot's id and number, and
    // the way to the order's slaughter date and owner needs its order id. The weighing id closes
    // the sort, so several weighings of one animal come in a fixed order.
    return linhas(QStringLiteral("WITH ") + QString::fromUtf8(kLotesResumo) + QStringLiteral(R"(
SELECT f.id_pesagem_feto, f.peso, f.tara, f.peso + coalesce(f.tara, 0) AS peso_bruto, r.sequencia_abate,
       l.numero_lote, l.id_lote_abate, e.codigo_entidade, oc.data_abate
  FROM lotes l JOIN torva_pec.registro_abate r ON r.id_lote_abate = l.id_lote_abate
  JOIN torva_pec.pesagem_feto f ON f.id_registro_abate = r.id_registro_abate
  JOIN torva_pec.lote_abate la ON la.id_lote_abate = l.id_lote_abate
  JOIN torva_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
  LEFT JOIN torva_ven.entidade e ON e.id_entidade = oc.id_entidade_proprietario
 WHERE f.data_estorno IS NULL
 ORDER BY l.numero_lote, l.id_lote_abate, r.sequencia_abate, f.id_pesagem_feto)"));
}

// Compares the settlement amount with the sum of the producer invoices and words the difference. A
// settlement of 10000 against invoices of 9200 leaves 800 as "(Complemento)"; 9200 against 10000
// leaves 800 as "(Devolução)". Equal amounts fall on the Complemento side with a difference of
// zero. With no invoices the sum is 0, so the whole settlement amount is shown as complement.
QStringList SqlNotasProdutor()
{
    // The inner SELECT reads from no table, so exactly one row comes back even for an order
    // without invoices. Amounts leave here as formatted text from numero_br and are meant for
    // printing; the comparison above them is made on the numeric values.
    return linhas(QStringLiteral(R"(SELECT x.notas_recebidas, torva.numero_br(x.soma, 2) AS valor_notas_recebidas,
       CASE WHEN x.valor >= x.soma THEN torva.numero_br(x.valor - x.soma, 2) || ' (Complemento)'
            ELSE torva.numero_br(x.soma - x.valor, 2) || ' (Devolução)' END AS complemento_devolucao
  FROM (SELECT pkg_nota_fiscal_produtor.concatena_nota_produtor(CAST(:id_ordem_compra_gado AS numeric)) AS notas_recebidas,
               coalesce((SELECT sum(n.valor_total) FROM torva_pec.nota_fiscal_produtor n
                          WHERE n.id_ordem_compra_gado = CAST(:id_ordem_compra_gado AS numeric)), 0) AS soma,
               coalesce(CAST(:valor_acerto AS numeric), 0) AS valor) x)"));
}

// Joins the due-date texts of the statement's lots into one field. Lots that share the same text
// contribute it once, thanks to the DISTINCT, and lots without one are skipped. The sort is by
// text and not by date, so "05/02" would come before "10/01".
QStringList SqlAcertoFormaPagamento()
{
    // An aggregate without GROUP BY returns one row in any case, so when no lot has a due date the
    // reader gets a null vencimento, not an empty dataset. The result is cut at 1000 characters,
    // which can fall in the middle of an entry.
    return linhas(QStringLiteral(R"(SELECT substr(string_agg(v, ',' ORDER BY v), 1, 1000) AS vencimento
  FROM (SELECT DISTINCT substr(pkg_lote_abate.vencimento_acerto(l.id_lote_abate), 1, 1000) AS v
          FROM torva_pec.lote_abate l
         WHERE l.id_ordem_compra_gado = CAST(:ID_ORDEM_COMPRA_GADO AS numeric)
           AND (coalesce(CAST(:FILTRA_LOTE_ABATE AS numeric), 0) = 0
                OR l.id_lote_abate IN (SELECT c.numero FROM torva.clausula_in c WHERE c.chave = 1))) x
 WHERE v IS NOT NULL)"));
}

// Uses the same rule for live settlements as the reports: a null cancelado counts as not
// cancelled. It therefore agrees with the advance that step adto yields when INFORMA_ADTO is not
// 1. The lot filter plays no part; the sum covers the whole order.
QStringList SqlAdiantamentoAcerto()
{
    // The coalesce around the sum gives 0 for an order without live settlements, where sum alone
    // would give null; as an aggregate it returns one row even then.
    return linhas(QStringLiteral(
        "SELECT coalesce(sum(a.valor_adiantamento), 0) AS valor_adiantamento FROM torva_pec.acerto a\n"
        " WHERE a.id_ordem_compra_gado = CAST(:ID_ORDEM_COMPRA_GADO AS numeric) AND coalesce(a.cancelado, 0) <> 1"));
}

namespace {
// Column list shared by the two account queries, which must name the account table c and the bank
// table b. A tipo_conta other than 1, null included, reads as "Poupança". nullif turns an empty
// check digit into null and concat_ws skips nulls, so 1234 with digit 5 gives "1234-5" and without
// a digit "1234", with no dash left hanging.
const char* const kColunasConta = R"(b.codigo_banco, b.nome AS nome_banco, c.agencia, c.digito_agencia, c.conta, c.digito_conta,
       CASE WHEN c.tipo_conta = 1 THEN 'Corrente' ELSE 'Poupança' END AS tipo_conta, c.tipo_pessoa_favorecido,
       c.cnpj_cpf_favorecido, c.nome,
       concat_ws('-', c.agencia, nullif(c.digito_agencia, '')) AS codigo_digito_agencia,
       concat_ws('-', c.conta, nullif(c.digito_conta, '')) AS codigo_digito_conta,
       c.codigo_banco || ' - ' || b.nome AS banco_descricao)";
}

// Lists the accounts registered for an entity, whether or not a settlement uses them. The bank is
// inner joined because its name is part of the columns, so an account whose bank code has no row
// in banco does not appear. The order is that of the account ids.
QStringList SqlContasBancariasEntidade()
{
    return linhas(QStringLiteral("SELECT ") + QString::fromUtf8(kColunasConta) + QStringLiteral(R"(
  FROM torva_fin.conta_corrente_entidade c JOIN torva_fin.banco b ON b.codigo_banco = c.codigo_banco
 WHERE c.id_entidade = CAST(:id_entidade AS numeric)
 ORDER BY c.id_conta_corrente_entidade)"));
}

// Lists the accounts recorded for the payment of this order, in the order of their link rows. It
// returns the columns of SqlContasBancariasEntidade plus favorecido, so code that reads the shared
// columns works with both datasets.
QStringList SqlAcertoContasBancarias()
{
    // The added text begins with a comma because it continues the shared column list. The payee is
    // the account's id_entidade_favorecido or, when that is null, the entity that holds the
    // account; its left join keeps the account in the list even if no such entity is found.
    return linhas(QStringLiteral("SELECT ") + QString::fromUtf8(kColunasConta) + QStringLiteral(R"(, e.nome AS favorecido
  FROM torva_pec.acerto_conta_bancaria ac
  JOIN torva_fin.conta_corrente_entidade c ON c.id_conta_corrente_entidade = ac.id_conta_corrente_entidade
  JOIN torva_fin.banco b ON b.codigo_banco = c.codigo_banco
  LEFT JOIN torva_ven.entidade e ON e.id_entidade = coalesce(c.id_entidade_favorecido, c.id_entidade)
 WHERE ac.id_ordem_compra_gado = CAST(:id_ordem_compra_gado AS numeric)
 ORDER BY ac.id_acerto_conta_bancaria)"));
}
