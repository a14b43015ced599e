/*
 * Turns the parameter rows and the order's own fields into a list of instructions for the record
 * window: controls shown or hidden, captions, and flags for data to open or refresh.
 * LeEntradaExibicaoOrdem does the reading and ExibicaoDaOrdem decides from its result without
 * touching the database or a control, so the rules can be run on made-up input. The switches go
 * into ordered lists in which a name may occur twice; the later entry overrides the earlier, and
 * visivel and texto resolve a name that way. The order of the statements in ExibicaoDaOrdem is
 * therefore part of its result. Two small look-ups for status and button texts stand apart from
 * this flow.
 */
#include "purchase_orders/core/U_OrdemCompraDetalheExibicao.h"

#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

namespace {

// Strictly the number 1: a stored 2 or -1 counts as off. The few switches below that test != 0
// instead accept such values, so the two tests are not interchangeable.
bool um(int v) { return v == 1; }

} // namespace

// Scans the whole list instead of stopping at the first hit. With imprimeInss 1 and funrural 1,
// "lblFunrural" is entered as true and later as false, and the answer is false.
std::optional<bool> ExibicaoOrdem::visivel(const QString& nome) const
{
    std::optional<bool> r;
    for (const auto& [n, v] : visiveis)
        if (n == nome)
            r = v; // the last switch of a name is the one that holds
    return r;
}

// Same rule as visivel: the last text written for a name is returned. An empty text that was
// written comes back as a set value, distinct from unset, which means the caption was not touched.
std::optional<QString> ExibicaoOrdem::texto(const QString& nome) const
{
    std::optional<QString> r;
    for (const auto& [n, t] : textos)
        if (n == nome)
            r = t;
    return r;
}

