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
  cgc            varchar(20),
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

-- Rows of the per-session scratch tables whose session has ended: a session that ends without
-- cleaning up (the host killed, the connection lost) leaves them behind, and no later session can
-- see or take them. Deletes them and answers how many went. A row stays while a backend with its
-- process id is alive, unless that backend's start time shows it is a later session.
CREATE FUNCTION torva.limpa_sessoes_encerradas() RETURNS integer
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog AS $$
  WITH vivas AS (
    SELECT a.pid::text AS pid, a.backend_start AS inicio, torva.chave_sessao(a.pid, a.backend_start) AS sessao
      FROM pg_stat_get_activity(NULL) a
  ), encerrada AS (
    SELECT DISTINCT t.sessao
      FROM (SELECT sessao FROM torva_sessao.torva_session
            UNION SELECT sessao FROM torva_sessao.clausula_in
            UNION SELECT sessao FROM torva_sessao.inconsistencia_contabilizacao) t
     WHERE NOT EXISTS (SELECT 1 FROM vivas v
                        WHERE v.pid = split_part(t.sessao, '@', 1)
                          AND (v.inicio IS NULL OR v.sessao = t.sessao))
  ), s AS (
    DELETE FROM torva_sessao.torva_session x USING encerrada e WHERE x.sessao = e.sessao RETURNING 1
  ), c AS (
    DELETE FROM torva_sessao.clausula_in x USING encerrada e WHERE x.sessao = e.sessao RETURNING 1
  ), i AS (
    DELETE FROM torva_sessao.inconsistencia_contabilizacao x USING encerrada e WHERE x.sessao = e.sessao
    RETURNING 1
  )
  SELECT ((SELECT count(*) FROM s) + (SELECT count(*) FROM c) + (SELECT count(*) FROM i))::integer
$$;
REVOKE ALL ON FUNCTION torva.limpa_sessoes_encerradas() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION torva.limpa_sessoes_encerradas() TO torva_user;

-- Payable titles: named accounting parameters (p$dias_emissao_titulo_avulso: the days back a
-- manual title may be issued).
CREATE TABLE torva_fis.parametro_contabil (
  nome    varchar(60) PRIMARY KEY,
  valor_n numeric,
  valor_c varchar(200)
);
ALTER TABLE torva_fis.empresa ADD COLUMN codigo_indice numeric;
GRANT SELECT ON torva_fis.parametro_contabil TO torva_user;

-- Purchase-order record window: the integration-origin page is shown for a company that uses the
-- integration API (1).
ALTER TABLE torva_fis.empresa
  ADD COLUMN IF NOT EXISTS utiliza_integ_api_vellumor numeric(1);

-- The company block of payment receipts: its postal code and person type.
ALTER TABLE torva_fis.empresa
  ADD COLUMN cep         varchar(9),
  ADD COLUMN tipo_pessoa varchar(1) DEFAULT 'J';

-- The company's buyer mailbox: the SMTP server and port, the POP3 port, secure connection (1),
-- the buyer's address (sender and mailbox user) and whether the server needs the password (1).
ALTER TABLE torva_fis.empresa
  ADD COLUMN smtp                          varchar(100),
  ADD COLUMN porta                         numeric(5),
  ADD COLUMN pop3                          numeric(5),
  ADD COLUMN possui_conexao_segura_ssl     numeric(1),
  ADD COLUMN e_mail_comprador              varchar(100),
  ADD COLUMN utiliza_autenticacao_servidor numeric(1);
