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
  data_criacao                  timestamp(0) DEFAULT torva.data_hora_servidor(),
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
  id_historico            numeric,
  observacao              varchar(500)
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
  data_criacao            timestamp(0) DEFAULT torva.data_hora_servidor(),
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


-- Payable titles: the rest of what the title windows read ---------------------------------------

-- The registry of entities' bank accounts and PIX keys (the advance dialogs write it), the account
-- a title pays to.
CREATE SEQUENCE torva_fin.sq_conta_corrente_entidade;
ALTER TABLE torva_fin.conta_corrente_entidade
  ADD COLUMN agencia                 varchar(10),
  ADD COLUMN digito_agencia          varchar(2),
  ADD COLUMN conta                   varchar(20),
  ADD COLUMN digito_conta            varchar(2),
  ADD COLUMN nome                    varchar(100),
  ADD COLUMN ativa                   numeric(1) DEFAULT 1,
  ADD COLUMN tipo                    varchar(2),
  ADD COLUMN cnpj_cpf_favorecido     varchar(20),
  ADD COLUMN tipo_pessoa_favorecido  varchar(1),
  ADD COLUMN tipo_conta              numeric,
  ADD COLUMN tipo_chave              varchar(2),
  ADD COLUMN chave_pix               varchar(100);
CREATE INDEX conta_corrente_entidade_entidade ON torva_fin.conta_corrente_entidade (id_entidade);

-- Supplier advances: the title that pays one, and the receivables that reimburse it.
ALTER TABLE torva_fin.adiantamento_fornecedor
  ADD COLUMN sequencial_titulo_pagar numeric,
  ADD COLUMN codigo_empresa          numeric,
  ADD COLUMN data                    timestamp(0);
CREATE INDEX adiantamento_fornecedor_titulo ON torva_fin.adiantamento_fornecedor (sequencial_titulo_pagar);

-- Receivable titles (a supplier's reimbursement of an advance is one).
CREATE TABLE torva_fin.titulo_receber (
  sequencial_titulo_receber numeric PRIMARY KEY,
  codigo_empresa            numeric,
  codigo_cliente            numeric,
  numero_titulo             varchar(30),
  data_emissao              timestamp(0),
  data_vencimento           timestamp(0),
  valor                     numeric NOT NULL DEFAULT 0,
  data_baixa                timestamp(0)
);
CREATE TABLE torva_fin.recebimento_fatura (
  sequencial_recebimento_fatura numeric PRIMARY KEY,
  sequencial_titulo_receber numeric NOT NULL REFERENCES torva_fin.titulo_receber ON DELETE CASCADE,
  data_recebimento          timestamp(0) NOT NULL,
  valor_liquido             numeric NOT NULL
);
CREATE INDEX recebimento_fatura_titulo ON torva_fin.recebimento_fatura (sequencial_titulo_receber);
CREATE TABLE torva_fin.adiantamento_resarcimento (
  id_adiantamento_resarcimento numeric PRIMARY KEY,
  id_adiantamento_fornecedor   numeric NOT NULL REFERENCES torva_fin.adiantamento_fornecedor,
  sequencial_titulo_receber    numeric NOT NULL REFERENCES torva_fin.titulo_receber
);
CREATE INDEX adiantamento_resarcimento_adiantamento ON torva_fin.adiantamento_resarcimento (id_adiantamento_fornecedor);

-- Titles paid with an advance title: the advance, the title it paid and the amount.
CREATE TABLE torva_fin.pagamento_tit_com_adiantamento (
  id_pagamento_tit_com_adiantamento numeric PRIMARY KEY,
  sequencial_titulo_adiantamento    numeric NOT NULL REFERENCES torva_fin.titulo_pagar,
  sequencial_titulo_pagar           numeric NOT NULL REFERENCES torva_fin.titulo_pagar,
  codigo_fornecedor                 numeric,
  valor_pago                        numeric NOT NULL,
  data                              timestamp(0)
);
CREATE INDEX pagamento_tit_com_adiantamento_adto ON torva_fin.pagamento_tit_com_adiantamento (sequencial_titulo_adiantamento);
CREATE INDEX pagamento_tit_com_adiantamento_tit ON torva_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar);

