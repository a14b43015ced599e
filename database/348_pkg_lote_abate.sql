-- Server routines of the slaughter lots: the texts the lot lists show, the release for invoicing,
-- the closing of a lot's weighing, the moves in the day's schedule, the price lines rebuilt from
-- the weighings or the live-weight negotiation, and the helpers the price lines read. None
-- commits: the caller's transaction holds them.
SET ROLE :"owner";

CREATE SCHEMA IF NOT EXISTS pkg_lote_abate;
CREATE SCHEMA IF NOT EXISTS pkg_especie_gado;
CREATE SCHEMA IF NOT EXISTS pkg_classificacao_pesagem;
CREATE SCHEMA IF NOT EXISTS pkg_indice;
CREATE SCHEMA IF NOT EXISTS pkg_param_ordem_compra_gado;
CREATE SCHEMA IF NOT EXISTS pkg_carcaca_pesagem;
CREATE SCHEMA IF NOT EXISTS pkg_rpl;
GRANT USAGE ON SCHEMA pkg_lote_abate, pkg_especie_gado, pkg_classificacao_pesagem, pkg_indice,
  pkg_param_ordem_compra_gado, pkg_carcaca_pesagem, pkg_rpl TO torva_user;

ALTER TABLE torva_fin.indice ADD COLUMN IF NOT EXISTS cifra varchar(5);

-- ---- Texts of a lot -------------------------------------------------------------------------------

