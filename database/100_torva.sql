-- Schema TORVA: configuration, audit log, the session's scratch tables (host parameters, IN lists),
-- the users' rights and the session routines. Objects belong to the schema owner.

-- The owner reads the start time of every session (the key of the per-session scratch tables).
GRANT pg_read_all_stats TO :"owner";

-- The installation's time zone: the one the cluster's configuration file sets (the server's own
-- zone when the file sets none), read once here by the superuser who builds the database.
SELECT coalesce((SELECT f.setting FROM pg_catalog.pg_file_settings f
                  WHERE f.name = 'timezone' AND f.applied
                  ORDER BY f.seqno DESC LIMIT 1),
                current_setting('TimeZone')) AS fuso_instalacao \gset

SET ROLE :"owner";

-- The installation's time zone, fixed when the database was built: no session setting reaches it.
SELECT format('CREATE FUNCTION torva.fuso_horario() RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS %L',
              format('SELECT %L::text', :'fuso_instalacao')) \gexec
-- The server's clock in the installation's zone, to the second, as the ERP's server reads its own
-- clock. Every date and time the server writes on a row comes from here, so a session that moves
-- its TimeZone moves none of them.
CREATE FUNCTION torva.data_hora_servidor() RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
  SELECT date_trunc('second', statement_timestamp() AT TIME ZONE torva.fuso_horario())::timestamp(0)
$$;

-- A write is the server's own when it runs with the rights of the schemas' owner (a SECURITY
-- DEFINER routine of the server) or of a superuser (who installs the database); a session of the
-- library's role writes with its own rights. The catalogue is read qualified: a session's
-- temporary table of the same name never answers for it.
CREATE FUNCTION torva.escrita_do_servidor() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                  WHERE r.rolname = current_user
                    AND (r.rolsuper OR r.oid = (SELECT n.nspowner FROM pg_catalog.pg_namespace n
                                                 WHERE n.nspname = 'torva')))
$$;

-- The session's own key: the backend's process id and start time. A later backend that reuses the
-- pid has another start time, so rows left by an ended session never show in a new one, and no
-- session can take another's key (it is not a setting the session could change). Read with the
-- owner's right to see every session's start, so the key stays the same after SET ROLE.
CREATE FUNCTION torva.chave_sessao(p_pid integer, p_inicio timestamptz) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT format('%s@%s', p_pid, extract(epoch FROM p_inicio))
$$;
CREATE FUNCTION torva.sessao_atual() RETURNS text
LANGUAGE sql STABLE PARALLEL RESTRICTED SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT torva.chave_sessao(a.pid, a.backend_start)
    FROM pg_stat_get_activity(pg_backend_pid()) a
$$;

-- Rows of the per-session scratch tables live here, out of the users' reach; each scratch table is
-- a view that shows, takes and deletes only the rows of the current session.
CREATE SCHEMA torva_sessao;

-- Connection parameters the host leaves for the library ("*BDE*" rows), per session.
CREATE TABLE torva_sessao.torva_session (
  sessao  text NOT NULL DEFAULT torva.sessao_atual(),
  name    varchar(100),
  c_value varchar(4000),
  n_value numeric
);
CREATE INDEX torva_session_sessao ON torva_sessao.torva_session (sessao, n_value);
CREATE VIEW torva.torva_session WITH (security_barrier) AS
  SELECT name, c_value, n_value
    FROM torva_sessao.torva_session
   WHERE sessao = torva.sessao_atual()
  WITH CASCADED CHECK OPTION;

-- Lists of values handed to queries (IN lists), per session.
CREATE TABLE torva_sessao.clausula_in (
  sessao   text NOT NULL DEFAULT torva.sessao_atual(),
  chave    integer NOT NULL,
  numero   numeric,
  data     timestamp(0),
  caracter varchar(4000)
);
CREATE INDEX clausula_in_sessao ON torva_sessao.clausula_in (sessao, chave);
CREATE VIEW torva.clausula_in WITH (security_barrier) AS
  SELECT chave, numero, data, caracter
    FROM torva_sessao.clausula_in
   WHERE sessao = torva.sessao_atual()
  WITH CASCADED CHECK OPTION;

