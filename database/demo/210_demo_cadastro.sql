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

-- The purchase-order record window: the reception-order link is offered; the adviser's commission
-- is a percentage per species; the raisers' rural tax and signature cards (João Batista Pereira's
-- in force, Agropecuária Boa Vista's expired, Pecuária Serra Azul without one); a procedence that
-- demands the signature check; the tax schedule of the cattle in MS.
UPDATE torva.config_torva SET utiliza_ordem_recebimento = 1;
UPDATE torva_pec.parametros SET imprime_inss = 1, funrural_pessoa_fisica = 1.5, funrural_pessoa_juridica = 2.05,
       descricao_funrural = 'Funrural', utiliza_aliquota_desconto = 1
 WHERE codigo_empresa = 1;
INSERT INTO torva_pec.tipo_comissao (id_tipo_comissao, descricao, metodo_calculo, tipo_valor_percentual,
       alterar_aliquota_negociacao)
VALUES (1, 'Percentual por espécie', 'P', 'E', 1);
INSERT INTO torva_pec.tipo_comissao_especie (id_tipo_comissao, id_especie_gado, aliquota_comissao)
VALUES (1, 1, 0.5), (1, 2, 0.4), (1, 3, 0.45);
INSERT INTO torva_pec.assessor_pecuario (id_assessor_pecuario, id_entidade, id_tipo_comissao)
SELECT 1, id_entidade, 1 FROM torva_ven.entidade WHERE codigo_entidade = 2001;
UPDATE torva_pec.pecuarista p
   SET destaca_funrural = 1, tipo_pessoa = e.tipo_entidade, incidencia_funrural = 'R'
  FROM torva_ven.entidade e WHERE e.id_entidade = p.id_entidade;
INSERT INTO torva_pec.pecuarista_assinatura (id_pecuarista_assinatura, id_pecuarista, data_vigencia,
       cartao_assinatura_nome, cartao_assinatura_arquivo, data_inclusao)
VALUES (1, 1, NULL, 'cartao_joao_batista.pdf', convert_to('%PDF-1.4 cartão de assinatura', 'UTF8'), now() - interval '30 days'),
       (2, 2, current_date - 10, 'cartao_boa_vista.pdf', convert_to('%PDF-1.4 cartão de assinatura', 'UTF8'),
        now() - interval '400 days');
INSERT INTO torva_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, ativo, rastreado,
       exige_conferencia_assinatura)
VALUES (3, 'UE', 'União Europeia', 'P', 1, 1, 1);
INSERT INTO torva_mat.estado (uf, descricao) VALUES ('MS', 'Mato Grosso do Sul'), ('SP', 'São Paulo');
INSERT INTO torva_pec.pauta_compra_gado (id_pauta_compra_gado, uf, id_especie_gado, valor)
VALUES (1, 'MS', 1, 290), (2, 'MS', 2, 260), (3, 'MS', 3, 275);
UPDATE torva_pec.propriedade_rural SET roteiro = 'BR-163, km 412, entrada à direita; 18 km de terra até a sede.'
 WHERE id_propriedade_rural = 1;
INSERT INTO torva_pec.motivo_reclassificacao (id_motivo_reclassificacao, descricao)
VALUES (1, 'Erro de classificação na pesagem'), (2, 'Acordo comercial com o pecuarista');

-- A reception order (an auction's lot) not yet linked to a purchase order, with two receptions.
INSERT INTO torva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, tipo_registro, tipo_procedencia,
       procedencia, data_abate, codigo_indice)
VALUES (nextval('torva_pec.sq_ordem_compra_gado'), 1, 'R', 'L', 'Leilão Rural de Dourados - lote 14', current_date, 1);
INSERT INTO torva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, data_emissao, placa_caminhao,
       conferente, observacao)
SELECT 900 + g, o.id_ordem_compra_gado, current_date - 1, 'HRT-4' || g || '21', 'José Conferente', 'Chegada sem ocorrências'
  FROM torva_pec.ordem_compra_gado o, generate_series(1, 2) g
 WHERE o.tipo_registro = 'R';
INSERT INTO torva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
VALUES (1, 901, 1, 18), (2, 901, 2, 4), (3, 902, 1, 20);
