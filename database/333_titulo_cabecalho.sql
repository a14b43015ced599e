-- What the header of the title detail window reads beyond the title: the collection company a
-- user is given per company, the contracts a title may carry and the enrolments of an academic
-- title.
SET ROLE :"owner";

ALTER TABLE torva_fin.parametro_local_cobranca ADD COLUMN IF NOT EXISTS usuario varchar(30);

ALTER TABLE torva_fin.tipo_contrato ADD COLUMN IF NOT EXISTS codigo_fornecedor_tit numeric;
ALTER TABLE torva_fin.contrato
  ADD COLUMN IF NOT EXISTS codigo_empresa  numeric,
  ADD COLUMN IF NOT EXISTS data            timestamp(0),
  ADD COLUMN IF NOT EXISTS data_vencimento timestamp(0),
  ADD COLUMN IF NOT EXISTS valor           numeric;

CREATE TABLE IF NOT EXISTS torva_acad.pessoa (
  id_pessoa numeric PRIMARY KEY,
  nome      varchar(100) NOT NULL
);
ALTER TABLE torva_acad.matricula
  ADD COLUMN IF NOT EXISTS id_pessoa_matriculada numeric,
  ADD COLUMN IF NOT EXISTS ano                   numeric(4),
  ADD COLUMN IF NOT EXISTS situacao              varchar(1);
GRANT SELECT ON torva_acad.pessoa TO torva_user;

-- Settlement types: a compensation's settlements are of kind "CD".
ALTER TABLE torva_fin.tipo_baixa ALTER COLUMN tipo TYPE varchar(2);
