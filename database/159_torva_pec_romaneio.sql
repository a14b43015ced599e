-- What the weighing slips read that the lot tables above lack: the species' weighing mode
-- (PESAGEM 'U': weighed as one whole carcass, else in two halves).
-- New columns are nullable: rows written before them stay valid.
SET ROLE :"owner";

ALTER TABLE torva_pec.especie_gado
  ADD COLUMN IF NOT EXISTS pesagem varchar(1);
