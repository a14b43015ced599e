/*
 * Reads an order's header with its company's purchase settings, loads and edits its negotiated
 * prices per species, recomputes its totals and judges its lot prices against the daily quota.
 * Statements run through queries from ConsultaOrdemCompra, and each write sits in its own
 * EmTransacao block. Business objections come back as an optional refusal, empty when the caller
 * may go on, while a wrong call order raises an error. The lot price check is the longest path:
 * LinhasPrecoLote turns an open grid into plain rows, validaCotaPrecoLote compares them with the
 * figures of LeCota and any price release, and the outcome is stored as the status of the order's
 * items. That check must be called before a transaction is opened.
 */
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/core/U_OrdemCompraPagamento.h"
#include "purchase_orders/core/U_OrdemCompraRegistro.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

namespace {

const QString kDinheiro = QStringLiteral("##,###,##0.00");

// Sets one display format on the named fields. A name the query does not return is skipped, so a
// statement may drop a column without this failing, but a misspelt name also passes silently and
// leaves that column unformatted.
void formata(cg::Query& q, std::initializer_list<const char*> campos, const QString& formato)
{
    for (const char* nome : campos)
        if (cg::Field* f = q.FindField(QLatin1String(nome)))
            f->setDisplayFormat(formato);
}

// Prepares a statement for one order and hands it back unopened, so the caller can bind its
// remaining parameters and then choose Open or ExecSQL. The statement must contain
// :ID_ORDEM_COMPRA_GADO under exactly that name. The id travels as a double, which holds whole
// numbers exactly up to 2^53.
std::unique_ptr<cg::Query> porOrdem(const QStringList& sql, qint64 idOrdem)
{
    auto q = ConsultaOrdemCompra(sql);
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    return q;
}

} // namespace

// ---- The order ---------------------------------------------------------------------------------------

OrdemItens LeOrdemItens(qint64 idOrdem)
{
    // Everything beside the order is a LEFT JOIN, so an order without property, assessor, price
    // table or company settings still gives its row. The state is reached through the property:
    // its CEP gives the city, and the city gives the UF. NVL turns unset switches into 0, and a
    // blank SITUACAO into 'PE', so callers need no NULL case for them.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT O.CODIGO_EMPRESA, NVL(TRIM(O.SITUACAO), 'PE') SITUACAO, NVL(O.ID_MODIFICA_OC, 0) ID_MODIFICA_OC,"),
         QStringLiteral("       CI.UF, O.DATA_COMPRA, O.DATA_ABATE, EA.CODIGO_ENTIDADE CODIGO_ASSESSOR,"),
         QStringLiteral("       NVL(O.ID_PRECO_ORIGINACAO, 0) ID_PRECO_ORIGINACAO, PO.DESCRICAO DESCRICAO_PRECO,"),
         QStringLiteral("       NVL(PC.VALIDAR_COTA_OC, 0) VALIDAR_COTA_OC, PC.VALIDAR_COTA_METODO,"),
         QStringLiteral("       NVL(PC.COTA_ABATE_DATA_DIGITACAO, 0) COTA_ABATE_DATA_DIGITACAO,"),
         QStringLiteral("       NVL(PC.INFORMAR_PRECO_TABELA_OC, 0) INFORMAR_PRECO_TABELA_OC,"),
         QStringLiteral("       NVL(PC.CONTROLE_DESCONTO, 0) CONTROLE_DESCONTO, PC.UNIDADE_COMPRA,"),
         QStringLiteral("       NVL(P.VALIDAR_ESPECIE_NEGOCIADA_OC, 0) VALIDAR_ESPECIE_NEGOCIADA_OC,"),
         QStringLiteral("       NVL(P.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA"),
         QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
         QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
         QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CE.CODIGO_CIDADE"),
         QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PRECO_ORIGINACAO PO ON PO.ID_PRECO_ORIGINACAO = O.ID_PRECO_ORIGINACAO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PC ON PC.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->Open();
    OrdemItens o;
    o.idOrdem = idOrdem;
    // An unknown order is not an error here: the result carries the id asked for and leaves its
    // other members as OrdemItens initialises them.
    if (q->IsEmpty())
        return o;
    const auto f = [&](const char* c) -> cg::Field& { return q->FieldByName(QLatin1String(c)); };
    o.empresa = f("CODIGO_EMPRESA").AsFloat();
    o.situacao = f("SITUACAO").AsString();
    o.idModificaOc = f("ID_MODIFICA_OC").AsFloat();
    o.uf = f("UF").AsString();
    o.data = f("DATA_COMPRA").AsDate();
    o.dataAbate = f("DATA_ABATE").AsDate();
    o.codigoAssessor = f("CODIGO_ASSESSOR").AsString();
    o.idPrecoOriginacao = f("ID_PRECO_ORIGINACAO").AsFloat();
    o.descricaoPrecoOriginacao = f("DESCRICAO_PRECO").AsString();
    o.validarCotaOc = int(f("VALIDAR_COTA_OC").AsInteger());
    // Trimmed so that padding blanks cannot defeat a comparison with a short code such as "F".
    o.validarCotaMetodo = f("VALIDAR_COTA_METODO").AsString().trimmed();
    o.cotaAbateDataDigitacao = int(f("COTA_ABATE_DATA_DIGITACAO").AsInteger());
    o.informarPrecoTabelaOc = int(f("INFORMAR_PRECO_TABELA_OC").AsInteger());
    o.controleDesconto = int(f("CONTROLE_DESCONTO").AsInteger());
    o.unidadeCompra = f("UNIDADE_COMPRA").AsString();
    o.validarEspecieNegociadaOc = int(f("VALIDAR_ESPECIE_NEGOCIADA_OC").AsInteger());
    o.ativaAlcadaCompra = int(f("ATIVA_ALCADA_COMPRA").AsInteger());
    return o;
}

