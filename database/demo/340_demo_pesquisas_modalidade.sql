-- Demo plant: what the payment-modality lookups find. A second bar-code type of bank 341 beside its
-- default, three social-security payment codes, a supplier who is paid by PIX key and one without
-- a bank of its own (9001, of entity 1001)
-- whose entity keeps an active account.
SET ROLE :"owner";

INSERT INTO torva_fin.tipo_codbar (id_tipo_codbar, descricao, codigo_banco, codigo_barra_padrao)
VALUES (3, 'BOLETO ITAU CARTEIRA 109', 341, 0)
ON CONFLICT (id_tipo_codbar) DO NOTHING;

INSERT INTO torva_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao)
VALUES (2100, 2100, 'EMPRESAS EM GERAL CNPJ'), (2208, 2208, 'EMPRESAS EM GERAL CEI'),
       (1007, 1007, 'CONTRIBUINTE INDIVIDUAL - RECOLHIMENTO MENSAL - NIT/PIS/PASEP')
ON CONFLICT (id_parametro_pagamento_inss) DO NOTHING;

INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, situacao, cgc, tipo_pessoa, cidade, uf,
       tipo_conta, tipo_chave, chave_pix)
VALUES (3413, 'Transportadora Pantanal Ltda', 'Pantanal', 'A', '11.444.777/0001-61', 'J', 'Campo Grande', 'MS', 1,
        '02', 'FINANCEIRO@PANTANAL.COM.BR');

INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,
       digito_agencia, conta, digito_conta, nome, ativa, tipo, cnpj_cpf_favorecido, tipo_pessoa_favorecido, tipo_conta)
SELECT nextval('torva_fin.sq_conta_corrente_entidade'), e.id_entidade, 748, '0811', '0', '12345', '6', e.nome, 1, 'COMPRA',
       e.cpf_cnpj, 'F', 1
  FROM torva_ven.entidade e WHERE e.codigo_entidade = 1001;

-- Bank names are kept in upper case: the lookups upper-case the word searched, not the column.
UPDATE torva_fin.banco SET nome = upper(nome) WHERE nome <> upper(nome);