-- The lot's pens, in their order.
CREATE FUNCTION pkg_lote_abate.currais(p_id_lote_abate double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(c.numero_curral, ', ' ORDER BY c.numero_curral)
    FROM torva_pec.lote_abate_curral c WHERE c.id_lote_abate = p_id_lote_abate::numeric
$$;
-- The owner and property of the reception whose pens the lot holds (the first pen's).
CREATE FUNCTION pkg_lote_abate.nome_pecuarista_lote(p_id_lote_abate double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT e.nome FROM torva_pec.lote_abate_curral c
    JOIN torva_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
    JOIN torva_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
    JOIN torva_ven.entidade e ON e.id_entidade = r.id_entidade_proprietario
   WHERE c.id_lote_abate = p_id_lote_abate::numeric
   ORDER BY c.id_lote_abate_curral LIMIT 1
$$;
CREATE FUNCTION pkg_lote_abate.propriedade_rural_lote(p_id_lote_abate double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT p.descricao FROM torva_pec.lote_abate_curral c
    JOIN torva_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
    JOIN torva_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
    JOIN torva_pec.propriedade_rural p ON p.id_propriedade_rural = r.id_propriedade_rural
   WHERE c.id_lote_abate = p_id_lote_abate::numeric
   ORDER BY c.id_lote_abate_curral LIMIT 1
$$;
CREATE FUNCTION pkg_lote_abate.nome_pecuarista(p_id_ordem_compra_gado double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT e.nome FROM torva_pec.ordem_compra_gado o
    JOIN torva_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
$$;
CREATE FUNCTION pkg_lote_abate.propriedade_rural(p_id_ordem_compra_gado double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT p.descricao FROM torva_pec.ordem_compra_gado o
    JOIN torva_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
$$;
-- Heads of the lot sent to rendering: weighings whose half-A typification is a rendering one.
CREATE FUNCTION pkg_lote_abate.quantidade_graxaria(p_id_lote_abate double precision) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT count(*)::numeric FROM torva_pec.carcaca_pesagem c
    JOIN torva_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado
   WHERE c.id_lote_abate = p_id_lote_abate::numeric AND t.graxaria = 1
$$;
-- The species of a lot (its pens' reception items), else of the order's items, by description.
CREATE FUNCTION pkg_especie_gado.especie_gado(p_id_ordem_compra_gado double precision,
                                              p_id_propriedade_rural double precision,
                                              p_id_lote_abate double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(
    (SELECT string_agg(DISTINCT e.descricao, ', ') FROM torva_pec.lote_abate_curral c
       JOIN torva_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
       JOIN torva_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
      WHERE c.id_lote_abate = p_id_lote_abate::numeric),
    (SELECT string_agg(DISTINCT e.descricao, ', ') FROM torva_pec.item_ordem_compra_gado i
       JOIN torva_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
      WHERE i.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric))
$$;

-- ---- Helpers of the price lines ------------------------------------------------------------------

-- The band's discount value in the currency of an index (the stand-in keeps one value per band).
CREATE FUNCTION pkg_classificacao_pesagem.valor_desconto_por_indice(p_id_classificacao_pesagem double precision,
                                                                    p_codigo_indice double precision) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(c.valor_desconto, 0) FROM torva_pec.classificacao_pesagem c
   WHERE c.id_classificacao_pesagem = p_id_classificacao_pesagem::numeric
$$;
CREATE FUNCTION pkg_indice.cifra_moeda(p_codigo_indice double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT i.cifra FROM torva_fin.indice i WHERE i.codigo_indice = p_codigo_indice::numeric), 'R$')
$$;
-- The company's purchase unit: "@" for a stored 'A' (prices per arroba of 15 kg), else the letter
-- as stored (prices per kg).
CREATE FUNCTION pkg_param_ordem_compra_gado.unidade_compra(p_codigo_empresa double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN upper(trim(p.unidade_compra)) = 'A' THEN '@' ELSE coalesce(trim(p.unidade_compra), 'K') END
    FROM torva_pec.parametro_ordem_compra_gado p WHERE p.codigo_empresa = p_codigo_empresa::numeric
$$;

-- The replication switches of the ERP's sites: nothing to switch here.
CREATE FUNCTION pkg_rpl.enable_replication_mode() RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE FUNCTION pkg_rpl.disable_replication_mode() RETURNS void LANGUAGE sql AS $$ SELECT $$;
-- The typification bonus of the lot's weighings is the bonus programme's; the stand-in keeps no bonus.
CREATE FUNCTION pkg_carcaca_pesagem.atualiza_bonus_tipificacao(p_id_lote_abate double precision,
                                                               p_codigo_empresa double precision) RETURNS void
LANGUAGE sql AS $$ SELECT $$;

-- ---- Price lines rebuilt ---------------------------------------------------------------------------

-- The dead-weight ('M') lines of a lot from its weighings: one per species, band, half-A
-- typification and quality, and age band. A line that stays keeps its prices, settlement heads and
-- justification; a line whose weighings are gone is removed; a new line takes the item's price of
-- its species, less the typification's discount. A lot released for invoicing is left as it is.
CREATE FUNCTION pkg_lote_abate.gera_linhas_peso_morto(p_id_lote_abate numeric) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_ordem numeric;
  r record;
  v_id numeric;
  v_ids numeric[] := '{}';
  v_original numeric;
BEGIN
  SELECT l.id_ordem_compra_gado INTO v_ordem FROM torva_pec.lote_abate l
   WHERE l.id_lote_abate = p_id_lote_abate
     AND l.data_liberacao_fat IS NULL AND l.data_liberacao_fat_wf IS NULL;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  FOR r IN
    SELECT c.id_especie_gado, c.id_classificacao_pesagem, c.id_tipificacao_gado, c.id_qualidade_carcaca, c.id_idade,
           count(*)::numeric AS cabecas, sum(coalesce(c.peso1, 0) + coalesce(c.peso2, 0)) AS peso,
           max(coalesce(t.desconto, 0)) AS desconto
      FROM torva_pec.carcaca_pesagem c
      LEFT JOIN torva_pec.tipificacao_gado t ON t.id_tipificacao_gado = c.id_tipificacao_gado
     WHERE c.id_lote_abate = p_id_lote_abate
     GROUP BY 1, 2, 3, 4, 5
  LOOP
    SELECT p.id_lote_abate_preco INTO v_id FROM torva_pec.lote_abate_preco p
     WHERE p.id_lote_abate = p_id_lote_abate AND p.tipo_peso = 'M' AND p.id_lote_abate_preco_condenacao IS NULL
       AND p.id_especie_gado_nota IS NOT DISTINCT FROM r.id_especie_gado
       AND p.id_classificacao_pesagem IS NOT DISTINCT FROM r.id_classificacao_pesagem
       AND p.id_tipificacao_gado IS NOT DISTINCT FROM r.id_tipificacao_gado
       AND p.id_qualidade_carcaca IS NOT DISTINCT FROM r.id_qualidade_carcaca
       AND p.id_idade IS NOT DISTINCT FROM r.id_idade
       AND NOT p.id_lote_abate_preco = ANY (v_ids)
     ORDER BY p.id_lote_abate_preco LIMIT 1;
    IF FOUND THEN
      UPDATE torva_pec.lote_abate_preco
         SET quantidade = r.cabecas, peso = r.peso, desconto = r.desconto,
             peso_liquido = r.peso - CASE WHEN r.desconto > 0 THEN r.peso * r.desconto / 100 ELSE 0 END
                            - coalesce(desconto_peso, 0),
             -- Settlement heads the user left as the line's heads follow them; typed ones stay,
             -- never above the heads.
             quantidade_acerto = CASE WHEN quantidade_acerto IS NULL OR quantidade_acerto = quantidade THEN r.cabecas
                                      ELSE least(quantidade_acerto, r.cabecas) END
       WHERE id_lote_abate_preco = v_id;
    ELSE
      SELECT i.valor_arroba INTO v_original FROM torva_pec.item_ordem_compra_gado i
       WHERE i.id_ordem_compra_gado = v_ordem AND i.id_especie_gado = r.id_especie_gado
       ORDER BY i.id_item_ordem_compra_gado LIMIT 1;
      INSERT INTO torva_pec.lote_abate_preco (id_lote_abate, tipo_peso, id_classificacao_pesagem, id_tipificacao_gado,
        id_qualidade_carcaca, id_idade, id_especie_gado_nota, especie_pauta, quantidade, quantidade_acerto, peso,
        desconto, desconto_peso, peso_liquido, valor_unitario_original, valor_unitario, valor_desconto_funrural)
      VALUES (p_id_lote_abate, 'M', r.id_classificacao_pesagem, r.id_tipificacao_gado, r.id_qualidade_carcaca,
        r.id_idade, r.id_especie_gado, r.id_especie_gado, r.cabecas, r.cabecas, r.peso, r.desconto, 0,
        r.peso - CASE WHEN r.desconto > 0 THEN r.peso * r.desconto / 100 ELSE 0 END,
        v_original, v_original - round(coalesce(v_original, 0) * r.desconto / 100, 2), 0)
      RETURNING id_lote_abate_preco INTO v_id;
    END IF;
    v_ids := v_ids || v_id;
  END LOOP;
  DELETE FROM torva_pec.lote_abate_preco_liberado b
   USING torva_pec.lote_abate_preco p
   WHERE b.id_lote_abate_preco = p.id_lote_abate_preco AND p.id_lote_abate = p_id_lote_abate AND p.tipo_peso = 'M'
     AND p.id_lote_abate_preco_condenacao IS NULL AND NOT p.id_lote_abate_preco = ANY (v_ids);
  DELETE FROM torva_pec.lote_abate_preco p
   WHERE p.id_lote_abate = p_id_lote_abate AND p.tipo_peso = 'M' AND p.id_lote_abate_preco_condenacao IS NULL
     AND NOT p.id_lote_abate_preco = ANY (v_ids);
END $$;

-- While the session's g_gerar_registros is 1 (the record window sets it; missing counts 0), writes
-- to a lot's weighings rebuild its dead-weight lines once, when the user action's transaction ends.
CREATE FUNCTION pkg_lote_abate.pesagens_alteradas() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_lote numeric := CASE WHEN TG_OP = 'DELETE' THEN OLD.id_lote_abate ELSE NEW.id_lote_abate END;
  v_feitos text := coalesce(current_setting('pkg_lote_abate_preco.reconstruidos', true), '');
BEGIN
  IF coalesce(nullif(current_setting('pkg_lote_abate_preco.g_gerar_registros', true), ''), '0') <> '1' THEN
    RETURN NULL;
  END IF;
  IF position(',' || v_lote || ',' IN v_feitos) > 0 THEN
    RETURN NULL;
  END IF;
  PERFORM set_config('pkg_lote_abate_preco.reconstruidos', v_feitos || ',' || v_lote || ',', true);
  PERFORM pkg_lote_abate.gera_linhas_peso_morto(v_lote);
  RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER carcaca_pesagem_linhas AFTER INSERT OR UPDATE OR DELETE ON torva_pec.carcaca_pesagem
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION pkg_lote_abate.pesagens_alteradas();

-- The live-weight ('V') lines of a lot from its negotiation: one per species of its pens, the farm
-- weight shared by heads, the negotiated yield, the item's price. Refused once the lot is released.
CREATE FUNCTION pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(p_id_lote_abate double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  l record;
  v_total numeric;
BEGIN
  SELECT * INTO l FROM torva_pec.lote_abate WHERE id_lote_abate = p_id_lote_abate::numeric FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF l.data_liberacao_fat IS NOT NULL OR l.data_liberacao_fat_wf IS NOT NULL THEN
    RAISE EXCEPTION 'O Lote % já foi liberado para o Faturamento.', l.numero_lote;
  END IF;
  DELETE FROM torva_pec.lote_abate_preco WHERE id_lote_abate = l.id_lote_abate AND tipo_peso = 'V';
  SELECT sum(c.quantidade) INTO v_total FROM torva_pec.lote_abate_curral c WHERE c.id_lote_abate = l.id_lote_abate;
  IF coalesce(v_total, 0) <= 0 THEN
    RETURN;
  END IF;
  INSERT INTO torva_pec.lote_abate_preco (id_lote_abate, tipo_peso, id_especie_gado_nota, especie_pauta, quantidade,
    quantidade_acerto, peso, desconto, desconto_peso, percentual_aproveitamento, peso_liquido, valor_unitario_original,
    valor_unitario, valor_desconto_funrural)
  SELECT l.id_lote_abate, 'V', s.id_especie_gado, s.id_especie_gado, s.cabecas, s.cabecas,
         round(coalesce(l.peso_fazenda, 0) * s.cabecas / v_total, 2), 0, 0, coalesce(l.rendimento_negociado, 0),
         round(coalesce(l.peso_fazenda, 0) * s.cabecas / v_total * coalesce(l.rendimento_negociado, 0) / 100, 2),
         (SELECT i.valor_arroba FROM torva_pec.item_ordem_compra_gado i
           WHERE i.id_ordem_compra_gado = l.id_ordem_compra_gado AND i.id_especie_gado = s.id_especie_gado
           ORDER BY i.id_item_ordem_compra_gado LIMIT 1),
         (SELECT i.valor_arroba FROM torva_pec.item_ordem_compra_gado i
           WHERE i.id_ordem_compra_gado = l.id_ordem_compra_gado AND i.id_especie_gado = s.id_especie_gado
           ORDER BY i.id_item_ordem_compra_gado LIMIT 1), 0
    FROM (SELECT i.id_especie_gado, sum(c.quantidade) cabecas FROM torva_pec.lote_abate_curral c
            JOIN torva_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
           WHERE c.id_lote_abate = l.id_lote_abate GROUP BY i.id_especie_gado) s;
END $$;

-- ---- Weighing and release ------------------------------------------------------------------------

-- Releases the lot's weighing for pricing: its dead-weight lines rebuilt whatever the switch says.
CREATE FUNCTION pkg_lote_abate.liberar_pesagem(p_id_lote_abate double precision, p_codigo_empresa double precision)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM pkg_lote_abate.gera_linhas_peso_morto(p_id_lote_abate::numeric);
END $$;
-- Closes the lot's weighing: the date and the session's user, unless already set.
CREATE FUNCTION pkg_lote_abate.encerrar_pesagem(p_id_lote_abate double precision, p_codigo_empresa double precision)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  UPDATE torva_pec.lote_abate
     SET data_encerramento = coalesce(data_encerramento, localtimestamp(0)),
         usuario_encerramento = coalesce(usuario_encerramento, upper(session_user::text))
   WHERE id_lote_abate = p_id_lote_abate::numeric
$$;
-- The release for invoicing and its undo. A cancelled lot is not released; a lot with an
-- uncancelled settlement keeps its release.
CREATE FUNCTION pkg_lote_abate.liberar_faturamento(p_id_lote_abate double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM torva_pec.lote_abate WHERE id_lote_abate = p_id_lote_abate::numeric AND situacao = 'C') THEN
    RAISE EXCEPTION 'O Lote está cancelado: a liberação não é permitida.';
  END IF;
  UPDATE torva_pec.lote_abate SET data_liberacao_fat = coalesce(data_liberacao_fat, localtimestamp(0))
   WHERE id_lote_abate = p_id_lote_abate::numeric;
END $$;
CREATE FUNCTION pkg_lote_abate.desfazer_liberacao_faturamento(p_id_lote_abate double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM torva_pec.acerto_lote al JOIN torva_pec.acerto a ON a.id_acerto = al.id_acerto
              WHERE al.id_lote_abate = p_id_lote_abate::numeric AND coalesce(a.cancelado, 0) = 0) THEN
    RAISE EXCEPTION 'O Lote possui acerto: a liberação não pode ser desfeita.';
  END IF;
  UPDATE torva_pec.lote_abate SET data_liberacao_fat = NULL, data_liberacao_fat_wf = NULL
   WHERE id_lote_abate = p_id_lote_abate::numeric;
END $$;

-- ---- The day's schedule ----------------------------------------------------------------------------

-- Swaps the lot's SEQUENCIA with its neighbour of the same day, company and line (a line of 0: any
-- line), the one before (adianta) or after (retarda); nothing at either end.
CREATE FUNCTION pkg_lote_abate.move_abate(p_id_lote_abate double precision, p_data timestamp,
                                          p_codigo_empresa double precision, p_id_linha_producao double precision,
                                          p_antes boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_seq numeric;
  v_outro numeric;
  v_outro_seq numeric;
BEGIN
  SELECT l.sequencia INTO v_seq FROM torva_pec.lote_abate l WHERE l.id_lote_abate = p_id_lote_abate::numeric FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  SELECT l.id_lote_abate, l.sequencia INTO v_outro, v_outro_seq
    FROM torva_pec.lote_abate l JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
   WHERE l.data::date = p_data::date AND o.codigo_empresa = p_codigo_empresa::numeric
     AND (p_id_linha_producao = 0 OR o.id_linha_producao = p_id_linha_producao::numeric)
     AND l.id_lote_abate <> p_id_lote_abate::numeric
     AND CASE WHEN p_antes THEN l.sequencia < v_seq ELSE l.sequencia > v_seq END
   ORDER BY CASE WHEN p_antes THEN -l.sequencia ELSE l.sequencia END, l.id_lote_abate
   LIMIT 1 FOR UPDATE OF l;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  UPDATE torva_pec.lote_abate SET sequencia = v_outro_seq WHERE id_lote_abate = p_id_lote_abate::numeric;
  UPDATE torva_pec.lote_abate SET sequencia = v_seq WHERE id_lote_abate = v_outro;
END $$;
CREATE FUNCTION pkg_lote_abate.adianta_abate(p_id_lote_abate double precision, p_data timestamp,
                                             p_codigo_empresa double precision, p_id_linha_producao double precision)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_lote_abate.move_abate(p_id_lote_abate, p_data, p_codigo_empresa, p_id_linha_producao, true)
$$;
CREATE FUNCTION pkg_lote_abate.retarda_abate(p_id_lote_abate double precision, p_data timestamp,
                                             p_codigo_empresa double precision, p_id_linha_producao double precision)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT pkg_lote_abate.move_abate(p_id_lote_abate, p_data, p_codigo_empresa, p_id_linha_producao, false)
$$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_lote_abate, pkg_especie_gado, pkg_classificacao_pesagem, pkg_indice,
  pkg_param_ordem_compra_gado, pkg_carcaca_pesagem, pkg_rpl TO torva_user;
GRANT EXECUTE ON FUNCTION pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(double precision) TO torva_user;
