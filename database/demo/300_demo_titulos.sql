-- Demo payable titles: species DUP, TIT and NFE for every demo user, the dollar with its rates,
-- suppliers, titles open, overdue, settled, approved and in dollars, an invoice paid in 12 due
-- dates and an advance compensated by two of them.
SET ROLE :"owner";

UPDATE torva.config_torva SET mascara_cnpj = '99.999.999/9999-99;0;_', mascara_cpf = '999.999.999-99;0;_',
       moeda_estrangeira1 = 2, recibo_titulo_pagar = 1, imprime_recibo_pagar = 'LAYOUT_B';
UPDATE torva_fin.indice SET cifra = 'R$', mascara = ',0.00' WHERE codigo_indice = 1;
INSERT INTO torva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES (2, 'Dólar', 'US$', ',0.00');
INSERT INTO torva_fin.cotacao_indice (codigo_indice, data, valor)
SELECT 2, d, 5.25 + (extract(day FROM d) - 15) / 1000.0
  FROM generate_series(current_date - 60, current_date + 30, interval '1 day') d;
UPDATE torva_fis.empresa SET codigo_indice = 1 WHERE codigo_empresa = 1;
INSERT INTO torva_fin.parametros (codigo_empresa, codigo_empresa_local_tit_pagar, dias_vencimento_futuro_pagar,
       altera_titulo_pagar, qtde_aprovacao_financeira)
VALUES (1, 1, 365, 0, 1);

INSERT INTO torva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, necessita_aprovacao)
VALUES (10, 'DUP', 'Duplicata a pagar', 1), (11, 'TIT', 'Título', 0), (12, 'NFE', 'Nota fiscal de entrada', 0);
INSERT INTO torva_fin.especie_titulo_usuario (id_especie_titulo, usuario)
SELECT e, upper(u) FROM unnest(ARRAY[10, 11, 12]) e, unnest(ARRAY[:'owner', :'buyer', :'approver']) u;

INSERT INTO torva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, situacao, cgc, tipo_pessoa,
       cidade, uf, codigo_banco, codigo_agencia, conta_corrente)
VALUES (123, 'Agropecuária Boa Vista Ltda', 'Boa Vista', 'A', '12345678000190', 'J', 'Campo Grande', 'MS',
        1, '1234', '56789'),
       (456, 'João Pereira da Silva', 'Fazenda Santa Rita', 'A', '12345678909', 'F', 'Dourados', 'MS',
        104, '0321', '9876'),
       (789, 'Transportes Rápido Sul Ltda', 'Rápido Sul', 'I', '98765432000110', 'J', 'Maracaju', 'MS',
        NULL, NULL, NULL);

INSERT INTO torva_fin.tipo_baixa (codigo_tipo_baixa, descricao, pagar, tipo)
VALUES (1, 'Pagamento em banco', 1, 'B'), (2, 'Compensação', 0, 'C');

-- An invoice of 12 000 paid in 12 monthly due dates.
INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, numero_nota, valor_total, data_entrada,
       data_emissao, especie, serie)
VALUES (900, 4512, 12000, current_date - 40, current_date - 41, 'NFE', '1');

INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
       codigo_fornecedor, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original,
       data_vencimento, valor, codigo_indice, origem, multa, mora_diaria, juros_multa, juros_mora,
       abatimento, despesas, desconto, desconto_diario, valor_juros, taxa_boleto, tipo_desconto,
       numero_titulo_banco, modalidade_pagamento, usuario_criacao, sequencial_nota_entrada,
       situacao_aprovacao, data_baixa)
VALUES (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 123, 10, '1001-1/2026', current_date - 10, current_date + 20,
        current_date + 20, 1500, 1, 'D', 30, 1.5, 2, 0.1, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'buyer'),
        NULL, 'N', NULL),
       (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 123, 10, '1002', current_date - 40, current_date - 10,
        current_date - 10, 2300, 1, 'D', 46, 2.3, 2, 0.1, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'buyer'),
        NULL, 'N', NULL),
       (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 456, 11, 'R-77', current_date - 60, current_date - 30,
        current_date - 30, 800, 1, 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'buyer'),
        NULL, 'N', current_date - 29),
       (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 456, 10, 'AP-5', current_date - 5, current_date + 25,
        current_date + 25, 4200, 1, 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'approver'),
        NULL, 'A', NULL),
       (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 123, 11, 'US-31', current_date - 3, current_date + 27,
        current_date + 27, 1000, 2, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'buyer'),
        NULL, 'N', NULL);
