-- Server routines behind the contract prices and settlements of purchase orders: business days
-- over the holiday table, the release of an order for settlement, the producers' invoices of a lot
-- and the commitment group a settlement's payment form offers. None commits: the caller's
-- transaction holds them.
SET ROLE :"owner";

-- The group of a commitment as the settlement's payment forms offer them (the configuration's
-- GRUPO_EMPENHO).
ALTER TABLE torva_ger.empenho ADD COLUMN IF NOT EXISTS codigo_grupo_empenho numeric;
CREATE SCHEMA IF NOT EXISTS pkg_financeiro;
GRANT USAGE ON SCHEMA pkg_financeiro TO torva_user;
CREATE SCHEMA IF NOT EXISTS pkg_lote_abate;
GRANT USAGE ON SCHEMA pkg_lote_abate TO torva_user;

-- 1 when the day is a business day of the company (Monday to Friday, no holiday of the company or
-- of every company), else 0.
CREATE OR REPLACE FUNCTION pkg_financeiro.dia_util(p_codigo_empresa double precision, p_data timestamp)
RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN extract(isodow FROM p_data::date) >= 6 THEN 0
              WHEN EXISTS (SELECT 1 FROM torva.feriado f
                            WHERE f.data::date = p_data::date
                              AND (f.codigo_empresa IS NULL OR f.codigo_empresa = p_codigo_empresa::numeric)) THEN 0
              ELSE 1 END::numeric
$$;

-- The business days of the company from the first to the last day, both included (0 when the
-- last comes before the first).
CREATE OR REPLACE FUNCTION torva.dias_uteis(p_codigo_empresa double precision, p_data_inicial timestamp,
                                            p_data_final timestamp) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(sum(pkg_financeiro.dia_util(p_codigo_empresa, d::timestamp)), 0)
    FROM generate_series(p_data_inicial::date, p_data_final::date, interval '1 day') d
$$;

-- Releases an order for settlement: refused when the order is cancelled, already released, has no
-- stored indicator values or one that differs from the indicator row it names; marks it released
-- with the session's user and the server's clock. It runs with the owner's rights: the release
-- flag and its stamps are written only here.
CREATE OR REPLACE FUNCTION pkg_ordem_compra_gado.liberar_acerto(p_id_ordem_compra_gado double precision)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_liberado numeric;
  v_situacao text;
BEGIN
  SELECT coalesce(o.liberado_para_acerto, 0), trim(o.situacao) INTO v_liberado, v_situacao
    FROM torva_pec.ordem_compra_gado o
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
     FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ordem de Compra % não encontrada.', p_id_ordem_compra_gado::numeric;
  END IF;
  IF v_situacao = 'CA' THEN
    RAISE EXCEPTION 'A Ordem de Compra % está cancelada: a operação não é permitida.', p_id_ordem_compra_gado::numeric;
  END IF;
  IF v_liberado <> 0 THEN
    RAISE EXCEPTION 'O acerto da Ordem de Compra % já está liberado.', p_id_ordem_compra_gado::numeric;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM torva_pec.ordem_compra_gado_indicador i
                  WHERE i.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric) THEN
    RAISE EXCEPTION 'A Ordem de Compra % não possui indicadores gravados.', p_id_ordem_compra_gado::numeric;
  END IF;
  IF EXISTS (SELECT 1 FROM torva_pec.ordem_compra_gado_indicador i
               LEFT JOIN torva_pec.indice_preco_mp_movimento m
                      ON m.id_indice_preco_mp_movimento = i.id_indice_preco_mp_movimento
              WHERE i.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
                AND (m.id_indice_preco_mp_movimento IS NULL
                     OR i.data_indicador IS DISTINCT FROM m.data_indicador
                     OR coalesce(i.uf, '') <> coalesce(m.uf, '')
                     OR i.id_regiao_compra_materia_prima IS DISTINCT FROM m.id_regiao_compra_materia_prima
                     OR abs(coalesce(i.valor_macho, 0) - coalesce(m.valor_macho, 0)) > 0.000001
                     OR abs(coalesce(i.valor_femea, 0) - coalesce(m.valor_femea, 0)) > 0.000001)) THEN
    RAISE EXCEPTION 'Os indicadores gravados da Ordem de Compra % não conferem com os índices de preço.',
      p_id_ordem_compra_gado::numeric;
  END IF;
  UPDATE torva_pec.ordem_compra_gado
     SET liberado_para_acerto = 1, usuario_liberacao_acerto = upper(session_user),
         data_liberacao_acerto = torva.data_hora_servidor()
   WHERE id_ordem_compra_gado = p_id_ordem_compra_gado::numeric;
END $$;

-- The producers' invoice numbers of a lot, in order, separated by ", ".
CREATE OR REPLACE FUNCTION pkg_lote_abate.notas_fiscais(p_id_lote_abate double precision) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(n.numero_nota, ', ' ORDER BY n.numero_nota)
    FROM torva_pec.nota_fiscal_produtor n
   WHERE n.id_lote_abate = p_id_lote_abate::numeric
$$;
