/*
 * Holds the statements and rules for settling a cattle purchase order: the settlements with their
 * taxes, their payment lines, and the commitment (EMPENHO) each line is booked on. The Sql
 * functions return text for the caller to open, and the Formatos functions set the display masks
 * on the fields of a query. The functions starting with Le, Verifica or Descricao run their own
 * short query. A check returns a refusal or nothing and leaves showing it to the caller. Codes
 * arriving as text pass through codigoEmpenho first, so that blank or non-numeric input never
 * reaches a query as a number.
 */
#include "purchase_orders/core/U_AcertoCore.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"

namespace {

// 1 when the commitment E is enabled for finance (the flag is kept as a digit).
const QString kFinanceiro = QStringLiteral("CASE WHEN CAST(E.TIPO_EMPENHO_FINANCEIRO AS varchar) = '1' THEN 1 ELSE 0 END");

// Fields the query does not have are skipped, so a list of names may be wider than the columns of
// the query it is applied to.
void formato(cg::Query& q, const QString& mascara, std::initializer_list<const char*> campos)
{
    for (const char* nome : campos)
        if (cg::Field* f = q.FindField(QString::fromUtf8(nome)))
            f->setDisplayFormat(mascara);
}

// A commitment's code as the table keeps it (a number); nothing for a text that is none.
std::optional<double> codigoEmpenho(const QString& codigo)
{
    const QString t = codigo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The commitment's flags; nothing when there is no such commitment.
struct SituacaoEmpenho {
    bool ativo = false;
    bool financeiro = false;
};
// A missing commitment gives nothing, which callers must keep apart from one that exists with both
// flags off: VerificaEmpenho lets the first pass and refuses the second. A null ATIVO counts as
// inactive.
std::optional<SituacaoEmpenho> leEmpenho(double codigo)
{
    // kFinanceiro names the table by the alias E, so each statement that uses it must give EMPENHO
    // that alias.
    auto q = ConsultaBanco({QStringLiteral("SELECT NVL(E.ATIVO, 0), ") + kFinanceiro,
                            QStringLiteral("  FROM TORVA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO")});
    q->ParamByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(codigo);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return SituacaoEmpenho{q->Fields(0).AsInteger() != 0, q->Fields(1).AsInteger() != 0};
}

// The ledger accounts a settlement's company may use: its own and those of the companies it is a
// branch of, without child accounts.
const QString kContaDaEmpresa = QStringLiteral(
    "EXISTS (SELECT 1 FROM TORVA_FIS.CONTA_CONTABIL CC"
    " WHERE CC.CONTA = E.CODIGO_EMPENHO"
    "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    "        OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TORVA_FIS.FILIAL FI"
    "                                  WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"
    "   AND TORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)");

} // namespace

QStringList SqlAcertos()
{
    // The taxes, the invoices of the lots and DEVOLUCAO come from subselects, not joins, so that a
    // settlement with several lots or tax rows stays one row. DEVOLUCAO is 1 when the settlement
    // has no lot, and a tax without rows shows as 0. The entry invoice is a left join, which keeps
    // settlements that have none yet. Wrapping it all as X lets the outer part sort by the output
    // names.
    return {QStringLiteral("/*PRG# 7346*/"),
            QStringLiteral("SELECT * FROM ("),
            QStringLiteral("SELECT A.ID_ACERTO, A.ID_ORDEM_COMPRA_GADO, E.CODIGO_ENTIDADE, E.NOME PROPRIETARIO, A.DATA, A.USUARIO,"),
            QStringLiteral("       A.ID_PROPRIEDADE_RURAL, PR.INSCRICAO_PRODUTOR, PR.DESCRICAO, A.SEQUENCIAL_NOTA_ENTRADA,"),
            QStringLiteral("       NE.NUMERO_NOTA NOTA_ENTRADA, A.VALOR_BRUTO, A.ICMS_ORIGEM, A.ALIQUOTA_FUNRURAL,"),
            QStringLiteral("       A.VALOR_ADIANTAMENTO, A.VALOR_FUNRURAL, A.VALOR_LIQUIDO, A.VALOR_DESPESAS, A.ENCERRADO,"),
            QStringLiteral("       O.COMPRA_TRANSFERENCIA, O.CODIGO_EMPRESA \"Empresa\","),
            QStringLiteral("       substr((SELECT string_agg(TORVA_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(AL.ID_LOTE_ABATE), ', '"),
            QStringLiteral("                                 ORDER BY AL.ID_LOTE_ABATE)"),
            QStringLiteral("                 FROM TORVA_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO), 1, 70) \"NFP\","),
            QStringLiteral("       A.VALOR_LIQUIDO \"Valor Total\", A.SITUACAO_ACERTO, A.CANCELADO,"),
            QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM TORVA_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO)"),
            QStringLiteral("            THEN 0 ELSE 1 END DEVOLUCAO,"),
            QStringLiteral("       A.DATA_ICMS, A.CIDADE_ICMS, A.ESPECIE_ICMS, substr(A.DOCUMENTO_ICMS, 1, 400) DOCUMENTO_ICMS,"),
            QStringLiteral("       A.SERIE_ICMS, NE.SITUACAO, CI.UF,"),
            QStringLiteral("       NVL((SELECT sum(T.VALOR_IMPOSTO) FROM TORVA_MAT.TRIBUTACAO_ENTRADA T"),
            QStringLiteral("             WHERE T.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA"),
            QStringLiteral("               AND T.TIPO_IMPOSTO = 5 AND T.TIPO_TRIBUTACAO = 1), 0) VALOR_IRRF,"),
            QStringLiteral("       NVL((SELECT sum(T.VALOR_IMPOSTO) FROM TORVA_MAT.TRIBUTACAO_ENTRADA T"),
            QStringLiteral("             WHERE T.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA"),
            QStringLiteral("               AND T.TIPO_IMPOSTO = 11 AND T.TIPO_TRIBUTACAO = 1), 0) VALOR_CSLL"),
            QStringLiteral("  FROM TORVA_PEC.ACERTO A"),
            QStringLiteral("  JOIN TORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("  JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL"),
            QStringLiteral("  JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE"),
            QStringLiteral("  LEFT JOIN TORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.CODIGO = CE.CODIGO_CIDADE"),
            QStringLiteral(" WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral("   AND A.SITUACAO_ACERTO = 'C'"),
            QStringLiteral(") X"),
            QStringLiteral("/* Clausula WHERE */"),
            QStringLiteral("/* Clausula ORDER BY */"),
            QStringLiteral("ORDER BY X.DATA, X.ID_ACERTO")};
}

void FormatosAcertos(cg::Query& q)
{
    formato(q, QStringLiteral("##,###,##0.00"),
            {"VALOR_BRUTO", "ICMS_ORIGEM", "VALOR_ADIANTAMENTO", "VALOR_LIQUIDO", "VALOR_DESPESAS", "VALOR_FUNRURAL",
             "VALOR_IRRF", "VALOR_CSLL", "Valor Total"});
    // The rate gets four decimals, as rounding it to the two of the amounts would hide part of it.
    formato(q, QStringLiteral("##,###,##0.0000"), {"ALIQUOTA_FUNRURAL"});
}

QStringList SqlFormasPagamentoAcerto()
{
    // The left joins keep a line whose payment form, title kind or commitment is empty or not
    // found. Only lines in situation 'C' are read, the value NovaFormaPagamentoAcerto gives a new
    // line, and DATA is cut to the day.
    return {QStringLiteral("/*PRG# 7346*/"),
            QStringLiteral("SELECT AF.ID_ACERTO_FORMA_PAGAMENTO, AF.ID_ACERTO, AF.CODIGO_FORMA_PAGAMENTO,"),
            QStringLiteral("       FP.DESCRICAO \"Forma Pagamento\", AF.SEQUENCIAL_ESPECIE_TITULO, ET.CODIGO_ESPECIE \"Especie Titulo\","),
            QStringLiteral("       ET.DESCRICAO \"Descrição Espécie Titulo\", CAST(AF.DATA AS date) DATA, AF.PERCENTAGEM, AF.VALOR,"),
            QStringLiteral("       AF.SEQUENCIAL_TITULO_PAGAR, AF.CODIGO_EMPENHO, EM.DESCRICAO \"Empenho\", AF.SITUACAO_PAGAMENTO,"),
            QStringLiteral("       FP.DIAS"),
            QStringLiteral("  FROM TORVA_PEC.ACERTO_FORMA_PAGAMENTO AF"),
            QStringLiteral("  LEFT JOIN TORVA_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = AF.CODIGO_FORMA_PAGAMENTO"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = AF.SEQUENCIAL_ESPECIE_TITULO"),
            QStringLiteral("  LEFT JOIN TORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = AF.CODIGO_EMPENHO"),
            QStringLiteral(" WHERE AF.ID_ACERTO = :ID_ACERTO"),
            QStringLiteral("   AND AF.SITUACAO_PAGAMENTO = 'C'"),
            QStringLiteral(" ORDER BY AF.DATA, AF.ID_ACERTO_FORMA_PAGAMENTO")};
}

void FormatosFormasPagamentoAcerto(cg::Query& linhas)
{
    formato(linhas, QStringLiteral("##,###,##0.00"), {"PERCENTAGEM", "VALOR"});
}

// Gives the payment lines their own write statements, since the query behind them joins several
// tables. The descriptions it shows belong to those other tables and are not written.
void PreparaAtualizacaoFormaPagamentoAcerto(cg::UpdateSQL& update)
{
    update.InsertSQL().setLines(
        {QStringLiteral("/*PRG# 7346*/"),
         QStringLiteral("INSERT INTO TORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO,"),
         QStringLiteral("  CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, PERCENTAGEM, VALOR, CODIGO_EMPENHO,"),
         QStringLiteral("  SITUACAO_PAGAMENTO)"),
         QStringLiteral("VALUES (:ID_ACERTO_FORMA_PAGAMENTO, :ID_ACERTO, :CODIGO_FORMA_PAGAMENTO, :SEQUENCIAL_ESPECIE_TITULO,"),
         QStringLiteral("  :DATA, :PERCENTAGEM, :VALOR, :CODIGO_EMPENHO, :SITUACAO_PAGAMENTO)")});
    // The row is found by the OLD_ value of its key, the one it was read with. The settlement, the
    // situation and SEQUENCIAL_TITULO_PAGAR are not in the SET list, so editing a line leaves them
    // as stored.
    update.ModifySQL().setLines(
        {QStringLiteral("/*PRG# 7346*/"),
         QStringLiteral("UPDATE TORVA_PEC.ACERTO_FORMA_PAGAMENTO"),
         QStringLiteral("   SET CODIGO_FORMA_PAGAMENTO = :CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,"),
         QStringLiteral("       DATA = :DATA, PERCENTAGEM = :PERCENTAGEM, VALOR = :VALOR, CODIGO_EMPENHO = :CODIGO_EMPENHO"),
         QStringLiteral(" WHERE ID_ACERTO_FORMA_PAGAMENTO = :OLD_ID_ACERTO_FORMA_PAGAMENTO")});
    update.DeleteSQL().setLines({QStringLiteral("/*PRG# 7346*/"),
                                 QStringLiteral("DELETE FROM TORVA_PEC.ACERTO_FORMA_PAGAMENTO"),
                                 QStringLiteral(" WHERE ID_ACERTO_FORMA_PAGAMENTO = :OLD_ID_ACERTO_FORMA_PAGAMENTO")});
}

// Fills in what the user does not type on a new line. The query must already be in a state that
// accepts values, and the caller still has to post the row.
void NovaFormaPagamentoAcerto(cg::Query& linhas, double idAcerto)
{
    // The key is taken from the sequence before the line is saved, so a line given up afterwards
    // can leave a gap in the numbering.
    linhas.FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))
        .setAsFloat(ProximoSequencial(QStringLiteral("torva_pec.sq_acerto_forma_pagamento")));
    linhas.FieldByName(QStringLiteral("ID_ACERTO")).setAsFloat(idAcerto);
    // Without this value the saved line would not come back from SqlFormasPagamentoAcerto, which
    // filters on it.
    linhas.FieldByName(QStringLiteral("SITUACAO_PAGAMENTO")).setAsString(QStringLiteral("C"));
}

QStringList SqlEspeciesTitulo()
{
    return {QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO FROM TORVA_FIN.ESPECIE_TITULO"),
            QStringLiteral(" ORDER BY CODIGO_ESPECIE")};
}

QStringList SqlFormasPagamento()
{
    return {QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO \"Código\", DESCRICAO \"Descrição\" FROM TORVA_MAT.FORMA_PAGAMENTO"),
            QStringLiteral(" ORDER BY CODIGO_FORMA_PAGAMENTO")};
}