INSERT INTO torva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
SELECT 1, sequencial_titulo_pagar, 'A', upper(:'approver'), current_date - 4
  FROM torva_fin.titulo_pagar WHERE numero_titulo = 'AP-5';
INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa,
       data_pagamento, valor_liquido, observacao)
SELECT nextval('torva_fin.sq_pagamento_titulo'), sequencial_titulo_pagar, 1, current_date - 29, 800, 'Pago em banco'
  FROM torva_fin.titulo_pagar WHERE numero_titulo = 'R-77';

-- The invoice's 12 titles, one per month, and its due dates.
INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
       codigo_fornecedor, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original,
       data_vencimento, valor, codigo_indice, origem, multa, mora_diaria, juros_multa, juros_mora, abatimento,
       despesas, desconto, desconto_diario, valor_juros, taxa_boleto, tipo_desconto, numero_titulo_banco,
       modalidade_pagamento, usuario_criacao, sequencial_nota_entrada)
SELECT nextval('torva_fin.sq_titulo_pagar'), 1, 1, 456, 12, '4512-' || n, current_date - 41,
       (current_date - 41) + make_interval(months => n), (current_date - 41) + make_interval(months => n),
       1000, 1, 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'buyer'), 900
  FROM generate_series(1, 12) n;
INSERT INTO torva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor_pago)
SELECT 900, sequencial_titulo_pagar, data_vencimento, 0
  FROM torva_fin.titulo_pagar WHERE sequencial_nota_entrada = 900;

-- An advance of 1000 to supplier 123, compensated by two due dates of 300 and 200.
INSERT INTO torva_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, codigo_fornecedor, valor_adiantamento)
VALUES (1, 123, 1000);
INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
       codigo_fornecedor, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original,
       data_vencimento, valor, codigo_indice, origem, multa, mora_diaria, juros_multa, juros_mora, abatimento,
       despesas, desconto, desconto_diario, valor_juros, taxa_boleto, tipo_desconto, numero_titulo_banco,
       modalidade_pagamento, usuario_criacao, id_adiantamento_fornecedor)
VALUES (nextval('torva_fin.sq_titulo_pagar'), 1, 1, 123, 11, 'ADT-1', current_date - 15, current_date - 15,
        current_date - 15, 1000, 1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'P', '.', '00', upper(:'buyer'), 1);
INSERT INTO torva_mat.nota_entrada (sequencial_nota_entrada, numero_nota, valor_total, data_entrada,
       data_emissao, especie, serie)
VALUES (901, 4601, 300, current_date - 12, current_date - 12, 'NFE', '1'),
       (902, 4602, 200, current_date - 8, current_date - 8, 'NFE', '1');
INSERT INTO torva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, valor_pago)
SELECT v.nota, t.sequencial_titulo_pagar, current_date - v.dias, v.valor
  FROM torva_fin.titulo_pagar t, (VALUES (901, 12, 300), (902, 8, 200)) v(nota, dias, valor)
 WHERE t.numero_titulo = 'ADT-1';

-- The advance's title: a cost line charged to a commitment, the advance it pays, and a receivable
-- of 100 received in full that reimbursed part of it.
INSERT INTO torva_ger.empenho (codigo_empenho, descricao, codigo_empresa, tipo_empenho_financeiro)
VALUES (501, 'Compra de gado', 1, 'D'), (502, 'Fretes', 1, 'D');
INSERT INTO torva_ger.objeto_custo (codigo_objeto_custo, descricao, codigo_empresa)
VALUES (301, 'Abate bovino', 1), (302, 'Administração', 1);
INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
       valor, codigo_empenho, origem)
SELECT nextval('torva_fin.sq_custo_titulo_pagar'), sequencial_titulo_pagar, 301, 1000, 501, 'D'
  FROM torva_fin.titulo_pagar WHERE numero_titulo = 'ADT-1';
