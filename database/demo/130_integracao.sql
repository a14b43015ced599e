-- Demo integration registry: the plant's webhook API with its purchase-order resource. The API
-- has no address, so demo approvals post nothing.
SET ROLE :"owner";

INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)
VALUES (nextval('torva_mat.sq_integracao_api'), 'VellumorWebhooks', '', NULL, NULL);
INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
SELECT nextval('torva_mat.sq_integracao_recurso'), id_integracao_api, 'OrdemCompraAnimais', 'ordem'
  FROM torva_mat.integracao_api WHERE nome = 'VellumorWebhooks';

-- The socio-environmental monitoring API with the resources the monitoring client uses. No
-- address either: a demo monitoring request fails as a transport failure and is logged.
INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio)
VALUES (nextval('torva_mat.sq_integracao_api'), 'SMGEO', '', 'compras', NULL, 'frigorifico');
INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
SELECT nextval('torva_mat.sq_integracao_recurso'), a.id_integracao_api, r.nome, r.caminho
  FROM torva_mat.integracao_api a,
       (VALUES (1, 'autenticacao', 'auth'), (2, 'pecuarista', 'pecuarista/listar'),
               (3, 'propriedade', 'propriedade/listar'), (4, 'vinculos', 'vinculos'),
               (5, 'solicitacao', 'solicitacao'), (6, 'solicitacao_consulta', 'solicitacao'),
               (7, 'monitoramento', 'monitoramento'), (8, 'pecuarista_novo', 'pecuarista'),
               (9, 'pecuarista_editar', 'pecuarista/editar'), (10, 'propriedade_nova', 'propriedade'),
               (11, 'propriedade_editar', 'propriedade/editar'), (12, 'vinculo_novo', 'vinculo'),
               (13, 'vinculo_editar', 'vinculo/editar'), (14, 'gta_nova', 'gta'), (15, 'nfe_nova', 'nfe'),
               (16, 'nfe_editar', 'nfe/editar'), (17, 'pecuarista_files_novo', 'pecuarista/arquivos'),
               (18, 'pecuarista_files_editar', 'pecuarista/arquivos/editar'),
               (19, 'propriedade_files_novo', 'propriedade/arquivos'),
               (20, 'propriedade_files_editar', 'propriedade/arquivos/editar')) AS r(ordem, nome, caminho)
 WHERE a.nome = 'SMGEO'
 ORDER BY r.ordem;
