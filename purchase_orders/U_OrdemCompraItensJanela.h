#pragma once
// What the order's record window does on its pages of items, negotiated prices, payment terms,
// discount table and ICMS guides: their datasets, grids and buttons, and the window's hooks that
// open them (AtivaQuery, abreFormaPagamento, abrePrecosNegociados, abreTabelaDesconto,
// abreGuiasIcms), refresh the commission, lock the negotiation and the purchase authority's editing,
// and post the pending payment term. The actions are purchase_orders/core's.
class TF_OrdemCompraDetalhe;

// Installs the pages on the window; the list calls it when it makes the window.
void LigaItensOrdem(TF_OrdemCompraDetalhe& janela);
