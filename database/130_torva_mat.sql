-- Schema TORVA_MAT: the registry of outside APIs and their resources.
SET ROLE :"owner";

CREATE TABLE torva_mat.integracao_api (
  id_integracao_api numeric PRIMARY KEY,
  nome              varchar(100) NOT NULL,
  url               varchar(500)
);
CREATE SEQUENCE torva_mat.sq_integracao_api;

CREATE TABLE torva_mat.integracao_recurso (
  id_integracao_recurso numeric PRIMARY KEY,
  id_integracao_api     numeric NOT NULL REFERENCES torva_mat.integracao_api,
  nome_recurso          varchar(100) NOT NULL
);
CREATE INDEX integracao_recurso_api ON torva_mat.integracao_recurso (id_integracao_api);
CREATE SEQUENCE torva_mat.sq_integracao_recurso;

GRANT SELECT ON torva_mat.integracao_api, torva_mat.integracao_recurso TO torva_user;
GRANT USAGE, SELECT ON torva_mat.sq_integracao_api, torva_mat.sq_integracao_recurso TO torva_user;

-- Entry invoices; the purchase order's invoices name it.
CREATE TABLE torva_mat.nota_entrada (
  sequencial_nota_entrada numeric PRIMARY KEY,
  id_ordem_compra_gado    numeric,
  tipo_nota               varchar(1),
  id_entidade_fornecedor  numeric,
  numero_nota             numeric
);
CREATE INDEX nota_entrada_ordem ON torva_mat.nota_entrada (id_ordem_compra_gado);

-- Warehouses (terceiros 2 = stock held for a third party, related to that entity) and their
-- addresses.
CREATE TABLE torva_mat.almoxarifado (
  codigo_almoxarifado     numeric PRIMARY KEY,
  descricao               varchar(60) NOT NULL,
  terceiros               numeric(1) NOT NULL DEFAULT 0,
  id_entidade_relacionada numeric
);
CREATE TABLE torva_mat.endereco_almoxarifado (
  id_endereco_almoxarifado numeric PRIMARY KEY,
  codigo_almoxarifado      numeric NOT NULL REFERENCES torva_mat.almoxarifado,
  descricao                varchar(60)
);
CREATE VIEW torva_mat.v_almoxarifado AS
  SELECT a.codigo_almoxarifado, a.descricao, a.terceiros, a.id_entidade_relacionada
    FROM torva_mat.almoxarifado a;

GRANT SELECT ON torva_mat.nota_entrada, torva_mat.almoxarifado, torva_mat.endereco_almoxarifado,
  torva_mat.v_almoxarifado TO torva_user;
