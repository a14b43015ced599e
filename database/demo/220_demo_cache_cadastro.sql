-- Fresh registry answers of the demo company owners, keyed as the order's save check asks (the
-- property's CNPJ, else the owner's, as stored; the state of the property's city, else the
-- owner's): "Agropecuária Boa Vista Ltda" active, "Pecuária Serra Azul Ltda" not. Run at the
-- demo's creation and again by scripts/run at each start, since an answer is fresh for a day.
DELETE FROM torva.cache_cadastro c
 USING torva_ven.entidade p
  JOIN torva_pec.propriedade_rural pr ON pr.id_entidade = p.id_entidade
  LEFT JOIN torva_fin.cep ce ON ce.cep = pr.cep
  LEFT JOIN torva_fin.cidade ci ON ci.codigo = ce.codigo_cidade
 WHERE p.codigo_entidade IN (1002, 1003)
   AND c.cnpj = coalesce(pr.cnpj_propriedade, p.cpf_cnpj) AND c.uf = coalesce(ci.uf, p.uf);
INSERT INTO torva.cache_cadastro (cnpj, uf, xml)
SELECT DISTINCT coalesce(pr.cnpj_propriedade, p.cpf_cnpj), coalesce(ci.uf, p.uf),
       format('<retConsCad versao="2.00"><infCons><verAplic>DEMO</verAplic><cStat>111</cStat>'
              '<xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>%s</UF><CNPJ>%s</CNPJ>'
              '<infCad><IE>28%s</IE><CNPJ>%s</CNPJ><UF>%s</UF><cSit>%s</cSit><xNome>%s</xNome>'
              '<xRegApur>NORMAL</xRegApur><ender><xLgr>%s</xLgr><nro>S/N</nro><xBairro>%s</xBairro>'
              '<cMun>%s</cMun><xMun>%s</xMun><CEP>%s</CEP></ender></infCad></infCons></retConsCad>',
              coalesce(ci.uf, p.uf), torva.so_numero(p.cpf_cnpj), substr(torva.so_numero(p.cpf_cnpj), 1, 7),
              torva.so_numero(p.cpf_cnpj), coalesce(ci.uf, p.uf), CASE p.codigo_entidade WHEN 1002 THEN 1 ELSE 0 END,
              replace(replace(p.nome, '&', '&amp;'), '<', '&lt;'), ce.logradouro, ce.bairro,
              ci.codigo_municipio_ibge, ci.descricao, ce.cep)
  FROM torva_ven.entidade p
  JOIN torva_pec.propriedade_rural pr ON pr.id_entidade = p.id_entidade
  LEFT JOIN torva_fin.cep ce ON ce.cep = pr.cep
  LEFT JOIN torva_fin.cidade ci ON ci.codigo = ce.codigo_cidade
 WHERE p.codigo_entidade IN (1002, 1003);