// Builds a finished statement with the numbers written into the text, so the caller has no
// parameters to set.
QString SqlEmpenhosAcerto(bool planoContasUnificado, double grupoEmpenho, double codigoEmpresa)
{
    // Written with format 'f' and no decimals: the default of QString::number would turn 12345678
    // into 1.23457e+07 and so select another code.
    const auto numero = [](double v) { return QString::number(v, 'f', 0); };
    QStringList sql{QStringLiteral("SELECT E.CODIGO_EMPENHO \"Código\", E.DESCRICAO \"Descrição\" FROM TORVA_GER.EMPENHO E"),
                    QStringLiteral(" WHERE E.CODIGO_GRUPO_EMPENHO = %1 AND E.ATIVO = 1 AND %2 = 1")
                        .arg(numero(grupoEmpenho), kFinanceiro)};
    // The company filter applies only with the unified chart of accounts. The replace changes both
    // places where the parameter stands, and it works on a copy because it alters the string it is
    // called on.
    if (planoContasUnificado)
        sql << QStringLiteral("   AND ") + QString(kContaDaEmpresa).replace(QStringLiteral(":CODIGO_EMPRESA"), numero(codigoEmpresa));
    return sql.join(u'\n');
}

std::optional<FormaPagamentoAcerto> LeFormaPagamentoAcerto(double codigo)
{
    auto q = ConsultaBanco({QStringLiteral("SELECT DESCRICAO, DIAS FROM TORVA_MAT.FORMA_PAGAMENTO"),
                            QStringLiteral(" WHERE CODIGO_FORMA_PAGAMENTO = :CODIGO")});
    q->ParamByName(QStringLiteral("CODIGO")).setAsFloat(codigo);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    FormaPagamentoAcerto f{q->Fields(0).AsString(), std::nullopt};
    // A form without days stays apart from one with 0 days: dias is left empty, and a caller can
    // tell the two cases from each other.
    if (!q->Fields(1).IsNull())
        f.dias = q->Fields(1).AsFloat();
    return f;
}

