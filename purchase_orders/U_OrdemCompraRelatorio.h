#pragma once
// The printed purchase order and its approval attachment: their data (one row per item with the
// order, company, owner, property, carrier and price table; the order's advances, negotiated prices
// and payment terms) and their documents (A4 portrait).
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
// :ID_ORDEM_COMPRA_GADO: the order's negotiated prices per species with the table's margin, by
// species; LABEL_PRECOS_NEGOCIADOS titles them with the order's minimum negotiated days.
QStringList SqlNegociacaoEspecieOrdemCompra();
// :ID_ORDEM_COMPRA_GADO: the order's payment terms with their form and title species, by days.
QStringList SqlFormaPagamentoAnexoOrdemCompra();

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
