-- Slaughter lots of an order: the lot's own columns, the pens allocated to it, its carcass
-- weighings with their typifications and qualities, the slaughter register, its price lines' key,
-- the bonus programme, the age bands and slaughter lines, and the switches the lot side reads.
-- New columns are nullable: rows written before them stay valid.
SET ROLE :"owner";

CREATE SEQUENCE IF NOT EXISTS torva_pec.sq_carcaca_pesagem;
CREATE SEQUENCE IF NOT EXISTS torva_pec.sq_lote_abate_preco;
CREATE SEQUENCE IF NOT EXISTS torva_pec.sq_lote_abate_curral;

-- The lot: its slaughter day and times, situations, remarks, destination, settlement, live-weight
-- negotiation and deaths. SITUACAO 'A' active or 'C' cancelled; SITUACAO_LOTE is the schedule's own.
ALTER TABLE torva_pec.lote_abate
  ADD COLUMN IF NOT EXISTS data                  timestamp(0),
  ADD COLUMN IF NOT EXISTS data_inicio           timestamp(0),
  ADD COLUMN IF NOT EXISTS data_fim              timestamp(0),
  ADD COLUMN IF NOT EXISTS situacao              varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS situacao_lote         varchar(1),
  ADD COLUMN IF NOT EXISTS observacoes           varchar(4000),
  ADD COLUMN IF NOT EXISTS observacoes_acerto    varchar(4000),
  ADD COLUMN IF NOT EXISTS habilitado_ue         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_destino_abate      numeric,
  ADD COLUMN IF NOT EXISTS id_acerto             numeric,
  ADD COLUMN IF NOT EXISTS peso_fazenda          numeric CHECK (peso_fazenda >= 0),
  ADD COLUMN IF NOT EXISTS rendimento_negociado  numeric CHECK (rendimento_negociado >= 0),
  ADD COLUMN IF NOT EXISTS qtde_mortos_viagem    numeric CHECK (qtde_mortos_viagem >= 0),
  ADD COLUMN IF NOT EXISTS qtde_mortos_sequestro numeric CHECK (qtde_mortos_sequestro >= 0);
CREATE INDEX IF NOT EXISTS lote_abate_data ON torva_pec.lote_abate (data);

-- A lot given without a number takes the company's highest number of that day plus one.
CREATE OR REPLACE FUNCTION torva_pec.lote_abate_numero() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF NEW.numero_lote IS NULL THEN
    SELECT coalesce(max(l.numero_lote), 0) + 1 INTO NEW.numero_lote
      FROM torva_pec.lote_abate l
      JOIN torva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
     WHERE l.data::date = NEW.data::date
       AND o.codigo_empresa = (SELECT codigo_empresa FROM torva_pec.ordem_compra_gado
                                WHERE id_ordem_compra_gado = NEW.id_ordem_compra_gado);
  END IF;
  IF NEW.situacao IS NULL THEN
    NEW.situacao := 'A';
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER lote_abate_numero BEFORE INSERT ON torva_pec.lote_abate
  FOR EACH ROW EXECUTE FUNCTION torva_pec.lote_abate_numero();

-- Pens of received cattle allocated to a lot (the reception side writes them): live and dead heads.
CREATE TABLE torva_pec.lote_abate_curral (
  id_lote_abate_curral     numeric PRIMARY KEY DEFAULT nextval('torva_pec.sq_lote_abate_curral'),
  id_lote_abate            numeric,
  id_item_recebimento_gado numeric,
  numero_curral            varchar(20),
  quantidade               numeric CHECK (quantidade >= 0),
  quantidade_morto         numeric CHECK (quantidade_morto >= 0),
  observacao               varchar(4000)
);
CREATE INDEX lote_abate_curral_lote ON torva_pec.lote_abate_curral (id_lote_abate);
CREATE INDEX lote_abate_curral_item ON torva_pec.lote_abate_curral (id_item_recebimento_gado);

-- Species: sex ('M', 'F') and whether a head is weighed whole.
ALTER TABLE torva_pec.especie_gado
  ADD COLUMN IF NOT EXISTS sexo           varchar(1),
  ADD COLUMN IF NOT EXISTS pesagem_unica  numeric(1);
