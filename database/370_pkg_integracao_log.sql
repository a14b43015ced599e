-- Package PKG_INTEGRACAO_LOG (schema TORVA_MAT): the one writer of the integration log. The
-- library's role reads INTEGRACAO_LOG but neither inserts nor updates it: every row comes from
-- INSERIR_LOG, stamped with the server's clock, so no session writes a row at another time or
-- rewrites an earlier one.
SET ROLE :"owner";
CREATE SCHEMA pkg_integracao_log;
GRANT USAGE ON SCHEMA pkg_integracao_log TO torva_user;

-- One log row of a call to an outside API, with the nine values the ERP's programs pass:
-- - the earlier open rows (resolve_integracao 1) of the same resource, identifier and key are
--   resolved by the new row: they point to its key and are no longer open;
-- - the new row is open when p_resolve_pendencia is 1 (a failed call waiting for a later one);
-- - timestamp_log is the server's clock and usuario the session's user;
-- - the status is one of those the library's clients write (the webhook's, with its resource
--   text and pending flag as the client pairs them, and the monitoring client's); any other is
--   refused;
-- - a row without an identifier or key resolves no row and leaves the resource as it was;
-- - p_id_vellumorapi_contingencia names a contingency of the caller's own; nothing here keeps it;
-- - resource 0 (or none) is a call made before its resource was found, as a failed login.
-- With p_ultima_mensagem (the webhook client's short result), when no earlier row was open the
-- resource's last integration (ponteiro_integracao, the server's clock) and ultima_mensagem are
-- written too. Returns the new row's key.
CREATE FUNCTION pkg_integracao_log.inserir_log(
    p_id_integracao_recurso double precision, p_identificador text, p_chave text, p_situacao text,
    p_jsonenvio text, p_jsonretorno text, p_mensagemretorno text, p_resolve_pendencia double precision,
    p_id_vellumorapi_contingencia double precision, p_ultima_mensagem text DEFAULT NULL) RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_id        numeric := nextval('torva_mat.sq_integracao_log');
  v_recurso   numeric := coalesce(p_id_integracao_recurso, 0)::numeric;
  v_agora     timestamp(0) := torva.data_hora_servidor();
  v_resolvidas integer;
  v_par       record;
BEGIN
  SELECT * INTO v_par
    FROM (VALUES ('Integração Concluida', 'Integração OK', 0),
                 ('Integração Pendente (Cliente)', 'Integração com pendências', 1),
                 ('Integração Pendente (Servidor)', 'Integração com pendências', 1),
                 ('Conexão Recusada (Servidor não está online)', 'Não Houve Integração', 1),
                 ('ERRO DESCONHECIDO', 'Integração com pendências', 1),
                 ('Executada', NULL, 0),
                 ('Falha na Execução', NULL, 0),
                 ('Falha', NULL, 0)) s (situacao, ultima_mensagem, resolve)
   WHERE s.situacao = p_situacao;
  IF NOT FOUND
     OR (p_ultima_mensagem IS NOT NULL AND p_ultima_mensagem IS DISTINCT FROM v_par.ultima_mensagem)
     OR (v_par.ultima_mensagem IS NOT NULL AND coalesce(p_resolve_pendencia, 0) <> v_par.resolve) THEN
    RAISE EXCEPTION 'Situação de integração inválida: %.', coalesce(p_situacao, '(nula)')
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF v_recurso <> 0 AND NOT EXISTS (SELECT 1 FROM torva_mat.integracao_recurso r
                                     WHERE r.id_integracao_recurso = v_recurso) THEN
    RAISE EXCEPTION 'Recurso de integração % não cadastrado.', v_recurso;
  END IF;
  UPDATE torva_mat.integracao_log
     SET id_resolve_integracao = v_id, resolve_integracao = 0
   WHERE id_integracao_recurso = v_recurso
     AND id_integracao_log < v_id
     AND identificador = p_identificador
     AND chave = p_chave
     AND nullif(trim(p_identificador), '') IS NOT NULL
     AND nullif(trim(p_chave), '') IS NOT NULL
     AND resolve_integracao = 1;
  GET DIAGNOSTICS v_resolvidas = ROW_COUNT;
  INSERT INTO torva_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador,
                                        chave, situacao, json_envio, json_retorno, mensagem_retorno,
                                        resolve_integracao, usuario)
  VALUES (v_id, v_recurso, v_agora, p_identificador, p_chave, p_situacao, p_jsonenvio, p_jsonretorno,
          p_mensagemretorno, CASE WHEN p_resolve_pendencia = 1 THEN 1 ELSE 0 END, session_user);
  IF p_ultima_mensagem IS NOT NULL AND v_resolvidas = 0
     AND nullif(trim(p_identificador), '') IS NOT NULL AND nullif(trim(p_chave), '') IS NOT NULL THEN
    UPDATE torva_mat.integracao_recurso
       SET ponteiro_integracao = v_agora, ultima_mensagem = p_ultima_mensagem
     WHERE id_integracao_recurso = v_recurso;
  END IF;
  RETURN v_id;
END $$;
REVOKE EXECUTE ON FUNCTION pkg_integracao_log.inserir_log(double precision, text, text, text, text, text, text,
                                                          double precision, double precision, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_integracao_log.inserir_log(double precision, text, text, text, text, text, text,
                                                         double precision, double precision, text) TO torva_user;
