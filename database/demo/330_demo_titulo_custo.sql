-- The buyer distributes the costs of the demo titles: the right to add, alter and delete cost
-- lines (of approved titles too), the cost objects it may use, and the two demo commitments marked
-- as financial commitments.
UPDATE torva_rh.funcionario SET permite_excluir_distrib_fin = 1, alterar_distribuicao = 1 WHERE username = :'buyer';
INSERT INTO torva_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario)
SELECT o, f.codigo_funcionario FROM unnest(ARRAY[301, 302]) o, torva_rh.funcionario f WHERE f.username = :'buyer';
UPDATE torva_ger.empenho SET tipo_empenho_financeiro = '1' WHERE codigo_empenho IN (501, 502);
-- The collection company the buyer is given for entry-invoice titles of company 1.
INSERT INTO torva_fin.parametro_local_cobranca (codigo_empresa, codigo_empresa_local, usuario)
SELECT 1, 1, upper(:'buyer') WHERE NOT EXISTS (SELECT 1 FROM torva_fin.parametro_local_cobranca WHERE codigo_empresa = 1);
