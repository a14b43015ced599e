-- Settlement statements and their e-mail: the notification queue with its attachments, the
-- notification processes and their text templates, the raiser's e-mail addresses, the entity
-- account of commissions and freight, the GTAs of a reception, the fetus weighings, the quality
-- occurrences of a slaughter record, the carcass typification, the cold-store chambers, the
-- species items of an entry invoice, and the columns the statements read of tables that exist.
-- Tables are made once and filled out column by column, so a table another file made keeps its
-- columns and gains these.
SET ROLE :"owner";

-- ---- Notification queue (another program of the ERP sends what is queued) ----------------------
CREATE SEQUENCE IF NOT EXISTS torva.sq_notificacao;
CREATE SEQUENCE IF NOT EXISTS torva.sq_notificacao_anexo;
CREATE TABLE IF NOT EXISTS torva.processo_notificacao (id_processo_notificacao numeric PRIMARY KEY);
ALTER TABLE torva.processo_notificacao
  ADD COLUMN IF NOT EXISTS descricao         varchar(100),
  ADD COLUMN IF NOT EXISTS remetente_default varchar(200),
  ADD COLUMN IF NOT EXISTS senha_remetente   varchar(200);
CREATE TABLE IF NOT EXISTS torva.auto_texto (id_auto_texto numeric PRIMARY KEY);
ALTER TABLE torva.auto_texto
  ADD COLUMN IF NOT EXISTS id_processo_notificacao numeric,
  ADD COLUMN IF NOT EXISTS nome                    varchar(100),
  ADD COLUMN IF NOT EXISTS assunto                 varchar(400),
  ADD COLUMN IF NOT EXISTS mensagem                text;
CREATE TABLE IF NOT EXISTS torva.notificacao (id_notificacao numeric PRIMARY KEY);
ALTER TABLE torva.notificacao
  ADD COLUMN IF NOT EXISTS id_processo_notificacao numeric,
  ADD COLUMN IF NOT EXISTS data_criacao            timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_criacao         varchar(30),
  ADD COLUMN IF NOT EXISTS tipo                    varchar(1),
  ADD COLUMN IF NOT EXISTS remetente               varchar(200),
  ADD COLUMN IF NOT EXISTS destinatario            varchar(4000),
  ADD COLUMN IF NOT EXISTS assunto                 varchar(400),
  ADD COLUMN IF NOT EXISTS mensagem                text,
  ADD COLUMN IF NOT EXISTS enviado                 numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tabela                  varchar(60),
  ADD COLUMN IF NOT EXISTS chave                   numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa          numeric;
CREATE TABLE IF NOT EXISTS torva.notificacao_anexo (id_notificacao_anexo numeric PRIMARY KEY);
ALTER TABLE torva.notificacao_anexo
  ADD COLUMN IF NOT EXISTS id_notificacao numeric REFERENCES torva.notificacao,
  ADD COLUMN IF NOT EXISTS anexo          bytea,
  ADD COLUMN IF NOT EXISTS nome_arquivo   varchar(400);
CREATE INDEX IF NOT EXISTS notificacao_anexo_notificacao ON torva.notificacao_anexo (id_notificacao);

-- ---- Entities: e-mail addresses by type ("PE" personal) and the commission/freight account -----
CREATE TABLE IF NOT EXISTS torva_ven.entidade_email (id_entidade_email numeric PRIMARY KEY);
ALTER TABLE torva_ven.entidade_email
  ADD COLUMN IF NOT EXISTS id_entidade numeric,
  ADD COLUMN IF NOT EXISTS tipo        varchar(2),
  ADD COLUMN IF NOT EXISTS e_mail      varchar(200);
