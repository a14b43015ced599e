-- Schema TORVA_MAT: the registry of outside APIs and their resources, and the integration log.
SET ROLE :"owner";

-- One row per outside API. The password is kept as the ERP's other programs maintain it; the
-- library reads it only to authenticate and never logs or shows it.
CREATE TABLE torva_mat.integracao_api (
  id_integracao_api numeric PRIMARY KEY,
  nome              varchar(100) NOT NULL,
  url               varchar(500),
  usuario           varchar(200),
  senha             varchar(200),
  dominio           varchar(200),
  id_integracao_api_principal numeric REFERENCES torva_mat.integracao_api
);
CREATE SEQUENCE torva_mat.sq_integracao_api;

-- Resources of an API: the service path (stored_procedure) and the last integration's moment
-- and short result.
CREATE TABLE torva_mat.integracao_recurso (
  id_integracao_recurso numeric PRIMARY KEY,
  id_integracao_api     numeric NOT NULL REFERENCES torva_mat.integracao_api,
  nome_recurso          varchar(100) NOT NULL,
  stored_procedure      varchar(500),
  frequencia            numeric,
  id_job                numeric,
  resolve_automatico    numeric(1),
  ponteiro_integracao   timestamp(0),
  ultima_mensagem       varchar(200)
);
CREATE INDEX integracao_recurso_api ON torva_mat.integracao_recurso (id_integracao_api);
CREATE SEQUENCE torva_mat.sq_integracao_recurso;

-- One row per call to an outside API. An open row (resolve_integracao 1) is resolved by the next
-- row of the same resource, identifier and key, whose key goes into id_resolve_integracao (no
-- foreign key: the earlier rows point at the new key before the new row is inserted). The resource
-- has no foreign key either: a call made before its resource was found is logged under resource 0.
CREATE TABLE torva_mat.integracao_log (
  id_integracao_log     numeric PRIMARY KEY,
  id_integracao_recurso numeric NOT NULL,
  timestamp_log         timestamp(0) NOT NULL,
  identificador         varchar(200),
  chave                 varchar(200),
  situacao              varchar(100),
  json_envio            text,
  json_retorno          text,
  mensagem_retorno      text,
  resolve_integracao    numeric(1) NOT NULL DEFAULT 0,
  id_resolve_integracao numeric
);
CREATE INDEX integracao_log_aberto ON torva_mat.integracao_log (id_integracao_recurso, chave)
  WHERE resolve_integracao = 1;
-- The database user of the session that wrote the row (stamped by the server).
ALTER TABLE torva_mat.integracao_log ADD COLUMN IF NOT EXISTS usuario varchar(128);
CREATE SEQUENCE torva_mat.sq_integracao_log;

-- The log and the resources' last integration are written only by PKG_INTEGRACAO_LOG.INSERIR_LOG.
GRANT SELECT ON torva_mat.integracao_api, torva_mat.integracao_recurso, torva_mat.integracao_log TO torva_user;
GRANT USAGE, SELECT ON torva_mat.sq_integracao_api, torva_mat.sq_integracao_recurso TO torva_user;
GRANT USAGE ON torva_mat.sq_integracao_log TO torva_user;

-- Entry invoices; the purchase order's invoices name it.
CREATE TABLE torva_mat.nota_entrada (
  sequencial_nota_entrada numeric PRIMARY KEY,
  id_ordem_compra_gado    numeric,
  tipo_nota               varchar(1),
  id_entidade_fornecedor  numeric,
  numero_nota             numeric
);
CREATE INDEX nota_entrada_ordem ON torva_mat.nota_entrada (id_ordem_compra_gado);

-- Warehouses (terceiros 2 = stock held for a third party, related to that entity) and their
-- addresses.
CREATE TABLE torva_mat.almoxarifado (
  codigo_almoxarifado     numeric PRIMARY KEY,
  descricao               varchar(60) NOT NULL,
  terceiros               numeric(1) NOT NULL DEFAULT 0,
  id_entidade_relacionada numeric
);
CREATE TABLE torva_mat.endereco_almoxarifado (
  id_endereco_almoxarifado numeric PRIMARY KEY,
  codigo_almoxarifado      numeric NOT NULL REFERENCES torva_mat.almoxarifado,
  descricao                varchar(60)
);
CREATE VIEW torva_mat.v_almoxarifado AS
  SELECT a.codigo_almoxarifado, a.descricao, a.terceiros, a.id_entidade_relacionada
    FROM torva_mat.almoxarifado a;

