-- Packages the order list reads beside the order itself: the monitoring status of an order
-- (PKG_ORDEM_COMPRA_MONITORAMENTO) and the road distances of a property
-- (PKG_PROPRIEDADE_RURAL_DISTANC).
SET ROLE :"owner";
CREATE SCHEMA pkg_ordem_compra_monitoramento;
GRANT USAGE ON SCHEMA pkg_ordem_compra_monitoramento TO torva_user;
CREATE SCHEMA pkg_propriedade_rural_distanc;
GRANT USAGE ON SCHEMA pkg_propriedade_rural_distanc TO torva_user;

-- The monitoring status shown on the order's card, by the order's newest request: "Liberado" for
-- monitoring status 1, "Bloqueado" for 3, "Em Análise" otherwise; NULL (shown as not requested)
-- while the order has no request. One scalar subquery, so that the planner inlines it into the
-- list's statement instead of calling it once per order.
CREATE FUNCTION pkg_ordem_compra_monitoramento.status_monitoramento(p_id_ordem_compra_gado double precision)
RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT (SELECT CASE m.situacao_monitoramento WHEN 1 THEN 'Liberado' WHEN 3 THEN 'Bloqueado' ELSE 'Em Análise' END
            FROM torva_pec.ordem_compra_monitoramento m
           WHERE m.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
           ORDER BY m.id_ordem_compra_monitoramento DESC
           LIMIT 1)
$$;

-- Distance from the property to the company's plant on dirt ('T') or asphalt ('A') roads; 0 when
-- none is registered.
CREATE FUNCTION pkg_propriedade_rural_distanc.distancia_propriedade_rural(p_id_propriedade_rural double precision,
    p_codigo_empresa double precision, p_tipo text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT d.distancia FROM torva_pec.propriedade_rural_distancia d
                    WHERE d.id_propriedade_rural = p_id_propriedade_rural::numeric
                      AND d.codigo_empresa = p_codigo_empresa::numeric
                      AND d.tipo = upper(p_tipo)), 0)
$$;
