-- Schema TORVA_RH: employees, with the database user each one logs in as and the rights of the
-- purchasing module.
SET ROLE :"owner";

CREATE TABLE torva_rh.funcionario (
  codigo_funcionario         numeric PRIMARY KEY,
  nome                       varchar(100) NOT NULL,
  username                   varchar(30),
  cancelar_ordem_compra_gado numeric(1) NOT NULL DEFAULT 0,
  altera_tab_desconto_gado   numeric(1) NOT NULL DEFAULT 0,
  alterar_valor_negociado    numeric(1) NOT NULL DEFAULT 0
);
CREATE INDEX funcionario_username ON torva_rh.funcionario (upper(username));

GRANT SELECT ON torva_rh.funcionario TO torva_user;

-- Payable titles: 1 when the employee sees the titles of every creator, not only his own.
ALTER TABLE torva_rh.funcionario
  ADD COLUMN visualizar_titulo_pagar numeric(1) NOT NULL DEFAULT 0;

-- Purchase-order record window: the slaughter-lot page is shown to an employee with 1; the
-- employee's entity and dismissal (the buyer look-up lists those not dismissed).
ALTER TABLE torva_rh.funcionario
  ADD COLUMN IF NOT EXISTS permissao_ordem_compra_gado numeric(1),
  ADD COLUMN IF NOT EXISTS id_entidade                 numeric,
  ADD COLUMN IF NOT EXISTS data_demissao               timestamp(0);