ExibicaoOrdem ExibicaoDaOrdem(const EntradaExibicaoOrdem& e)
{
    ExibicaoOrdem x;
    // Both helpers append and never replace an earlier entry. The names go through QLatin1String,
    // so they must stay plain Latin-1 literals and match the window's object names exactly.
    const auto mostra = [&x](const char* nome, bool sim) { x.visiveis.emplace_back(QLatin1String(nome), sim); };
    const auto escreve = [&x](const char* nome, const QString& texto) { x.textos.emplace_back(QLatin1String(nome), texto); };

    mostra("lblValidadeOc", um(e.utilizaValidadeOc));
    mostra("DBTextValidade", um(e.utilizaValidadeOc));
    mostra("pnlOrdemRecebimento", um(e.utilizaOrdemRecebimento));
    x.refazVinculoRecebimento = um(e.utilizaOrdemRecebimento);
    mostra("DBCheckBox4", false);
    // The two live-weight pages exclude each other: with the first switch at 1, a lot value of 0
    // shows TabPesoVivo and 1 shows TabPesoVivoLote. A lot value of 2 meets neither test and hides
    // both.
    mostra("TabPesoVivo", um(e.visualizaNegociacaoPesoVivo) && e.negociacaoPesoVivoLote == 0);
    mostra("TabPesoVivoLote", um(e.visualizaNegociacaoPesoVivo) && um(e.negociacaoPesoVivoLote));
    mostra("DBCheckBoxTransferencia", um(e.visualizaCompraTransferencia));
    // Without an employee row no entry is made for the page, so visivel gives unset and the
    // window's own state stands. A permission of 0 is different: it hides the page.
    if (e.permissaoOrdemCompraGado)
        mostra("TabSheet12", um(*e.permissaoOrdemCompraGado));
    escreve("DBCheckBox4", um(e.utilizaAliquotaDesconto) ? QStringLiteral("Funrural Livre") : QStringLiteral("Desconto Livre"));
    // Tested against 0 rather than 1, so a stored 2 also shows the expenses check box.
    mostra("DBCheckBoxDespesas", e.imprimeDespesasAcessoriasOc != 0);

    // The status lock of the show comes here, between the parameters above and these.
    const bool bonus = um(e.programaBonus);
    for (const char* nome : {"DBCheckBoxBonus", "pnlBonus", "lblBonusFidelidade", "lblValorBonusFidelidade",
                             "lblPercBonusFidelidade", "lblBonusUE", "lblValorBonusUE", "lblPercBonusUE"})
        mostra(nome, bonus);
    // The species column gives up 100 pixels of width, 154 to 54, when the bonus controls are on.
    x.larguraColunaEspecie = bonus ? 54 : 154;
    escreve("lblValorTotal", bonus ? QStringLiteral("Valor Bruto") : QStringLiteral("Valor Total"));
    // The net value has two independent reasons to appear, bonus or INSS. With programaBonus 0 and
    // imprimeInss 1 it is shown although the total keeps the caption "Valor Total".
    mostra("lblValorLiquido", bonus || um(e.imprimeInss));
    mostra("lblValorLiquidoValor", bonus || um(e.imprimeInss));

    const char* const funrural[] = {"lblDescontoFunrural", "lblValorDescontoFunrural", "lblPercentualFunrural", "lblFunrural"};
    // With INSS printing off the four labels are only hidden: no caption is written and the rate
    // refresh flag stays false, so texto gives unset for them.
    if (!um(e.imprimeInss)) {
        for (const char* nome : funrural)
            mostra(nome, false);
    } else {
        for (const char* nome : funrural)
            mostra(nome, true);
        // An order marked with a nonzero funrural hides the labels just shown above. These entries
        // must come after the true ones, since the later entry wins; the captions are reset to "0"
        // and empty as well, so no earlier rate stays behind in them.
        if (e.funrural != 0) {
            escreve("lblFunrural", QStringLiteral("0"));
            escreve("lblDescontoFunrural", QString());
            for (const char* nome : funrural)
                mostra(nome, false);
        } else {
            // The rate shown is the one in funruralPessoaFisica, whatever the owner;
            // funruralPessoaJuridica is read with the rows but does not enter this decision.
            escreve("lblFunrural", cg::floatToStr(e.funruralPessoaFisica));
            escreve("lblDescontoFunrural", e.descricaoFunrural);
        }
        // Set in both branches above, so the refresh depends on imprimeInss alone and not on the
        // order's funrural.
        x.atualizaAliquotaFunrural = true;
    }
    mostra("Panel5", um(e.informarCompradorOc));
    mostra("tabTabelaDesconto", um(e.controleDesconto));
    x.abreTabelaDesconto = um(e.controleDesconto);
    mostra("tabContaBancaria", um(e.contaBancariaFavorecido));
    mostra("tabApiIntegracao", um(e.utilizaIntegApiVellumor));
    mostra("gbNegociacaoMercadoFuturo", um(e.aceiteNegociacaoFutura));
    mostra("TbS_GuiaRecolhimentoICMS", um(e.informarGuiaRecolhimento));
    x.abreGuiasIcms = um(e.informarGuiaRecolhimento);
    mostra("DBCheckBoxEtiquetaCouro", um(e.imprimirEtiquetaCouroP1));
    mostra("TabSheetPrecosNegociados", um(e.informarPrecoTabelaOc));
    // The page is shown by the parameter alone, but its data is opened only for an order that has
    // a price table. With idPrecoOriginacao 0 the term panel gets no entry at all and keeps its
    // state.
    if (um(e.informarPrecoTabelaOc) && e.idPrecoOriginacao > 0) {
        x.abrePrecosNegociados = true;
        mostra("pnlPrecoNegociadoDiasPrazo", um(e.utilizaPrecoDiasPrazo));
    }
    // Accepts the same two values, 1 and 2, for which the contract price computation runs; the two
    // tests have to change together.
    mostra("TabSheet1", e.utilizaContratoMp == 1 || e.utilizaContratoMp == 2);
    x.colunaDescontoFunrural = e.digitaFunruralOrdemCompra != 0;
    // A null or absent "Peso Morto" was read as 0, so an order with no weight basis yet shows the
    // live-weight page.
    mostra("TabSheetPesoVivo", e.pesoMorto == 0);
    return x;
}

