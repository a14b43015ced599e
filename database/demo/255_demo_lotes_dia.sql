-- Demo slaughter day of the closed orders (two days ahead): four lots in schedule order, two of
-- each order; the second raiser's order is bought by live weight and negotiated (farm weight and
-- yield, its live-weight price line). The approved order's weighed lot has a closed settlement
-- ('C') and a cancelled one.
SET ROLE :"owner";

CREATE TEMP TABLE demo_dia AS
SELECT o.id_ordem_compra_gado id, o.data_abate, o.id_propriedade_rural, o.id_entidade_proprietario,
       row_number() OVER (ORDER BY o.id_propriedade_rural, o.id_ordem_compra_gado) n
  FROM torva_pec.ordem_compra_gado o
 WHERE o.situacao = 'FE'
   AND NOT EXISTS (SELECT 1 FROM torva_pec.lote_abate l WHERE l.id_ordem_compra_gado = o.id_ordem_compra_gado);
UPDATE torva_pec.ordem_compra_gado o SET peso_morto = 0 FROM demo_dia d WHERE d.id = o.id_ordem_compra_gado AND d.n = 2;

-- Receptions and the lots of the day: sequences 1 and 3 for the first order, 2 and 4 for the second.
ALTER TABLE demo_dia ADD COLUMN recebimento numeric, ADD COLUMN item numeric;
UPDATE demo_dia SET recebimento = (SELECT coalesce(max(id_recebimento_gado), 0) FROM torva_pec.recebimento_gado) + n,
       item = (SELECT coalesce(max(id_item_recebimento_gado), 0) FROM torva_pec.item_recebimento_gado) + n;
INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, id_entidade_proprietario)
SELECT d.recebimento, d.id, d.id_propriedade_rural, d.id_entidade_proprietario FROM demo_dia d;
INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
SELECT d.item, d.recebimento, 1, 12 FROM demo_dia d;
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, situacao, observacoes)
SELECT nextval('torva_pec.sq_lote_abate'), d.id, d.n + 2 * (s - 1), d.data_abate, 'A',
       'Carreta ' || (d.n + 2 * (s - 1))
  FROM demo_dia d, generate_series(1, 2) s
 ORDER BY d.n + 2 * (s - 1);
INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto)
SELECT l.id_lote_abate, d.item, to_char(20 + l.sequencia, 'FM00'), 6, 0
  FROM torva_pec.lote_abate l JOIN demo_dia d ON d.id = l.id_ordem_compra_gado;

-- The live-weight negotiation of the second order's first lot: 6000 kg at the farm, 52 % yield,
-- 2 % discount: (6000 - 120) x 0.52 = 3057.6 kg.
UPDATE torva_pec.lote_abate l SET peso_fazenda = 6000, rendimento_negociado = 52
  FROM demo_dia d WHERE d.id = l.id_ordem_compra_gado AND d.n = 2 AND l.sequencia = 2;
INSERT INTO torva_pec.lote_abate_preco (id_lote_abate, tipo_peso, id_classificacao_pesagem, quantidade, quantidade_acerto,
       peso, desconto, desconto_peso, percentual_aproveitamento, peso_liquido, valor_unitario, valor_unitario_original,
       id_especie_gado_nota)
SELECT l.id_lote_abate, 'V', 101, 6, 6, 6000, 2, 0, 52, 3057.6, 310.25, 310.25, 1
  FROM torva_pec.lote_abate l JOIN demo_dia d ON d.id = l.id_ordem_compra_gado
 WHERE d.n = 2 AND l.sequencia = 2;

-- Settlements of the approved order's weighed lot: one closed, one cancelled.
INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado, data, usuario, id_propriedade_rural,
       valor_bruto, aliquota_funrural, valor_adiantamento, valor_funrural, valor_liquido, valor_despesas, situacao_acerto)
SELECT 10 + a.n, o.id_ordem_compra_gado, a.cancelado, 1, current_date, :'buyer', o.id_propriedade_rural,
       74000, 1.5, 0, 1110, 72890, 0, a.situacao
  FROM torva_pec.ordem_compra_gado o, (VALUES (1, 0, 'C'), (2, 1, 'C')) AS a(n, cancelado, situacao)
 WHERE o.situacao = 'AP';
INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate)
SELECT a.id_acerto, l.id_lote_abate
  FROM torva_pec.acerto a JOIN torva_pec.lote_abate l ON l.id_ordem_compra_gado = a.id_ordem_compra_gado AND l.sequencia = 1
 WHERE a.id_acerto IN (11, 12);

DROP TABLE demo_dia;
