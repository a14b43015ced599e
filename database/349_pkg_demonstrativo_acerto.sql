-- Server routines the settlement statements and the slaughter slip report call: the raiser's
-- FUNRURAL rate and the FUNDESA per head, the GTAs of a lot, a lot's settlement due dates and the
-- producer invoices of an order. None commits.
SET ROLE :"owner";

CREATE SCHEMA IF NOT EXISTS pkg_parametros;
CREATE SCHEMA IF NOT EXISTS pkg_registro_abate;
CREATE SCHEMA IF NOT EXISTS pkg_nota_fiscal_produtor;
GRANT USAGE ON SCHEMA pkg_parametros, pkg_registro_abate, pkg_nota_fiscal_produtor TO torva_user;

-- The raiser's FUNRURAL rate of an order (the name is the server's own): 0 for a FUNRURAL-free
-- order, else the order's rate, else the purchasing parameters'.
CREATE OR REPLACE FUNCTION pkg_parametros.aliquta_funrural_pecuarista(p_id_ordem_compra_gado double precision)
RETURNS numeric LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN coalesce(o.funrural_livre, 0) = 1 THEN 0
              ELSE coalesce(o.aliquota_funrural, p.aliquota_funrural, 0) END
    FROM torva_pec.ordem_compra_gado o
    LEFT JOIN torva_pec.parametros p ON p.codigo_empresa = o.codigo_empresa
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
$$;
-- FUNDESA per head of a species for an order (0 when the species has none).
CREATE OR REPLACE FUNCTION pkg_parametros.valor_fundesa_cabeca(p_id_ordem_compra_gado double precision,
                                                               p_id_especie_gado double precision)
RETURNS numeric LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT e.valor_fundesa_cabeca FROM torva_pec.especie_gado e
                    WHERE e.id_especie_gado = p_id_especie_gado::numeric), 0)
$$;
-- The GTAs of the receptions whose pens the lot holds (all of the order's when the lot is 0).
CREATE OR REPLACE FUNCTION pkg_registro_abate.gta_lote_abate(p_id_ordem_compra_gado double precision,
                                                             p_id_lote_abate double precision,
                                                             p_opcao double precision)
RETURNS text LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(DISTINCT g.numero_gta, ', ')
    FROM torva_pec.gta g
    JOIN torva_pec.recebimento_gado r ON r.id_recebimento_gado = g.id_recebimento_gado
   WHERE r.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
     AND (coalesce(p_id_lote_abate, 0) = 0 OR EXISTS (
          SELECT 1 FROM torva_pec.lote_abate_curral c
            JOIN torva_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
           WHERE c.id_lote_abate = p_id_lote_abate::numeric AND i.id_recebimento_gado = r.id_recebimento_gado))
$$;
-- The payment terms of a lot's live settlement: "dd/mm/yyyy - 1.234,50" per payment form.
CREATE OR REPLACE FUNCTION pkg_lote_abate.vencimento_acerto(p_id_lote_abate double precision)
RETURNS text LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(to_char(f.data, 'DD/MM/YYYY') || ' - ' || torva.numero_br(f.valor, 2), ', '
                    ORDER BY f.data, f.id_acerto_forma_pagamento)
    FROM torva_pec.acerto_lote al
    JOIN torva_pec.acerto a ON a.id_acerto = al.id_acerto AND coalesce(a.cancelado, 0) <> 1
    JOIN torva_pec.acerto_forma_pagamento f ON f.id_acerto = a.id_acerto
   WHERE al.id_lote_abate = p_id_lote_abate::numeric
$$;
-- The producer invoices of an order, by number.
CREATE OR REPLACE FUNCTION pkg_nota_fiscal_produtor.concatena_nota_produtor(p_id_ordem_compra_gado double precision)
RETURNS text LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(n.numero_nota, ', ' ORDER BY n.numero_nota)
    FROM torva_pec.nota_fiscal_produtor n WHERE n.id_ordem_compra_gado = p_id_ordem_compra_gado::numeric
$$;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_parametros, pkg_registro_abate, pkg_nota_fiscal_produtor TO torva_user;
GRANT EXECUTE ON FUNCTION pkg_lote_abate.vencimento_acerto(double precision) TO torva_user;
