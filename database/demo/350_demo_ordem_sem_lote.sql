-- Demo approved order not yet received and without lots: Agropecuária Boa Vista's 12 steers bought
-- by dead weight for tomorrow's slaughter, closed and approved like the approved demo order, with
-- one item and one payment term. Its first lot is scheduled from the order itself. The demo buyer
-- works on the orders' slaughter lots: the page "Lotes Abate" is shown to him.
SET ROLE :"owner";

UPDATE torva_rh.funcionario SET permissao_ordem_compra_gado = 1 WHERE username = :'buyer';

-- The carcasses of animals found dead on the trip and in the pens are typified apart (and go to
-- rendering): the plant's own typification of steers counts no dead animal.
INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla, desconto, graxaria)
VALUES (71, 'Morto em viagem', 'MV', 0, 1), (72, 'Morto no sequestro', 'MS', 0, 1);
UPDATE torva_pec.parametros SET tipificacao_mortos = 71, tipificacao_sequestro = 72 WHERE codigo_empresa = 1;

CREATE TEMP TABLE demo_sem_lote AS
SELECT * FROM torva_pec.ordem_compra_gado
 WHERE situacao = 'AP' AND tipo_registro = 'C' ORDER BY id_ordem_compra_gado LIMIT 1;
CREATE TEMP TABLE demo_sem_lote_modelo AS SELECT id_ordem_compra_gado modelo FROM demo_sem_lote;
UPDATE demo_sem_lote SET id_ordem_compra_gado = nextval('torva_pec.sq_ordem_compra_gado'),
       data_abate = current_date + 1, data_embarque = current_date, cabeca = 12, valor_total = round(12 * 18.5 * 310.25, 2),
       id_propriedade_rural = 2,
       id_entidade_proprietario = (SELECT id_entidade FROM torva_pec.propriedade_rural WHERE id_propriedade_rural = 2);
INSERT INTO torva_pec.ordem_compra_gado SELECT * FROM demo_sem_lote;

INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, id_raca,
       quantidade, peso_medio, valor_arroba, valor_pauta, forma_pagamento, situacao, aliquota_comissao,
       usuario_criacao, data_criacao)
SELECT nextval('torva_pec.sq_item_ordem_compra_gado'), d.id_ordem_compra_gado, i.id_especie_gado, i.id_raca, 12,
       i.peso_medio, i.valor_arroba, i.valor_pauta, i.forma_pagamento, i.situacao, i.aliquota_comissao,
       i.usuario_criacao, i.data_criacao
  FROM demo_sem_lote d, demo_sem_lote_modelo m JOIN torva_pec.item_ordem_compra_gado i ON i.id_ordem_compra_gado = m.modelo;
INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,
       codigo_forma_pagamento, porcentagem, sequencial_especie_titulo, forma_pagamento, data, valor_parcela)
SELECT nextval('torva_pec.sq_forma_pagamento_compra'), d.id_ordem_compra_gado, f.codigo_forma_pagamento, 100,
       f.sequencial_especie_titulo, f.forma_pagamento, f.data, d.valor_total
  FROM demo_sem_lote d, demo_sem_lote_modelo m JOIN torva_pec.forma_pagamento_ordem_compra f ON f.id_ordem_compra_gado = m.modelo;

DROP TABLE demo_sem_lote, demo_sem_lote_modelo;
