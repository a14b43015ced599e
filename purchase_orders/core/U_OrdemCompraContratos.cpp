/*
 * Works out the price of an order's cattle under a raw-material contract, and manages the hedge
 * and sales contracts attached to the order. CalculaPrecosContratos gathers the contract in force,
 * the indicator window, the hedges and the slaughtered weight from the database, then hands them
 * to atualizaPrecosContratos, which is pure arithmetic. Attaching a hedge goes through
 * VerificaInclusaoHedge, which IncluiContratoHedge runs again under row locks before it takes
 * weight from a negotiation. Weights are in arrobas throughout, so slaughter and hedge figures can
 * be subtracted from one another.
 */
#include "purchase_orders/core/U_OrdemCompraContratos.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace {

// The longest averaging window, in days before the slaughter.
constexpr int kMaximoDiasMedia = 366;

std::unique_ptr<cg::Query> consulta(const QStringList& sql) { return ConsultaBanco(sql); }

// Works only for queries that name the parameter id_ordem_compra_gado. The id travels as a double,
// which is exact for whole numbers up to 2^53.
void poeOrdem(cg::Query& q, qint64 idOrdem)
{
    q.ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(idOrdem));
}

// An order that does not exist, or whose flag is null, counts as not released.
bool liberadoParaAcerto(qint64 idOrdem)
{
    auto q = consulta({QStringLiteral("SELECT NVL(liberado_para_acerto, 0) liberado FROM torva_pec.ordem_compra_gado"),
                       QStringLiteral(" WHERE id_ordem_compra_gado = :id_ordem_compra_gado")});
    poeOrdem(*q, idOrdem);
    q->Open();
    return !q->IsEmpty() && q->Fields(0).AsInteger() != 0;
}

// Σ peso_utilizado of the order's hedge uses.
double pesoHedgeOrdem(qint64 idOrdem)
{
    auto q = consulta({QStringLiteral("SELECT NVL(sum(peso_utilizado), 0) FROM torva_pec.contrato_hedge_negociado_oc"),
                       QStringLiteral(" WHERE id_ordem_compra_gado = :id_ordem_compra_gado")});
    poeOrdem(*q, idOrdem);
    q->Open();
    // An aggregate without GROUP BY returns one row even when nothing matches, so the field can be
    // read without an IsEmpty test; NVL makes it 0.
    return q->Fields(0).AsFloat();
}

} // namespace

// Blends the hedged part of the weight at its own average with the rest at the indicators'
// average. With 100 arrobas slaughtered, 40 hedged for a total of 12000 and indicators averaging
// 280, the hedge average is 300 and the base (60 * 280 + 40 * 300) / 100 = 288. Modes other than 1
// and 2 have no contract price and give no result.
std::optional<PrecosContratos> atualizaPrecosContratos(const EntradaPrecosContratos& e)
{
    if (e.utilizaContratoMp != 1 && e.utilizaContratoMp != 2)
        return std::nullopt;
    PrecosContratos p;
    p.mediaIndicadores = e.mediaIndicadores;
    p.pesoAplicadoContrato = e.pesoHedge;
    // valorHedge is the total money of the hedges, not a price per arroba, hence the division;
    // without hedges the average is 0.
    p.mediaHedge = e.pesoHedge != 0 ? e.valorHedge / e.pesoHedge : 0;
    p.pesoAplicadoIndicadores = e.pesoAbateArroba - p.pesoAplicadoContrato;
    // Adds up to pesoAbateArroba again, so the test for zero below covers an order with no weighed
    // carcasses.
    const double pesoTotal = p.pesoAplicadoContrato + p.pesoAplicadoIndicadores;
    p.valorBaseMacho = pesoTotal != 0 ? (p.pesoAplicadoIndicadores * p.mediaIndicadores + p.mediaHedge * p.pesoAplicadoContrato) /
                                            pesoTotal
                                      : 0;
    // Only a form equal to "VI" after trimming clears this field; an empty form keeps the
    // contract's adjustment.
    p.ajusteMachoPrazo = e.formaPagamentoAtual.trimmed() != QLatin1String("VI") ? e.ajusteContrato : 0;
    p.percentualAcrescimoFunrural = e.acrescimoFunrural;
    p.tipoAjusteMachoPrazo = e.tipoAjusteContrato;
    const double b = p.valorBaseMacho;
    const double funrural = e.acrescimoFunrural * b / 100;
    // Type "P" reads the adjustment as a percentage of the base; other types, an empty one
    // included, read it as an amount per arroba. Both it and the funrural are taken from the base,
    // so they do not compound. On a base of 288 with adjustment 2 and funrural 1.5, "P" gives 288
    // + 5.76 + 4.32 = 298.08, and an amount gives 288 + 2 + 4.32 = 294.32.
    p.valorFatAcerto = e.tipoAjusteContrato == QLatin1String("P") ? b + e.ajusteContrato * b / 100 + funrural
                                                                  : b + e.ajusteContrato + funrural;
    return p;
}