-- Exchange contracts of titles in foreign currency: the rate the title is converted by.
CREATE TABLE torva_fin.contrato_cambio (
  id_contrato_cambio      numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  numero_contrato         varchar(30),
  data                    timestamp(0),
  valor_cambio            numeric NOT NULL
);
CREATE INDEX contrato_cambio_titulo ON torva_fin.contrato_cambio (sequencial_titulo_pagar);

-- Currency conversions: origin titles replaced by destination titles.
CREATE TABLE torva_fin.conversao_titulo_pagar (
  sequencial_conversao numeric PRIMARY KEY,
  codigo_empresa       numeric NOT NULL,
  data                 timestamp(0),
  valor                numeric
);
CREATE TABLE torva_fin.item_conversao_pagar (
  id_item_conversao_pagar   numeric PRIMARY KEY,
  sequencial_conversao      numeric NOT NULL REFERENCES torva_fin.conversao_titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_origem  numeric REFERENCES torva_fin.titulo_pagar,
  sequencial_titulo_destino numeric REFERENCES torva_fin.titulo_pagar,
  valor                     numeric
);
CREATE INDEX item_conversao_pagar_origem ON torva_fin.item_conversao_pagar (sequencial_titulo_origem);
CREATE INDEX item_conversao_pagar_destino ON torva_fin.item_conversao_pagar (sequencial_titulo_destino);

