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
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['PE'], 'FE', 'fechar')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.desfazer_fechar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['FE'], 'PE', 'desfazer o fechamento')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.cancelar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['PE', 'FE', 'AP'], 'CA', 'cancelar')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.desfazer_cancelar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['CA'], 'PE', 'desfazer o cancelamento')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.calcular(p_id_ordem_compra_gado double precision,
                                               p_codigo_empresa double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['RE'], 'AC', 'calcular')
$$;

CREATE FUNCTION pkg_ordem_compra_gado.desfazer_calcular(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['AC'], 'RE', 'desfazer o cálculo')
$$;

-- The approval of an order belongs to the server. Its status "AP", its date and user and the
-- history rows "AP" are written only by the routines below, which run with the rights of the
-- schema's owner (SECURITY DEFINER); a session of the library's role writes with its own rights.
-- So a write is the server's own when it runs as the owner of TORVA_PEC (or as a superuser, who
-- installs the database). The catalogue is read qualified, so that no temporary table of the
-- session stands in for it.
CREATE FUNCTION pkg_ordem_compra_gado.escrita_do_servidor() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                  WHERE r.rolname = current_user
                    AND (r.rolsuper OR r.oid = (SELECT n.nspowner FROM pg_catalog.pg_namespace n
                                                 WHERE n.nspname = 'torva_pec')))
$$;

-- The session's user approves the orders of the company (PERMISSAO_APROVACAO, names compared as
-- the library compares them: trimmed, in upper case); otherwise the approval is refused.
CREATE FUNCTION pkg_ordem_compra_gado.exige_aprovador(p_codigo_empresa numeric) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM torva_pec.permissao_aprovacao p
                  WHERE p.codigo_empresa = p_codigo_empresa
                    AND upper(trim(p.usuario)) = upper(session_user)) THEN
    RAISE EXCEPTION 'Usuário sem permissão para esta operação!' USING ERRCODE = 'insufficient_privilege';
  END IF;
END $$;
REVOKE EXECUTE ON FUNCTION pkg_ordem_compra_gado.exige_aprovador(numeric) FROM PUBLIC;

-- The order's company, locked for the approval's change.
CREATE FUNCTION pkg_ordem_compra_gado.empresa_da_ordem(p_id double precision) RETURNS numeric
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_empresa numeric;
BEGIN
  SELECT o.codigo_empresa INTO v_empresa
    FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = p_id::numeric FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada.', p_id::numeric;
  END IF;
  RETURN v_empresa;
END $$;
REVOKE EXECUTE ON FUNCTION pkg_ordem_compra_gado.empresa_da_ordem(double precision) FROM PUBLIC;

-- Approved now: the status, the server's date and time, the session's user and a history row "AP".
CREATE FUNCTION pkg_ordem_compra_gado.registra_aprovacao(p_id double precision) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM pkg_ordem_compra_gado.mudar_situacao(p_id, ARRAY['FE'], 'AP', 'aprovar');
  UPDATE torva_pec.ordem_compra_gado
     SET data_aprovacao = torva.data_hora_servidor(), usuario_aprovacao = session_user
   WHERE id_ordem_compra_gado = p_id::numeric;
  INSERT INTO torva_pec.historico_aprovacao_compra (id_historico_aprovacao_compra, id_ordem_compra_gado, tipo)
  VALUES (nextval('torva_pec.sq_historico_aprovacao_compra'), p_id::numeric, 'AP');
END $$;
REVOKE EXECUTE ON FUNCTION pkg_ordem_compra_gado.registra_aprovacao(double precision) FROM PUBLIC;

-- Approval by an approver of the order's company.
CREATE FUNCTION pkg_ordem_compra_gado.aprovar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM pkg_ordem_compra_gado.exige_aprovador(pkg_ordem_compra_gado.empresa_da_ordem(p_id_ordem_compra_gado));
  PERFORM pkg_ordem_compra_gado.registra_aprovacao(p_id_ordem_compra_gado);
END $$;

