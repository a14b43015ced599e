-- Demo integration registry: the plant's webhook API with its purchase-order resource. The API
-- has no address, so demo approvals post nothing.
SET ROLE :"owner";

INSERT INTO torva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)
VALUES (nextval('torva_mat.sq_integracao_api'), 'VellumorWebhooks', '', NULL, NULL);
INSERT INTO torva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
SELECT nextval('torva_mat.sq_integracao_recurso'), id_integracao_api, 'OrdemCompraAnimais', 'ordem'
  FROM torva_mat.integracao_api WHERE nome = 'VellumorWebhooks';
