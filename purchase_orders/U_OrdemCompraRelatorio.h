#pragma once
// The printed purchase order: its data (one row per item with the order, company, owner, property,
// carrier and price table; and the order's advances) and its document (A4 portrait).
#include <QStringList>
#include <memory>

namespace cg {
class Query;
namespace report {
class Report;
class RowSource;
}
}

// :id_ordem_compra_gado: one row per item; an order without items gives no row.
QStringList SqlRelatorioOrdemCompra();
// :ID_ORDEM_COMPRA_GADO: the order's advances with their bank, by payment date.
QStringList SqlRelatorioAdiantamentoOrdemCompra();

// The order document over the open rows of `relatorio` (read through `linhas`). The advances are
// read for the order when the document is built and listed under the totals only when there are
// any.
std::unique_ptr<cg::report::Report> DocumentoOrdemCompra(cg::Query& relatorio, cg::Query& adiantamentos,
                                                        cg::report::RowSource& linhas);
