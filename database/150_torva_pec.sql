-- Schema TORVA_PEC: cattle purchasing. Ids, amounts and flags are numeric, dates timestamp(0), as
-- the ERP keeps them.
SET ROLE :"owner";

-- Keys of purchase orders and slaughter lots.
CREATE SEQUENCE torva_pec.sq_ordem_compra_gado;
CREATE SEQUENCE torva_pec.sq_lote_abate;
CREATE SEQUENCE torva_pec.sq_item_ordem_compra_gado;
CREATE SEQUENCE torva_pec.sq_forma_pagamento_compra;
CREATE SEQUENCE torva_pec.sq_historico_aprovacao_compra;
CREATE SEQUENCE torva_pec.sq_ordem_compra_monitoramento;
CREATE SEQUENCE torva_pec.sq_modifica_oc;

-- Purchasing parameters of each company.
CREATE TABLE torva_pec.parametros (
  codigo_empresa                 numeric PRIMARY KEY,
  filtra_ordem_fechada           numeric(1),
  aprovacao_ordem_compra         numeric(1),
  bloq_negociacao_oc_aprovada    numeric(1),
  imprime_despesas_acessorias_oc numeric(1),
  ativa_alcada_compra            numeric(1),
  dias_limite_abate              numeric,
  habilitado_ue                  numeric(1),
  validar_especie_negociada_oc   numeric(1)
);

-- Switches of the cattle purchase orders of each company.
CREATE TABLE torva_pec.parametro_ordem_compra_gado (
  codigo_empresa                 numeric PRIMARY KEY,
  categoria_entrada_ct           numeric,
  unidade_compra                 varchar(1),
  visualiza_compra_transferencia numeric(1),
  utiliza_liberacao_preco        numeric(1),
  programa_bonus                 numeric(1),
  valida_cadast_ambiental_rural  numeric(1),
  informar_comprador_oc          numeric(1),
  controle_desconto              numeric(1),
  conta_bancaria_favorecido      numeric(1),
  utiliza_fechamento_previsao    numeric(1),
  utiliza_integracao_niceplanet  numeric(1),
  niceplanet_codigo_unidade      varchar(30),
  niceplanet_id_api              numeric,
  visualiza_negociacao_peso_vivo numeric(1),
  validar_cota_oc                numeric(1),
  validar_cota_metodo            numeric(1),
  cota_abate_data_digitacao      numeric(1),
  aprovacao_preco_acima_wf       numeric(1),
  segmentar_acerto_vivo_destino  numeric(1),
  aceite_negociacao_futura       numeric(1),
  negociacao_peso_vivo_lote      numeric(1),
  informar_guia_recolhimento     numeric(1),
  obrigat_numero_monitoramento   numeric(1),
  informar_preco_tabela_oc       numeric(1),
  utiliza_contrato_mp            numeric(1),
  termo_de_aceite                text
);

-- The database users who approve the purchase orders of a company.
CREATE TABLE torva_pec.permissao_aprovacao (
  codigo_empresa numeric NOT NULL,
  usuario        varchar(30) NOT NULL,
  PRIMARY KEY (codigo_empresa, usuario)
);

-- Procedences (slaughter destinations of tipo_destino 'P'), active unless ativo is 0.
CREATE TABLE torva_pec.destino_abate (
  id_destino_abate             numeric PRIMARY KEY,
  sigla                        varchar(10) NOT NULL,
  descricao                    varchar(60),
  tipo_destino                 varchar(1),
  ativo                        numeric(1),
  rastreado                    numeric(1),
  exige_conferencia_assinatura numeric(1)
);

-- Cattle species, breeds and weighing classes.
CREATE TABLE torva_pec.especie_gado (
  id_especie_gado             numeric PRIMARY KEY,
  descricao                   varchar(60) NOT NULL,
  codigo_material_recebimento numeric
);
CREATE TABLE torva_pec.raca (
  id_raca     numeric PRIMARY KEY,
  codigo_raca numeric,
  descricao   varchar(60) NOT NULL
);
CREATE TABLE torva_pec.classificacao_pesagem (
  id_classificacao_pesagem numeric PRIMARY KEY,
  descricao                varchar(60) NOT NULL
);

