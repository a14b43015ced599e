-- Contract prices, hedges and settlements of cattle purchase orders: the price indicators of the
-- raw-material contracts and the values an order's release stored, the hedge contracts and their use
-- by orders, the links of orders to sales contracts, the settlements' payment forms and the holidays
-- that business days skip. The commitments, ledger accounts and branches a payment form points at
-- are the payable titles' (331_titulos_apoio.sql); 342_pkg_acerto.sql extends them.
SET ROLE :"owner";

-- Holidays of a company (codigo_empresa NULL: of every company). Business days are Monday to
-- Friday outside these dates.
CREATE TABLE torva.feriado (
  data           timestamp(0) NOT NULL,
  codigo_empresa numeric,
  descricao      varchar(100)
);
CREATE INDEX feriado_data ON torva.feriado (data);

-- The price indicators of raw material published per day, state and purchase region.
CREATE TABLE torva_pec.indice_preco_mp (
  id_indice_preco_mp numeric PRIMARY KEY,
  descricao          varchar(100) NOT NULL
);
CREATE TABLE torva_pec.indice_preco_mp_movimento (
  id_indice_preco_mp_movimento   numeric PRIMARY KEY,
  id_indice_preco_mp             numeric NOT NULL REFERENCES torva_pec.indice_preco_mp,
  data_indicador                 timestamp(0) NOT NULL,
  uf                             varchar(2),
  valor_macho                    numeric,
  valor_femea                    numeric,
  id_regiao_compra_materia_prima numeric
);
CREATE INDEX indice_preco_mp_movimento_data
  ON torva_pec.indice_preco_mp_movimento (id_indice_preco_mp, data_indicador);
-- The indicators a contract follows (a region restricts the indicator to that region's values).
CREATE TABLE torva_pec.contrato_mp_indice_preco_mp (
  id_contrato_mp                 numeric NOT NULL REFERENCES torva_pec.contrato_mp,
  id_indice_mp                   numeric NOT NULL REFERENCES torva_pec.indice_preco_mp,
  id_regiao_compra_materia_prima numeric
);
ALTER TABLE torva_pec.contrato_mp
  ADD COLUMN IF NOT EXISTS ajuste_preco_macho_aprazo     numeric,
  ADD COLUMN IF NOT EXISTS tp_ajuste_preco_macho_aprazo  varchar(1),
  ADD COLUMN IF NOT EXISTS acrescimo_percentual_funrural numeric;

-- The indicator values an order's settlement release priced it with.
CREATE SEQUENCE torva_pec.sq_ordem_compra_gado_indicador;
CREATE TABLE torva_pec.ordem_compra_gado_indicador (
  id_ordem_compra_gado_indicador numeric PRIMARY KEY,
  id_indice_preco_mp_movimento   numeric NOT NULL,
  data_indicador                 timestamp(0),
  id_regiao_compra_materia_prima numeric,
  uf                             varchar(2),
  valor_macho                    numeric,
  valor_femea                    numeric,
  id_ordem_compra_gado           numeric NOT NULL
);
CREATE INDEX ordem_compra_gado_indicador_ordem
  ON torva_pec.ordem_compra_gado_indicador (id_ordem_compra_gado);

-- Hedge contracts of a raiser (as supplier), their negotiations ('L' released hedges are offered)
-- and the arrobas each order takes of a negotiation.
CREATE TABLE torva_pec.contrato_hedge (
  id_contrato_hedge numeric PRIMARY KEY,
  codigo_hedge      varchar(30),
  situacao_hedge    varchar(1),
  codigo_fornecedor numeric
);
CREATE TABLE torva_pec.contrato_hedge_negociado (
  id_contrato_hedge_negociado numeric PRIMARY KEY,
  id_contrato_hedge           numeric NOT NULL REFERENCES torva_pec.contrato_hedge,
  observacao                  varchar(4000),
  data_trava                  timestamp(0),
  valor_arroba                numeric,
  valor_arroba_liberado       numeric,
  peso_arroba_por_contrato    numeric,
  quantidade_contratos        numeric
);
CREATE SEQUENCE torva_pec.sq_contrato_hedge_negociado_oc;
CREATE TABLE torva_pec.contrato_hedge_negociado_oc (
  id_contrato_hedge_negociado_oc numeric PRIMARY KEY,
  id_contrato_hedge_negociado    numeric NOT NULL REFERENCES torva_pec.contrato_hedge_negociado,
  id_ordem_compra_gado           numeric NOT NULL,
  peso_utilizado                 numeric
);
CREATE INDEX contrato_hedge_negociado_oc_ordem
  ON torva_pec.contrato_hedge_negociado_oc (id_ordem_compra_gado);
CREATE INDEX contrato_hedge_negociado_oc_neg
  ON torva_pec.contrato_hedge_negociado_oc (id_contrato_hedge_negociado);

-- The orders linked to sales contracts (TORVA_PCP.CONTRATO); a currency's values are shown with
-- its mask (",0.00" when none).
ALTER TABLE torva_fin.indice ADD COLUMN IF NOT EXISTS mascara_moeda varchar(30);
CREATE SEQUENCE torva_pec.sq_ordem_compra_gado_contrato;
CREATE TABLE torva_pec.ordem_compra_gado_contrato (
  id_ordem_compra_gado_contrato numeric PRIMARY KEY,
  id_ordem_compra_gado          numeric NOT NULL,
  id_contrato                   numeric NOT NULL
);
CREATE INDEX ordem_compra_gado_contrato_ordem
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
CREATE SEQUENCE torva_pec.sq_acerto_forma_pagamento;
CREATE TABLE torva_pec.acerto_forma_pagamento (
  id_acerto_forma_pagamento numeric PRIMARY KEY,
  id_acerto                 numeric NOT NULL REFERENCES torva_pec.acerto,
  codigo_forma_pagamento    numeric,
  sequencial_especie_titulo numeric,
  data                      timestamp(0),
  percentagem               numeric,
  valor                     numeric,
  codigo_empenho            numeric,
  situacao_pagamento        varchar(1),
  sequencial_titulo_pagar   numeric
);
CREATE INDEX acerto_forma_pagamento_acerto ON torva_pec.acerto_forma_pagamento (id_acerto);

-- Carcasses numbered per lot, and the producers' invoices of a lot, as the settlements read them.
ALTER TABLE torva_pec.carcaca_pesagem ADD COLUMN IF NOT EXISTS item numeric;
ALTER TABLE torva_pec.nota_fiscal_produtor
  ADD COLUMN IF NOT EXISTS id_lote_abate numeric,
  ADD COLUMN IF NOT EXISTS numero_nota   varchar(20);
ALTER TABLE torva_mat.nota_entrada ADD COLUMN IF NOT EXISTS situacao varchar(1);
-- The commitment of settlements by transfer, and the group of commitments a payment form offers.
ALTER TABLE torva_pec.parametros ADD COLUMN IF NOT EXISTS empenho_transferencia numeric;
ALTER TABLE torva.config_torva ADD COLUMN IF NOT EXISTS grupo_empenho numeric;

GRANT SELECT ON torva.feriado, torva_pec.indice_preco_mp, torva_pec.indice_preco_mp_movimento,
  torva_pec.contrato_mp_indice_preco_mp, torva_pec.contrato_hedge, torva_pec.contrato_hedge_negociado TO torva_user;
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
