-- Demo tax-registry consult of company owners: orders of a company owner are checked against the
-- state registry. The e-document manager's address is a local port where no manager listens, so
-- an owner without a cached answer gets the connection message; the cached answers of the two
-- demo company owners (one active, one not) are written by 220_demo_cache_cadastro.sql, which
-- the run script repeats at every start.
SET ROLE :"owner";

UPDATE torva_ven.parametros SET consultar_sefaz_oc_originacao = 1 WHERE codigo_empresa = 1;
UPDATE torva_fis.empresa SET cgc = '12.345.678/0001-95', uf = 'MS' WHERE codigo_empresa = 1;
INSERT INTO torva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, edoc_senha,
       mensageiro)
VALUES (1, '127.0.0.1', '9', 'demo', 'demo', 'demo', 'M');

-- Cities with their municipality codes and the postal codes of the demo properties.
UPDATE torva_fin.cidade SET codigo_municipio_ibge = 5002704 WHERE id_cidade = 1;
INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)
VALUES (2, 2, 'Dourados', 'MS', 5003702);
UPDATE torva_fin.cep SET bairro = 'Zona Rural' WHERE cep = '79000000';
INSERT INTO torva_fin.cep (cep, codigo_cidade, logradouro, uf, bairro)
VALUES ('79800000', 2, 'Rodovia MS-156', 'MS', 'Zona Rural');

-- A second company owner, whose registration the registry lists as not active.
INSERT INTO torva_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj, tipo_entidade, uf, ativa,
       ignorar_consulta_sefaz)
VALUES (nextval('torva_ven.sq_entidade'), 1003, 'Pecuária Serra Azul Ltda', '44555666000181', 'J', 'MS', 1, 0);
INSERT INTO torva_ven.relacionamento_entidade (id_entidade, id_tipo_entidade)
SELECT id_entidade, 1 FROM torva_ven.entidade WHERE codigo_entidade = 1003;
INSERT INTO torva_pec.pecuarista (id_pecuarista, id_entidade, previdencia, cpf_cnpj)
SELECT 3, id_entidade, 'I', cpf_cnpj FROM torva_ven.entidade WHERE codigo_entidade = 1003;
INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car, cep, telefone)
SELECT 3, id_entidade, 'Fazenda Serra Azul', 'MS-5003702-3', '79800000', '(67) 3421-0003'
  FROM torva_ven.entidade WHERE codigo_entidade = 1003;
