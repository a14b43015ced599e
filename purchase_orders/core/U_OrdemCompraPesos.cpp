/*
 * Counts the price lines of an order whose stored net weight differs from the computed one and, if
 * the user agrees, rewrites them. The FROM and WHERE built by divergentes serve both the count and
 * the update, so the two pick lines by one condition. The question comes after a first count and
 * before the transaction opens, so no transaction waits on the user's answer.
 */
#include "purchase_orders/core/U_OrdemCompraPesos.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// The live-weight net weight of a line L.
const QString kPesoLiquido = QStringLiteral(
    "(L.PESO - L.PESO * NVL(L.DESCONTO, 0) / 100) * L.PERCENTUAL_APROVEITAMENTO / 100 - NVL(L.DESCONTO_PESO, 0)");

// The divergent lines L of the order's lots A.
QStringList divergentes()
{
    // Starts at FROM so that each caller puts its own SELECT in front, using the aliases L and A.
    // IS DISTINCT FROM also catches a null net weight, which <> would skip. A PESO of 1000 with
    // DESCONTO 2, yield 50 and DESCONTO_PESO 5 must hold 980 x 50 / 100 - 5 = 485.
    return {QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO L"),
            QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE A ON A.ID_LOTE_ABATE = L.ID_LOTE_ABATE"),
            QStringLiteral(" WHERE A.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
            QStringLiteral("   AND A.DATA_LIBERACAO_FAT IS NULL AND A.DATA_LIBERACAO_FAT_WF IS NULL"),
            QStringLiteral("   AND NVL(L.TIPO_PESO, 'V') <> 'M'"),
            QStringLiteral("   AND L.PESO IS NOT NULL AND L.PERCENTUAL_APROVEITAMENTO IS NOT NULL"),
            QStringLiteral("   AND L.PESO_LIQUIDO IS DISTINCT FROM ") + kPesoLiquido};
}

PesosDivergentes conta(qint64 idOrdem)
{
    auto q = ConsultaBanco(QStringList{QStringLiteral("SELECT count(*), count(DISTINCT L.ID_LOTE_ABATE)")} + divergentes());
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(idOrdem));
    q->Open();
    return {int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())};
}

} // namespace

PesosDivergentes ContaPesosDivergentes(qint64 idOrdem) { return conta(idOrdem); }

PesosDivergentes AtualizaPesosDivergentes(qint64 idOrdem, cg::Questions& perguntas)
{
    if (conta(idOrdem).linhas == 0)
        return {};
    if (!perguntas.confirm(QStringLiteral("Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?")))
        return {};
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    // Counted again inside the transaction, then rewritten by the same condition.
    const PesosDivergentes feito = conta(idOrdem);
    // The subquery's L hides the updated L: SET works on the outer row, the subquery only supplies
    // ids.
    auto q = ConsultaBanco(QStringList{QStringLiteral("UPDATE TORVA_PEC.LOTE_ABATE_PRECO L"),
                                       QStringLiteral("   SET PESO_LIQUIDO = ") + kPesoLiquido + u',',
                                       QStringLiteral("       QUANTIDADE_ACERTO = L.QUANTIDADE"),
                                       QStringLiteral(" WHERE L.ID_LOTE_ABATE_PRECO IN (SELECT L.ID_LOTE_ABATE_PRECO")} +
                           divergentes() + QStringList{QStringLiteral(")")});
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(idOrdem));
    q->ExecSQL();
    transacao.commit();
    // The update reports only rows, so the lots come from the count made before it.
    return {q->RowsAffected(), feito.lotes};
}
