-- Demo socio-environmental monitoring: the integration is on, the first pending order's property
-- has an answered request and the second's one still in analysis; a property of the first raiser
-- has no rural-registry number (a request for it is refused). The companies have no buyer mail
-- address, so an order's e-mail asks for one.
SET ROLE :"owner";

UPDATE torva_pec.parametro_ordem_compra_gado
   SET utiliza_integracao_niceplanet = 1, niceplanet_codigo_unidade = 'FRIG-01', obrigat_numero_monitoramento = 0
 WHERE codigo_empresa = 1;

INSERT INTO torva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car, cep, telefone)
SELECT 90, id_entidade, 'Retiro São José', NULL, '79000000', NULL FROM torva_pec.pecuarista WHERE id_pecuarista = 1;

INSERT INTO torva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado, id_solicitacao,
       data_solicitacao, data_conclusao, situacao_solicitacao, id_monitoramento, usuario_solicitacao,
       situacao_monitoramento, mensagem, bioma, latitude, longitude, parecer, tipo_monitoramento, data_monitoramento,
       link_pdf_resultado, id_propriedade_rural)
SELECT nextval('torva_pec.sq_ordem_compra_monitoramento'), o.id_ordem_compra_gado, 'SOL-' || o.id_ordem_compra_gado,
       current_date - 2, CASE WHEN o.id_propriedade_rural = 1 THEN current_date - 1 END,
       CASE WHEN o.id_propriedade_rural = 1 THEN 2 ELSE 1 END,
       CASE WHEN o.id_propriedade_rural = 1 THEN 7000 + o.id_ordem_compra_gado END, :'buyer',
       CASE WHEN o.id_propriedade_rural = 1 THEN 1 END,
       CASE WHEN o.id_propriedade_rural = 1 THEN 'Monitoramento concluído' ELSE 'Monitoramento não localizado!' END,
       CASE WHEN o.id_propriedade_rural = 1 THEN 'Cerrado' END,
       CASE WHEN o.id_propriedade_rural = 1 THEN '-20.4697' END,
       CASE WHEN o.id_propriedade_rural = 1 THEN '-54.6201' END,
       CASE WHEN o.id_propriedade_rural = 1 THEN 'Sem restrições socioambientais' END,
       CASE WHEN o.id_propriedade_rural = 1 THEN 'Automático' END,
       CASE WHEN o.id_propriedade_rural = 1 THEN current_date - 1 END,
       CASE WHEN o.id_propriedade_rural = 1 THEN 'https://monitoramento.invalid/resultado.pdf' END,
       o.id_propriedade_rural
  FROM torva_pec.ordem_compra_gado o
 WHERE o.situacao = 'PE'
 ORDER BY o.id_ordem_compra_gado;
UPDATE torva_pec.ordem_compra_gado o
   SET numero_monitoramento_tac = m.id_monitoramento::text
  FROM torva_pec.ordem_compra_monitoramento m
 WHERE m.id_ordem_compra_gado = o.id_ordem_compra_gado AND m.id_monitoramento IS NOT NULL;
