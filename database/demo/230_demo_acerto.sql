-- Demo of contract prices and settlements: an order of the first raiser bought under a raw-material
-- contract, slaughtered four days ago, with a closed lot of 500 arrobas of carcasses, the contract's
-- indicator published every day around a holiday, and a hedge of 200 arrobas attached; its
-- settlements: one in situation 'C' with payment lines, one sharing two lots, one in another
-- situation (not listed).
SET ROLE :"owner";

UPDATE torva_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 1 WHERE codigo_empresa = 1;
UPDATE torva_pec.parametros SET empenho_transferencia = 2103 WHERE codigo_empresa = 1;
UPDATE torva.config_torva SET empenho_a_vista = '2101', empenho_a_prazo = '2102', grupo_empenho = 1;

-- A holiday six days before the slaughter, unless that falls on a weekend (then the Friday before).
INSERT INTO torva.feriado (data, codigo_empresa, descricao)
SELECT CASE WHEN extract(isodow FROM current_date - 6) >= 6 THEN current_date - 6 - (extract(isodow FROM current_date - 6)::int - 5)
            ELSE current_date - 6 END, 1, 'Feriado municipal';

INSERT INTO torva_pec.regiao_compra_materia_prima (id_regiao_compra_materia_prima, descricao)
VALUES (1, 'Centro-Oeste') ON CONFLICT DO NOTHING;
INSERT INTO torva_pec.indice_preco_mp (id_indice_preco_mp, descricao) VALUES (1, 'Indicador Boi Gordo MS');
INSERT INTO torva_pec.indice_preco_mp_movimento (id_indice_preco_mp_movimento, id_indice_preco_mp, data_indicador, uf,
       valor_macho, valor_femea, id_regiao_compra_materia_prima)
SELECT row_number() OVER (ORDER BY d), 1, d, 'MS', 300 + (row_number() OVER (ORDER BY d)) * 0.5,
       285 + (row_number() OVER (ORDER BY d)) * 0.5, 1
  FROM generate_series(current_date - 20, current_date, interval '1 day') d
 WHERE extract(isodow FROM d) < 6;

INSERT INTO torva_pec.contrato_mp (id_contrato_mp, codigo_empresa, id_entidade, situacao_aprovacao, data_vigencia_inicial,
       data_vigencia_final, dias_media_indicadores, ajuste_preco_macho_aprazo, tp_ajuste_preco_macho_aprazo,
       acrescimo_percentual_funrural)
SELECT 1, 1, e.id_entidade, 'A', current_date - 90, current_date + 90, 5, 2, 'P', 1.5
  FROM torva_ven.entidade e WHERE e.codigo_entidade = 1001;
INSERT INTO torva_pec.contrato_mp_propriedades (id_contrato_mp, id_propriedade_rural)
SELECT 1, p.id_propriedade_rural FROM torva_pec.propriedade_rural p
  JOIN torva_ven.entidade e ON e.id_entidade = p.id_entidade WHERE e.codigo_entidade = 1001;
INSERT INTO torva_pec.contrato_mp_indice_preco_mp (id_contrato_mp, id_indice_mp, id_regiao_compra_materia_prima)
VALUES (1, 1, 1);

-- The contract order, received and calculated.
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, usuario, valor_total, situacao,
       codigo_empresa, id_propriedade_rural, id_entidade_acessor, id_entidade_proprietario, data_embarque, data_abate,
       pesar_balanca, peso_morto, funrural_livre, aliquota_icms, reducao_icms, valor_icms, valor_funrural,
       aliquota_funrural, data_emissao, cabeca, compra_transferencia, codigo_indice, tipo_frete, id_linha_producao,
       tipo_abate, participa_programa_bonus, codigo_funcionario, desconsidera_despesa_acessoria, rastreado,
       id_destino_abate, prioridade_solicitacao, negociacao_mercado_futuro, imprimir_etiqueta_couro, valor_base_macho,
       data_fechamento, usuario_fechamento, data_aprovacao, usuario_aprovacao, id_contrato_mp, liberado_para_acerto,
       id_preco_originacao, dias_prazo_negociado)
SELECT nextval('torva_pec.sq_ordem_compra_gado'), current_date - 10, :'buyer', 0, 'AC', 1, p.id_propriedade_rural,
       (SELECT id_entidade FROM torva_ven.entidade WHERE codigo_entidade = 2001), p.id_entidade,
       current_date - 5, current_date - 4, 1, 1, 0, 0, 0, 0, 0, 0, current_date - 10, 30, 0, 1, 'C',
       (SELECT min(id_linha_producao) FROM torva_pcp.linha_producao), 'P', 0, 1, 0, 0, 2, 0, 0, 0, 0,
       current_date - 9, :'buyer', current_date - 8, :'approver', 1, 0, 1, 30
  FROM torva_pec.propriedade_rural p JOIN torva_ven.entidade e ON e.id_entidade = p.id_entidade
 WHERE e.codigo_entidade = 1001;
CREATE TEMPORARY TABLE demo_contrato AS SELECT currval('torva_pec.sq_ordem_compra_gado') AS id;
INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, id_raca,
       quantidade, peso_medio, valor_arroba, valor_pauta, forma_pagamento, situacao, usuario_criacao, data_criacao)
