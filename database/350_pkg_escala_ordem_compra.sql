-- Package PKG_ESCALA_ORDEM_COMPRA: the slaughter-schedule forecast of a production line and day.
-- A day is open ('P') until its forecast is closed ('F').
SET ROLE :"owner";
CREATE SCHEMA pkg_escala_ordem_compra;
GRANT USAGE ON SCHEMA pkg_escala_ordem_compra TO torva_user;

-- 'F' for a closed forecast, 'P' for one never closed or reopened.
CREATE FUNCTION pkg_escala_ordem_compra.situacao_previsao_empresa(p_id_linha_producao double precision,
                                                                  p_data_abate timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT p.situacao FROM torva_pec.previsao_escala_abate p
                    WHERE p.id_linha_producao = p_id_linha_producao::numeric
                      AND p.data_abate = date_trunc('day', p_data_abate)), 'P')
$$;

-- Closes the day's forecast; refused while an order of the day is pending.
CREATE FUNCTION pkg_escala_ordem_compra.fechar_previsao_escala(p_id_linha_producao double precision,
                                                               p_data_abate timestamp) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_dia timestamp(0) := date_trunc('day', p_data_abate);
BEGIN
  IF EXISTS (SELECT 1 FROM torva_pec.ordem_compra_gado o
              WHERE o.id_linha_producao = p_id_linha_producao::numeric
                AND date_trunc('day', o.data_abate) = v_dia
                AND coalesce(nullif(trim(o.situacao), ''), 'PE') NOT IN ('AP', 'FE', 'RE', 'CA')) THEN
    RAISE EXCEPTION 'Existem Ordens de Compra pendentes em %.', to_char(v_dia, 'DD/MM/YYYY');
  END IF;
  INSERT INTO torva_pec.previsao_escala_abate (id_linha_producao, data_abate, situacao, data_fechamento,
                                               usuario_fechamento)
  VALUES (p_id_linha_producao::numeric, v_dia, 'F', torva.data_hora_servidor(), session_user)
  ON CONFLICT (id_linha_producao, data_abate)
  DO UPDATE SET situacao = 'F', data_fechamento = EXCLUDED.data_fechamento,
                usuario_fechamento = EXCLUDED.usuario_fechamento;
END $$;

-- Reopens the day's forecast; refused once a lot of the day has its schedule closed.
CREATE FUNCTION pkg_escala_ordem_compra.reabrir_previsao_escala(p_id_linha_producao double precision,
                                                                p_data_abate timestamp) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_dia timestamp(0) := date_trunc('day', p_data_abate);
BEGIN
  IF EXISTS (SELECT 1 FROM torva_pec.lote_abate l
               JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
              WHERE o.id_linha_producao = p_id_linha_producao::numeric
                AND date_trunc('day', o.data_abate) = v_dia
                AND l.data_fechamento IS NOT NULL) THEN
    RAISE EXCEPTION 'A escala de abate de % já está fechada.', to_char(v_dia, 'DD/MM/YYYY');
  END IF;
  UPDATE torva_pec.previsao_escala_abate SET situacao = 'P', data_fechamento = NULL, usuario_fechamento = NULL
   WHERE id_linha_producao = p_id_linha_producao::numeric AND data_abate = v_dia;
END $$;
