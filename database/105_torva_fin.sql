-- Schema TORVA_FIN: cities, postal codes and currencies.
SET ROLE :"owner";

-- A city has its key and its code; postal codes name the city by its code.
CREATE TABLE torva_fin.cidade (
  id_cidade numeric PRIMARY KEY,
  codigo    numeric NOT NULL UNIQUE,
  descricao varchar(60) NOT NULL,
  uf        varchar(2) NOT NULL
);

CREATE TABLE torva_fin.cep (
  cep           varchar(9) PRIMARY KEY,
  codigo_cidade numeric NOT NULL REFERENCES torva_fin.cidade (codigo),
  logradouro    varchar(100),
  uf            varchar(2)
);

-- Currencies and price indexes; the purchase order names its currency here.
CREATE TABLE torva_fin.indice (
  codigo_indice numeric PRIMARY KEY,
  descricao     varchar(60) NOT NULL
);
-- The national currency, the default of every new order: an order's currency must exist for the
-- order to be listed.
INSERT INTO torva_fin.indice (codigo_indice, descricao) VALUES (1, 'Real');

-- Banks.
CREATE TABLE torva_fin.banco (
  codigo_banco numeric PRIMARY KEY,
  nome         varchar(60) NOT NULL
);

-- Species of payable titles: an order's payment term names the species of the title that pays it.
CREATE TABLE torva_fin.especie_titulo (
  sequencial_especie_titulo numeric PRIMARY KEY,
  codigo_especie            varchar(10) NOT NULL UNIQUE,
  descricao                 varchar(60)
);

GRANT SELECT ON torva_fin.cidade, torva_fin.cep, torva_fin.indice, torva_fin.banco, torva_fin.especie_titulo
  TO torva_user;

-- The postal-code lookup adds the cities and postal codes the service knows and the ERP does not:
-- a city carries its municipality code, a postal code (stored with its dash) its district. New
-- city ids come from the sequence, above the ids already in use.
ALTER TABLE torva_fin.cidade ADD COLUMN codigo_municipio_ibge numeric;
ALTER TABLE torva_fin.cep ADD COLUMN bairro varchar(100);
CREATE SEQUENCE torva_fin.sq_cidade START WITH 100000;
GRANT INSERT ON torva_fin.cidade, torva_fin.cep TO torva_user;
GRANT USAGE ON SEQUENCE torva_fin.sq_cidade TO torva_user;


-- Payable titles ------------------------------------------------------------------------------
-- What a company owes a supplier by a due date, its cost lines, species rights, approvals,
-- occurrences and payments, and the index rates the amounts are converted by.

ALTER TABLE torva_fin.indice
  ADD COLUMN mascara varchar(30),
  ADD COLUMN cifra   varchar(10);
ALTER TABLE torva_fin.especie_titulo
  ADD COLUMN necessita_aprovacao            numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN obrigatorio_rateio_custo_pagar numeric(1) NOT NULL DEFAULT 0;

-- The value of an index on a day (a currency's rate in national currency).
CREATE TABLE torva_fin.cotacao_indice (
  codigo_indice numeric NOT NULL REFERENCES torva_fin.indice,
  data          timestamp(0) NOT NULL,
  valor         numeric NOT NULL,
  PRIMARY KEY (codigo_indice, data)
);

-- The species each database user may use.
CREATE TABLE torva_fin.especie_titulo_usuario (
  id_especie_titulo numeric NOT NULL REFERENCES torva_fin.especie_titulo,
  usuario           varchar(30) NOT NULL,
  PRIMARY KEY (id_especie_titulo, usuario)
);

-- Finance parameters per company.
CREATE TABLE torva_fin.parametros (
  codigo_empresa                 numeric PRIMARY KEY,
  codigo_empresa_local_tit_pagar numeric,
  dias_vencimento_futuro_pagar   numeric,
  altera_titulo_pagar            numeric(1) NOT NULL DEFAULT 0,
  qtde_aprovacao_financeira      numeric,
  ocorrencia_adiantamento        numeric
);

-- Customers of the plant: paid through a title; the tax-registry lookup reads the state
-- registration stored for a document.
CREATE TABLE torva_fin.cliente (
  codigo_cliente numeric PRIMARY KEY,
  razao_social   varchar(100),
  inscricao_estadual varchar(20),
  cgc            varchar(20),
  tipo_pessoa    varchar(1),
  endereco       varchar(100),
  numero         varchar(10),
  cidade         varchar(60),
  uf             varchar(2),
  fone           varchar(30)
);

-- Contracts and their types (FO supplier, DP expense, CG working capital...).
CREATE TABLE torva_fin.tipo_contrato (
  id_tipo_contrato numeric PRIMARY KEY,
  descricao        varchar(60),
  tipo             varchar(2) NOT NULL
);
CREATE TABLE torva_fin.contrato (
  id_contrato       numeric PRIMARY KEY,
  id_tipo_contrato  numeric NOT NULL REFERENCES torva_fin.tipo_contrato,
  codigo_fornecedor numeric,
  descricao         varchar(100)
);

-- Agencies and accounts of the plant's banks.
CREATE TABLE torva_fin.agencia (
  sequencial_agencia numeric PRIMARY KEY,
  codigo_banco       numeric NOT NULL REFERENCES torva_fin.banco,
  codigo_agencia     varchar(10),
  nome               varchar(60)
);
CREATE TABLE torva_fin.conta_corrente (
  sequencial_conta_corrente numeric PRIMARY KEY,
  sequencial_agencia        numeric NOT NULL REFERENCES torva_fin.agencia,
  numero_conta              varchar(20),
  nome                      varchar(60)
);

-- Registered bank accounts of an entity, naming the entity they pay in favour of.
CREATE TABLE torva_fin.conta_corrente_entidade (
  id_conta_corrente_entidade numeric PRIMARY KEY,
  id_entidade                numeric NOT NULL,
  id_entidade_favorecido     numeric,
  codigo_banco               numeric,
  codigo_agencia             varchar(10),
  conta_corrente             varchar(20)
);

-- Supplier advances (the payable title of an advance names one).
CREATE TABLE torva_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor numeric PRIMARY KEY,
  codigo_fornecedor          numeric,
  valor_adiantamento         numeric
);

