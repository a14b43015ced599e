/*
 * Holds the price side of a slaughter lot: the arithmetic of weights and prices, the column flags
 * of the price grid, the save of one price line and of the lot's negotiation data, and the SQL
 * behind the grids. ColunasInicioModo runs first, because ColunasLinha needs the two permissions
 * it hands back. A line is read with LeLinhaPreco, edited by the caller and passed to
 * GravaLinhaPreco, which reads the stored line again, checks the change against it and only then
 * writes. The same price and weight rules exist twice, as C++ functions for edits and as SQL
 * expressions for the datasets, so a change to one side must be made to the other.
 */
#include "purchase_orders/core/U_OrdemCompraLotePrecos.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Questions.h"
#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraLotes.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <cfenv>
#include <cmath>

namespace {

// Rounds to the nearest whole number, halves to even.
double arredondaPar(double x)
{
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back; leaving it changed would alter floating-point results elsewhere. A tie
    // goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    std::fesetround(modo);
    return r;
}

// Reads a column as a number, for amounts that go straight into arithmetic. Id columns go through
// `valor` below instead, because the save still has to tell a blank id from a number.
double numero(cg::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).AsFloat(); }
QVariant valor(cg::Query& q, const char* campo) { return q.FieldByName(QLatin1String(campo)).Value(); }

// A null counts as 0, so comparing two ids through this function treats "no species" and species 0
// as the same. GravaLinhaPreco relies on that to avoid seeing a change where a blank merely became
// 0.
int inteiro(const QVariant& v) { return v.isNull() ? 0 : int(std::lround(v.toDouble())); }

// A line's negotiated price (line P of the order O, the contract's base price CB.VALOR_BASE): with
// a contract the base with the line's bonus or discount and the enablement's addition, each a
// value ('V') or a percentage of the base, to 2 decimals; without one the item's price.
QString SqlValorNegociadoLinha();

} // namespace

// ---- Arithmetic ------------------------------------------------------------------------------------

double round2(double x) { return arredondaPar(x * 100.0) / 100.0; }

// Case and surrounding blanks are ignored, so " a " counts as arroba just as "@" does. Any other
// unit, the empty text included, makes TotalLinhaPreco price by the kilo.
bool UnidadeArroba(const QString& unidadeCompra)
{
    const QString u = unidadeCompra.trimmed().toUpper();
    return u == QLatin1String("@") || u == QLatin1String("A");
}

// The weight is in kilos in both cases; a price per arroba is divided by 15 because an arroba is
// 15 kg. 3000 kg at 300 gives 3000 * 300 / 15 = 60000 by the arroba and 900000 by the kilo.
double TotalLinhaPreco(double pesoLiquido, double valorUnitario, bool unidadeArroba)
{
    // Rounded only once, on the finished product. round2 sends ties to the even cent, so 0.125
    // becomes 0.12 and 0.375 becomes 0.38.
    return round2(unidadeArroba ? pesoLiquido * valorUnitario / 15.0 : pesoLiquido * valorUnitario);
}

// The order of the steps matters: the percentage discount comes off the gross weight, the yield
// applies to what is left, and the discount in kilos is taken last, so the yield does not shrink
// it. 1000 kg with 2% discount, 50% yield and 5 kg gives 980 * 0.5 - 5 = 485. The yield is a
// percentage, so 100 keeps the whole weight.
double PesoLiquidoVivo(double peso, double descontoEfetuado, double aproveitamento, double descontoPeso)
{
    return (peso - peso * descontoEfetuado / 100.0) * aproveitamento / 100.0 - descontoPeso;
}

// The net live weight as recalculated while editing, without the yield that PesoLiquidoVivo
// applies at the save. The two percentages are alternatives and never add up: the discount given
// wins when it is above 0, otherwise the typification's applies. For 1000 kg, 5 kg of weight
// discount and a typification discount of 3, a given discount of 0 leaves 965 and one of 2 leaves
// 975.
double PesoLiquidoVivoCelula(double peso, double descontoEfetuado, double descontoTipificacao, double descontoPeso)
{
    const double p = descontoEfetuado > 0 ? descontoEfetuado : (descontoTipificacao > 0 ? descontoTipificacao : 0);
    return peso - peso * p / 100.0 - descontoPeso;
}

// The percentage counts only when above 0, while the discount in kilos is taken in every case.
// Carcasses of 300 kg with 2% and 1 kg give 294 - 1 = 293.
double PesoLiquidoMorto(double pesoCarcacas, double descontoEfetuado, double descontoPeso)
{
    const double liquido = descontoEfetuado > 0 ? pesoCarcacas - pesoCarcacas * descontoEfetuado / 100.0 : pesoCarcacas;
    return liquido - descontoPeso;
}

// Both the typification discount and the bonus are measured on the negotiated price, not one on
// the result of the other. With 300 negotiated and a 2% discount, a bonus of type "V" worth 5
// gives 300 - 6 + 5 = 299, and a percentage bonus of 1.5 gives 300 - 6 + 4.5 = 298.5. Any type
// other than "V", the empty one included, is read as a percentage.
double UnitarioCalculado(double negociado, double descontoTipificacao, const QString& tipoBonus, double valorBonus)
{
    const double bonus = tipoBonus == QLatin1String("V") ? valorBonus : negociado * valorBonus / 100.0;
    // Each part is rounded to cents before the sum, in the same shape as the UNITARIO_CALCULADO
    // column of SqlLoteAbatePreco. Rounding only the final sum could differ by a cent from what
    // the grid shows.
    return negociado - round2(negociado * descontoTipificacao / 100.0) + round2(bonus);
}

// Kilos to arrobas with one decimal: 100 kg is 6.67 arrobas, scaled to 66.7, rounded to 67 and
// returned as 6.7.
double PesoArroba(double quilos) { return arredondaPar(quilos / 15.0 * 10.0) / 10.0; }

// A missing farm weight gives 0 and not a negative number made of the discount alone.
// RendimentoReal takes that 0 as "no yield to compute".
double PesoFazendaLiquido(double pesoFazenda, double descontoQuilos) { return pesoFazenda > 0 ? pesoFazenda - descontoQuilos : 0; }

// Carcass weight as a percentage of the net farm weight: 5200 kg out of 10000 kg gives 52. Both
// weights must be above 0, which also keeps the division away from zero; otherwise the yield is 0.
double RendimentoReal(double pesoAbate, double pesoFazendaLiquido)
{
    return pesoAbate > 0 && pesoFazendaLiquido > 0 ? round2(pesoAbate / pesoFazendaLiquido * 100.0) : 0;
}

// ---- Columns -------------------------------------------------------------------------------------------

namespace {

// The quota is strict only when it is validated with setting 1 and neither price releases nor
// contracts are in use. Any one of those two alternatives is enough to lift the strictness, and
// setting 2 is never strict.
bool cotaEstrita(const EntradaColunasPreco& e)
{
    return e.validarCotaOc == 1 && e.utilizaLiberacaoPreco == 0 && e.utilizaContratoMp == 0;
}

// Has an effect only for live-weight orders with the segmentation setting at 1, and only ever
// clears flags. It has to run after the other rules, since they set these same three flags.
void segmentacao(const EntradaColunasPreco& e, ColunasPreco& c)
{
    if (!e.pesoMorto && e.segmentarAcertoVivoDestino == 1)
        c.Tipif = c.Qtde = c.PesoBruto = false;
}

} // namespace

