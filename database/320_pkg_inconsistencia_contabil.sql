-- Package PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies of the session. An accounting
-- run notes each inconsistency it finds (registra_inconsistencia); after the run fails, the
-- library has them recorded for display (grava_inconsistencia), shows them from
-- TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, and clears the notes (zera_inconsistencia).
SET ROLE :"owner";
CREATE SCHEMA pkg_inconsistencia_contabil;
GRANT USAGE ON SCHEMA pkg_inconsistencia_contabil TO torva_user;

CREATE FUNCTION pkg_inconsistencia_contabil.registra_inconsistencia(
  p_codigo_empresa double precision, p_data timestamp, p_chave text, p_especie text,
  p_documento text, p_descricao_erro text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  INSERT INTO torva_sessao.inconsistencia_contabilizacao
         (pendente, codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (true, p_codigo_empresa, p_data, p_chave, p_especie, p_documento, p_descricao_erro)
$$;

-- Records the session's noted inconsistencies for display.
CREATE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  UPDATE torva_sessao.inconsistencia_contabilizacao SET pendente = false
   WHERE sessao = torva.sessao_atual() AND pendente
$$;

-- Forgets the session's noted inconsistencies.
CREATE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  DELETE FROM torva_sessao.inconsistencia_contabilizacao
   WHERE sessao = torva.sessao_atual() AND pendente
$$;