-- Cattle owners (raisers) and their rural properties.
CREATE TABLE torva_pec.pecuarista (
  id_pecuarista       numeric PRIMARY KEY,
  id_entidade         numeric NOT NULL UNIQUE,
  previdencia         varchar(1),
  possui_cnpj         numeric(1),
  cnpj                varchar(20),
  cpf_cnpj            varchar(20),
  inscricao_produtor  varchar(20),
  utiliza_validade_oc numeric(1),
  id_integracao       varchar(60)
);
CREATE TABLE torva_pec.propriedade_rural (
  id_propriedade_rural numeric PRIMARY KEY,
  id_entidade          numeric NOT NULL,
  descricao            varchar(100) NOT NULL,
  cnpj_propriedade     varchar(20),
  inscricao_produtor   varchar(20),
  numero_car           varchar(60),
  cep                  varchar(8),
  endereco             varchar(100),
  numero               varchar(20),
  telefone             varchar(30),
  codigo_fazenda_integracao varchar(60),
  id_integracao_vinculo     varchar(60)
);
CREATE INDEX propriedade_rural_entidade ON torva_pec.propriedade_rural (id_entidade);
-- Distance of a property from each company's plant, on dirt ('T') and asphalt ('A') roads.
CREATE TABLE torva_pec.propriedade_rural_distancia (
  id_propriedade_rural numeric NOT NULL,
  codigo_empresa       numeric NOT NULL,
  tipo                 varchar(1) NOT NULL CHECK (tipo IN ('T', 'A')),
  distancia            numeric NOT NULL,
  PRIMARY KEY (id_propriedade_rural, codigo_empresa, tipo)
);
-- Blocks and releases of a property (tipo 'B' blocks until approved, situacao_aprovacao 'A').
CREATE TABLE torva_pec.historico_bloqueio_propriedade (
  id_historico_bloqueio numeric PRIMARY KEY,
  id_propriedade_rural  numeric NOT NULL,
  data                  timestamp(0) NOT NULL,
  tipo                  varchar(1) NOT NULL,
  situacao_aprovacao    varchar(1),
  motivo                varchar(500)
);
CREATE INDEX historico_bloqueio_propriedade_prop
  ON torva_pec.historico_bloqueio_propriedade (id_propriedade_rural, data);
-- Signature cards of the raisers.
CREATE TABLE torva_pec.pecuarista_assinatura (
  id_pecuarista_assinatura  numeric PRIMARY KEY,
  id_pecuarista             numeric NOT NULL REFERENCES torva_pec.pecuarista,
  data_vigencia             timestamp(0),
  cartao_assinatura_nome    varchar(200),
  cartao_assinatura_arquivo bytea,
  data_inclusao             timestamp(0) NOT NULL
);

-- Price tables in force and their items per species.
CREATE TABLE torva_pec.preco_originacao (
  id_preco_originacao numeric PRIMARY KEY,
  codigo_empresa      numeric NOT NULL,
  descricao           varchar(100),
  situacao            varchar(1),
  encerrada           numeric(1),
  vigencia_inicial    timestamp(0) NOT NULL,
  vigencia_final      timestamp(0) NOT NULL
);
CREATE TABLE torva_pec.preco_originacao_item (
  id_preco_originacao_item numeric PRIMARY KEY,
  id_preco_originacao      numeric NOT NULL REFERENCES torva_pec.preco_originacao,
  id_especie_gado          numeric NOT NULL,
  valor_base               numeric,
  valor_margem_negociacao  numeric
);

-- Raw-material contracts and the properties they cover.
CREATE TABLE torva_pec.contrato_mp (
  id_contrato_mp         numeric PRIMARY KEY,
  codigo_empresa         numeric NOT NULL,
  id_entidade            numeric,
  situacao_aprovacao     varchar(1),
  data_vigencia_inicial  timestamp(0),
  data_vigencia_final    timestamp(0),
  dias_media_indicadores numeric
);
CREATE TABLE torva_pec.contrato_mp_propriedades (
  id_contrato_mp       numeric NOT NULL REFERENCES torva_pec.contrato_mp,
  id_propriedade_rural numeric NOT NULL,
  PRIMARY KEY (id_contrato_mp, id_propriedade_rural)
);

