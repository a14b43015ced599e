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

-- Customers of the plant: the tax-registry lookup reads the state registration stored for a
-- document.
CREATE TABLE torva_fin.cliente (
  codigo_cliente      numeric PRIMARY KEY,
  razao_social        varchar(100),
  cgc                 varchar(20),
  inscricao_estadual  varchar(20)
);
GRANT SELECT ON torva_fin.cliente TO torva_user;
