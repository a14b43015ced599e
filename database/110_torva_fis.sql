-- Schema TORVA_FIS: companies and the accounting inconsistencies of the session.
SET ROLE :"owner";

CREATE TABLE torva_fis.empresa (
  codigo_empresa numeric PRIMARY KEY,
  razao_social   varchar(100) NOT NULL,
  logotipo       bytea,
  endereco       varchar(100),
  numero         varchar(10),
  cidade         varchar(60),
  uf             varchar(2),
  fone           varchar(30),
  fax            varchar(30),
  cnpj           varchar(20),
  inscricao_estadual varchar(20)
);
GRANT SELECT ON torva_fis.empresa TO torva_user;

-- Accounting inconsistencies of the session: those an accounting run noted (pending) and those
-- recorded for display after the run failed, which the view shows.
CREATE TABLE torva_sessao.inconsistencia_contabilizacao (
  sessao         text NOT NULL DEFAULT torva.sessao_atual(),
  pendente       boolean NOT NULL DEFAULT false,
  codigo_empresa numeric,
  data           timestamp(0),
  chave          varchar(100),
  especie        varchar(30),
  documento      varchar(100),
  descricao_erro varchar(4000)
);
CREATE INDEX inconsistencia_contabilizacao_sessao
  ON torva_sessao.inconsistencia_contabilizacao (sessao, pendente);
CREATE VIEW torva_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM torva_sessao.inconsistencia_contabilizacao
   WHERE sessao = torva.sessao_atual() AND NOT pendente
  WITH CASCADED CHECK OPTION;
GRANT SELECT, INSERT, UPDATE, DELETE ON torva_fis.inconsistencia_contabilizacao TO torva_user;
