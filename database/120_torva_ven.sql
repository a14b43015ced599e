-- Schema TORVA_VEN: entities and the sales parameters of each company.
SET ROLE :"owner";

CREATE TABLE torva_ven.entidade (
  id_entidade            numeric PRIMARY KEY,
  ativa                  numeric(1) NOT NULL DEFAULT 1,
  ignorar_consulta_sefaz numeric(1) NOT NULL DEFAULT 0,
  codigo_entidade        numeric UNIQUE,
  nome                   varchar(100),
  cpf_cnpj               varchar(20),
  tipo_entidade          varchar(1),
  uf                     varchar(2),
  endereco               varchar(100),
  fone                   varchar(30),
  fax                    varchar(30),
  e_mail                 varchar(100)
);
CREATE SEQUENCE torva_ven.sq_entidade;

-- Switches of the tax-registry consult (1 = consult required), one row per company.
CREATE TABLE torva_ven.parametros (
  codigo_empresa                 numeric PRIMARY KEY,
  consultar_sefaz_cadastro       numeric(1) NOT NULL DEFAULT 0,
  consultar_sefaz_pedido         numeric(1) NOT NULL DEFAULT 0,
  consultar_sefaz_romaneio       numeric(1) NOT NULL DEFAULT 0,
  consultar_sefaz_expedicao      numeric(1) NOT NULL DEFAULT 0,
  consultar_sefaz_fat_saida      numeric(1) NOT NULL DEFAULT 0,
  consultar_sefaz_oc_originacao  numeric(1) NOT NULL DEFAULT 0,
  consultar_sefaz_fat_originacao numeric(1) NOT NULL DEFAULT 0
);

-- Kinds of relationship an entity may have with the plant (5 cattle owner, 6 cattle adviser) and the
-- relationships each entity holds.
CREATE TABLE torva_ven.tipo_entidade (
  id_tipo_entidade     numeric PRIMARY KEY,
  codigo_tipo_entidade numeric NOT NULL UNIQUE,
  descricao        varchar(60) NOT NULL
);
CREATE TABLE torva_ven.relacionamento_entidade (
  id_entidade      numeric NOT NULL REFERENCES torva_ven.entidade,
  id_tipo_entidade numeric NOT NULL REFERENCES torva_ven.tipo_entidade,
  PRIMARY KEY (id_entidade, id_tipo_entidade)
);

-- Carriers.
CREATE TABLE torva_ven.transportadora (
  sequencial_transportadora numeric PRIMARY KEY,
  razao_social              varchar(100) NOT NULL
);

GRANT SELECT ON torva_ven.entidade, torva_ven.parametros, torva_ven.tipo_entidade,
  torva_ven.relacionamento_entidade, torva_ven.transportadora TO torva_user;
GRANT USAGE, SELECT ON torva_ven.sq_entidade TO torva_user;

-- The entities as the look-ups list them.
CREATE VIEW torva_ven.v_entidade AS
  SELECT e.id_entidade, e.codigo_entidade, e.nome, e.cpf_cnpj, e.tipo_entidade, e.ativa, e.uf
    FROM torva_ven.entidade e;
GRANT SELECT ON torva_ven.v_entidade TO torva_user;

-- The entity's state registration (a raiser's "I.E." on the advance receipt).
ALTER TABLE torva_ven.entidade ADD COLUMN IF NOT EXISTS rg_inscricao varchar(20);
