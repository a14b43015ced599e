-- Demo receipts: the company block of the receipts, and part payments of two open titles of two
-- suppliers (the overdue one and the approved one) through the bank account, so that "&Recibo" on
-- them prints one receipt per supplier.
SET ROLE :"owner";

UPDATE torva_fis.empresa
   SET endereco = 'Rodovia BR-163', numero = 'km 10', cidade = 'Campo Grande', cep = '79000-000',
       fone = '(67) 3300-1000', inscricao_estadual = '283456789', tipo_pessoa = 'J'
 WHERE codigo_empresa = 1;

INSERT INTO torva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, especie,
       documento, valor, situacao)
VALUES (9002, 1, current_date - 2, 'CHQ', '000812', 300, 'N'),
       (9003, 1, current_date - 1, 'TED', '550245', 1000, 'N');

INSERT INTO torva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa,
       data_pagamento, valor_liquido, valor_bruto, sequencial_movimento_bancario, observacao)
SELECT nextval('torva_fin.sq_pagamento_titulo'), t.sequencial_titulo_pagar, 1, m.data, m.valor, m.valor,
       m.sequencial_movimento_bancario, 'Pagamento parcial'
  FROM (VALUES ('1002', 9002), ('AP-5', 9003)) p(numero, movimento)
  JOIN torva_fin.titulo_pagar t ON t.numero_titulo = p.numero
  JOIN torva_fin.movimento_bancario m ON m.sequencial_movimento_bancario = p.movimento;
