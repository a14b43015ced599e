#pragma once
// Start and stop of the outside services with the library: the column-to-JSON maps and the
// registered purchase-order post and tax-registry consult.
void IniciaServicos();
void FinalizaServicos();