// Counts from the server's date, so a wrong clock on the workstation does not shift the due date.
// A fraction of a day is cut off: 30.9 adds 30 days.
QDate VencimentoFormaPagamento(double dias) { return DataHoraServidor().date().addDays(qint64(dias)); }

// A transfer takes its own commitment whatever the days are. Otherwise the limit is above 10: a
// form of 10 days, or one without days, gets the cash commitment, and one of 11 days gets the term
// one.
QString EmpenhoPadrao(bool compraTransferencia, std::optional<double> diasForma, const QString& empenhoTransferencia,
                      const QString& empenhoAVista, const QString& empenhoAPrazo)
{
    if (compraTransferencia)
        return empenhoTransferencia;
    return diasForma && *diasForma > 10 ? empenhoAPrazo : empenhoAVista;
}

EmpenhosPadrao LeEmpenhosPadrao(double codigoEmpresa)
{
    // A select of scalar subselects without a FROM gives one row even when the company has no
    // parameters, with null in that column; this is why the fields are read without testing for an
    // empty result. The max reduces the configuration table to a single value.
    auto q = ConsultaBanco({QStringLiteral("SELECT (SELECT P.EMPENHO_TRANSFERENCIA FROM TORVA_PEC.PARAMETROS P"),
                            QStringLiteral("         WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA),"),
                            QStringLiteral("       (SELECT max(C.EMPENHO_A_VISTA) FROM TORVA.CONFIG_TORVA C),"),
                            QStringLiteral("       (SELECT max(C.EMPENHO_A_PRAZO) FROM TORVA.CONFIG_TORVA C)")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->Open();
    return {q->Fields(0).AsString(), q->Fields(1).AsString(), q->Fields(2).AsString()};
}

// Gives an empty text for a blank, non-numeric or unknown code alike, so it cannot serve as a
// check that the commitment exists.
QString DescricaoEmpenho(const QString& codigo)
{
    const std::optional<double> c = codigoEmpenho(codigo);
    if (!c)
        return {};
    auto q = ConsultaBanco({QStringLiteral("SELECT DESCRICAO FROM TORVA_GER.EMPENHO WHERE CODIGO_EMPENHO = :CODIGO_EMPENHO")});
    q->ParamByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(*c);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

double Redonda(int casas, double vr) { return cg::roundHalfEven(vr, casas); }

// Works out a line's value from its percentage only while the value is empty or zero; otherwise it
// returns nothing, meaning the present value is kept. The percentage is on a scale of 100: 25 of
// 1234.50 is 308.625, which rounds to 308.62.
std::optional<double> ValorDaPercentagem(std::optional<double> valorAtual, double percentagem, double valorLiquido)
{
    if (valorAtual && *valorAtual != 0)
        return std::nullopt;
    return Redonda(2, percentagem * valorLiquido / 100);
}

// Refuses only a commitment that was found and is inactive or not enabled for finance, in that
// order, so one failing both is reported as inactive. A blank, non-numeric or unknown code passes
// without a refusal.
std::optional<cg::Refusal> VerificaEmpenho(const QString& codigo)
{
    const std::optional<double> c = codigoEmpenho(codigo);
    if (!c)
        return std::nullopt;
    const std::optional<SituacaoEmpenho> e = leEmpenho(*c);
    if (!e)
        return std::nullopt;
    if (!e->ativo)
        return cg::Refusal::warning(QStringLiteral("Empenho Desativado!!"), QStringLiteral("CODIGO_EMPENHO"));
    if (!e->financeiro)
        return cg::Refusal::warning(QStringLiteral("Empenho não ativado para Financeiro!!"), QStringLiteral("CODIGO_EMPENHO"));
    return std::nullopt;
}

// Stricter than VerificaEmpenho: a blank code passes, but any other has to be found by the query.
// A text such as "abc" or an unknown code, which pass there, are refused here.
std::optional<cg::Refusal> VerificaContaContabil(double codigoEmpresa, const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> c = codigoEmpenho(codigo);
    if (c) {
        // One query tests it all: the commitment is active, enabled for finance, and has an
        // account without children in the company or in one it is a branch of. The single refusal
        // below therefore covers several causes.
        auto q = ConsultaBanco({QStringLiteral("SELECT 1 FROM TORVA_GER.EMPENHO E"),
                                QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND E.ATIVO = 1 AND ") + kFinanceiro +
                                    QStringLiteral(" = 1"),
                                QStringLiteral("   AND ") + kContaDaEmpresa});
        q->ParamByName(QStringLiteral("CODIGO_EMPENHO")).setAsFloat(*c);
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
        q->Open();
        if (!q->IsEmpty())
            return std::nullopt;
    }
    return cg::Refusal::error(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                             "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
                              QStringLiteral("CODIGO_EMPENHO"));
}
