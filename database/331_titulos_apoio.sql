-- Payable titles: what the title windows read of other schemas (sales orders, invoices, commitments,
-- settlements, travel advances) and the server routines they call besides PKG_TITULO_PAGAR.
SET ROLE :"owner";

-- Commitments (budget lines a cost is charged to) and cost objects.
CREATE TABLE torva_ger.empenho (
  codigo_empenho          numeric PRIMARY KEY,
  descricao               varchar(100) NOT NULL,
  codigo_empresa          numeric,
  grupo_empenho           numeric,
  tipo_empenho_financeiro varchar(1),
  codigo_conta_contabil   numeric,
  ativo                   numeric(1) NOT NULL DEFAULT 1
);
CREATE TABLE torva_ger.objeto_custo (
  codigo_objeto_custo numeric PRIMARY KEY,
  descricao           varchar(100) NOT NULL,
  codigo_empresa      numeric,
  ativo               numeric(1) NOT NULL DEFAULT 1
);
-- Distribution tables: a named split of a cost over cost objects and commitments by percentage.
CREATE TABLE torva_ger.tabela_rateio (
  id_tabela_rateio numeric PRIMARY KEY,
  descricao        varchar(100) NOT NULL
);
CREATE TABLE torva_ger.tabela_rateio_item (
  id_tabela_rateio_item numeric PRIMARY KEY,
  id_tabela_rateio      numeric NOT NULL REFERENCES torva_ger.tabela_rateio ON DELETE CASCADE,
  codigo_objeto_custo   numeric,
  codigo_empenho        numeric,
  percentual            numeric NOT NULL
);
-- Invoice payments awaiting the workflow's approval (SITUACAO "P").
CREATE TABLE torva_ger.pagamento_fatura_wf (
  id_pagamento_fatura_wf  numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric NOT NULL,
  codigo_tipo_baixa       numeric,
  data_pagamento          timestamp(0) NOT NULL,
  valor_bruto             numeric,
  acrescimo1              numeric,
  acrescimo2              numeric,
  desconto1               numeric,
  desconto2               numeric,
  valor_liquido           numeric,
  observacao              varchar(500),
  situacao                varchar(1) NOT NULL DEFAULT 'P',
  usuario                 varchar(30),
  data_criacao            timestamp(0) DEFAULT torva.data_hora_servidor()
);
CREATE INDEX pagamento_fatura_wf_titulo ON torva_ger.pagamento_fatura_wf (sequencial_titulo_pagar);

-- Groups of commitments (TIPO "D" expenses, "I" non-operational), the commitments each company
-- may charge to a cost object (cost object 0: none), and the cost objects each employee may use.
CREATE TABLE torva_ger.grupo_empenho (
  grupo_empenho numeric PRIMARY KEY,
  descricao     varchar(100),
  tipo          varchar(1)
);
CREATE TABLE torva_ger.empenho_conta (
  codigo_empenho      numeric NOT NULL,
  codigo_empresa      numeric NOT NULL,
  codigo_objeto_custo numeric NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_empenho, codigo_empresa, codigo_objeto_custo)
);
CREATE TABLE torva_ger.objeto_custo_funcionario (
  codigo_objeto_custo numeric NOT NULL,
  codigo_funcionario  numeric NOT NULL,
  PRIMARY KEY (codigo_objeto_custo, codigo_funcionario)
);

-- Accounting: histories of entries, the chart of accounts (an account's CONTA is a commitment code
-- in the unified chart) with the cost objects of each account, and the branches of a company.
CREATE TABLE IF NOT EXISTS torva_fis.historico (
  id_historico     numeric PRIMARY KEY,
  codigo_historico varchar(10) NOT NULL,
  descricao        varchar(100)
);
CREATE TABLE torva_fis.conta_contabil (
  codigo_conta_contabil     numeric PRIMARY KEY,
  codigo_conta_contabil_pai numeric,
  conta                     numeric,
  descricao                 varchar(100),
  codigo_empresa            numeric,
  possui_centro_custo       numeric(1) NOT NULL DEFAULT 0
);
CREATE TABLE torva_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil numeric NOT NULL REFERENCES torva_fis.conta_contabil,
  codigo_objeto_custo   numeric NOT NULL,
  PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);
CREATE TABLE torva_fis.filial (
  codigo_empresa        numeric NOT NULL,
  codigo_empresa_filial numeric NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);
