#pragma once
// The save of the order record by its columns: what the user changed is written by key, and a
// change another user made to the same columns since the record was read refuses the save.
#include "platform/core/Errors.h"

namespace cg {
class Query;
}

// A save of the order record refused because another user changed, since the record was read, a
// column the save would write (the text: "Operação não permitida! A Ordem de Compra N foi
// alterada por outro usuário.").
class OrdemAlteradaPorOutroUsuario : public cg::Error {
public:
    using cg::Error::Error;
};

// Before the order record's post: its modify statement is made to write only the columns whose
// value differs from the one read (none: nothing is written), by key, so that what other users
// wrote into the other columns stays. When another user changed one of those columns since the
// record was read, OrdemAlteradaPorOutroUsuario is raised and nothing is written; the stored row
// is locked until the save's transaction ends.
void PreparaModificacaoOrdem(cg::Query& mainTable);