// Works out the flags when the price mode starts, together with the two permissions ColunasLinha
// needs later. `permissaoModo` is written on every call, but `permite_alterar_precos_lote` only
// for dead-weight orders; for a live-weight order the caller's value stays as it was, so it must
// hold a meaningful value before the call.
ColunasPreco ColunasInicioModo(const EntradaColunasPreco& e, bool permissao, bool& permite_alterar_precos_lote,
                               bool& permissaoModo)
{
    ColunasPreco c;
    // The user's right counts only while discount control is off. The combined result is kept for
    // the whole mode, so the later per-line flags do not read the right again.
    permissaoModo = permissao && e.controleDesconto == 0;
    c.EspeciePauta = c.EspecieNota = c.QtdeAcerto = c.VlrFunrural = true;
    c.DescEfetuado = e.controleDesconto == 0;
    if (!e.pesoMorto) {
        // L1
        c.UnitAjustado = cotaEstrita(e) ? false : (e.validarCotaOc != 2 ? e.controleDesconto == 0 : permissaoModo);
        if (e.tipoPesoLinha == QLatin1String("Vivo")) {
            c.PesoBruto = c.Qtde = e.pesagemItemRecebimento == 0;
            if (!e.condenacao) {
                c.Clas = c.Tipif = c.Qualid = c.Qtde = c.QtdeAcerto = true;
                c.DescEfetuado = e.controleDesconto == 0;
            } else {
                c.Clas = c.Tipif = c.Qualid = c.Qtde = c.QtdeAcerto = c.DescEfetuado = false;
            }
        }
    } else {
        // D1
        if (permissao && e.controleDesconto == 0) {
            // The strict quota turns off only this flag. The permission below is granted all the
            // same, and ColunasLinha later takes UnitAjustado of a dead-weight line straight from
            // it.
            c.UnitAjustado = !cotaEstrita(e);
            permite_alterar_precos_lote = true;
        } else {
            c.UnitAjustado = false;
            permite_alterar_precos_lote = false;
        }
    }
    c.Total = false;
    // Last on purpose: the "Vivo" branch above sets Tipif, Qtde and PesoBruto, and would undo the
    // segmentation if it ran afterwards.
    segmentacao(e, c);
    return c;
}

// Without a login no permission is worked out: the flags come back as they were passed in, apart
// from the three that segmentation clears.
ColunasPreco ColunasSemLogin(const EntradaColunasPreco& e, ColunasPreco atuais)
{
    segmentacao(e, atuais);
    return atuais;
}

// Recomputes the flags from scratch for the current line, so nothing carries over from the line
// before. Both permissions must come from ColunasInicioModo of the same mode.
ColunasPreco ColunasLinha(const EntradaColunasPreco& e, bool permite_alterar_precos_lote, bool permissaoModo)
{
    ColunasPreco c;
    // A starting value that holds in full only for dead-weight orders. The live-weight branches
    // below turn EspecieNota back on, and the "Vivo" one EspeciePauta too; GravaLinhaPreco still
    // refuses a released lot whatever the flags say.
    c.EspeciePauta = c.EspecieNota = !e.loteLiberado;
    c.DescEfetuado = e.controleDesconto == 0;
    c.QtdeAcerto = c.VlrFunrural = true;
    // L2: the strict quota follows the flag only D1 sets; VALIDAR_COTA_OC 2 the right read when the
    // mode started, as L1.
    const bool l2 = cotaEstrita(e) ? permite_alterar_precos_lote
                                   : (e.validarCotaOc != 2 ? e.controleDesconto == 0 : permissaoModo);
    // The line type is compared with the words "Morto" and "Vivo", as the dataset's "Tipo_Peso"
    // column spells them, and not with the stored codes 'M' and 'V'. For a dead-weight order the
    // type plays no part and the last branch decides.
    if (!e.pesoMorto && e.tipoPesoLinha == QLatin1String("Morto")) {
        c.UnitAjustado = l2;
        c.EspecieNota = true;
    } else if (!e.pesoMorto && e.tipoPesoLinha == QLatin1String("Vivo")) {
        c.UnitAjustado = l2;
        c.Clas = c.Tipif = c.Qualid = c.Qtde = c.EspecieNota = c.EspeciePauta = true;
        c.PesoBruto = e.pesagemItemRecebimento == 0;
        c.Qtde = e.pesagemItemRecebimento == 0;
        // Comes after the settings above so that condemnation has the last word, clearing even the
        // DescEfetuado and QtdeAcerto set at the top. The unit price, the gross weight and the two
        // species flags keep their values.
        if (e.condenacao)
            c.Clas = c.Tipif = c.Qualid = c.Qtde = c.DescEfetuado = c.QtdeAcerto = false;
    } else if (e.pesoMorto) {
        c.UnitAjustado = permite_alterar_precos_lote;
    }
    c.Total = false;
    segmentacao(e, c);
    return c;
}

// The name is matched without regard to case or surrounding blanks. A user with no employee row,
// or with any value other than 1, has no permission. The value is read by position, so
// PERMITE_ALTERAR_PRECOS_LOTE must stay the first column.
bool PermissaoAlterarPrecosLote(const QString& usuario)
{
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ PERMITE_ALTERAR_PRECOS_LOTE, CANCELAR_ORDEM_COMPRA_GADO,"),
                            QStringLiteral("       ALTERA_TAB_DESCONTO_GADO FROM TORVA_RH.FUNCIONARIO"),
                            QStringLiteral(" WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(:USERNAME))")},
                           {{QStringLiteral("USERNAME"), usuario}});
    return !q->IsEmpty() && q->Fields(0).AsInteger() == 1;
}

// Compares the login the user enters with the name of the database user, and hands back the
// refusal of cg::checkLogin unchanged; an empty result means the price change may go on.
std::optional<cg::Refusal> VerificaLoginPrecos(cg::Questions& perguntas)
{
    return cg::checkLogin(perguntas.login(), UsuarioBanco());
}

// ---- Look-ups and the net weight of a line -----------------------------------------------------------

QString SqlPesquisaClassificacaoLinha(double idEspecie, double codigoEmpresa)
{
    // The ids are put into the text as whole numbers. Passed as doubles, arg would use its short
    // form and write 1234567 as 1.23457e+06, which no longer names the same record.
    return QStringLiteral("SELECT /*PRG# 3362*/ ID_CLASSIFICACAO_PESAGEM \"Código\", DESCRICAO \"Descrição\""
                          "  FROM TORVA_PEC.CLASSIFICACAO_PESAGEM"
                          " WHERE ID_ESPECIE_GADO = %1 AND CODIGO_EMPRESA = %2")
        .arg(qint64(idEspecie))
        .arg(qint64(codigoEmpresa));
}

// The typification and quality look-ups take no filter, unlike the classification one, which is
// limited to a species and a company.
QString SqlPesquisaTipificacaoLinha()
{
    return QStringLiteral("SELECT /*PRG# 3362*/ ID_TIPIFICACAO_GADO \"Código\", DESCRICAO \"Descrição\" FROM TORVA_PEC.TIPIFICACAO_GADO");
}

