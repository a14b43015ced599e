#pragma once
// The purchase-order list's order record as the host tests use it: the list's statement on the
// library's connection, its insert, modify and delete statements in cached updates, and the
// save checks of company 1 before each post; opened on the two weeks around today.
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <QDate>

namespace cgtest {

inline void abreListaDoHost(cg::Query& lista, cg::UpdateSQL& atualizacao)
{
    lista.setDatabaseName(QStringLiteral("Data_Base"));
    lista.SQL().setLines(SqlOrdemCompra());
    PreparaAtualizacaoOrdemCompra(atualizacao);
    lista.setCachedUpdates(true);
    lista.setUpdateObject(&atualizacao);
    lista.BeforePost = [](cg::Query& m) {
        ContextoGravacaoOrdem contexto;
        contexto.parametros = LeParametrosOrdemCompra(1);
        VerificaGravacaoOrdem(m, contexto);
    };
    ParametrosListaOrdemCompra(lista, 1, 0, QDate::currentDate().addDays(-14), QDate::currentDate().addDays(14));
    lista.Open();
}

} // namespace cgtest
