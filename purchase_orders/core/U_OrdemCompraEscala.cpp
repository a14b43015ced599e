/*
 * Runs two schedule operations on the server: moving one purchase order to new dates, and closing
 * or reopening a line's slaughter forecast for a day. Neither updates tables with SQL of its own;
 * each reads what it needs by query, returns at the first failed check and ends in one PL/SQL
 * package call inside EmTransacao. The question comes at a different point in each: the move asks
 * after all its checks, while the forecast asks once it knows the direction and checks the orders
 * afterwards. A cg::Error from the package call is turned into a refusal carrying the error's
 * text.
 */
#include "purchase_orders/core/U_OrdemCompraEscala.h"

#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

namespace {

ResultadoAcao erro(const QString& texto) { return ResultadoAcao::recusada(cg::Refusal::error(texto)); }
ResultadoAcao aviso(const QString& texto) { return ResultadoAcao::recusada(cg::Refusal::warning(texto)); }

// A statement of the day of a line: its parameters bound where the statement names them.
std::unique_ptr<cg::Query> doDia(const QStringList& sql, double linha, const QDate& dia)
{
    auto q = ConsultaOrdemCompra(sql);
    if (cg::Param* p = q->ParamsList().FindParam(QStringLiteral("id_linha_producao")))
        p->setAsFloat(linha);
    if (cg::Param* p = q->ParamsList().FindParam(QStringLiteral("data_abate")))
        p->setAsDate(dia);
    return q;
}

// The day is a half-open range, so a DATA_ABATE with a time of day still matches: for the 10th,
// 10th 00:00 and 10th 23:59 are in and 11th 00:00 is out.
const QStringList kOrdensDoDia{
    QStringLiteral("SELECT O.SITUACAO FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
    QStringLiteral(" WHERE O.ID_LINHA_PRODUCAO = :id_linha_producao"),
    QStringLiteral("   AND O.DATA_ABATE >= :data_abate AND O.DATA_ABATE < CAST(:data_abate AS date) + 1")};

} // namespace

// The date checks come first because they need no database. `hoje` is given by the caller, so the
// function never reads a clock itself.
ResultadoAcao ReprogramarOrdemCompra(qint64 id, const QDate& abate, const QDate& embarque, const QDate& hoje,
                                     cg::Questions& perguntas)
{
    // Validity is tested before the comparison with `hoje`, so a missing date gets its own
    // message. Equality passes: an order may be moved to today.
    if (!abate.isValid())
        return erro(QStringLiteral("É obrigatório informar a Nova Data de Abate!"));
    if (abate < hoje)
        return erro(QStringLiteral("A Nova Data de Abate não pode ser menor que HOJE!"));
    if (!embarque.isValid())
        return erro(QStringLiteral("É obrigatório informar a Data Embarque!"));
    if (embarque < hoje)
        return erro(QStringLiteral("A Data Embarque não pode ser menor que HOJE!"));
    // One row brings all the facts the checks need. The parameter tables are outer joined and
    // their switches default to 0, so a company without parameter rows still finds its order, and
    // an empty result can only mean that the order itself is missing.
    auto ordem = ConsultaOrdemCompra(
        {QStringLiteral("SELECT NVL(P.ACEITE_NEGOCIACAO_FUTURA, 0) ACEITE_NEGOCIACAO_FUTURA,"),
         QStringLiteral("       NVL(O.NEGOCIACAO_MERCADO_FUTURO, 0) NEGOCIACAO_MERCADO_FUTURO,"),
         QStringLiteral("       NVL(O.SITUACAO_NEGOCIACAO_M_FUTURO, 'P') SITUACAO_NEGOCIACAO_M_FUTURO,"),
         QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.LOTE_ABATE L"),
         QStringLiteral("                           JOIN TORVA_PEC.REGISTRO_ABATE R ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE"),
         QStringLiteral("                          WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)"),
         QStringLiteral("            THEN 1 ELSE 0 END ABATE_INICIADO,"),
         QStringLiteral("       NVL(PR.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA"),
         QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    ordem->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(id));
    ordem->Open();
    // An order that is no longer there cannot be moved.
    if (ordem->IsEmpty())
        return erro(QStringLiteral("Operação não permitida! A Ordem de Compra %1 não foi encontrada!").arg(id));
    const auto valor = [&](const char* nome) { return ordem->FieldByName(QLatin1String(nome)).AsString(); };
    if (valor("ABATE_INICIADO") == QLatin1String("1"))
        return erro(QStringLiteral("Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"));
    // All three values must agree before the move is refused. A company switch of 1, an order
    // switch of 1 and situation 'A' refuse; a null situation was read as 'P' and passes, as does
    // any order whose company switch is 0.
    if (valor("ACEITE_NEGOCIACAO_FUTURA") == QLatin1String("1") && valor("NEGOCIACAO_MERCADO_FUTURO") == QLatin1String("1") &&
        valor("SITUACAO_NEGOCIACAO_M_FUTURO") == QLatin1String("A"))
        return erro(QStringLiteral("Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"));
    // Not used in any check here; it is only handed on to the package procedure as its fourth
    // argument.
    const int alcada = int(ordem->FieldByName(QStringLiteral("ATIVA_ALCADA_COMPRA")).AsInteger());
    if (!perguntas.confirm(QStringLiteral("Deseja mover a ordem de compra para nova data informada?")))
        return ResultadoAcao::desistiu();
    auto move = ConsultaOrdemCompra(
        {QStringLiteral("BEGIN"),
         QStringLiteral("  TORVA_PEC.PKG_ORDEM_COMPRA_GADO.ATUALIZA_ORDEM_COMPRA_REPROC(:ID_ORDEM_COMPRA_GADO, :DATA_ABATE,"),
         QStringLiteral("    :DATA_EMBARQUE, :ATIVA_ALCADA_COMPRA);"),
         QStringLiteral("END;")});
    move->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(id));
    move->ParamByName(QStringLiteral("DATA_ABATE")).setAsDate(abate);
    move->ParamByName(QStringLiteral("DATA_EMBARQUE")).setAsDate(embarque);
    move->ParamByName(QStringLiteral("ATIVA_ALCADA_COMPRA")).setAsInteger(alcada);
    // Only cg::Error becomes a refusal; any other exception leaves the function.
    try {
        EmTransacao([&] { move->ExecSQL(); });
    } catch (const cg::Error& e) {
        return erro(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ") + TextoErro(e));
    }
    return ResultadoAcao::feitaAgora();
}

// One entry point serves both directions: the caller does not choose, the situation the server
// reports for the line and day does.
ResultadoAcao FecharPrevisaoEscala(double linha, const QDate& dia, cg::Questions& perguntas)
{
    if (!dia.isValid())
        return aviso(QStringLiteral("É Necessário informar a Data do Abate!"));
    auto estado = doDia({QStringLiteral("SELECT PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(:id_linha_producao,"),
                         QStringLiteral("       :data_abate) SITUACAO FROM DUAL")},
                        linha, dia);
    estado->Open();
    // Only "P" means close. Any other answer, an empty one included, leads to the reopening path.
    const bool fechar = estado->FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("P");
    if (!perguntas.confirm(fechar ? QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?")
                                  : QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?")))
        return ResultadoAcao::desistiu();
    // Only reopening looks at lots: a single lot of the day's orders with a DATA_FECHAMENTO is
    // enough to refuse.
    if (!fechar) {
        auto lotes = doDia({QStringLiteral("SELECT 1 FROM TORVA_PEC.LOTE_ABATE L"),
                            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
                            QStringLiteral(" WHERE O.ID_LINHA_PRODUCAO = :id_linha_producao"),
                            QStringLiteral("   AND O.DATA_ABATE >= :data_abate AND O.DATA_ABATE < CAST(:data_abate AS date) + 1"),
                            QStringLiteral("   AND L.DATA_FECHAMENTO IS NOT NULL")},
                           linha, dia);
        lotes->Open();
        if (!lotes->IsEmpty())
            return aviso(QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! "));
    }
    // Needed in both directions: a day without orders is refused whether the forecast is being
    // closed or reopened.
    auto ordens = doDia(kOrdensDoDia, linha, dia);
    ordens->Open();
    if (ordens->IsEmpty())
        return aviso(QStringLiteral("Não possui ordem de compra para esta data informada!"));
    // The first order outside the four accepted codes stops the closing. With AP, CA and then some
    // other code, the third row refuses and nothing has been called yet. Reopening skips this
    // test.
    if (fechar)
        for (ordens->First(); !ordens->Eof(); ordens->Next()) {
            const QString s = ordens->FieldByName(QStringLiteral("SITUACAO")).AsString();
            if (s != QLatin1String("AP") && s != QLatin1String("FE") && s != QLatin1String("RE") && s != QLatin1String("CA"))
                return aviso(QStringLiteral("É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! "));
        }
    try {
        EmTransacao([&] {
            // The two package procedures take the same arguments, so only the line with the
            // procedure name depends on the direction.
            auto chamada = doDia({QStringLiteral("BEGIN"),
                                  fechar ? QStringLiteral("  torva_pec.pkg_escala_ordem_compra.fechar_previsao_escala(")
                                         : QStringLiteral("  torva_pec.pkg_escala_ordem_compra.reabrir_previsao_escala("),
                                  QStringLiteral("    :id_linha_producao, :data_abate);"), QStringLiteral("END;")},
                                 linha, dia);
            chamada->ExecSQL();
        });
    } catch (const cg::Error& e) {
        return aviso(QStringLiteral("Erro ao Fechar Escala: ") + TextoErro(e));
    }
    return ResultadoAcao::feitaAgora();
}
