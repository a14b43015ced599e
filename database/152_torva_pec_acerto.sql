-- Contract prices, hedges and settlements of cattle purchase orders: the price indicators of the
-- raw-material contracts and the values an order's release stored, the hedge contracts and their use
-- by orders, the links of orders to sales contracts, the settlements' payment forms, the holidays
-- that business days skip, and the ledger accounts and commitments a payment form points at.
-- Tables another file may have made already are made here only when missing, and their columns
-- added when missing, so the files can be loaded in either shape.
SET ROLE :"owner";

-- Holidays of a company (codigo_empresa NULL: of every company). Business days are Monday to
-- Friday outside these dates.
CREATE TABLE IF NOT EXISTS torva.feriado (
  data           timestamp(0) NOT NULL,
  codigo_empresa numeric,
  descricao      varchar(100)
);
CREATE INDEX IF NOT EXISTS feriado_data ON torva.feriado (data);

-- Purchase regions of raw material and the price indicators published per day, state and region.
CREATE TABLE IF NOT EXISTS torva_pec.regiao_compra_materia_prima (
  id_regiao_compra_materia_prima numeric PRIMARY KEY
);
ALTER TABLE torva_pec.regiao_compra_materia_prima ADD COLUMN IF NOT EXISTS descricao varchar(100);
CREATE TABLE IF NOT EXISTS torva_pec.indice_preco_mp (
  id_indice_preco_mp numeric PRIMARY KEY,
  descricao          varchar(100) NOT NULL
);
CREATE TABLE IF NOT EXISTS torva_pec.indice_preco_mp_movimento (
  id_indice_preco_mp_movimento   numeric PRIMARY KEY,
  id_indice_preco_mp             numeric NOT NULL REFERENCES torva_pec.indice_preco_mp,
  data_indicador                 timestamp(0) NOT NULL,
  uf                             varchar(2),
  valor_macho                    numeric,
  valor_femea                    numeric,
  id_regiao_compra_materia_prima numeric
);
CREATE INDEX IF NOT EXISTS indice_preco_mp_movimento_data
  ON torva_pec.indice_preco_mp_movimento (id_indice_preco_mp, data_indicador);