UPDATE torva_fin.adiantamento_fornecedor a SET sequencial_titulo_pagar = t.sequencial_titulo_pagar,
       codigo_empresa = 1, data = t.data_emissao
  FROM torva_fin.titulo_pagar t WHERE t.numero_titulo = 'ADT-1' AND a.id_adiantamento_fornecedor = 1;
INSERT INTO torva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, data_emissao,
       data_vencimento, valor, data_baixa)
VALUES (1, 1, 'RES-1', current_date - 6, current_date - 3, 100, current_date - 3);
INSERT INTO torva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber, data_recebimento, valor_liquido)
VALUES (1, 1, current_date - 3, 100);
INSERT INTO torva_fin.adiantamento_resarcimento (id_adiantamento_resarcimento, id_adiantamento_fornecedor,
       sequencial_titulo_receber)
VALUES (1, 1, 1);

-- Cost lines of the open titles, occurrence types, a bank account and a sales order.
INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
       valor, codigo_empenho, origem)
SELECT nextval('torva_fin.sq_custo_titulo_pagar'), sequencial_titulo_pagar, 302, valor, 502, 'D'
  FROM torva_fin.titulo_pagar WHERE numero_titulo IN ('1001-1/2026', '1002', 'AP-5');
INSERT INTO torva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento,
       campo_modificacao, tipo_modificacao, atualiza_titulo)
VALUES (1, 'Abatimento concedido', 1, 'N', 'A', 'A', 1),
       (2, 'Prorrogação de vencimento', 1, 'D', 'G', 'V', 0),
       (3, 'Alteração do número do banco', 1, 'C', 'R', 'R', 0),
       (4, 'Observação', 0, 'V', 'G', 'G', 0);
UPDATE torva_fin.parametros SET ocorrencia_adiantamento = 4, id_parametro = 1, dias_minimo_vencimento = 0
 WHERE codigo_empresa = 1;
INSERT INTO torva_ger.grupo_empenho (grupo_empenho, descricao, tipo) VALUES (1, 'Despesas', 'D');
UPDATE torva_ger.empenho SET grupo_empenho = 1;
INSERT INTO torva_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo)
VALUES (501, 1, 301), (501, 1, 0), (502, 1, 302), (502, 1, 0);
INSERT INTO torva_fis.historico (id_historico, codigo_historico, descricao) VALUES (1, '10', 'Pagamento de fornecedor');
INSERT INTO torva_fin.banco (codigo_banco, nome)
SELECT 237, 'Banco Bradesco S.A.' WHERE NOT EXISTS (SELECT 1 FROM torva_fin.banco WHERE codigo_banco = 237);
INSERT INTO torva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome)
VALUES (1, 237, '0123', 'Campo Grande Centro');
INSERT INTO torva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, nome)
VALUES (1, 1, '45678-9', 'Conta movimento');
INSERT INTO torva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa, numero_referencia_frigorifico,
       numero_referencia_cliente)
VALUES (1, 'OV 1 - Exportação de cortes', 1, 'FRI-881', 'CLI-42');
INSERT INTO torva_ven.invoice (id_invoice, id_ordem_venda, numero) VALUES (1, 1, 'INV-2026-1');
INSERT INTO torva_mat.nota_entrada_invoice (sequencial_nota_entrada, id_invoice) VALUES (900, 1);

-- An electronic payment sent to the bank for the first open title, still awaiting its return.
INSERT INTO torva_fin.pagamento_eletronico (id_pagamento_eletronico, codigo_banco, data) VALUES (1, 237, current_date);
INSERT INTO torva_fin.item_pagamento_eletronico (id_item_pagamento_eletronico, id_pagamento_eletronico,
       sequencial_titulo_pagar, valor, retorno)
SELECT 1, 1, sequencial_titulo_pagar, valor, NULL FROM torva_fin.titulo_pagar WHERE numero_titulo = '1001-1/2026';

-- The first open title serves the sales order of the invoice's export.
UPDATE torva_fin.titulo_pagar SET id_ordem_venda = 1 WHERE numero_titulo = '1001-1/2026';