CREATE INDEX IF NOT EXISTS entidade_email_entidade ON torva_ven.entidade_email (id_entidade);
-- Kinds of account entries: OPERACAO 'C' credit, 'D' debit.
CREATE TABLE IF NOT EXISTS torva_ven.especie_comissao (id_especie_comissao numeric PRIMARY KEY);
ALTER TABLE torva_ven.especie_comissao
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS operacao  varchar(1);
-- An entity's account: TIPO 'CG' commission of cattle, 'FG' freight of cattle; DOCUMENTO the
-- reception (or the entry invoice number); an entry billed on an output invoice is settled.
CREATE TABLE IF NOT EXISTS torva_ven.conta_corrente_entidade (id_conta_corrente_entidade numeric PRIMARY KEY);
ALTER TABLE torva_ven.conta_corrente_entidade
  ADD COLUMN IF NOT EXISTS id_entidade             numeric,
  ADD COLUMN IF NOT EXISTS tipo_entidade           numeric,
  ADD COLUMN IF NOT EXISTS tipo                    varchar(2),
  ADD COLUMN IF NOT EXISTS id_especie_comissao     numeric,
  ADD COLUMN IF NOT EXISTS valor                   numeric,
  ADD COLUMN IF NOT EXISTS documento               numeric,
  ADD COLUMN IF NOT EXISTS id_acerto               numeric,
  ADD COLUMN IF NOT EXISTS id_recebimento_gado     numeric,
  ADD COLUMN IF NOT EXISTS sequencial_nota_saida   numeric;
CREATE INDEX IF NOT EXISTS conta_corrente_entidade_acerto ON torva_ven.conta_corrente_entidade (id_acerto);

-- ---- Cattle purchasing ----------------------------------------------------------------------------
-- The GTA (animal transit document) of a reception and its fee.
CREATE TABLE IF NOT EXISTS torva_pec.gta (id_gta numeric PRIMARY KEY);
ALTER TABLE torva_pec.gta
  ADD COLUMN IF NOT EXISTS id_recebimento_gado numeric,
  ADD COLUMN IF NOT EXISTS numero_gta          varchar(30),
  ADD COLUMN IF NOT EXISTS serie_gta           varchar(10),
  ADD COLUMN IF NOT EXISTS valor_gta           numeric;
CREATE INDEX IF NOT EXISTS gta_recebimento ON torva_pec.gta (id_recebimento_gado);
-- The species of the state's price list (pauta) a price line is taxed by.
CREATE TABLE IF NOT EXISTS torva_pec.especie_pauta (id_especie_pauta numeric PRIMARY KEY);
ALTER TABLE torva_pec.especie_pauta ADD COLUMN IF NOT EXISTS descricao varchar(100);
ALTER TABLE torva_pec.pauta_compra_gado ADD COLUMN IF NOT EXISTS id_especie_pauta numeric;
-- Fetus found in a slaughtered animal, weighed; a reversed weighing has DATA_ESTORNO.
CREATE TABLE IF NOT EXISTS torva_pec.pesagem_feto (id_pesagem_feto numeric PRIMARY KEY);
ALTER TABLE torva_pec.pesagem_feto
  ADD COLUMN IF NOT EXISTS id_registro_abate numeric,
  ADD COLUMN IF NOT EXISTS peso              numeric,
  ADD COLUMN IF NOT EXISTS tara              numeric,
  ADD COLUMN IF NOT EXISTS data_pesagem      timestamp(0),
  ADD COLUMN IF NOT EXISTS data_estorno      timestamp(0);
CREATE INDEX IF NOT EXISTS pesagem_feto_registro ON torva_pec.pesagem_feto (id_registro_abate);
-- Discount of a company per species, typification and quality.
CREATE TABLE IF NOT EXISTS torva_pec.especie_gado_desconto (
  codigo_empresa numeric, id_especie_gado numeric, id_tipificacao_gado numeric, id_qualidade_carcaca numeric);
ALTER TABLE torva_pec.especie_gado_desconto ADD COLUMN IF NOT EXISTS desconto numeric;
-- Quality occurrences (bruises, abscesses ...) found on a carcass and the kilograms they cost.
CREATE TABLE IF NOT EXISTS torva_pec.tipo_ocorrencia_qualidade (id_tipo_ocorrencia_qualidade numeric PRIMARY KEY);
ALTER TABLE torva_pec.tipo_ocorrencia_qualidade ADD COLUMN IF NOT EXISTS descricao varchar(100);
CREATE TABLE IF NOT EXISTS torva_pec.ocorrencia_qualidade (id_ocorrencia_qualidade numeric PRIMARY KEY);
ALTER TABLE torva_pec.ocorrencia_qualidade
  ADD COLUMN IF NOT EXISTS codigo                       varchar(20),
  ADD COLUMN IF NOT EXISTS id_tipo_ocorrencia_qualidade numeric,
  ADD COLUMN IF NOT EXISTS desconto_quilo               numeric;
