-- Schema TORVA_VEN: entities and the sales parameters of each company.
SET ROLE :"owner";

CREATE TABLE torva_ven.entidade (
  id_entidade            numeric PRIMARY KEY,
  ativa                  numeric(1) NOT NULL DEFAULT 1,
  ignorar_consulta_sefaz numeric(1) NOT NULL DEFAULT 0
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

GRANT SELECT ON torva_ven.entidade, torva_ven.parametros TO torva_user;
GRANT USAGE, SELECT ON torva_ven.sq_entidade TO torva_user;