-- How a title is paid: one row per payment modality (bank that pays, launch form, amount and the
-- payee's account, PIX key, slip or tax data).
CREATE SEQUENCE torva_fin.sq_titulo_pagar_modalidade;
CREATE TABLE torva_fin.titulo_pagar_modalidade (
  id_titulo_pagar_modalidade    numeric PRIMARY KEY,
  sequencial_titulo_pagar       numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  valor                         numeric,
  modalidade_pagamento          varchar(2),
  razao_social_favorecido       varchar(100),
  tipo_pessoa_favorecido        varchar(1),
  cnpj_cpf_favorecido           varchar(20),
  codigo_banco_fornecedor       numeric,
  codigo_agencia_fornecedor     varchar(10),
  digito_agencia_fornecedor     varchar(2),
  conta_corrente_fornecedor     varchar(20),
  digito_conta_fornecedor       varchar(2),
  tipo_documento                varchar(10),
  campo_livre                   varchar(50),
  finalidade_doc                varchar(10),
  tipo_conta                    varchar(2),
  instrucao                     varchar(100),
  carteira                      varchar(10),
  valor_documento               numeric,
  fator_vencimento              varchar(10),
  codigo_banco                  numeric,
  codigo_empresa_local          numeric,
  digito_codigo_barra           varchar(2),
  nosso_numero                  varchar(30),
  hora_consulta_saldo           varchar(10),
  codigo_banco_modalidade       numeric,
  codigo_compensacao            varchar(10),
  id_parametro_pagamento_inss   numeric,
  descricao_modalidade          varchar(100),
  tipo_contribuinte             varchar(2),
  id_contribuinte               varchar(20),
  nome_contribuinte             varchar(100),
  codigo_receita_tributo        varchar(10),
  numero_referencia_tributo     varchar(30),
  codigo_divida_ativa           varchar(30),
  inscricao_estadual            varchar(20),
  numero_parcela_notificacao    varchar(20),
  exercicio                     numeric,
  renavam                       varchar(20),
  unidade_federativa            varchar(2),
  codigo_municipio              numeric,
  placa                         varchar(10),
  valor_receita_bruta_acumulada numeric,
  pagamento_fgts                numeric(1),
  id_fgts                       varchar(30),
  numero_lacre_conect_social    varchar(20),
  digito_lacre_conect_social    varchar(2),
  codigo_filial                 varchar(10),
  linha_digitavel_boleto        varchar(60),
  valor_honorario               numeric,
  codigo_indice                 numeric,
  codigo_barra_boleto           varchar(60),
  valor_outras_entidades        numeric,
  id_tipo_codbar                numeric,
  novo_renavam                  varchar(20),
  codigo_rastreamento           varchar(50),
  reconhecimento_divida         varchar(1),
  codigo_motivo_alegacao        varchar(10),
  moeda                         varchar(10),
  data_vencimento_boleto        timestamp(0),
  data_pagamento_boleto         timestamp(0),
  razao_social_pagador          varchar(100),
  tipo_pessoa_pagador           varchar(1),
  cnpj_cpf_pagador              varchar(20),
  razao_social_sacador          varchar(100),
  tipo_pessoa_sacador           varchar(1),
  cnpj_cpf_sacador              varchar(20),
  tipo_chave                    varchar(2),
  chave_pix                     varchar(100),
  pix_qrcode                    varchar(4000),
  indicativo_forma_pagamento    varchar(10),
  comp_tipo_servico             varchar(10),
  finalidade_ted                varchar(10)
);
CREATE INDEX titulo_pagar_modalidade_titulo ON torva_fin.titulo_pagar_modalidade (sequencial_titulo_pagar);

-- Electronic payments sent to the banks and their items; RETORNO: null while the bank has not
-- answered, "O" paid, "R" rejected.
CREATE TABLE torva_fin.pagamento_eletronico (
  id_pagamento_eletronico numeric PRIMARY KEY,
  codigo_banco            numeric,
  data                    timestamp(0)
);
CREATE TABLE torva_fin.item_pagamento_eletronico (
  id_item_pagamento_eletronico numeric PRIMARY KEY,
  id_pagamento_eletronico      numeric REFERENCES torva_fin.pagamento_eletronico,
  sequencial_titulo_pagar      numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  id_titulo_pagar_modalidade   numeric REFERENCES torva_fin.titulo_pagar_modalidade ON DELETE SET NULL,
  valor                        numeric,
  retorno                      varchar(1)
);
CREATE INDEX item_pagamento_eletronico_titulo ON torva_fin.item_pagamento_eletronico (sequencial_titulo_pagar);

-- Bank movements of the plant's accounts: a payment's or a reversal's entry in the account.
CREATE TABLE torva_fin.movimento_bancario (
  sequencial_movimento_bancario numeric PRIMARY KEY,
  sequencial_conta_corrente     numeric REFERENCES torva_fin.conta_corrente,
  data                          timestamp(0),
  especie                       varchar(10),
  documento                     varchar(30),
  valor                         numeric,
  situacao                      varchar(1),
  usuario_criacao               varchar(30),
  data_criacao                  timestamp(0) DEFAULT torva.data_hora_servidor()
);

-- Payments of titles: gross value, additions, deductions, liquid value, the currency and rate paid
-- in, the bank movement and the payment modality they went through.
ALTER TABLE torva_fin.pagamento_titulo
  ADD COLUMN valor_bruto                   numeric,
  ADD COLUMN acrescimo1                    numeric,
  ADD COLUMN acrescimo2                    numeric,
  ADD COLUMN desconto1                     numeric,
  ADD COLUMN desconto2                     numeric,
  ADD COLUMN moeda_pagamento               numeric,
  ADD COLUMN valor_cotacao                 numeric,
  ADD COLUMN sequencial_movimento_bancario numeric REFERENCES torva_fin.movimento_bancario,
  ADD COLUMN id_titulo_pagar_modalidade    numeric REFERENCES torva_fin.titulo_pagar_modalidade ON DELETE SET NULL,
  ADD COLUMN usuario                       varchar(30),
  ADD COLUMN data_criacao                  timestamp(0) DEFAULT torva.data_hora_servidor();

-- Invoice payments (a title settled against a receivable or a goods return).
CREATE TABLE torva_fin.pagamento_fatura (
  id_pagamento_fatura     numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  codigo_tipo_baixa       numeric REFERENCES torva_fin.tipo_baixa,
  data_pagamento          timestamp(0) NOT NULL,
  valor_bruto             numeric,
  acrescimo1              numeric,
  acrescimo2              numeric,
  desconto1               numeric,
  desconto2               numeric,
  valor_liquido           numeric NOT NULL,
  observacao              varchar(500),
  origem_lancamento       varchar(3),
  usuario                 varchar(30),
  data_criacao            timestamp(0) DEFAULT torva.data_hora_servidor()
);
CREATE INDEX pagamento_fatura_titulo ON torva_fin.pagamento_fatura (sequencial_titulo_pagar);

-- Payment reversals: the reversal, and per title the line reversed, with the movement it reversed
-- and the one it generated.
CREATE TABLE torva_fin.estorno_pagamento (
  id_estorno_pagamento   numeric PRIMARY KEY,
  data                   timestamp(0) NOT NULL,
  usuario                varchar(30),
  data_criacao           timestamp(0) DEFAULT torva.data_hora_servidor(),
  codigo_indice          numeric,
  valor_cotacao          numeric,
  id_movimento_estornado numeric REFERENCES torva_fin.movimento_bancario,
  id_movimento_gerado    numeric REFERENCES torva_fin.movimento_bancario
);
CREATE TABLE torva_fin.estorno_pagamento_titulo (
  id_estorno_pagamento_titulo numeric PRIMARY KEY,
  id_estorno_pagamento        numeric NOT NULL REFERENCES torva_fin.estorno_pagamento ON DELETE CASCADE,
  sequencial_titulo_pagar     numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  codigo_tipo_baixa           numeric,
  valor_bruto                 numeric,
  acrescimo1                  numeric,
  acrescimo2                  numeric,
  desconto1                   numeric,
  desconto2                   numeric,
  valor_liquido               numeric
);
CREATE INDEX estorno_pagamento_titulo_titulo ON torva_fin.estorno_pagamento_titulo (sequencial_titulo_pagar);

-- Settlement and electronic-payment cancellations of a title (its history tab).
CREATE TABLE torva_fin.historico_cancelamento_liquida (
  id_historico_cancelamento_liquida numeric PRIMARY KEY,
  sequencial_titulo_pagar           numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  data                              timestamp(0),
  usuario                           varchar(30),
  data_baixa                        timestamp(0),
  valor                             numeric,
  motivo                            varchar(500)
);
CREATE TABLE torva_fin.historico_cancelamento_pagfor (
  id_historico_cancelamento_pagfor numeric PRIMARY KEY,
  sequencial_titulo_pagar          numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  data                             timestamp(0),
  usuario                          varchar(30),
  motivo                           varchar(500)
);

-- Occurrences made by the logistics module (deleted there, not on the title).
CREATE TABLE torva_fin.ocorrencia_logistica (
  id_ocorrencia_logistica numeric PRIMARY KEY,
  id_historico_ocorrencia numeric NOT NULL REFERENCES torva_fin.historico_ocorrencia ON DELETE CASCADE
);

-- Attachments of a title.
CREATE SEQUENCE torva_fin.sq_titulo_pagar_anexos;
CREATE TABLE torva_fin.titulo_pagar_anexos (
  id_titulo_pagar_anexos  numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  nome_arquivo            varchar(255),
  arquivo                 bytea,
  usuario                 varchar(30),
  data_criacao            timestamp(0) DEFAULT torva.data_hora_servidor()
);

-- The shortest term a title's due date may have, per company and per commitment under the
-- company's parameters; the collection places of a company.
ALTER TABLE torva_fin.parametros
  ADD COLUMN id_parametro           numeric UNIQUE,
  ADD COLUMN dias_minimo_vencimento numeric;
CREATE TABLE torva_fin.parametros_empenho (
  id_parametro           numeric NOT NULL REFERENCES torva_fin.parametros (id_parametro),
  codigo_empenho         numeric NOT NULL,
  dias_minimo_vencimento numeric,
  PRIMARY KEY (id_parametro, codigo_empenho)
);
CREATE TABLE torva_fin.parametro_local_cobranca (
  codigo_empresa       numeric NOT NULL,
  codigo_empresa_local numeric NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_empresa_local)
);

