/*
 * Supplies the slips with their data and their layout. ConsultaRomaneio is the common way to a
 * query: it gets one from ConsultaBanco, binds what the statement names and opens it, and
 * AbrePrincipal uses it for the carcass list. daLinha copies a header row into plain values, so a
 * slip no longer depends on that query's cursor. The layout setting is read in two places, in C++
 * by LayoutRomaneioConfigurado and inside the SQL of SqlPrincipal, and both compare it
 * upper-cased.
 */
#include "slips/core/U_RomaneioContexto.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

namespace {

// An absent column gives an invalid QVariant, for which isNull is true, instead of an error.
// Header queries with different column sets can therefore all fill CabecalhoRomaneio.
QVariant coluna(const cg::Query& q, const QString& nome)
{
    const cg::Field* f = q.FindField(nome);
    return f ? f->Value() : QVariant();
}

} // namespace

CabecalhoRomaneio CabecalhoRomaneio::daLinha(const cg::Query& q)
{
    // These names must match the aliases of the header query, accents and spaces included: a
    // misspelt one raises no error and just leaves its member null.
    CabecalhoRomaneio c;
    c.Lote = coluna(q, QStringLiteral("Lote"));
    c.NUMERO_LOTE = coluna(q, QStringLiteral("NUMERO_LOTE"));
    c.Pecuarista = coluna(q, QStringLiteral("Pecuarista"));
    c.CodigoPecuarista = coluna(q, QStringLiteral("Código Pecuarista"));
    c.PropriedadeRural = coluna(q, QStringLiteral("Propriedade Rural"));
    c.OrdemCompra = coluna(q, QStringLiteral("Ordem Compra"));
    c.Cidade = coluna(q, QStringLiteral("Cidade"));
    c.UF = coluna(q, QStringLiteral("UF"));
    c.Cabecas = coluna(q, QStringLiteral("Cabeças"));
    c.Pesadas = coluna(q, QStringLiteral("Pesadas"));
    c.Sequencia = coluna(q, QStringLiteral("Sequência"));
    c.Curral = coluna(q, QStringLiteral("Curral"));
    c.DATA_INICIO = coluna(q, QStringLiteral("DATA_INICIO"));
    c.DATA_FIM = coluna(q, QStringLiteral("DATA_FIM"));
    c.HORA_INICIO = coluna(q, QStringLiteral("HORA_INICIO"));
    c.HORA_FIM = coluna(q, QStringLiteral("HORA_FIM"));
    c.DATA_ABATE = coluna(q, QStringLiteral("DATA_ABATE"));
    c.Especie = coluna(q, QStringLiteral("Espécie"));
    c.DESCRICAO_DESTINO = coluna(q, QStringLiteral("DESCRICAO_DESTINO"));
    c.OBSERVACOES = coluna(q, QStringLiteral("OBSERVACOES"));
    return c;
}

std::unique_ptr<cg::Query> ConsultaRomaneio(const QStringList& sql, const QVariantMap& parametros, bool abre)
{
    auto q = ConsultaBanco(sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
        cg::Param* achado = q->ParamsList().FindParam(it.key());
        if (!achado)
            continue; // the totals share their parameters; a statement takes those it names
        cg::Param& p = *achado;
        const QVariant& v = it.value();
        // Integer ids are bound as floats too. An untyped null matches no case and goes through
        // setValue as it is, and so do types not listed, such as bool.
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong: p.setAsFloat(v.toDouble()); break;
        case QMetaType::QDate: p.setAsDate(v.toDate()); break;
        case QMetaType::QString: p.setAsString(v.toString()); break;
        default: p.setValue(v); break;
        }
    }
    if (abre)
        q->Open();
    return q;
}

// ---- The carcass list ----------------------------------------------------------------------------

