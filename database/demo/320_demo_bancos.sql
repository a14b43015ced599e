-- Demo banks: the banks the plant pays through, named in upper case, bank 1's default account in
-- an agency of its own, bank 1's default bar-code type with the layout rows that split its slips'
-- bar codes and typed lines, and the cheque layout of bank 341. Banks already seeded take these
-- values; later seeds may extend the same rows.
SET ROLE :"owner";

INSERT INTO torva_fin.banco (codigo_banco, nome, home_page)
VALUES (1, 'BANCO DO BRASIL S.A.', 'www.bb.com.br'),
       (33, 'BANCO SANTANDER (BRASIL) S.A.', 'www.santander.com.br'),
       (104, 'CAIXA ECONOMICA FEDERAL', 'www.caixa.gov.br'),
       (237, 'BANCO BRADESCO S.A.', 'www.bradesco.com.br'),
       (341, 'ITAU UNIBANCO S.A.', 'www.itau.com.br'),
       (399, 'HSBC BANK BRASIL S.A.', 'www.hsbc.com.br'),
       (409, 'UNIBANCO - UNIAO DE BANCOS BRASILEIROS S.A.', 'www.unibanco.com.br'),
       (756, 'BANCO COOPERATIVO DO BRASIL S.A. - BANCOOB', 'www.sicoob.com.br')
ON CONFLICT (codigo_banco) DO UPDATE SET nome = EXCLUDED.nome, home_page = EXCLUDED.home_page;

-- Every demo bank stores a cheque layout, empty but for one cheque per sheet, as the registry
-- stores a bank made without one.
UPDATE torva_fin.banco
   SET quantidade_linhas = 0, largura = 0, impressao_oitavos = 0, quantidade_cheques = 1,
       linha_valor = 0, coluna_valor = 0, linha_extenso1 = 0, coluna_extenso1 = 0, linha_extenso2 = 0,
       coluna_extenso2 = 0, linha_nominal = 0, coluna_nominal = 0, linha_data = 0, coluna_data = 0,
       linha_ano = 0, coluna_ano = 0,
       coluna_valor_cheque2 = 0, coluna_extenso1_cheque2 = 0, coluna_extenso2_cheque2 = 0, coluna_nominal_cheque2 = 0,
       coluna_data_cheque2 = 0, coluna_ano_cheque2 = 0,
       coluna_valor_cheque3 = 0, coluna_extenso1_cheque3 = 0, coluna_extenso2_cheque3 = 0, coluna_nominal_cheque3 = 0,
       coluna_data_cheque3 = 0, coluna_ano_cheque3 = 0
 WHERE codigo_banco IN (1, 33, 104, 237, 341, 399, 409, 756) AND quantidade_cheques IS NULL;

-- Bank 341 prints its cheques on a 20-line form.
UPDATE torva_fin.banco
   SET quantidade_linhas = 20, largura = 80, linha_valor = 2, coluna_valor = 60, linha_extenso1 = 5,
       coluna_extenso1 = 12, linha_extenso2 = 7, coluna_extenso2 = 2, linha_nominal = 9, coluna_nominal = 8,
       linha_data = 11, coluna_data = 40, linha_ano = 11, coluna_ano = 70
 WHERE codigo_banco = 341;

-- Bank 1's default account.
INSERT INTO torva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome)
VALUES (101, 1, '3301', 'Campo Grande Afonso Pena');
INSERT INTO torva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome)
VALUES (101, 101, '12345-6', 'Conta pagamentos BB');
UPDATE torva_fin.banco SET sequencial_conta_corrente = 101 WHERE codigo_banco = 1;

-- Bank 1's default bar-code type and where each field sits in its bar code (TIPO 0) and typed
-- line (TIPO 1).
INSERT INTO torva_fin.tipo_codbar (id_tipo_codbar, descricao, codigo_banco, codigo_barra_padrao)
VALUES (1, 'PADRÃO FEBRABAN', 1, 1)
ON CONFLICT (id_tipo_codbar) DO NOTHING;
INSERT INTO torva_fin.config_boleto (ordem, codigo_banco, nome_campo, posicao, tamanho, descricao, tipo)
VALUES (1, 1, 'CODIGO_BANCO', 1, 3, 'BANCO', 0),
       (2, 1, 'MOEDA', 4, 1, 'MOEDA', 0),
       (3, 1, 'DIGITO_CODIGO_BARRA', 5, 1, 'DÍGITO VERIFICADOR', 0),
       (4, 1, 'FATOR_VENCIMENTO', 6, 4, 'FATOR DE VENCIMENTO', 0),
       (5, 1, 'VALOR_DOCUMENTO', 10, 10, 'VALOR DO DOCUMENTO', 0),
       (6, 1, 'CAMPO_LIVRE', 20, 25, 'CAMPO LIVRE', 0),
       (7, 1, 'CODIGO_BANCO', 1, 3, 'BANCO', 1),
       (8, 1, 'MOEDA', 4, 1, 'MOEDA', 1),
       (9, 1, 'CAMPO_LIVRE', 5, 5, 'CAMPO LIVRE 1', 1),
       (10, 1, 'CAMPO_LIVRE', 11, 10, 'CAMPO LIVRE 2', 1),
       (11, 1, 'CAMPO_LIVRE', 22, 10, 'CAMPO LIVRE 3', 1),
       (12, 1, 'DIGITO_CODIGO_BARRA', 33, 1, 'DÍGITO VERIFICADOR', 1),
       (13, 1, 'FATOR_VENCIMENTO', 34, 4, 'FATOR DE VENCIMENTO', 1),
       (14, 1, 'VALOR_DOCUMENTO', 38, 10, 'VALOR DO DOCUMENTO', 1);