// Finds the quota prices, cash and term, of one species in one state on one exact day; there is no
// fallback to an earlier day. When the day has several quotas for the company, the descending
// order puts the one with the highest id first and only that row is read. Callers must test
// `existe` before using the prices, since a day without quota returns an empty CotaDia.
CotaDia LeCota(const QDate& data, double empresa, double idEspecie, const QString& uf)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT IC.PRECO_AVISTA, IC.PRECO_APRAZO"),
                       QStringLiteral("  FROM TORVA_PEC.COTA_COMPRA_GADO C"),
                       QStringLiteral("  JOIN TORVA_PEC.ITEM_COTA_COMPRA_GADO IC ON IC.ID_COTA_COMPRA_GADO = C.ID_COTA_COMPRA_GADO"),
                       QStringLiteral(" WHERE C.DATA = :DATA_EMISSAO AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                       QStringLiteral("   AND IC.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND IC.UF = :UF"),
                       QStringLiteral(" ORDER BY C.ID_COTA_COMPRA_GADO DESC")});
    q->ParamByName(QStringLiteral("DATA_EMISSAO")).setAsDate(data);
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    q->ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(idEspecie);
    q->ParamByName(QStringLiteral("UF")).setAsString(uf);
    q->Open();
    if (q->IsEmpty())
        return {};
    // Fields are read by position, so PRECO_AVISTA must stay the first column of the SELECT and
    // PRECO_APRAZO the second.
    return {true, q->Fields(0).AsFloat(), q->Fields(1).AsFloat()};
}

// ---- Negotiated prices ------------------------------------------------------------------------------

