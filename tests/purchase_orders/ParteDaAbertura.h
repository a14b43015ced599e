#pragma once
// A page's share of the record window's opening: the round trips and statements its show hooks run.
#include "platform/db/Database.h"
#include "platform/db/RoundTrips.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"

#include <functional>
#include <initializer_list>
#include <memory>

struct ParteDaAbertura {
    quint64 viagens = 0;
    quint64 comandos = 0;
};

// Wraps the hooks given (once the pages are made); the counts grow while the window lives.
inline std::shared_ptr<ParteDaAbertura> ContaParte(std::initializer_list<std::function<void()>*> ganchos)
{
    auto parte = std::make_shared<ParteDaAbertura>();
    cg::Database& banco = cg::Database::require(QStringLiteral("Data_Base"));
    for (std::function<void()>* gancho : ganchos) {
        if (!*gancho)
            continue;
        *gancho = [original = *gancho, parte, &banco] {
            const quint64 viagens = cg::RoundTripsAll(), comandos = banco.StatementCount();
            original();
            parte->viagens += cg::RoundTripsAll() - viagens;
            parte->comandos += banco.StatementCount() - comandos;
        };
    }
    return parte;
}

// The items, payment-term, negotiated-price, discount and ICMS-guide pages (after LigaItensOrdem).
inline std::shared_ptr<ParteDaAbertura> ContaParteDosItens(TF_OrdemCompraDetalhe& j)
{
    return ContaParte({&j.atualizaComissaoItens, &j.abreFormaPagamento, &j.AtivaQuery, &j.abreTabelaDesconto, &j.abreGuiasIcms,
                       &j.habilitaEdicaoAlcadaCompra, &j.abrePrecosNegociados});
}

// The advances and bank-accounts pages.
inline std::shared_ptr<ParteDaAbertura> ContaParteDosAdiantamentos(TF_OrdemCompraDetalhe& j)
{
    return ContaParte({&j.Ativa_Adiantamento, &j.abreContasBancarias});
}