QStringList SqlPrincipal()
{
    // The two halves differ in the slaughter record's join and in where its sequence goes; the
    // configured layout lets exactly one of them return rows.
    const QString campos = QStringLiteral(
        "E.DESCRICAO \"Espécie\", C.CARCACA1 \"Número Carcaça1\", C.PESO1 \"Peso\", C.CARCACA2 \"Número Carcaça2\","
        " C.PESO2 \"Peso2\", C.PESO1 + C.PESO2 \"Total\", ROUND((C.PESO1 + C.PESO2) / 15, 2) \"Peso@\","
        " T.SIGLA, T.DESCRICAO \"Tipificação\", Q.DESCRICAO \"Qualidade\", CL.DESCRICAO \"Classificação\","
        " C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO,"
        " C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO, E.PESAGEM PESAGEM_UNICA,");
    // These are inner joins: a weighing that finds no species, classification, quality or
    // tipificação row is left out of the list and of its numbering.
    const QString juncoes = QStringLiteral(
        "  FROM TORVA_PEC.CARCACA_PESAGEM C"
        "  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"
        "  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM"
        "  JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA"
        "  JOIN TORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO");
    // The COALESCE matters when nothing is configured: NULL <> 'LAYOUT_I' is not true, so both
    // halves would come back empty, while the blank lets the first half answer. MAX brings the
    // setting down to one value if the table has several rows.
    const QString layout = QStringLiteral(
        "COALESCE(UPPER((SELECT MAX(CF.LAYOUT_ROMANEIO_ORDEM_COMPRA) FROM TORVA.CONFIG_TORVA CF)), ' ')");
    // UNION matches columns by position, so a column added to one half must be added to the other;
    // those put in campos reach both. "Item" is numbered outside the union, in the same order as
    // the final sort, so it runs 1, 2, 3 down the list. "Peso@" is the total in arrobas of 15 kg:
    // 165 + 165 gives 330 and 22.00.
    return {
        QStringLiteral("SELECT /*PRG# 3362*/ ROW_NUMBER() OVER (ORDER BY X.ID_CARCACA_PESAGEM) \"Item\", X.*"),
        QStringLiteral("  FROM (SELECT DISTINCT ") + campos,
        QStringLiteral("               0 \"Sequência Abate\", RA.SEQUENCIA_ABATE SEQUENCIA_ABATE_REGISTRO"),
        QStringLiteral("        ") + juncoes,
        QStringLiteral("          LEFT JOIN TORVA_PEC.REGISTRO_ABATE RA ON RA.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM"),
        QStringLiteral("         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND ") + layout + QStringLiteral(" <> 'LAYOUT_I'"),
        QStringLiteral("        UNION"),
        QStringLiteral("        SELECT DISTINCT ") + campos,
        QStringLiteral("               R.SEQUENCIA_ABATE \"Sequência Abate\", 0 SEQUENCIA_ABATE_REGISTRO"),
        QStringLiteral("        ") + juncoes,
        QStringLiteral("          JOIN TORVA_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM"),
        QStringLiteral("         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND ") + layout + QStringLiteral(" = 'LAYOUT_I') X"),
        QStringLiteral(" ORDER BY X.ID_CARCACA_PESAGEM"),
    };
}

std::unique_ptr<cg::Query> AbrePrincipal(double idLote)
{
    return ConsultaRomaneio(SqlPrincipal(), {{QStringLiteral("ID_LOTE_ABATE"), idLote}});
}

// ---- Layout of the print button --------------------------------------------------------------------

LayoutRomaneio EscolheLayoutRomaneio(const QVariant& valor)
{
    static const struct {
        const char* nome;
        LayoutRomaneio layout;
    } layouts[] = {
        {"LAYOUT_G", LayoutRomaneio::G}, {"LAYOUT_H", LayoutRomaneio::H}, {"LAYOUT_I", LayoutRomaneio::I},
        {"LAYOUT_J", LayoutRomaneio::J}, {"LAYOUT_K", LayoutRomaneio::K}, {"LAYOUT_L", LayoutRomaneio::L},
        {"LAYOUT_M", LayoutRomaneio::M}, {"LAYOUT_N", LayoutRomaneio::N},
    };
    // Nothing is trimmed: "layout_g" finds G, but a value with a leading blank falls to the
    // default slip, as a null does.
    const QString texto = valor.isNull() ? QString() : valor.toString().toUpper();
    for (const auto& l : layouts)
        if (texto == QLatin1String(l.nome))
            return l.layout;
    return LayoutRomaneio::Pesagem;
}

int ColunasLayoutRomaneio(LayoutRomaneio layout) { return layout == LayoutRomaneio::G ? 80 : 90; }

LayoutRomaneio LayoutRomaneioConfigurado()
{
    return EscolheLayoutRomaneio(LeConfiguracao(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")));
}