QString SqlPesquisaQualidadeLinha()
{
    return QStringLiteral("SELECT /*PRG# 3362*/ ID_QUALIDADE_CARCACA \"Código\", DESCRICAO \"Descrição\" FROM TORVA_PEC.QUALIDADE_CARCACA");
}

namespace {

// Shared reader of the three choices below, bound to the columns by position: 0 is the description
// and, when there are more, 1 is the species id, 2 the species name and 3 the discount. A query
// must therefore return one column or all four in this order. No row gives an empty result, which
// the caller can tell from a choice with a blank description.
std::optional<EscolhaLinhaPreco> escolha(const QStringList& sql, double id)
{
    auto q = ConsultaLotes(sql, {{QStringLiteral("ID"), id}});
    if (q->IsEmpty())
        return std::nullopt;
    EscolhaLinhaPreco e;
    e.descricao = q->Fields(0).AsString();
    if (q->FieldCount() > 1) {
        e.idEspecie = q->Fields(1).Value();
        e.especie = q->Fields(2).AsString();
        e.desconto = q->Fields(3).AsFloat();
    }
    return e;
}

} // namespace

// The outer join keeps a classification whose species is missing, and the constant 0 fills the
// discount position that `escolha` expects.
std::optional<EscolhaLinhaPreco> LeClassificacaoEscolhida(double id)
{
    return escolha({QStringLiteral("SELECT /*PRG# 3362*/ C.DESCRICAO, C.ID_ESPECIE_GADO, E.DESCRICAO, 0"),
                    QStringLiteral("  FROM TORVA_PEC.CLASSIFICACAO_PESAGEM C"),
                    QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"),
                    QStringLiteral(" WHERE C.ID_CLASSIFICACAO_PESAGEM = :ID")},
                   id);
}

// The description is cut to three characters, as in the TIPIFICACAO column of the price dataset,
// so a line shows the same text before and after it is saved. The two NULLs hold the species
// positions, and a missing discount becomes 0.
std::optional<EscolhaLinhaPreco> LeTipificacaoEscolhida(double id)
{
    return escolha({QStringLiteral("SELECT /*PRG# 3362*/ SUBSTR(DESCRICAO, 1, 3), NULL, NULL, COALESCE(DESCONTO, 0)"),
                    QStringLiteral("  FROM TORVA_PEC.TIPIFICACAO_GADO WHERE ID_TIPIFICACAO_GADO = :ID")},
                   id);
}

// One column only, so `escolha` leaves the species and the discount of the result at their
// defaults.
std::optional<EscolhaLinhaPreco> LeQualidadeEscolhida(double id)
{
    return escolha({QStringLiteral("SELECT /*PRG# 3362*/ DESCRICAO FROM TORVA_PEC.QUALIDADE_CARCACA WHERE ID_QUALIDADE_CARCACA = :ID")}, id);
}

// Recalculates the net weight while a line is edited. Live weight is pure arithmetic on the line's
// own values; dead weight is added up again from the lot's carcasses that match the line, because
// changing the settlement heads changes which carcasses count.
double AtualizaPesoLiquido(const LinhaPesoLiquido& l)
{
    if (!l.pesoMorto)
        return PesoLiquidoVivoCelula(l.peso, l.descontoEfetuado, l.descontoTipificacao, l.descontoPeso);
    // A dead-weight line that is only being shown keeps its net weight, and no query is run.
    if (!l.emEdicao)
        return l.pesoLiquido;
    // A blank id becomes a null parameter and not 0. An SQL comparison with null matches no row,
    // so a line lacking any of the four ids finds no carcass and keeps its present weight.
    const auto id = [](const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? QVariant() : QVariant(v.toDouble()); };
    // The limit sits in the inner query so that it picks the carcasses before they are added up:
    // with weights 250, 260 and 240 in key order and 2 settlement heads, the sum is 510. GREATEST
    // is needed because PostgreSQL rejects a negative LIMIT, and the casts give a null parameter a
    // type.
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COUNT(*), SUM(X.PESO) FROM ("),
                            QStringLiteral("SELECT COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0) PESO FROM TORVA_PEC.CARCACA_PESAGEM C"),
                            QStringLiteral(" WHERE C.ID_LOTE_ABATE = :LOTE"),
                            QStringLiteral("   AND C.ID_CLASSIFICACAO_PESAGEM = CAST(:CLASSIFICACAO AS numeric)"),
                            QStringLiteral("   AND C.ID_TIPIFICACAO_GADO = CAST(:TIPIFICACAO AS numeric)"),
                            QStringLiteral("   AND C.ID_ESPECIE_GADO = CAST(:ESPECIE AS numeric)"),
                            QStringLiteral("   AND C.ID_QUALIDADE_CARCACA = CAST(:QUALIDADE AS numeric)"),
                            QStringLiteral(" ORDER BY C.ID_CARCACA_PESAGEM LIMIT GREATEST(CAST(:QUANTIDADE AS integer), 0)) X")},
                           {{QStringLiteral("LOTE"), double(l.idLote)},
                            {QStringLiteral("CLASSIFICACAO"), id(l.idClassificacao)},
                            {QStringLiteral("TIPIFICACAO"), id(l.idTipificacao)},
                            {QStringLiteral("ESPECIE"), id(l.idEspecie)},
                            {QStringLiteral("QUALIDADE"), id(l.idQualidade)},
                            {QStringLiteral("QUANTIDADE"), double(std::llround(l.quantidadeAcerto))}});
    // Tests the count, because a SUM over no rows is null and could not be told from a real weight
    // of 0. Zero settlement heads end here too.
    if (q->Fields(0).AsInteger() == 0)
        return l.pesoLiquido;
    return PesoLiquidoMorto(q->Fields(1).AsFloat(), l.descontoEfetuado, l.descontoPeso);
}

// ---- The save of a line ------------------------------------------------------------------------------

