-- Demo weighing slips: the configured layouts and one fixed lot that the slips' golden files print.
-- Lot 9501 of order 9500 (a copy of the first approved order, slaughtered on 10/03/2026): 60
-- weighings of a species weighed in halves and of one weighed whole ('U'), qualities NORMAL, REGULAR
-- and FRACO, the condemned typifications TF and CONSERVA with their discounts, a typification "N",
-- a weighing whose half B has its own typification and quality, one without a slaughter record, a
-- 2 % weight discount, a band priced twice, a sanitary slaughter and a remark of 76 characters.
SET ROLE :"owner";

UPDATE torva.config_torva SET layout_pesagem_carcaca = 'LAYOUT_C';

INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao, codigo_material_recebimento, pesagem)
VALUES (95, 'Bezerro Mamão', 1095, 'U');
UPDATE torva_pec.especie_gado SET pesagem = 'M' WHERE id_especie_gado = 1;
INSERT INTO torva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, id_especie_gado, codigo_empresa,
       peso_inicial, peso_final)
VALUES (951, 'Leve', 1, 1, 0, 240), (952, 'Médio', 1, 1, 240.001, 270), (953, 'Pesado', 1, 1, 270.001, 999),
       (954, 'Bezerro', 95, 1, 0, 999);
INSERT INTO torva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao)
VALUES (951, 'NORMAL'), (952, 'REGULAR'), (953, 'FRACO');
INSERT INTO torva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla, desconto, graxaria, condenacao)
VALUES (951, 'Macho jovem', 'MJ', 0, 0, 0), (952, 'Castração tardia', 'CT', 0, 0, 0),
       (953, 'TF', 'TF', 10, 1, 1), (954, 'CONSERVA', 'CON', 20, 0, 1), (955, 'Não tipificado', 'N', 0, 0, 0);

CREATE TEMP TABLE demo_romaneio_ordem AS
SELECT * FROM torva_pec.ordem_compra_gado WHERE situacao = 'AP' ORDER BY id_ordem_compra_gado LIMIT 1;
UPDATE demo_romaneio_ordem SET id_ordem_compra_gado = 9500, data_abate = timestamp '2026-03-10 00:00',
       data_compra = timestamp '2026-03-02 00:00', data_embarque = timestamp '2026-03-09 00:00', id_destino_abate = 1;
INSERT INTO torva_pec.ordem_compra_gado SELECT * FROM demo_romaneio_ordem;

INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, id_entidade_proprietario)
SELECT 9500, o.id_ordem_compra_gado, o.id_propriedade_rural, o.id_entidade_proprietario FROM demo_romaneio_ordem o;
INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
VALUES (9500, 9500, 1, 48), (9501, 9500, 95, 13);
INSERT INTO torva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, sequencia, data, data_inicio, data_fim,
       situacao, id_destino_abate, observacoes)
VALUES (9501, 9500, 95, 1, timestamp '2026-03-10 00:00', timestamp '2026-03-10 07:15', timestamp '2026-03-10 11:40', 'A', 1,
        'Lote com animais de duas espécies e três carcaças condenadas na inspeção SIF');
INSERT INTO torva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto)
VALUES (9501, 9500, '21', 48, 0), (9501, 9501, '22', 13, 0);

-- Weighings 95001 to 95060: every fifth one a whole calf; halves of 105 to 140 kg.
INSERT INTO torva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado, carcaca1, carcaca2, peso1, peso2,
       id_classificacao_pesagem, id_qualidade_carcaca, id_tipificacao_gado, percentual_desconto_peso, origem, modificado)
SELECT 95000 + h, 9501, CASE WHEN h % 5 = 0 THEN 95 ELSE 1 END, 2 * h - 1, 2 * h,
       CASE WHEN h % 5 = 0 THEN 80 + (h % 7) * 1.5 ELSE 105 + (h * 7) % 36 + (h % 2) * 0.4 END,
       CASE WHEN h % 5 = 0 THEN 0 ELSE 104.5 + (h * 11) % 35 END,
       CASE WHEN h % 5 = 0 THEN 954 WHEN 210 + (h * 7) % 36 + (h * 11) % 35 <= 240 THEN 951
            WHEN 210 + (h * 7) % 36 + (h * 11) % 35 <= 270 THEN 952 ELSE 953 END,
       CASE WHEN h % 9 = 0 THEN 952 WHEN h % 13 = 0 THEN 953 ELSE 951 END,
       CASE WHEN h IN (17, 44) THEN 953 WHEN h = 31 THEN 954 WHEN h % 11 = 0 THEN 955 WHEN h % 4 = 0 THEN 952 ELSE 951 END,
       2, 'M', 0
  FROM generate_series(1, 60) h;
-- Weighing 3 has a half B of its own typification and quality.
UPDATE torva_pec.carcaca_pesagem SET id_tipificacao_gado_b = 952, id_qualidade_carcaca_b = 952 WHERE id_carcaca_pesagem = 95003;
-- Slaughter records in weighing order, but for weighing 58.
INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate)
SELECT 95000 + h, 9501, 95000 + h, h FROM generate_series(1, 60) h WHERE h <> 58;
-- A sanitary slaughter.
INSERT INTO torva_pec.abate_sanitario (id_abate_sanitario, id_lote_abate, id_especie_gado, quantidade, peso_medio,
       id_tipificacao_gado, id_qualidade_carcaca)
VALUES (9501, 9501, 1, 1, 231.5, 951, 951);
-- Price lines: the light band once, the medium band at two prices, the heavy band none.
INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,
       id_tipificacao_gado, id_qualidade_carcaca, valor_unitario, quantidade, peso)
VALUES (95011, 9501, 'M', 951, 951, 951, 300, 0, 0), (95012, 9501, 'M', 952, 951, 951, 305, 0, 0),
       (95013, 9501, 'M', 952, 952, 951, 315, 0, 0), (95014, 9501, 'M', 954, 951, 951, 280, 0, 0);
