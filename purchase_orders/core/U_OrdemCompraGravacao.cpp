/*
 * Rewrites the order record's UPDATE just before it is posted, so that it holds only the changed
 * columns. Each field's current value is compared with its old one; the stored values of the
 * changed columns are then read under a row lock and compared with the same old values, and a
 * difference throws before the statement is set. The lock only protects the save if this runs in
 * the save's own transaction.
 */
#include "purchase_orders/core/U_OrdemCompraGravacao.h"

#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/core/U_OrdemCompraAcoes.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Values as the record and a fresh read give them: numbers equal well below what a double holds.
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // The tolerance grows with the first value: 1e-9 up to 1, and about 2.5e-7 for 250. One double
    // is enough to compare both sides as numbers.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::fabs(a.toDouble() - b.toDouble()) <= 1e-9 * std::max(1.0, std::fabs(a.toDouble()));
    return a == b;
}

} // namespace

void PreparaModificacaoOrdem(cg::Query& m)
{
    cg::UpdateSQL* update = m.UpdateObject();
    if (!update || m.State() != cg::dsEdit)
        return;
    QStringList atribuicoes, colunas;
    std::vector<const cg::Field*> campos;
    for (const auto& [coluna, nomeCampo] : ColunasModificacaoOrdem()) {
        const cg::Field* f = m.FindField(nomeCampo);
        if (!f || mesmoValor(f->Value(), f->OldValue()))
            continue;
        atribuicoes << QStringLiteral("%1 = :\"%2\"").arg(coluna, nomeCampo);
        colunas << coluna;
        campos.push_back(f);
    }
    if (atribuicoes.isEmpty()) {
        // An UPDATE with an empty SET list would be invalid SQL, so a bare comment takes its
        // place.
        update->ModifySQL().setLines({QStringLiteral("/* Nenhuma coluna alterada */")});
        return;
    }
    // The stored values of those columns, locked until the save ends: each must still be the one
    // the record was read with.
    const QVariant chave = m.FieldByName(kNumeroOrdem).OldValue();
    // The columns are selected in the order `campos` was filled, so result field i belongs to
    // campos[i]; keep the two lists in step.
    auto guardada = ConsultaOrdemCompra({QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")),
                                         QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO"),
                                         QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO FOR UPDATE")});
    guardada->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(chave.toDouble());
    guardada->Open();
    if (!guardada->IsEmpty())
        for (size_t i = 0; i < campos.size(); ++i)
            if (!mesmoValor(guardada->Fields(int(i)).Value(), campos[i]->OldValue()))
                throw OrdemAlteradaPorOutroUsuario(TextoOrdemAlterada(chave.toLongLong()));
    update->ModifySQL().setLines({QStringLiteral("UPDATE TORVA_PEC.ORDEM_COMPRA_GADO SET"),
                                  QStringLiteral("  ") + atribuicoes.join(QStringLiteral(", ")),
                                  QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :\"OLD_Número Ordem Compra\"")});
}