QStringList SqlNegociacaoEspecieOrdemCompra()
{
    // The table and negotiated values come from the order's own rows (N), while species, margin
    // and unit come from the price table's item (T). The heading is repeated on each row: with
    // DIAS_PRAZO_NEGOCIADO at 30 it ends in "Prazo Mínimo de 30 dias", and with 0 or NULL it is
    // just "Preços Negociados". An order whose prices were not loaded yet gives no rows, hence no
    // heading either.
    return {QStringLiteral("SELECT N.ID_PRECO_ORIGINACAO_ITEM_OC, T.ID_ESPECIE_GADO, E.DESCRICAO, N.VALOR_TABELA,"),
            QStringLiteral("       N.VALOR_NEGOCIADO, T.VALOR_MARGEM_NEGOCIACAO, T.UNIDADE_COMPRA,"),
            QStringLiteral("       CASE WHEN NVL(O.DIAS_PRAZO_NEGOCIADO, 0) > 0"),
            QStringLiteral("            THEN 'Preços Negociados com Prazo Mínimo de ' || O.DIAS_PRAZO_NEGOCIADO || ' dias'"),
            QStringLiteral("            ELSE 'Preços Negociados' END LABEL_PRECOS_NEGOCIADOS"),
            QStringLiteral("  FROM TORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N"),
            QStringLiteral("  JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM T ON T.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM"),
            QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = T.ID_ESPECIE_GADO"),
            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY T.ID_ESPECIE_GADO, N.ID_PRECO_ORIGINACAO_ITEM_OC")};
}

// Both names give the same statement, so a change to its columns reaches the users of either.
QStringList SqlNegociacaoEspecie() { return SqlNegociacaoEspecieOrdemCompra(); }

// Makes the joined grid editable for one column: only VALOR_NEGOCIADO is written back, whatever
// else changes in the row. The row is found by the key's old value, so ID_PRECO_ORIGINACAO_ITEM_OC
// has to remain among the selected columns.
void PreparaAtualizacaoNegociacao(cg::UpdateSQL& update)
{
    update.ModifySQL().setLines({QStringLiteral("UPDATE TORVA_PEC.PRECO_ORIGINACAO_ITEM_OC SET VALOR_NEGOCIADO = :VALOR_NEGOCIADO"),
                                 QStringLiteral(" WHERE ID_PRECO_ORIGINACAO_ITEM_OC = :OLD_ID_PRECO_ORIGINACAO_ITEM_OC")});
}

QStringList SqlPrecoOriginacao()
{
    // The validity is built as text for display, for example "01/03/2024 à 31/03/2024"; being
    // text, it does not sort or compare as a date.
    return {QStringLiteral("SELECT P.ID_PRECO_ORIGINACAO, P.DESCRICAO, NVL(P.UTILIZA_PRECO_DIAS_PRAZO, 0) UTILIZA_PRECO_DIAS_PRAZO,"),
            QStringLiteral("       to_char(P.VIGENCIA_INICIAL, 'DD/MM/YYYY') || ' à ' || to_char(P.VIGENCIA_FINAL, 'DD/MM/YYYY') VIGENCIA"),
            QStringLiteral("  FROM TORVA_PEC.PRECO_ORIGINACAO P WHERE P.ID_PRECO_ORIGINACAO = :id_preco_originacao")};
}

void FormatosNegociacao(cg::Query& q) { formata(q, {"VALOR_TABELA", "VALOR_NEGOCIADO", "VALOR_MARGEM_NEGOCIACAO"}, kDinheiro); }

// A single item on the order, whatever its status, is enough to lock the negotiation. It only
// reads, so the caller has to ask before it changes anything.
std::optional<cg::Refusal> VerificaNegociacaoEspecie(qint64 idOrdem)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("select 1 from torva_pec.item_ordem_compra_gado i"),
                                  QStringLiteral(" where i.id_ordem_compra_gado = :id_ordem_compra_gado")});
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(idOrdem));
    q->Open();
    if (!q->IsEmpty())
        return cg::Refusal::warning(QStringLiteral("Atenção! Não é possível alterar a negociação existem itens lançados!"));
    return std::nullopt;
}

void CarregaPrecosNegociacao(qint64 idOrdem)
{
    // An anonymous PL/SQL block, because the work is done by a stored procedure; it returns no
    // rows and therefore goes through ExecSQL.
    auto q = ConsultaOrdemCompra({QStringLiteral("BEGIN"),
                                  QStringLiteral("  torva_pec.pkg_preco_originacao.carregar_precos_negociacao(:p_id_ordem_compra_gado);"),
                                  QStringLiteral("END;")});
    q->ParamByName(QStringLiteral("p_id_ordem_compra_gado")).setAsFloat(double(idOrdem));
    EmTransacao([&] { q->ExecSQL(); });
}

// ---- Closed lots and the negotiation lock ------------------------------------------------------------