-- The pending title transactions of a session (the installment generator's scratch rows).
CREATE TABLE torva_fin.temp_transacao_titulo_pagar (
  sessao                  text NOT NULL DEFAULT torva.sessao_atual(),
  sequencial_titulo_pagar numeric NOT NULL
);

ALTER TABLE torva_fin.titulo_pagar_aprovacao ALTER COLUMN data SET DEFAULT torva.data_hora_servidor();
ALTER TABLE torva_fin.historico_ocorrencia ALTER COLUMN data SET DEFAULT date_trunc('day', torva.data_hora_servidor());
CREATE INDEX titulo_pagar_usuario_criacao ON torva_fin.titulo_pagar (usuario_criacao);
CREATE INDEX titulo_pagar_vencimento ON torva_fin.titulo_pagar (data_vencimento);

GRANT SELECT ON torva_fin.titulo_receber, torva_fin.recebimento_fatura, torva_fin.adiantamento_resarcimento,
  torva_fin.pagamento_tit_com_adiantamento, torva_fin.contrato_cambio, torva_fin.conversao_titulo_pagar,
  torva_fin.item_conversao_pagar, torva_fin.pagamento_eletronico, torva_fin.item_pagamento_eletronico,
  torva_fin.movimento_bancario, torva_fin.pagamento_fatura, torva_fin.estorno_pagamento,
  torva_fin.estorno_pagamento_titulo, torva_fin.historico_cancelamento_liquida,
  torva_fin.historico_cancelamento_pagfor, torva_fin.ocorrencia_logistica, torva_fin.parametros_empenho,
  torva_fin.parametro_local_cobranca TO torva_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON torva_fin.titulo_pagar_modalidade, torva_fin.titulo_pagar_anexos,
  torva_fin.temp_transacao_titulo_pagar TO torva_user;
GRANT SELECT, INSERT, UPDATE ON torva_fin.conta_corrente_entidade TO torva_user;
GRANT USAGE, SELECT ON torva_fin.sq_titulo_pagar_modalidade, torva_fin.sq_titulo_pagar_anexos,
  torva_fin.sq_conta_corrente_entidade TO torva_user;

-- Bank registry ---------------------------------------------------------------------------------
-- The banks the company pays through: the web page, the default current account, the procedure
-- that prints the bank's slips, the cheque print layout (line and column of each printed element,
-- extra columns for the second and third cheque of a sheet) and what other windows read of a bank.
ALTER TABLE torva_fin.banco
  ADD COLUMN home_page                    varchar(100),
  ADD COLUMN sequencial_conta_corrente    numeric REFERENCES torva_fin.conta_corrente ON DELETE SET NULL,
  ADD COLUMN procedure_imprime_boleto     varchar(100),
  ADD COLUMN quantidade_linhas            numeric,
  ADD COLUMN largura                      numeric,
  ADD COLUMN impressao_oitavos            numeric,
  ADD COLUMN quantidade_cheques           numeric,
  ADD COLUMN linha_valor                  numeric,
  ADD COLUMN coluna_valor                 numeric,
  ADD COLUMN linha_extenso1               numeric,
  ADD COLUMN coluna_extenso1              numeric,
  ADD COLUMN linha_extenso2               numeric,
  ADD COLUMN coluna_extenso2              numeric,
  ADD COLUMN linha_nominal                numeric,
  ADD COLUMN coluna_nominal               numeric,
  ADD COLUMN linha_data                   numeric,
  ADD COLUMN coluna_data                  numeric,
  ADD COLUMN linha_ano                    numeric,
  ADD COLUMN coluna_ano                   numeric,
  ADD COLUMN coluna_valor_cheque2         numeric,
  ADD COLUMN coluna_extenso1_cheque2      numeric,
  ADD COLUMN coluna_extenso2_cheque2      numeric,
  ADD COLUMN coluna_nominal_cheque2       numeric,
  ADD COLUMN coluna_data_cheque2          numeric,
  ADD COLUMN coluna_ano_cheque2           numeric,
  ADD COLUMN coluna_valor_cheque3         numeric,
  ADD COLUMN coluna_extenso1_cheque3      numeric,
  ADD COLUMN coluna_extenso2_cheque3      numeric,
  ADD COLUMN coluna_nominal_cheque3       numeric,
  ADD COLUMN coluna_data_cheque3          numeric,
  ADD COLUMN coluna_ano_cheque3           numeric,
  ADD COLUMN taxa                         numeric,
  ADD COLUMN endereco                     varchar(100),
  ADD COLUMN cidade                       varchar(60),
  ADD COLUMN cep                          varchar(9),
  ADD COLUMN sequencial_conta_garantida   numeric,
  ADD COLUMN incide_fluxo                 varchar(1),
  ADD COLUMN sequencial_conta_cobranca    numeric,
  ADD COLUMN leiaute_pagfor               varchar(30),
  ADD COLUMN remessa_pagamento_eletronico varchar(1);
