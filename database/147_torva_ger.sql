-- Schema TORVA_GER: documents attached to records for the approval workflow (id_tabela_base names
-- the kind of record; 8 = purchase order). An outside workflow reads these rows.
SET ROLE :"owner";

CREATE TABLE torva_ger.workflow_anexo (
  id_workflow_anexo numeric PRIMARY KEY,
  id_tabela_base    numeric NOT NULL,
  chave             varchar(100) NOT NULL,
  data_criacao      timestamp(0),
  usuario_criacao   varchar(30),
  nome_anexo        varchar(100),
  anexo             bytea
);
CREATE INDEX workflow_anexo_chave ON torva_ger.workflow_anexo (id_tabela_base, chave);
CREATE SEQUENCE torva_ger.sq_workflow_anexo;

GRANT SELECT, INSERT, DELETE ON torva_ger.workflow_anexo TO torva_user;
GRANT USAGE, SELECT ON torva_ger.sq_workflow_anexo TO torva_user;