LinhaPreco LeLinhaPreco(qint64 id)
{
    // The lateral subquery gives the contract's base price the alias CB, and
    // SqlValorNegociadoLinha reads it together with P and O; renaming any of the three aliases
    // breaks that expression. The inner joins mean that a line without its lot or order is not
    // found.
    auto q = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ P.*, COALESCE(T.DESCONTO, 0) DESCONTO_TIPIFICACAO,"),
         QStringLiteral("       ") + SqlValorNegociadoLinha() + QStringLiteral(" VALOR_NEGOCIADO"),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
         QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
         QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("  CROSS JOIN LATERAL (SELECT ") + SqlValorBaseContrato(QStringLiteral("O")) + QStringLiteral(" VALOR_BASE) CB"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO"),
         QStringLiteral(" WHERE P.ID_LOTE_ABATE_PRECO = :ID")},
        {{QStringLiteral("ID"), double(id)}});
    LinhaPreco l;
    // An unknown id returns a line with its default values instead of an error, so a caller has to
    // look at the id to know whether anything was read.
    if (q->IsEmpty())
        return l;
    l.id = id;
    l.idLote = q->FieldByName(QStringLiteral("ID_LOTE_ABATE")).AsInteger();
    l.tipoPeso = q->FieldByName(QStringLiteral("TIPO_PESO")).AsString();
    l.idClassificacao = valor(*q, "ID_CLASSIFICACAO_PESAGEM");
    l.idTipificacao = valor(*q, "ID_TIPIFICACAO_GADO");
    l.idQualidade = valor(*q, "ID_QUALIDADE_CARCACA");
    l.idEspecieNota = valor(*q, "ID_ESPECIE_GADO_NOTA");
    l.especiePauta = valor(*q, "ESPECIE_PAUTA");
    l.quantidade = numero(*q, "QUANTIDADE");
    // No settlement heads stored means that all the weighed heads are settled. The price dataset
    // and the head check in GravaLinhaPreco apply the same fallback, so the three agree on a line
    // never adjusted.
    l.quantidadeAcerto = q->FieldByName(QStringLiteral("QUANTIDADE_ACERTO")).IsNull() ? l.quantidade : numero(*q, "QUANTIDADE_ACERTO");
    l.peso = numero(*q, "PESO");
    l.descontoEfetuado = numero(*q, "DESCONTO");
    l.descontoPeso = numero(*q, "DESCONTO_PESO");
    l.aproveitamento = numero(*q, "PERCENTUAL_APROVEITAMENTO");
    l.pesoLiquido = numero(*q, "PESO_LIQUIDO");
    l.valorUnitario = numero(*q, "VALOR_UNITARIO");
    l.valorUnitarioOriginal = numero(*q, "VALOR_UNITARIO_ORIGINAL");
    l.valorDescontoFunrural = numero(*q, "VALOR_DESCONTO_FUNRURAL");
    l.descontoTipificacao = numero(*q, "DESCONTO_TIPIFICACAO");
    l.tipoBonus = q->FieldByName(QStringLiteral("TIPO_BONUS")).AsString();
    l.valorBonus = numero(*q, "VALOR_BONUS");
    l.justificativa = q->FieldByName(QStringLiteral("JUSTIFICATIVA_ALTERACAO_VALOR")).AsString();
    l.idMotivoReclassificacao = valor(*q, "ID_MOTIVO_RECLASSIFICACAO");
    // With a contract the calculated price starts from the contract's negotiated price.
    l.unitarioCalculado = UnitarioCalculado(numero(*q, "VALOR_NEGOCIADO"), l.descontoTipificacao, l.tipoBonus, l.valorBonus);
    return l;
}