std::optional<cg::Refusal> validarLoteEncerradoComNegociacaoOC(qint64 idOrdem, int validarEspecieNegociadaOc)
{
    // Only the value 1 turns the check on; with another value closed lots are not even looked up.
    if (validarEspecieNegociadaOc != 1)
        return std::nullopt;
    // max(1) without GROUP BY gives exactly one row, holding 1 when a closed lot exists and NULL
    // when none does, so the field can be read without an IsEmpty test. A lot counts as closed
    // only when both the closing date and the closing user are filled.
    auto q = porOrdem({QStringLiteral("select max(1) encerrado from torva_pec.lote_abate"),
                       QStringLiteral(" where data_encerramento is not null and usuario_encerramento is not null"),
                       QStringLiteral("   and id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO")},
                      idOrdem);
    q->Open();
    if (q->FieldByName(QStringLiteral("encerrado")).AsInteger() != 1)
        return std::nullopt;
    cg::Refusal r = cg::Refusal::warning(QStringLiteral("Atenção!! O Lote já foi encerrado."));
    r.caption = QStringLiteral("Atenção");
    return r;
}

// Two independent switches: `libera` drives the negotiation controls and `semEscala` the second
// group. Each call sets both groups, on or off, so a caller that wants to change one must still
// pass the present state of the other.
void LiberaDadosNegociacao(ControlesOrdemDetalhe& c, bool libera, bool semEscala)
{
    for (EstadoControle* e : {&c.DBEdit1, &c.SpeedButton12, &c.DBEdit4, &c.b_moeda, &c.AdrockDBDateTimeEdit1,
                              &c.AdrockDBDateTimeEdit2, &c.cxDBRadioGroup1, &c.DBEditSigla, &c.SpeedButton14,
                              &c.DBCheckBox2, &c.DBCheckBox4, &c.DBCheckBoxTransferencia, &c.cxDBRadioGroupNegociacao,
                              &c.SpeedButton15, &c.SpeedButton16, &c.DBEditPesoOrigem, &c.DBEditRendimentoNegociado,
                              &c.DBEditPrejuizoLucro, &c.DBEditAumentoCusto})
        e->habilitado = libera;
    for (EstadoControle* e : {&c.DBEdit2, &c.SpeedButton9, &c.DBEDT_ResponsavelAbate, &c.BTN_ResponsavelAbate, &c.DBEdit3,
                              &c.SpeedButton10})
        e->habilitado = semEscala;
}

// ---- Totals --------------------------------------------------------------------------------------

