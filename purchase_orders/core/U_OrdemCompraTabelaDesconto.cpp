/*
 * Copies rows of TABELA_DESCONTO into ORDEM_COMPRA_TABELA_DESCONTO for one order, removes them by
 * species and changes their percentage. sqlCandidatos decides which rows an order still lacks and
 * filtra binds its parameters. The copy by species wraps that select in a single INSERT, while the
 * copy by filter lists the ids, asks the user and then inserts row by row. The two species
 * routines open no transaction of their own, whereas the filter copy and the percentage change
 * write inside EmTransacao. The other functions supply the query texts, display formats and
 * descriptions.
 */
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Questions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSQL.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

namespace {

// A field the query does not have at the time of the call is skipped without an error.
void formata(cg::Query& q, const char* campo, const QString& formato)
{
    if (cg::Field* f = q.FindField(QLatin1String(campo)))
        f->setDisplayFormat(formato);
}

// The company rows the order lacks, of the filter's values (0 matches all).
QStringList sqlCandidatos(const QString& colunas)
{
    // The species comes from the weighing class, hence the join. NOT EXISTS compares
    // ID_TABELA_DESCONTO alone, so a row whose percentage was edited in the order still counts as
    // present and is not copied again. The text ends without ORDER BY because each caller appends
    // its own.
    return {QStringLiteral("SELECT %1").arg(colunas),
            QStringLiteral("  FROM TORVA_PEC.TABELA_DESCONTO T"),
            QStringLiteral("  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM"),
            QStringLiteral(" WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            QStringLiteral("   AND (:ID_ESPECIE_GADO = 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"),
            QStringLiteral("   AND (:ID_CLASSIFICACAO_PESAGEM = 0 OR T.ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM)"),
            QStringLiteral("   AND (:ID_TIPIFICACAO_GADO = 0 OR T.ID_TIPIFICACAO_GADO = :ID_TIPIFICACAO_GADO)"),
            QStringLiteral("   AND (:ID_QUALIDADE_CARCACA = 0 OR T.ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA)"),
            QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O"),
            QStringLiteral("                    WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("                      AND O.ID_TABELA_DESCONTO = T.ID_TABELA_DESCONTO)")};
}

// Binds every parameter of sqlCandidatos, so a parameter added there must be set here too. The ids
// travel as doubles, which hold whole numbers exactly up to 2^53.
void filtra(cg::Query& q, const FiltroTabelaDesconto& f)
{
    // The company has no "match all" value, unlike the four filters below: 0 here would look for
    // company 0.
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(f.codigoEmpresa);
    // Zero and negative values both reach the query as 0, which switches the condition off; 3
    // keeps only the classes of species 3.
    q.ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(f.especie > 0 ? f.especie : 0);
    q.ParamByName(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")).setAsFloat(f.classificacao > 0 ? f.classificacao : 0);
    q.ParamByName(QStringLiteral("ID_TIPIFICACAO_GADO")).setAsFloat(f.tipificacao > 0 ? f.tipificacao : 0);
    q.ParamByName(QStringLiteral("ID_QUALIDADE_CARCACA")).setAsFloat(f.qualidade > 0 ? f.qualidade : 0);
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(f.idOrdem));
}

// The insert of one company row into the order, at the row's percentage.
QStringList sqlInsereLinha()
{
    // The percentage is read from the company row when the insert runs, not when the ids were
    // listed. This statement does not test whether the order already has the row, so it must be
    // given ids that sqlCandidatos returned for the same order.
    return {QStringLiteral("/*PRG# 8968*/"),
            QStringLiteral("INSERT INTO TORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO (ID_OC_TABELA_DESCONTO, ID_TABELA_DESCONTO,"),
            QStringLiteral("       ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO, DATA_CRIACAO, USUARIO_CRIACAO)"),
            QStringLiteral("SELECT TORVA_PEC.SQ_ORDEM_COMPRA_TABELA_DESCONT.NEXTVAL, T.ID_TABELA_DESCONTO, :ID_ORDEM_COMPRA_GADO,"),
            QStringLiteral("       T.PERCENTUAL_DESCONTO, SYSDATE, USER"),
            QStringLiteral("  FROM TORVA_PEC.TABELA_DESCONTO T WHERE T.ID_TABELA_DESCONTO = :ID_TABELA_DESCONTO")};
}

} // namespace

// The percentage is copied, so a later change in the company table leaves the order's row as it
// was. Running it again adds just the rows still lacking. The one order parameter bound by filtra
// serves both the inserted column and the NOT EXISTS test.
void insereTabelaDescontoEspecie(qint64 idOrdem, double idEspecie, double codigoEmpresa)
{
    // Every missing row of the species in one statement, whatever their number.
    QStringList sql{QStringLiteral("INSERT INTO TORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO (ID_OC_TABELA_DESCONTO, ID_TABELA_DESCONTO,"),
                    QStringLiteral("       ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO, DATA_CRIACAO, USUARIO_CRIACAO)"),
                    QStringLiteral("SELECT TORVA_PEC.SQ_ORDEM_COMPRA_TABELA_DESCONT.NEXTVAL, K.ID_TABELA_DESCONTO,"),
                    QStringLiteral("       :ID_ORDEM_COMPRA_GADO, K.PERCENTUAL_DESCONTO, SYSDATE, USER FROM (")};
    sql << sqlCandidatos(QStringLiteral("T.ID_TABELA_DESCONTO, T.PERCENTUAL_DESCONTO"));
    // Closes the parenthesis opened by "FROM (" above; the candidate select must stay between the
    // two pieces.
    sql << QStringLiteral(" ORDER BY T.ID_TABELA_DESCONTO) K");
    auto q = ConsultaOrdemCompra(sql);
    filtra(*q, {idOrdem, codigoEmpresa, idEspecie > 0 ? idEspecie : -1, 0, 0, 0});
    q->ExecSQL();
}

// With another item of the same species in the order, NOT EXISTS fails for every row and nothing
// is deleted. Leaving idItem out of that test gives the same result whether the item's own row is
// still stored or already gone. Percentages edited by hand go with the rows, and a later copy
// starts again from the company's values.
void excluiTabelaDescontoEspecie(qint64 idItem, qint64 idOrdem, double idEspecie, double codigoEmpresa)
{
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("DELETE FROM TORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O"),
         QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("   AND O.ID_TABELA_DESCONTO IN (SELECT T.ID_TABELA_DESCONTO FROM TORVA_PEC.TABELA_DESCONTO T"),
         QStringLiteral("         JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM"),
         QStringLiteral("        WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"),
         QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
         QStringLiteral("                    WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("                      AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
         QStringLiteral("                      AND I.ID_ITEM_ORDEM_COMPRA_GADO <> :ID_ITEM_ORDEM_COMPRA_GADO)")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->ParamByName(QStringLiteral("ID_ESPECIE_GADO")).setAsFloat(idEspecie);
    q->ParamByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).setAsFloat(double(idItem));
    q->ExecSQL();
}

// The percentage shown is the order's own copy, while class, typification and quality come from
// the company row. The joins are inner, so a row lacking a match in one of the joined tables is
// not listed. Company 7 is shown as "07 - " and its name.
QStringList SqlTabelaDescontoOrdem()
{
    return {QStringLiteral("SELECT O.ID_OC_TABELA_DESCONTO, O.ID_ORDEM_COMPRA_GADO, O.ID_TABELA_DESCONTO, T.CODIGO_EMPRESA,"),
            QStringLiteral("       lpad(CAST(T.CODIGO_EMPRESA AS text), 2, '0') || ' - ' || EM.RAZAO_SOCIAL DESC_EMPRESA,"),
            QStringLiteral("       T.ID_CLASSIFICACAO_PESAGEM, C.DESCRICAO DESC_CLASSIFICACAO_PESAGEM, C.PESO_INICIAL, C.PESO_FINAL,"),
            QStringLiteral("       C.ID_ESPECIE_GADO, E.DESCRICAO DESC_ESPECIE_GADO, T.ID_TIPIFICACAO_GADO,"),
            QStringLiteral("       TG.DESCRICAO DESC_TIPIFICACAO_GADO, T.ID_QUALIDADE_CARCACA, Q.DESCRICAO DESC_QUALIDADE_CARCACA,"),
            QStringLiteral("       O.PERCENTUAL_DESCONTO, O.DATA_ALTERACAO, O.USUARIO_ALTERACAO, O.DATA_CRIACAO, O.USUARIO_CRIACAO"),
            QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O"),
            QStringLiteral("  JOIN TORVA_PEC.TABELA_DESCONTO T ON T.ID_TABELA_DESCONTO = O.ID_TABELA_DESCONTO"),
            QStringLiteral("  JOIN TORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
            QStringLiteral("  JOIN TORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM"),
            QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO"),
            QStringLiteral("  JOIN TORVA_PEC.TIPIFICACAO_GADO TG ON TG.ID_TIPIFICACAO_GADO = T.ID_TIPIFICACAO_GADO"),
            QStringLiteral("  JOIN TORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = T.ID_QUALIDADE_CARCACA"),
            QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY C.ID_ESPECIE_GADO, T.ID_CLASSIFICACAO_PESAGEM, T.ID_TIPIFICACAO_GADO, T.ID_QUALIDADE_CARCACA")};
}

// Writes nothing but the percentage and the change stamp, with time and user taken from the
// database. The row is found by its OLD_ key, a parameter AlteraPercentualDesconto binds by name,
// so renaming it means changing both.
void PreparaAtualizacaoTabelaDesconto(cg::UpdateSQL& update)
{
    update.ModifySQL().setLines(
        {QStringLiteral("UPDATE TORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO"),
         QStringLiteral("   SET PERCENTUAL_DESCONTO = :PERCENTUAL_DESCONTO, DATA_ALTERACAO = SYSDATE, USUARIO_ALTERACAO = USER"),
         QStringLiteral(" WHERE ID_OC_TABELA_DESCONTO = :OLD_ID_OC_TABELA_DESCONTO")});
}

// Call it once the query has its fields, as formata passes over those it cannot find. Only the
// display changes: a weight shows three decimals and a percentage two, while the stored value
// keeps its precision.
void FormatosTabelaDesconto(cg::Query& q)
{
    formata(q, "PERCENTUAL_DESCONTO", QStringLiteral("##,###,##0.00"));
    formata(q, "PESO_INICIAL", QStringLiteral("##,###,##0.000"));
    formata(q, "PESO_FINAL", QStringLiteral("##,###,##0.000"));
}

// Both limits are accepted: 0 and 100 pass, -0.01 and 100.01 are refused. An empty text is refused
// because it does not convert.
std::optional<cg::Refusal> VerificaPercentualDesconto(const QVariant& percentual)
{
    bool ok = false;
    const double p = percentual.toDouble(&ok);
    // The null test is needed besides ok, since a null numeric variant can convert to 0 and would
    // pass as a real zero.
    if (percentual.isNull() || !ok || p < 0 || p > 100)
        return cg::Refusal::warning(QStringLiteral("O percentual de desconto deve estar entre 0 e 100!"),
                                    QStringLiteral("edtDesconto"));
    return std::nullopt;
}

std::optional<cg::Refusal> AlteraPercentualDesconto(qint64 id, const QVariant& percentual)
{
    // The check comes before the transaction, so a refused value writes nothing.
    if (auto r = VerificaPercentualDesconto(percentual))
        return r;
    cg::UpdateSQL upd;
    PreparaAtualizacaoTabelaDesconto(upd);
    // Takes the statement from PreparaAtualizacaoTabelaDesconto, so this direct change and an
    // update through cg::UpdateSQL write the same columns.
    auto q = ConsultaOrdemCompra(upd.ModifySQL().Lines());
    q->ParamByName(QStringLiteral("PERCENTUAL_DESCONTO")).setAsFloat(percentual.toDouble());
    q->ParamByName(QStringLiteral("OLD_ID_OC_TABELA_DESCONTO")).setAsFloat(double(id));
    EmTransacao([&] { q->ExecSQL(); });
    return std::nullopt;
}

// There are three outcomes: recusa set when no row matches, neither recusa nor concluido when the
// user answers No, and concluido with the count after the inserts. A caller must therefore not
// take an empty recusa as success.
ResultadoFiltroDesconto GeraTabelaDescontoFiltro(const FiltroTabelaDesconto& f, cg::Questions& perguntas,
                                                 const std::function<void(int, int)>& progresso)
{
    QStringList sql = sqlCandidatos(QStringLiteral("T.ID_TABELA_DESCONTO"));
    sql << QStringLiteral(" ORDER BY T.CODIGO_EMPRESA, C.ID_ESPECIE_GADO, T.ID_CLASSIFICACAO_PESAGEM,"
                          " T.ID_TIPIFICACAO_GADO, T.ID_QUALIDADE_CARCACA");
    auto q = ConsultaOrdemCompra(sql);
    filtra(*q, f);
    q->Open();
    // The ids are collected first because the question and the progress total need the count
    // before the first insert. Fields(0) relies on the id being the only column asked of
    // sqlCandidatos.
    std::vector<double> linhas;
    for (; !q->Eof(); q->Next())
        linhas.push_back(q->Fields(0).AsFloat());
    ResultadoFiltroDesconto r;
    const int n = int(linhas.size());
    if (n == 0) {
        r.recusa = cg::Refusal::warning(QStringLiteral("Não existem registros a serem gerado(s)."));
        return r;
    }
    if (!perguntas.confirm(QStringLiteral("Existem %1 registro(s) a ser(em) gerados. Deseja continuar?").arg(n)))
        return r;
    // All the rows or none: a failure amid them rolls back those already inserted.
    auto insere = ConsultaOrdemCompra(sqlInsereLinha());
    // The callback runs inside the transaction, so slow work in it keeps the transaction open
    // longer. For 3 rows it gets (0, 3), (1, 3), (2, 3) and (3, 3).
    EmTransacao([&] {
        int feitos = 0;
        if (progresso)
            progresso(0, n);
        for (double id : linhas) {
            insere->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(f.idOrdem));
            insere->ParamByName(QStringLiteral("ID_TABELA_DESCONTO")).setAsFloat(id);
            insere->ExecSQL();
            if (progresso)
                progresso(++feitos, n);
        }
    });
    r.concluido = true;
    r.inseridos = n;
    return r;
}

QString SqlPesquisaEspecieDesconto()
{
    return QStringLiteral("SELECT ID_ESPECIE_GADO \"Código\", DESCRICAO \"Descrição\" FROM TORVA_PEC.ESPECIE_GADO ORDER BY DESCRICAO");
}

// Converting to qint64 drops decimals and avoids exponent notation, as QString::number would write
// the double 1000000 as 1e+06. Species 3 gives "(3 = 0 OR ID_ESPECIE_GADO = 3)", while species 0
// gives "0 = 0" and lists every class of the company.
QString SqlPesquisaClassificacaoDesconto(double codigoEmpresa, double especie)
{
    // Both are numbers of the dialog's numeric edits, written as numbers.
    return QStringLiteral("SELECT ID_CLASSIFICACAO_PESAGEM \"Código\", DESCRICAO \"Descrição\", PESO_INICIAL \"Peso Inicial\","
                          " PESO_FINAL \"Peso Final\" FROM TORVA_PEC.CLASSIFICACAO_PESAGEM"
                          " WHERE CODIGO_EMPRESA = %1 AND (%2 = 0 OR ID_ESPECIE_GADO = %2) ORDER BY DESCRICAO")
        .arg(QString::number(qint64(codigoEmpresa)), QString::number(qint64(especie)));
}

// Lists the whole table, with no restriction by company or species.
QString SqlPesquisaTipificacaoDesconto()
{
    return QStringLiteral("SELECT ID_TIPIFICACAO_GADO \"Código\", DESCRICAO \"Descrição\" FROM TORVA_PEC.TIPIFICACAO_GADO ORDER BY DESCRICAO");
}

QString SqlPesquisaQualidadeDesconto()
{
    return QStringLiteral("SELECT ID_QUALIDADE_CARCACA \"Código\", DESCRICAO \"Descrição\" FROM TORVA_PEC.QUALIDADE_CARCACA ORDER BY DESCRICAO");
}

QString DescricaoFiltroDesconto(const QString& tabela, double id)
{
    // The trailing space belongs to the returned text, so a comparison with it must include the
    // space.
    if (id <= 0)
        return QStringLiteral("< Todas > ");
    // Pairs each filter table with its key column. A new filter table needs an entry here, or its
    // description comes back empty.
    static const struct {
        const char *tabela, *chave;
    } tabelas[] = {{"TORVA_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO"},
                   {"TORVA_PEC.CLASSIFICACAO_PESAGEM", "ID_CLASSIFICACAO_PESAGEM"},
                   {"TORVA_PEC.TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO"},
                   {"TORVA_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA"}};
    // The name is matched whatever its case, and the lookup then uses the spelling of the list,
    // not the caller's.
    for (const auto& t : tabelas)
        if (tabela.compare(QLatin1String(t.tabela), Qt::CaseInsensitive) == 0)
            return BuscaValor(QLatin1String(t.tabela), QStringLiteral("DESCRICAO"), QLatin1String(t.chave), {}, id).toString();
    return {};
}
