-- Advances of the pending order of Agropecuária Boa Vista: the owner is also a supplier under its
-- own entity code, with two registered accounts (one inactive), one of them linked to the order
-- for its settlement.
INSERT INTO torva_fin.banco (codigo_banco, nome)
VALUES (237, 'Banco Bradesco'), (341, 'Itaú Unibanco') ON CONFLICT DO NOTHING;
UPDATE torva_ven.entidade SET rg_inscricao = CASE codigo_entidade WHEN 1001 THEN '28.345.678-1' ELSE '28.765.432-9' END
 WHERE codigo_entidade IN (1001, 1002);
INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, situacao, id_entidade, cgc, tipo_pessoa,
       codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta,
       forma_lancamento)
SELECT e.codigo_entidade, e.nome, 'A', e.id_entidade, e.cpf_cnpj, 'J', 237, 12, '3', 45678, '9', 1, 'D'
  FROM torva_ven.entidade e WHERE e.codigo_entidade = 1002;
INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,
       digito_agencia, conta, digito_conta, nome, ativa, tipo, cnpj_cpf_favorecido, tipo_pessoa_favorecido, tipo_conta)
SELECT nextval('torva_fin.sq_conta_corrente_entidade'), e.id_entidade, v.banco, v.agencia, v.dv_agencia, v.conta,
       v.dv_conta, e.nome, v.ativa, v.tipo, e.cpf_cnpj, 'J', v.tipo_conta
  FROM torva_ven.entidade e
 CROSS JOIN (VALUES (1, 237, '0012', '3', '45678', '9', 1, 'COMPRA', 1),
                    (2, 341, '0456', '1', '99887', '0', 0, 'FRETE', 2)) AS v(n, banco, agencia, dv_agencia, conta, dv_conta,
                                                                         ativa, tipo, tipo_conta)
 WHERE e.codigo_entidade = 1002
 ORDER BY v.n;
INSERT INTO torva_pec.acerto_conta_bancaria (id_acerto_conta_bancaria, id_ordem_compra_gado, id_conta_corrente_entidade)
SELECT nextval('torva_pec.sq_acerto_conta_bancaria'), o.id_ordem_compra_gado, c.id_conta_corrente_entidade
  FROM torva_pec.ordem_compra_gado o
  JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario AND e.codigo_entidade = 1002
  JOIN torva_fin.conta_corrente_entidade c ON c.id_entidade = e.id_entidade AND c.ativa = 1
 WHERE o.situacao = 'PE';

INSERT INTO torva_pec.adiantamento_compra_gado (id_adiantamento_compra_gado, id_ordem_compra_gado, data_pagamento,
       tipo, favorecido, cnpj_cpf_favorecido, tipo_pessoa_favorecido, codigo_banco, agencia, digito_agencia,
       conta_corrente, digito_conta_corrente, tipo_conta, valor, deduz_acerto_final, sequencial_especie_titulo,
       codigo_empresa_local)
SELECT nextval('torva_pec.sq_adiantamento_compra_gado'), o.id_ordem_compra_gado, current_date + v.dias, v.tipo, e.nome,
       e.cpf_cnpj, 'J', 237, '0012', '3', '45678', '9', 1, v.valor, v.deduz, 11, 1
  FROM torva_pec.ordem_compra_gado o
  JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario AND e.codigo_entidade = 1002
 CROSS JOIN (VALUES (3, 'COMPRA', 15000, 1), (5, 'FRETE', 2500, 0)) AS v(dias, tipo, valor, deduz)
 WHERE o.situacao = 'PE';