-- The cattle purchase order. tipo_registro 'C' marks a purchase; the library never writes it.
CREATE TABLE torva_pec.ordem_compra_gado (
  id_ordem_compra_gado           numeric PRIMARY KEY,
  data_compra                    timestamp(0),
  usuario                        varchar(30),
  valor_total                    numeric,
  situacao                       varchar(2),
  codigo_empresa                 numeric NOT NULL,
  id_propriedade_rural           numeric,
  id_entidade_acessor            numeric,
  id_entidade_proprietario       numeric,
  data_embarque                  timestamp(0),
  data_abate                     timestamp(0),
  pesar_balanca                  numeric(1),
  peso_morto                     numeric(1),
  funrural_livre                 numeric(1),
  observacao                     varchar(4000),
  aliquota_icms                  numeric,
  usuario_fechamento             varchar(30),
  data_fechamento                timestamp(0),
  reducao_icms                   numeric,
  valor_icms                     numeric,
  valor_funrural                 numeric,
  aliquota_funrural              numeric,
  data_aprovacao                 timestamp(0),
  usuario_aprovacao              varchar(30),
  data_emissao                   timestamp(0),
  porcentagem_comissao           numeric,
  valor_comissao                 numeric,
  quantidade_caminhao            numeric,
  km_frete                       numeric,
  valor_total_frete              numeric,
  total_pauta                    numeric,
  cabeca                         numeric,
  observacao_recebimento         varchar(4000),
  compra_transferencia           numeric(1),
  codigo_indice                  numeric,
  tipo_frete                     varchar(1),
  sequencial_transportadora      numeric,
  id_linha_producao              numeric,
  tipo_abate                     varchar(1),
  participa_programa_bonus       numeric(1),
  codigo_funcionario             numeric,
  desconsidera_despesa_acessoria numeric(1),
  rastreado                      numeric(1),
  id_destino_abate               numeric,
  numero_monitoramento_tac       varchar(60),
  id_ordem_compra_integracao     numeric,
  peso_origem                    numeric,
  rendimento_negociado           numeric,
  rendimento_real                numeric,
  quebra_peso_viagem_cb          numeric,
  quebra_sobra_cb                numeric,
  prejuizo_lucro_lote            numeric,
  observacao_transporte          varchar(4000),
  aumento_diminuicao_custo       numeric,
  id_entidade_responsavel_abate  numeric,
  prioridade_solicitacao         numeric(1),
  id_preco_originacao            numeric,
  justificativa_acima_tabela     varchar(4000),
  id_propriedade_rural_receb     numeric,
  numero_monit_tac_receb         varchar(60),
  id_entidade_proprietario_receb numeric,
  negociacao_mercado_futuro      numeric(1),
  situacao_negociacao_m_futuro   varchar(1),
  imprimir_etiqueta_couro        numeric(1),
  dias_prazo_negociado           numeric,
  id_contrato_mp                 numeric,
  -- Written by the modify statement only.
  justificativa_cancelamento     varchar(4000),
  resposta_negociacao_m_futuro   timestamp(0),
  justifica_recusa_negociacao    varchar(4000),
  peso_aplicado_contrato         numeric,
  valor_base_macho               numeric,
  percentual_acrescimo_funrural  numeric,
  ajuste_macho_prazo             numeric,
  tipo_ajuste_macho_prazo        varchar(1),
  data_liberacao_acerto          timestamp(0),
  usuario_liberacao_acerto       varchar(30),
  liberado_para_acerto           numeric(1),
  -- Written by the server or by statements of their own.
  tipo_registro                  varchar(1) NOT NULL DEFAULT 'C',
  id_modifica_oc                 numeric,
  id_ordem_recebimento           numeric,
  procedencia                    varchar(100),
  data_validade                  timestamp(0),
  pdf_aceite_negociacao_m_futuro bytea
);
CREATE INDEX ordem_compra_gado_abate ON torva_pec.ordem_compra_gado (codigo_empresa, data_abate);
CREATE INDEX ordem_compra_gado_linha ON torva_pec.ordem_compra_gado (id_linha_producao, data_abate);

-- Items of an order, one per species.
CREATE TABLE torva_pec.item_ordem_compra_gado (
  id_item_ordem_compra_gado numeric PRIMARY KEY,
  id_ordem_compra_gado      numeric NOT NULL,
  id_especie_gado           numeric NOT NULL,
  id_raca                   numeric,
  quantidade                numeric,
  peso_medio                numeric,
  valor_arroba              numeric,
  valor_pauta               numeric,
  forma_pagamento           varchar(2),
  situacao                  varchar(2),
  aliquota_comissao         numeric,
  justificativa             varchar(4000),
  observacao                varchar(4000),
  usuario_criacao           varchar(30),
  data_criacao              timestamp(0),
  de_classificacao          numeric,
  para_classificacao        numeric
);
CREATE INDEX item_ordem_compra_gado_ordem ON torva_pec.item_ordem_compra_gado (id_ordem_compra_gado);

