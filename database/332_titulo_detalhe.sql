-- Payable-title detail window: what its tabs read besides the record (attachment descriptions and
-- entry-invoice attachments, settlement and electronic-payment cancellations, compensated
-- settlements) and the server routines it relies on (the account of a commitment, a supplier's
-- computed situation, the occurrences that update their title).
SET ROLE :"owner";

-- Attachments: their description.
ALTER TABLE torva_fin.titulo_pagar_anexos ADD COLUMN IF NOT EXISTS descricao varchar(250);

-- Entry invoices: where they came from ("M" typed in the materials module).
ALTER TABLE torva_mat.nota_entrada ADD COLUMN IF NOT EXISTS origem varchar(1);

-- Attachments of entry invoices.
CREATE SEQUENCE torva_mat.sq_nota_entrada_anexos;
CREATE TABLE torva_mat.nota_entrada_anexos (
  id_nota_entrada_anexos  numeric PRIMARY KEY,
  sequencial_nota_entrada numeric NOT NULL REFERENCES torva_mat.nota_entrada ON DELETE CASCADE,
  descricao               varchar(250),
  nome_arquivo            varchar(255),
  arquivo                 bytea
);
CREATE INDEX nota_entrada_anexos_nota ON torva_mat.nota_entrada_anexos (sequencial_nota_entrada);

-- Settlement cancellations of payable ("P") and receivable documents.
ALTER TABLE torva_fin.historico_cancelamento_liquida
  ADD COLUMN IF NOT EXISTS tipo         varchar(1),
  ADD COLUMN IF NOT EXISTS id_documento numeric,
  ADD COLUMN IF NOT EXISTS data_criacao timestamp(0) DEFAULT torva.data_hora_servidor();
CREATE INDEX historico_cancelamento_liquida_documento ON torva_fin.historico_cancelamento_liquida (tipo, id_documento);

-- Electronic payments: their key as the banks know it and their number; the cancellation of a
-- title's electronic payment with the bank's answer at that moment.
ALTER TABLE torva_fin.pagamento_eletronico
  ADD COLUMN IF NOT EXISTS sequencial_pagamento numeric UNIQUE,
  ADD COLUMN IF NOT EXISTS numero_pagamento     varchar(20);
ALTER TABLE torva_fin.historico_cancelamento_pagfor
  ADD COLUMN IF NOT EXISTS sequencial_pagamento       numeric,
  ADD COLUMN IF NOT EXISTS data_pagamento             timestamp(0),
  ADD COLUMN IF NOT EXISTS id_titulo_pagar_modalidade numeric,
  ADD COLUMN IF NOT EXISTS retorno                    varchar(1),
  ADD COLUMN IF NOT EXISTS usuario_cancelamento       varchar(30),
  ADD COLUMN IF NOT EXISTS data_cancelamento          timestamp(0),
  ADD COLUMN IF NOT EXISTS data_baixa                 timestamp(0);

-- Settlement transactions between receivables and payables (a compensation pays a title with a
-- receivable).
CREATE TABLE torva_fin.transacao_liquidacao (
  id_transacao_liquidacao numeric PRIMARY KEY,
  data                    timestamp(0),
  usuario                 varchar(30)
);
CREATE TABLE torva_fin.transacao_tipo_baixa (
  id_transacao_liquidacao numeric NOT NULL REFERENCES torva_fin.transacao_liquidacao ON DELETE CASCADE,
  codigo_tipo_baixa       numeric NOT NULL,
  PRIMARY KEY (id_transacao_liquidacao, codigo_tipo_baixa)
);
CREATE TABLE torva_fin.transacao_titulo_pagar (
  id_transacao_pagamento  numeric PRIMARY KEY,
  sequencial_titulo_pagar numeric NOT NULL REFERENCES torva_fin.titulo_pagar ON DELETE CASCADE,
  valor_liquido           numeric
);
CREATE INDEX transacao_titulo_pagar_titulo ON torva_fin.transacao_titulo_pagar (sequencial_titulo_pagar);
CREATE TABLE torva_fin.transacao_receber_pagar (
  id_transacao_liquidacao       numeric NOT NULL REFERENCES torva_fin.transacao_liquidacao ON DELETE CASCADE,
  id_transacao_pagamento        numeric NOT NULL REFERENCES torva_fin.transacao_titulo_pagar ON DELETE CASCADE,
  sequencial_recebimento_fatura numeric NOT NULL REFERENCES torva_fin.recebimento_fatura ON DELETE CASCADE,
  PRIMARY KEY (id_transacao_liquidacao, id_transacao_pagamento, sequencial_recebimento_fatura)
);