// Every check and question comes before the transaction: a refusal leaves the database untouched,
// and no transaction stays open while the user answers. `linha` is a copy that the steps below
// adjust, and the caller sees the adjusted values in `r.linha` only after a successful save.
ResultadoLinhaPreco GravaLinhaPreco(LinhaPreco linha, const ContextoLinhaPreco& ctx, cg::Questions& perguntas)
{
    ResultadoLinhaPreco r;
    const QVariantMap lote{{QStringLiteral("ID_LOTE_ABATE"), double(linha.idLote)}};
    // 1. A released lot.
    auto l = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(DATA_LIBERACAO_FAT, DATA_LIBERACAO_FAT_WF)"),
                            QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                           lote);
    // Either of the two release dates closes the lot, and this check precedes all the others
    // because nothing about a released lot may change.
    if (!l->IsEmpty() && !l->Fields(0).IsNull()) {
        r.recusa = cg::Refusal::error(QStringLiteral("Atenção! Não é possivel alterar as informações pois o lote ja foi liberado para o "
                                                     "Faturamento. Por favor, verifique."));
        // Set only for this refusal, where no correction could make the save pass. The refusals
        // further down leave it alone, so the user can correct the line and try again.
        r.cancelaEdicao = true;
        return r;
    }
    // Read from the table, not taken from the caller, so that the comparisons below are made
    // against what is stored at this moment.
    const LinhaPreco anterior = LeLinhaPreco(linha.id);
    // 2. and 3.
    if (!ctx.pesoMorto)
        linha.pesoLiquido = PesoLiquidoVivo(linha.peso, linha.descontoEfetuado, linha.aproveitamento, linha.descontoPeso);
    // A first total with the price as typed; step 5 computes it again if it fills in the price.
    r.total = TotalLinhaPreco(linha.pesoLiquido, linha.valorUnitario, ctx.unidadeArroba);

    bool marcaItens = false;
    // An unchanged line, or quota setting 2, skips steps 5 to 8 altogether, the limit on
    // settlement heads and the justification included. The line is still written below, with its
    // net weight recalculated for live weight.
    if (!(linha == anterior) && ctx.validarCotaOc != 2) {
        // 5. A changed species recomputes the prices.
        if (ctx.idContratoMp <= 0) {
            const bool notaMudou = inteiro(linha.idEspecieNota) != inteiro(anterior.idEspecieNota);
            const bool pautaMudou = inteiro(linha.especiePauta) != inteiro(anterior.especiePauta);
            if (notaMudou || pautaMudou) {
                // The invoice species decides the price when there is one, and the pauta species
                // only stands in when it is null or 0.
                const QVariant especie = inteiro(linha.idEspecieNota) != 0 ? linha.idEspecieNota : linha.especiePauta;
                // Should the order hold several items of the species, the one with the lowest key
                // supplies the price.
                auto i = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ VALOR_ARROBA FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO"),
                                        QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ORDEM AND ID_ESPECIE_GADO = :ESPECIE"),
                                        QStringLiteral(" ORDER BY ID_ITEM_ORDEM_COMPRA_GADO")},
                                       {{QStringLiteral("ORDEM"), double(ctx.idOrdem)}, {QStringLiteral("ESPECIE"), especie.toDouble()}});
                // When the order has no item of the new species, the line keeps its old original
                // and calculated prices.
                if (!i->IsEmpty()) {
                    linha.valorUnitarioOriginal = i->Fields(0).AsFloat();
                    linha.unitarioCalculado = UnitarioCalculado(linha.valorUnitarioOriginal, linha.descontoTipificacao,
                                                                linha.tipoBonus, linha.valorBonus);
                    // Fills in only an empty price, and only after a change of the invoice
                    // species, so a price the user typed is not overwritten. With an item price of
                    // 300, a 2% typification discount and no bonus, an empty price becomes 294.
                    if (notaMudou && linha.valorUnitario == 0) {
                        linha.valorUnitario = linha.unitarioCalculado;
                        r.total = TotalLinhaPreco(linha.pesoLiquido, linha.valorUnitario, ctx.unidadeArroba);
                    }
                }
            }
        }
        // 6. A price above the calculated one with no release marks the items; decided here,
        // written with the line.
        const bool verificaPreco = (ctx.validarCotaOc == 1 && (ctx.utilizaLiberacaoPreco == 1 || ctx.validarCotaMetodo == QLatin1String("F")))
                                   || ctx.utilizaContratoMp > 0;
        // Uses the calculated price as step 5 may just have renewed it, so the order of the two
        // steps matters. A price equal to the calculated one passes; only a higher one goes on to
        // the release check.
        if (verificaPreco && linha.valorUnitario > linha.unitarioCalculado) {
            auto lib = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COUNT(*) FROM TORVA_PEC.LOTE_ABATE_PRECO_LIBERADO"),
                                      QStringLiteral(" WHERE ID_LOTE_ABATE_PRECO = :ID")},
                                     {{QStringLiteral("ID"), double(linha.id)}});
            // One release row for the line is enough, whatever price it was given for.
            marcaItens = lib->Fields(0).AsInteger() == 0;
        }
        // 7. Settlement heads.
        auto t = ConsultaLotes(
            {QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(SUM(CASE WHEN P.ID_LOTE_ABATE_PRECO = :ID THEN 0"),
             QStringLiteral("                                 ELSE COALESCE(P.QUANTIDADE_ACERTO, P.QUANTIDADE) END), 0)"),
             QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
             QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
             QStringLiteral(" WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE AND P.PESO <> 0"),
             QStringLiteral("   AND P.TIPO_PESO = CASE WHEN O.PESO_MORTO = 1 THEN 'M' ELSE 'V' END")},
            {{QStringLiteral("ID"), double(linha.id)}, {QStringLiteral("ID_LOTE_ABATE"), double(linha.idLote)}});
        // The other lines' settlement heads plus this line's must stay within the weighed heads.
        if (t->Fields(0).AsFloat() + linha.quantidadeAcerto > ctx.quantidadeInicial) {
            // This line's stored heads count as 0 in the sum above, so its new value is not added
            // on top of the old one. With 40 weighed heads and 25 on the other lines, 15 is
            // accepted and 16 is refused.
            r.recusa = cg::Refusal::warning(QStringLiteral("Quantidade maior que a permitida! "), QStringLiteral("QUANTIDADE_ACERTO"));
            return r;
        }
        // 8. Justification.
        const bool exige = ctx.idContratoMp > 0 || (ctx.pesoMorto && ctx.utilizaMotivoReclassificacao == 1);
        // Compared with the stored price, so a price filled in by step 5 calls for a reason just
        // like a typed one. A line changed in other fields only raises no question.
        if (exige && linha.valorUnitario != anterior.valorUnitario) {
            const std::optional<QString> motivo =
                perguntas.justification(QStringLiteral("TF_OrdemCompraDetalheJustificativa"), linha.idMotivoReclassificacao.toString());
            // No answer refuses the whole save, not just the new price. The present reason is
            // passed to the question, and the answer replaces it.
            if (!motivo) {
                r.recusa = cg::Refusal::error(QStringLiteral("Para alterar o Valor unitário, é necessário informar a Justificativa! "));
                return r;
            }
            linha.idMotivoReclassificacao = *motivo;
        }
    }
    // The line and the mark on the items share one transaction, so a price above the calculated
    // one cannot be stored without its items being marked.
    EmTransacao([&] {
        QVariantMap p{{QStringLiteral("QUANTIDADE"), linha.quantidade},
                      {QStringLiteral("DESCONTO"), linha.descontoEfetuado},
                      {QStringLiteral("PESO_LIQUIDO"), linha.pesoLiquido},
                      {QStringLiteral("ID_ESPECIE_GADO_NOTA"), linha.idEspecieNota},
                      {QStringLiteral("ESPECIE_PAUTA"), linha.especiePauta},
                      {QStringLiteral("VALOR_UNITARIO"), linha.valorUnitario},
                      {QStringLiteral("QUANTIDADE_ACERTO"), linha.quantidadeAcerto},
                      {QStringLiteral("PESO"), linha.peso},
                      {QStringLiteral("VALOR_DESCONTO_FUNRURAL"), linha.valorDescontoFunrural},
                      {QStringLiteral("PERCENTUAL_APROVEITAMENTO"), linha.aproveitamento},
                      {QStringLiteral("ID_CLASSIFICACAO_PESAGEM"), linha.idClassificacao},
                      {QStringLiteral("ID_TIPIFICACAO_GADO"), linha.idTipificacao},
                      {QStringLiteral("ID_QUALIDADE_CARCACA"), linha.idQualidade},
                      {QStringLiteral("VALOR_UNITARIO_ORIGINAL"), linha.valorUnitarioOriginal},
                      {QStringLiteral("JUSTIFICATIVA_ALTERACAO_VALOR"), linha.justificativa},
                      {QStringLiteral("ID_MOTIVO_RECLASSIFICACAO"), linha.idMotivoReclassificacao},
                      {QStringLiteral("OLD_ID_LOTE_ABATE_PRECO"), double(linha.id)}};
        // These ids may be null, blank or text, as the reason answered above is. Blank ones become
        // null and the others numbers; the casts in the statement then give even a null the
        // numeric type of its column.
        for (const char* n : {"ID_ESPECIE_GADO_NOTA", "ESPECIE_PAUTA", "ID_CLASSIFICACAO_PESAGEM", "ID_TIPIFICACAO_GADO",
                              "ID_QUALIDADE_CARCACA", "ID_MOTIVO_RECLASSIFICACAO"}) {
            const QVariant v = p.value(QLatin1String(n));
            p[QLatin1String(n)] = v.isNull() || v.toString().isEmpty() ? QVariant() : QVariant(v.toDouble());
        }
        // The bonus, the discount in kilos and the weight type are not among the columns written:
        // they feed the calculations above but are not changed by this save.
        ExecutaLotes(
            {QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE_PRECO SET QUANTIDADE = :QUANTIDADE, DESCONTO = :DESCONTO,"),
             QStringLiteral(" PESO_LIQUIDO = :PESO_LIQUIDO, ID_ESPECIE_GADO_NOTA = CAST(:ID_ESPECIE_GADO_NOTA AS numeric),"),
             QStringLiteral(" ESPECIE_PAUTA = CAST(:ESPECIE_PAUTA AS numeric), VALOR_UNITARIO = :VALOR_UNITARIO,"),
             QStringLiteral(" QUANTIDADE_ACERTO = :QUANTIDADE_ACERTO, PESO = :PESO,"),
             QStringLiteral(" VALOR_DESCONTO_FUNRURAL = COALESCE(:VALOR_DESCONTO_FUNRURAL, 0),"),
             QStringLiteral(" PERCENTUAL_APROVEITAMENTO = :PERCENTUAL_APROVEITAMENTO,"),
             QStringLiteral(" ID_CLASSIFICACAO_PESAGEM = CAST(:ID_CLASSIFICACAO_PESAGEM AS numeric),"),
             QStringLiteral(" ID_TIPIFICACAO_GADO = CAST(:ID_TIPIFICACAO_GADO AS numeric),"),
             QStringLiteral(" ID_QUALIDADE_CARCACA = CAST(:ID_QUALIDADE_CARCACA AS numeric),"),
             QStringLiteral(" VALOR_UNITARIO_ORIGINAL = :VALOR_UNITARIO_ORIGINAL,"),
             QStringLiteral(" JUSTIFICATIVA_ALTERACAO_VALOR = :JUSTIFICATIVA_ALTERACAO_VALOR,"),
             QStringLiteral(" ID_MOTIVO_RECLASSIFICACAO = CAST(:ID_MOTIVO_RECLASSIFICACAO AS numeric)"),
             QStringLiteral(" WHERE ID_LOTE_ABATE_PRECO = :OLD_ID_LOTE_ABATE_PRECO")},
            p);
        // Marks all items of the order, not just the one of the line's species.
        if (marcaItens)
            ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = 'A'"),
                          QStringLiteral(" WHERE ID_ORDEM_COMPRA_GADO = :ORDEM")},
                         {{QStringLiteral("ORDEM"), double(ctx.idOrdem)}});
    });
    r.itensEmAnalise = marcaItens;
    // Returns the line as written, with the recalculated weight, any filled-in price and the
    // chosen reason, so the caller can refresh its row without reading it again.
    r.linha = linha;
    return r;
}

