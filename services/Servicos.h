#pragma once
// Start and stop of the outside services with the library: the column-to-JSON maps and the
// registered purchase-order post, tax-registry consult and monitoring client.
void IniciaServicos();
void FinalizaServicos();
