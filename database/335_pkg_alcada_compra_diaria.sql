-- Package PKG_ALCADA_COMPRA_DIARIA: the daily purchase authority. The stand-in records each
-- reprocessing of an order's share of the day's cash (company, order, time, user).
SET ROLE :"owner";
CREATE SCHEMA pkg_alcada_compra_diaria;
GRANT USAGE ON SCHEMA pkg_alcada_compra_diaria TO torva_user;

CREATE FUNCTION pkg_alcada_compra_diaria.reprocessa_saldo_pela_oc(p_codigo_empresa double precision,
                                                                  p_id_ordem_compra_gado double precision) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  INSERT INTO torva_pec.alcada_compra_reprocesso (codigo_empresa, id_ordem_compra_gado)
  VALUES (p_codigo_empresa::numeric, p_id_ordem_compra_gado::numeric)
$$;