CREATE SEQUENCE torva_fin.sq_titulo_pagar;
CREATE TABLE torva_fin.titulo_pagar (
  sequencial_titulo_pagar       numeric PRIMARY KEY,
  codigo_objeto_custo           numeric,
  codigo_empenho                numeric,
  codigo_fornecedor             numeric,
  data_emissao                  timestamp(0),
  data_vencimento_original      timestamp(0),
  data_vencimento               timestamp(0),
  valor                         numeric,
  numero_titulo                 varchar(30),
  multa                         numeric,
  mora_diaria                   numeric,
  desconto                      numeric,
  data_desconto                 timestamp(0),
  data_baixa                    timestamp(0),
  valor_pago                    numeric DEFAULT 0,
  sequencial_especie_titulo     numeric REFERENCES torva_fin.especie_titulo,
  origem                        varchar(1),
  justificativa                 varchar(2000),
  usuario_baixa                 varchar(30),
  abatimento                    numeric,
  despesas                      numeric,
  codigo_empresa                numeric,
  codigo_indice                 numeric REFERENCES torva_fin.indice,
  numero_titulo_banco           varchar(30),
  codigo_tipo_baixa             numeric,
  numero_recno_dataflex         numeric,
  codigo_usuario                numeric,
  codigo_banco                  numeric,
  desconto_diario               numeric,
  sequencial_nota_entrada       numeric,
  juros_multa                   numeric,
  juros_mora                    numeric,
  finalidade_cheque             varchar(100),
  observacao                    varchar(4000),
  finalidade_titulo             varchar(100),
  codigo_representante          numeric,
  codigo_cliente                numeric REFERENCES torva_fin.cliente,
  pedido_cheque                 numeric(1) DEFAULT 0,
  codigo_banco_fornecedor       numeric,
  codigo_agencia_fornecedor     varchar(10),
  digito_agencia_fornecedor     varchar(2),
  conta_corrente_fornecedor     varchar(20),
  digito_conta_fornecedor       varchar(2),
  nosso_numero                  varchar(30),
  ano_nosso_numero              numeric,
  status_pagfor                 varchar(10),
  data_baixa_pagfor             timestamp(0),
  carteira                      varchar(10),
  valor_documento               numeric,
  fator_vencimento              varchar(10),
  modalidade_pagamento          varchar(2),
  campo_livre                   varchar(50),
  finalidade_doc                varchar(10),
  digito_codigo_barra           varchar(2),
  tipo_documento                varchar(10),
  usuario_aprovacao_pagto       varchar(30),
  data_aprovacao_pagto          timestamp(0),
  instrucao                     varchar(100),
  id_contrato                   numeric,
  valor_juros                   numeric,
  situacao_aprovacao            varchar(1) DEFAULT 'N',
  documento                     varchar(30),
  usuario_criacao               varchar(30),
  codigo_empresa_local          numeric,
  tipo_conta                    varchar(2),
  usuario_redirecionamento      varchar(30),
  data_redirecionamento         timestamp(0),
  data_integracao               timestamp(0),
  data_envio                    timestamp(0),
  data_criacao                  timestamp(0) DEFAULT localtimestamp(0),
  razao_social_favorecido       varchar(100),
  tipo_pessoa_favorecido        varchar(1),
  cnpj_cpf_favorecido           varchar(20),
  valor_carteira                numeric,
  excluir_fluxo_caixa           numeric(1),
  taxa_boleto                   numeric,
  tipo_desconto                 varchar(1),
  data_fechamento_cambio        timestamp(0),
  valor_fechamento_cambio       numeric,
  compra_gado_aprovada          numeric(1),
  id_integracao_contabil        numeric,
  id_boletim_ocorrencia_dev     numeric,
  id_boletim_ocorrencia_gnre    numeric,
  sequencial_tributacao_entrada numeric,
  codigo_favorecido             numeric,
  id_cte_viagem                 numeric,
  titulo_icms_frete             numeric(1),
  id_adiantamento_fornecedor    numeric,
  pagamento_antecipado_liberado numeric(1),
  sequencial_romaneio           numeric,
  observacao_pagfor             varchar(200),
  id_conta_corrente_entidade    numeric,
  id_contrato_cambio            numeric,
  id_ordem_venda                numeric
);
CREATE INDEX titulo_pagar_fornecedor ON torva_fin.titulo_pagar (codigo_fornecedor);
CREATE INDEX titulo_pagar_numero ON torva_fin.titulo_pagar (numero_titulo, codigo_empresa);
CREATE INDEX titulo_pagar_nota ON torva_fin.titulo_pagar (sequencial_nota_entrada);