CREATE SCHEMA pkg_conta_contabil;
GRANT USAGE ON SCHEMA pkg_conta_contabil TO torva_user;
-- 1 when the account has child accounts, else 0.
CREATE FUNCTION pkg_conta_contabil.possui_filhos(p_codigo_conta_contabil double precision) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM torva_fis.conta_contabil c
                            WHERE c.codigo_conta_contabil_pai = p_codigo_conta_contabil) THEN 1 ELSE 0 END::numeric
$$;
GRANT EXECUTE ON FUNCTION pkg_conta_contabil.possui_filhos(double precision) TO torva_user;
ALTER TABLE torva_rh.funcionario
  ADD COLUMN IF NOT EXISTS alterar_distribuicao numeric(1) NOT NULL DEFAULT 0;
GRANT SELECT ON torva_ger.grupo_empenho, torva_ger.empenho_conta, torva_ger.objeto_custo_funcionario,
  torva_fis.historico, torva_fis.conta_contabil, torva_fis.conta_contabil_objeto_custo, torva_fis.filial TO torva_user;

-- Sales orders and their export invoices; an entry invoice may name the invoices it serves.
CREATE TABLE torva_ven.ordem_venda (
  id_ordem_venda                numeric PRIMARY KEY,
  descricao                     varchar(100),
  codigo_empresa                numeric,
  numero_referencia_frigorifico varchar(30),
  numero_referencia_cliente     varchar(30)
);
CREATE TABLE torva_ven.invoice (
  id_invoice     numeric PRIMARY KEY,
  id_ordem_venda numeric REFERENCES torva_ven.ordem_venda,
  numero         varchar(30)
);
-- Travel advances: a title that pays one is no supplier advance.
CREATE TABLE torva_ven.adiantamento_viagem (
  id_adiantamento_viagem  numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric,
  descricao               varchar(100)
);
CREATE INDEX adiantamento_viagem_titulo ON torva_ven.adiantamento_viagem (sequencial_titulo_pagar);

-- Entry invoices: their category, the sales invoices they serve, their returns and the cost
-- distribution the invoice's titles take.
CREATE TABLE torva_mat.categoria_nota_entrada (
  id_categoria_nota_entrada numeric PRIMARY KEY,
  descricao                 varchar(60) NOT NULL
);
ALTER TABLE torva_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS id_categoria_nota_entrada numeric,
  ADD COLUMN IF NOT EXISTS codigo_fornecedor         numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa            numeric;
CREATE TABLE torva_mat.nota_entrada_invoice (
  sequencial_nota_entrada numeric NOT NULL,
  id_invoice              numeric NOT NULL REFERENCES torva_ven.invoice,
  PRIMARY KEY (sequencial_nota_entrada, id_invoice)
);
CREATE TABLE torva_mat.nota_devolucao (
  id_nota_devolucao numeric PRIMARY KEY,
  numero_nota       numeric
);
CREATE TABLE torva_mat.nota_devolucao_abatimento (
  id_nota_devolucao   numeric NOT NULL REFERENCES torva_mat.nota_devolucao,
  id_pagamento_fatura numeric NOT NULL,
  PRIMARY KEY (id_nota_devolucao, id_pagamento_fatura)
);
CREATE TABLE torva_mat.nota_entrada_custo (
  sequencial_nota_entrada numeric NOT NULL,
  codigo_objeto_custo     numeric,
  codigo_empenho          numeric,
  valor                   numeric NOT NULL
);
CREATE INDEX nota_entrada_custo_nota ON torva_mat.nota_entrada_custo (sequencial_nota_entrada);

-- Settlements of cattle purchases: the titles that pay a settlement, its date and advance.
ALTER TABLE torva_pec.acerto
  ADD COLUMN IF NOT EXISTS data               timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_adiantamento numeric;
CREATE TABLE IF NOT EXISTS torva_pec.acerto_forma_pagamento (
  id_acerto_forma_pagamento numeric PRIMARY KEY,
  id_acerto                 numeric NOT NULL REFERENCES torva_pec.acerto,
  sequencial_titulo_pagar   numeric,
  valor                     numeric
);
ALTER TABLE torva_pec.acerto_forma_pagamento
  ADD COLUMN IF NOT EXISTS sequencial_titulo_pagar numeric;

