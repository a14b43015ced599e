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

-- Electronic invoices: the entry invoice names its document; the ICMS guides of an order show the
-- document's number and ICMS.
CREATE TABLE torva_nfe.nota_fiscal (
  id_nota_fiscal  numeric PRIMARY KEY,
  codigo_empresa  numeric,
  sequencial_nota numeric,
  serie           varchar(5),
  chave_acesso    varchar(44),
  uf              varchar(2),
  valor_icms      numeric,
  valor_total     numeric
);
GRANT SELECT ON torva_nfe.nota_fiscal TO torva_user;