EntradaExibicaoOrdem LeEntradaExibicaoOrdem(cg::Query& registro, double codigoEmpresa)
{
    // The order's own values come from the record being edited (a new order has no stored row;
    // an edited one may hold changes not yet saved); the owner's validity flag and the price
    // table's term prices are read by the record's keys.
    const auto numero = [&](const char* nome) {
        // A field the record lacks and a null both give 0. For the two keys bound below, 0 stands
        // for no owner or no price table, and the LEFT JOIN then normally finds no row and its
        // columns fall to 0.
        const cg::Field* f = registro.FindField(QLatin1String(nome));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    // DUAL supplies the base row and everything else hangs on it by LEFT JOIN, so a company
    // without parameters or a user without an employee row still yields a row to read. That is why
    // nothing tests for an empty result after Open. An inner join or a WHERE on one of these
    // tables would break this. The two EXISTE_ columns tell a missing row from one that holds
    // zeros.
    auto q = ConsultaOrdemCompra({
        QStringLiteral("SELECT /*PRG# 3362*/ NVL(PC.UTILIZA_VALIDADE_OC, 0) UTILIZA_VALIDADE_OC,"),
        QStringLiteral("       NVL(PO.UTILIZA_PRECO_DIAS_PRAZO, 0) UTILIZA_PRECO_DIAS_PRAZO,"),
        QStringLiteral("       NVL(CT.UTILIZA_ORDEM_RECEBIMENTO, 0) UTILIZA_ORDEM_RECEBIMENTO,"),
        QStringLiteral("       NVL(CT.GERA_FATURAMENTO_ORDEM_COMPRA, 0) GERA_FATURAMENTO_ORDEM_COMPRA,"),
        QStringLiteral("       NVL(G.VISUALIZA_NEGOCIACAO_PESO_VIVO, 0) VISUALIZA_NEGOCIACAO_PESO_VIVO,"),
        QStringLiteral("       NVL(G.NEGOCIACAO_PESO_VIVO_LOTE, 0) NEGOCIACAO_PESO_VIVO_LOTE,"),
        QStringLiteral("       NVL(G.VISUALIZA_COMPRA_TRANSFERENCIA, 0) VISUALIZA_COMPRA_TRANSFERENCIA,"),
        QStringLiteral("       NVL(G.PROGRAMA_BONUS, 0) PROGRAMA_BONUS, NVL(G.INFORMAR_COMPRADOR_OC, 0) INFORMAR_COMPRADOR_OC,"),
        QStringLiteral("       NVL(G.CONTROLE_DESCONTO, 0) CONTROLE_DESCONTO, NVL(G.CONTA_BANCARIA_FAVORECIDO, 0) CONTA_BANCARIA_FAVORECIDO,"),
        QStringLiteral("       NVL(G.ACEITE_NEGOCIACAO_FUTURA, 0) ACEITE_NEGOCIACAO_FUTURA,"),
        QStringLiteral("       NVL(G.INFORMAR_GUIA_RECOLHIMENTO, 0) INFORMAR_GUIA_RECOLHIMENTO,"),
        QStringLiteral("       NVL(G.INFORMAR_PRECO_TABELA_OC, 0) INFORMAR_PRECO_TABELA_OC, NVL(G.UTILIZA_CONTRATO_MP, 0) UTILIZA_CONTRATO_MP,"),
        QStringLiteral("       CASE WHEN P.CODIGO_EMPRESA IS NULL THEN 0 ELSE 1 END EXISTE_PARAMETROS,"),
        QStringLiteral("       NVL(P.UTILIZA_ALIQUOTA_DESCONTO, 0) UTILIZA_ALIQUOTA_DESCONTO,"),
        QStringLiteral("       NVL(P.IMPRIME_DESPESAS_ACESSORIAS_OC, 0) IMPRIME_DESPESAS_ACESSORIAS_OC,"),
        QStringLiteral("       NVL(P.IMPRIME_INSS, 0) IMPRIME_INSS, NVL(P.IMPRIMIR_ETIQUETA_COURO_P1, 0) IMPRIMIR_ETIQUETA_COURO_P1,"),
        QStringLiteral("       NVL(P.DIGITA_FUNRURAL_ORDEM_COMPRA, 0) DIGITA_FUNRURAL_ORDEM_COMPRA,"),
        QStringLiteral("       NVL(P.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA,"),
        QStringLiteral("       NVL(P.FUNRURAL_PESSOA_FISICA, 0) FUNRURAL_PESSOA_FISICA,"),
        QStringLiteral("       NVL(P.FUNRURAL_PESSOA_JURIDICA, 0) FUNRURAL_PESSOA_JURIDICA, P.DESCRICAO_FUNRURAL, P.FUNCAO,"),
        QStringLiteral("       F.PERMISSAO_ORDEM_COMPRA_GADO, CASE WHEN F.CODIGO_FUNCIONARIO IS NULL THEN 0 ELSE 1 END EXISTE_FUNCIONARIO,"),
        QStringLiteral("       NVL(E.UTILIZA_INTEG_API_VELLUMOR, 0) UTILIZA_INTEG_API_VELLUMOR"),
        QStringLiteral("  FROM DUAL"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = :ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PRECO_ORIGINACAO PO ON PO.ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO"),
        QStringLiteral("  LEFT JOIN (SELECT * FROM TORVA.CONFIG_TORVA LIMIT 1) CT ON 1 = 1"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO G ON G.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_RH.FUNCIONARIO F ON UPPER(F.USERNAME) = UPPER(USER)"),
        QStringLiteral("  LEFT JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setAsFloat(numero("ID_ENTIDADE_PROPRIETARIO"));
    q->ParamByName(QStringLiteral("ID_PRECO_ORIGINACAO")).setAsFloat(numero("ID_PRECO_ORIGINACAO"));
    // Bound once for the three joins that use the name: both parameter tables and the company.
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->Open();
    const auto i = [&](const char* nome) { return int(q->FieldByName(QLatin1String(nome)).AsInteger()); };
    const auto d = [&](const char* nome) { return q->FieldByName(QLatin1String(nome)).AsFloat(); };
    EntradaExibicaoOrdem e;
    e.utilizaValidadeOc = i("UTILIZA_VALIDADE_OC");
    // Taken from the record, not the statement, so an unsaved change counts. The conversion to int
    // cuts decimals: 0.5 becomes 0.
    e.funrural = int(numero("Funrural"));
    e.pesoMorto = int(numero("Peso Morto"));
    e.idPrecoOriginacao = numero("ID_PRECO_ORIGINACAO");
    e.utilizaPrecoDiasPrazo = i("UTILIZA_PRECO_DIAS_PRAZO");
    e.utilizaOrdemRecebimento = i("UTILIZA_ORDEM_RECEBIMENTO");
    e.geraFaturamentoOrdemCompra = i("GERA_FATURAMENTO_ORDEM_COMPRA");
    e.visualizaNegociacaoPesoVivo = i("VISUALIZA_NEGOCIACAO_PESO_VIVO");
    e.negociacaoPesoVivoLote = i("NEGOCIACAO_PESO_VIVO_LOTE");
    e.visualizaCompraTransferencia = i("VISUALIZA_COMPRA_TRANSFERENCIA");
    e.programaBonus = i("PROGRAMA_BONUS");
    e.informarCompradorOc = i("INFORMAR_COMPRADOR_OC");
    e.controleDesconto = i("CONTROLE_DESCONTO");
    e.contaBancariaFavorecido = i("CONTA_BANCARIA_FAVORECIDO");
    e.aceiteNegociacaoFutura = i("ACEITE_NEGOCIACAO_FUTURA");
    e.informarGuiaRecolhimento = i("INFORMAR_GUIA_RECOLHIMENTO");
    e.informarPrecoTabelaOc = i("INFORMAR_PRECO_TABELA_OC");
    e.utilizaContratoMp = i("UTILIZA_CONTRATO_MP");
    e.existeParametros = i("EXISTE_PARAMETROS") == 1;
    e.utilizaAliquotaDesconto = i("UTILIZA_ALIQUOTA_DESCONTO");
    e.imprimeDespesasAcessoriasOc = i("IMPRIME_DESPESAS_ACESSORIAS_OC");
    e.imprimeInss = i("IMPRIME_INSS");
    e.imprimirEtiquetaCouroP1 = i("IMPRIMIR_ETIQUETA_COURO_P1");
    e.digitaFunruralOrdemCompra = i("DIGITA_FUNRURAL_ORDEM_COMPRA");
    e.ativaAlcadaCompra = i("ATIVA_ALCADA_COMPRA");
    e.funruralPessoaFisica = d("FUNRURAL_PESSOA_FISICA");
    e.funruralPessoaJuridica = d("FUNRURAL_PESSOA_JURIDICA");
    e.descricaoFunrural = q->FieldByName(QStringLiteral("DESCRICAO_FUNRURAL")).AsString();
    e.funcao = q->FieldByName(QStringLiteral("FUNCAO")).AsString();
    // Filled only when the employee row exists. Assigning without this test would turn a user with
    // no row into one with a definite permission value, and the page would be switched instead of
    // left alone.
    if (i("EXISTE_FUNCIONARIO") == 1)
        e.permissaoOrdemCompraGado = i("PERMISSAO_ORDEM_COMPRA_GADO");
    e.utilizaIntegApiVellumor = i("UTILIZA_INTEG_API_VELLUMOR");
    return e;
}

// Names the action the button will perform, not the present state: 0 offers the release, and any
// other value offers to undo it.
QString TextoLiberacaoAcerto(int liberadoParaAcerto)
{
    return liberadoParaAcerto != 0 ? QStringLiteral("Desfazer Liberação Acerto") : QStringLiteral("Liberar Acerto");
}

std::optional<QString> DescricaoSituacaoExibida(const QString& situacao)
{
    // The match is exact, including case and blanks: "FE" gives "Fechado", while "fe", "FE " and
    // an empty code fall through to the unset result.
    static const std::pair<const char*, const char*> kDescricoes[] = {
        {"PE", "Pendente"}, {"FE", "Fechado"}, {"CA", "Cancelado"}, {"AC", "Calculado"}, {"AP", "Aprovado"}};
    for (const auto& [codigo, descricao] : kDescricoes)
        if (situacao == QLatin1String(codigo))
            return QString::fromUtf8(descricao);
    return std::nullopt;
}