// Finds the approved contract of the company that covers the property on the slaughter date, both
// ends of its validity included. When several overlap, the lowest id wins. A contract with a null
// start or end date is not found, since BETWEEN is then never true.
std::optional<ContratoVigente> LeContratoVigente(double codigoEmpresa, double idPropriedadeRural, const QDate& dataAbate)
{
    if (!dataAbate.isValid())
        return std::nullopt;
    auto q = consulta({QStringLiteral("SELECT C.ID_CONTRATO_MP, NVL(C.DIAS_MEDIA_INDICADORES, 0) DIAS_MEDIA_INDICADORES,"),
                       QStringLiteral("       NVL(C.AJUSTE_PRECO_MACHO_APRAZO, 0) AJUSTE_PRECO_MACHO_APRAZO,"),
                       QStringLiteral("       C.TP_AJUSTE_PRECO_MACHO_APRAZO,"),
                       QStringLiteral("       NVL(C.ACRESCIMO_PERCENTUAL_FUNRURAL, 0) ACRESCIMO_PERCENTUAL_FUNRURAL"),
                       QStringLiteral("  FROM TORVA_PEC.CONTRATO_MP C"),
                       QStringLiteral("  JOIN TORVA_PEC.CONTRATO_MP_PROPRIEDADES CP ON CP.ID_CONTRATO_MP = C.ID_CONTRATO_MP"),
                       QStringLiteral(" WHERE C.SITUACAO_APROVACAO = 'A' AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                       QStringLiteral("   AND CP.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
                       QStringLiteral("   AND CAST(:DATA_ABATE AS date) BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL"),
                       QStringLiteral(" ORDER BY C.ID_CONTRATO_MP"),
                       QStringLiteral(" LIMIT 1")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(idPropriedadeRural);
    q->ParamByName(QStringLiteral("DATA_ABATE")).setAsDate(dataAbate);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    // Read by position, so the columns of the SELECT and the values here must keep the same order.
    return ContratoVigente{q->Fields(0).AsInteger(), int(q->Fields(1).AsInteger()), q->Fields(2).AsFloat(),
                           q->Fields(3).AsString().trimmed(), q->Fields(4).AsFloat()};
}

// Turns a number of business days into the first day of the averaging window. With 5 days and a
// slaughter on Monday the 10th, in weeks without holidays, Sunday and Saturday add nothing, Friday
// the 7th counts 1 and Monday the 3rd reaches 5, so the window starts on the 3rd.
QDate InicioMediaIndicadores(double codigoEmpresa, const QDate& dataAbate, int dias)
{
    // CalculaPrecosContratos ends the window on the day before the slaughter, so a start on the
    // slaughter date itself makes it empty and the average 0.
    if (dias <= 0)
        return dataAbate;
    // Going back from the day before the slaughter, the running count of business days; the
    // window starts on the latest day where it reaches `dias`, or a year back when it never does.
    auto q = consulta({QStringLiteral("SELECT NVL(max(x.dia), CAST(:DATA_ABATE AS date) - :MAXIMO) INICIO"),
                       QStringLiteral("  FROM (SELECT d.dia, sum(TORVA.DIAS_UTEIS(:CODIGO_EMPRESA, d.dia, d.dia))"),
                       QStringLiteral("                        OVER (ORDER BY d.dia DESC) UTEIS"),
                       QStringLiteral("          FROM (SELECT CAST(g AS date) dia"),
                       QStringLiteral("                  FROM generate_series(CAST(:DATA_ABATE AS date) - 1,"),
                       QStringLiteral("                                       CAST(:DATA_ABATE AS date) - :MAXIMO,"),
                       QStringLiteral("                                       interval '-1 day') g) d) x"),
                       QStringLiteral(" WHERE x.UTEIS >= :DIAS")});
    q->ParamByName(QStringLiteral("DATA_ABATE")).setAsDate(dataAbate);
    q->ParamByName(QStringLiteral("MAXIMO")).setAsInteger(kMaximoDiasMedia);
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->ParamByName(QStringLiteral("DIAS")).setAsInteger(dias);
    q->Open();
    // Keeps the start at least `dias` calendar days back but no further than kMaximoDiasMedia.
    // Asking for 400 days, the count never gets there, the query answers 366 days back, the inner
    // min moves that to 400 and the outer max returns it to 366.
    return std::max(std::min(q->Fields(0).AsDate(), dataAbate.addDays(-dias)), dataAbate.addDays(-kMaximoDiasMedia));
}

// An index listed in the contract without a region takes the movements of all regions. DISTINCT
// matters for the average: an index listed once with a region and once without would otherwise
// bring the same movement twice. The upper limit is "before the next day", so a movement with a
// time of day on the last date still counts.
QStringList SqlIndicadoresContrato()
{
    return {QStringLiteral("/*PRG# 3362*/"),
            QStringLiteral("SELECT DISTINCT M.ID_INDICE_PRECO_MP_MOVIMENTO, M.DATA_INDICADOR, I.DESCRICAO INDICE, M.UF,"),
            QStringLiteral("       R.DESCRICAO REGIAO, M.VALOR_MACHO, M.ID_REGIAO_COMPRA_MATERIA_PRIMA, M.VALOR_FEMEA"),
            QStringLiteral("  FROM TORVA_PEC.CONTRATO_MP_INDICE_PRECO_MP CI"),
            QStringLiteral("  JOIN TORVA_PEC.INDICE_PRECO_MP I ON I.ID_INDICE_PRECO_MP = CI.ID_INDICE_MP"),
            QStringLiteral("  JOIN TORVA_PEC.INDICE_PRECO_MP_MOVIMENTO M ON M.ID_INDICE_PRECO_MP = CI.ID_INDICE_MP"),
            QStringLiteral("   AND (CI.ID_REGIAO_COMPRA_MATERIA_PRIMA IS NULL"),
            QStringLiteral("        OR M.ID_REGIAO_COMPRA_MATERIA_PRIMA = CI.ID_REGIAO_COMPRA_MATERIA_PRIMA)"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.REGIAO_COMPRA_MATERIA_PRIMA R"),
            QStringLiteral("    ON R.ID_REGIAO_COMPRA_MATERIA_PRIMA = M.ID_REGIAO_COMPRA_MATERIA_PRIMA"),
            QStringLiteral(" WHERE CI.ID_CONTRATO_MP = :id_contrato_mp"),
            QStringLiteral("   AND M.DATA_INDICADOR >= CAST(:data_inicial AS date)"),
            QStringLiteral("   AND M.DATA_INDICADOR < CAST(:data_final AS date) + 1"),
            QStringLiteral(" ORDER BY M.DATA_INDICADOR, M.ID_INDICE_PRECO_MP_MOVIMENTO")};
}

// Both dates are inclusive. The rows come in date order, and an empty list is a normal result that
// the caller must allow for.
std::vector<IndicadorContrato> LeIndicadoresContrato(qint64 idContratoMp, const QDate& inicio, const QDate& fim)
{
    auto q = consulta(SqlIndicadoresContrato());
    q->ParamByName(QStringLiteral("id_contrato_mp")).setAsFloat(double(idContratoMp));
    q->ParamByName(QStringLiteral("data_inicial")).setAsDate(inicio);
    q->ParamByName(QStringLiteral("data_final")).setAsDate(fim);
    q->Open();
    std::vector<IndicadorContrato> linhas;
    for (q->First(); !q->Eof(); q->Next()) {
        IndicadorContrato i;
        i.idMovimento = q->FieldByName(QStringLiteral("ID_INDICE_PRECO_MP_MOVIMENTO")).AsInteger();
        i.dataIndicador = q->FieldByName(QStringLiteral("DATA_INDICADOR")).AsDateTime();
        i.indice = q->FieldByName(QStringLiteral("INDICE")).AsString();
        i.uf = q->FieldByName(QStringLiteral("UF")).AsString();
        i.regiao = q->FieldByName(QStringLiteral("REGIAO")).AsString();
        // A null region or female value is skipped, leaving the member's default, so it is not
        // mistaken for a stored 0. The male value, which feeds the average, is read without that
        // distinction.
        if (cg::Field& r = q->FieldByName(QStringLiteral("ID_REGIAO_COMPRA_MATERIA_PRIMA")); !r.IsNull())
            i.idRegiao = r.AsInteger();
        i.valorMacho = q->FieldByName(QStringLiteral("VALOR_MACHO")).AsFloat();
        if (cg::Field& f = q->FieldByName(QStringLiteral("VALOR_FEMEA")); !f.IsNull())
            i.valorFemea = f.AsFloat();
        linhas.push_back(std::move(i));
    }
    return linhas;
}

// An order may have several payment forms; the one with the lowest id stands for it, and an order
// with none gives an empty text.
QString FormaPagamentoOrdem(qint64 idOrdem)
{
    auto q = consulta({QStringLiteral("SELECT F.FORMA_PAGAMENTO FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
                       QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
                       QStringLiteral(" ORDER BY F.ID_FORMA_PAGAMEN_ORDEM_COMPRA LIMIT 1")});
    poeOrdem(*q, idOrdem);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
}

// Adds both weights of each carcass in the order's lots and divides by 15, the kilograms in an
// arroba, rounding to one decimal: 3010 kg gives 200.7. A null weight counts as 0, and an order
// without carcasses gives 0.
double PesoAbateArroba(qint64 idOrdem)
{
    auto q = consulta({QStringLiteral("SELECT round(NVL(sum(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)), 0) / 15, 1)"),
                       QStringLiteral("  FROM TORVA_PEC.CARCACA_PESAGEM C"),
                       QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE"),
                       QStringLiteral(" WHERE L.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado")});
    poeOrdem(*q, idOrdem);
    q->Open();
    return q->Fields(0).AsFloat();
}

// Only reads the database; the result holds the prices along with the contract, window and
// indicators behind them.
std::optional<CalculoPrecosContratos> CalculaPrecosContratos(const OrdemContrato& ordem)
{
    // Must accept the same modes as atualizaPrecosContratos, because its result is dereferenced
    // below without a test.
    if (ordem.utilizaContratoMp != 1 && ordem.utilizaContratoMp != 2)
        return std::nullopt;
    CalculoPrecosContratos c;
    c.contrato = LeContratoVigente(ordem.codigoEmpresa, ordem.idPropriedadeRural, ordem.dataAbate);
    EntradaPrecosContratos e;
    e.utilizaContratoMp = ordem.utilizaContratoMp;
    e.formaPagamentoAtual = ordem.formaPagamentoAtual;
    // Without a contract in force the calculation still runs, with the adjustment and funrural
    // left at the defaults of EntradaPrecosContratos.
    if (c.contrato) {
        e.ajusteContrato = c.contrato->ajuste;
        e.tipoAjusteContrato = c.contrato->tipoAjuste;
        e.acrescimoFunrural = c.contrato->acrescimoFunrural;
    }
    // Without a slaughter date there is no window, so the indicators stay empty and their average
    // is 0.
    if (ordem.dataAbate.isValid()) {
        c.fim = ordem.dataAbate.addDays(-1);
        c.inicio = InicioMediaIndicadores(ordem.codigoEmpresa, ordem.dataAbate, c.contrato ? c.contrato->diasMediaIndicadores : 0);
        // A contract already recorded on the order decides which indicators are read, ahead of the
        // one in force; the length of the window above comes from the one in force.
        c.idContratoMp = ordem.idContratoMp > 0 ? ordem.idContratoMp : (c.contrato ? c.contrato->id : 0);
        c.indicadores = LeIndicadoresContrato(c.idContratoMp, c.inicio, c.fim);
    }
    double soma = 0;
    for (const IndicadorContrato& i : c.indicadores)
        soma += i.valorMacho;
    // A plain mean in which each movement weighs the same, whatever its region or date: 280 and
    // 300 give 290.
    e.mediaIndicadores = c.indicadores.empty() ? 0 : soma / double(c.indicadores.size());

    const HedgesOrdem h = LeHedgesOrdem(ordem.idOrdem);
    e.pesoHedge = h.peso;
    e.valorHedge = h.valor;
    e.pesoAbateArroba = PesoAbateArroba(ordem.idOrdem);
    c.precos = *atualizaPrecosContratos(e);
    return c;
}

// Returns the hedged weight and its total money, each use valued at its negotiation's released
// price. 30 arrobas at 300 and 10 at 260 give a weight of 40 and a value of 11600, which
// atualizaPrecosContratos turns into an average of 290.
HedgesOrdem LeHedgesOrdem(qint64 idOrdem)
{
    auto h = consulta({QStringLiteral("SELECT NVL(sum(U.PESO_UTILIZADO), 0), NVL(sum(N.VALOR_ARROBA_LIBERADO * U.PESO_UTILIZADO), 0)"),
                       QStringLiteral("  FROM TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC U"),
                       QStringLiteral("  JOIN TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO N"),
                       QStringLiteral("    ON N.ID_CONTRATO_HEDGE_NEGOCIADO = U.ID_CONTRATO_HEDGE_NEGOCIADO"),
                       QStringLiteral(" WHERE U.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado")});
    poeOrdem(*h, idOrdem);
    h->Open();
    return {h->Fields(0).AsFloat(), h->Fields(1).AsFloat()};
}

// ---- Hedges ---------------------------------------------------------------------------------

QStringList SqlContratosHedgeOrdem()
{
    // One row per use, so a negotiation attached twice to the order shows twice; the use's own id
    // is what ExcluiContratoHedge needs.
    return {QStringLiteral("/*PRG# 3362*/"),
            QStringLiteral("SELECT U.ID_CONTRATO_HEDGE_NEGOCIADO_OC, U.ID_CONTRATO_HEDGE_NEGOCIADO, U.ID_ORDEM_COMPRA_GADO,"),
            QStringLiteral("       U.PESO_UTILIZADO, H.ID_CONTRATO_HEDGE, H.CODIGO_HEDGE, N.OBSERVACAO, N.VALOR_ARROBA_LIBERADO,"),
            QStringLiteral("       N.DATA_TRAVA, N.VALOR_ARROBA"),
            QStringLiteral("  FROM TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC U"),
            QStringLiteral("  JOIN TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO N ON N.ID_CONTRATO_HEDGE_NEGOCIADO = U.ID_CONTRATO_HEDGE_NEGOCIADO"),
            QStringLiteral("  JOIN TORVA_PEC.CONTRATO_HEDGE H ON H.ID_CONTRATO_HEDGE = N.ID_CONTRATO_HEDGE"),
            QStringLiteral(" WHERE U.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
            QStringLiteral(" ORDER BY U.ID_CONTRATO_HEDGE_NEGOCIADO_OC")};
}

// What is available is the negotiated weight less the uses of all orders, not just this one: 2
// contracts of 330 arrobas with 500 used leave 160. The left join keeps negotiations not used yet.
// Only those with weight left, locked on or before the slaughter date and belonging to the owner's
// supplier record, are offered.
QStringList SqlNegociacoesHedge()
{
    return {QStringLiteral("SELECT CN.ID_CONTRATO_HEDGE_NEGOCIADO \"ID\", HG.CODIGO_HEDGE \"Código\","),
            QStringLiteral("       CN.OBSERVACAO \"Observação\", CN.DATA_TRAVA \"Data\", CN.VALOR_ARROBA \"Valor@\","),
            QStringLiteral("       NVL(CN.PESO_ARROBA_POR_CONTRATO * CN.QUANTIDADE_CONTRATOS, 0) - NVL(US.USADO, 0) \"Disponível@\""),
            QStringLiteral("  FROM TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO CN"),
            QStringLiteral("  JOIN TORVA_PEC.CONTRATO_HEDGE HG ON HG.ID_CONTRATO_HEDGE = CN.ID_CONTRATO_HEDGE"),
            QStringLiteral("  JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = HG.CODIGO_FORNECEDOR"),
            QStringLiteral("  LEFT JOIN (SELECT U.ID_CONTRATO_HEDGE_NEGOCIADO, sum(U.PESO_UTILIZADO) USADO"),
            QStringLiteral("               FROM TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC U"),
            QStringLiteral("              GROUP BY U.ID_CONTRATO_HEDGE_NEGOCIADO) US"),
            QStringLiteral("    ON US.ID_CONTRATO_HEDGE_NEGOCIADO = CN.ID_CONTRATO_HEDGE_NEGOCIADO"),
            QStringLiteral(" WHERE HG.SITUACAO_HEDGE = 'L'"),
            QStringLiteral("   AND F.ID_ENTIDADE = :ID_PECUARISTA"),
            QStringLiteral("   AND CN.DATA_TRAVA < CAST(:DATA_ABATE AS date) + 1"),
            QStringLiteral("   AND NVL(CN.PESO_ARROBA_POR_CONTRATO * CN.QUANTIDADE_CONTRATOS, 0) - NVL(US.USADO, 0) > 0"),
            QStringLiteral(" ORDER BY CN.DATA_TRAVA, CN.ID_CONTRATO_HEDGE_NEGOCIADO")};
}

// Writes the values into the text for a search that takes no parameters. The replacements look for
// the exact wording used in SqlNegociacoesHedge, so a change there that misses this place leaves
// the parameter in the text. Format 'f' with no decimals keeps a large id from turning into
// exponent notation, and the date must reach TO_DATE as day/month/year.
QString SqlPesquisaNegociacoesHedge(double idPecuarista, const QDate& dataAbate)
{
    return SqlNegociacoesHedge()
        .join(u'\n')
        .replace(QStringLiteral(":ID_PECUARISTA"), QString::number(idPecuarista, 'f', 0))
        .replace(QStringLiteral("CAST(:DATA_ABATE AS date)"),
                 QStringLiteral("CAST(TO_DATE('%1', 'DD/MM/YYYY') AS date)").arg(cg::dateToStr(dataAbate)));
}

// Tests in order whether the settlement is released, whether a slaughter lot is still open and
// whether weight is left, and stops at the first refusal. The slaughter has to be closed because
// the weight is final only then. An order with no lots passes the second test but has weight 0 and
// is refused by the third.
PesoHedgeDisponivel VerificaInclusaoHedge(qint64 idOrdem)
{
    if (liberadoParaAcerto(idOrdem))
        return {cg::Refusal::error(kAcertoLiberado), 0};
    auto aberto = consulta({QStringLiteral("SELECT 1 FROM TORVA_PEC.LOTE_ABATE L"),
                            QStringLiteral(" WHERE L.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado AND L.DATA_ENCERRAMENTO IS NULL")});
    poeOrdem(*aberto, idOrdem);
    aberto->Open();
    if (!aberto->IsEmpty())
        return {cg::Refusal::information(
                    QStringLiteral("Atenção! É Necessário encerrar o abate para que seja possível incluir Contratos Hedge!")),
                0};
    // With 100.5 arrobas slaughtered and 80 already hedged, 20.5 are left. The figure goes back
    // even with the refusal, where it is 0 or negative.
    const double restante = PesoAbateArroba(idOrdem) - pesoHedgeOrdem(idOrdem);
    if (restante <= 0)
        return {cg::Refusal::warning(kSemPesoHedge), restante};
    return {std::nullopt, restante};
}

ResultadoHedge IncluiContratoHedge(qint64 idOrdem, qint64 idNegociacao)
{
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    // The negotiation is locked first, so two orders attaching it at once take its capacity one
    // after the other; then the order's own weight left, as it stands inside the transaction.
    auto n = consulta({QStringLiteral("SELECT NVL(CN.PESO_ARROBA_POR_CONTRATO * CN.QUANTIDADE_CONTRATOS, 0) CAPACIDADE"),
                       QStringLiteral("  FROM TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO CN"),
                       QStringLiteral(" WHERE CN.ID_CONTRATO_HEDGE_NEGOCIADO = :ID_NEGOCIACAO"),
                       QStringLiteral("   FOR UPDATE")});
    n->ParamByName(QStringLiteral("ID_NEGOCIACAO")).setAsFloat(double(idNegociacao));
    n->Open();
    // An unknown negotiation gives a default result with no refusal set, so the caller must look
    // at more than the refusal to know whether a row was added.
    if (n->IsEmpty())
        return {};
    const double capacidade = n->Fields(0).AsFloat();
    // Locks the order as well, so that two different negotiations attached to it at once cannot
    // both count on the same weight left. Other code that locks both rows should take them in this
    // order, negotiation first, to avoid a deadlock.
    auto o = consulta({QStringLiteral("SELECT 1 FROM TORVA_PEC.ORDEM_COMPRA_GADO"),
                       QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado FOR UPDATE")});
    poeOrdem(*o, idOrdem);
    o->Open();
    // Repeated here even if the caller has already asked, since another session may have used the
    // weight or released the settlement meanwhile.
    const PesoHedgeDisponivel disponivel = VerificaInclusaoHedge(idOrdem);
    if (disponivel.recusa)
        return {disponivel.recusa, 0, false};
    // Has to stay after the lock on the negotiation: read earlier, it could miss a use that
    // another session was about to commit.
    auto u = consulta({QStringLiteral("SELECT NVL(sum(U.PESO_UTILIZADO), 0) FROM TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC U"),
                       QStringLiteral(" WHERE U.ID_CONTRATO_HEDGE_NEGOCIADO = :ID_NEGOCIACAO")});
    u->ParamByName(QStringLiteral("ID_NEGOCIACAO")).setAsFloat(double(idNegociacao));
    u->Open();
    const double resto = capacidade - u->Fields(0).AsFloat();
    // Takes as much as both sides allow. An order with 20.5 left and a negotiation with 160 left
    // gives a use of 20.5; with only 12 left in the negotiation the use is 12, and the order can
    // take the remainder from another one.
    const double peso = std::min(disponivel.restante, resto);
    if (peso <= 0)
        return {cg::Refusal::warning(kSemPesoHedge), 0, false};
    auto i = consulta({QStringLiteral("INSERT INTO TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC"),
                       QStringLiteral("  (ID_CONTRATO_HEDGE_NEGOCIADO_OC, ID_CONTRATO_HEDGE_NEGOCIADO, ID_ORDEM_COMPRA_GADO, PESO_UTILIZADO)"),
                       QStringLiteral("VALUES (:ID_USO, :ID_NEGOCIACAO, :id_ordem_compra_gado, :PESO_UTILIZADO)")});
    i->ParamByName(QStringLiteral("ID_USO")).setAsFloat(ProximoSequencial(QStringLiteral("torva_pec.sq_contrato_hedge_negociado_oc")));
    i->ParamByName(QStringLiteral("ID_NEGOCIACAO")).setAsFloat(double(idNegociacao));
    poeOrdem(*i, idOrdem);
    i->ParamByName(QStringLiteral("PESO_UTILIZADO")).setAsFloat(peso);
    i->ExecSQL();
    transacao.commit();
    return {std::nullopt, peso, true};
}

// A released settlement is refused before the question is put, so the user is not asked to confirm
// something that cannot be done. Declining gives a default result, without a refusal.
ResultadoHedge ExcluiContratoHedge(qint64 idOrdem, qint64 idUso, cg::Questions& perguntas)
{
    if (liberadoParaAcerto(idOrdem))
        return {cg::Refusal::error(kAcertoLiberado), 0, false};
    if (!perguntas.confirm(QStringLiteral("Deseja Excluir o registro?")))
        return {};
    // The order is part of the condition, so a use id that belongs to another order deletes
    // nothing.
    auto d = consulta({QStringLiteral("DELETE FROM TORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC"),
                       QStringLiteral(" WHERE ID_CONTRATO_HEDGE_NEGOCIADO_OC = :ID_USO"),
                       QStringLiteral("   AND ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado")});
    d->ParamByName(QStringLiteral("ID_USO")).setAsFloat(double(idUso));
    poeOrdem(*d, idOrdem);
    d->ExecSQL();
    // The last value tells whether a row really went; it is false when the use had already been
    // removed.
    return {std::nullopt, 0, d->RowsAffected() > 0};
}

// ---- Sales contracts ------------------------------------------------------------------------

QStringList SqlContratosVendaOrdem()
{
    // The left joins keep a linked contract in the list when its currency, client or
    // representative is missing. Status and type codes outside those listed come out as null.
    return {QStringLiteral("/*PRG# 3362*/"),
            QStringLiteral("SELECT OC.ID_ORDEM_COMPRA_GADO_CONTRATO, OC.ID_ORDEM_COMPRA_GADO, OC.ID_CONTRATO,"),
            QStringLiteral("       C.DESCRICAO, C.DATA, C.VALOR, NVL(I.MASCARA_MOEDA, ',0.00') MASCARA_MOEDA,"),
            QStringLiteral("       CASE C.SITUACAO WHEN 1 THEN 'Ag. Liberação' WHEN 2 THEN 'Em Produção'"),
            QStringLiteral("                       WHEN 3 THEN 'Suspenso' WHEN 4 THEN 'Concluído' END SITUACAO,"),
            QStringLiteral("       CASE C.TIPO WHEN 'I' THEN 'Consumo Interno' WHEN 'E' THEN 'Exportação' END TIPO,"),
            QStringLiteral("       EC.NOME CLIENTE, ER.NOME REPRESENTANTE"),
            QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO_CONTRATO OC"),
            QStringLiteral("  JOIN TORVA_PCP.CONTRATO C ON C.ID_CONTRATO = OC.ID_CONTRATO"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.CODIGO_INDICE"),
            QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_CLIENTE"),
            QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = C.ID_REPRESENTANTE"),
            QStringLiteral(" WHERE OC.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
            QStringLiteral(" ORDER BY OC.ID_ORDEM_COMPRA_GADO_CONTRATO")};
}

// For a value shown outside the grid's query: a blank mask falls back to the same ",0.00" the
// SELECT uses for a contract without a currency mask.
QString FormataValorContrato(double valor, const QString& mascara)
{
    return cg::formatFloat(mascara.trimmed().isEmpty() ? QStringLiteral(",0.00") : mascara, valor);
}

// Call it before the query is opened, or the first row keeps its old format until the cursor
// moves. Assigning the two events replaces handlers set on them earlier.
void InstalaFormatoValorContrato(cg::Query& q)
{
    // The value of the current link takes its currency's mask: on opening and on every move.
    const auto formata = [](cg::Query& aberta) {
        // Looked up on each call and tested, so a query without these columns is left as it is.
        cg::Field* valor = aberta.FindField(QStringLiteral("VALOR"));
        cg::Field* mascara = aberta.FindField(QStringLiteral("MASCARA_MOEDA"));
        if (!valor || !mascara)
            return;
        const QString m = mascara->AsString().trimmed();
        // The format belongs to the field, not to the row, which is why it has to be set again
        // each time the current row changes.
        valor->setDisplayFormat(m.isEmpty() ? QStringLiteral(",0.00") : m);
    };
    q.AfterOpen = formata;
    q.AfterScroll = formata;
}
