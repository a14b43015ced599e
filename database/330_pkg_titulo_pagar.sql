-- Package PKG_TITULO_PAGAR (schema TORVA_FIN): payable titles.
SET ROLE :"owner";
CREATE SCHEMA pkg_titulo_pagar;
GRANT USAGE ON SCHEMA pkg_titulo_pagar TO torva_user;

-- Releases of due dates shorter than the minimum term, granted to a user for one title of a
-- supplier of a company. Kept by the finance administration.
CREATE TABLE torva_fin.liberacao_vencimento_pagar (
  codigo_empresa    numeric NOT NULL,
  codigo_fornecedor numeric NOT NULL,
  numero_titulo     varchar(30) NOT NULL,
  usuario_liberado  varchar(30) NOT NULL,
  data_vencimento   timestamp(0) NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_fornecedor, numero_titulo, usuario_liberado, data_vencimento)
);

-- 1 when the due date of the title is released for the user, 0 when it is not.
CREATE FUNCTION pkg_titulo_pagar.liberacaovencimentopagar(
  codigo_empresa double precision, codigo_fornecedor double precision, numero_titulo text,
  usuario_liberado text, data_vencimento timestamp) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM torva_fin.liberacao_vencimento_pagar l
            WHERE l.codigo_empresa = liberacaovencimentopagar.codigo_empresa
              AND l.codigo_fornecedor = liberacaovencimentopagar.codigo_fornecedor
              AND l.numero_titulo = liberacaovencimentopagar.numero_titulo
              AND upper(l.usuario_liberado) = upper(liberacaovencimentopagar.usuario_liberado)
              AND l.data_vencimento = date_trunc('day', liberacaovencimentopagar.data_vencimento))
         THEN 1 ELSE 0 END
$$;