CREATE INDEX agencia_banco ON torva_fin.agencia (codigo_banco);
CREATE INDEX conta_corrente_numero ON torva_fin.conta_corrente (numero_conta);

-- Where each field of a bank's slip sits: TIPO 0 in the bar code, 1 in the typed line; the
-- characters POSICAO to POSICAO + TAMANHO - 1 are the value of the column NOME_CAMPO. A row
-- inserted without a key takes the sequence's next value.
CREATE SEQUENCE torva_fin.sq_config_boleto;
CREATE TABLE torva_fin.config_boleto (
  sequencial_config_boleto numeric PRIMARY KEY DEFAULT nextval('torva_fin.sq_config_boleto'),
  ordem                    numeric,
  codigo_banco             numeric NOT NULL REFERENCES torva_fin.banco,
  nome_campo               varchar(30),
  posicao                  numeric,
  tamanho                  numeric,
  descricao                varchar(60),
  tipo                     numeric NOT NULL DEFAULT 0
);
CREATE INDEX config_boleto_banco ON torva_fin.config_boleto (codigo_banco, tipo, ordem);

-- The bar-code types of a bank; CODIGO_BARRA_PADRAO 1 marks the bank's default type.
CREATE TABLE torva_fin.tipo_codbar (
  id_tipo_codbar      numeric PRIMARY KEY,
  descricao           varchar(60),
  codigo_banco        numeric NOT NULL REFERENCES torva_fin.banco,
  codigo_barra_padrao numeric
);
CREATE INDEX tipo_codbar_banco ON torva_fin.tipo_codbar (codigo_banco);

