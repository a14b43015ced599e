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
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT c.valor FROM torva_fin.cotacao_indice c
   WHERE c.codigo_indice = p_codigo_indice AND c.data = date_trunc('day', p_data)
$$;

-- Paid on a title up to a day (its payments' liquid values).
CREATE FUNCTION pkg_titulo_pagar.valor_liquidado(p_sequencial double precision, p_data timestamp,
                                                 p_codigo_indice double precision DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(sum(p.valor_liquido), 0) FROM torva_fin.pagamento_titulo p
   WHERE p.sequencial_titulo_pagar = p_sequencial
     AND p.data_pagamento < date_trunc('day', p_data) + interval '1 day'
$$;

-- Paid on a title, every payment.
CREATE FUNCTION pkg_titulo_pagar.valor_pago(p_sequencial double precision) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce(sum(p.valor_liquido), 0) FROM torva_fin.pagamento_titulo p
   WHERE p.sequencial_titulo_pagar = p_sequencial
$$;

-- Still owed on a day: the value less the abatement and what was paid; 0 once settled.
CREATE FUNCTION pkg_titulo_pagar.valor_aberto(p_sequencial double precision, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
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

-- Payable titles as a session writes them: the user's restrictions (PKG_TORVA, what the record
-- window reads) hold on the server too; the approval (SITUACAO_APROVACAO and its user and date) and
-- the settlement (DATA_BAIXA, VALOR_PAGO, USUARIO_BAIXA, CODIGO_TIPO_BAIXA, DATA_BAIXA_PAGFOR) are
-- written only by the server's routines; who created a title and when are the server's stamps
-- (the session's user, the server's clock in the installation's zone); an approved title is never
-- deleted.
CREATE FUNCTION pkg_titulo_pagar.protege_titulo() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_proibido numeric;
BEGIN
  IF torva.escrita_do_servidor() THEN
    RETURN coalesce(NEW, OLD);
  END IF;
  v_proibido := CASE TG_OP WHEN 'INSERT' THEN pkg_torva.get_no_insert()
                           WHEN 'UPDATE' THEN pkg_torva.get_no_update()
                           ELSE pkg_torva.get_no_delete() END;
  IF coalesce(v_proibido, 0) = 1 THEN
    RAISE EXCEPTION 'Usuário sem permissão para esta operação!' USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF TG_OP = 'DELETE' THEN
    IF OLD.situacao_aprovacao = 'A'
       OR EXISTS (SELECT 1 FROM torva_fin.titulo_pagar_aprovacao a
                   WHERE a.sequencial_titulo_pagar = OLD.sequencial_titulo_pagar AND a.tipo = 'A') THEN
      RAISE EXCEPTION 'Atenção! Não é permitido excluir um título já aprovado!' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN OLD;
  END IF;
  IF TG_OP = 'INSERT' THEN
    IF coalesce(NEW.situacao_aprovacao, 'N') <> 'N' OR NEW.usuario_aprovacao_pagto IS NOT NULL
       OR NEW.data_aprovacao_pagto IS NOT NULL THEN
      RAISE EXCEPTION 'A aprovação do título % é gravada somente pela rotina de aprovação.', NEW.sequencial_titulo_pagar
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.data_baixa IS NOT NULL OR coalesce(NEW.valor_pago, 0) <> 0 OR NEW.usuario_baixa IS NOT NULL
       OR NEW.codigo_tipo_baixa IS NOT NULL OR NEW.data_baixa_pagfor IS NOT NULL THEN
      RAISE EXCEPTION 'A baixa do título % é gravada somente pela rotina de baixa.', NEW.sequencial_titulo_pagar
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.usuario_criacao IS NOT NULL AND upper(trim(NEW.usuario_criacao)) <> upper(session_user) THEN
      RAISE EXCEPTION 'O título % é criado em nome do usuário da sessão.', NEW.sequencial_titulo_pagar
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    NEW.usuario_criacao := upper(session_user);
    NEW.data_criacao := torva.data_hora_servidor();
    RETURN NEW;
  END IF;
  IF (NEW.situacao_aprovacao, NEW.usuario_aprovacao_pagto, NEW.data_aprovacao_pagto)
     IS DISTINCT FROM (OLD.situacao_aprovacao, OLD.usuario_aprovacao_pagto, OLD.data_aprovacao_pagto) THEN
    RAISE EXCEPTION 'A aprovação do título % é gravada somente pela rotina de aprovação.', OLD.sequencial_titulo_pagar
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF (NEW.data_baixa, NEW.valor_pago, NEW.usuario_baixa, NEW.codigo_tipo_baixa, NEW.data_baixa_pagfor)
     IS DISTINCT FROM (OLD.data_baixa, OLD.valor_pago, OLD.usuario_baixa, OLD.codigo_tipo_baixa, OLD.data_baixa_pagfor) THEN
    RAISE EXCEPTION 'A baixa do título % é gravada somente pela rotina de baixa.', OLD.sequencial_titulo_pagar
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  IF (NEW.usuario_criacao, NEW.data_criacao) IS DISTINCT FROM (OLD.usuario_criacao, OLD.data_criacao) THEN
    RAISE EXCEPTION 'O usuário e a data de criação do título % são gravados pelo servidor.', OLD.sequencial_titulo_pagar
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER protege_titulo BEFORE INSERT OR UPDATE OR DELETE ON torva_fin.titulo_pagar
  FOR EACH ROW EXECUTE FUNCTION pkg_titulo_pagar.protege_titulo();
