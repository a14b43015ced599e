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
