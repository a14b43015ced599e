-- Package PKG_ERRO: the wording the user sees for an error message.
SET ROLE :"owner";
CREATE SCHEMA pkg_erro;
GRANT USAGE ON SCHEMA pkg_erro TO torva_user;

-- A message that carries a server error ("ERROR:  ...") is worded from that error: the usual
-- constraint and access errors in the user's terms, any other by the server's first line (the
-- text a server routine raised). A message without a server error is the library's own and is
-- returned as it stands.
CREATE FUNCTION pkg_erro.mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_erro   text;
  v_coluna text;
BEGIN
  v_erro := substring(p_mensagem FROM '(?:ERROR|ERRO):  ([^\n]*)');
  IF v_erro IS NULL THEN
    RETURN p_mensagem;
  END IF;
  IF v_erro LIKE 'duplicate key value violates unique constraint%' THEN
    RETURN 'Registro já cadastrado.';
  ELSIF v_erro LIKE '%violates foreign key constraint%' THEN
    IF p_mensagem LIKE '%is still referenced from table%' THEN
      RETURN 'O registro não pode ser excluído: existem registros que dependem dele.';
    END IF;
    RETURN 'Registro relacionado não encontrado.';
  ELSIF v_erro LIKE 'null value in column%violates not-null constraint%' THEN
    v_coluna := substring(v_erro FROM 'null value in column "([^"]*)"');
    RETURN 'Campo obrigatório não informado: ' || upper(v_coluna) || '.';
  ELSIF v_erro LIKE 'value too long for type%' THEN
    RETURN 'Valor maior que o tamanho do campo.';
  ELSIF v_erro LIKE 'permission denied%' THEN
    RETURN 'Usuário sem permissão para esta operação.';
  ELSIF v_erro LIKE 'deadlock detected%' OR v_erro LIKE 'could not obtain lock%'
        OR v_erro LIKE 'canceling statement due to lock timeout%' THEN
    RETURN 'Registro em uso por outro usuário. Tente novamente.';
  END IF;
  RETURN v_erro;
END $$;