-- Cost lines of a title. Its key to the title is checked at commit: the title's save writes its
-- lines before the title's own insert is applied.
CREATE SEQUENCE torva_fin.sq_custo_titulo_pagar;
CREATE TABLE torva_fin.custo_titulo_pagar (
  id_custo_titulo_pagar   numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric NOT NULL REFERENCES torva_fin.titulo_pagar
                          ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  codigo_objeto_custo     numeric,
  valor                   numeric,
  codigo_empenho          numeric,
  origem                  varchar(1),
  id_historico            numeric
);
CREATE INDEX custo_titulo_pagar_titulo ON torva_fin.custo_titulo_pagar (sequencial_titulo_pagar);

-- Approval rows of a title: A approved, V endorsed, R refused.
CREATE SEQUENCE torva_fin.sq_titulo_pagar_aprovacao;
CREATE TABLE torva_fin.titulo_pagar_aprovacao (
  id_titulo_pagar_aprovacao numeric PRIMARY KEY,
  sequencial_titulo_pagar   numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  tipo                      varchar(1) NOT NULL,
  usuario                   varchar(30),
  data                      timestamp(0)
);
CREATE INDEX titulo_pagar_aprovacao_titulo ON torva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar);

-- Occurrence types and the occurrences recorded on titles.
CREATE TABLE torva_fin.ocorrencia_pagar (
  id_ocorrencia_pagar numeric PRIMARY KEY,
  descricao           varchar(60) NOT NULL,
  complemento         numeric(1) NOT NULL DEFAULT 0,
  tipo_complemento    varchar(1),
  campo_modificacao   varchar(1),
  tipo_modificacao    varchar(1),
  atualiza_titulo     numeric(1) NOT NULL DEFAULT 0
);
CREATE SEQUENCE torva_fin.sq_historico_ocorrencia;
CREATE TABLE torva_fin.historico_ocorrencia (
  id_historico_ocorrencia numeric PRIMARY KEY,
  id_ocorrencia_pagar     numeric NOT NULL REFERENCES torva_fin.ocorrencia_pagar,
  sequencial_titulo_pagar numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  data                    timestamp(0),
  usuario                 varchar(30),
  complemento             varchar(100),
  observacao              varchar(4000),
  data_criacao            timestamp(0) DEFAULT localtimestamp(0),
  sequencial_nota_entrada numeric,
  origem                  varchar(1)
);
CREATE INDEX historico_ocorrencia_titulo ON torva_fin.historico_ocorrencia (sequencial_titulo_pagar);

-- Settlement types and the payments of titles.
CREATE TABLE torva_fin.tipo_baixa (
  codigo_tipo_baixa numeric PRIMARY KEY,
  descricao         varchar(60) NOT NULL,
  pagar             numeric(1) NOT NULL DEFAULT 0,
  tipo              varchar(1)
);
CREATE SEQUENCE torva_fin.sq_pagamento_titulo;
CREATE TABLE torva_fin.pagamento_titulo (
  id_pagamento_titulo     numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  codigo_tipo_baixa       numeric REFERENCES torva_fin.tipo_baixa,
  data_pagamento          timestamp(0) NOT NULL,
  valor_liquido           numeric NOT NULL,
  observacao              varchar(500)
);
CREATE INDEX pagamento_titulo_titulo ON torva_fin.pagamento_titulo (sequencial_titulo_pagar);

GRANT SELECT ON torva_fin.cotacao_indice, torva_fin.especie_titulo_usuario, torva_fin.parametros,
  torva_fin.cliente, torva_fin.tipo_contrato, torva_fin.contrato, torva_fin.agencia,
  torva_fin.conta_corrente, torva_fin.conta_corrente_entidade, torva_fin.adiantamento_fornecedor,
  torva_fin.titulo_pagar_aprovacao, torva_fin.ocorrencia_pagar, torva_fin.tipo_baixa,
  torva_fin.pagamento_titulo TO torva_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON torva_fin.titulo_pagar, torva_fin.custo_titulo_pagar,
  torva_fin.historico_ocorrencia TO torva_user;
GRANT USAGE, SELECT ON torva_fin.sq_titulo_pagar, torva_fin.sq_custo_titulo_pagar,
  torva_fin.sq_historico_ocorrencia TO torva_user;
