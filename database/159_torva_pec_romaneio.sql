-- What the weighing slips read that the lot tables above lack: the species' weighing mode
-- (PESAGEM 'U': weighed as one whole carcass, else in two halves).
-- New columns are nullable: rows written before them stay valid.
SET ROLE :"owner";

ALTER TABLE torva_pec.especie_gado
  ADD COLUMN IF NOT EXISTS pesagem varchar(1);
-- Sanitary slaughters: the mean weight each animal counts with, and its typification and quality.
ALTER TABLE torva_pec.abate_sanitario
  ADD COLUMN IF NOT EXISTS peso_medio           numeric,
  ADD COLUMN IF NOT EXISTS id_tipificacao_gado  numeric,
  ADD COLUMN IF NOT EXISTS id_qualidade_carcaca numeric;
-- Weighings: the weight discount of the lot's negotiation, in percent.
ALTER TABLE torva_pec.carcaca_pesagem
  ADD COLUMN IF NOT EXISTS percentual_desconto_peso numeric;
-- Typifications: whether the carcass is condemned (1), which with a discount sequesters it.
ALTER TABLE torva_pec.tipificacao_gado
  ADD COLUMN IF NOT EXISTS condenacao numeric(1);
