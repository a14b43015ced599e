-- Demo purchase orders: approval by order on, the approver listed for the company, the forecast
-- closing in use (the tax-registry consultation of orders is switched on by 210_demo_cadastro.sql),
-- and orders of every status around today, one day with its forecast closed.
SET ROLE :"owner";

INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (1, 1, 'Campo Grande', 'MS');
INSERT INTO torva_fin.cep (cep, codigo_cidade, logradouro, uf) VALUES ('79000000', 1, 'Rodovia BR-163', 'MS');

UPDATE torva_ven.parametros SET consultar_sefaz_oc_originacao = 0 WHERE codigo_empresa = 1;

INSERT INTO torva_pec.parametros (codigo_empresa, filtra_ordem_fechada, aprovacao_ordem_compra,
       bloq_negociacao_oc_aprovada, imprime_despesas_acessorias_oc, ativa_alcada_compra, dias_limite_abate,
       habilitado_ue, validar_especie_negociada_oc)
VALUES (1, 0, 1, 0, 0, 0, 60, 0, 0);
INSERT INTO torva_pec.parametro_ordem_compra_gado (codigo_empresa, unidade_compra, utiliza_fechamento_previsao,
       validar_cota_oc, aprovacao_preco_acima_wf, aceite_negociacao_futura, informar_comprador_oc,
       valida_cadast_ambiental_rural, utiliza_contrato_mp, termo_de_aceite)
VALUES (1, 'A', 1, 1, 0, 1, 0, 0, 0, 'Declaro estar de acordo com as condições desta Ordem de Compra.');
UPDATE torva_pec.parametro_ordem_compra_gado
   SET niceplanet_id_api = (SELECT a.id_integracao_api FROM torva_mat.integracao_api a WHERE a.nome = 'SMGEO');

INSERT INTO torva_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (1, :'approver');
INSERT INTO torva_rh.funcionario (codigo_funcionario, nome, username, cancelar_ordem_compra_gado,
       altera_tab_desconto_gado, alterar_valor_negociado)
VALUES (1, 'Comprador de Gado', :'buyer', 0, 0, 0),
       (2, 'Gerente de Compras', :'approver', 1, 1, 1);

INSERT INTO torva_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao)
VALUES (1, 5, 'Pecuarista'), (2, 6, 'Assessor Pecuário');
INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj, tipo_entidade, uf, ativa)
VALUES (nextval('torva_ven.sq_entidade'), 1001, 'João Batista Pereira', '12345678909', 'F', 'MS', 1),
       (nextval('torva_ven.sq_entidade'), 1002, 'Agropecuária Boa Vista Ltda', '11222333000181', 'J', 'MS', 1),
       (nextval('torva_ven.sq_entidade'), 2001, 'Marcos Assessoria Rural', '98765432100', 'F', 'MS', 1);
INSERT INTO torva_ven.relacionamento_entidade (id_entidade, id_tipo_entidade)
SELECT e.id_entidade, CASE WHEN e.codigo_entidade < 2000 THEN 1 ELSE 2 END FROM torva_ven.entidade e
 WHERE e.codigo_entidade IN (1001, 1002, 2001);
INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia, cpf_cnpj)
SELECT row_number() OVER (ORDER BY e.codigo_entidade), e.id_entidade, 'I', e.cpf_cnpj
  FROM torva_ven.entidade e WHERE e.codigo_entidade IN (1001, 1002);
INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car, cep, telefone)
SELECT p.id_pecuarista, p.id_entidade, CASE p.id_pecuarista WHEN 1 THEN 'Fazenda Santa Rita' ELSE 'Fazenda Boa Vista' END,
       'MS-500270' || p.id_pecuarista, '79000000', '(67) 3321-00' || lpad(p.id_pecuarista::text, 2, '0')
  FROM torva_pec.pecuarista p;
-- The first raiser and his property are known to the monitoring service.
UPDATE torva_pec.pecuarista SET id_integracao = '501' WHERE id_pecuarista = 1;
UPDATE torva_pec.propriedade_rural SET codigo_fazenda_integracao = '3001', numero = '12' WHERE id_propriedade_rural = 1;
INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, ativo, rastreado,
       exige_conferencia_assinatura)
VALUES (1, 'SISBOV', 'Rastreado SISBOV', 'P', 1, 1, 0), (2, 'NORMAL', 'Abate normal', 'P', 1, 0, 0);
INSERT INTO torva_pec.especie_gado (id_especie_gado, descricao, codigo_material_recebimento)
VALUES (1, 'Boi Gordo', 1001), (2, 'Vaca Gorda', 1002), (3, 'Novilha', 1003);
INSERT INTO torva_pec.raca (id_raca, codigo_raca, descricao) VALUES (1, 1, 'Nelore'), (2, 2, 'Angus');

-- Orders of every status, two days apart around today; the pending ones share today's column.
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, data_compra, usuario, valor_total, situacao,
       codigo_empresa, id_propriedade_rural, id_entidade_acessor, id_entidade_proprietario, data_embarque, data_abate,
       pesar_balanca, peso_morto, funrural_livre, aliquota_icms, reducao_icms, valor_icms, valor_funrural,
       aliquota_funrural, data_emissao, cabeca, compra_transferencia, codigo_indice, tipo_frete, id_linha_producao,
       tipo_abate, participa_programa_bonus, codigo_funcionario, desconsidera_despesa_acessoria, rastreado,
       id_destino_abate, prioridade_solicitacao, negociacao_mercado_futuro, situacao_negociacao_m_futuro,
       imprimir_etiqueta_couro, valor_base_macho, data_fechamento, usuario_fechamento, data_aprovacao, usuario_aprovacao)