ALTER TABLE torva_pec.registro_abate_ocorrencia ADD COLUMN IF NOT EXISTS id_ocorrencia_qualidade numeric;
-- The carcass typification of a slaughter record (finish), its age, sex and storage address.
CREATE TABLE IF NOT EXISTS torva_pec.tipificacao_carcaca (id_tipificacao_carcaca numeric PRIMARY KEY);
ALTER TABLE torva_pec.tipificacao_carcaca ADD COLUMN IF NOT EXISTS descricao varchar(100);
ALTER TABLE torva_pec.registro_abate
  ADD COLUMN IF NOT EXISTS sexo                     varchar(1),
  ADD COLUMN IF NOT EXISTS id_idade                 numeric,
  ADD COLUMN IF NOT EXISTS id_tipificacao_carcaca   numeric,
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric;
ALTER TABLE torva_pec.idade
  ADD COLUMN IF NOT EXISTS codigo_idade varchar(10),
  ADD COLUMN IF NOT EXISTS meses_inicio numeric;
-- Cold-store chambers and the storage addresses inside them.
CREATE TABLE IF NOT EXISTS torva_mat.camara (id_camara numeric PRIMARY KEY);
ALTER TABLE torva_mat.camara
  ADD COLUMN IF NOT EXISTS codigo_camara varchar(20),
  ADD COLUMN IF NOT EXISTS descricao     varchar(100);
ALTER TABLE torva_mat.endereco_almoxarifado ADD COLUMN IF NOT EXISTS id_camara numeric;
-- Species items of an entry invoice with the price-list values the funds are charged on.
CREATE TABLE IF NOT EXISTS torva_pec.item_especie_nota (id_item_especie_nota numeric PRIMARY KEY);
ALTER TABLE torva_pec.item_especie_nota
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada     numeric,
  ADD COLUMN IF NOT EXISTS id_especie_pauta            numeric,
  ADD COLUMN IF NOT EXISTS quantidade                  numeric,
  ADD COLUMN IF NOT EXISTS valor_unit_pauta_fundepec   numeric,
  ADD COLUMN IF NOT EXISTS valor_unit_pauta_fundeinfra numeric;
CREATE INDEX IF NOT EXISTS item_especie_nota_nota ON torva_pec.item_especie_nota (sequencial_nota_entrada);
-- The big scale's weighings of a lot (live weight at the plant, gross and net, and the kilograms
-- discounted from the farm weight), as the plant's scale writes them.
CREATE TABLE IF NOT EXISTS torva_pec.pesagem_balancao_lote (id_lote_abate numeric PRIMARY KEY);
ALTER TABLE torva_pec.pesagem_balancao_lote
  ADD COLUMN IF NOT EXISTS peso_bruto       numeric,
  ADD COLUMN IF NOT EXISTS peso_liquido     numeric,
  ADD COLUMN IF NOT EXISTS desconto_quilos  numeric;
CREATE OR REPLACE VIEW torva_pec.v_carcaca_pesagem_balancao AS
  SELECT cp.id_carcaca_pesagem, cp.id_lote_abate,
         b.peso_bruto AS balancao_lote_bruto, b.peso_liquido AS balancao_lote_liquido,
         b.desconto_quilos AS desconto_quilos_lote
    FROM torva_pec.carcaca_pesagem cp
    LEFT JOIN torva_pec.pesagem_balancao_lote b ON b.id_lote_abate = cp.id_lote_abate;

