#pragma once
// The weighing slip of layout L: the lot's header row, numbered weighings with their arrobas, and
// per species the totals, the classes with the lot's price per arroba, typifications and qualities.
#include "slips/core/U_RomaneioContexto.h"

// Into an open job of 66 x 90 (the caller sets it up and closes it). Sets the context's
// PrimeiraCabeca, and UltimaCabeca when it is 0.
void imprimeRomaneioLayoutL(cg::matrix::Job& job, ContextoRomaneio& contexto);

// Per class of the species' weighings in the range (:ID_LOTE_ABATE, :ID_ESPECIE_GADO 0 = all,
// :PRIMEIRA_CABECA, :ULTIMA_CABECA) and distinct unit price of the lot's price lines for that
// class: each weighing counted once; a class without a price line left out.
QStringList SqlClassificacaoPrecoLayoutL();
