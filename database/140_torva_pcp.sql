-- Schema TORVA_PCP: the companies' production lines.
SET ROLE :"owner";

CREATE TABLE torva_pcp.linha_producao (
  id_linha_producao          numeric PRIMARY KEY,
  codigo_empresa             numeric NOT NULL REFERENCES torva_fis.empresa,
  descricao                  varchar(100) NOT NULL,
  ativa                      numeric(1) NOT NULL DEFAULT 1,
  tipo_processo              varchar(1) NOT NULL DEFAULT 'M',
  pesagem_item_recebimento   numeric(1) NOT NULL DEFAULT 0,
  utiliza_integ_api_vellumor numeric(1) NOT NULL DEFAULT 0
);
CREATE INDEX linha_producao_empresa ON torva_pcp.linha_producao (codigo_empresa);
CREATE SEQUENCE torva_pcp.sq_linha_producao;

GRANT SELECT ON torva_pcp.linha_producao TO torva_user;
GRANT USAGE, SELECT ON torva_pcp.sq_linha_producao TO torva_user;

-- Scale and bar-code reader settings of each company's workstations. The reader columns name the
-- serial port and its line settings ("COM2", 9600, 8, 1, "Nenhum", "Hardware").
CREATE TABLE torva_pcp.parametro_balanca (
  codigo_empresa             numeric NOT NULL,
  estacao                    varchar(50) NOT NULL,
  porta_leitor               varchar(100),
  bits_segundos_leitor       numeric,
  bits_dados_leitor          numeric,
  bits_parada_leitor         numeric,
  paridade_leitor            varchar(20),
  controle_fluxo_leitor      varchar(20),
  PRIMARY KEY (codigo_empresa, estacao)
);

GRANT SELECT ON torva_pcp.parametro_balanca TO torva_user;

-- Sales (production) contracts, which purchase orders may be linked to: situation 1 awaiting
-- release, 2 in production, 3 suspended, 4 concluded; type 'I' home consumption, 'E' export; the
-- customer and the representative are entities; the value is in the contract's currency.
CREATE TABLE torva_pcp.contrato (
  id_contrato        numeric PRIMARY KEY,
  codigo_empresa     numeric,
  descricao          varchar(100) NOT NULL,
  data               timestamp(0),
  valor              numeric,
  codigo_indice      numeric,
  situacao           numeric(1),
  tipo               varchar(1),
  id_cliente         numeric,
  id_representante   numeric
);
GRANT SELECT ON torva_pcp.contrato TO torva_user;
