/*
 * Releases a purchase order for settlement and takes that release back, keeping the mark on the
 * order row and its indicator rows in step. Both actions run the same way: the question, the
 * window's save through the callback, then one transaction that locks the order, writes and
 * commits. The release does its reading and refusing before the transaction opens, so a missing
 * contract or indicator leaves nothing to roll back. Both end by reading the mark again after the
 * commit, so the window gets what the database holds and not what was sent.
 */
#include "purchase_orders/core/U_OrdemCompraAcerto.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraContratos.h"

namespace {

void poeOrdem(cg::Query& q, qint64 idOrdem)
{
    q.ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(idOrdem));
}

// A number, or NULL bound as a number.
void poeNumero(cg::Param& p, std::optional<double> valor)
{
    // The type is set before the value is known, so a cleared parameter still reaches the server
    // typed as a number.
    p.setDataType(cg::ftFloat);
    if (valor)
        p.setAsFloat(*valor);
    else
        p.Clear();
}

// The order's columns the release reads, locked when asked.
struct OrdemLiberacao {
    double codigoEmpresa = 0;
    double idPropriedadeRural = 0;
    QDate dataAbate;
    qint64 idContratoMp = 0;
};
// The lock is held until the surrounding transaction ends, so bloqueia makes sense only inside
// one. NVL turns a missing property or contract into 0, which LiberaAcerto reads as "the order has
// no contract of its own".
std::optional<OrdemLiberacao> leOrdem(qint64 idOrdem, bool bloqueia)
{
    auto q = ConsultaBanco({QStringLiteral("SELECT CODIGO_EMPRESA, NVL(ID_PROPRIEDADE_RURAL, 0), DATA_ABATE, NVL(ID_CONTRATO_MP, 0)"),
                            QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO"),
                            QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
                            bloqueia ? QStringLiteral("   FOR UPDATE") : QString()});
    poeOrdem(*q, idOrdem);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return OrdemLiberacao{q->Fields(0).AsFloat(), q->Fields(1).AsFloat(), q->Fields(2).AsDate(), q->Fields(3).AsInteger()};
}

