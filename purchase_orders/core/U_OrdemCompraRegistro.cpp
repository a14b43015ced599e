/*
 * Reads a purchase order, its status and its company's parameters from the database into plain
 * structures, and tells whether a user is an approver. The status is stored as two letters, and
 * one table of letters translates it to and from the enum. LeOrdemCompra uses that translation and
 * fails on unknown letters, while situacao_ordem_compra returns the stored letters unchecked.
 * Nothing here writes, though an order can be read with a row lock for a change that follows.
 */
#include "purchase_orders/core/U_OrdemCompraRegistro.h"

#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

namespace {

// The position in this list is the enum's integer value, and the functions below convert by index
// in both directions. The order must therefore match SituacaoOrdemCompra: "RE" at index 2 is the
// enum value 2. A new status has to be added in the same place in both.
const char* const kLetras[] = {"PE", "FE", "RE", "AC", "AP", "CA"};

} // namespace

QString LetrasSituacao(SituacaoOrdemCompra situacao) { return QLatin1String(kLetras[int(situacao)]); }

// Blank letters mean PE, the status of an order that has none stored. Spaces around the letters
// are ignored but case is not, so "pe" is rejected like any unknown text.
SituacaoOrdemCompra SituacaoDasLetras(const QString& letras)
{
    const QString s = letras.trimmed();
    if (s.isEmpty())
        return SituacaoOrdemCompra::PE;
    for (int i = 0; i < int(std::size(kLetras)); ++i)
        if (s == QLatin1String(kLetras[i]))
            return SituacaoOrdemCompra(i);
    // Raised rather than falling back to a default, so an unexpected status is not mistaken for a
    // real one.
    throw cg::Error(QStringLiteral("Situação '%1' desconhecida da Ordem de Compra.").arg(s));
}

// Gives nothing when the order does not exist, but throws when its status letters are unknown, so
// callers have to expect both outcomes.
std::optional<OrdemCompra> LeOrdemCompra(qint64 id, LeituraOrdem leitura)
{
    QStringList sql{QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO, O.SITUACAO, O.CODIGO_EMPRESA, O.NEGOCIACAO_MERCADO_FUTURO,"),
                    QStringLiteral("       O.ID_MODIFICA_OC, O.JUSTIFICATIVA_CANCELAMENTO, O.DATA_FECHAMENTO,"),
                    QStringLiteral("       O.USUARIO_FECHAMENTO, O.OBSERVACAO"),
                    QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
                    QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")};
    // The clause has to end the statement. The row lock lasts until the surrounding transaction
    // ends, so this reading is of use only inside a transaction that also makes the change.
    if (leitura == LeituraOrdem::ParaAtualizar)
        sql << QStringLiteral("   FOR UPDATE");
    auto q = ConsultaOrdemCompra(sql);
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(id));
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    const auto campo = [&](const char* nome) -> cg::Field& { return q->FieldByName(QLatin1String(nome)); };
    OrdemCompra o;
    o.id = id;
    o.situacao = SituacaoDasLetras(campo("SITUACAO").AsString());
    o.codigoEmpresa = campo("CODIGO_EMPRESA").AsFloat();
    // Only 1 counts as yes; null and other numbers read as no.
    o.negociacaoMercadoFuturo = campo("NEGOCIACAO_MERCADO_FUTURO").AsInteger() == 1;
    o.idModificaOc = campo("ID_MODIFICA_OC").AsInteger();
    o.justificativaCancelamento = campo("JUSTIFICATIVA_CANCELAMENTO").AsString();
    o.dataFechamento = campo("DATA_FECHAMENTO").AsDate();
    o.usuarioFechamento = campo("USUARIO_FECHAMENTO").AsString();
    o.observacao = campo("OBSERVACAO").AsString();
    return o;
}