-- Payment terms (instalments) of an order.
CREATE TABLE torva_pec.forma_pagamento_ordem_compra (
  id_forma_pagamen_ordem_compra numeric PRIMARY KEY,
  id_ordem_compra_gado          numeric NOT NULL,
  codigo_forma_pagamento        numeric,
  porcentagem                   numeric,
  sequencial_especie_titulo     numeric,
  forma_pagamento               varchar(2),
  data                          timestamp(0),
  valor_parcela                 numeric,
  caixa_disponivel              numeric
);
CREATE INDEX forma_pagamento_ordem_compra_ordem
  ON torva_pec.forma_pagamento_ordem_compra (id_ordem_compra_gado);

-- Prices negotiated per species of an order against the table in force.
CREATE TABLE torva_pec.preco_originacao_item_oc (
  id_preco_originacao_item_oc numeric PRIMARY KEY,
  id_ordem_compra_gado        numeric NOT NULL,
  id_preco_originacao_item    numeric NOT NULL REFERENCES torva_pec.preco_originacao_item,
  valor_tabela                numeric,
  valor_negociado             numeric
);
CREATE INDEX preco_originacao_item_oc_ordem ON torva_pec.preco_originacao_item_oc (id_ordem_compra_gado);

-- Approval history of orders: 'AP' approved, 'CA' approval withdrawn.
CREATE TABLE torva_pec.historico_aprovacao_compra (
  id_historico_aprovacao_compra numeric PRIMARY KEY,
  id_ordem_compra_gado          numeric NOT NULL,
  tipo                          varchar(2) NOT NULL
);
CREATE INDEX historico_aprovacao_compra_ordem ON torva_pec.historico_aprovacao_compra (id_ordem_compra_gado);

-- Modifications of approved orders and their item and term snapshots.
CREATE TABLE torva_pec.modifica_oc (
  id_modifica_oc       numeric PRIMARY KEY,
  id_ordem_compra_gado numeric NOT NULL,
  data_modificacao     timestamp(0),
  usuario              varchar(30),
  situacao             varchar(1)
);
CREATE TABLE torva_pec.modifica_oc_item (
  id_modifica_oc            numeric NOT NULL,
  id_ordem_compra_gado      numeric NOT NULL,
  id_item_ordem_compra_gado numeric,
  id_especie_gado           numeric,
  quantidade                numeric,
  peso_medio                numeric,
  valor_arroba              numeric
);
CREATE TABLE torva_pec.modifica_oc_prazo (
  id_modifica_oc                numeric NOT NULL,
  id_ordem_compra_gado          numeric NOT NULL,
  id_forma_pagamen_ordem_compra numeric,
  codigo_forma_pagamento        numeric,
  porcentagem                   numeric,
  data                          timestamp(0)
);

-- Monitoring requests of an order's properties and their results.
CREATE TABLE torva_pec.ordem_compra_monitoramento (
  id_ordem_compra_monitoramento numeric PRIMARY KEY,
  id_ordem_compra_gado          numeric,
  id_solicitacao                varchar(60),
  data_solicitacao              timestamp(0),
  data_conclusao                timestamp(0),
  situacao_solicitacao          numeric(1),
  id_monitoramento              numeric,
  usuario_solicitacao           varchar(30),
  situacao_monitoramento        numeric(1),
  mensagem                      varchar(4000),
  bioma                         varchar(100),
  latitude                      varchar(30),
  longitude                     varchar(30),
  coordenadas_alteradas         varchar(30),
  parecer                       varchar(4000),
  tipo_monitoramento            varchar(100),
  data_monitoramento            timestamp(0),
  anotacoes                     varchar(4000),
  status                        varchar(100),
  latitude_decimal              varchar(30),
  longitude_decimal             varchar(30),
  id_smba                       varchar(60),
  comercializacao               varchar(100),
  data_cadastro_partida         timestamp(0),
  usuario_alteracao_pertida     varchar(60),
  blockchainhash                varchar(200),
  analise_cartografica_compl    varchar(4000),
  analise_cartografica_parecer  varchar(4000),
  link_pdf_resultado            varchar(500),
  id_propriedade_rural          numeric
);
CREATE INDEX ordem_compra_monitoramento_ordem ON torva_pec.ordem_compra_monitoramento (id_ordem_compra_gado);

