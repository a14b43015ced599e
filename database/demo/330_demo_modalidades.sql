-- Demo plant: how a title is paid. The thirteen banks the plant pays through by electronic
-- remittance (Bradesco in its CNAB 240 layout), bank 341's default bar-code type with the layout
-- rows of bank 1's, and title MOD-1 of 123,45 (five days overdue, without fine or interest) to a
-- supplier who banks with Itaú, paid in part on
-- the tabs of Banco do Brasil, Itaú (a slip), Bradesco (PIX by e-mail), Sicredi (a utility bill),
-- Banrisul (PIX to the account) and Santander.
SET ROLE :"owner";

INSERT INTO torva_fin.banco (codigo_banco, nome)
VALUES (1, 'BANCO DO BRASIL S.A.'), (33, 'BANCO SANTANDER (BRASIL) S.A.'), (41, 'BANCO DO ESTADO DO RIO GRANDE DO SUL S.A.'),
       (237, 'BANCO BRADESCO S.A.'), (341, 'ITAU UNIBANCO S.A.'), (356, 'BANCO REAL S.A.'),
       (399, 'HSBC BANK BRASIL S.A.'), (409, 'UNIBANCO - UNIAO DE BANCOS BRASILEIROS S.A.'),
       (422, 'BANCO SAFRA S.A.'), (637, 'BANCO SOFISA S.A.'), (745, 'BANCO CITIBANK S.A.'),
       (748, 'BANCO COOPERATIVO SICREDI S.A.'), (756, 'BANCO COOPERATIVO DO BRASIL S.A. - BANCOOB')
ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE torva_fin.banco
   SET remessa_pagamento_eletronico = 'S',
       leiaute_pagfor = CASE codigo_banco WHEN 237 THEN 'CNAB 240' ELSE 'PAGFOR ' || codigo_banco END
 WHERE codigo_banco IN (1, 33, 41, 237, 341, 356, 399, 409, 422, 637, 745, 748, 756);

INSERT INTO torva_fin.tipo_codbar (id_tipo_codbar, descricao, codigo_banco, codigo_barra_padrao)
VALUES (2, 'PADRÃO FEBRABAN', 341, 1)
ON CONFLICT (id_tipo_codbar) DO NOTHING;
INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo)
SELECT ordem, 341, nome_campo, posicao, tamanho, descricao, tipo FROM torva_fin.config_boleto WHERE codigo_banco = 1;

INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, situacao, cgc, tipo_pessoa, cidade, uf,
       codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_conta)
VALUES (3412, 'Distribuidora Nelore Ltda', 'Nelore', 'A', '11.222.333/0001-81', 'J', 'Campo Grande', 'MS',
        341, 1234, '5', 56789, '0', 1);

INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
       codigo_fornecedor, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original,
       data_vencimento, valor, codigo_indice, origem, multa, mora_diaria, juros_multa, juros_mora,
       abatimento, despesas, desconto, desconto_diario, valor_juros, taxa_boleto, tipo_desconto,
       numero_titulo_banco, modalidade_pagamento, usuario_criacao, situacao_aprovacao)
VALUES (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 3412, 11, 'MOD-1', current_date - 30, current_date - 5,
        current_date - 5, 123.45, 1, 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'buyer'), 'N');

INSERT INTO torva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,
       codigo_banco_modalidade, modalidade_pagamento, descricao_modalidade, codigo_compensacao, finalidade_doc,
       tipo_conta, tipo_chave, chave_pix, codigo_barra_boleto, linha_digitavel_boleto, data_vencimento_boleto,
       id_tipo_codbar, codigo_banco, moeda, digito_codigo_barra, fator_vencimento, valor_documento, campo_livre,
       codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente_fornecedor,
       digito_conta_fornecedor, codigo_indice, valor_receita_bruta_acumulada, pagamento_fgts, valor_outras_entidades)
SELECT nextval('torva_fin.sq_titulo_pagar_modalidade'), t.sequencial_titulo_pagar, m.valor, m.banco, m.forma, m.descricao,
       m.compensacao, m.finalidade, m.tipo_conta, m.tipo_chave, m.chave, m.codbar, m.linha, m.vencimento, m.tipo_codbar,
       m.banco_boleto, m.moeda, m.digito, m.fator, m.valor_documento, m.campo_livre, m.banco_fornecedor, m.agencia,
       m.digito_agencia, m.conta, m.digito_conta, 1, 0, 0, 0
  FROM torva_fin.titulo_pagar t,
       (VALUES (1, 10.00, 1, '01', 'Crédito em Conta Corrente', '018', '20', '1', NULL, NULL, NULL, NULL, NULL::date,
                NULL::numeric, NULL::numeric, NULL, NULL, NULL, NULL::numeric, NULL, 341, '1234', '5', '56789', '0'),
               (2, 10.00, 341, '30', 'PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ', NULL, '20', NULL, NULL, NULL,
                '34193102100000123451090000012371234123456000', NULL, NULL, 2, 341, '9', '3', '1021', 123.45,
                '1090000012371234123456000', 341, '1234', '5', '56789', '0'),
               (3, 10.00, 237, '45', 'Transferências via PIX', NULL, '01', '01', '02', 'FINANCEIRO@NELORE.COM.BR',
                NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
               (4, 10.00, 748, '11', 'Contas e Tributos com Código de Barras', NULL, NULL, NULL, NULL, NULL,
                '81670000001234500012030123112345678901234567', '816700000010234500012039012311234566789012345672',
                DATE '2030-12-31', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 341, '1234', '5', '56789', '0'),
               (5, 10.00, 41, '45', 'Transferências via PIX', '009', NULL, '01', '05', NULL, NULL, NULL, NULL,
                NULL, NULL, NULL, NULL, NULL, NULL, NULL, 341, '1234', '5', '56789', '0'),
               (6, 10.00, 33, '01', 'Crédito em Conta Corrente', '018', '20', 'CC', NULL, NULL, NULL, NULL, NULL,
                NULL, NULL, NULL, NULL, NULL, NULL, NULL, 341, '1234', '5', '56789', '0'))
       AS m(ordem, valor, banco, forma, descricao, compensacao, finalidade, tipo_conta, tipo_chave, chave, codbar, linha,
            vencimento, tipo_codbar, banco_boleto, moeda, digito, fator, valor_documento, campo_livre, banco_fornecedor,
            agencia, digito_agencia, conta, digito_conta)
 WHERE t.numero_titulo = 'MOD-1'
 ORDER BY m.ordem;