-- Social-security payment parameters; the employee's right to delete occurrences and cost lines.
CREATE TABLE torva_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss numeric PRIMARY KEY,
  codigo                      varchar(10),
  descricao                   varchar(500)
);
ALTER TABLE torva_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_excluir_ocorrencia  numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_excluir_distrib_fin numeric(1) NOT NULL DEFAULT 0;

GRANT SELECT ON torva_ger.empenho, torva_ger.objeto_custo, torva_ger.tabela_rateio, torva_ger.tabela_rateio_item,
  torva_ger.pagamento_fatura_wf, torva_ven.ordem_venda, torva_ven.invoice, torva_ven.adiantamento_viagem,
  torva_mat.categoria_nota_entrada, torva_mat.nota_entrada_invoice, torva_mat.nota_devolucao,
  torva_mat.nota_devolucao_abatimento, torva_mat.nota_entrada_custo, torva_pec.acerto_forma_pagamento,
  torva_rh.parametro_pagamento_inss TO torva_user;

-- The titles' view: every column of the title with its species, supplier and liquid value (the
-- cheque request and the receipts of layout A read it).
-- The liquid value of a title: what its payments and invoice payments paid.
CREATE FUNCTION torva_fin.valor_liquido_pagar(p_sequencial double precision) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT sum(p.valor_liquido) FROM torva_fin.pagamento_titulo p
                    WHERE p.sequencial_titulo_pagar = p_sequencial), 0)
       + coalesce((SELECT sum(f.valor_liquido) FROM torva_fin.pagamento_fatura f
                    WHERE f.sequencial_titulo_pagar = p_sequencial), 0)
$$;

CREATE VIEW torva_fin.v_titulo_pagar AS
  SELECT t.*, e.codigo_especie, e.descricao AS descricao_especie_titulo,
         f.razao_social AS razao_social_fornecedor, f.nome_fantasia AS nome_fantasia_fornecedor,
         torva_fin.valor_liquido_pagar(t.sequencial_titulo_pagar::double precision) AS valor_liquido
    FROM torva_fin.titulo_pagar t
    LEFT JOIN torva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    LEFT JOIN torva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
   WHERE t.codigo_empresa IN (SELECT codigo_empresa FROM torva.empresas_permitidas);

-- Numbers and dates written the Brazilian way whatever the cluster's locale: "1.234,50" and
-- "5 de MARÇO de 2025".
CREATE FUNCTION torva.numero_br(p_valor numeric, p_casas integer DEFAULT 2) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT translate(to_char(p_valor, 'FM999,999,999,990' ||
                           CASE WHEN p_casas > 0 THEN '.' || repeat('0', p_casas) ELSE '' END),
                   ',.', '.,')
$$;
CREATE FUNCTION torva.mes_extenso(p_data timestamp) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT (ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO',
                'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'])[extract(month FROM p_data)::int]
$$;