-- Slaughter-schedule forecast of a production line and slaughter date: 'F' closed; a day without
-- a row is open.
CREATE TABLE torva_pec.previsao_escala_abate (
  id_linha_producao  numeric NOT NULL,
  data_abate         timestamp(0) NOT NULL,
  situacao           varchar(1) NOT NULL,
  data_fechamento    timestamp(0),
  usuario_fechamento varchar(30),
  PRIMARY KEY (id_linha_producao, data_abate)
);

-- Cash available for cattle purchases per company and day, and the reprocessing of an order's
-- share of it.
CREATE TABLE torva_pec.alcada_compra_diaria (
  codigo_empresa   numeric NOT NULL,
  data             timestamp(0) NOT NULL,
  caixa_disponivel numeric,
  PRIMARY KEY (codigo_empresa, data)
);
CREATE TABLE torva_pec.alcada_compra_reprocesso (
  codigo_empresa       numeric,
  id_ordem_compra_gado numeric,
  data_hora            timestamp(0) NOT NULL DEFAULT torva.data_hora_servidor(),
  usuario              varchar(30) NOT NULL DEFAULT session_user
);

-- Receptions of cattle and their signature checks; the producers' invoices.
CREATE TABLE torva_pec.recebimento_gado_assinatura (
  id_recebimento_gado_assinatura numeric PRIMARY KEY,
  documentacao_aceita            numeric(1)
);
CREATE TABLE torva_pec.recebimento_gado (
  id_recebimento_gado            numeric PRIMARY KEY,
  id_ordem_compra_gado           numeric NOT NULL,
  id_propriedade_rural           numeric,
  id_entidade_proprietario       numeric,
  pecuarista_principal           numeric(1),
  id_recebimento_gado_assinatura numeric REFERENCES torva_pec.recebimento_gado_assinatura
);
CREATE INDEX recebimento_gado_ordem ON torva_pec.recebimento_gado (id_ordem_compra_gado);
CREATE TABLE torva_pec.nota_fiscal_produtor (
  id_nota_fiscal_produtor numeric PRIMARY KEY,
  id_ordem_compra_gado    numeric NOT NULL,
  id_propriedade_rural    numeric,
  id_entidade             numeric
);
CREATE INDEX nota_fiscal_produtor_ordem ON torva_pec.nota_fiscal_produtor (id_ordem_compra_gado);

-- Advances paid to the producer before the settlement of an order (read by the order document).
CREATE TABLE torva_pec.adiantamento_compra_gado (
  id_adiantamento_compra_gado numeric PRIMARY KEY,
  id_ordem_compra_gado        numeric NOT NULL,
  data_pagamento              timestamp(0),
  tipo                        varchar(30),
  favorecido                  varchar(100),
  codigo_banco                numeric,
  agencia                     varchar(10),
  conta_corrente              varchar(20),
  valor                       numeric,
  deduz_acerto_final          numeric(1)
);
CREATE INDEX adiantamento_compra_gado_ordem ON torva_pec.adiantamento_compra_gado (id_ordem_compra_gado);

-- Weighings and transport plannings of an order.
CREATE TABLE torva_pec.pesagem_gado (
  id_pesagem_gado      numeric PRIMARY KEY,
  id_ordem_compra_gado numeric NOT NULL
);
CREATE INDEX pesagem_gado_ordem ON torva_pec.pesagem_gado (id_ordem_compra_gado);
CREATE TABLE torva_pec.transporte_animal (
  id_transporte_animal numeric PRIMARY KEY,
  id_ordem_compra_gado numeric NOT NULL,
  data_encerramento    timestamp(0)
);
CREATE INDEX transporte_animal_ordem ON torva_pec.transporte_animal (id_ordem_compra_gado);