// Merges two parameter tables of the company into one structure. A missing row is no error: its
// numeric settings read as 0, and the two existence flags tell that case from a row whose settings
// really are 0.
ParametrosOrdemCompra LeParametrosOrdemCompra(double codigoEmpresa)
{
    // DUAL with two LEFT JOINs returns a row even when the company has neither table filled, which
    // is why the fields are read without an empty check. If only PARAMETROS has a row,
    // EXISTE_PARAMETROS is 1 and every O setting falls to its NVL default of 0. The unit code is
    // text and has no NVL.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT CASE WHEN P.CODIGO_EMPRESA IS NULL THEN 0 ELSE 1 END EXISTE_PARAMETROS,"),
                       QStringLiteral("       CASE WHEN O.CODIGO_EMPRESA IS NULL THEN 0 ELSE 1 END EXISTE_PARAMETRO_ORDEM,"),
                       QStringLiteral("       NVL(P.APROVACAO_ORDEM_COMPRA, 0) APROVACAO_ORDEM_COMPRA,"),
                       QStringLiteral("       NVL(P.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA,"),
                       QStringLiteral("       NVL(P.VALIDAR_ESPECIE_NEGOCIADA_OC, 0) VALIDAR_ESPECIE_NEGOCIADA_OC,"),
                       QStringLiteral("       NVL(O.VALIDAR_COTA_OC, 0) VALIDAR_COTA_OC,"),
                       QStringLiteral("       NVL(O.COTA_ABATE_DATA_DIGITACAO, 0) COTA_ABATE_DATA_DIGITACAO,"),
                       QStringLiteral("       NVL(O.VALIDA_CADAST_AMBIENTAL_RURAL, 0) VALIDA_CADAST_AMBIENTAL_RURAL,"),
                       QStringLiteral("       NVL(O.INFORMAR_COMPRADOR_OC, 0) INFORMAR_COMPRADOR_OC,"),
                       QStringLiteral("       NVL(O.UTILIZA_CONTRATO_MP, 0) UTILIZA_CONTRATO_MP,"),
                       QStringLiteral("       NVL(O.UTILIZA_FECHAMENTO_PREVISAO, 0) UTILIZA_FECHAMENTO_PREVISAO,"),
                       QStringLiteral("       NVL(O.ACEITE_NEGOCIACAO_FUTURA, 0) ACEITE_NEGOCIACAO_FUTURA,"),
                       QStringLiteral("       NVL(O.APROVACAO_PRECO_ACIMA_WF, 0) APROVACAO_PRECO_ACIMA_WF,"),
                       QStringLiteral("       NVL(O.UTILIZA_INTEGRACAO_NICEPLANET, 0) UTILIZA_INTEGRACAO_NICEPLANET,"),
                       QStringLiteral("       NVL(O.OBRIGAT_NUMERO_MONITORAMENTO, 0) OBRIGAT_NUMERO_MONITORAMENTO,"),
                       QStringLiteral("       O.NICEPLANET_CODIGO_UNIDADE"),
                       QStringLiteral("  FROM DUAL"),
                       QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                       QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO O ON O.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->Open();
    // Each name passed here must match a column alias of the query above.
    const auto i = [&](const char* nome) { return static_cast<int>(q->FieldByName(QLatin1String(nome)).AsInteger()); };
    ParametrosOrdemCompra p;
    p.codigoEmpresa = codigoEmpresa;
    p.existeParametros = i("EXISTE_PARAMETROS") == 1;
    p.existeParametroOrdem = i("EXISTE_PARAMETRO_ORDEM") == 1;
    p.aprovacaoOrdemCompra = i("APROVACAO_ORDEM_COMPRA");
    p.ativaAlcadaCompra = i("ATIVA_ALCADA_COMPRA");
    p.validarEspecieNegociadaOc = i("VALIDAR_ESPECIE_NEGOCIADA_OC");
    p.validarCotaOc = i("VALIDAR_COTA_OC");
    p.cotaAbateDataDigitacao = i("COTA_ABATE_DATA_DIGITACAO");
    p.validaCadastAmbientalRural = i("VALIDA_CADAST_AMBIENTAL_RURAL");
    p.informarCompradorOc = i("INFORMAR_COMPRADOR_OC");
    p.utilizaContratoMp = i("UTILIZA_CONTRATO_MP");
    p.utilizaFechamentoPrevisao = i("UTILIZA_FECHAMENTO_PREVISAO");
    p.aceiteNegociacaoFutura = i("ACEITE_NEGOCIACAO_FUTURA");
    p.aprovacaoPrecoAcimaWf = i("APROVACAO_PRECO_ACIMA_WF");
    p.utilizaIntegracaoNiceplanet = i("UTILIZA_INTEGRACAO_NICEPLANET");
    p.obrigatNumeroMonitoramento = i("OBRIGAT_NUMERO_MONITORAMENTO");
    p.niceplanetCodigoUnidade = q->FieldByName(QStringLiteral("NICEPLANET_CODIGO_UNIDADE")).AsString();
    return p;
}

// Lighter than LeOrdemCompra when only the letters are needed, and it does not throw on unknown
// ones. An order that does not exist also gives "PE", so the result cannot be used to test whether
// the order exists.
QString situacao_ordem_compra(double id)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("select o.situacao from torva_pec.ordem_compra_gado o"),
                       QStringLiteral(" where o.id_ordem_compra_gado = :id_ordem_compra_gado")});
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(id);
    q->Open();
    const QString s = q->IsEmpty() ? QString() : q->Fields(0).AsString().trimmed();
    return s.isEmpty() ? QStringLiteral("PE") : s;
}

bool EhAprovador(double codigoEmpresa, const QString& usuario)
{
    // Both names are trimmed and put in upper case in the query, so " abc " matches a stored
    // "ABC". The permission is the mere presence of a row for that company; one held in another
    // company does not count.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT 1 FROM TORVA_PEC.PERMISSAO_APROVACAO"),
                       QStringLiteral(" WHERE CODIGO_EMPRESA = :EMPRESA AND UPPER(TRIM(USUARIO)) = UPPER(TRIM(:USUARIO))")});
    q->ParamByName(QStringLiteral("EMPRESA")).setAsFloat(codigoEmpresa);
    q->ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
    q->Open();
    return !q->IsEmpty();
}