-- The installation's configuration: one row.
CREATE TABLE torva.config_torva (
  layout_romaneio_ordem_compra varchar(30),
  layout_pesagem_carcaca       varchar(30),
  recibo_titulo_pagar          numeric(1),
  imprime_recibo_pagar         varchar(30),
  aprovacao_pagamento          numeric(1),
  utiliza_replicacao_dados     numeric(1),
  utiliza_academico            numeric(1),
  ativa_log_auditoria          numeric(1),
  calculo_faturamento          varchar(30),
  plano_contas_unificado       numeric(1),
  moeda_nacional               numeric,
  moeda_estrangeira1           numeric,
  moeda_estrangeira2           numeric,
  data_sistema_custo_ne        timestamp(0),
  validar_cnpj_cpf             numeric(1),
  empenho_a_vista              varchar(30),
  empenho_a_prazo              varchar(30),
  utiliza_rastreabilidade      numeric(1),
  gera_faturamento_ordem_compra numeric(1)
);

-- Audit log: one row per logged action. The server writes who and when: whatever a client puts
-- into USUARIO and DATA, the row gets the session's login user and the server's clock, so no user
-- can write a row in another's name or at another time. Any login name fits the column.
CREATE TABLE torva.log_torva (
  usuario    text,
  data       timestamp(0),
  form       varchar(100),
  action     varchar(30),
  observacao varchar(4000)
);
CREATE INDEX log_torva_data ON torva.log_torva (data);
CREATE FUNCTION torva.log_torva_autor() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  NEW.usuario := session_user;
  NEW.data := torva.data_hora_servidor();
  RETURN NEW;
END $$;
CREATE TRIGGER log_torva_autor BEFORE INSERT ON torva.log_torva
  FOR EACH ROW EXECUTE FUNCTION torva.log_torva_autor();

-- The users' restrictions on the windows' records (1 = forbidden); a user without a row has none.
-- Kept by the administrator; the users only read their own through PKG_TORVA.
CREATE TABLE torva.restricao_usuario (
  usuario   varchar(30) PRIMARY KEY,
  no_insert numeric(1) NOT NULL DEFAULT 0,
  no_update numeric(1) NOT NULL DEFAULT 0,
  no_delete numeric(1) NOT NULL DEFAULT 0
);

-- The companies each user may work for. Kept by the administrator.
CREATE TABLE torva.usuario_empresa (
  usuario        varchar(30) NOT NULL,
  codigo_empresa numeric NOT NULL,
  PRIMARY KEY (usuario, codigo_empresa)
);

-- 1 when the session's user may work for the company, else 0.
CREATE FUNCTION torva.permissao_empresa(p_codigo_empresa double precision) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM torva.usuario_empresa u
                            WHERE u.usuario = session_user
                              AND u.codigo_empresa = p_codigo_empresa) THEN 1 ELSE 0 END::numeric
$$;

-- The companies the session's user may work for.
CREATE VIEW torva.empresas_permitidas AS
  SELECT u.codigo_empresa FROM torva.usuario_empresa u WHERE u.usuario = session_user;

-- The digits of a text (NULL when there are none, as the ERP's server answers).
CREATE FUNCTION torva.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '')
$$;

-- Session language and formats: dates typed as text read day first (dd/mm/yyyy), dates come back
-- in ISO form.
CREATE FUNCTION torva.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
END $$;

-- The one-row table, in the schema and on the search path, with the session user's id as the
-- pseudo-column UID ("select uid ... from dual"; the same id as in ALL_USERS). Updating it (the
-- library refreshes a row with "UPDATE DUAL SET DUMMY = DUMMY") succeeds and changes nothing.
CREATE VIEW torva.dual AS
  SELECT 'X'::varchar(1) AS dummy,
         (SELECT r.oid::bigint::numeric FROM pg_catalog.pg_roles r WHERE r.rolname = session_user) AS uid;
CREATE VIEW public.dual AS SELECT * FROM torva.dual;
CREATE FUNCTION torva.dual_inalterada() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RETURN NEW;
END $$;
CREATE TRIGGER dual_inalterada INSTEAD OF UPDATE ON torva.dual
  FOR EACH ROW EXECUTE FUNCTION torva.dual_inalterada();
CREATE TRIGGER dual_inalterada INSTEAD OF UPDATE ON public.dual
  FOR EACH ROW EXECUTE FUNCTION torva.dual_inalterada();

GRANT SELECT, INSERT, UPDATE, DELETE ON torva.torva_session, torva.clausula_in TO torva_user;
GRANT SELECT ON torva.config_torva, torva.empresas_permitidas TO torva_user;
GRANT SELECT, UPDATE ON torva.dual, public.dual TO torva_user;
GRANT SELECT, INSERT ON torva.log_torva TO torva_user;

