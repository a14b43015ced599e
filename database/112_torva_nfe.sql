-- Schema TORVA_NFE: the electronic-document settings of each company. The tax-registry lookup
-- reads the e-document manager's address, group, login and messenger; the certificate columns
-- belong to the NF-e component and are not read by this library.
SET ROLE :"owner";

CREATE TABLE torva_nfe.parametros (
  codigo_empresa      numeric PRIMARY KEY,
  edoc_host           varchar(200),
  edoc_porta          varchar(10),
  edoc_grupo          varchar(100),
  edoc_usuario        varchar(100),
  edoc_senha          varchar(100),
  mensageiro          varchar(1),
  caminho_certificado varchar(400),
  senha_certificado   varchar(100)
);
GRANT SELECT ON torva_nfe.parametros TO torva_user;