// ---- Negotiation -----------------------------------------------------------------------------------------

namespace {

// The carcass weight of lot L (both halves, 0 without carcasses) and the kilos discounted by the
// occurrences of its slaughter records.
const QString kPesoAbateLote = QStringLiteral(
    "  (SELECT COALESCE(SUM(COALESCE(C.PESO1, 0) + COALESCE(C.PESO2, 0)), 0) FROM TORVA_PEC.CARCACA_PESAGEM C"
    "    WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE)");
// Both fragments are correlated subqueries that expect the lot under the alias L in the
// surrounding query. Here O stands for the occurrence, not for the order as in the price queries.
// The outer COALESCE turns a lot without occurrences into 0 instead of null, which would wipe out
// the net farm weight.
const QString kDescontoQuilosLote = QStringLiteral(
    "  (SELECT COALESCE(SUM(O.DESCONTO_QUILOS), 0) FROM TORVA_PEC.REGISTRO_ABATE R"
    "     JOIN TORVA_PEC.REGISTRO_ABATE_OCORRENCIA O ON O.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE"
    "    WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE)");

} // namespace

// The inner query computes the weights and the outer one the yield, since SQL cannot use a column
// alias within the select list that defines it. The rules are those of PesoFazendaLiquido and
// RendimentoReal: 10100 kg at the farm, 100 kg discounted and 5200 kg of carcasses give 10000 kg
// net and a yield of 52. Both must stay in step, as GravaNegociacaoLote returns the values from
// the C++ side.
QStringList SqlLoteAbateNegociacao()
{
    return {
        QStringLiteral("SELECT X.*, CASE WHEN X.PESO_FAZENDA_LIQUIDO > 0 AND X.PESO_ABATE > 0"),
        QStringLiteral("                 THEN ROUND(X.PESO_ABATE / X.PESO_FAZENDA_LIQUIDO * 100, 2) ELSE 0 END RENDIMENTO"),
        QStringLiteral("  FROM (SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.SEQUENCIA, L.DATA,"),
        QStringLiteral("               COALESCE(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF) DATA_LIBERACAO_FAT,"),
        QStringLiteral("               SUBSTR(TORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200)"
                       " ESPECIE,"),
        QStringLiteral("               L.PESO_FAZENDA, L.RENDIMENTO_NEGOCIADO,"),
        kPesoAbateLote + QStringLiteral(" PESO_ABATE,"),
        kDescontoQuilosLote + QStringLiteral(" DESCONTO_QUILOS,"),
        QStringLiteral("               CASE WHEN COALESCE(L.PESO_FAZENDA, 0) > 0 THEN L.PESO_FAZENDA - ") + kDescontoQuilosLote,
        QStringLiteral("                    ELSE 0 END PESO_FAZENDA_LIQUIDO"),
        QStringLiteral("          FROM TORVA_PEC.LOTE_ABATE L"),
        QStringLiteral("         WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA) X"),
        QStringLiteral(" ORDER BY X.SEQUENCIA, X.ID_LOTE_ABATE")};
}

