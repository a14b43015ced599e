-- Package PKG_INTEGRACAO_LOG (schema TORVA_MAT): the writer of the integration log that the
-- monitoring client calls inside the caller's transaction (no COMMIT here).
SET ROLE :"owner";
CREATE SCHEMA pkg_integracao_log;
GRANT USAGE ON SCHEMA pkg_integracao_log TO torva_user;

-- One log row of a call to an outside API with the nine values the ERP's programs pass: the key
-- from the log's sequence, the local time, the resource as given (0 when the call was made before
-- its resource was found) and the pending flag as given. Nothing else is resolved or written.
CREATE FUNCTION pkg_integracao_log.inserir_log(
    p_id_integracao_recurso double precision, p_identificador text, p_chave text, p_situacao text,
    p_jsonenvio text, p_jsonretorno text, p_mensagemretorno text, p_resolve_pendencia double precision,
    p_id_vellumorapi_contingencia double precision) RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_id numeric := nextval('torva_mat.sq_integracao_log');
BEGIN
  INSERT INTO torva_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador,
                                        chave, situacao, json_envio, json_retorno, mensagem_retorno,
                                        resolve_integracao)
  VALUES (v_id, coalesce(p_id_integracao_recurso, 0)::numeric, localtimestamp(0), p_identificador, p_chave,
          p_situacao, p_jsonenvio, p_jsonretorno, p_mensagemretorno,
          CASE WHEN p_resolve_pendencia = 1 THEN 1 ELSE 0 END);
  RETURN v_id;
END $$;
REVOKE EXECUTE ON FUNCTION pkg_integracao_log.inserir_log(double precision, text, text, text, text, text, text,
                                                          double precision, double precision) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_integracao_log.inserir_log(double precision, text, text, text, text, text, text,
                                                         double precision, double precision) TO torva_user;