-- The indicators a contract follows (a region restricts the indicator to that region's values).
CREATE TABLE IF NOT EXISTS torva_pec.contrato_mp_indice_preco_mp (
  id_contrato_mp                 numeric NOT NULL REFERENCES torva_pec.contrato_mp,
  id_indice_mp                   numeric NOT NULL REFERENCES torva_pec.indice_preco_mp,
  id_regiao_compra_materia_prima numeric
);
ALTER TABLE torva_pec.contrato_mp
  ADD COLUMN IF NOT EXISTS ajuste_preco_macho_aprazo     numeric,
  ADD COLUMN IF NOT EXISTS tp_ajuste_preco_macho_aprazo  varchar(1),
  ADD COLUMN IF NOT EXISTS acrescimo_percentual_funrural numeric;

-- The indicator values an order's settlement release priced it with.
CREATE SEQUENCE IF NOT EXISTS torva_pec.sq_ordem_compra_gado_indicador;
CREATE TABLE IF NOT EXISTS torva_pec.ordem_compra_gado_indicador (
  id_ordem_compra_gado_indicador numeric PRIMARY KEY
);
ALTER TABLE torva_pec.ordem_compra_gado_indicador
  ADD COLUMN IF NOT EXISTS id_indice_preco_mp_movimento   numeric,
  ADD COLUMN IF NOT EXISTS data_indicador                 timestamp(0),
  ADD COLUMN IF NOT EXISTS id_regiao_compra_materia_prima numeric,
  ADD COLUMN IF NOT EXISTS uf                             varchar(2),
  ADD COLUMN IF NOT EXISTS valor_macho                    numeric,
  ADD COLUMN IF NOT EXISTS valor_femea                    numeric,
  ADD COLUMN IF NOT EXISTS id_ordem_compra_gado           numeric;
CREATE INDEX IF NOT EXISTS ordem_compra_gado_indicador_ordem
  ON torva_pec.ordem_compra_gado_indicador (id_ordem_compra_gado);

-- Hedge contracts of a raiser (as supplier), their negotiations ('L' released hedges are offered)
-- and the arrobas each order takes of a negotiation.
CREATE TABLE IF NOT EXISTS torva_pec.contrato_hedge (
  id_contrato_hedge numeric PRIMARY KEY,
  codigo_hedge      varchar(30),
  situacao_hedge    varchar(1),
  codigo_fornecedor numeric
);
CREATE TABLE IF NOT EXISTS torva_pec.contrato_hedge_negociado (
  id_contrato_hedge_negociado numeric PRIMARY KEY,
  id_contrato_hedge           numeric NOT NULL REFERENCES torva_pec.contrato_hedge,
  observacao                  varchar(4000),
  data_trava                  timestamp(0),
  valor_arroba                numeric,
  valor_arroba_liberado       numeric,
  peso_arroba_por_contrato    numeric,
  quantidade_contratos        numeric
);
CREATE SEQUENCE IF NOT EXISTS torva_pec.sq_contrato_hedge_negociado_oc;
CREATE TABLE IF NOT EXISTS torva_pec.contrato_hedge_negociado_oc (
  id_contrato_hedge_negociado_oc numeric PRIMARY KEY,
  id_contrato_hedge_negociado    numeric NOT NULL REFERENCES torva_pec.contrato_hedge_negociado,
  id_ordem_compra_gado           numeric NOT NULL,
  peso_utilizado                 numeric
);
CREATE INDEX IF NOT EXISTS contrato_hedge_negociado_oc_ordem
  ON torva_pec.contrato_hedge_negociado_oc (id_ordem_compra_gado);
CREATE INDEX IF NOT EXISTS contrato_hedge_negociado_oc_neg
  ON torva_pec.contrato_hedge_negociado_oc (id_contrato_hedge_negociado);

-- Sales (production) contracts and the orders linked to them.
CREATE TABLE IF NOT EXISTS torva_pcp.contrato (
  id_contrato numeric PRIMARY KEY
);
ALTER TABLE torva_pcp.contrato
  ADD COLUMN IF NOT EXISTS descricao                 varchar(200),
  ADD COLUMN IF NOT EXISTS data_contrato             timestamp(0),
  ADD COLUMN IF NOT EXISTS valor                     numeric,
  ADD COLUMN IF NOT EXISTS codigo_indice             numeric,
  ADD COLUMN IF NOT EXISTS situacao                  numeric(1),
  ADD COLUMN IF NOT EXISTS tipo                      varchar(1),
  ADD COLUMN IF NOT EXISTS id_entidade_cliente       numeric,
  ADD COLUMN IF NOT EXISTS id_entidade_representante numeric;
-- The mask a currency's values are shown with (",0.00" when none).
ALTER TABLE torva_fin.indice ADD COLUMN IF NOT EXISTS mascara_moeda varchar(30);
CREATE SEQUENCE IF NOT EXISTS torva_pec.sq_ordem_compra_gado_contrato;
CREATE TABLE IF NOT EXISTS torva_pec.ordem_compra_gado_contrato (
  id_ordem_compra_gado_contrato numeric PRIMARY KEY,
  id_ordem_compra_gado          numeric NOT NULL,
  id_contrato                   numeric NOT NULL
);
CREATE INDEX IF NOT EXISTS ordem_compra_gado_contrato_ordem
  ON torva_pec.ordem_compra_gado_contrato (id_ordem_compra_gado);

-- Settlements with the raiser (made outside this library) and how each is paid.
ALTER TABLE torva_pec.acerto
  ADD COLUMN IF NOT EXISTS data                    timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario                 varchar(30),
  ADD COLUMN IF NOT EXISTS id_propriedade_rural    numeric,
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric,
  ADD COLUMN IF NOT EXISTS valor_bruto             numeric,
  ADD COLUMN IF NOT EXISTS icms_origem             numeric,
  ADD COLUMN IF NOT EXISTS aliquota_funrural       numeric,
  ADD COLUMN IF NOT EXISTS valor_adiantamento      numeric,
  ADD COLUMN IF NOT EXISTS valor_funrural          numeric,
  ADD COLUMN IF NOT EXISTS valor_liquido           numeric,
  ADD COLUMN IF NOT EXISTS valor_despesas          numeric,
  ADD COLUMN IF NOT EXISTS situacao_acerto         varchar(1),
  ADD COLUMN IF NOT EXISTS data_icms               timestamp(0),
  ADD COLUMN IF NOT EXISTS cidade_icms             varchar(60),
  ADD COLUMN IF NOT EXISTS especie_icms            varchar(30),
  ADD COLUMN IF NOT EXISTS documento_icms          varchar(4000),
  ADD COLUMN IF NOT EXISTS serie_icms              varchar(10);
CREATE SEQUENCE IF NOT EXISTS torva_pec.sq_acerto_forma_pagamento;
CREATE TABLE IF NOT EXISTS torva_pec.acerto_forma_pagamento (
  id_acerto_forma_pagamento numeric PRIMARY KEY,
  id_acerto                 numeric NOT NULL REFERENCES torva_pec.acerto,
  codigo_forma_pagamento    numeric,
  sequencial_especie_titulo numeric,
  data                      timestamp(0),
  percentagem               numeric,
  valor                     numeric,
  codigo_empenho            varchar(30),
  situacao_pagamento        varchar(1),
  sequencial_titulo_pagar   numeric
);
CREATE INDEX IF NOT EXISTS acerto_forma_pagamento_acerto ON torva_pec.acerto_forma_pagamento (id_acerto);

-- Lots, their carcasses and the producers' invoices, as the contract prices and settlements read
-- them; the lot's closing of its slaughter (data_encerramento) allows hedges.
ALTER TABLE torva_pec.lote_abate ADD COLUMN IF NOT EXISTS data_encerramento timestamp(0);
ALTER TABLE torva_pec.carcaca_pesagem
  ADD COLUMN IF NOT EXISTS item  numeric,
  ADD COLUMN IF NOT EXISTS peso1 numeric,
  ADD COLUMN IF NOT EXISTS peso2 numeric;
ALTER TABLE torva_pec.nota_fiscal_produtor
  ADD COLUMN IF NOT EXISTS id_lote_abate numeric,
  ADD COLUMN IF NOT EXISTS numero_nota   varchar(20);
ALTER TABLE torva_mat.nota_entrada ADD COLUMN IF NOT EXISTS situacao varchar(1);
-- Taxes of an entry invoice (tipo_imposto 5 IRRF, 11 CSLL; tipo_tributacao 1 credited).
CREATE TABLE IF NOT EXISTS torva_mat.tributacao_entrada (
  sequencial_nota_entrada numeric NOT NULL
);
ALTER TABLE torva_mat.tributacao_entrada
  ADD COLUMN IF NOT EXISTS tipo_imposto    numeric,
  ADD COLUMN IF NOT EXISTS tipo_tributacao numeric,
  ADD COLUMN IF NOT EXISTS valor_imposto   numeric;

-- Price tables priced by the negotiated days; the commitments of settlements by transfer, and the
-- group of commitments a payment form offers.
ALTER TABLE torva_pec.preco_originacao ADD COLUMN IF NOT EXISTS utiliza_preco_dias_prazo numeric(1);
ALTER TABLE torva_pec.parametros ADD COLUMN IF NOT EXISTS empenho_transferencia varchar(30);
ALTER TABLE torva.config_torva ADD COLUMN IF NOT EXISTS grupo_empenho numeric;

-- Commitments (cost commitments of the finance module); with the unified chart of accounts a
-- commitment's code is a ledger account.
CREATE TABLE IF NOT EXISTS torva_ger.empenho (
  codigo_empenho varchar(30) PRIMARY KEY
);
ALTER TABLE torva_ger.empenho
  ADD COLUMN IF NOT EXISTS descricao               varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_grupo_empenho    numeric,
  ADD COLUMN IF NOT EXISTS ativo                   numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_empenho_financeiro numeric(1);

-- Ledger accounts of a company and the branches of a company.
CREATE TABLE IF NOT EXISTS torva_fis.conta_contabil (
  codigo_empresa numeric NOT NULL,
  conta          varchar(30) NOT NULL,
  PRIMARY KEY (codigo_empresa, conta)
);
ALTER TABLE torva_fis.conta_contabil
  ADD COLUMN IF NOT EXISTS descricao   varchar(100),
  ADD COLUMN IF NOT EXISTS conta_mae   varchar(30);
CREATE TABLE IF NOT EXISTS torva_fis.filial (
  codigo_empresa        numeric NOT NULL,
  codigo_empresa_filial numeric NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);

GRANT SELECT ON torva.feriado, torva_pec.regiao_compra_materia_prima, torva_pec.indice_preco_mp,
  torva_pec.indice_preco_mp_movimento, torva_pec.contrato_mp_indice_preco_mp, torva_pec.contrato_hedge,
  torva_pec.contrato_hedge_negociado, torva_pcp.contrato, torva_mat.tributacao_entrada, torva_ger.empenho,
  torva_fis.conta_contabil, torva_fis.filial TO torva_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON torva_pec.ordem_compra_gado_indicador,
  torva_pec.contrato_hedge_negociado_oc, torva_pec.ordem_compra_gado_contrato,
  torva_pec.acerto_forma_pagamento TO torva_user;
GRANT SELECT ON torva_pec.acerto, torva_pec.lote_abate, torva_pec.carcaca_pesagem, torva_pec.nota_fiscal_produtor
  TO torva_user;
GRANT UPDATE ON torva_pec.lote_abate_preco TO torva_user;
-- An attach locks the negotiation (SELECT ... FOR UPDATE); its key is never changed.
GRANT UPDATE (id_contrato_hedge_negociado) ON torva_pec.contrato_hedge_negociado TO torva_user;
GRANT USAGE, SELECT ON torva_pec.sq_ordem_compra_gado_indicador, torva_pec.sq_contrato_hedge_negociado_oc,
  torva_pec.sq_ordem_compra_gado_contrato, torva_pec.sq_acerto_forma_pagamento TO torva_user;
