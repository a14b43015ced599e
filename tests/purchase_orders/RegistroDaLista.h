#pragma once
// The list window's order record as the record window's tests open it.
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

// The list's own record and statements over `lista`, for company 1's orders of the days around
// today, with the list's save checks bound (skipped while a status is rewritten); opened.
inline void AbreRegistroDaLista(cg::Query& lista, cg::UpdateSQL& upd)
{
    lista.SQL().setLines(SqlOrdemCompra());
    PreparaAtualizacaoOrdemCompra(upd);
    ParametrosListaOrdemCompra(lista, 1, 0, QDate::currentDate().addDays(-14), QDate::currentDate().addDays(14));
    lista.setCachedUpdates(true);
    lista.setUpdateObject(&upd);
    lista.BeforePost = [](cg::Query& m) {
        ContextoGravacaoOrdem c;
        c.parametros = LeParametrosOrdemCompra(1);
        VerificaGravacaoOrdem(m, c, F_OrdemCompraDetalhe.data());
    };
    lista.Open();
}
