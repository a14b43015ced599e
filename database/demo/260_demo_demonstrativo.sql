-- Demo of the settlement statement: the approved order 7 settled for both its lots under one
-- settlement (advance, FUNDESA per head, FUNRURAL, expenses) beside a cancelled one, with a bonus
-- programme on the first lot, the raiser's bank accounts and e-mail addresses, fetus weighings on
-- both lots, producer invoices, and the e-mail template of notification process 8.
SET ROLE :"owner";

UPDATE torva_pec.parametros SET layout_acerto = 'A', descricao_funrural = 'Funrural', imprime_inss = 1,
       descricao_campo_fundepec = 'Fundepec', descricao_campo_fundeinfra = 'Fundeinfra', aliquota_fundepec = 0.3,
       agrupar_itens_valor_unitario = 1
 WHERE codigo_empresa = 1;
UPDATE torva_pec.parametro_ordem_compra_gado SET conta_bancaria_favorecido = 1 WHERE codigo_empresa = 1;
UPDATE torva_fis.empresa SET nome_fantasia = coalesce(nome_fantasia, 'Frigorífico Demo'),
       e_mail_comprador = coalesce(e_mail_comprador, 'compras@frigorifico.demo') WHERE codigo_empresa = 1;

-- The raiser's addresses: the general one and two personal ones.
UPDATE torva_ven.entidade SET e_mail = 'pecuarista@fazenda.demo'
 WHERE id_entidade = (SELECT id_entidade_proprietario FROM torva_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 7);
INSERT INTO torva_ven.entidade_email (id_entidade_email, id_entidade, tipo, e_mail)
SELECT 1, o.id_entidade_proprietario, 'PE', 'pessoal@fazenda.demo' FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = 7
UNION ALL
SELECT 2, o.id_entidade_proprietario, 'CO', 'contabil@fazenda.demo' FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = 7;

-- The second lot slaughtered too: four heads priced, and slaughter records of both lots.
INSERT INTO torva_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,
       id_tipificacao_gado, id_qualidade_carcaca, quantidade, quantidade_acerto, peso, desconto, desconto_peso,
       peso_liquido, valor_unitario, valor_unitario_original, especie_pauta)
SELECT nextval('torva_pec.sq_lote_abate_preco'), 6, 'M', lp.id_classificacao_pesagem, lp.id_tipificacao_gado,
       lp.id_qualidade_carcaca, 4, 4, 1040, 0, 0, 1040, lp.valor_unitario, lp.valor_unitario, lp.especie_pauta
  FROM torva_pec.lote_abate_preco lp WHERE lp.id_lote_abate = 5 ORDER BY lp.id_lote_abate_preco LIMIT 1;
INSERT INTO torva_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate, sexo)
SELECT 7000 + n, 5, id_carcaca_pesagem, n, 'F'
  FROM (SELECT c.id_carcaca_pesagem, row_number() OVER (ORDER BY c.id_carcaca_pesagem) AS n
          FROM torva_pec.carcaca_pesagem c WHERE c.id_lote_abate = 5) x
UNION ALL
SELECT 7100 + s, 6, NULL, s, 'F' FROM generate_series(1, 4) s;
INSERT INTO torva_pec.pesagem_feto (id_pesagem_feto, id_registro_abate, peso, tara, data_pesagem, data_estorno) VALUES
  (1, 7003, 12.5, 0.5, current_date - 3, NULL), (2, 7102, 9.8, 0.5, current_date - 3, NULL),
  (3, 7104, 11, 0.5, current_date - 3, current_date - 2);

-- One live settlement of both lots, one cancelled.
INSERT INTO torva_pec.acerto (id_acerto, id_ordem_compra_gado, cancelado, encerrado, data, usuario, aliquota_funrural,
       valor_adiantamento, valor_funrural, valor_despesas, valor_fundesa_cabeca, situacao_acerto, acerto_pessoa_juridica)
VALUES (10, 7, 0, 0, current_date - 1, :'buyer', 1.5, 2000, 0, 150, 1.2, 'A', 0),
       (21, 7, 1, 0, current_date - 2, :'buyer', 1.5, 500, 0, 90, 1.2, 'A', 0);
INSERT INTO torva_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (10, 5), (10, 6), (21, 5);
INSERT INTO torva_pec.acerto_forma_pagamento (id_acerto_forma_pagamento, id_acerto, codigo_forma_pagamento,
       sequencial_especie_titulo, data, percentagem, valor)
VALUES (nextval('torva_pec.sq_acerto_forma_pagamento'), 10, 1, 1, current_date + 15, 100, 20000);
INSERT INTO torva_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, id_lote_abate, numero_nota, valor_total)
VALUES (9701, 7, 5, '004601', 12000), (9702, 7, 6, '004602', 4000);

-- The bonus programme of the first lot.
UPDATE torva_pec.ordem_compra_gado SET participa_programa_bonus = 1 WHERE id_ordem_compra_gado = 7;
INSERT INTO torva_pec.bonus_pecuarista (id_bonus_pecuarista, bonus_fidelidade, bonus_ue, bonus_peso, bonus_acabamento, bonus_idade)
VALUES (70, 1, 0.5, 0.25, 0.25, 0);
INSERT INTO torva_pec.bonus_pecuarista_lote (id_bonus_pecuarista, id_lote_abate) VALUES (70, 5);

-- The raiser's accounts; the first is the one chosen for the order's settlement.
INSERT INTO torva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,
       digito_agencia, conta, digito_conta, tipo_conta, tipo_pessoa_favorecido, cnpj_cpf_favorecido, nome, ativa)
SELECT nextval('torva_fin.sq_conta_corrente_entidade'), o.id_entidade_proprietario, b.codigo_banco, '1234', '5',
       '98765' || s, '0', s, 'F', '12345678909', 'Conta ' || s, 1
  FROM torva_pec.ordem_compra_gado o CROSS JOIN generate_series(1, 2) s
  CROSS JOIN LATERAL (SELECT min(codigo_banco) AS codigo_banco FROM torva_fin.banco) b
 WHERE o.id_ordem_compra_gado = 7 AND b.codigo_banco IS NOT NULL;

-- The settlement e-mail of notification process 8.
INSERT INTO torva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (8, 'Acerto do pecuarista', NULL) ON CONFLICT DO NOTHING;
INSERT INTO torva.auto_texto (id_auto_texto, id_processo_notificacao, nome, assunto, mensagem)
VALUES (8, 8, 'Acerto de compra de gado', 'Acerto do abate de <DATA_ABATE> - <NOME_FANTASIA_EMPRESA>',
        'Prezado(a) <NOME_PECUARISTA>,' || chr(13) || chr(10) || 'segue o acerto do abate de <DATA_ABATE>.'
        || chr(13) || chr(10) || '<NOME_FANTASIA_EMPRESA> - <CIDADE_EMPRESA>/<UF_EMPRESA>')
ON CONFLICT DO NOTHING;