-- Slaughter lots of an order, as far as the order's checks read them, their slaughter records and
-- carcass weighings, and the settlements.
-- A lot counts as released for invoicing when either release date is set (the second one is
-- written outside this library); the lots of an order are listed by their SEQUENCIA.
CREATE TABLE torva_pec.lote_abate (
  id_lote_abate         numeric PRIMARY KEY,
  id_ordem_compra_gado  numeric NOT NULL,
  sequencia             numeric,
  origem                varchar(1),
  data_fechamento       timestamp(0),
  data_liberacao_fat    timestamp(0),
  data_liberacao_fat_wf timestamp(0)
);
CREATE INDEX lote_abate_ordem ON torva_pec.lote_abate (id_ordem_compra_gado, sequencia);
-- The priced lines of a lot.
CREATE TABLE torva_pec.lote_abate_preco (
  id_lote_abate_preco            numeric PRIMARY KEY,
  id_lote_abate                  numeric NOT NULL REFERENCES torva_pec.lote_abate,
  tipo_peso                      varchar(1),
  id_classificacao_pesagem       numeric,
  id_tipificacao_gado            numeric,
  id_qualidade_carcaca           numeric,
  id_idade                       numeric,
  id_especie_gado_nota           numeric,
  especie_pauta                  numeric,
  quantidade                     numeric,
  quantidade_acerto              numeric,
  peso                           numeric,
  desconto                       numeric,
  desconto_peso                  numeric,
  percentual_aproveitamento      numeric,
  peso_liquido                   numeric,
  valor_unitario                 numeric,
  valor_unitario_original        numeric,
  valor_desconto_funrural        numeric,
  rastreado                      numeric(1),
  situacao_aprovacao             varchar(1),
  justificativa_alteracao_valor  varchar(4000),
  tipo_bonus                     varchar(1),
  valor_bonus                    numeric,
  valor_bonus_desconto           numeric,
  tipo_valor                     varchar(1),
  acrescimo_habilitacao          numeric,
  tp_acrescimo_habilitacao       varchar(1),
  id_linha_abate                 numeric,
  id_destino_abate               numeric,
  id_lote_abate_preco_condenacao numeric
);
CREATE INDEX lote_abate_preco_lote ON torva_pec.lote_abate_preco (id_lote_abate);
CREATE TABLE torva_pec.registro_abate (
  id_registro_abate numeric PRIMARY KEY,
  id_lote_abate     numeric NOT NULL REFERENCES torva_pec.lote_abate
);
CREATE TABLE torva_pec.carcaca_pesagem (
  id_carcaca_pesagem numeric PRIMARY KEY,
  id_lote_abate      numeric NOT NULL REFERENCES torva_pec.lote_abate,
  liberado_entrada   numeric(1)
);
CREATE TABLE torva_pec.acerto (
  id_acerto            numeric PRIMARY KEY,
  id_ordem_compra_gado numeric NOT NULL,
  cancelado            numeric(1),
  encerrado            numeric(1)
);
CREATE INDEX acerto_ordem ON torva_pec.acerto (id_ordem_compra_gado);
CREATE TABLE torva_pec.acerto_lote (
  id_acerto     numeric NOT NULL REFERENCES torva_pec.acerto,
  id_lote_abate numeric NOT NULL,
  PRIMARY KEY (id_acerto, id_lote_abate)
);
CREATE TABLE torva_pec.acerto_nota_fiscal (
  id_acerto               numeric NOT NULL REFERENCES torva_pec.acerto,
  sequencial_nota_entrada numeric NOT NULL,
  PRIMARY KEY (id_acerto, sequencial_nota_entrada)
);

GRANT USAGE, SELECT ON torva_pec.sq_ordem_compra_gado, torva_pec.sq_lote_abate,
  torva_pec.sq_item_ordem_compra_gado, torva_pec.sq_forma_pagamento_compra,
  torva_pec.sq_historico_aprovacao_compra, torva_pec.sq_ordem_compra_monitoramento,
  torva_pec.sq_modifica_oc TO torva_user;
GRANT SELECT ON ALL TABLES IN SCHEMA torva_pec TO torva_user;
GRANT INSERT, UPDATE, DELETE ON torva_pec.ordem_compra_gado, torva_pec.item_ordem_compra_gado,
  torva_pec.forma_pagamento_ordem_compra, torva_pec.preco_originacao_item_oc,
  torva_pec.ordem_compra_monitoramento TO torva_user;