QStringList SqlTotaisOrdem()
{
    // The inner query groups by the rates and rounds each tax once per group rather than per item;
    // the outer sum has no GROUP BY, so an order without items still gives one row of zeros. The
    // taxable value per head is the state's list price, else the item's own, else 0. DESCONTO_ICMS
    // multiplies the tax, and 0 means no adjustment: 10 head at 2000 with a 12% rate give 2400
    // when it is 0, and 960 when it is 40.
    return {QStringLiteral("/*PRG# 3362*/"),
            QStringLiteral("SELECT NVL(SUM(G.VALOR_TOTAL), 0) VALOR_TOTAL, NVL(SUM(G.VALOR_PAUTA), 0) VALOR_PAUTA,"),
            QStringLiteral("       NVL(SUM(G.CABECAS), 0) CABECAS, NVL(SUM(G.VALOR_ICMS), 0) VALOR_ICMS,"),
            QStringLiteral("       NVL(SUM(G.VALOR_FUNRURAL), 0) VALOR_FUNRURAL"),
            QStringLiteral("  FROM (SELECT SUM(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE) VALOR_TOTAL,"),
            QStringLiteral("               SUM(I.QUANTIDADE * NVL(P.VALOR, NVL(I.VALOR_PAUTA, 0))) VALOR_PAUTA,"),
            QStringLiteral("               SUM(I.QUANTIDADE) CABECAS,"),
            QStringLiteral("               NVL(ROUND(SUM(I.QUANTIDADE * NVL(P.VALOR, NVL(I.VALOR_PAUTA, 0))) * ES.ALIQUOTA_ICMS_GADO / 100"),
            QStringLiteral("                         * CASE WHEN P.DESCONTO_ICMS = 0 THEN 1 ELSE P.DESCONTO_ICMS / 100 END, 2), 0) VALOR_ICMS,"),
            QStringLiteral("               ROUND(SUM(I.QUANTIDADE * NVL(P.VALOR, NVL(I.VALOR_PAUTA, 0))) * PR.ALIQUOTA_FUNRURAL / 100, 2)"),
            QStringLiteral("                 VALOR_FUNRURAL"),
            QStringLiteral("          FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
            QStringLiteral("          JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = I.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("          LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
            QStringLiteral("          LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
            QStringLiteral("          LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CE.CODIGO_CIDADE"),
            QStringLiteral("          LEFT JOIN TORVA_MAT.ESTADO ES ON ES.UF = CI.UF"),
            QStringLiteral("          LEFT JOIN TORVA_PEC.PAUTA_COMPRA_GADO P ON P.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND P.UF = CI.UF"),
            QStringLiteral("         WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("         GROUP BY ES.ALIQUOTA_ICMS_GADO, PR.ALIQUOTA_FUNRURAL, P.DESCONTO_ICMS) G")};
}

// Recomputes the totals from the stored items, so item changes must already be written when this
// is called. The figures are saved on the order and also returned.
TotaisOrdem CalculaTotais(qint64 idOrdem)
{
    auto q = porOrdem(SqlTotaisOrdem(), idOrdem);
    q->Open();
    const auto valor = [&](const char* campo) { return q->FieldByName(QLatin1String(campo)).AsFloat(); };
    // The braces fill TotaisOrdem by position; the order of these five values must follow its
    // member order, since all are doubles and a swap would compile.
    const TotaisOrdem t{valor("VALOR_TOTAL"), valor("VALOR_PAUTA"), valor("CABECAS"), valor("VALOR_ICMS"),
                        valor("VALOR_FUNRURAL")};
    // The rates and the ICMS reduction are reset to 0 while the amounts are stored, because the
    // amounts may add up groups with different rates and no single rate would reproduce them.
    auto grava = porOrdem({QStringLiteral("UPDATE TORVA_PEC.ORDEM_COMPRA_GADO"),
                           QStringLiteral("   SET ALIQUOTA_FUNRURAL = 0, VALOR_FUNRURAL = :VALOR_FUNRURAL, ALIQUOTA_ICMS = 0,"),
                           QStringLiteral("       REDUCAO_ICMS = 0, VALOR_ICMS = :VALOR_ICMS, VALOR_TOTAL = :VALOR_TOTAL,"),
                           QStringLiteral("       CABECA = :CABECA, TOTAL_PAUTA = :TOTAL_PAUTA"),
                           QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")},
                          idOrdem);
    grava->ParamByName(QStringLiteral("VALOR_FUNRURAL")).setAsFloat(t.valorFunrural);
    grava->ParamByName(QStringLiteral("VALOR_ICMS")).setAsFloat(t.valorIcms);
    grava->ParamByName(QStringLiteral("VALOR_TOTAL")).setAsFloat(t.valorTotal);
    grava->ParamByName(QStringLiteral("CABECA")).setAsFloat(t.cabecas);
    grava->ParamByName(QStringLiteral("TOTAL_PAUTA")).setAsFloat(t.valorPauta);
    // The order's total and the instalments derived from it are written in one transaction, so
    // that neither is stored with the other still at the old amount.
    EmTransacao([&] {
        grava->ExecSQL();
        atualizaValorParcelas(idOrdem, t.valorTotal);
    });
    return t;
}

// Picks between a computed amount and the present one. The rate is a percentage, and one of 0 or
// less falls back to 2.3%: on a total of 10000, a rate of 1.5 gives 150 and a rate of 0 gives 230.
// The result is not rounded here.
double calculaValorFunrural(double aliquota, double total, double atual, int digitaFunrural, int funruralLivre)
{
    const double r = aliquota > 0 ? aliquota / 100 : 0.023;
    if (digitaFunrural == 1 && funruralLivre == 0)
        return total * r;
    // A company that does not type the funrural, or an order free of it, keeps the line's value.
    return atual;
}

// Looks the company's switch up first, then applies the rule above. The two overloads differ only
// in the fourth argument, a double company code here and an int switch there, so its type decides
// which one runs; a company code held in an int would be taken for the switch.
double calculaValorFunrural(double aliquota, double total, double atual, double codigoEmpresa, int funruralLivre)
{
    const QVariant digita = BuscaValor(QStringLiteral("TORVA_PEC.PARAMETROS"), QStringLiteral("DIGITA_FUNRURAL_ORDEM_COMPRA"),
                                       QStringLiteral("CODIGO_EMPRESA"), {}, codigoEmpresa);
    // toInt() is what selects the int overload; passing a double would make this function call
    // itself. A value that does not convert to a number becomes 0, which keeps `atual`.
    return calculaValorFunrural(aliquota, total, atual, digita.toInt(), funruralLivre);
}

// ---- Lot prices against the quota ---------------------------------------------------------------

std::vector<LinhaPrecoLote> LinhasPrecoLote(cg::Query& q)
{
    // Takes a snapshot of the lot price grid by row number, counting from 1, with no cursor moves
    // of its own. A closed query gives an empty list, and a column the query lacks reads as 0.
    std::vector<LinhaPrecoLote> linhas;
    if (!q.Active())
        return linhas;
    const auto v = [&](int linha, const char* campo) {
        cg::Field* f = q.FindField(QLatin1String(campo));
        return f ? f->ValueAt(linha).toDouble() : 0.0;
    };
    // Values go into LinhaPrecoLote by position, so this sequence has to match the struct's
    // members.
    for (int i = 1; i <= q.RecordCount(); ++i)
        linhas.push_back({v(i, "ID_ESPECIE_GADO"), v(i, "ID_LOTE_ABATE_PRECO"), v(i, "VALOR_UNITARIO_ORIGINAL"),
                          v(i, "Valor_Unitario"), v(i, "UNITARIO_CALCULADO")});
    return linhas;
}

// Gives all items of the order the same status, whichever lot caused the change, in a transaction
// of its own.
void atualizaSituacaoItens(qint64 idOrdem, const QString& situacao)
{
    auto q = porOrdem({QStringLiteral("UPDATE TORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = :SITUACAO"),
                       QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")},
                      idOrdem);
    q->ParamByName(QStringLiteral("SITUACAO")).setAsString(situacao);
    EmTransacao([&] { q->ExecSQL(); });
}

// Returns the first objection found, or nothing when the prices may stand. Two early exits leave
// the items' status untouched: the check not applying to the company, and an order without a
// usable payment form. Past those, a refusal marks the items 'A' and a full pass marks them 'L'.
std::optional<cg::Refusal> validaCotaPrecoLote(qint64 idOrdem, double codigoEmpresa, const std::vector<LinhaPrecoLote>& linhas)
{
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    // The items' mark of a refusal must outlive the caller's rollback: it is committed alone.
    if (db.InTransaction())
        throw cg::Error(QStringLiteral("A verificação da cota dos preços do lote não pode correr dentro de uma transação."));
    auto p = ConsultaOrdemCompra(
        {QStringLiteral("SELECT NVL(P.UTILIZA_LIBERACAO_PRECO, 0) LIBERACAO, NVL(P.UTILIZA_CONTRATO_MP, 0) CONTRATO,"),
         QStringLiteral("       NVL(P.VALIDAR_COTA_OC, 0) VALIDAR_COTA_OC, P.VALIDAR_COTA_METODO,"),
         QStringLiteral("       NVL(P.COTA_ABATE_DATA_DIGITACAO, 0) DATA_DIGITACAO"),
         QStringLiteral("  FROM TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    p->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    p->Open();
    const int validarCota = int(p->FieldByName(QStringLiteral("VALIDAR_COTA_OC")).AsInteger());
    const QString metodo = p->FieldByName(QStringLiteral("VALIDAR_COTA_METODO")).AsString().trimmed();
    // One of three settings is enough to run the check. Method "F" matters only for this entry:
    // once inside through the release or contract setting, the quota is tested whenever
    // validarCota is 1, whatever the method.
    const bool corre = p->FieldByName(QStringLiteral("LIBERACAO")).AsInteger() == 1
                    || p->FieldByName(QStringLiteral("CONTRATO")).AsInteger() > 0
                    || (validarCota == 1 && metodo == QLatin1String("F"));
    if (!corre)
        return std::nullopt;
    const OrdemItens ordem = LeOrdemItens(idOrdem);
    // The quota day is the purchase date or the slaughter date, by company setting. The same day
    // is used for the quota and for the releases' due date, so both always refer to one date.
    const QDate data = p->FieldByName(QStringLiteral("DATA_DIGITACAO")).AsInteger() != 0 ? ordem.data : ordem.dataAbate;
    auto formas = porOrdem({QStringLiteral("SELECT COUNT(DISTINCT CASE WHEN F.FORMA_PAGAMENTO = 'VI' THEN 1 END) AVISTA,"),
                            QStringLiteral("       COUNT(DISTINCT CASE WHEN F.FORMA_PAGAMENTO = 'PR' THEN 1 END) APRAZO"),
                            QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")},
                           idOrdem);
    formas->Open();
    // Cash wins when the order has both kinds of payment: the cash quota and the 'VI' releases are
    // then used for all lots, and the term figures apply only to an order with no cash form.
    const bool avista = formas->FieldByName(QStringLiteral("AVISTA")).AsInteger() > 0;
    if (!avista && formas->FieldByName(QStringLiteral("APRAZO")).AsInteger() == 0)
        return cg::Refusal::warning(QStringLiteral("É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!"));
    // Marks the items before building the message, so each refusal made through it leaves its
    // trace in the table. The missing payment form above is returned directly and does not mark
    // them.
    const auto recusa = [&](const QString& texto) {
        atualizaSituacaoItens(idOrdem, QStringLiteral("A"));
        return cg::Refusal::warning(texto);
    };
    const auto preco = [](double v) { return cg::formatFloat(QStringLiteral("###,###0.00"), v); };
    // Joins two sources of releases: those for the order's species, payment form and day, and
    // those given to this very lot price. Only the first row is used, the one with the highest id
    // across both sources, which need not be the highest price.
    auto liberacao = ConsultaOrdemCompra(
        {QStringLiteral("SELECT VALOR_ARROBA_LIBERADO FROM ("),
         QStringLiteral("SELECT L.ID_LIBERACAO_COTA ID, L.VALOR_ARROBA_LIBERADO FROM TORVA_PEC.LIBERACAO_COTA L"),
         QStringLiteral(" WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA AND L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("   AND L.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND L.FORMA_PAGAMENTO = :FORMA_PAGAMENTO"),
         QStringLiteral("   AND L.DATA_VENCIMENTO = :DATA"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT P.ID_LOTE_ABATE_PRECO_LIBERADO, P.PRECO_LIBERADO FROM TORVA_PEC.LOTE_ABATE_PRECO_LIBERADO P"),
         QStringLiteral(" WHERE P.ID_LOTE_ABATE_PRECO = :ID_LOTE_ABATE_PRECO) X"),
         QStringLiteral(" ORDER BY X.ID DESC")});
    for (const LinhaPrecoLote& l : linhas) {
        CotaDia cota;
        // The quota is read for each lot because species differ. When this test is off, `cota`
        // keeps its default prices, and those are what the later comparison uses.
        if (validarCota == 1) {
            cota = LeCota(data, codigoEmpresa, l.idEspecie, ordem.uf);
            if (!cota.existe)
                return recusa(QStringLiteral("Não Existe Cota Cadastrada para esta Data!"));
            const double limite = avista ? cota.avista : cota.aprazo;
            // The original price is held to the quota before releases are looked at, so a release
            // cannot rescue it. A price equal to the quota passes.
            if (l.valorUnitarioOriginal > limite)
                return recusa(QStringLiteral("O Valor Negociado Ultrapassa o valor da cota %1 !").arg(preco(limite)));
        }
        // One query serves all lots, so it is closed before the new values are bound and then
        // opened again for this lot.
        liberacao->Close();
        liberacao->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
        liberacao->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
        liberacao->ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(l.idEspecie);
        liberacao->ParamByName(QStringLiteral("FORMA_PAGAMENTO")).setAsString(avista ? QStringLiteral("VI") : QStringLiteral("PR"));
        liberacao->ParamByName(QStringLiteral("DATA")).setAsDate(data);
        liberacao->ParamByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).setAsFloat(l.idLoteAbatePreco);
        liberacao->Open();
        const double quota = avista ? cota.avista : cota.aprazo;
        // Kept optional so that a release at price 0 stays distinct from no release at all.
        std::optional<double> liberado;
        if (!liberacao->IsEmpty())
            liberado = liberacao->Fields(0).AsFloat();
        // A price at or below the calculated one passes both tests that follow, whatever the quota
        // or release says.
        const bool acimaCalculado = l.unitarioCalculado < l.valorUnitario;
        if (!liberado && l.valorUnitario > quota && acimaCalculado)
            return recusa(QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"));
        // A release replaces the quota, even when it is lower. With quota 300 and calculated price
        // 290, an agreed 310 without release is refused just above; a release at 305 also refuses
        // it and one at 315 lets it pass. An agreed 298 passes on the quota alone, but a release
        // at 295 would refuse it.
        const double permitido = liberado ? *liberado : (acimaCalculado ? quota : 0);
        if (l.valorUnitario > permitido && acimaCalculado)
            return recusa((avista ? QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é ")
                                  : QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é "))
                          + preco(permitido));
    }
    // Reached only after the last lot passed, so one bad lot keeps the whole order from 'L'. An
    // empty list of lots also arrives here and is marked 'L'.
    atualizaSituacaoItens(idOrdem, QStringLiteral("L"));
    return std::nullopt;
}

// ---- ICMS guides -----------------------------------------------------------------------------------

QStringList SqlGuiasIcmsOrdem()
{
    // A guide shows only when its entry note, the linked fiscal note and the entity are all found,
    // as those are inner joins. The entity comes from the supplier's record when there is one,
    // else from the note itself. VALOR_ICMS is the fiscal note's amount, while the payment,
    // freight and fee values are the guide's own. TRUNC drops the decimals of the operation code,
    // so 1101.02 shows as 1101 beside the full code.
    return {QStringLiteral("SELECT NE.CODIGO_EMPRESA, NE.NUMERO_NOTA NOTA_ENTRADA, EN.CODIGO_ENTIDADE CODIGO_PECUARISTA,"),
            QStringLiteral("       TRIM(EN.NOME) NOME_PECUARISTA, NF.UF, TRUNC(G.CODIGO_NATUREZA_OPERACAO) CFOP, NF.VALOR_ICMS,"),
            QStringLiteral("       NF.SEQUENCIAL_NOTA, NF.ID_NOTA_FISCAL, G.ID_ORDEM_COMPRA_GUIA_REC_ICMS, G.ID_ORDEM_COMPRA_GADO,"),
            QStringLiteral("       G.SEQUENCIAL_NOTA_ENTRADA, G.CODIGO_NATUREZA_OPERACAO, G.NUMERO_GUIA, G.VALOR_PAGAMENTO, G.FRETE,"),
            QStringLiteral("       G.ICMS_PAUTA, G.TAXA, G.APROVEITAMENTO"),
            QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS G"),
            QStringLiteral("  JOIN TORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = G.SEQUENCIAL_NOTA_ENTRADA"),
            QStringLiteral("  JOIN TORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL"),
            QStringLiteral("  LEFT JOIN TORVA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"),
            QStringLiteral("  JOIN TORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = NVL(FO.ID_ENTIDADE, NE.ID_ENTIDADE_FORNECEDOR)"),
            QStringLiteral(" WHERE G.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY NE.NUMERO_NOTA")};
}

// Covers the money columns of both the fiscal note and the guide; a new amount in the statement
// needs its name here to be shown with two decimals.
void FormatosGuiasIcms(cg::Query& q)
{
    formata(q, {"VALOR_ICMS", "VALOR_PAGAMENTO", "FRETE", "ICMS_PAUTA", "TAXA", "APROVEITAMENTO"}, kDinheiro);
}