// Validates both numbers, stops if the farm weight is the same, refuses a released lot, and only
// then stores the values and has the lot's price lines generated again. `gravado` tells a real
// save from the early return, which carries no refusal either.
ResultadoNegociacao GravaNegociacaoLote(qint64 idLote, const QVariant& pesoFazenda, const QVariant& rendimentoNegociado,
                                        const QVariant& pesoFazendaAnterior)
{
    ResultadoNegociacao r;
    auto numeroValido = [](const QVariant& v) {
        bool ok = true;
        const double d = v.isNull() || v.toString().trimmed().isEmpty() ? 0 : v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && d >= 0 && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    };
    const std::optional<double> fazenda = numeroValido(pesoFazenda), rendimento = numeroValido(rendimentoNegociado);
    if (!fazenda || !rendimento) {
        r.recusa = cg::Refusal::warning(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero."));
        return r;
    }
    // The farm weight alone decides whether there is something to save; the negotiated yield is
    // stored along with it. A previous blank and a new 0 count as equal, while a previous value
    // that cannot be read differs from any valid number and lets the save go on.
    if (numeroValido(pesoFazendaAnterior) == fazenda)
        return r; // nothing stored, nothing regenerated
    // The columns are read by position further down: 0 is the release date, 1 the carcass weight
    // and 2 the kilos discounted.
    auto l = ConsultaLotes(
        {QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF) LIBERADO,"),
         kPesoAbateLote + QStringLiteral(" PESO_ABATE,"), kDescontoQuilosLote + QStringLiteral(" DESCONTO_QUILOS"),
         QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE L WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE")},
        {{QStringLiteral("ID_LOTE_ABATE"), double(idLote)}});
    if (!l->Fields(0).IsNull()) {
        r.recusa = cg::Refusal::warning(QStringLiteral("Atenção! Operção não permitida, os dados da negociação não podem ser alterados com "
                                                       "o Lote Liberado para Faturamento!"));
        return r;
    }
    r.pesoFazendaLiquido = PesoFazendaLiquido(*fazenda, l->Fields(2).AsFloat());
    r.rendimento = RendimentoReal(l->Fields(1).AsFloat(), r.pesoFazendaLiquido);
    // The update must come before the procedure, so that the lines are generated from the new farm
    // weight. Sharing one transaction keeps the lot and its price lines consistent if either step
    // fails.
    EmTransacao([&] {
        ExecutaLotes({QStringLiteral("UPDATE /*PRG# 3362*/ TORVA_PEC.LOTE_ABATE SET PESO_FAZENDA = :PESO_FAZENDA,"),
                      QStringLiteral(" RENDIMENTO_NEGOCIADO = :RENDIMENTO WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE")},
                     {{QStringLiteral("PESO_FAZENDA"), *fazenda},
                      {QStringLiteral("RENDIMENTO"), *rendimento},
                      {QStringLiteral("ID_LOTE_ABATE"), double(idLote)}});
        ExecutaLotes({QStringLiteral("BEGIN"), QStringLiteral("torva_pec.pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(:id_lote_abate);"),
                      QStringLiteral("END;")},
                     {{QStringLiteral("id_lote_abate"), double(idLote)}});
    });
    r.gravado = true;
    return r;
}

// ---- Datasets ---------------------------------------------------------------------------------------

QStringList SqlLoteAbatePreco()
{
    // Built in three levels, because each needs the aliases of the one inside it: X computes a
    // line's values and total, the middle level adds the window totals and shares over all lines,
    // and Y subtracts expenses, advances, funrural and taxes from the gross. Lot-wide amounts
    // therefore repeat on every row and must not be summed again. Funrural comes from the
    // settlements and, when that is 0, from the lines' own deductions. Two lines of 60000 and
    // 20000 get shares of 75 and 25, and a zero total gives 0 instead of a division by zero.
    QStringList sql{
        QStringLiteral("SELECT Y.*, Y.VALOR_TOTAL_BRUTO - Y.DESPESAS - Y.VALOR_ADIANTAMENTO - Y.VALOR_FUNRURAL - Y.VALOR_IRRF - Y.VALOR_CSLL"),
        QStringLiteral("       VALOR_TOTAL_GERAL"),
        QStringLiteral("  FROM (SELECT X.*, SUM(X.QUANTIDADE) OVER () QUANTIDADE_TOTAL, ROUND(SUM(X.TOTAL) OVER (), 2) TOTAL_GERAL,"),
        QStringLiteral("       ROUND(SUM(X.TOTAL) OVER (), 2) VALOR_TOTAL_BRUTO,"),
        QStringLiteral("       CASE WHEN X.FUNRURAL = 0 THEN COALESCE(SUM(X.VALOR_DESCONTO_FUNRURAL) OVER (), 0) ELSE X.FUNRURAL END VALOR_FUNRURAL,"),
        QStringLiteral("       X.VALOR_NEGOCIADO - ROUND(X.VALOR_NEGOCIADO * X.\"Desconto\" / 100, 2)"),
        QStringLiteral("         + ROUND(CASE WHEN X.TIPO_BONUS = 'V' THEN COALESCE(X.VALOR_BONUS, 0)"),
        QStringLiteral("                      ELSE X.VALOR_NEGOCIADO * COALESCE(X.VALOR_BONUS, 0) / 100 END, 2) UNITARIO_CALCULADO,"),
        QStringLiteral("       CASE WHEN SUM(X.TOTAL) OVER () = 0 THEN 0"),
        QStringLiteral("            ELSE ROUND(SUM(X.TOTAL) OVER (PARTITION BY X.\"ESPECIE PESAGEM\") / SUM(X.TOTAL) OVER () * 100, 2) END"),
        QStringLiteral("       \"PERCENTUAL_ESPECIE\","),
        QStringLiteral("       CASE WHEN SUM(X.TOTAL) OVER () = 0 THEN 0 ELSE ROUND(X.TOTAL / SUM(X.TOTAL) OVER () * 100, 2) END \"PERCENTUAL_TOTAL\""),
        QStringLiteral("  FROM (SELECT /*PRG# 3362*/ P.ID_LOTE_ABATE_PRECO, P.ID_LOTE_ABATE, P.TIPO_PESO,"),
        QStringLiteral("       CASE P.TIPO_PESO WHEN 'M' THEN 'Morto' ELSE 'Vivo' END \"Tipo_Peso\","),
        QStringLiteral("       P.ID_CLASSIFICACAO_PESAGEM, P.ID_TIPIFICACAO_GADO, P.ID_QUALIDADE_CARCACA, P.ID_IDADE,"),
        QStringLiteral("       P.ID_ESPECIE_GADO_NOTA, P.ESPECIE_PAUTA, P.QUANTIDADE, COALESCE(P.QUANTIDADE_ACERTO, P.QUANTIDADE) QUANTIDADE_ACERTO,"),
        QStringLiteral("       P.PESO, P.DESCONTO \"DESCONTO EFETUADO\", P.DESCONTO_PESO, P.PERCENTUAL_APROVEITAMENTO, P.PESO_LIQUIDO,"),
        QStringLiteral("       P.VALOR_UNITARIO, COALESCE(P.VALOR_UNITARIO_ORIGINAL, 0) VALOR_UNITARIO_ORIGINAL,"),
        QStringLiteral("       P.VALOR_DESCONTO_FUNRURAL, P.RASTREADO,"),
        QStringLiteral("       P.SITUACAO_APROVACAO, P.JUSTIFICATIVA_ALTERACAO_VALOR, P.TIPO_BONUS, P.VALOR_BONUS,"),
        QStringLiteral("       P.ID_LOTE_ABATE_PRECO_CONDENACAO, P.ID_MOTIVO_RECLASSIFICACAO,"),
        QStringLiteral("       E.ID_ESPECIE_GADO, E.DESCRICAO \"ESPECIE PESAGEM\", C.DESCRICAO CLASSIFICACAO, SUBSTR(T.DESCRICAO, 1, 3) TIPIFICACAO,"),
        QStringLiteral("       Q.DESCRICAO, I.DESCRICAO DESC_IDADE, EN.DESCRICAO ESPECIE_NOTA, EP.DESCRICAO DESC_ESPECIE_PAUTA,"),
        QStringLiteral("       CASE WHEN P.TIPO_PESO = 'V' THEN 0 ELSE COALESCE(T.DESCONTO, 0) END \"Desconto\","),
        QStringLiteral("       CASE WHEN COALESCE(O.ID_CONTRATO_MP, 0) > 0 THEN 0 WHEN C.TIPO_DESCONTO = 'P' THEN COALESCE(C.PERCENTUAL_DESCONTO, 0)"),
        QStringLiteral("            ELSE TORVA_PEC.PKG_CLASSIFICACAO_PESAGEM.VALOR_DESCONTO_POR_INDICE(P.ID_CLASSIFICACAO_PESAGEM, O.CODIGO_INDICE)"),
        QStringLiteral("       END DESCONTO_CLASSIFICACAO,"),
        QStringLiteral("       CASE WHEN C.TIPO_DESCONTO = 'P' THEN '%' ELSE SUBSTR(TORVA_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE), 1, 5) END UNIDADE_DESCONTO,"),
        QStringLiteral("       CASE WHEN P.TIPO_BONUS = 'P' THEN '%' ELSE SUBSTR(TORVA_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE), 1, 5) END UNIDADE_BONUS,"),
        QStringLiteral("       ROUND(COALESCE(P.PESO_LIQUIDO, 0) * COALESCE(P.VALOR_UNITARIO, 0)"),
        QStringLiteral("             / CASE WHEN TORVA_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA) = '@' THEN 15 ELSE 1 END, 4) TOTAL,"),
        QStringLiteral("       CAST(:ADIANTAMENTO AS numeric) VALOR_ADIANTAMENTO,"),
        // The contract's columns: its base price, the line's bonus or discount and the addition of
        // the destination's enablement, each a value ('V') or a percentage of the base.
        QStringLiteral("       P.VALOR_BONUS_DESCONTO, P.TIPO_VALOR, P.ACRESCIMO_HABILITACAO, P.TP_ACRESCIMO_HABILITACAO,"),
        QStringLiteral("       P.ID_LINHA_ABATE, P.ID_DESTINO_ABATE, LA.DESCRICAO LINHA_ABATE, DA.SIGLA HABILITACAO,"),
        QStringLiteral("       CASE WHEN P.TIPO_VALOR = 'V' THEN SUBSTR(TORVA_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE), 1, 5) ELSE '%' END"),
        QStringLiteral("       UNIDADE_BONUS_DESCONTO,"),
        QStringLiteral("       CASE WHEN P.TP_ACRESCIMO_HABILITACAO = 'V' THEN SUBSTR(TORVA_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE), 1, 5)"),
        QStringLiteral("            ELSE '%' END UNIDADE_ACRESCIMO_HABILITACAO,"),
        QStringLiteral("       CB.VALOR_BASE,"),
        QStringLiteral("       ") + SqlValorNegociadoLinha() + QStringLiteral(" VALOR_NEGOCIADO,"),
        // The lot's settlements: their expenses, their funrural (unless the order is free of it)
        // and the taxes credited on their entry invoices.
        QStringLiteral("       AC.DESPESAS, CASE WHEN COALESCE(O.FUNRURAL_LIVRE, 0) = 0 THEN AC.FUNRURAL ELSE 0 END FUNRURAL,"),
        QStringLiteral("       AC.VALOR_IRRF, AC.VALOR_CSLL"),
        QStringLiteral("  FROM TORVA_PEC.LOTE_ABATE_PRECO P"),
        QStringLiteral("  JOIN TORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE"),
        QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = COALESCE(C.ID_ESPECIE_GADO, P.ID_ESPECIE_GADO_NOTA)"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.IDADE I ON I.ID_IDADE = P.ID_IDADE"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO EN ON EN.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO EP ON EP.ID_ESPECIE_GADO = P.ESPECIE_PAUTA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.LINHA_ABATE LA ON LA.ID_LINHA_ABATE = P.ID_LINHA_ABATE"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = P.ID_DESTINO_ABATE"),
        QStringLiteral("  CROSS JOIN LATERAL (SELECT ") + SqlValorBaseContrato(QStringLiteral("O")) + QStringLiteral(" VALOR_BASE) CB"),
        QStringLiteral("  CROSS JOIN LATERAL (SELECT COALESCE(SUM(A.VALOR_DESPESAS), 0) DESPESAS, COALESCE(SUM(A.VALOR_FUNRURAL), 0) FUNRURAL,"),
        QStringLiteral("         COALESCE(SUM(TI.IRRF), 0) VALOR_IRRF, COALESCE(SUM(TI.CSLL), 0) VALOR_CSLL"),
        QStringLiteral("    FROM TORVA_PEC.ACERTO A JOIN TORVA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO"),
        QStringLiteral("    LEFT JOIN LATERAL (SELECT SUM(CASE WHEN T.CODIGO_TIPO_IMPOSTO = 5 THEN T.IMPOSTO_CREDITADO END) IRRF,"),
        QStringLiteral("                              SUM(CASE WHEN T.CODIGO_TIPO_IMPOSTO = 11 THEN T.IMPOSTO_CREDITADO END) CSLL"),
        QStringLiteral("                         FROM TORVA_PEC.ACERTO_NOTA_FISCAL ANF"),
        QStringLiteral("                         JOIN TORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                         JOIN TORVA_MAT.TRIBUTACAO_ENTRADA T ON T.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                        WHERE ANF.ID_ACERTO = A.ID_ACERTO AND T.CODIGO_TIPO_TRIBUTACAO = 1"),
        QStringLiteral("                          AND COALESCE(NE.TIPO_NOTA, ' ') <> 'C') TI ON TRUE"),
        QStringLiteral("   WHERE AL.ID_LOTE_ABATE = P.ID_LOTE_ABATE AND COALESCE(A.CANCELADO, 0) = 0) AC"),
        QStringLiteral(" WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("   AND P.TIPO_PESO = :TIPO_PESO AND P.QUANTIDADE > 0"),
        QStringLiteral("   AND (P.TIPO_PESO = 'M' OR COALESCE(O.PESO_MORTO, 0) = 0)) X) Y"),
        QStringLiteral(" ORDER BY Y.TIPO_PESO, Y.\"ESPECIE PESAGEM\", Y.ID_LOTE_ABATE_PRECO")};
    // The totals cover only the rows the filter lets through: lines of the requested weight type
    // with heads above 0, and live-weight lines only while the order is not a dead-weight one.
    return sql;
}

namespace {

// Usable only in a query where P, O and CB are in scope. Bonus and addition are both measured on
// the base, not one on top of the other: a base of 300, a bonus of -2 as a value and an addition
// of 1% give 300 - 2 + 3 = 301. A null type is read as a percentage, and null amounts count as 0.
QString SqlValorNegociadoLinha()
{
    return QStringLiteral("CASE WHEN COALESCE(O.ID_CONTRATO_MP, 0) > 0"
                          " THEN ROUND(CB.VALOR_BASE"
                          " + CASE WHEN P.TIPO_VALOR = 'V' THEN COALESCE(P.VALOR_BONUS_DESCONTO, 0)"
                          " ELSE CB.VALOR_BASE * COALESCE(P.VALOR_BONUS_DESCONTO, 0) / 100 END"
                          " + CASE WHEN P.TP_ACRESCIMO_HABILITACAO = 'V' THEN COALESCE(P.ACRESCIMO_HABILITACAO, 0)"
                          " ELSE CB.VALOR_BASE * COALESCE(P.ACRESCIMO_HABILITACAO, 0) / 100 END, 2)"
                          " ELSE COALESCE(P.VALOR_UNITARIO_ORIGINAL, 0) END");
}

} // namespace

// `ordem` is the alias of the order's table in the surrounding query, and a single arg call
// replaces every %1 with it. A base of 300 with 1.5% for funrural and a term adjustment of -2 as a
// value gives 300 + 4.5 - 2 = 302.5. The result is not rounded here; SqlValorNegociadoLinha rounds
// once, after adding its own parts.
QString SqlValorBaseContrato(const QString& ordem)
{
    // The base price for males, its funrural addition and the term adjustment (a value when 'V',
    // else a percentage of the base); 0 without a contract.
    return QStringLiteral("CASE WHEN COALESCE(%1.ID_CONTRATO_MP, 0) > 0"
                          " THEN COALESCE(%1.VALOR_BASE_MACHO, 0)"
                          " + COALESCE(%1.VALOR_BASE_MACHO, 0) * COALESCE(%1.PERCENTUAL_ACRESCIMO_FUNRURAL, 0) / 100"
                          " + CASE WHEN %1.TIPO_AJUSTE_MACHO_PRAZO = 'V' THEN COALESCE(%1.AJUSTE_MACHO_PRAZO, 0)"
                          " ELSE COALESCE(%1.VALOR_BASE_MACHO, 0) * COALESCE(%1.AJUSTE_MACHO_PRAZO, 0) / 100 END"
                          " ELSE 0 END")
        .arg(ordem);
}

// Cancelled settlements are left out, as in the expenses of the price dataset, and a lot without
// settlements gives 0. A settlement that covers several lots counts with its full advance for each
// of them.
double AdiantamentosLote(qint64 idLote)
{
    auto q = ConsultaLotes({QStringLiteral("SELECT /*PRG# 3362*/ COALESCE(SUM(A.VALOR_ADIANTAMENTO), 0) FROM TORVA_PEC.ACERTO A"),
                            QStringLiteral("  JOIN TORVA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO"),
                            QStringLiteral(" WHERE AL.ID_LOTE_ABATE = :ID_LOTE_ABATE AND COALESCE(A.CANCELADO, 0) = 0")},
                           {{QStringLiteral("ID_LOTE_ABATE"), double(idLote)}});
    return q->Fields(0).AsFloat();
}