GRANT INSERT ON torva_pec.historico_aprovacao_compra TO torva_user;
GRANT UPDATE ON torva_pec.recebimento_gado, torva_pec.nota_fiscal_produtor TO torva_user;
GRANT DELETE ON torva_pec.modifica_oc, torva_pec.modifica_oc_item, torva_pec.modifica_oc_prazo,
  torva_pec.lote_abate TO torva_user;

-- ---- The purchase-order record window -------------------------------------------------------------
-- Switches of the purchasing parameters the window reads when shown, the rural-tax rates and the
-- shortcut of the slip preview.
ALTER TABLE torva_pec.parametros
  ADD COLUMN IF NOT EXISTS utiliza_aliquota_desconto      numeric(1),
  ADD COLUMN IF NOT EXISTS imprime_inss                   numeric(1),
  ADD COLUMN IF NOT EXISTS imprimir_etiqueta_couro_p1     numeric(1),
  ADD COLUMN IF NOT EXISTS digita_funrural_ordem_compra   numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_motivo_reclassificacao numeric(1),
  ADD COLUMN IF NOT EXISTS funrural_pessoa_fisica         numeric,
  ADD COLUMN IF NOT EXISTS funrural_pessoa_juridica       numeric,
  ADD COLUMN IF NOT EXISTS descricao_funrural             varchar(60),
  ADD COLUMN IF NOT EXISTS funcao                         varchar(20);