-- An occurrence's complement read as a pt-BR number: "1.234,50" and "40,50" (thousands dots, a
-- decimal comma), "40" as it stands; NULL for a text that is no such number.
CREATE FUNCTION torva_fin.complemento_numero(p_complemento text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN t ~ '^-?[0-9]{1,3}(\.[0-9]{3})*(,[0-9]+)?$' OR t ~ '^-?[0-9]+(,[0-9]+)?$'
              THEN CAST(replace(replace(t, '.', ''), ',', '.') AS numeric) END
    FROM (SELECT trim(p_complemento) AS t) x
$$;

-- Receivables: still to be received on a day.
CREATE SCHEMA pkg_titulo_receber;
GRANT USAGE ON SCHEMA pkg_titulo_receber TO torva_user;
CREATE FUNCTION pkg_titulo_receber.valor_aberto(p_sequencial double precision, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT greatest(r.valor - coalesce((SELECT sum(f.valor_liquido) FROM torva_fin.recebimento_fatura f
                                       WHERE f.sequencial_titulo_receber = r.sequencial_titulo_receber
                                         AND f.data_recebimento < date_trunc('day', p_data) + interval '1 day'), 0), 0)
    FROM torva_fin.titulo_receber r WHERE r.sequencial_titulo_receber = p_sequencial
$$;

-- Occurrence types: every type may be used by every user in this installation.
CREATE SCHEMA pkg_ocorrencia_pagar;
GRANT USAGE ON SCHEMA pkg_ocorrencia_pagar TO torva_user;
CREATE FUNCTION pkg_ocorrencia_pagar.permissao_usuario(p_id_ocorrencia_pagar double precision) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM torva_fin.ocorrencia_pagar o
                            WHERE o.id_ocorrencia_pagar = p_id_ocorrencia_pagar) THEN 1 ELSE 0 END::numeric
$$;

-- The purchase orders an entry invoice delivered, as one text.
CREATE SCHEMA pkg_ordem_compra_entregue;
GRANT USAGE ON SCHEMA pkg_ordem_compra_entregue TO torva_user;
CREATE FUNCTION pkg_ordem_compra_entregue.concatena_ordem_compra(p_sequencial_nota_entrada double precision)
RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(DISTINCT n.id_ordem_compra_gado::text, ', ')
    FROM torva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada AND n.id_ordem_compra_gado IS NOT NULL
$$;

-- The cost lines of a title of an entry invoice: the invoice's cost distribution, in proportion
-- to the title's value, the last line taking what the rounding left. Lines the user typed
-- (origin other than "N") stay. No COMMIT: the caller's transaction holds it.
CREATE SCHEMA pkg_nota_entrada_custo;
GRANT USAGE ON SCHEMA pkg_nota_entrada_custo TO torva_user;
CREATE FUNCTION pkg_nota_entrada_custo.gera_custo_titulo_pagar(p_sequencial_nota_entrada double precision,
  p_sequencial_titulo_pagar double precision, p_data_vencimento timestamp) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_valor numeric; v_total numeric; v_soma numeric := 0; v_ultimo numeric; r record;
BEGIN
  SELECT t.valor INTO v_valor FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar;
  SELECT sum(c.valor) INTO v_total FROM torva_mat.nota_entrada_custo c
   WHERE c.sequencial_nota_entrada = p_sequencial_nota_entrada;
  IF v_valor IS NULL OR coalesce(v_total, 0) = 0 THEN
    RETURN;
  END IF;
  DELETE FROM torva_fin.custo_titulo_pagar
   WHERE sequencial_titulo_pagar = p_sequencial_titulo_pagar AND origem = 'N';
  FOR r IN SELECT c.codigo_objeto_custo, c.codigo_empenho, c.valor FROM torva_mat.nota_entrada_custo c
            WHERE c.sequencial_nota_entrada = p_sequencial_nota_entrada
            ORDER BY c.codigo_objeto_custo, c.codigo_empenho LOOP
    v_ultimo := nextval('torva_fin.sq_custo_titulo_pagar');
    INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
           codigo_empenho, valor, origem)
    VALUES (v_ultimo, p_sequencial_titulo_pagar, r.codigo_objeto_custo, r.codigo_empenho,
            round(r.valor / v_total * v_valor, 2), 'N');
    v_soma := v_soma + round(r.valor / v_total * v_valor, 2);
  END LOOP;
  UPDATE torva_fin.custo_titulo_pagar SET valor = valor + (v_valor - v_soma)
   WHERE id_custo_titulo_pagar = v_ultimo;
END $$;

-- A distribution table's split written as cost lines of a title (origin "R"), the last line taking
-- what the rounding left. No COMMIT.
CREATE SCHEMA pkg_tabela_rateio_item;
GRANT USAGE ON SCHEMA pkg_tabela_rateio_item TO torva_user;
CREATE FUNCTION pkg_tabela_rateio_item.incluir_custo_titulo_pagar(p_id_tabela_rateio double precision,
  p_sequencial_titulo_pagar double precision) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_valor numeric; v_soma numeric := 0; v_ultimo numeric; r record;
BEGIN
  SELECT t.valor INTO v_valor FROM torva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar;
  IF v_valor IS NULL THEN
    RETURN;
  END IF;
  FOR r IN SELECT i.codigo_objeto_custo, i.codigo_empenho, i.percentual FROM torva_ger.tabela_rateio_item i
            WHERE i.id_tabela_rateio = p_id_tabela_rateio ORDER BY i.id_tabela_rateio_item LOOP
    v_ultimo := nextval('torva_fin.sq_custo_titulo_pagar');
    INSERT INTO torva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
           codigo_empenho, valor, origem)
    VALUES (v_ultimo, p_sequencial_titulo_pagar, r.codigo_objeto_custo, r.codigo_empenho,
            round(r.percentual / 100 * v_valor, 2), 'R');
    v_soma := v_soma + round(r.percentual / 100 * v_valor, 2);
  END LOOP;
  IF v_ultimo IS NOT NULL THEN
    UPDATE torva_fin.custo_titulo_pagar SET valor = valor + (v_valor - v_soma) WHERE id_custo_titulo_pagar = v_ultimo;
  END IF;