SELECT nextval('torva_pec.sq_ordem_compra_gado'), current_date - 3, :'buyer', 0, o.situacao, 1, p.id_propriedade_rural,
       (SELECT id_entidade FROM torva_ven.entidade WHERE codigo_entidade = 2001), p.id_entidade,
       current_date + o.dia - 1, current_date + o.dia, 1, 1, 0, 0, 0, 1, 0, 0, current_date - 3, o.cabecas, 0, 1, 'C',
       (SELECT min(id_linha_producao) FROM torva_pcp.linha_producao), 'P', 0, 1, 0, 0, 2, 0, o.futuro,
       CASE WHEN o.futuro = 1 THEN 'P' END, 0, 0,
       CASE WHEN o.situacao IN ('FE', 'AP', 'RE', 'AC') THEN current_date - 1 END,
       CASE WHEN o.situacao IN ('FE', 'AP', 'RE', 'AC') THEN :'buyer' END,
       CASE WHEN o.situacao IN ('AP', 'RE', 'AC') THEN current_date - 1 END,
       CASE WHEN o.situacao IN ('AP', 'RE', 'AC') THEN :'approver' END
  FROM (VALUES ('PE', 0, 1, 18, 0), ('PE', 0, 2, 25, 1), ('FE', 2, 1, 30, 0), ('FE', 2, 2, 12, 0),
               ('AP', 4, 1, 40, 0), ('RE', -2, 2, 22, 0), ('AC', -4, 1, 15, 0), ('CA', 6, 2, 10, 0))
       AS o(situacao, dia, pecuarista, cabecas, futuro)
  JOIN torva_pec.propriedade_rural p ON p.id_propriedade_rural = o.pecuarista
 ORDER BY o.dia, o.pecuarista;

INSERT INTO torva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, id_raca,
       quantidade, peso_medio, valor_arroba, valor_pauta, forma_pagamento, situacao, aliquota_comissao,
       usuario_criacao, data_criacao)
SELECT nextval('torva_pec.sq_item_ordem_compra_gado'), o.id_ordem_compra_gado, 1, 1, o.cabeca, 18.5, 310.25, 290, 'PR',
       'O', 0, :'buyer', current_date - 3
  FROM torva_pec.ordem_compra_gado o;
-- Payment forms and title species; every order pays in one instalment at 30 days, by bill.
INSERT INTO torva_mat.forma_pagamento (codigo_forma_pagamento, descricao, dias, tipo)
VALUES (1, 'Prazo 30 dias', 30, 'PR'), (2, 'À vista', 0, 'VI');
INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
VALUES (1, 'DP', 'Duplicata'), (2, 'AD', 'Adiantamento');
INSERT INTO torva_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,
       codigo_forma_pagamento, porcentagem, sequencial_especie_titulo, forma_pagamento, data)
SELECT nextval('torva_pec.sq_forma_pagamento_compra'), o.id_ordem_compra_gado, 1, 100, 1, 'PR', o.data_abate + 30
  FROM torva_pec.ordem_compra_gado o;
UPDATE torva_pec.ordem_compra_gado o
   SET valor_total = (SELECT round(sum(i.peso_medio * i.valor_arroba * i.quantidade), 2)
                        FROM torva_pec.item_ordem_compra_gado i WHERE i.id_ordem_compra_gado = o.id_ordem_compra_gado);
UPDATE torva_pec.forma_pagamento_ordem_compra f
   SET valor_parcela = (SELECT round(o.valor_total * f.porcentagem / 100, 2)
                          FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = f.id_ordem_compra_gado);

-- The price table in force and each order's negotiated price of its species, at 30 days minimum.
INSERT INTO torva_pec.preco_originacao (id_preco_originacao, codigo_empresa, descricao, situacao, encerrada,
       vigencia_inicial, vigencia_final)
VALUES (1, 1, 'Tabela de dezembro', 'A', 0, date_trunc('month', current_date),
        date_trunc('month', current_date) + interval '1 month' - interval '1 day');
INSERT INTO torva_pec.preco_originacao_item (id_preco_originacao_item, id_preco_originacao, id_especie_gado, valor_base,
       valor_margem_negociacao)
VALUES (1, 1, 1, 305, 10), (2, 1, 2, 285, 8), (3, 1, 3, 295, 8);
UPDATE torva_pec.ordem_compra_gado SET id_preco_originacao = 1, dias_prazo_negociado = 30;
INSERT INTO torva_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,
       id_preco_originacao_item, valor_tabela, valor_negociado)
SELECT row_number() OVER (ORDER BY o.id_ordem_compra_gado), o.id_ordem_compra_gado, 1, 305, 310.25
  FROM torva_pec.ordem_compra_gado o;

-- An advance paid on the approved order.
INSERT INTO torva_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil') ON CONFLICT DO NOTHING;
INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, data_pagamento,
       tipo, favorecido, codigo_banco, agencia, conta_corrente, valor, deduz_acerto_final)
SELECT 1, o.id_ordem_compra_gado, current_date - 1, 'TED', 'João Batista Pereira', 1, '1234', '56789-0', 20000, 1
  FROM torva_pec.ordem_compra_gado o WHERE o.situacao = 'AP';

-- The day of the closed orders has its forecast closed.
INSERT INTO torva_pec.previsao_escala_abate (id_linha_producao, data_abate, situacao, data_fechamento, usuario_fechamento)
SELECT min(id_linha_producao), current_date + 2, 'F', current_date, :'buyer' FROM torva_pcp.linha_producao;
