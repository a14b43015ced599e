#pragma once
// The printed purchase order and its approval attachment: their data (one row per item with the
// order, company, owner, property, carrier and price table; the order's advances, negotiated prices
// and payment terms) and their documents (A4 portrait).
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"
#include "purchase_orders/core/U_OrdemCompraPagamento.h"

#include <QStringList>
#include <memory>

namespace cg {
class Query;
namespace report {
class Report;
class RowSource;
}
}

// :ID_ORDEM_COMPRA_GADO: the order's advances with their bank, by payment date.
QStringList SqlRelatorioAdiantamentoOrdemCompra();
// The order's negotiated prices (SqlNegociacaoEspecieOrdemCompra) and payment terms
// (SqlFormaPagamentoAnexoOrdemCompra) are the core's.

// The order document over the open rows of `relatorio` (read through `linhas`). The advances are
// read for the order when the document is built and listed under the totals only when there are
// any.
std::unique_ptr<cg::report::Report> DocumentoOrdemCompra(cg::Query& relatorio, cg::Query& adiantamentos,
                                                        cg::report::RowSource& linhas);

// The approval attachment over the open rows of `relatorio` (the order document's rows): the
// order's parties and items against the price table, then its advances, negotiated prices and
// payment terms, each read for the order when the document is built and listed only when there
// are any.
std::unique_ptr<cg::report::Report> DocumentoAnexoAprovacao(cg::Query& relatorio, cg::Query& adiantamentos,
                                                           cg::Query& negociacao, cg::Query& prazos,
                                                           cg::report::RowSource& linhas);