-- Undo of the approval by an approver of the order's company: closed again, without approval date
-- or user (the library writes the history row "CA" of the closed order).
CREATE FUNCTION pkg_ordem_compra_gado.desfazer_aprovar(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM pkg_ordem_compra_gado.exige_aprovador(pkg_ordem_compra_gado.empresa_da_ordem(p_id_ordem_compra_gado));
  PERFORM pkg_ordem_compra_gado.mudar_situacao(p_id_ordem_compra_gado, ARRAY['AP'], 'FE', 'desfazer a aprovação');
  UPDATE torva_pec.ordem_compra_gado
     SET data_aprovacao = NULL, usuario_aprovacao = NULL
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric;
END $$;

-- The close's automatic approval: an order just closed is approved at once when its company
-- approves orders priced within the tolerance (VALIDAR_COTA_OC 2 and APROVACAO_PRECO_ACIMA_WF 1)
-- and no item nor negotiated price is above the margin. No approver is needed: the company's
-- parameters approve it. The routine prices the items itself (pkg_ordem_compra_gado.acima_da_margem)
-- instead of trusting the mark the items carry, which a session writes.
-- True when an item of the order is priced above its table value plus the margin, or has no
-- price in the table the order follows: with INFORMAR_PRECO_TABELA_OC 1 the order's negotiated
-- lines (the lower of the line's copy of the table value and the table's own), else the items of
-- the order's price table (ID_PRECO_ORIGINACAO). An item without a price is not compared.
CREATE FUNCTION pkg_ordem_compra_gado.acima_da_margem(p_id numeric) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (
    SELECT 1
      FROM torva_pec.item_ordem_compra_gado i
      JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = i.id_ordem_compra_gado
      LEFT JOIN torva_pec.parametro_ordem_compra_gado p ON p.codigo_empresa = o.codigo_empresa
     WHERE i.id_ordem_compra_gado = p_id
       AND i.valor_arroba IS NOT NULL
       AND NOT EXISTS (
             SELECT 1 FROM torva_pec.preco_originacao_item t
              WHERE coalesce(p.informar_preco_tabela_oc, 0) <> 1
                AND t.id_preco_originacao = o.id_preco_originacao
                AND t.id_especie_gado = i.id_especie_gado
                AND i.valor_arroba <= coalesce(t.valor_base, 0) + coalesce(t.valor_margem_negociacao, 0)
             UNION ALL
             SELECT 1 FROM torva_pec.preco_originacao_item_oc n
               JOIN torva_pec.preco_originacao_item t ON t.id_preco_originacao_item = n.id_preco_originacao_item
              WHERE coalesce(p.informar_preco_tabela_oc, 0) = 1
                AND n.id_ordem_compra_gado = p_id
                AND t.id_especie_gado = i.id_especie_gado
                AND i.valor_arroba <= least(coalesce(n.valor_tabela, t.valor_base), coalesce(t.valor_base, n.valor_tabela))
                                      + coalesce(t.valor_margem_negociacao, 0)))
$$;

CREATE FUNCTION pkg_ordem_compra_gado.aprovar_fechamento(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_id      numeric := p_id_ordem_compra_gado::numeric;
  v_empresa numeric := pkg_ordem_compra_gado.empresa_da_ordem(p_id_ordem_compra_gado);
BEGIN
  IF NOT EXISTS (SELECT 1 FROM torva_pec.parametro_ordem_compra_gado p
                  WHERE p.codigo_empresa = v_empresa
                    AND p.validar_cota_oc = 2 AND p.aprovacao_preco_acima_wf = 1) THEN
    RAISE EXCEPTION 'A empresa % não aprova automaticamente as Ordens de Compra com preços dentro da tolerância.',
      v_empresa;
  END IF;
  IF EXISTS (SELECT 1 FROM torva_pec.item_ordem_compra_gado i
              WHERE i.id_ordem_compra_gado = v_id AND i.situacao = 'AM')
     OR pkg_ordem_compra_gado.acima_da_margem(v_id)
     OR EXISTS (SELECT 1 FROM torva_pec.preco_originacao_item_oc n
                  JOIN torva_pec.preco_originacao_item t ON t.id_preco_originacao_item = n.id_preco_originacao_item
                 WHERE n.id_ordem_compra_gado = v_id
                   AND n.valor_negociado > n.valor_tabela + coalesce(t.valor_margem_negociacao, 0)) THEN
    RAISE EXCEPTION 'A Ordem de Compra % tem preço acima da margem: a aprovação automática não se aplica.', v_id;
  END IF;
  PERFORM pkg_ordem_compra_gado.registra_aprovacao(p_id_ordem_compra_gado);
END $$;

-- Orders: the approval's status, date and user change only through the routines above.
CREATE FUNCTION pkg_ordem_compra_gado.protege_aprovacao() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF pkg_ordem_compra_gado.escrita_do_servidor() THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'INSERT' THEN
    IF trim(NEW.situacao) = 'AP' OR NEW.data_aprovacao IS NOT NULL OR NEW.usuario_aprovacao IS NOT NULL THEN
      RAISE EXCEPTION 'Uma Ordem de Compra nova não pode nascer aprovada (Ordem de Compra %).', NEW.id_ordem_compra_gado
        USING ERRCODE = 'insufficient_privilege';
    END IF;
  ELSIF (trim(NEW.situacao) = 'AP' AND trim(OLD.situacao) IS DISTINCT FROM 'AP')
        OR NEW.data_aprovacao IS DISTINCT FROM OLD.data_aprovacao
        OR NEW.usuario_aprovacao IS DISTINCT FROM OLD.usuario_aprovacao THEN
    RAISE EXCEPTION 'A aprovação da Ordem de Compra % é gravada somente pela rotina de aprovação.', OLD.id_ordem_compra_gado
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER protege_aprovacao BEFORE INSERT OR UPDATE ON torva_pec.ordem_compra_gado
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_aprovacao();

-- Approval history: a row "AP" only from the routines above; a row "CA" (approval withdrawn) only
-- for an order that is closed now. The library's own row "AP" after an approval finds it already
-- written by the routine, and adds nothing.
CREATE FUNCTION pkg_ordem_compra_gado.protege_historico() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_situacao text;
  v_ultimo   text;
BEGIN
  IF pkg_ordem_compra_gado.escrita_do_servidor() THEN
    RETURN NEW;
  END IF;
  SELECT trim(o.situacao) INTO v_situacao
    FROM torva_pec.ordem_compra_gado o WHERE o.id_ordem_compra_gado = NEW.id_ordem_compra_gado;
  IF NEW.tipo = 'CA' AND v_situacao = 'FE' THEN
    -- The modification writes its own withdrawal; the library's row after it adds nothing.
    SELECT h.tipo INTO v_ultimo
      FROM torva_pec.historico_aprovacao_compra h
     WHERE h.id_ordem_compra_gado = NEW.id_ordem_compra_gado
     ORDER BY h.id_historico_aprovacao_compra DESC LIMIT 1;
    IF v_ultimo = 'CA' THEN
      RETURN NULL;
    END IF;
    RETURN NEW;
  END IF;
  IF NEW.tipo = 'AP' AND v_situacao = 'AP' THEN
    SELECT h.tipo INTO v_ultimo
      FROM torva_pec.historico_aprovacao_compra h
     WHERE h.id_ordem_compra_gado = NEW.id_ordem_compra_gado
     ORDER BY h.id_historico_aprovacao_compra DESC LIMIT 1;
    IF v_ultimo = 'AP' THEN
      RETURN NULL;
    END IF;
  END IF;
  RAISE EXCEPTION 'O histórico "%" da Ordem de Compra % é gravado somente pela aprovação da ordem.',
    NEW.tipo, NEW.id_ordem_compra_gado USING ERRCODE = 'insufficient_privilege';
END $$;
CREATE TRIGGER protege_historico BEFORE INSERT ON torva_pec.historico_aprovacao_compra
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_historico();

-- Starts the modification of an approved or received order: a pending modification with a copy
-- of the items and payment terms as they were, named in the order's ID_MODIFICA_OC.
CREATE FUNCTION pkg_ordem_compra_gado.gera_log_modificao_oc(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
  VALUES (v_modifica, v_id, torva.data_hora_servidor(), session_user, 'P');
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
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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

-- Refuses a cancelled order (locked for the change that follows).
CREATE FUNCTION pkg_ordem_compra_gado.exige_nao_cancelada(p_id double precision) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM 1 FROM torva_pec.ordem_compra_gado o
    WHERE o.id_ordem_compra_gado = p_id::numeric AND trim(o.situacao) = 'CA' FOR UPDATE;
  IF FOUND THEN
    RAISE EXCEPTION 'A Ordem de Compra % está cancelada: a operação não é permitida.', p_id::numeric;
  END IF;
END $$;
REVOKE EXECUTE ON FUNCTION pkg_ordem_compra_gado.exige_nao_cancelada(double precision) FROM PUBLIC;

-- Links a purchase order to a reception order (TIPO_REGISTRO 'R') not linked to any order: the
-- reception order's receptions move to the purchase order, each remembering where it came from.
CREATE FUNCTION pkg_ordem_compra_gado.vincular_ordem_recebimento(p_id_ordem_compra_gado double precision,
    p_id_ordem_recebimento double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_tipo text;
BEGIN
  PERFORM pkg_ordem_compra_gado.exige_nao_cancelada(p_id_ordem_compra_gado);
  SELECT o.tipo_registro INTO v_tipo
    FROM torva_pec.ordem_compra_gado o
   WHERE o.id_ordem_compra_gado = p_id_ordem_recebimento::numeric
     FOR UPDATE;
  IF NOT FOUND OR v_tipo IS DISTINCT FROM 'R' THEN
    RAISE EXCEPTION 'A Ordem % não é uma Ordem de Recebimento.', p_id_ordem_recebimento::numeric;
  END IF;
  IF EXISTS (SELECT 1 FROM torva_pec.ordem_compra_gado v WHERE v.id_ordem_recebimento = p_id_ordem_recebimento::numeric) THEN
    RAISE EXCEPTION 'A Ordem de Recebimento % já está vinculada a uma Ordem de Compra.', p_id_ordem_recebimento::numeric;
  END IF;
  UPDATE torva_pec.ordem_compra_gado SET id_ordem_recebimento = p_id_ordem_recebimento::numeric
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric AND tipo_registro = 'C'
     AND id_ordem_recebimento IS NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'A Ordem de Compra % não pode ser vinculada.', p_id_ordem_compra_gado::numeric;
  END IF;
  UPDATE torva_pec.recebimento_gado
     SET id_ordem_compra_gado = p_id_ordem_compra_gado::numeric, id_ordem_compra_gado_origem = p_id_ordem_recebimento::numeric
   WHERE id_ordem_compra_gado = p_id_ordem_recebimento::numeric;
END $$;

-- Undoes the link: exactly the receptions that came from the reception order go back to it.
CREATE FUNCTION pkg_ordem_compra_gado.desvincular_ordem_recebimento(p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_recebimento numeric;
BEGIN
  PERFORM pkg_ordem_compra_gado.exige_nao_cancelada(p_id_ordem_compra_gado);
  SELECT o.id_ordem_recebimento INTO v_recebimento
    FROM torva_pec.ordem_compra_gado o
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
     FOR UPDATE;
  IF v_recebimento IS NULL THEN
    RAISE EXCEPTION 'A Ordem de Compra % não está vinculada a uma Ordem de Recebimento.', p_id_ordem_compra_gado::numeric;
  END IF;
  UPDATE torva_pec.recebimento_gado
     SET id_ordem_compra_gado = v_recebimento, id_ordem_compra_gado_origem = NULL
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric AND id_ordem_compra_gado_origem = v_recebimento;
  UPDATE torva_pec.ordem_compra_gado SET id_ordem_recebimento = NULL
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric;
END $$;
GRANT EXECUTE ON FUNCTION pkg_ordem_compra_gado.vincular_ordem_recebimento(double precision, double precision),
  pkg_ordem_compra_gado.desvincular_ordem_recebimento(double precision) TO torva_user;

-- An approved order belongs to its approval: while it is "AP" a session neither moves its status
-- (only the undo and the cancellation do, on the server, and the close that follows the start of
-- a modification) nor changes its
-- company, parties, dates or commercial terms, and never deletes it. A user whose restrictions
-- forbid deleting (PKG_TORVA.GET_NO_DELETE, what the windows read) deletes no order. The reception
-- link (ID_ORDEM_RECEBIMENTO) is written only by the link routines; the settlement release is set
-- only by LIBERAR_ACERTO, which stamps its user and time: a session may undo it (the record window
-- clears it without a routine) but never stamps it, and never on a cancelled order.
CREATE FUNCTION pkg_ordem_compra_gado.protege_ordem() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_aprovada    boolean;
  v_modificando boolean;
BEGIN
  IF pkg_ordem_compra_gado.escrita_do_servidor() THEN
    RETURN coalesce(NEW, OLD);
  END IF;
  v_aprovada := trim(OLD.situacao) = 'AP';
  -- The modification started by the server's routine (a pending change named by the order): the
  -- record window closes the order again for it, with its withdrawal row in the history.
  v_modificando := v_aprovada AND TG_OP = 'UPDATE' AND trim(NEW.situacao) = 'FE'
    AND EXISTS (SELECT 1 FROM torva_pec.modifica_oc m
                 WHERE m.id_modifica_oc = OLD.id_modifica_oc AND m.id_ordem_compra_gado = OLD.id_ordem_compra_gado
                   AND m.situacao = 'P');
  IF TG_OP = 'DELETE' THEN
    IF coalesce(pkg_torva.get_no_delete(), 0) = 1 THEN
      RAISE EXCEPTION 'Usuário sem permissão para esta operação!' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF v_aprovada THEN
      RAISE EXCEPTION 'A Ordem de Compra % está aprovada e não pode ser excluída.', OLD.id_ordem_compra_gado
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN OLD;
  END IF;
  IF v_aprovada AND ((trim(NEW.situacao) IS DISTINCT FROM 'AP' AND NOT v_modificando)
       OR (NEW.codigo_empresa, NEW.id_linha_producao, NEW.tipo_registro, NEW.id_propriedade_rural,
           NEW.id_entidade_acessor, NEW.id_entidade_proprietario, NEW.data_compra, NEW.data_abate,
           NEW.data_embarque, NEW.id_preco_originacao, NEW.id_contrato_mp, NEW.dias_prazo_negociado,
           NEW.id_modifica_oc)
          IS DISTINCT FROM
          (OLD.codigo_empresa, OLD.id_linha_producao, OLD.tipo_registro, OLD.id_propriedade_rural,
           OLD.id_entidade_acessor, OLD.id_entidade_proprietario, OLD.data_compra, OLD.data_abate,
           OLD.data_embarque, OLD.id_preco_originacao, OLD.id_contrato_mp, OLD.dias_prazo_negociado,
           OLD.id_modifica_oc)) THEN
    RAISE EXCEPTION 'A Ordem de Compra % está aprovada: a situação, a empresa e os termos da compra mudam somente pelas rotinas do servidor.',
      OLD.id_ordem_compra_gado USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF NEW.id_ordem_recebimento IS DISTINCT FROM OLD.id_ordem_recebimento THEN
    RAISE EXCEPTION 'O vínculo da Ordem de Compra % com a Ordem de Recebimento é gravado somente pelas rotinas de vínculo.',
      OLD.id_ordem_compra_gado USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF coalesce(NEW.liberado_para_acerto, 0) <> coalesce(OLD.liberado_para_acerto, 0) THEN
    IF coalesce(NEW.liberado_para_acerto, 0) <> 0 THEN
      RAISE EXCEPTION 'A liberação do acerto da Ordem de Compra % é gravada somente pela rotina de liberação.',
        OLD.id_ordem_compra_gado USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF trim(OLD.situacao) = 'CA' THEN
      RAISE EXCEPTION 'A Ordem de Compra % está cancelada: a operação não é permitida.', OLD.id_ordem_compra_gado
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    NEW.usuario_liberacao_acerto := NULL;
    NEW.data_liberacao_acerto := NULL;
  ELSE
    -- Who released and when are the routine's stamps, whatever the session writes back.
    NEW.usuario_liberacao_acerto := OLD.usuario_liberacao_acerto;
    NEW.data_liberacao_acerto := OLD.data_liberacao_acerto;
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER protege_ordem BEFORE UPDATE OR DELETE ON torva_pec.ordem_compra_gado
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_ordem();

-- A new order is born without a reception link and unreleased: both come from their routines.
CREATE FUNCTION pkg_ordem_compra_gado.protege_ordem_nova() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF pkg_ordem_compra_gado.escrita_do_servidor() THEN
    RETURN NEW;
  END IF;
  IF NEW.id_ordem_recebimento IS NOT NULL OR coalesce(NEW.liberado_para_acerto, 0) <> 0 THEN
    RAISE EXCEPTION 'Uma Ordem de Compra nova não nasce vinculada nem liberada para acerto (Ordem de Compra %).',
      NEW.id_ordem_compra_gado USING ERRCODE = 'insufficient_privilege';
  END IF;
  NEW.usuario_liberacao_acerto := NULL;
  NEW.data_liberacao_acerto := NULL;
  RETURN NEW;
END $$;
CREATE TRIGGER protege_ordem_nova BEFORE INSERT ON torva_pec.ordem_compra_gado
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_ordem_nova();

-- The rows that price an order (items, payment terms, negotiated prices) are the approval's while
-- the order is "AP": a session neither adds, changes nor deletes them, nor moves them to or from
-- an approved order. The items' price-release mark (SITUACAO 'O', 'A' awaiting, 'L' released) is
-- no price: the slaughter lots of an approved order set it when their prices are typed and released.
CREATE FUNCTION pkg_ordem_compra_gado.protege_linhas_aprovadas() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_ordem numeric;
BEGIN
  IF pkg_ordem_compra_gado.escrita_do_servidor() THEN
    RETURN coalesce(NEW, OLD);
  END IF;
  IF TG_OP = 'UPDATE' AND TG_TABLE_NAME = 'item_ordem_compra_gado' AND trim(to_jsonb(NEW) ->> 'situacao') IN ('O', 'A', 'L')
     AND to_jsonb(NEW) - 'situacao' = to_jsonb(OLD) - 'situacao' THEN
    RETURN NEW;
  END IF;
  FOR v_ordem IN SELECT DISTINCT x FROM unnest(ARRAY[CASE WHEN TG_OP <> 'INSERT' THEN OLD.id_ordem_compra_gado END,
                                                     CASE WHEN TG_OP <> 'DELETE' THEN NEW.id_ordem_compra_gado END]) x
                  WHERE x IS NOT NULL LOOP
    IF EXISTS (SELECT 1 FROM torva_pec.ordem_compra_gado o
                WHERE o.id_ordem_compra_gado = v_ordem AND trim(o.situacao) = 'AP') THEN
      RAISE EXCEPTION 'A Ordem de Compra % está aprovada: seus itens, prazos e preços mudam somente pelas rotinas do servidor.',
        v_ordem USING ERRCODE = 'insufficient_privilege';
    END IF;
  END LOOP;
  RETURN coalesce(NEW, OLD);
END $$;
CREATE TRIGGER protege_linhas_aprovadas BEFORE INSERT OR UPDATE OR DELETE ON torva_pec.item_ordem_compra_gado
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_linhas_aprovadas();
CREATE TRIGGER protege_linhas_aprovadas BEFORE INSERT OR UPDATE OR DELETE ON torva_pec.forma_pagamento_ordem_compra
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_linhas_aprovadas();
CREATE TRIGGER protege_linhas_aprovadas BEFORE INSERT OR UPDATE OR DELETE ON torva_pec.preco_originacao_item_oc
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_linhas_aprovadas();

-- The receptions change orders only through the link routines.
CREATE FUNCTION pkg_ordem_compra_gado.protege_recebimento() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NOT pkg_ordem_compra_gado.escrita_do_servidor()
     AND (NEW.id_ordem_compra_gado, NEW.id_ordem_compra_gado_origem)
         IS DISTINCT FROM (OLD.id_ordem_compra_gado, OLD.id_ordem_compra_gado_origem) THEN
    RAISE EXCEPTION 'O Recebimento % muda de Ordem de Compra somente pelas rotinas de vínculo.', OLD.id_recebimento_gado
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER protege_recebimento BEFORE UPDATE ON torva_pec.recebimento_gado
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_recebimento();

-- The indicator values of a release: written by the session before the release and deleted after
-- its undo, never while the order is released nor on a cancelled order.
CREATE FUNCTION pkg_ordem_compra_gado.protege_indicadores() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_ordem numeric;
BEGIN
  IF pkg_ordem_compra_gado.escrita_do_servidor() THEN
    RETURN coalesce(NEW, OLD);
  END IF;
  FOR v_ordem IN SELECT DISTINCT x FROM unnest(ARRAY[CASE WHEN TG_OP <> 'INSERT' THEN OLD.id_ordem_compra_gado END,
                                                     CASE WHEN TG_OP <> 'DELETE' THEN NEW.id_ordem_compra_gado END]) x
                  WHERE x IS NOT NULL LOOP
    IF EXISTS (SELECT 1 FROM torva_pec.ordem_compra_gado o
                WHERE o.id_ordem_compra_gado = v_ordem
                  AND (coalesce(o.liberado_para_acerto, 0) <> 0 OR trim(o.situacao) = 'CA')) THEN
      RAISE EXCEPTION 'Os indicadores da Ordem de Compra % mudam somente pela liberação do acerto e seu desfazimento.',
        v_ordem USING ERRCODE = 'insufficient_privilege';
    END IF;
  END LOOP;
  RETURN coalesce(NEW, OLD);
END $$;
CREATE TRIGGER protege_indicadores BEFORE INSERT OR UPDATE OR DELETE ON torva_pec.ordem_compra_gado_indicador
  FOR EACH ROW EXECUTE FUNCTION pkg_ordem_compra_gado.protege_indicadores();
