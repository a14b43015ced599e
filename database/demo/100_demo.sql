-- Demo installation: one company with one slaughter line, the configuration row, and the users'
-- companies and restrictions.
SET ROLE :"owner";

INSERT INTO torva_fis.empresa (codigo_empresa, razao_social)
VALUES (1, 'Frigorífico Demonstração Ltda');

INSERT INTO torva_pcp.linha_producao
       (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)
VALUES (nextval('torva_pcp.sq_linha_producao'), 1, 'Abate de Bovinos', 1, 'M');

INSERT INTO torva_ven.parametros (codigo_empresa) VALUES (1);

INSERT INTO torva.config_torva
       (layout_romaneio_ordem_compra, layout_pesagem_carcaca, recibo_titulo_pagar,
        imprime_recibo_pagar, aprovacao_pagamento, utiliza_replicacao_dados, utiliza_academico,
        ativa_log_auditoria, calculo_faturamento, plano_contas_unificado, moeda_nacional,
        moeda_estrangeira1, moeda_estrangeira2, data_sistema_custo_ne, validar_cnpj_cpf,
        empenho_a_vista, empenho_a_prazo)
VALUES (NULL, NULL, 0, NULL, 0, 0, 0, 0, NULL, 0, 1, NULL, NULL, NULL, 1, NULL, NULL);

-- Every demo user works for the company; the buyer may not delete records.
INSERT INTO torva.usuario_empresa (usuario, codigo_empresa)
VALUES (:'owner', 1), (:'buyer', 1), (:'approver', 1);
INSERT INTO torva.restricao_usuario (usuario, no_insert, no_update, no_delete)
VALUES (:'owner', 0, 0, 0), (:'buyer', 0, 0, 1), (:'approver', 0, 0, 0);