-- The raiser's rural tax: destaca_funrural 1 when it is withheld, the person kind ('F' a person)
-- and its incidence ('R' on the revenue at the company's rate, 'F' at his own rate).
ALTER TABLE torva_pec.pecuarista
  ADD COLUMN IF NOT EXISTS destaca_funrural         numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_pessoa              varchar(1),
  ADD COLUMN IF NOT EXISTS incidencia_funrural      varchar(1),
  ADD COLUMN IF NOT EXISTS aliquota_funrural        numeric;
ALTER TABLE torva_pec.propriedade_rural
  ADD COLUMN IF NOT EXISTS latitude          varchar(30),
  ADD COLUMN IF NOT EXISTS longitude         varchar(30),
  ADD COLUMN IF NOT EXISTS roteiro           varchar(4000),
  ADD COLUMN IF NOT EXISTS aliquota_funrural numeric;
ALTER TABLE torva_pec.preco_originacao
  ADD COLUMN IF NOT EXISTS utiliza_preco_dias_prazo numeric(1);
-- The order: the kind of its procedence ('C' the owner's name, else the text), the balance's net
-- weight of the live-weight negotiation; a reception order is linked to at most one order.
ALTER TABLE torva_pec.ordem_compra_gado
  ADD COLUMN IF NOT EXISTS tipo_procedencia      varchar(1),
  ADD COLUMN IF NOT EXISTS peso_liquido_balancao numeric;
CREATE UNIQUE INDEX IF NOT EXISTS ordem_compra_gado_recebimento ON torva_pec.ordem_compra_gado (id_ordem_recebimento);
-- Receptions: their date, carrier, truck, checker and notes, and the order they came from when a
-- link moved them (the unlink moves exactly those back).
ALTER TABLE torva_pec.recebimento_gado
  ADD COLUMN IF NOT EXISTS data_emissao               timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_transportadora  numeric,
  ADD COLUMN IF NOT EXISTS placa_caminhao             varchar(10),
  ADD COLUMN IF NOT EXISTS conferente                 varchar(60),
  ADD COLUMN IF NOT EXISTS observacao                 varchar(4000),
  ADD COLUMN IF NOT EXISTS id_ordem_compra_gado_origem numeric;
CREATE TABLE torva_pec.item_recebimento_gado (
  id_item_recebimento_gado numeric PRIMARY KEY,
  id_recebimento_gado      numeric NOT NULL REFERENCES torva_pec.recebimento_gado,
  id_especie_gado          numeric NOT NULL,
  quantidade               numeric
);
CREATE INDEX item_recebimento_gado_recebimento ON torva_pec.item_recebimento_gado (id_recebimento_gado);
CREATE TABLE torva_pec.item_nota_fiscal_produtor (
  id_item_nota_fiscal_produtor numeric PRIMARY KEY,
  id_nota_fiscal_produtor      numeric NOT NULL REFERENCES torva_pec.nota_fiscal_produtor,
  id_especie_gado              numeric NOT NULL,
  quantidade                   numeric,
  peso                         numeric,
  valor                        numeric
);
CREATE INDEX item_nota_fiscal_produtor_nota ON torva_pec.item_nota_fiscal_produtor (id_nota_fiscal_produtor);
-- Carcass weighings: the two halves' weights.
ALTER TABLE torva_pec.carcaca_pesagem
  ADD COLUMN IF NOT EXISTS peso1 numeric,
  ADD COLUMN IF NOT EXISTS peso2 numeric;
-- Settlements: the rural-tax rate they were made with.
ALTER TABLE torva_pec.acerto
  ADD COLUMN IF NOT EXISTS aliquota_funrural numeric;
-- Lots: when the slaughter ended (hedges may be attached only then).
ALTER TABLE torva_pec.lote_abate
  ADD COLUMN IF NOT EXISTS data_encerramento timestamp(0);
-- Price lines: the reclassification motive of a changed unit value.
ALTER TABLE torva_pec.lote_abate_preco
  ADD COLUMN IF NOT EXISTS id_motivo_reclassificacao numeric;
-- Tax schedule (pauta) of cattle purchases per state and species.
CREATE TABLE torva_pec.pauta_compra_gado (
  id_pauta_compra_gado numeric PRIMARY KEY,
  uf                   varchar(2) NOT NULL,
  id_especie_gado      numeric NOT NULL,
  valor                numeric NOT NULL
);
CREATE INDEX pauta_compra_gado_uf ON torva_pec.pauta_compra_gado (uf, id_especie_gado);
-- Carcass typifications.
CREATE TABLE torva_pec.tipificacao_gado (
  id_tipificacao_gado numeric PRIMARY KEY,
  descricao           varchar(60) NOT NULL,
  sigla               varchar(10)
);
-- Commission types of the cattle advisers: metodo_calculo 'P' percentage, 'F' fixed value;
-- tipo_valor_percentual 'E' a rate per species (tipo_comissao_especie).
CREATE TABLE torva_pec.tipo_comissao (
  id_tipo_comissao            numeric PRIMARY KEY,
  descricao                   varchar(60) NOT NULL,
  metodo_calculo              varchar(1),
  tipo_valor_percentual       varchar(1),
  alterar_aliquota_negociacao numeric(1),
  aliquota_comissao           numeric
);
CREATE TABLE torva_pec.tipo_comissao_especie (
  id_tipo_comissao  numeric NOT NULL REFERENCES torva_pec.tipo_comissao,
  id_especie_gado   numeric NOT NULL,
  aliquota_comissao numeric NOT NULL,
  PRIMARY KEY (id_tipo_comissao, id_especie_gado)
);
CREATE TABLE torva_pec.assessor_pecuario (
  id_assessor_pecuario numeric PRIMARY KEY,
  id_entidade          numeric NOT NULL UNIQUE,
  id_tipo_comissao     numeric REFERENCES torva_pec.tipo_comissao
);
-- Motives of a reclassified (changed) unit value of a lot price line.
CREATE TABLE torva_pec.motivo_reclassificacao (
  id_motivo_reclassificacao numeric PRIMARY KEY,
  descricao                 varchar(100) NOT NULL
);
-- Regions of raw-material purchase (the indicators' regions).
CREATE TABLE torva_pec.regiao_compra_materia_prima (
  id_regiao_compra_materia_prima numeric PRIMARY KEY,
  descricao                      varchar(60) NOT NULL
);
GRANT SELECT ON ALL TABLES IN SCHEMA torva_pec TO torva_user;
GRANT UPDATE (id_motivo_reclassificacao) ON torva_pec.lote_abate_preco TO torva_user;

-- ---- The e-mail of a purchase order -----------------------------------------------------------------
-- The buyer mailbox's remembered password, per company and address: the flag of the last send and
-- the password's stored form (AES-256-GCM with the installation's key), never the password itself.
CREATE TABLE torva_pec.email_comprador_senha (
  codigo_empresa             numeric NOT NULL,
  e_mail_comprador           varchar(255) NOT NULL,
  gravar_senha_autenticacao  numeric(1),
  senha_autenticacao         varchar(1000),
  PRIMARY KEY (codigo_empresa, e_mail_comprador)
);
GRANT SELECT, INSERT, UPDATE ON torva_pec.email_comprador_senha TO torva_user;