-- Weighing bands: their discount ('P' a percentage, else a value by the order's currency index).
ALTER TABLE torva_pec.classificacao_pesagem
  ADD COLUMN IF NOT EXISTS tipo_desconto       varchar(1),
  ADD COLUMN IF NOT EXISTS percentual_desconto numeric,
  ADD COLUMN IF NOT EXISTS valor_desconto      numeric;
-- Typifications: their weight discount and whether the head goes to rendering.
ALTER TABLE torva_pec.tipificacao_gado
  ADD COLUMN IF NOT EXISTS desconto numeric,
  ADD COLUMN IF NOT EXISTS graxaria numeric(1),
  ADD COLUMN IF NOT EXISTS ativo    numeric(1) DEFAULT 1;
ALTER TABLE torva_pec.propriedade_rural ADD COLUMN IF NOT EXISTS habilitado_ue numeric(1);

-- Age bands of the animals and slaughter lines of contract prices.
CREATE TABLE torva_pec.idade (
  id_idade  numeric PRIMARY KEY,
  descricao varchar(60) NOT NULL
);
CREATE TABLE torva_pec.linha_abate (
  id_linha_abate numeric PRIMARY KEY,
  descricao      varchar(60) NOT NULL
);

-- Carcass weighings: the species, the two halves' numbers, band, qualities and typifications, the
-- age band, origin ('M' generated) and whether it was reclassified.
ALTER TABLE torva_pec.carcaca_pesagem
  ADD COLUMN IF NOT EXISTS id_especie_gado          numeric,
  ADD COLUMN IF NOT EXISTS carcaca1                 numeric,
  ADD COLUMN IF NOT EXISTS carcaca2                 numeric,
  ADD COLUMN IF NOT EXISTS id_classificacao_pesagem numeric,
  ADD COLUMN IF NOT EXISTS id_qualidade_carcaca     numeric,
  ADD COLUMN IF NOT EXISTS id_qualidade_carcaca_b   numeric,
  ADD COLUMN IF NOT EXISTS id_tipificacao_gado      numeric,
  ADD COLUMN IF NOT EXISTS id_tipificacao_gado_b    numeric,
  ADD COLUMN IF NOT EXISTS id_idade                 numeric,
  ADD COLUMN IF NOT EXISTS origem                   varchar(1),
  ADD COLUMN IF NOT EXISTS modificado               numeric(1) DEFAULT 0;
ALTER TABLE torva_pec.carcaca_pesagem ALTER COLUMN id_carcaca_pesagem SET DEFAULT nextval('torva_pec.sq_carcaca_pesagem');
ALTER TABLE torva_pec.carcaca_pesagem ADD CONSTRAINT carcaca_pesagem_pesos CHECK (peso1 >= 0 AND peso2 >= 0);
CREATE INDEX IF NOT EXISTS carcaca_pesagem_lote ON torva_pec.carcaca_pesagem (id_lote_abate, id_carcaca_pesagem);

-- The slaughter register: the weighing it points to, its slaughter sequence and the classes.
ALTER TABLE torva_pec.registro_abate
  ADD COLUMN IF NOT EXISTS id_carcaca_pesagem numeric,
  ADD COLUMN IF NOT EXISTS sequencia_abate    numeric,
  ADD COLUMN IF NOT EXISTS id_especie         numeric,
  ADD COLUMN IF NOT EXISTS id_qualidade       numeric,
  ADD COLUMN IF NOT EXISTS id_qualidade_b     numeric,
  ADD COLUMN IF NOT EXISTS id_tipificacao     numeric,
  ADD COLUMN IF NOT EXISTS id_tipificacao_b   numeric;
CREATE INDEX IF NOT EXISTS registro_abate_carcaca ON torva_pec.registro_abate (id_carcaca_pesagem);
-- Occurrences of a slaughter record: the kilos discounted.
CREATE TABLE torva_pec.registro_abate_ocorrencia (
  id_registro_abate_ocorrencia numeric PRIMARY KEY,
  id_registro_abate            numeric NOT NULL REFERENCES torva_pec.registro_abate,
  desconto_quilos              numeric
);
-- Animals of a lot slaughtered for sanitary reasons (counted with the species' mean weight).
CREATE TABLE torva_pec.abate_sanitario (
  id_abate_sanitario numeric PRIMARY KEY,
  id_lote_abate      numeric NOT NULL,
  id_especie_gado    numeric,
  quantidade         numeric
);

-- Price lines: their key's sequence.
ALTER TABLE torva_pec.lote_abate_preco ALTER COLUMN id_lote_abate_preco SET DEFAULT nextval('torva_pec.sq_lote_abate_preco');
ALTER TABLE torva_pec.lote_abate_preco ADD CONSTRAINT lote_abate_preco_valores
  CHECK (quantidade >= 0 AND quantidade_acerto >= 0 AND peso >= 0);

-- The raiser's bonus programme: the percentages of a bonus row and the lots it covers.
CREATE TABLE torva_pec.bonus_pecuarista (
  id_bonus_pecuarista numeric PRIMARY KEY,
  bonus_fidelidade    numeric,
  bonus_ue            numeric,
  bonus_peso          numeric,
  bonus_acabamento    numeric,
  bonus_idade         numeric
);
CREATE TABLE torva_pec.bonus_pecuarista_lote (
  id_bonus_pecuarista numeric NOT NULL REFERENCES torva_pec.bonus_pecuarista,
  id_lote_abate       numeric NOT NULL,
  PRIMARY KEY (id_bonus_pecuarista, id_lote_abate)
);

-- Switches of the lot side: deaths declared at closing with their typifications, the half-B
-- classes in the reclassification, the schedule closed once a carcass of the day is weighed,
-- settlements by age, and the employee's right to change lot prices.
ALTER TABLE torva_pec.parametros
  ADD COLUMN IF NOT EXISTS informar_animais_mortos        numeric(1),
  ADD COLUMN IF NOT EXISTS tipificacao_mortos             numeric,
  ADD COLUMN IF NOT EXISTS tipificacao_sequestro          numeric,
  ADD COLUMN IF NOT EXISTS utiliza_desclassificacao_banda numeric(1),
  ADD COLUMN IF NOT EXISTS fechamento_escala_abate        numeric(1);
ALTER TABLE torva_pec.parametro_ordem_compra_gado
  ADD COLUMN IF NOT EXISTS acerto_por_idade_animal numeric(1);
ALTER TABLE torva_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_alterar_precos_lote numeric(1) NOT NULL DEFAULT 0;

-- The outside system that takes the day's schedule keeps the history of its exports.
CREATE SCHEMA IF NOT EXISTS inac;
CREATE TABLE inac.historico_exportacao_escala (
  data_abate      timestamp(0) NOT NULL,
  codigo_empresa  numeric NOT NULL,
  data_exportacao timestamp(0)
);
GRANT USAGE ON SCHEMA inac TO torva_user;
GRANT SELECT ON inac.historico_exportacao_escala TO torva_user;

GRANT SELECT ON torva_pec.lote_abate_curral, torva_pec.idade, torva_pec.linha_abate, torva_pec.registro_abate,
  torva_pec.registro_abate_ocorrencia, torva_pec.abate_sanitario, torva_pec.bonus_pecuarista,
  torva_pec.bonus_pecuarista_lote, torva_pec.tipificacao_gado, torva_pec.qualidade_carcaca,
  torva_pec.classificacao_pesagem, torva_pec.especie_gado TO torva_user;
GRANT INSERT, UPDATE, DELETE ON torva_pec.lote_abate, torva_pec.carcaca_pesagem TO torva_user;
GRANT UPDATE ON torva_pec.registro_abate TO torva_user;
GRANT USAGE, SELECT ON torva_pec.sq_carcaca_pesagem, torva_pec.sq_lote_abate, torva_pec.sq_lote_abate_preco
  TO torva_user;

-- The establishment a plant's slaughter slip (layout H) names, by company.
CREATE TABLE torva_pec.estabelecimento_romaneio (
  codigo_empresa numeric PRIMARY KEY,
  nome           varchar(60) NOT NULL
);
INSERT INTO torva_pec.estabelecimento_romaneio (codigo_empresa, nome) VALUES
  (50, 'CENTRAL'), (54, 'PLANTA 4'), (55, 'PLANTA 5'), (56, 'PLANTA 35');
GRANT SELECT ON torva_pec.estabelecimento_romaneio TO torva_user;
