-- Demo of an order's items and money: the weighing classes, qualities and the company's discount
-- table, ICMS of the state and the pauta's reductions, today's purchase quota with a liberation,
-- the daily cash around a holiday, and a pending order buying two species, with its discount rows.
SET ROLE :"owner";

UPDATE torva_pec.parametro_ordem_compra_gado SET controle_desconto = 1, validar_cota_metodo = 'M' WHERE codigo_empresa = 1;
UPDATE torva_mat.estado SET aliquota_icms_gado = 12 WHERE uf = 'MS';
UPDATE torva_pec.propriedade_rural SET aliquota_funrural = 1.5;
UPDATE torva_pec.pauta_compra_gado SET desconto_icms = CASE id_especie_gado WHEN 1 THEN 80 ELSE 0 END;
UPDATE torva_pec.preco_originacao_item SET unidade_compra = 'A';

INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,
       peso_inicial, peso_final)
VALUES (101, 'Boi leve', 1, 1, 0, 270), (102, 'Boi pesado', 1, 1, 270.001, 999), (103, 'Vaca', 2, 1, 0, 999),
       (104, 'Novilha', 3, 1, 0, 999)
ON CONFLICT DO NOTHING;
INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla)
VALUES (54, 'Macho castrado', 'C') ON CONFLICT DO NOTHING;
INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao)
VALUES (24, 'Padrão'), (25, 'Contusão leve'), (26, 'Contusão grave') ON CONFLICT DO NOTHING;
INSERT INTO torva_pec.tabela_desconto (id_tabela_desconto, codigo_empresa, id_classificacao_pesagem, id_tipificacao_gado,
       id_qualidade_carcaca, percentual_desconto)
SELECT row_number() OVER (ORDER BY c.id_classificacao_pesagem, q.id_qualidade_carcaca), 1, c.id_classificacao_pesagem, 54,
       q.id_qualidade_carcaca, CASE q.id_qualidade_carcaca WHEN 24 THEN 0 WHEN 25 THEN 2.5 ELSE 6 END
  FROM torva_pec.classificacao_pesagem c, torva_pec.qualidade_carcaca q
 WHERE c.codigo_empresa = 1 AND q.id_qualidade_carcaca IN (24, 25, 26);

-- Today's quota in MS and a cash liberation of the first pending order's steers.
INSERT INTO torva_pec.cota_compra_gado (id_cota_compra_gado, data, codigo_empresa) VALUES (1, current_date, 1);
INSERT INTO torva_pec.item_cota_compra_gado (id_item_cota_compra_gado, id_cota_compra_gado, id_especie_gado, uf,
       preco_avista, preco_aprazo)
VALUES (1, 1, 1, 'MS', 305, 310), (2, 1, 2, 'MS', 285, 290), (3, 1, 3, 'MS', 295, 300);
INSERT INTO torva_pec.liberacao_cota (id_liberacao_cota, codigo_empresa, id_ordem_compra_gado, id_especie_gado,
       forma_pagamento, data_vencimento, valor_arroba_liberado, usuario_liberacao, data_liberacao)
SELECT 1, 1, min(o.id_ordem_compra_gado), 1, 'VI', current_date, 312, :'approver', current_date
  FROM torva_pec.ordem_compra_gado o WHERE o.situacao = 'PE';

-- The daily cash of the next weeks, with a holiday ten days ahead.
INSERT INTO torva.feriado (data, codigo_empresa, descricao) VALUES (current_date + 10, 1, 'Feriado municipal')
ON CONFLICT DO NOTHING;
INSERT INTO torva_pec.alcada_compra_diaria (codigo_empresa, data, caixa_previsto, valor_comprado, valor_faturado,
       realizado, caixa_disponivel)
SELECT 1, d, 500000, 150000 + 1000 * extract(day FROM d), 50000, 0, 300000 - 1000 * extract(day FROM d)
  FROM generate_series(current_date, current_date + 45, interval '1 day') d
 WHERE torva.eh_dia_util(1, d::timestamp);

-- The second pending order buys heifers too, and carries the discount rows of both species.
INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, id_raca,
       quantidade, peso_medio, valor_arroba, valor_pauta, forma_pagamento, situacao, aliquota_comissao,
       usuario_criacao, data_criacao)
SELECT nextval('torva_pec.sq_item_ordem_compra_gado'), o.id_ordem_compra_gado, 3, 2, 8, 14.5, 298, 250, 'PR', 'O', 0,
       :'buyer', current_date - 3
  FROM torva_pec.ordem_compra_gado o
 WHERE o.id_ordem_compra_gado = (SELECT max(id_ordem_compra_gado) FROM torva_pec.ordem_compra_gado WHERE situacao = 'PE');
INSERT INTO torva_pec.ordem_compra_tabela_desconto (id_oc_tabela_desconto, id_ordem_compra_gado, id_tabela_desconto,
       percentual_desconto, data_criacao, usuario_criacao)
SELECT nextval('torva_pec.sq_ordem_compra_tabela_descont'), i.id_ordem_compra_gado, t.id_tabela_desconto,
       t.percentual_desconto, current_date - 3, :'buyer'
  FROM torva_pec.item_ordem_compra_gado i
  JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = i.id_ordem_compra_gado AND o.situacao = 'PE'
  JOIN torva_pec.classificacao_pesagem c ON c.id_especie_gado = i.id_especie_gado AND c.codigo_empresa = 1
  JOIN torva_pec.tabela_desconto t ON t.id_classificacao_pesagem = c.id_classificacao_pesagem;
UPDATE torva_pec.ordem_compra_gado o
   SET valor_total = (SELECT round(sum(i.peso_medio * i.valor_arroba * i.quantidade), 2)
                        FROM torva_pec.item_ordem_compra_gado i WHERE i.id_ordem_compra_gado = o.id_ordem_compra_gado),
       cabeca = (SELECT sum(i.quantidade) FROM torva_pec.item_ordem_compra_gado i
                  WHERE i.id_ordem_compra_gado = o.id_ordem_compra_gado);
UPDATE torva_pec.forma_pagamento_ordem_compra f
   SET valor_parcela = (SELECT round(o.valor_total * f.porcentagem / 100, 2)
                          FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = f.id_ordem_compra_gado);
