-- Schema TORVA_PEC: cattle purchasing.
SET ROLE :"owner";

-- Keys of purchase orders and slaughter lots.
CREATE SEQUENCE torva_pec.sq_ordem_compra_gado;
CREATE SEQUENCE torva_pec.sq_lote_abate;

GRANT USAGE, SELECT ON torva_pec.sq_ordem_compra_gado, torva_pec.sq_lote_abate TO torva_user;
