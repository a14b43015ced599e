-- Package PKG_ORDEM_COMPRA_GADO: the status road of a cattle purchase order, its modification after
-- approval and its move to another slaughter date. The procedures change SITUACAO and columns the
-- library's modify statement does not write (the library re-reads the status and rewrites the
-- rest of the row itself). None commits: the caller's transaction holds them.
SET ROLE :"owner";
CREATE SCHEMA pkg_ordem_compra_gado;
GRANT USAGE ON SCHEMA pkg_ordem_compra_gado TO torva_user;

-- The description of a status code; a blank code reads as pending.
CREATE FUNCTION pkg_ordem_compra_gado.descricao_situacao(p_situacao text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE coalesce(nullif(trim(p_situacao), ''), 'PE')
           WHEN 'PE' THEN 'Pendente'
           WHEN 'FE' THEN 'Fechada'
           WHEN 'RE' THEN 'Recebida'
           WHEN 'AC' THEN 'Calculada'
           WHEN 'AP' THEN 'Aprovada'
           WHEN 'CA' THEN 'Cancelada'
           ELSE 'Indefinida'
         END
$$;

-- Locks the order and moves it from one of the allowed statuses to the new one; any other status
-- (or a missing order) is refused with the action's name.
CREATE FUNCTION pkg_ordem_compra_gado.mudar_situacao(p_id double precision, p_de text[], p_para text,
                                                     p_acao text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_situacao text;
BEGIN
  SELECT coalesce(nullif(trim(o.situacao), ''), 'PE') INTO v_situacao
    FROM torva_pec.ordem_compra_gado o
   WHERE o.id_ordem_compra_gado = p_id::numeric
     FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada.', p_id::numeric;
  END IF;
  IF NOT v_situacao = ANY (p_de) THEN
    RAISE EXCEPTION 'Não é possível %: a Ordem de Compra % está %.', p_acao, p_id::numeric,
      pkg_ordem_compra_gado.descricao_situacao(v_situacao);
  END IF;
  UPDATE torva_pec.ordem_compra_gado SET situacao = p_para
   WHERE id_ordem_compra_gado = p_id::numeric;
END $$;
REVOKE EXECUTE ON FUNCTION pkg_ordem_compra_gado.mudar_situacao(double precision, text[], text, text) FROM PUBLIC;

CREATE FUNCTION pkg_ordem_compra_gado.fechar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['PE'], 'FE', 'fechar')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.desfazer_fechar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['FE'], 'PE', 'desfazer o fechamento')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.cancelar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['PE', 'FE', 'AP'], 'CA', 'cancelar')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.desfazer_cancelar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['CA'], 'PE', 'desfazer o cancelamento')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.calcular(p_id_ordem_compra_gado double precision,
                                               p_codigo_empresa double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['RE'], 'AC', 'calcular')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.desfazer_calcular(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['AC'], 'RE', 'desfazer o cálculo')
$$;

-- Approval: the status, and the approval's date (server time) and database user.
CREATE FUNCTION pkg_ordem_compra_gado.aprovar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['FE'], 'AP', 'aprovar');
  UPDATE torva_pec.ordem_compra_gado
     SET data_aprovacao = localtimestamp(0), usuario_aprovacao = session_user
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric;
END $$;

CREATE FUNCTION pkg_ordem_compra_gado.desfazer_aprovar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  PERFORM pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['AP'], 'FE', 'desfazer a aprovação');
  UPDATE torva_pec.ordem_compra_gado
     SET data_aprovacao = NULL, usuario_aprovacao = NULL
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric;
END $$;

-- Starts the modification of an approved or received order: a pending modification with a copy
-- of the items and payment terms as they were, named in the order's ID_MODIFICA_OC.
CREATE FUNCTION pkg_ordem_compra_gado.gera_log_modificao_oc(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_id       numeric := p_id_ordem_compra_gado::numeric;
  v_situacao text;
  v_modifica numeric;
BEGIN
  SELECT coalesce(nullif(trim(o.situacao), ''), 'PE') INTO v_situacao
    FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = v_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada.', v_id;
  END IF;
  IF v_situacao NOT IN ('AP', 'RE') THEN
    RAISE EXCEPTION 'Não é possível modificar: a Ordem de Compra % está %.', v_id,
      pkg_ordem_compra_gado.descricao_situacao(v_situacao);
  END IF;
  v_modifica := nextval('torva_pec.sq_modifica_oc');
  INSERT INTO torva_pec.modifica_oc (id_modifica_oc, id_ordem_compra_gado, data_modificacao, usuario, situacao)
  VALUES (v_modifica, v_id, localtimestamp(0), session_user, 'P');
  INSERT INTO torva_pec.modifica_oc_item (id_modifica_oc, id_ordem_compra_gado, id_item_ordem_compra_gado,
                                          id_especie_gado, quantidade, peso_medio, valor_arroba)
  SELECT v_modifica, v_id, i.id_item_ordem_compra_gado, i.id_especie_gado, i.quantidade, i.peso_medio, i.valor_arroba
    FROM torva_pec.item_ordem_compra_gado i WHERE i.id_ordem_compra_gado = v_id;
  INSERT INTO torva_pec.modifica_oc_prazo (id_modifica_oc, id_ordem_compra_gado, id_forma_pagamen_ordem_compra,
                                           codigo_forma_pagamento, porcentagem, data)
  SELECT v_modifica, v_id, f.id_forma_pagamen_ordem_compra, f.codigo_forma_pagamento, f.porcentagem, f.data
    FROM torva_pec.forma_pagamento_ordem_compra f WHERE f.id_ordem_compra_gado = v_id;
  UPDATE torva_pec.ordem_compra_gado SET id_modifica_oc = v_modifica WHERE id_ordem_compra_gado = v_id;
END $$;

-- Submits the order's pending modification for approval ('E').
CREATE FUNCTION pkg_ordem_compra_gado.gera_aprov_modificacao_oc(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
  UPDATE torva_pec.modifica_oc m SET situacao = 'E'
    FROM torva_pec.ordem_compra_gado o
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
     AND m.id_modifica_oc = o.id_modifica_oc
     AND m.situacao = 'P';
  IF NOT FOUND THEN
    RAISE EXCEPTION 'A Ordem de Compra % não tem modificação pendente.', p_id_ordem_compra_gado::numeric;
  END IF;
END $$;

-- Moves an order to a new slaughter and boarding date; with the daily purchase authority active
-- the order's share of the daily cash is reprocessed.
CREATE FUNCTION pkg_ordem_compra_gado.atualiza_ordem_compra_reproc(p_id_ordem_compra_gado double precision,
    p_data_abate timestamp, p_data_embarque timestamp, p_ativa_alcada_compra integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_empresa numeric;
BEGIN
  IF p_data_abate IS NULL OR p_data_embarque IS NULL THEN
    RAISE EXCEPTION 'As datas de abate e de embarque são obrigatórias.';
  END IF;
  UPDATE torva_pec.ordem_compra_gado
     SET data_abate = date_trunc('day', p_data_abate), data_embarque = date_trunc('day', p_data_embarque)
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
  RETURNING codigo_empresa INTO v_empresa;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada.', p_id_ordem_compra_gado::numeric;
  END IF;
  IF p_ativa_alcada_compra = 1 THEN
    PERFORM pkg_alcada_compra_diaria.reprocessa_saldo_pela_oc(v_empresa::double precision, p_id_ordem_compra_gado);
  END IF;
END $$;