GRANT SELECT ON torva_mat.nota_entrada, torva_mat.almoxarifado, torva_mat.endereco_almoxarifado,
  torva_mat.v_almoxarifado TO torva_user;

-- Payment forms of purchases: cash ('VI') or term ('PR') with its number of days.
CREATE TABLE torva_mat.forma_pagamento (
  codigo_forma_pagamento numeric PRIMARY KEY,
  descricao              varchar(60) NOT NULL,
  data                   timestamp(0),
  dias                   numeric,
  tipo                   varchar(2) CHECK (tipo IN ('VI', 'PR'))
);

GRANT SELECT ON torva_mat.forma_pagamento TO torva_user;

-- Payable titles: suppliers, the invoice's total and its due dates (each paid by a title).
CREATE TABLE torva_mat.fornecedor (
  codigo_fornecedor   numeric PRIMARY KEY,
  razao_social        varchar(100) NOT NULL,
  nome_fantasia       varchar(100),
  situacao            varchar(1) NOT NULL DEFAULT 'A',
  id_entidade         numeric,
  cgc                 varchar(20),
  tipo_pessoa         varchar(1),
  endereco            varchar(100),
  numero              varchar(10),
  cidade              varchar(60),
  uf                  varchar(2),
  fone                varchar(30),
  codigo_banco        numeric,
  codigo_agencia      varchar(10),
  digito_agencia      varchar(2),
  conta_corrente      varchar(20),
  digito_conta_corrente varchar(2)
);
ALTER TABLE torva_mat.nota_entrada
  ADD COLUMN valor_total  numeric,
  ADD COLUMN data_entrada timestamp(0),
  ADD COLUMN data_emissao timestamp(0),
  ADD COLUMN especie      varchar(10),
  ADD COLUMN serie        varchar(5);
CREATE TABLE torva_mat.vencimentos_nota (
  sequencial_nota_entrada numeric NOT NULL REFERENCES torva_mat.nota_entrada,
  sequencial_titulo_pagar numeric NOT NULL,
  data_vencimento         timestamp(0),
  valor_pago              numeric,
  PRIMARY KEY (sequencial_nota_entrada, sequencial_titulo_pagar)
);
GRANT SELECT ON torva_mat.fornecedor TO torva_user;
GRANT SELECT, DELETE ON torva_mat.vencimentos_nota TO torva_user;

-- States, with the ICMS rate of cattle; the taxes of an entry invoice.
CREATE TABLE torva_mat.estado (
  uf                 varchar(2) PRIMARY KEY,
  descricao          varchar(60) NOT NULL,
  aliquota_icms_gado numeric
);
CREATE TABLE torva_mat.tributacao_entrada (
  sequencial_nota_entrada numeric NOT NULL,
  tipo_imposto            numeric NOT NULL,
  tipo_tributacao         numeric NOT NULL,
  valor_imposto           numeric,
  PRIMARY KEY (sequencial_nota_entrada, tipo_imposto, tipo_tributacao)
);
-- The supplier's payment data (the raiser's bank account, slip or PIX key); bank, branch and
-- account are numbers.
ALTER TABLE torva_mat.fornecedor
  ALTER COLUMN codigo_agencia TYPE numeric USING nullif(regexp_replace(codigo_agencia, '[^0-9]', '', 'g'), '')::numeric,
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor numeric,
  ADD COLUMN IF NOT EXISTS tipo_conta                numeric(1),
  ADD COLUMN IF NOT EXISTS forma_lancamento          varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_chave                varchar(2),
  ADD COLUMN IF NOT EXISTS chave_pix                 varchar(100);
GRANT SELECT ON torva_mat.estado, torva_mat.tributacao_entrada TO torva_user;
GRANT UPDATE ON torva_mat.fornecedor TO torva_user;

-- The entry invoice's company, supplier and electronic document (the order's ICMS guides).
ALTER TABLE torva_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS codigo_empresa    numeric,
  ADD COLUMN IF NOT EXISTS codigo_fornecedor numeric,
  ADD COLUMN IF NOT EXISTS id_nota_fiscal    numeric;