-- Each layout row once per bar-code type of its bank, so that a reader finds the rows by type.
CREATE VIEW torva_fin.v_config_boleto AS
SELECT t.id_tipo_codbar, c.tipo, c.ordem, c.nome_campo, c.posicao, c.tamanho, c.descricao, c.codigo_banco,
       c.sequencial_config_boleto
  FROM torva_fin.config_boleto c
  JOIN torva_fin.tipo_codbar t ON t.codigo_banco = c.codigo_banco;

GRANT SELECT, INSERT, UPDATE, DELETE ON torva_fin.banco, torva_fin.config_boleto TO torva_user;
GRANT SELECT ON torva_fin.tipo_codbar, torva_fin.v_config_boleto TO torva_user;
GRANT USAGE, SELECT ON torva_fin.sq_config_boleto TO torva_user;

-- The registry's account type names the advance type that created it ("ICMS COMPRA").
ALTER TABLE torva_fin.conta_corrente_entidade ALTER COLUMN tipo TYPE varchar(30);

-- Payment modalities: the launch forms of some banks' layouts have three characters ("081", "CAB").
ALTER TABLE torva_fin.titulo_pagar_modalidade ALTER COLUMN modalidade_pagamento TYPE varchar(3);

-- The launch forms, DOC purposes, service-type complements and TED purposes that the electronic
-- payment layouts of some banks accept, one row per bank and code; the payment-modality window
-- reads them through the views below for the paying bank.
CREATE TABLE torva_fin.modalidade_pagto_banco (
  codigo_banco         numeric NOT NULL,
  modalidade_pagamento varchar(3) NOT NULL,
  descricao_modalidade varchar(80) NOT NULL,
  tipo                 varchar(1),   -- C credit and transfers, B slips, A bills with a bar code, T taxes, P PIX
  eviar_observacao     varchar(1),   -- S: the title's electronic-payment note may go with it
  PRIMARY KEY (codigo_banco, modalidade_pagamento)
);
CREATE TABLE torva_fin.finalidade_doc_pagto (
  codigo_banco             numeric NOT NULL,
  finalidade_doc           varchar(5) NOT NULL,
  descricao_finalidade_doc varchar(80) NOT NULL,
  PRIMARY KEY (codigo_banco, finalidade_doc)
);
CREATE TABLE torva_fin.comp_tipo_servico_pagto (
  codigo_banco                numeric NOT NULL,
  comp_tipo_servico           varchar(5) NOT NULL,
  descricao_comp_tipo_servico varchar(80) NOT NULL,
  PRIMARY KEY (codigo_banco, comp_tipo_servico)
);
CREATE TABLE torva_fin.finalidade_ted_pagto (
  codigo_banco             numeric NOT NULL,
  finalidade_ted           varchar(5) NOT NULL,
  descricao_finalidade_ted varchar(80) NOT NULL,
  PRIMARY KEY (codigo_banco, finalidade_ted)
);
CREATE VIEW torva_fin.v_descricao_modalidade_pagto AS
SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao FROM torva_fin.modalidade_pagto_banco;
CREATE VIEW torva_fin.v_finalidade_doc_pagto AS
SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM torva_fin.finalidade_doc_pagto;
CREATE VIEW torva_fin.v_comp_tipo_servico_pagto AS
SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM torva_fin.comp_tipo_servico_pagto;
CREATE VIEW torva_fin.v_finalidade_ted_pagto AS
SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM torva_fin.finalidade_ted_pagto;
GRANT SELECT ON torva_fin.v_descricao_modalidade_pagto, torva_fin.v_finalidade_doc_pagto, torva_fin.v_comp_tipo_servico_pagto,
  torva_fin.v_finalidade_ted_pagto TO torva_user;

