-- Server routines behind an order's items and money: the copy of the price table's values into an
-- order's negotiated prices (PKG_PRECO_ORIGINACAO) and the business day on or after a date
-- (PKG_FINANCEIRO.DIA_UTIL, which returns that day; the count of business days is TORVA.DIAS_UTEIS).
-- Neither commits: the caller's transaction holds them.
SET ROLE :"owner";

CREATE SCHEMA IF NOT EXISTS pkg_preco_originacao;
GRANT USAGE ON SCHEMA pkg_preco_originacao TO torva_user;

-- Adds to the order's negotiated prices a row for every species of the order's price table that
-- it lacks (the table's value as both the table and the negotiated value); the rows it has keep
-- their keys and negotiated values.
CREATE FUNCTION pkg_preco_originacao.carregar_precos_negociacao(p_id_ordem_compra_gado double precision)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  INSERT INTO torva_pec.preco_originacao_item_oc (id_preco_originacao_item_oc, id_ordem_compra_gado,
         id_preco_originacao_item, valor_tabela, valor_negociado)
  SELECT nextval('torva_pec.sq_preco_originacao_item_oc'), o.id_ordem_compra_gado, i.id_preco_originacao_item,
         i.valor_base, i.valor_base
    FROM torva_pec.ordem_compra_gado o
    JOIN torva_pec.preco_originacao_item i ON i.id_preco_originacao = o.id_preco_originacao
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
     AND NOT EXISTS (SELECT 1 FROM torva_pec.preco_originacao_item_oc n
                       JOIN torva_pec.preco_originacao_item t ON t.id_preco_originacao_item = n.id_preco_originacao_item
                      WHERE n.id_ordem_compra_gado = o.id_ordem_compra_gado
                        AND t.id_especie_gado = i.id_especie_gado)
   ORDER BY i.id_especie_gado
$$;
GRANT EXECUTE ON FUNCTION pkg_preco_originacao.carregar_precos_negociacao(double precision) TO torva_user;

-- Whether a day is a business day of the company (Monday to Friday, no holiday of the company or
-- of every company).
CREATE FUNCTION torva.eh_dia_util(p_codigo_empresa double precision, p_data timestamp) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT extract(isodow FROM p_data::date) < 6
     AND NOT EXISTS (SELECT 1 FROM torva.feriado f
                      WHERE f.data::date = p_data::date
                        AND (f.codigo_empresa IS NULL OR f.codigo_empresa = p_codigo_empresa::numeric))
$$;
CREATE OR REPLACE FUNCTION torva.dias_uteis(p_codigo_empresa double precision, p_data_inicial timestamp,
                                            p_data_final timestamp) RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT count(*)::numeric
    FROM generate_series(p_data_inicial::date, p_data_final::date, interval '1 day') d
   WHERE torva.eh_dia_util(p_codigo_empresa, d::timestamp)
$$;
-- The company's first business day on or after the date.
DROP FUNCTION pkg_financeiro.dia_util(double precision, timestamp);
CREATE FUNCTION pkg_financeiro.dia_util(p_codigo_empresa double precision, p_data timestamp) RETURNS timestamp(0)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT min(d)::timestamp(0)
    FROM generate_series(p_data::date, p_data::date + 366, interval '1 day') d
   WHERE torva.eh_dia_util(p_codigo_empresa, d::timestamp)
$$;
GRANT EXECUTE ON FUNCTION torva.eh_dia_util(double precision, timestamp), pkg_financeiro.dia_util(double precision, timestamp)
  TO torva_user;
