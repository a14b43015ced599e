-- Demo slaughter lots: the approved order has a lot weighed, closed and priced beside a lot still
-- in its pens; the received order's lot is released for invoicing; the calculated order's lot was
-- cancelled. Pens hold the received heads; weighings carry the demo bands, typification and
-- qualities, and the price lines come from the server's rebuild.
SET ROLE :"owner";

UPDATE torva_pec.parametros SET informar_animais_mortos = 0, tipificacao_mortos = 54, tipificacao_sequestro = 54,
       utiliza_desclassificacao_banda = 1, fechamento_escala_abate = 0 WHERE codigo_empresa = 1;
UPDATE torva_pec.tipificacao_gado SET desconto = 0, graxaria = 0 WHERE id_tipificacao_gado = 54;
INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla, desconto, graxaria)
VALUES (70, 'Graxaria', 'G', 0, 1) ON CONFLICT DO NOTHING;
UPDATE torva_pec.especie_gado SET sexo = CASE id_especie_gado WHEN 1 THEN 'M' ELSE 'F' END;

CREATE TEMP TABLE demo_lote_ordem AS
SELECT o.id_ordem_compra_gado id, o.situacao, o.data_abate, o.id_propriedade_rural, o.id_entidade_proprietario
  FROM torva_pec.ordem_compra_gado o
 WHERE o.situacao IN ('AP', 'RE', 'AC') AND o.id_linha_producao IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM torva_pec.lote_abate l WHERE l.id_ordem_compra_gado = o.id_ordem_compra_gado);

-- One reception per order with its heads of species 1.
INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, id_entidade_proprietario)
SELECT 800 + row_number() OVER (ORDER BY d.id), d.id, d.id_propriedade_rural, d.id_entidade_proprietario FROM demo_lote_ordem d;
INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
SELECT 800 + r.id_recebimento_gado, r.id_recebimento_gado, 1, 20
  FROM torva_pec.recebimento_gado r JOIN demo_lote_ordem d ON d.id = r.id_ordem_compra_gado AND d.situacao <> 'AC';

-- Lots: two of the approved order (one weighed, one in pens), one of the received, one cancelled.
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, sequencia, data, data_inicio, situacao)
SELECT nextval('torva_pec.sq_lote_abate'), d.id, s, d.data_abate, CASE WHEN s = 1 AND d.situacao <> 'AC' THEN d.data_abate + time '07:00' END,
       CASE WHEN d.situacao = 'AC' THEN 'C' ELSE 'A' END
  FROM demo_lote_ordem d, generate_series(1, 2) s
 WHERE s = 1 OR d.situacao = 'AP';
INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto)
SELECT l.id_lote_abate, i.id_item_recebimento_gado, to_char(10 + l.sequencia, 'FM00'), CASE l.sequencia WHEN 1 THEN 12 ELSE 8 END, 0
  FROM torva_pec.lote_abate l JOIN demo_lote_ordem d ON d.id = l.id_ordem_compra_gado
  JOIN torva_pec.recebimento_gado r ON r.id_ordem_compra_gado = d.id
  JOIN torva_pec.item_recebimento_gado i ON i.id_recebimento_gado = r.id_recebimento_gado;

-- Twelve weighed heads of each first lot: halves of 118 to 140 kg, the lightest three of other qualities.
INSERT INTO torva_pec.carcaca_pesagem (id_lote_abate, id_especie_gado, carcaca1, carcaca2, peso1, peso2,
       id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado, origem, modificado)
SELECT l.id_lote_abate, 1, 2 * h - 1, 2 * h, 118 + 2 * h, 118.5 + 2 * h,
       CASE WHEN 236.5 + 4 * h <= 270 THEN 101 ELSE 102 END, CASE WHEN h <= 3 THEN 25 ELSE 24 END, 54, 'M', 0
  FROM torva_pec.lote_abate l JOIN demo_lote_ordem d ON d.id = l.id_ordem_compra_gado, generate_series(1, 12) h
 WHERE l.sequencia = 1 AND d.situacao <> 'AC';
UPDATE torva_pec.lote_abate l SET data_encerramento = l.data + time '16:00', usuario_encerramento = :'buyer'
  FROM demo_lote_ordem d WHERE d.id = l.id_ordem_compra_gado AND l.sequencia = 1 AND d.situacao <> 'AC';
SELECT pkg_lote_abate.gera_linhas_peso_morto(l.id_lote_abate)
  FROM torva_pec.lote_abate l JOIN demo_lote_ordem d ON d.id = l.id_ordem_compra_gado WHERE l.sequencia = 1;
UPDATE torva_pec.lote_abate l SET data_liberacao_fat = l.data + time '18:00'
  FROM demo_lote_ordem d WHERE d.id = l.id_ordem_compra_gado AND d.situacao = 'RE';
UPDATE torva_pec.lote_abate l SET numero_lote = l.id_lote_abate WHERE l.numero_lote IS NULL;