-- Banrisul (41), Sofisa (637), Sicoob (756) and Sicredi (748) number their launch forms as the
-- CNAB 240 layout does; Safra (422) names them.
INSERT INTO torva_fin.modalidade_pagto_banco (codigo_banco, modalidade_pagamento, descricao_modalidade, tipo, eviar_observacao)
SELECT b.banco, m.codigo, m.descricao, m.tipo, m.observacao
  FROM (VALUES (41), (637), (748), (756)) AS b(banco)
  JOIN (VALUES ('01', 'Crédito em Conta Corrente', 'C', 'S'),
               ('03', 'DOC/TED', 'C', 'S'),
               ('05', 'Crédito em Conta Poupança', 'C', 'S'),
               ('10', 'OP à Disposição', 'C', 'S'),
               ('41', 'TED - Outra Titularidade', 'C', 'S'),
               ('43', 'TED - Mesma Titularidade', 'C', 'S'),
               ('11', 'Pagamento de Contas e Tributos com Código de Barras', 'A', 'N'),
               ('16', 'Tributo - DARF Normal', 'T', 'N'),
               ('17', 'Tributo - GPS (Guia da Previdência Social)', 'T', 'N'),
               ('18', 'Tributo - DARF Simples', 'T', 'N'),
               ('30', 'Liquidação de Títulos do Próprio Banco', 'B', 'N'),
               ('31', 'Pagamento de Títulos de Outros Bancos', 'B', 'N')) AS m(codigo, descricao, tipo, observacao) ON true;
