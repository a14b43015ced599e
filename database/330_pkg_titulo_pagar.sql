-- Package PKG_TITULO_PAGAR (schema TORVA_FIN): payable titles.
SET ROLE :"owner";
CREATE SCHEMA pkg_titulo_pagar;
GRANT USAGE ON SCHEMA pkg_titulo_pagar TO torva_user;

-- Releases of due dates shorter than the minimum term, granted to a user for one title of a
-- supplier of a company. Kept by the finance administration.
CREATE TABLE torva_fin.liberacao_vencimento_pagar (
  codigo_empresa    numeric NOT NULL,
  codigo_fornecedor numeric NOT NULL,
  numero_titulo     varchar(30) NOT NULL,
  usuario_liberado  varchar(30) NOT NULL,
  data_vencimento   timestamp(0) NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_fornecedor, numero_titulo, usuario_liberado, data_vencimento)
);

-- 1 when the due date of the title is released for the user, 0 when it is not.
CREATE FUNCTION pkg_titulo_pagar.liberacaovencimentopagar(
  codigo_empresa double precision, codigo_fornecedor double precision, numero_titulo text,
  usuario_liberado text, data_vencimento timestamp) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM torva_fin.liberacao_vencimento_pagar l
            WHERE l.codigo_empresa = liberacaovencimentopagar.codigo_empresa
              AND l.codigo_fornecedor = liberacaovencimentopagar.codigo_fornecedor
              AND l.numero_titulo = liberacaovencimentopagar.numero_titulo
              AND upper(l.usuario_liberado) = upper(liberacaovencimentopagar.usuario_liberado)
              AND l.data_vencimento = date_trunc('day', liberacaovencimentopagar.data_vencimento))
         THEN 1 ELSE 0 END
$$;

-- The value of an index on a day; NULL when the index has no rate for that day.
CREATE FUNCTION torva_fin.valor_indice(p_codigo_indice double precision, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT c.valor FROM torva_fin.cotacao_indice c
   WHERE c.codigo_indice = p_codigo_indice AND c.data = date_trunc('day', p_data)
$$;

-- Paid on a title up to a day (its payments' liquid values).
CREATE FUNCTION pkg_titulo_pagar.valor_liquidado(p_sequencial double precision, p_data timestamp,
                                                 p_codigo_indice double precision DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT coalesce(sum(p.valor_liquido), 0) FROM torva_fin.pagamento_titulo p
   WHERE p.sequencial_titulo_pagar = p_sequencial
     AND p.data_pagamento < date_trunc('day', p_data) + interval '1 day'
$$;

-- Paid on a title, every payment.
CREATE FUNCTION pkg_titulo_pagar.valor_pago(p_sequencial double precision) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT coalesce(sum(p.valor_liquido), 0) FROM torva_fin.pagamento_titulo p
   WHERE p.sequencial_titulo_pagar = p_sequencial
$$;

-- Still owed on a day: the value less the abatement and what was paid; 0 once settled.
CREATE FUNCTION pkg_titulo_pagar.valor_aberto(p_sequencial double precision, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0
              ELSE greatest(coalesce(t.valor, 0) - greatest(coalesce(t.abatimento, 0), 0)
                            - pkg_titulo_pagar.valor_liquidado(p_sequencial, p_data), 0) END
    FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial
$$;

-- The amount a title would be paid with on a day: value less rebate, plus fine and daily interest
-- once past the original due date (a due date on a weekend counts from the Monday after when the
-- day is a Monday), plus fixed interest, less the dated discount while it lasts and the daily
-- discount for each day before the due date (with a rebate only one of the two, the dated first),
-- plus the slip fee. 0 for a settled title. The detail window computes the same locally.
CREATE FUNCTION pkg_titulo_pagar.valor_atualizado(p_sequencial double precision, p_data timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  t torva_fin.titulo_pagar%ROWTYPE;
  hoje date := p_data::date;
  ref date;
  base numeric; multa numeric := 0; mora numeric := 0; juros numeric := 0;
  desconto numeric := 0; desconto_diario numeric := 0; bruto numeric; liquido numeric;
BEGIN
  SELECT * INTO t FROM torva_fin.titulo_pagar WHERE sequencial_titulo_pagar = p_sequencial;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF t.data_baixa IS NOT NULL THEN
    RETURN 0;
  END IF;
  base := coalesce(t.valor, 0);
  IF coalesce(t.abatimento, 0) > 0 THEN
    base := base - t.abatimento;
  END IF;
  ref := coalesce(t.data_vencimento_original::date, date '1899-12-30');
  IF extract(isodow FROM hoje) = 1 AND t.data_vencimento_original IS NOT NULL THEN
    IF extract(isodow FROM ref) = 6 THEN ref := ref + 2;
    ELSIF extract(isodow FROM ref) = 7 THEN ref := ref + 1;
    END IF;
  END IF;
  IF hoje - ref > 0 AND coalesce(t.multa, 0) > 0 THEN multa := t.multa; END IF;
  IF hoje - ref > 0 AND coalesce(t.mora_diaria, 0) > 0 THEN mora := (hoje - ref) * t.mora_diaria; END IF;
  IF coalesce(t.valor_juros, 0) > 0 THEN juros := t.valor_juros; END IF;
  IF t.data_desconto IS NOT NULL AND t.data_desconto::date >= hoje AND coalesce(t.desconto, 0) > 0 THEN
    desconto := CASE WHEN t.tipo_desconto = 'P' THEN t.desconto / 100 * coalesce(t.valor, 0) ELSE t.desconto END;
  END IF;
  IF t.data_vencimento_original IS NOT NULL AND t.data_vencimento_original::date - hoje > 0
     AND coalesce(t.desconto_diario, 0) > 0 THEN
    desconto_diario := t.desconto_diario * (t.data_vencimento_original::date - hoje);
  END IF;
  bruto := base + multa + mora + juros;
  IF coalesce(t.abatimento, 0) <= 0 THEN
    liquido := bruto - desconto - desconto_diario;
  ELSIF desconto > 0 THEN
    liquido := bruto - desconto;
  ELSE
    liquido := bruto - desconto_diario;
  END IF;
  RETURN coalesce(t.taxa_boleto, 0) + liquido;
END $$;

-- A title's description: its species, number and supplier (empty text parts left out).
CREATE FUNCTION torva_fin.descricao_titulo(p_sequencial double precision) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT concat_ws(' ', e.codigo_especie, t.numero_titulo, f.razao_social)
    FROM torva_fin.titulo_pagar t
    LEFT JOIN torva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    LEFT JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
   WHERE t.sequencial_titulo_pagar = p_sequencial
$$;

GRANT EXECUTE ON FUNCTION torva_fin.valor_indice(double precision, timestamp),
  pkg_titulo_pagar.valor_liquidado(double precision, timestamp, double precision),
  pkg_titulo_pagar.valor_pago(double precision), pkg_titulo_pagar.valor_aberto(double precision, timestamp),
  pkg_titulo_pagar.valor_atualizado(double precision, timestamp),
  torva_fin.descricao_titulo(double precision) TO torva_user;
