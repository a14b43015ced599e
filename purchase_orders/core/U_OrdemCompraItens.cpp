/*
 * Reads, checks, saves and deletes the cattle items of a purchase order and keeps what hangs on
 * them in step: discount rows, audit log and order totals. A save loads the order's settings,
 * passes the item through VerificaItem, which also fills in derived values, and then writes the
 * item and its dependents inside EmTransacao. The dataset's SQL, its update statements and the
 * item structure share the same quoted column aliases, so an alias must be changed in all of them
 * together. The last part holds the rules for the item dialog and a refresh of commission rates
 * when the order's adviser changes.
 */
#include "purchase_orders/core/U_OrdemCompraItens.h"

#include "framework/routines/U_LogAuditoria.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/core/Questions.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"

#include <cmath>

namespace {

const QString kFormulario = QStringLiteral("F_OrdemCompraItens");

// Item fields of the items dataset, by the names the dataset gives them.
const QString kCodigo = QStringLiteral("Código");
const QString kEspecie = QStringLiteral("Espécie do Gado");
const QString kQuantidade = QStringLiteral("Quantidade");
const QString kPeso = QStringLiteral("Média de Peso");
const QString kPauta = QStringLiteral("Valor Pauta");
const QString kValor = QStringLiteral("Valor Arroba");

// A numeric zero is not blank: it turns into the text "0". Only null, empty text and text made of
// spaces count.
bool vazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// A number typed or stored; nothing for blank or non-numeric text.
std::optional<double> numero(const QVariant& v)
{
    // Blank is separated from zero here, so callers can tell "not given" from 0. Text goes through
    // tryStrToFloat, other types through QVariant's own conversion.
    if (vazio(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return cg::tryStrToFloat(v.toString().trimmed());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::unique_ptr<cg::Query> consulta(const QStringList& sql) { return ConsultaOrdemCompra(sql); }

cg::Refusal aviso(const QString& texto, const QString& foco = {}) { return cg::Refusal::warning(texto, foco); }

// The text of a field as the dataset shows it: numbers in their display format.
QString texto(const QVariant& v, const QString& formato = {})
{
    // Null gives an empty text and a string is returned untouched, even when it looks like a
    // number. Without a format a number gets up to 15 significant digits, so 20.0 shows as "20"
    // and 12.5 as "12.5".
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || v.typeId() == QMetaType::QString)
        return v.toString();
    return formato.isEmpty() ? QString::number(d, 'g', 15) : cg::formatFloat(formato, d);
}

} // namespace

// ---- The items dataset -------------------------------------------------------------------------------

QStringList SqlItensOrdemCompra()
{
    // The WHERE must stay the second line from the end, because ExcluiItem replaces the line at
    // that position to read one item by its own key. The CASE texts repeat those of
    // DescricaoSituacaoItem, and a null SITUACAO is read as 'O', so a wording changed in one place
    // must be changed in the other.
    return {QStringLiteral("/*PRG# 3362*/"),
            QStringLiteral("SELECT I.ID_ESPECIE_GADO \"Código\", E.DESCRICAO \"Espécie do Gado\", I.QUANTIDADE \"Quantidade\","),
            QStringLiteral("       I.PESO_MEDIO \"Média de Peso\", I.VALOR_PAUTA \"Valor Pauta\", I.VALOR_ARROBA \"Valor Arroba\","),
            QStringLiteral("       I.ID_ITEM_ORDEM_COMPRA_GADO, I.ID_ORDEM_COMPRA_GADO, I.OBSERVACAO, I.FORMA_PAGAMENTO, I.ID_RACA,"),
            QStringLiteral("       I.JUSTIFICATIVA, I.USUARIO_CRIACAO, I.DATA_CRIACAO, R.CODIGO_RACA, R.DESCRICAO DESCRICAO_RACA,"),
            QStringLiteral("       NVL(I.SITUACAO, 'O') SITUACAO,"),
            QStringLiteral("       CASE NVL(I.SITUACAO, 'O') WHEN 'O' THEN 'Ok' WHEN 'L' THEN 'Liberado' WHEN 'A' THEN 'Ag. Liberação'"),
            QStringLiteral("            WHEN 'PO' THEN 'Preço Ok' WHEN 'DM' THEN 'Preço Dentro da Margem'"),
            QStringLiteral("            WHEN 'AM' THEN 'Preço Acima da Margem' END DESCRICAO_SITUACAO,"),
            QStringLiteral("       I.ALIQUOTA_COMISSAO"),
            QStringLiteral("  FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.RACA R ON R.ID_RACA = I.ID_RACA"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM DC ON DC.ID_CLASSIFICACAO_PESAGEM = I.DE_CLASSIFICACAO"),
            QStringLiteral("  LEFT JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM PC ON PC.ID_CLASSIFICACAO_PESAGEM = I.PARA_CLASSIFICACAO"),
            QStringLiteral(" WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO")};
}

namespace {

// Each pair is a table column and the parameter name that feeds it. Names with spaces or accents
// carry their own double quotes, since they go into the SQL text as they stand.
const char* const kColunasItem[][2] = {
    {"ID_ESPECIE_GADO", "\"Código\""},       {"QUANTIDADE", "\"Quantidade\""},
    {"PESO_MEDIO", "\"Média de Peso\""},     {"VALOR_ARROBA", "\"Valor Arroba\""},
    {"OBSERVACAO", "OBSERVACAO"},            {"FORMA_PAGAMENTO", "FORMA_PAGAMENTO"},
    {"VALOR_PAUTA", "\"Valor Pauta\""},      {"ID_RACA", "ID_RACA"},
    {"SITUACAO", "SITUACAO"},                {"ALIQUOTA_COMISSAO", "ALIQUOTA_COMISSAO"},
    {"JUSTIFICATIVA", "JUSTIFICATIVA"},
};

} // namespace

// All three statements come from the one column table, so a column added there reaches insert and
// update alike. The pair for PESO_MEDIO, for example, becomes PESO_MEDIO = :"Média de Peso".
void PreparaAtualizacaoItens(cg::UpdateSQL& u)
{
    QStringList colunas, valores, pares;
    for (const auto& c : kColunasItem) {
        colunas << QLatin1String(c[0]);
        valores << QStringLiteral(":") + QString::fromUtf8(c[1]);
        pares << QStringLiteral("%1 = :%2").arg(QLatin1String(c[0]), QString::fromUtf8(c[1]));
    }
    // The key, the order number and the creation user and time are added to the insert only. The
    // update leaves them out, so changing an item keeps its original creator and date.
    u.InsertSQL().setLines({QStringLiteral("INSERT INTO TORVA_PEC.ITEM_ORDEM_COMPRA_GADO (") + colunas.join(QStringLiteral(", "))
                                + QStringLiteral(", ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, USUARIO_CRIACAO, DATA_CRIACAO)"),
                            QStringLiteral("VALUES (") + valores.join(QStringLiteral(", "))
                                + QStringLiteral(", :ID_ITEM_ORDEM_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO, :USUARIO_CRIACAO, :DATA_CRIACAO)")});
    // Update and delete find the row by the OLD_ parameter, the key as it was read, not by a value
    // that may have been edited.
    u.ModifySQL().setLines({QStringLiteral("UPDATE TORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET ") + pares.join(QStringLiteral(", ")),
                            QStringLiteral(" WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO")});
    u.DeleteSQL().setLines({QStringLiteral("DELETE FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO"),
                            QStringLiteral(" WHERE ID_ITEM_ORDEM_COMPRA_GADO = :OLD_ID_ITEM_ORDEM_COMPRA_GADO")});
}

// Weight and price show four decimals, the reference value and commission rate two. A field the
// query does not have is passed over.
void FormatosItens(cg::Query& q)
{
    for (const QString& c : {kPeso, kValor})
        if (cg::Field* f = q.FindField(c))
            f->setDisplayFormat(QStringLiteral("##,###,##0.0000"));
    for (const QString& c : {kPauta, QStringLiteral("ALIQUOTA_COMISSAO")})
        if (cg::Field* f = q.FindField(c))
            f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
}

// Amounts, species, breed number and rate stay QVariant, so null remains different from zero for
// the later checks. The two numeric ids do not: a null id becomes 0, which VerificaItem treats as
// an item not yet stored.
ItemOrdemCompra ItemDoRegistro(cg::Query& q)
{
    const auto v = [&](const QString& c) { return q.FieldByName(c).Value(); };
    ItemOrdemCompra i;
    i.idItem = qint64(v(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).toDouble());
    i.idOrdem = qint64(v(QStringLiteral("ID_ORDEM_COMPRA_GADO")).toDouble());
    i.idEspecie = v(kCodigo);
    i.especie = v(kEspecie).toString();
    i.codigoRaca = q.FieldByName(QStringLiteral("CODIGO_RACA")).AsString();
    i.idRaca = v(QStringLiteral("ID_RACA"));
    i.quantidade = v(kQuantidade);
    i.pesoMedio = v(kPeso);
    i.valorArroba = v(kValor);
    i.valorPauta = v(kPauta);
    i.formaPagamento = v(QStringLiteral("FORMA_PAGAMENTO")).toString();
    i.situacao = v(QStringLiteral("SITUACAO")).toString();
    i.descricaoSituacao = v(QStringLiteral("DESCRICAO_SITUACAO")).toString();
    i.aliquotaComissao = v(QStringLiteral("ALIQUOTA_COMISSAO"));
    i.justificativa = v(QStringLiteral("JUSTIFICATIVA")).toString();
    i.observacao = v(QStringLiteral("OBSERVACAO")).toString();
    i.usuarioCriacao = v(QStringLiteral("USUARIO_CRIACAO")).toString();
    i.dataCriacao = v(QStringLiteral("DATA_CRIACAO")).toDateTime();
    return i;
}

// Carries back to the dataset values that VerificaItem may have filled in or converted. The typed
// species, quantity and weight are not written back.
void PoeItemNoRegistro(const ItemOrdemCompra& i, cg::Query& q)
{
    const auto poe = [&](const QString& c, const QVariant& v) {
        cg::Field& f = q.FieldByName(c);
        // The field is left alone when it already holds the value, so an unchanged field is not
        // assigned again.
        if (f.Value() != v)
            f.setValue(v);
    };
    poe(QStringLiteral("ID_RACA"), i.idRaca);
    poe(kPauta, i.valorPauta);
    poe(kValor, i.valorArroba);
    poe(QStringLiteral("SITUACAO"), i.situacao);
    poe(QStringLiteral("DESCRICAO_SITUACAO"), i.descricaoSituacao);
    poe(QStringLiteral("ALIQUOTA_COMISSAO"), i.aliquotaComissao);
}

// Items come in the order of their key, as the SQL sorts them. An order without items gives an
// empty list.
std::vector<ItemOrdemCompra> LeItensOrdem(qint64 idOrdem)
{
    auto q = consulta(SqlItensOrdemCompra());
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->Open();
    std::vector<ItemOrdemCompra> itens;
    for (; !q->Eof(); q->Next())
        itens.push_back(ItemDoRegistro(*q));
    return itens;
}

// A code outside the table, an empty one included, falls to "Ag. Liberação", so an unknown
// situation reads as waiting for release rather than as Ok.
QString DescricaoSituacaoItem(const QString& s)
{
    static const struct {
        const char *codigo, *descricao;
    } d[] = {{"O", "Ok"}, {"L", "Liberado"}, {"A", "Ag. Liberação"},
             {"PO", "Preço Ok"}, {"DM", "Preço Dentro da Margem"}, {"AM", "Preço Acima da Margem"}};
    for (const auto& e : d)
        if (s == QLatin1String(e.codigo))
            return QString::fromUtf8(e.descricao);
    return QStringLiteral("Ag. Liberação");
}

// ---- Price check -----------------------------------------------------------------------------------

PrecoClassificado ClassificaPrecoTabela(double p, double b, double m)
{
    // The limits are inclusive and this check never refuses. With base 200 and margin 10, a price
    // of 200 gives PO, 200.01 to 210 give DM and 210.01 gives AM.
    if (p <= b)
        return {std::nullopt, QStringLiteral("PO")};
    if (p <= b + m)
        return {std::nullopt, QStringLiteral("DM")};
    return {std::nullopt, QStringLiteral("AM")};
}

// Takes quota and release as plain values and reads no database. With a quota of 200 and a release
// of 210, a price of 198 gives O and 205 gives L; 215 is refused under method "G" and marked A
// under any other method.
PrecoClassificado ClassificaPrecoCota(double p, const QString& forma, const QString& metodo, const CotaDia& cota,
                                      std::optional<double> liberado)
{
    const bool avista = forma == QLatin1String("VI");
    const double quota = avista ? cota.avista : cota.aprazo;
    // A release replaces the quota as the limit, it is not added to it. Without one the quota
    // itself is the limit.
    const double limite = liberado.value_or(quota);
    // The mark compares with the quota, not with the limit: L records that the price passed only
    // thanks to a release.
    const QString marca = p > quota ? QStringLiteral("L") : QStringLiteral("O");
    // Method "G" is the strict one: it refuses the save and names the permitted value. There a
    // missing quota refuses even when a release exists.
    if (metodo == QLatin1String("G")) {
        if (!cota.existe)
            return {aviso(QStringLiteral("Não existe Cota para esta data! ")), {}};
        if (p > limite)
            return {aviso((avista ? QStringLiteral("Valor ultrapassa a Cota! O Valor à Vista permitido é ")
                                  : QStringLiteral("Valor ultrapassa a Cota! O Valor à Prazo permitido é "))
                          + cg::formatFloat(QStringLiteral("###,###0.00"), limite)),
                    {}};
        return {std::nullopt, marca};
    }
    // Under other methods the item may still be saved, but a missing quota or an exceeded limit
    // leaves it in situation A.
    if (!cota.existe || p > limite)
        return {std::nullopt, QStringLiteral("A")};
    return {std::nullopt, marca};
}

namespace {

// Looks for a release for exactly this company, order, species, payment form and quota date. When
// there are several, the one with the highest key wins, because only the first row is read.
std::optional<double> liberacaoItem(const OrdemItens& o, double idEspecie, const QString& forma)
{
    auto q = consulta({QStringLiteral("SELECT L.VALOR_ARROBA_LIBERADO FROM TORVA_PEC.LIBERACAO_COTA L"),
                       QStringLiteral(" WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA AND L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral("   AND L.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND L.FORMA_PAGAMENTO = :FORMA_PAGAMENTO"),
                       QStringLiteral("   AND L.DATA_VENCIMENTO = :DATA"),
                       QStringLiteral(" ORDER BY L.ID_LIBERACAO_COTA DESC")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(o.empresa);
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(o.idOrdem));
    q->ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(idEspecie);
    q->ParamByName(QStringLiteral("FORMA_PAGAMENTO")).setAsString(forma);
    q->ParamByName(QStringLiteral("DATA")).setAsDate(o.dataCota());
    q->Open();
    // A release row with a null value counts as no release. Read as a number it would become a
    // limit, and no longer leave the quota in force.
    if (q->IsEmpty() || q->Fields(0).IsNull())
        return std::nullopt;
    return q->Fields(0).AsFloat();
}

// The order's negotiated row of a species: table value, margin, negotiated value.
struct Negociado {
    double tabela = 0, margem = 0, negociado = 0;
};
// Table and negotiated values come from the order's own row, the margin from the price table item
// it points to. Null amounts become 0, while no row at all gives nothing, which callers turn into
// a refusal. With several rows the one with the lowest key is used.
std::optional<Negociado> negociadoEspecie(qint64 idOrdem, double idEspecie)
{
    auto q = consulta({QStringLiteral("SELECT NVL(N.VALOR_TABELA, 0), NVL(T.VALOR_MARGEM_NEGOCIACAO, 0), NVL(N.VALOR_NEGOCIADO, 0)"),
                       QStringLiteral("  FROM TORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N"),
                       QStringLiteral("  JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM T ON T.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM"),
                       QStringLiteral(" WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND T.ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
                       QStringLiteral(" ORDER BY N.ID_PRECO_ORIGINACAO_ITEM_OC")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(idEspecie);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return Negociado{q->Fields(0).AsFloat(), q->Fields(1).AsFloat(), q->Fields(2).AsFloat()};
}

// Shared by the check at save and by the check on leaving the species field, so the user reads the
// same words in both places.
const QString kSemNegociado = QStringLiteral("Atenção! Espécie não informada em \"Preços Negociados\"");

// Step 12: the price situation of the item by VALIDAR_COTA_OC.
std::optional<cg::Refusal> verificaPreco(ItemOrdemCompra& item, const OrdemItens& o, double especie, double preco)
{
    // Three sources can judge the price. Mode 2 with informarPrecoTabelaOc 0 uses the price table
    // linked to the order; mode 2 with 1 uses the order's negotiated row; mode 1 uses the day's
    // quota and any release. In any other combination the item keeps the situation it came with,
    // and only its description is set again.
    if (o.validarCotaOc == 2 && o.informarPrecoTabelaOc == 0) {
        auto q = consulta({QStringLiteral("SELECT NVL(VALOR_BASE, 0), NVL(VALOR_MARGEM_NEGOCIACAO, 0) FROM TORVA_PEC.PRECO_ORIGINACAO_ITEM"),
                           QStringLiteral(" WHERE ID_PRECO_ORIGINACAO = :ID_PRECO_ORIGINACAO AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO")});
        q->ParamByName(QStringLiteral("ID_PRECO_ORIGINACAO")).setAsFloat(o.idPrecoOriginacao);
        q->ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(especie);
        q->Open();
        if (q->IsEmpty())
            return aviso(QStringLiteral("Atenção! Espécie %1-%2 não localizada na Tabela de Preço Originação %3 - %4")
                             .arg(texto(item.idEspecie), item.especie, QString::number(qint64(o.idPrecoOriginacao)),
                                  o.descricaoPrecoOriginacao));
        item.situacao = ClassificaPrecoTabela(preco, q->Fields(0).AsFloat(), q->Fields(1).AsFloat()).situacao;
    } else if (o.validarCotaOc == 2 && o.informarPrecoTabelaOc == 1) {
        const std::optional<Negociado> n = negociadoEspecie(o.idOrdem, especie);
        if (!n)
            return aviso(kSemNegociado);
        item.situacao = ClassificaPrecoTabela(preco, n->tabela, n->margem).situacao;
    } else if (o.validarCotaOc == 1) {
        const CotaDia cota = LeCota(o.dataCota(), o.empresa, especie, o.uf);
        const PrecoClassificado c =
            ClassificaPrecoCota(preco, item.formaPagamento, o.validarCotaMetodo, cota, liberacaoItem(o, especie, item.formaPagamento));
        // The item's situation is assigned only after this test, since a refused classification
        // carries an empty one.
        if (c.recusa)
            return c.recusa;
        item.situacao = c.situacao;
    }
    // PO, DM and AM arise only from the two table checks, so only these need the full list of
    // descriptions. Elsewhere everything but O and L reads as waiting for release.
    if (o.validarCotaOc == 2 && (o.informarPrecoTabelaOc == 0 || o.informarPrecoTabelaOc == 1))
        item.descricaoSituacao = DescricaoSituacaoItem(item.situacao);
    else
        item.descricaoSituacao = item.situacao == QLatin1String("O")   ? QStringLiteral("Ok")
                                 : item.situacao == QLatin1String("L") ? QStringLiteral("Liberado")
                                                                       : QStringLiteral("Ag. Liberação");
    return std::nullopt;
}

} // namespace

// ---- Save and delete -------------------------------------------------------------------------------

bool habilitaBotaoInclui(const OrdemItens& o)
{
    return regraHabilitaBotaoInclui(o.situacao, o.validarCotaOc, o.validarEspecieNegociadaOc);
}

// Works on the item in place and stops at the first refusal, so a refused item may already carry a
// new species name, breed number or price situation. GravaItem and AtualizaComissaoItens therefore
// pass a copy and drop it on refusal. `anterior` is empty for a new item. The order of the checks
// decides which message the user sees first.
std::optional<cg::Refusal> VerificaItem(ItemOrdemCompra& item, const std::optional<ItemOrdemCompra>& anterior,
                                        const OrdemItens& o, const ContextoItem& contexto)
{
    // 1.
    const TComissaoEspecie comissao = ComissaoEspecie(o.codigoAssessor);
    // 2 to 6: blank fields, the breed first.
    if (item.codigoRaca.trimmed().isEmpty())
        return aviso(QStringLiteral("ATENÇÃO: Raça não informada! "), QStringLiteral("DBEdit5"));
    if (vazio(item.idEspecie))
        return aviso(QStringLiteral("ATENÇÃO: Espécie não informada! "), QStringLiteral("DBEdit1"));
    if (vazio(item.quantidade))
        return aviso(QStringLiteral("ATENÇÃO: Quantidade não informada! "), QStringLiteral("DBEdit2"));
    if (vazio(item.pesoMedio))
        return aviso(QStringLiteral("ATENÇÃO: Média de peso não informada! "), QStringLiteral("DBEdit3"));
    if (vazio(item.valorArroba))
        return aviso(QStringLiteral("ATENÇÃO: Valor unitário não informado! "), QStringLiteral("DBEditValorUnitario"));
    // The fields are known not to be blank here, but their text may still not be a number.
    // Quantity, weight and price are refused right below; breed and species are kept empty and
    // refused after the query as not registered.
    const std::optional<double> codigoRaca = numero(item.codigoRaca);
    const std::optional<double> especie = numero(item.idEspecie);
    const std::optional<double> quantidade = numero(item.quantidade);
    const std::optional<double> peso = numero(item.pesoMedio);
    const std::optional<double> preco = numero(item.valorArroba);
    // Text that is not a number is no breed, species or amount.
    if (!quantidade)
        return aviso(QStringLiteral("ATENÇÃO: Quantidade não informada! "), QStringLiteral("DBEdit2"));
    if (!peso)
        return aviso(QStringLiteral("ATENÇÃO: Média de peso não informada! "), QStringLiteral("DBEdit3"));
    if (!preco)
        return aviso(QStringLiteral("ATENÇÃO: Valor unitário não informado! "), QStringLiteral("DBEditValorUnitario"));
    // 7, 8, 10: breed and species read by their bound numbers.
    auto r = consulta({QStringLiteral("SELECT (SELECT MIN(R.ID_RACA) FROM TORVA_PEC.RACA R WHERE R.CODIGO_RACA = :CODIGO_RACA) ID_RACA,"),
                       QStringLiteral("       (SELECT COUNT(*) FROM TORVA_PEC.RACA R WHERE R.CODIGO_RACA = :CODIGO_RACA) RACAS,"),
                       QStringLiteral("       (SELECT E.DESCRICAO FROM TORVA_PEC.ESPECIE_GADO E WHERE E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO) ESPECIE,"),
                       QStringLiteral("       (SELECT COUNT(*) FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
                       QStringLiteral("         WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
                       QStringLiteral("           AND I.ID_ITEM_ORDEM_COMPRA_GADO <> :ID_ITEM AND :ID_ITEM > 0) REPETIDAS,"),
                       QStringLiteral("       (SELECT MAX(P.VALOR) FROM TORVA_PEC.PAUTA_COMPRA_GADO P"),
                       QStringLiteral("         WHERE P.UF = :UF AND P.ID_ESPECIE_GADO = :ID_ESPECIE_GADO) PAUTA,"),
                       QStringLiteral("       (SELECT COUNT(*) FROM TORVA_PEC.CLASSIFICACAO_PESAGEM C"),
                       QStringLiteral("         WHERE C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA) CLASSES"),
                       QStringLiteral("  FROM DUAL")});
    // The -1 only lets the query run when the code is not a number. The tests on the optional
    // values below refuse such a code whatever the query finds.
    r->ParamByName(QStringLiteral("CODIGO_RACA")).setAsFloat(codigoRaca.value_or(-1));
    r->ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(especie.value_or(-1));
    r->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(o.idOrdem));
    // A new item counts every item of the species; the item itself is never counted.
    r->ParamByName(QStringLiteral("ID_ITEM")).setAsFloat(item.idItem > 0 ? double(item.idItem) : 0.5);
    r->ParamByName(QStringLiteral("UF")).setAsString(o.uf);
    r->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(o.empresa);
    r->Open();
    const auto f = [&](const char* c) -> cg::Field& { return r->FieldByName(QLatin1String(c)); };
    if (!codigoRaca || f("RACAS").AsInteger() == 0)
        return aviso(QStringLiteral("Atenção: Raça não cadastrada!"), QStringLiteral("DBEdit5"));
    if (!especie || f("ESPECIE").IsNull())
        return aviso(QStringLiteral("Atenção: Espécie não cadastrada!"), QStringLiteral("DBEdit1"));
    // The name is taken from the species table, so the audit text and messages show the registered
    // description and not what the caller sent.
    item.especie = f("ESPECIE").AsString();
    // 9.
    const bool mudouEspecie = !anterior || numero(anterior->idEspecie) != especie;
    // REPETIDAS was counted with 0.5 as the number of a new item: it passes the "> 0" condition
    // and equals no whole key, so every stored item counts. The test applies only when the species
    // is new or changed, so an item whose species already repeats can still be edited in its other
    // fields.
    if (mudouEspecie && f("REPETIDAS").AsInteger() > 0)
        return cg::Refusal::error(QStringLiteral("Atenção: A espécie informada já foi cadastrada para esta ordem de compra."),
                                  QStringLiteral("DBEdit1"));
    // 10, 11.
    item.idRaca = f("ID_RACA").Value();
    // Without a reference value for the state and species, the item keeps the one it had.
    if (!f("PAUTA").IsNull())
        item.valorPauta = f("PAUTA").AsFloat();
    // 12, 13.
    if (auto recusa = verificaPreco(item, o, *especie, *preco))
        return recusa;
    // 15. (The discount rows of step 14 are written with the item.)
    if (contexto.justificativaVisivel && !contexto.liberandoFaturamento && item.justificativa.trimmed().isEmpty())
        return aviso(QStringLiteral("É necessário informar uma Justificativa para a inclusão do item!"), QStringLiteral("mmJustificativa"));
    // 16.
    if (f("CLASSES").AsInteger() == 0)
        return aviso(QStringLiteral("Atenção! Não existe classificação pesagem para a Espécie Informada!"));
    // 17.
    if (comissao.utiliza == 1 && vazio(item.aliquotaComissao)) {
        // Reached only when the rate is blank. A rate of 0 is not blank and stays, which
        // AtualizaComissaoItens relies on when it sets 0 for an adviser without commission.
        try {
            item.aliquotaComissao = aliquotaComissaoEspecie(comissao.idEspecieComissao, int(*especie));
        } catch (const cg::Error& e) {
            return aviso(e.message());
        }
    }
    // Typed text is replaced by the parsed numbers only after every check has passed, so the
    // statements and the audit text receive doubles.
    item.idEspecie = *especie;
    item.quantidade = *quantidade;
    item.pesoMedio = *peso;
    item.valorArroba = *preco;
    return std::nullopt;
}

QString TextoAuditoriaItem(const ItemOrdemCompra& i)
{
    // Weight and price use the four-decimal format of the items dataset. The quantity has no fixed
    // format and shows only the decimals it has.
    const QString formato = QStringLiteral("##,###,##0.0000");
    return QStringLiteral("Espécie: ") + i.especie + QStringLiteral(" - Quantidade: ") + texto(i.quantidade)
         + QStringLiteral(" - Peso: ") + texto(i.pesoMedio, formato) + QStringLiteral(" - Valor: ") + texto(i.valorArroba, formato);
}

namespace {

// Writes the item (insert or update by key) with the dataset's own statements.
void escreveItem(ItemOrdemCompra& i, bool novo)
{
    cg::UpdateSQL upd;
    PreparaAtualizacaoItens(upd);
    if (novo) {
        // The key, user and server time are put into the caller's item, so after the save the
        // caller's copy holds the values that were stored.
        i.idItem = qint64(ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO")));
        i.usuarioCriacao = UsuarioBanco();
        i.dataCriacao = DataHoraServidor();
    }
    auto q = consulta(novo ? upd.InsertSQL().Lines() : upd.ModifySQL().Lines());
    // The two statements do not have the same parameters: the update lacks the creation fields and
    // the insert lacks the OLD_ key. Names not found are skipped, so one list of assignments
    // serves both.
    const auto poe = [&](const QString& nome, const QVariant& v) {
        if (cg::Param* p = q->ParamsList().FindParam(nome))
            p->setValue(v);
    };
    // An empty remark or justification is stored as null.
    const auto nulo = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    poe(kCodigo, i.idEspecie);
    poe(kQuantidade, i.quantidade);
    poe(kPeso, i.pesoMedio);
    poe(kValor, i.valorArroba);
    poe(QStringLiteral("OBSERVACAO"), nulo(i.observacao));
    poe(QStringLiteral("FORMA_PAGAMENTO"), i.formaPagamento);
    poe(kPauta, i.valorPauta);
    poe(QStringLiteral("ID_RACA"), i.idRaca);
    poe(QStringLiteral("SITUACAO"), i.situacao);
    poe(QStringLiteral("ALIQUOTA_COMISSAO"), i.aliquotaComissao);
    poe(QStringLiteral("JUSTIFICATIVA"), nulo(i.justificativa));
    poe(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"), double(i.idItem));
    poe(QStringLiteral("OLD_ID_ITEM_ORDEM_COMPRA_GADO"), double(i.idItem));
    poe(QStringLiteral("ID_ORDEM_COMPRA_GADO"), double(i.idOrdem));
    poe(QStringLiteral("USUARIO_CRIACAO"), i.usuarioCriacao);
    poe(QStringLiteral("DATA_CRIACAO"), i.dataCriacao);
    q->ExecSQL();
}

} // namespace

// Must run after the item has been written, because CalculaTotais receives only the order number
// and not the item. GravaItem calls it inside its own EmTransacao, so the one here is then nested.
TotaisOrdem GravaDependentesItem(const ItemOrdemCompra& item, const std::optional<ItemOrdemCompra>& anterior, const OrdemItens& o)
{
    TotaisOrdem totais;
    EmTransacao([&] {
        const std::optional<double> especie = numero(item.idEspecie);
        const std::optional<double> antiga = anterior ? numero(anterior->idEspecie) : std::nullopt;
        // Discount rows follow the species, not the item's amounts. Changing species 3 to 5
        // removes the rows of 3 and inserts those of 5; a new item of 5 only inserts; changing
        // just the weight touches nothing, so existing rows stay as they are.
        if (o.controleDesconto == 1 && especie && antiga != especie) {
            if (antiga)
                excluiTabelaDescontoEspecie(item.idItem, o.idOrdem, *antiga, o.empresa);
            insereTabelaDescontoEspecie(o.idOrdem, *especie, o.empresa);
        }
        // The item as it was, once it is changed.
        if (anterior)
            GravaLogAuditoria(TextoAuditoriaItem(*anterior), QStringLiteral("update"), kFormulario);
        totais = CalculaTotais(o.idOrdem);
    });
    return totais;
}

// The item is taken by value, so the caller's copy is untouched and the completed one comes back
// in the result. A refusal returns before anything is written, with `recusa` set and no item in
// the result.
ResultadoItem GravaItem(ItemOrdemCompra item, const std::optional<ItemOrdemCompra>& anterior, const ContextoItem& contexto)
{
    ResultadoItem r;
    const OrdemItens o = LeOrdemItens(item.idOrdem);
    if ((r.recusa = VerificaItem(item, anterior, o, contexto)))
        return r;
    EmTransacao([&] {
        escreveItem(item, !anterior);
        r.totais = GravaDependentesItem(item, anterior, o);
    });
    // Set only once EmTransacao has returned; an exception inside it leaves the function and no
    // result reports the item as saved.
    r.gravado = true;
    r.item = item;
    return r;
}

ResultadoItem ExcluiItem(qint64 idItem, cg::Questions& perguntas)
{
    ResultadoItem r;
    auto q = consulta(SqlItensOrdemCompra());
    // Swaps the order filter for a filter on the item's own key. The parameter keeps its old name,
    // so ID_ORDEM_COMPRA_GADO carries the item number in this one query.
    q->SQL().setLine(q->SQL().Count() - 2, QStringLiteral(" WHERE I.ID_ITEM_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"));
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idItem));
    q->Open();
    // An item that is already gone and a "no" to the question return the same result: nothing
    // saved and no refusal. The caller can tell neither from the other.
    if (q->IsEmpty())
        return r;
    const ItemOrdemCompra item = ItemDoRegistro(*q);
    if (!perguntas.confirm(QStringLiteral("Deseja excluir registro?")))
        return r;
    const OrdemItens o = LeOrdemItens(item.idOrdem);
    // The audit text is built from the item read before the question. Discount rows go before the
    // item, and the totals are calculated last so that they no longer include it.
    EmTransacao([&] {
        GravaLogAuditoria(TextoAuditoriaItem(item), QStringLiteral("update"), kFormulario);
        if (o.controleDesconto == 1)
            excluiTabelaDescontoEspecie(item.idItem, o.idOrdem, item.idEspecie.toDouble(), o.empresa);
        cg::UpdateSQL upd;
        PreparaAtualizacaoItens(upd);
        auto apaga = consulta(upd.DeleteSQL().Lines());
        apaga->ParamByName(QStringLiteral("OLD_ID_ITEM_ORDEM_COMPRA_GADO")).setAsFloat(double(item.idItem));
        apaga->ExecSQL();
        r.totais = CalculaTotais(o.idOrdem);
    });
    r.gravado = true;
    r.item = item;
    return r;
}

// ---- Rules ---------------------------------------------------------------------------------------

TravasItem TravasDialogoItem(const OrdemItens& o, bool inserindo, const QString& justificativa, const TComissaoEspecie& comissao)
{
    TravasItem t;
    const bool inclui = habilitaBotaoInclui(o);
    t.comissaoVisivel = comissao.utiliza == 1;
    // Never locked while inserting. An existing item is locked when the order is in modification,
    // or when items may be included and the negotiated-species check is off (0).
    t.travaChave = (!inserindo && o.emModificacao()) || (inclui && o.validarEspecieNegociadaOc == 0 && !inserindo);
    // The rate can be edited only when the adviser uses commission, the adviser's setting permits
    // changing it and the key fields are not locked.
    t.comissaoHabilitada = !t.travaChave && comissao.utiliza == 1 && comissao.permite_alterar_aliquota == 1;
    // Shown for a new item, or for an existing one that already has a justification, and in both
    // cases only while items may be included. The dialog height on the next line follows it.
    t.justificativaVisivel = inclui && (!justificativa.trimmed().isEmpty() || inserindo);
    t.altura = t.justificativaVisivel ? 344 : 256;
    // In this mode SaidaEspecieItem fills in the price from the negotiated row, so it is not typed
    // by hand.
    t.precoHabilitado = !(o.validarCotaOc == 2 && o.informarPrecoTabelaOc == 1);
    return t;
}

std::optional<cg::Refusal> VerificaAcaoItem(const OrdemItens& o)
{
    return validarLoteEncerradoComNegociacaoOC(o.idOrdem, o.validarEspecieNegociadaOc);
}

// False in just one case: the caller had inclusion enabled but the rule, evaluated now, no longer
// allows it.
bool ExigeValidacaoAlteracao(const OrdemItens& o, bool incluiHabilitado) { return !incluiHabilitado || habilitaBotaoInclui(o); }

// Answers the moment the user leaves the species field and only proposes values; nothing is
// stored. `limpa` asks for the field to be cleared, and an optional value left empty means there
// is nothing to propose.
SaidaEspecie SaidaEspecieItem(const QVariant& idEspecie, const QVariant& aliquotaAtual, const OrdemItens& o,
                              const TComissaoEspecie& comissao)
{
    SaidaEspecie s;
    const std::optional<double> especie = numero(idEspecie);
    // Zero is treated like no species: the field is cleared without a message.
    if (!especie || *especie == 0) {
        s.limpa = true;
        return s;
    }
    auto q = consulta({QStringLiteral("SELECT DESCRICAO, NVL(ATIVO, 1) ATIVO FROM TORVA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID")});
    q->ParamByName(QStringLiteral("ID")).setAsFloat(*especie);
    q->Open();
    s.descricao = q->Fields(0).AsString();
    // A null ATIVO counts as active, so only an explicit 0 refuses the species. The description is
    // set before this test because the message uses it.
    if (!q->IsEmpty() && q->Fields(1).AsInteger() == 0) {
        s.limpa = true;
        s.recusa = cg::Refusal::information(QStringLiteral("Atenção! Esta espécie ") + s.descricao
                                                + QStringLiteral(" está inativado no sistema!"),
                                            QStringLiteral("DBEdit1"));
        return s;
    }
    const std::optional<double> aliquota = numero(aliquotaAtual);
    // Here a rate of 0 is looked up again like a blank one, unlike in VerificaItem, where 0 is
    // kept.
    if (comissao.utiliza == 1 && (!aliquota || *aliquota == 0)) {
        try {
            s.aliquotaComissao = aliquotaComissaoEspecie(comissao.idEspecieComissao, int(*especie));
        } catch (const cg::Error& e) {
            s.recusa = aviso(e.message(), QStringLiteral("DBEdit1"));
            return s;
        }
    }
    if (o.validarCotaOc == 2 && o.informarPrecoTabelaOc == 1) {
        const std::optional<Negociado> n = negociadoEspecie(o.idOrdem, *especie);
        if (!n) {
            s.recusa = aviso(kSemNegociado, QStringLiteral("DBEdit1"));
            return s;
        }
        // Replaces the price with the negotiated one, which is 0 when the row exists but its
        // negotiated value is null.
        s.valorArroba = n->negociado;
    }
    return s;
}

// ---- Commission refresh ---------------------------------------------------------------------------

ResultadoComissao AtualizaComissaoItens(qint64 idOrdem, int& assessorAnterior)
{
    // Recalculates the rate of every item after the order's adviser changed. `assessorAnterior` is
    // the caller's memory of the last adviser handled and is what prevents repeated work on each
    // call.
    ResultadoComissao r;
    const OrdemItens o = LeOrdemItens(idOrdem);
    const TComissaoEspecie comissao = ComissaoEspecie(o.codigoAssessor);
    // Set before the early returns, so the caller can show or hide the column even when no item is
    // updated.
    r.colunaVisivel = comissao.utiliza == 1;
    // The refresh goes on when the order is in modification, or when items may be included and the
    // negotiated-species check is off.
    if (!o.emModificacao() && (!habilitaBotaoInclui(o) || o.validarEspecieNegociadaOc != 0))
        return r;
    // An empty or non-numeric adviser code counts as 0, so two such codes in a row are seen as no
    // change.
    const int assessor = int(cg::tryStrToFloat(o.codigoAssessor).value_or(0));
    if (assessor == assessorAnterior)
        return r;
    // With no items the remembered adviser is left as it was, so items added later still get their
    // refresh on a following call.
    std::vector<ItemOrdemCompra> itens = LeItensOrdem(idOrdem);
    if (itens.empty())
        return r;
    // Every item checked first, as its save would; a refused one leaves all of them as they were.
    std::vector<ItemOrdemCompra> novos;
    for (ItemOrdemCompra item : itens) {
        // The unchanged copy goes in as the previous item. The species is therefore the same on
        // both sides and the duplicate check of VerificaItem does not stop the refresh.
        const ItemOrdemCompra anterior = item;
        // Zero rather than null: a null would count as blank in VerificaItem. It stays as the
        // final rate when the adviser does not use commission.
        item.aliquotaComissao = 0.0;
        if (comissao.utiliza == 1) {
            try {
                item.aliquotaComissao = aliquotaComissaoEspecie(comissao.idEspecieComissao, item.idEspecie.toInt());
            } catch (const cg::Error& e) {
                r.recusa = aviso(e.message());
                return r;
            }
        }
        // Since the full check runs, the price is judged again too, so an item's situation and
        // reference value can change together with its rate.
        if ((r.recusa = VerificaItem(item, anterior, o, {})))
            return r;
        novos.push_back(item);
    }
    // All items are written together and the totals calculated once at the end. Discount rows need
    // no work because no species changed, so escreveItem is called directly, without
    // GravaDependentesItem and its audit entry.
    EmTransacao([&] {
        for (ItemOrdemCompra& item : novos)
            escreveItem(item, false);
        CalculaTotais(idOrdem);
    });
    // Updated only after the writes succeeded. A refused or failed refresh keeps the old adviser
    // and is tried again on the next call.
    assessorAnterior = assessor;
    // Counts every item written, including those whose rate came out the same as before.
    r.alterados = int(novos.size());
    return r;
}
