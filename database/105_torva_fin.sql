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
  cep           varchar(8) PRIMARY KEY,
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