END $$;

-- The receipt texts of a payee's selected titles (the list of CLAUSULA_IN key 0): numbers, issue
-- dates, due dates and observations, joined by ", " (observations by " "); with a date, only the
-- titles paid on that day. The payee is the customer of a title with one, else its supplier.
CREATE FUNCTION pkg_titulo_pagar.titulos_recibo(p_codigo double precision, p_data timestamp)
RETURNS SETOF torva_fin.titulo_pagar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT t.* FROM torva_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT c.numero FROM torva.clausula_in c WHERE c.chave = 0)
     AND coalesce(t.codigo_cliente, t.codigo_fornecedor) = p_codigo
     AND (p_data IS NULL
          OR EXISTS (SELECT 1 FROM torva_fin.pagamento_titulo p
                      WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                        AND date_trunc('day', p.data_pagamento) = date_trunc('day', p_data))
          OR EXISTS (SELECT 1 FROM torva_fin.pagamento_fatura f
                      WHERE f.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                        AND date_trunc('day', f.data_pagamento) = date_trunc('day', p_data)))
   ORDER BY t.data_vencimento, t.sequencial_titulo_pagar
$$;
CREATE FUNCTION pkg_titulo_pagar.concatena_numero_titulo(p_codigo double precision, p_data timestamp) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT substr(string_agg(t.numero_titulo, ', '), 1, 4000) FROM pkg_titulo_pagar.titulos_recibo(p_codigo, p_data) t
$$;
CREATE FUNCTION pkg_titulo_pagar.concatena_data_emissao(p_codigo double precision, p_data timestamp) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT substr(string_agg(to_char(t.data_emissao, 'DD/MM/YYYY'), ', '), 1, 4000)
    FROM pkg_titulo_pagar.titulos_recibo(p_codigo, p_data) t
$$;
CREATE FUNCTION pkg_titulo_pagar.concatena_data_vencimento(p_codigo double precision, p_data timestamp) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT substr(string_agg(to_char(t.data_vencimento, 'DD/MM/YYYY'), ', '), 1, 4000)
    FROM pkg_titulo_pagar.titulos_recibo(p_codigo, p_data) t
$$;
CREATE FUNCTION pkg_titulo_pagar.concatena_obs_titulo_recibo(p_codigo double precision, p_data timestamp) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT substr(string_agg(t.observacao, ' '), 1, 4000) FROM pkg_titulo_pagar.titulos_recibo(p_codigo, p_data) t
   WHERE t.observacao IS NOT NULL
$$;

GRANT SELECT ON torva_fin.v_titulo_pagar TO torva_user;
GRANT EXECUTE ON FUNCTION torva_fin.valor_liquido_pagar(double precision), torva_fin.complemento_numero(text), torva.numero_br(numeric, integer),
  torva.mes_extenso(timestamp), pkg_titulo_receber.valor_aberto(double precision, timestamp),
  pkg_ocorrencia_pagar.permissao_usuario(double precision),
  pkg_ordem_compra_entregue.concatena_ordem_compra(double precision),
  pkg_nota_entrada_custo.gera_custo_titulo_pagar(double precision, double precision, timestamp),
  pkg_tabela_rateio_item.incluir_custo_titulo_pagar(double precision, double precision),
  pkg_titulo_pagar.titulos_recibo(double precision, timestamp),
  pkg_titulo_pagar.concatena_numero_titulo(double precision, timestamp),
  pkg_titulo_pagar.concatena_data_emissao(double precision, timestamp),
  pkg_titulo_pagar.concatena_data_vencimento(double precision, timestamp),
  pkg_titulo_pagar.concatena_obs_titulo_recibo(double precision, timestamp) TO torva_user;

-- The social-security payment code is the integer the clerk types.
ALTER TABLE torva_rh.parametro_pagamento_inss ALTER COLUMN codigo TYPE numeric USING codigo::numeric;