-- A supplier that may not be paid: its computed situation is "B" (blocked), else "A".
ALTER TABLE torva_mat.fornecedor ADD COLUMN IF NOT EXISTS bloqueado numeric(1) NOT NULL DEFAULT 0;
CREATE FUNCTION torva_mat.situacao_fornecedor(p_codigo_fornecedor double precision) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT CASE WHEN f.bloqueado = 1 THEN 'B' ELSE 'A' END
    FROM torva_mat.fornecedor f WHERE f.codigo_fornecedor = p_codigo_fornecedor
$$;

-- The account number (CONTA) a commitment is charged to for a company and cost object: the
-- commitment's own account; NULL when it has none.
CREATE FUNCTION torva_fin.procura_conta_empenho(p_codigo_empenho double precision, p_codigo_empresa double precision,
  p_codigo_objeto_custo double precision) RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT c.conta FROM torva_ger.empenho e
    JOIN torva_fis.conta_contabil c ON c.codigo_conta_contabil = e.codigo_conta_contabil
   WHERE e.codigo_empenho = p_codigo_empenho
$$;

-- Occurrences whose type updates the title: an abatement type ("N", "A", "A") sets the title's
-- ABATIMENTO to the sum of its abatement complements read as amounts, whenever one is written or
-- deleted. No COMMIT: the writer's transaction holds it.
CREATE FUNCTION torva_fin.aplica_ocorrencia_titulo() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_titulo numeric := CASE WHEN TG_OP = 'DELETE' THEN OLD.sequencial_titulo_pagar ELSE NEW.sequencial_titulo_pagar END;
  v_tipo   numeric := CASE WHEN TG_OP = 'DELETE' THEN OLD.id_ocorrencia_pagar ELSE NEW.id_ocorrencia_pagar END;
BEGIN
  IF EXISTS (SELECT 1 FROM torva_fin.ocorrencia_pagar o WHERE o.id_ocorrencia_pagar = v_tipo AND o.atualiza_titulo = 1
                AND o.tipo_complemento = 'N' AND o.campo_modificacao = 'A' AND o.tipo_modificacao = 'A') THEN
    UPDATE torva_fin.titulo_pagar t
       SET abatimento = (SELECT coalesce(sum(torva_fin.complemento_numero(h.complemento)), 0)
                           FROM torva_fin.historico_ocorrencia h
                           JOIN torva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar
                          WHERE h.sequencial_titulo_pagar = v_titulo AND o.atualiza_titulo = 1
                            AND o.tipo_complemento = 'N' AND o.campo_modificacao = 'A' AND o.tipo_modificacao = 'A')
     WHERE t.sequencial_titulo_pagar = v_titulo;
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER aplica_ocorrencia_titulo AFTER INSERT OR UPDATE OR DELETE ON torva_fin.historico_ocorrencia
  FOR EACH ROW EXECUTE FUNCTION torva_fin.aplica_ocorrencia_titulo();

GRANT SELECT ON torva_fin.transacao_liquidacao, torva_fin.transacao_tipo_baixa, torva_fin.transacao_titulo_pagar,
  torva_fin.transacao_receber_pagar TO torva_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON torva_mat.nota_entrada_anexos TO torva_user;
GRANT USAGE, SELECT ON torva_mat.sq_nota_entrada_anexos TO torva_user;
GRANT EXECUTE ON FUNCTION torva_mat.situacao_fornecedor(double precision),
  torva_fin.procura_conta_empenho(double precision, double precision, double precision) TO torva_user;