-- ---- Columns of existing tables -------------------------------------------------------------------
-- The plant's country (55 Brazil): another country shows the statement's currency.
ALTER TABLE torva.config_torva ADD COLUMN IF NOT EXISTS codigo_pais_empresa numeric NOT NULL DEFAULT 55;
ALTER TABLE torva_fis.empresa ADD COLUMN IF NOT EXISTS nome_fantasia varchar(100);
-- A settlement's funds: FUNDESA per head, FUNDEPEC and FUNDEINFRA rates; made to a company (1) or
-- an individual (0).
ALTER TABLE torva_pec.acerto
  ADD COLUMN IF NOT EXISTS valor_fundesa_cabeca   numeric,
  ADD COLUMN IF NOT EXISTS aliquota_fundepec      numeric,
  ADD COLUMN IF NOT EXISTS aliquota_fundeinfra    numeric,
  ADD COLUMN IF NOT EXISTS acerto_pessoa_juridica numeric(1) DEFAULT 0;
ALTER TABLE torva_mat.nota_entrada ADD COLUMN IF NOT EXISTS desconto_tfsa numeric;
ALTER TABLE torva_pec.nota_fiscal_produtor ADD COLUMN IF NOT EXISTS valor_total numeric;
-- The statement's purchasing parameters: layout letter, captions, fund rates and switches.
ALTER TABLE torva_pec.parametros
  ADD COLUMN IF NOT EXISTS layout_acerto                  varchar(10),
  ADD COLUMN IF NOT EXISTS impr_frete_comiss_despesa_gta  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS descricao_campo_fundepec       varchar(60),
  ADD COLUMN IF NOT EXISTS descricao_campo_fundeinfra     varchar(60),
  ADD COLUMN IF NOT EXISTS aliquota_fundepec              numeric,
  ADD COLUMN IF NOT EXISTS aliquota_fundeinfra            numeric,
  ADD COLUMN IF NOT EXISTS aliquota_funrural              numeric,
  ADD COLUMN IF NOT EXISTS agrupar_itens_valor_unitario   numeric(1) DEFAULT 0;
-- The price line's own discount rates (weight class, destination, quality by destination).
ALTER TABLE torva_pec.lote_abate_preco
  ADD COLUMN IF NOT EXISTS perc_desconto_fpeso          numeric,
  ADD COLUMN IF NOT EXISTS perc_desconto_destino        numeric,
  ADD COLUMN IF NOT EXISTS perc_desconto_qualidade_dest numeric;
ALTER TABLE torva_mat.estado ADD COLUMN IF NOT EXISTS nome varchar(60);
-- Entry-invoice taxes as the statements read them: kind 5 IRRF, 11 CSLL; taxation 1 withheld.
ALTER TABLE torva_mat.tributacao_entrada
  ADD COLUMN IF NOT EXISTS codigo_tipo_imposto    numeric,
  ADD COLUMN IF NOT EXISTS codigo_tipo_tributacao numeric,
  ADD COLUMN IF NOT EXISTS imposto_creditado      numeric;
-- FUNDESA of a species per head.
ALTER TABLE torva_pec.especie_gado ADD COLUMN IF NOT EXISTS valor_fundesa_cabeca numeric;

GRANT SELECT ON torva.processo_notificacao, torva.auto_texto, torva_ven.entidade_email, torva_ven.especie_comissao,
  torva_ven.conta_corrente_entidade, torva_pec.gta, torva_pec.especie_pauta, torva_pec.pesagem_feto,
  torva_pec.especie_gado_desconto, torva_pec.tipo_ocorrencia_qualidade, torva_pec.ocorrencia_qualidade,
  torva_pec.tipificacao_carcaca, torva_mat.camara, torva_pec.item_especie_nota, torva_pec.pesagem_balancao_lote,
  torva_pec.v_carcaca_pesagem_balancao, torva_pec.acerto_lote, torva_pec.acerto_nota_fiscal,
  torva_pec.acerto_conta_bancaria, torva_mat.tributacao_entrada, torva_mat.estado, torva_pec.pauta_compra_gado,
  torva_pec.registro_abate_ocorrencia, torva_mat.endereco_almoxarifado TO torva_user;
GRANT SELECT, INSERT ON torva.notificacao, torva.notificacao_anexo TO torva_user;
GRANT USAGE, SELECT ON torva.sq_notificacao, torva.sq_notificacao_anexo TO torva_user;