SELECT nextval('torva_pec.sq_item_ordem_compra_gado'), d.id, 1, 1, 30, 16.7, 306, 290, 'PR', 'O', :'buyer', current_date - 10
  FROM demo_contrato d;
INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,
       codigo_forma_pagamento, porcentagem, sequencial_especie_titulo, forma_pagamento, data)
SELECT nextval('torva_pec.sq_forma_pagamento_compra'), d.id, 1, 100, 1, 'PR', current_date + 26 FROM demo_contrato d;

-- Two closed lots: 30 carcasses of 250 kg (500 arrobas) in the first, none yet in the second.
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data_fechamento, data_encerramento)
SELECT nextval('torva_pec.sq_lote_abate'), d.id, s, current_date - 4, current_date - 4
  FROM demo_contrato d CROSS JOIN generate_series(1, 2) s;
INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, item, peso1, peso2)
SELECT 1000 + i, l.id_lote_abate, i, 125, 125
  FROM torva_pec.lote_abate l JOIN demo_contrato d ON d.id = l.id_ordem_compra_gado
 CROSS JOIN generate_series(1, 30) i
 WHERE l.sequencia = 1;

-- The raiser's hedge: two contracts of 100 arrobas locked at 310.00, released at 312.00.
INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade)
SELECT 9001, e.nome, e.id_entidade FROM torva_ven.entidade e WHERE e.codigo_entidade = 1001;
INSERT INTO torva_pec.contrato_hedge (id_contrato_hedge, codigo_hedge, situacao_hedge, codigo_fornecedor)
VALUES (1, 'HDG-0001', 'L', 9001);
INSERT INTO torva_pec.contrato_hedge_negociado (id_contrato_hedge_negociado, id_contrato_hedge, observacao, data_trava,
       valor_arroba, valor_arroba_liberado, peso_arroba_por_contrato, quantidade_contratos)
VALUES (1, 1, 'Trava de outubro', current_date - 60, 310, 312, 100, 2),
       (2, 1, 'Trava de novembro', current_date - 30, 315, 316, 150, 1);
INSERT INTO torva_pec.contrato_hedge_negociado_oc (id_contrato_hedge_negociado_oc, id_contrato_hedge_negociado,
       id_ordem_compra_gado, peso_utilizado)
SELECT nextval('torva_pec.sq_contrato_hedge_negociado_oc'), 1, d.id, 200 FROM demo_contrato d;

-- Settlements: the first ('C') with its payment lines, the second ('C') of both lots, the third in
-- another situation.
INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado, data, usuario, id_propriedade_rural,
       valor_bruto, icms_origem, aliquota_funrural, valor_adiantamento, valor_funrural, valor_liquido, valor_despesas,
       situacao_acerto)
SELECT 1, d.id, 0, 0, current_date - 2, :'buyer', o.id_propriedade_rural, 95000, 0, 1.5, 0, 1425, 93575, 0, 'C'
  FROM demo_contrato d JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = d.id
UNION ALL
SELECT 2, d.id, 0, 0, current_date - 1, :'buyer', o.id_propriedade_rural, 60000, 0, 1.5, 0, 900, 59100, 0, 'C'
  FROM demo_contrato d JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = d.id
UNION ALL
SELECT 3, d.id, 1, 0, current_date - 1, :'buyer', o.id_propriedade_rural, 1000, 0, 1.5, 0, 15, 985, 0, 'E'
  FROM demo_contrato d JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = d.id;
INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate)
SELECT a.id_acerto, l.id_lote_abate
  FROM torva_pec.lote_abate l JOIN demo_contrato d ON d.id = l.id_ordem_compra_gado
  JOIN (VALUES (1, 1), (2, 1), (2, 2)) AS a(id_acerto, sequencia) ON a.sequencia = l.sequencia;
INSERT INTO torva_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, id_lote_abate, numero_nota)
SELECT 9000 + l.sequencia, d.id, l.id_lote_abate, '00' || (4510 + l.sequencia)
  FROM torva_pec.lote_abate l JOIN demo_contrato d ON d.id = l.id_ordem_compra_gado;

INSERT INTO torva_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho, ativo, tipo_empenho_financeiro)
VALUES (2101, 'Compra de gado à vista', 1, 1, '1'), (2102, 'Compra de gado a prazo', 1, 1, '1'),
       (2103, 'Transferência de gado', 1, 1, '1')
ON CONFLICT (codigo_empenho) DO UPDATE SET codigo_grupo_empenho = excluded.codigo_grupo_empenho;
INSERT INTO torva_pec.acerto_forma_pagamento (id_acerto_forma_pagamento, id_acerto, codigo_forma_pagamento,
       sequencial_especie_titulo, data, percentagem, valor, codigo_empenho, situacao_pagamento)
VALUES (nextval('torva_pec.sq_acerto_forma_pagamento'), 1, 2, 1, current_date - 2, 40, 37430, 2101, 'C'),
       (nextval('torva_pec.sq_acerto_forma_pagamento'), 1, 1, 1, current_date + 28, 60, 56145, 2102, 'C');

DROP TABLE demo_contrato;