INSERT INTO torva_fin.modalidade_pagto_banco (codigo_banco, modalidade_pagamento, descricao_modalidade, tipo, eviar_observacao) VALUES
  (41, '20', 'Pagamento com Autenticação', 'B', 'N'),
  (41, '45', 'Transferências via PIX', 'P', 'S'),
  (637, '04', 'Cartão Salário', 'C', 'S'),
  (637, '44', 'TED para Transferência de Conta Investimento', 'C', 'S'),
  (637, '45', 'Pix Transferência', 'P', 'S'),
  (637, '47', 'Pix QR-CODE', 'P', 'S'),
  (637, '50', 'Débito em Conta Corrente', 'C', 'S'),
  (637, '70', 'Extrato para Gestão de Caixa', 'C', 'S'),
  (637, '19', 'Tributo - IPTU - Prefeituras', 'T', 'N'),
  (637, '21', 'Tributo - DARJ', 'T', 'N'),
  (637, '22', 'Tributo - GARE-SP ICMS', 'T', 'N'),
  (637, '25', 'Tributo - IPVA', 'T', 'N'),
  (637, '27', 'Tributo - DPVAT', 'T', 'N'),
  (422, 'CC', 'Crédito em Conta Corrente', 'C', 'S'),
  (422, 'DOC', 'DOC', 'C', 'S'),
  (422, 'TED', 'TED', 'C', 'S'),
  (422, 'CHQ', 'Cheque Administrativo', 'C', 'S'),
  (422, 'CAB', 'Liquidação de Títulos do Próprio Banco', 'B', 'N'),
  (422, 'COB', 'Pagamento de Títulos de Outros Bancos', 'B', 'N');
-- The purposes and the service-type complement that the new-row defaults write.
INSERT INTO torva_fin.finalidade_doc_pagto (codigo_banco, finalidade_doc, descricao_finalidade_doc)
SELECT b.banco, f.codigo, f.descricao
  FROM (VALUES (41), (422), (637), (748), (756)) AS b(banco)
  JOIN (VALUES ('20', 'Pagamento a Fornecedores'), ('3', 'Pagamento de Duplicatas/Títulos'), ('98', 'Pagamentos Diversos'))
       AS f(codigo, descricao) ON true;
INSERT INTO torva_fin.finalidade_ted_pagto (codigo_banco, finalidade_ted, descricao_finalidade_ted)
SELECT b.banco, f.codigo, f.descricao
  FROM (VALUES (41), (422), (637), (748), (756)) AS b(banco)
  JOIN (VALUES ('5', 'Pagamento a Fornecedores'), ('10', 'Crédito em Conta')) AS f(codigo, descricao) ON true;
INSERT INTO torva_fin.comp_tipo_servico_pagto (codigo_banco, comp_tipo_servico, descricao_comp_tipo_servico)
SELECT b.banco, f.codigo, f.descricao
  FROM (VALUES (41), (422), (637), (748), (756)) AS b(banco)
  JOIN (VALUES ('01', 'Crédito em Conta Corrente'), ('02', 'Pagamento de Aluguel')) AS f(codigo, descricao) ON true;
