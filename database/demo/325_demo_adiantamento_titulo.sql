-- The freight advance of Agropecuária Boa Vista's pending order already has its payable title, made
-- from the advance ("Adiantamento" origin, the order's key as its number, due on the advance's
-- payment date) and paid today through the bank: the advances page shows one advance with its
-- title and one without, and the paid title keeps its advance from being deleted.
SET ROLE :"owner";

INSERT INTO torva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
       sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento_original, data_vencimento, valor,
       codigo_indice, origem, numero_titulo_banco, codigo_empenho, compra_gado_aprovada, usuario_criacao, data_baixa,
       valor_pago)
SELECT nextval('torva_fin.sq_titulo_pagar'), o.codigo_empresa, a.codigo_empresa_local, f.codigo_fornecedor,
       a.sequencial_especie_titulo, o.id_ordem_compra_gado::text, current_date - 1, a.data_pagamento, a.data_pagamento,
       a.valor, 1, 'A', '.', a.codigo_empenho, 1 - p.aprovacao_ordem_compra, upper(:'buyer'), current_date, a.valor
  FROM torva_pec.adiantamento_compra_gado a
  JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = a.id_ordem_compra_gado
  JOIN torva_mat.fornecedor f ON f.id_entidade = o.id_entidade_proprietario
  JOIN torva_pec.parametros p ON p.codigo_empresa = o.codigo_empresa
 WHERE a.tipo = 'FRETE' AND a.sequencial_titulo_pagar IS NULL AND o.situacao = 'PE'
   AND f.codigo_fornecedor = 1002;

UPDATE torva_pec.adiantamento_compra_gado a SET sequencial_titulo_pagar = t.sequencial_titulo_pagar
  FROM torva_fin.titulo_pagar t
 WHERE t.origem = 'A' AND t.numero_titulo = a.id_ordem_compra_gado::text AND t.valor = a.valor
   AND t.codigo_fornecedor = 1002 AND a.tipo = 'FRETE' AND a.sequencial_titulo_pagar IS NULL;

INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa,
       data_pagamento, valor_liquido, observacao)
SELECT nextval('torva_fin.sq_pagamento_titulo'), a.sequencial_titulo_pagar, 1, current_date, a.valor,
       'Adiantamento de frete pago em banco'
  FROM torva_pec.adiantamento_compra_gado a
  JOIN torva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = a.sequencial_titulo_pagar
 WHERE a.tipo = 'FRETE' AND t.origem = 'A' AND t.codigo_fornecedor = 1002;
