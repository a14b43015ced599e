-- Demo plant: what the title detail window shows besides the record: a payment made and reversed,
-- an occurrence, an attachment and a payment modality on the landed titles.
SET ROLE :"owner";

-- R-77's payment went through the bank account and was reversed a week later.
INSERT INTO torva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, especie,
       documento, valor, situacao, usuario_criacao, data_criacao)
VALUES (901, 1, current_date - 29, 'CH', '10045', 800, 'C', 'FINANCEIRO', current_date - 29),
       (902, 1, current_date - 22, 'EST', '10045', 800, NULL, 'FINANCEIRO', current_date - 22);
UPDATE torva_fin.pagamento_titulo p SET sequencial_movimento_bancario = 901, valor_bruto = 800, moeda_pagamento = 1,
       usuario = 'FINANCEIRO'
  FROM torva_fin.titulo_pagar t
 WHERE t.sequencial_titulo_pagar = p.sequencial_titulo_pagar AND t.numero_titulo = 'R-77';
INSERT INTO torva_fin.estorno_pagamento (id_estorno_pagamento, data, usuario, data_criacao, codigo_indice, valor_cotacao,
       id_movimento_estornado, id_movimento_gerado)
VALUES (1, current_date - 22, 'FINANCEIRO', current_date - 22, 1, 0, 901, 902);
INSERT INTO torva_fin.estorno_pagamento_titulo (id_estorno_pagamento_titulo, id_estorno_pagamento, sequencial_titulo_pagar,
       codigo_tipo_baixa, valor_bruto, valor_liquido)
SELECT 1, 1, sequencial_titulo_pagar, 1, 800, 800 FROM torva_fin.titulo_pagar WHERE numero_titulo = 'R-77';

-- An instruction recorded on title 1002, and the delivery note attached to it.
INSERT INTO torva_fin.historico_ocorrencia (id_historico_ocorrencia, id_ocorrencia_pagar, sequencial_titulo_pagar, data,
       usuario, complemento, observacao, data_criacao)
SELECT nextval('torva_fin.sq_historico_ocorrencia'), 4, sequencial_titulo_pagar, current_date - 2, 'FINANCEIRO', '.',
       'Pagar somente após a conferência da entrega.', current_date - 2
  FROM torva_fin.titulo_pagar WHERE numero_titulo = '1002';
INSERT INTO torva_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo, arquivo)
SELECT nextval('torva_fin.sq_titulo_pagar_anexos'), sequencial_titulo_pagar, 'Canhoto da entrega', 'Canhoto entrega.txt',
       convert_to('Entregue e conferido.', 'UTF8')
  FROM torva_fin.titulo_pagar WHERE numero_titulo = '1002';

-- Title 1002 is paid by a transfer to the supplier's account.
INSERT INTO torva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,
       modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade, codigo_banco_fornecedor,
       codigo_agencia_fornecedor, conta_corrente_fornecedor, tipo_conta, codigo_indice, valor_receita_bruta_acumulada,
       pagamento_fgts, valor_outras_entidades)
SELECT nextval('torva_fin.sq_titulo_pagar_modalidade'), sequencial_titulo_pagar, valor, '01', 'Crédito Conta Corrente', 237,
       237, '0123', '98765', '1', 1, 0, 0, 0
  FROM torva_fin.titulo_pagar WHERE numero_titulo = '1002';