// Flag, user and date change in one statement, so a reader does not find a released order without
// its user and date through this path. It neither locks nor commits: the caller has done the first
// and does the second.
void gravaColunas(qint64 idOrdem, bool liberado)
{
    auto q = ConsultaBanco({QStringLiteral("UPDATE TORVA_PEC.ORDEM_COMPRA_GADO"),
                            QStringLiteral("   SET LIBERADO_PARA_ACERTO = :LIBERADO, USUARIO_LIBERACAO_ACERTO = :USUARIO,"),
                            QStringLiteral("       DATA_LIBERACAO_ACERTO = :DATA"),
                            QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado")});
    q->ParamByName(QStringLiteral("LIBERADO")).setAsInteger(liberado ? 1 : 0);
    if (liberado) {
        q->ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
        q->ParamByName(QStringLiteral("DATA")).setAsDateTime(DataHoraServidor());
    } else {
        q->ParamByName(QStringLiteral("USUARIO")).setAsString(QString());
        cg::Param& data = q->ParamByName(QStringLiteral("DATA"));
        data.setDataType(cg::ftDateTime);
        data.Clear();
    }
    poeOrdem(*q, idOrdem);
    q->ExecSQL();
}

// A refused action carries an empty release, so gravada says nothing about the stored state unless
// the action was done.
ResultadoLiberacao recusada(cg::Refusal r) { return {ResultadoAcao::recusada(std::move(r)), {}}; }

} // namespace

// An order that is not found gives the same answer as one not released: false, no user, no date.
LiberacaoAcerto LeLiberacaoAcerto(qint64 idOrdem)
{
    auto q = ConsultaBanco({QStringLiteral("SELECT NVL(LIBERADO_PARA_ACERTO, 0), USUARIO_LIBERACAO_ACERTO, DATA_LIBERACAO_ACERTO"),
                            QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado")});
    poeOrdem(*q, idOrdem);
    q->Open();
    if (q->IsEmpty())
        return {};
    return {q->Fields(0).AsInteger() != 0, q->Fields(1).AsString(), q->Fields(2).AsDateTime()};
}

ResultadoLiberacao LiberaAcerto(qint64 idOrdem, cg::Questions& perguntas, const GravaRegistroOrdem& grava)
{
    if (!perguntas.confirm(QStringLiteral("Confirma a Liberação do Acerto?")))
        return {ResultadoAcao::desistiu(), {}};
    if (grava)
        if (std::optional<cg::Refusal> r = grava())
            return recusada(*r);
    // Read after the callback on purpose: the save may have just changed the property, the
    // slaughter date or the contract, and the searches below must use the saved values.
    const std::optional<OrdemLiberacao> ordem = leOrdem(idOrdem, false);
    if (!ordem)
        return recusada(cg::Refusal::warning(TextoOrdemNaoEncontrada(idOrdem)));
    // A contract in force is required even when the order names its own, because its number of
    // averaging days sets the start of the indicator window.
    const std::optional<ContratoVigente> contrato =
        LeContratoVigente(ordem->codigoEmpresa, ordem->idPropriedadeRural, ordem->dataAbate);
    if (!contrato)
        return recusada(cg::Refusal::warning(QStringLiteral("Atenção! Não foi localizado contrato vigente em ") +
                                             cg::dateToStr(ordem->dataAbate)));
    // The indicator values the contract price was computed with: the order's contract (the one in
    // force when the order has none yet) in the averaging window ending the day before the slaughter.
    const QDate inicio = InicioMediaIndicadores(ordem->codigoEmpresa, ordem->dataAbate, contrato->diasMediaIndicadores);
    const std::vector<IndicadorContrato> indicadores =
        LeIndicadoresContrato(ordem->idContratoMp > 0 ? ordem->idContratoMp : contrato->id, inicio, ordem->dataAbate.addDays(-1));
    // Releasing without indicator rows would leave no record of the values behind the price, so an
    // empty window refuses.
    if (indicadores.empty())
        return recusada(cg::Refusal::warning(QStringLiteral("Atenção! Indicadores não Localizado!")));

    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    // Called for its lock alone. A release or undo of the same order in another session waits here
    // until this transaction ends.
    leOrdem(idOrdem, true);
    auto insere = ConsultaBanco(
        {QStringLiteral("INSERT INTO TORVA_PEC.ORDEM_COMPRA_GADO_INDICADOR"),
         QStringLiteral("  (ID_ORDEM_COMPRA_GADO_INDICADOR, ID_INDICE_PRECO_MP_MOVIMENTO, DATA_INDICADOR,"),
         QStringLiteral("   ID_REGIAO_COMPRA_MATERIA_PRIMA, UF, VALOR_MACHO, VALOR_FEMEA, ID_ORDEM_COMPRA_GADO)"),
         QStringLiteral("VALUES (nextval('torva_pec.sq_ordem_compra_gado_indicador'), :ID_MOVIMENTO, :DATA_INDICADOR,"),
         QStringLiteral("        :ID_REGIAO, :UF, :VALOR_MACHO, :VALOR_FEMEA, :id_ordem_compra_gado)")});
    // One statement serves the whole list. Each pass sets every parameter again, and poeNumero
    // clears the optional ones, so a row without region or female value does not inherit those of
    // the row before.
    for (const IndicadorContrato& i : indicadores) {
        insere->ParamByName(QStringLiteral("ID_MOVIMENTO")).setAsFloat(double(i.idMovimento));
        insere->ParamByName(QStringLiteral("DATA_INDICADOR")).setAsDateTime(i.dataIndicador);
        poeNumero(insere->ParamByName(QStringLiteral("ID_REGIAO")), i.idRegiao ? std::optional<double>(double(*i.idRegiao)) : std::nullopt);
        insere->ParamByName(QStringLiteral("UF")).setAsString(i.uf);
        insere->ParamByName(QStringLiteral("VALOR_MACHO")).setAsFloat(i.valorMacho);
        poeNumero(insere->ParamByName(QStringLiteral("VALOR_FEMEA")), i.valorFemea);
        poeOrdem(*insere, idOrdem);
        insere->ExecSQL();
    }
    // The server's release runs after the inserts and before the mark, in the same transaction. If
    // it raises, the commit is not reached, so neither the indicator rows nor the mark are kept.
    auto libera = ConsultaBanco({QStringLiteral("BEGIN"),
                                 QStringLiteral("  TORVA_PEC.PKG_ORDEM_COMPRA_GADO.LIBERAR_ACERTO(:id_ordem_compra_gado);"),
                                 QStringLiteral("END;")});
    poeOrdem(*libera, idOrdem);
    libera->ExecSQL();
    gravaColunas(idOrdem, true);
    transacao.commit();
    return {ResultadoAcao::feitaAgora(), LeLiberacaoAcerto(idOrdem)};
}

ResultadoLiberacao DesfazLiberacaoAcerto(qint64 idOrdem, cg::Questions& perguntas, const GravaRegistroOrdem& grava)
{
    if (!perguntas.confirm(QStringLiteral("Confirma Desfazer a Liberação do Acerto?")))
        return {ResultadoAcao::desistiu(), {}};
    if (grava)
        if (std::optional<cg::Refusal> r = grava())
            return recusada(*r);
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    // Here the locking read also proves that the order exists. Nothing has been written yet when
    // it refuses.
    if (!leOrdem(idOrdem, true))
        return recusada(cg::Refusal::warning(TextoOrdemNaoEncontrada(idOrdem)));
    gravaColunas(idOrdem, false);
    // LiberaAcerto only adds rows, so without this delete a second release would store its
    // indicators beside those of the first.
    auto apaga = ConsultaBanco({QStringLiteral("DELETE FROM TORVA_PEC.ORDEM_COMPRA_GADO_INDICADOR"),
                                QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado")});
    poeOrdem(*apaga, idOrdem);
    apaga->ExecSQL();
    transacao.commit();
    return {ResultadoAcao::feitaAgora(), LeLiberacaoAcerto(idOrdem)};
}