-- The database users, as the ERP's server lists them: name, id and creation (not kept here).
CREATE VIEW public.all_users AS
  SELECT r.rolname::varchar(128) AS username, r.oid::bigint::numeric AS user_id, NULL::timestamp(0) AS created
    FROM pg_catalog.pg_roles r
   WHERE r.rolcanlogin;
GRANT SELECT ON public.all_users TO torva_user;

-- A company document written as 99.999.999/9999-99 (its digits, 14 of them); another text is
-- returned as it stands.
CREATE FUNCTION torva.formata_cnpj(p_cnpj text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(d) = 14
              THEN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' ||
                   substr(d, 9, 4) || '-' || substr(d, 13, 2)
              ELSE p_cnpj END
    FROM (SELECT regexp_replace(coalesce(p_cnpj, ''), '[^0-9]', '', 'g') AS d) x
$$;

-- Answers of the state tax registry, kept a day per document and state (both as the caller gave
-- them). The row's time is the server's at the insert (stamped below), which the freshness test
-- relies on.
CREATE TABLE torva.cache_cadastro (
  cnpj varchar(20),
  uf   varchar(2),
  xml  text,
  data timestamp(0)
);
CREATE INDEX cache_cadastro_chave ON torva.cache_cadastro (cnpj, uf);
GRANT SELECT, INSERT, DELETE ON torva.cache_cadastro TO torva_user;
-- Who wrote each answer. A session writes only rows of its own: the server stamps its user and
-- its clock (in the installation's zone); a row that names another user or another time is
-- refused. The installation (a superuser or the owner) writes rows as it gives them.
ALTER TABLE torva.cache_cadastro ADD COLUMN IF NOT EXISTS usuario varchar(128);
CREATE FUNCTION torva.cache_cadastro_autor() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF torva.escrita_do_servidor() THEN
    NEW.data := coalesce(NEW.data, torva.data_hora_servidor());
    RETURN NEW;
  END IF;
  IF NEW.data IS NOT NULL OR (NEW.usuario IS NOT NULL AND upper(trim(NEW.usuario)) <> upper(session_user)) THEN
    RAISE EXCEPTION 'A data e o usuário de uma consulta de cadastro são gravados pelo servidor.'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.data := torva.data_hora_servidor();
  NEW.usuario := session_user;
  RETURN NEW;
END $$;
CREATE TRIGGER cache_cadastro_autor BEFORE INSERT OR UPDATE ON torva.cache_cadastro
  FOR EACH ROW EXECUTE FUNCTION torva.cache_cadastro_autor();

-- A person's document written as 999.999.999-99 (its digits, 11 of them); another text is
-- returned as it stands.
CREATE FUNCTION torva.formata_cpf(p_cpf text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(d) = 11
              THEN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2)
              ELSE p_cpf END
    FROM (SELECT regexp_replace(coalesce(p_cpf, ''), '[^0-9]', '', 'g') AS d) x
$$;

-- A state registration written for print: a company's nine digits as 99.999.999-9, twelve (as in
-- SP) as 999.999.999.999; a person's registration, "ISENTO" and any other text as they stand.
CREATE FUNCTION torva.formata_rg_inscricao(p_inscricao text, p_tipo_pessoa text, p_uf text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_tipo_pessoa <> 'J' THEN p_inscricao
              WHEN length(d) = 9 THEN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '-' ||
                                      substr(d, 9, 1)
              WHEN length(d) = 12 THEN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '.' ||
                                       substr(d, 10, 3)
              ELSE p_inscricao END
    FROM (SELECT regexp_replace(coalesce(p_inscricao, ''), '[^0-9]', '', 'g') AS d) x
$$;

-- Payable titles: the edit masks of tax numbers and the account and currencies of foreign trade.
ALTER TABLE torva.config_torva
  ADD COLUMN mascara_cnpj              varchar(30),
  ADD COLUMN mascara_cpf               varchar(30),
  ADD COLUMN conta_moeda_internacional numeric,
  ADD COLUMN moeda_internacional1      numeric,
  ADD COLUMN moeda_internacional2      numeric;

-- Purchase-order record window: the reception-order link is offered when 1.
ALTER TABLE torva.config_torva
  ADD COLUMN IF NOT EXISTS utiliza_ordem_recebimento numeric(1);
