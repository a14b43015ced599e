/*
 * Holds the rules for the cost distribution of a payable title: who may change it, which
 * commitment, account and cost object a line may carry, and the searches and descriptions its
 * dialog needs. The rules are mostly small statements whose first value decides, under either the
 * classic chart (mode 0) or the unified one (mode 1). The account read by LeContaContabil feeds
 * AplicaContaContabil, the line check and the cost object search, so it must belong to the line's
 * current commitment. Each search and its matching check share one statement builder, so both
 * apply the same conditions.
 */
#include "payables/core/CustoTitulo.h"

#include "payables/core/ConsultaTitulo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QVariantList>
#include <initializer_list>
#include <utility>

namespace {

using Vinculo = std::pair<const char*, QVariant>;

// The first column of a statement's first row, with its parameters bound (a null variant binds NULL).
QVariant primeiro(const QString& sql, std::initializer_list<Vinculo> vinculos)
{
    // No row and a NULL in the first column both come back as a null variant, and the caller
    // cannot tell them apart. The existence tests below therefore mostly select the constant 1.
    auto q = consultaTitulos(sql);
    for (const Vinculo& v : vinculos) {
        cg::Param& p = q->ParamByName(QString::fromLatin1(v.first));
        // Null is tested first so that a missing value binds as NULL instead of turning into 0.
        // What is neither a date nor a string is bound as a whole number, which suits codes and
        // keys but not amounts with decimals.
        if (!v.second.isValid() || v.second.isNull())
            p.Clear();
        else if (v.second.typeId() == QMetaType::QDate)
            p.setAsDate(v.second.toDate());
        else if (v.second.typeId() == QMetaType::QString)
            p.setAsString(v.second.toString());
        else
            p.setAsInteger(v.second.toLongLong());
    }
    q->Open();
    return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
}

// A line without a cost object gives an invalid variant, which `primeiro` binds as NULL. A plain
// comparison with it matches no row; a statement that must handle the case needs an NVL.
QVariant objeto(const LinhaCusto& l) { return l.objeto ? QVariant(*l.objeto) : QVariant(); }

// Matches the employee to the user of the database session. It is pasted into joins, so the
// statement around it has to give FUNCIONARIO the alias F.
const QString kFuncionario = QStringLiteral("UPPER(F.USERNAME) = UPPER(TRIM(USER))");

// The active cost objects of the user, unified mode: those listed for the account of the line's
// commitment count, and so do those of no account (the outer joins of the chart).
QString objetosUsuarioUnificado(bool restritoAoObjeto, bool contaObrigatoria)
{
    // `contaObrigatoria` makes the two account joins inner, which leaves only objects linked to an
    // account whose CONTA is the commitment. Otherwise they are outer joins: an object without
    // such an account keeps its row with EM null, and the NVL lets it through. The count is of
    // joined rows, so one object may count more than once; callers should only compare it with
    // zero.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ COUNT(*) FROM TORVA_GER.OBJETO_CUSTO O"
               " JOIN TORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
               " JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND %1"
               " %2 JOIN TORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
               " %2 JOIN TORVA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL AND CC.CONTA = :Empenho"
               " LEFT JOIN TORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA"
               " WHERE O.ATIVO = 1 AND NVL(EM.CODIGO_EMPENHO, :Empenho) = :Empenho %3")
        .arg(kFuncionario, contaObrigatoria ? QStringLiteral("") : QStringLiteral("LEFT"),
             restritoAoObjeto ? QStringLiteral("AND O.CODIGO_OBJETO_CUSTO = :Objeto") : QString());
}

} // namespace

// Decides in two stages. The first permission is needed for each change; the second,
// ALTERAR_DISTRIBUICAO, is asked only for titles already approved or endorsed. An empty result
// means the change may go on.
std::optional<cg::Refusal> VerificaPermissaoDistribuicao(OperacaoDistribuicao operacao, const QString& situacaoAprovacao,
                                                         const QString& origem)
{
    // Indexed by the numeric value of the operation, so the words must follow the order of the
    // enumeration, and a new operation needs its word here.
    static const char* const palavras[] = {"adicionar", "alterar", "excluir"};
    const QString palavra = QString::fromLatin1(palavras[int(operacao)]);
    // The outer join from DUAL gives a row even when the session's user has no employee record, so
    // the fields can be read without testing for an empty result.
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4044*/ F.PERMITE_EXCLUIR_DISTRIB_FIN, F.ALTERAR_DISTRIBUICAO,"
        " (SELECT C.APROVACAO_PAGAMENTO FROM TORVA.CONFIG_TORVA C LIMIT 1)"
        " FROM DUAL LEFT JOIN TORVA_RH.FUNCIONARIO F ON ") + kFuncionario);
    q->Open();
    const bool temFuncionario = !q->Fields(0).IsNull();
    if (q->Fields(0).AsInteger() == 0)
        return cg::Refusal::information(
            QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira !").arg(palavra));
    // The second stage applies when APROVACAO_PAGAMENTO is 1, the title's situation is A or V and
    // its origin is not P. For example, an A title of origin M goes on to the next test, while the
    // same title with origin P is allowed here.
    if (q->Fields(2).AsInteger() != 1 || (situacaoAprovacao != QLatin1String("A") && situacaoAprovacao != QLatin1String("V"))
        || origem == QLatin1String("P"))
        return std::nullopt;
    if (temFuncionario && q->Fields(1).AsInteger() == 0)
        return cg::Refusal::information(
            QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira de Títulos Aprovados ou Vistados !")
                .arg(palavra));
    return std::nullopt;
}

QString SqlContaContabil()
{
    // An account qualifies when it belongs to the company or to a company that lists the given one
    // as its branch; if several do, the lowest account code wins. The lateral subquery yields a
    // cost object only when exactly one is linked: with two, POSSUI_OBJETO_CUSTO is 2 while the
    // object's code and description are NULL.
    return QStringLiteral(
        "SELECT /*PRG #4046*/ EM.CODIGO_EMPENHO, CC.POSSUI_CENTRO_CUSTO,"
        " (SELECT COUNT(*) FROM TORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL)"
        "   AS POSSUI_OBJETO_CUSTO,"
        " U.CODIGO_OBJETO_CUSTO, CC.CODIGO_CONTA_CONTABIL, CC.CONTA, OC.DESCRICAO"
        " FROM TORVA_GER.EMPENHO EM"
        " JOIN TORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = EM.CODIGO_EMPENHO"
        "  AND (CC.CODIGO_EMPRESA = :codigo_empresa OR CC.CODIGO_EMPRESA IN"
        "       (SELECT FI.CODIGO_EMPRESA FROM TORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"
        " LEFT JOIN LATERAL (SELECT MIN(X.CODIGO_OBJETO_CUSTO) AS CODIGO_OBJETO_CUSTO FROM TORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
        "   WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL HAVING COUNT(*) = 1) U ON TRUE"
        " LEFT JOIN TORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = U.CODIGO_OBJETO_CUSTO"
        " WHERE EM.CODIGO_EMPENHO = :codigo_empenho"
        " ORDER BY CC.CODIGO_CONTA_CONTABIL LIMIT 1");
}

// Without a matching account the result is the default one, with `existe` not set, so a caller
// that must tell "no account" from "account without cost objects" has to look at that flag.
ContaContabil LeContaContabil(qint64 empenho, qint64 empresa)
{
    auto q = consultaTitulos(SqlContaContabil());
    q->ParamByName(QStringLiteral("codigo_empenho")).setAsInteger(empenho);
    q->ParamByName(QStringLiteral("codigo_empresa")).setAsInteger(empresa);
    q->Open();
    ContaContabil c;
    if (q->IsEmpty())
        return c;
    c.existe = true;
    c.possuiCentroCusto = q->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).AsInteger();
    c.possuiObjetoCusto = q->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsInteger();
    // Left unset for NULL, so that "no single object" is not mistaken for an object with code 0.
    if (!q->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).IsNull())
        c.objetoUnico = q->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger();
    c.descricaoObjetoUnico = q->FieldByName(QStringLiteral("DESCRICAO")).AsString();
    c.codigoContaContabil = q->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).AsInteger();
    return c;
}

// Only computes the effect; the caller applies it. With POSSUI_CENTRO_CUSTO 1 and one linked
// object, that object is imposed and the field locked. With 1 and three linked objects, the line
// keeps its own and the field stays open for a choice. With 0, the object is cleared and the field
// locked.
EfeitoConta AplicaContaContabil(const ContaContabil& conta, const QString& origemLinha)
{
    EfeitoConta e;
    if (conta.possuiCentroCusto == 1 && conta.possuiObjetoCusto == 1) {
        e.objeto = EfeitoConta::Objeto::Define;
        e.codigo = conta.objetoUnico;
        e.descricao = conta.descricaoObjetoUnico;
        e.alteraCampo = true;
        e.campoHabilitado = false;
    } else if (conta.possuiCentroCusto != 0) {
        // For a line of origin A the field is left as it is, since `alteraCampo` false tells the
        // caller to ignore `campoHabilitado`.
        e.alteraCampo = origemLinha != QLatin1String("A");
        e.campoHabilitado = true;
    } else {
        e.objeto = EfeitoConta::Objeto::Limpa;
        e.alteraCampo = true;
        e.campoHabilitado = false;
    }
    return e;
}

// Titles without an entry invoice, or of an origin other than M, pass without a query. For the
// others the invoice's entry date is compared with DATA_SISTEMA_CUSTO_NE: an entry on that very
// day or later blocks the change, one on the day before does not, and a missing date on either
// side leaves the title free.
std::optional<cg::Refusal> VerificaBloqueioNotaEntrada(const TituloCusto& titulo)
{
    if (!titulo.notaEntrada || titulo.origem != QLatin1String("M"))
        return std::nullopt;
    const QVariant bloqueada = primeiro(
        QStringLiteral("SELECT /*PRG #4044*/ 1 FROM TORVA_MAT.NOTA_ENTRADA N CROSS JOIN TORVA.CONFIG_TORVA C"
                       " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.ORIGEM = 'M' AND C.DATA_SISTEMA_CUSTO_NE IS NOT NULL"
                       " AND N.DATA_ENTRADA IS NOT NULL AND C.DATA_SISTEMA_CUSTO_NE <= N.DATA_ENTRADA"),
        {{"NOTA", *titulo.notaEntrada}});
    if (bloqueada.isNull())
        return std::nullopt;
    return cg::Refusal::error(QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados"
                                             " de Notas de Entrada, é necessário ajustar a Distribuição Financeira da Nota!"));
}

// Runs the numbered checks in order and stops at the first refusal, so their order decides which
// message the user sees. It works on a copy of the line, and step 6 may change that copy's cost
// object; the caller must go on with the returned line, not the one it passed. `planoJanela` picks
// the statements of steps 1 to 3, while `planoDialogo` decides whether the account is read and
// step 6 runs.
VerificacaoCusto VerificaLinhaCusto(const LinhaCusto& linhaDada, const TituloCusto& titulo, const ContextoCusto& contexto)
{
    VerificacaoCusto r;
    r.linha = linhaDada;
    // A reference into the result, so what the steps change in the line is already in `r` when it
    // is returned, on a refusal too.
    LinhaCusto& linha = r.linha;
    const int u = contexto.planoJanela;
    const auto recusa = [&r](cg::Refusal x) {
        r.recusa = std::move(x);
        return r;
    };
    // Can be captured once because no step changes the commitment. The cost object is different:
    // step 6 may replace it, so `objeto(linha)` is evaluated again at each use.
    const QVariant emp(linha.empenho);
    const QVariant emprs(titulo.empresa);
    // The account as the line dialog last read it (its field follows it).
    ContaContabil conta = contexto.planoDialogo == 1 ? LeContaContabil(linha.empenho, titulo.empresa) : ContaContabil{};
    // In the unified chart a failed permission or link in steps 1 to 3 refuses the line only when
    // the account has several cost objects. With a single one there is no choice to check: an
    // account with three objects can be refused there, one with one object goes on to step 4.
    const bool variosObjetos = conta.possuiObjetoCusto > 1;
    // Classic chart: the user's cost object, linked to the line's commitment for the company.
    const auto usaObjetoClassico = [&] {
        // Counts the links that join the user, the cost object, the commitment and the company, so
        // all four have to agree. Both callers make sure the line has a cost object first.
        return primeiro(QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM TORVA_GER.OBJETO_CUSTO O"
                                       " JOIN TORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                       " JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND ")
                            + kFuncionario
                            + QStringLiteral(" JOIN TORVA_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                             " WHERE O.CODIGO_OBJETO_CUSTO = :Objeto AND E.CODIGO_EMPENHO = :Empenho"
                                             " AND E.CODIGO_EMPRESA = :Empresa"),
                        {{"Objeto", objeto(linha)}, {"Empenho", emp}, {"Empresa", emprs}})
            .toLongLong();
    };

    // METODO_C skips the whole of step 1, while steps 2 and 3 still run. A missing configuration
    // row reads as an empty text, which differs from METODO_C, so step 1 then applies.
    const QString calculo = primeiro(QStringLiteral("SELECT CALCULO_FATURAMENTO FROM TORVA.CONFIG_TORVA LIMIT 1"), {}).toString();
    if (calculo != QLatin1String("METODO_C")) {
        // 1.a The user may use the commitment.
        const qint64 usaEmpenho =
            u == 0 ? primeiro(QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM TORVA_GER.OBJETO_CUSTO_FUNCIONARIO O"
                                             " JOIN TORVA_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                             " JOIN TORVA_GER.EMPENHO P ON P.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
                                             " JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = O.CODIGO_FUNCIONARIO AND ")
                                  + kFuncionario + QStringLiteral(" WHERE E.CODIGO_EMPRESA = :Empresa AND E.CODIGO_EMPENHO = :Empenho"),
                              {{"Empresa", emprs}, {"Empenho", emp}})
                         .toLongLong()
                   : primeiro(objetosUsuarioUnificado(false, false), {{"Empenho", emp}}).toLongLong();
        // A zero count does not always refuse: in the unified chart with at most one linked object
        // the check falls through to the cost object test.
        if (usaEmpenho == 0) {
            if (u == 0)
                return recusa(cg::Refusal::warning(QStringLiteral("Empenho Inexistente ou não permitido para o usuário!")));
            if (variosObjetos)
                return recusa(cg::Refusal::warning(QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!")));
        }
        // 1.b The user may use the cost object with this commitment.
        if (linha.objeto) {
            // The unified form asks for the strict joins here: the object must be the user's,
            // active and linked to the account of this commitment. Step 3 repeats the question
            // with the outer joins, which drop the need for that link.
            const qint64 usaObjeto =
                u == 0 ? usaObjetoClassico()
                       : primeiro(objetosUsuarioUnificado(true, true), {{"Empenho", emp}, {"Objeto", objeto(linha)}}).toLongLong();
            if (usaObjeto == 0) {
                if (u == 1 && variosObjetos)
                    return recusa(cg::Refusal::warning(QStringLiteral(
                        "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no"
                        " Plano de Contas Unificado, aba Objeto Custo!")));
                if (u == 0)
                    return recusa(cg::Refusal::warning(QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!")));
            }
        }
    }
    // 2. Commitment and cost object belong together.
    {
        // A line without a cost object is treated differently by each chart. The classic statement
        // turns NULL into 0 and so needs an EMPENHO_CONTA row with object 0. The unified one
        // compares with NULL and finds nothing, so an account with three cost objects refuses a
        // line that names none.
        const QVariant achou =
            u == 0 ? primeiro(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM TORVA_GER.EMPENHO_CONTA EC"
                                             " JOIN TORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO"
                                             " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = '1' AND EC.CODIGO_EMPENHO = :Empenho"
                                             " AND EC.CODIGO_EMPRESA = :Empresa AND EC.CODIGO_OBJETO_CUSTO = NVL(:Objeto, 0) LIMIT 1"),
                              {{"Empenho", emp}, {"Empresa", emprs}, {"Objeto", objeto(linha)}})
                   : primeiro(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM TORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E"
                                             " JOIN TORVA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL"
                                             " JOIN TORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA"
                                             " WHERE E.CODIGO_OBJETO_CUSTO = :Objeto AND EM.CODIGO_EMPENHO = :Empenho LIMIT 1"),
                              {{"Empenho", emp}, {"Objeto", objeto(linha)}});
        if (achou.isNull()) {
            if (u == 0)
                return recusa(cg::Refusal::warning(QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!")));
            if (variosObjetos)
                return recusa(
                    cg::Refusal::warning(QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!")));
        }
    }
    // 3. The user may use the cost object.
    if (linha.objeto) {
        // In the classic chart this is the same count as in step 1.b, so it can only change the
        // outcome when METODO_C skipped that step.
        const qint64 usa =
            u == 0 ? usaObjetoClassico()
                   : primeiro(objetosUsuarioUnificado(true, false), {{"Empenho", emp}, {"Objeto", objeto(linha)}}).toLongLong();
        if (usa == 0 && (u == 0 || variosObjetos))
            return recusa(cg::Refusal::warning(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!")));
    }
    // 4. The commitment's group: expenses or non-operational.
    {
        // An unknown commitment, or one whose group does not exist, gives an empty type and is
        // refused here as well.
        const QString tipo = primeiro(QStringLiteral("SELECT /*PRG #4044*/ G.TIPO FROM TORVA_GER.EMPENHO E"
                                                     " JOIN TORVA_GER.GRUPO_EMPENHO G ON G.GRUPO_EMPENHO = E.GRUPO_EMPENHO"
                                                     " WHERE E.CODIGO_EMPENHO = :Empenho"),
                                      {{"Empenho", emp}})
                                 .toString();
        if (tipo != QLatin1String("D") && tipo != QLatin1String("I"))
            return recusa(cg::Refusal::error(
                QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !")));
    }
    // 5. The minimum term of the due date: the local company's, unless settled; a commitment's wins.
    {
        // Reads both terms in one row. The company's falls back to 0, meaning no minimum; the
        // commitment's falls back to -1, so that a registered 0 can still be told from none and
        // lift the company's term.
        auto q = consultaTitulos(QStringLiteral(
            "SELECT /*PRG #4044*/"
            " NVL((SELECT P.DIAS_MINIMO_VENCIMENTO FROM TORVA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EmpresaLocal), 0),"
            " NVL((SELECT MIN(E.DIAS_MINIMO_VENCIMENTO) FROM TORVA_FIN.PARAMETROS_EMPENHO E"
            "   JOIN TORVA_FIN.PARAMETROS P ON P.ID_PARAMETRO = E.ID_PARAMETRO"
            "   WHERE P.CODIGO_EMPRESA = :Empresa AND E.CODIGO_EMPENHO = :Empenho), -1)"
            " FROM DUAL"));
        q->ParamByName(QStringLiteral("EmpresaLocal")).setAsInteger(titulo.empresaLocal);
        q->ParamByName(QStringLiteral("Empresa")).setAsInteger(titulo.empresa);
        q->ParamByName(QStringLiteral("Empenho")).setAsInteger(linha.empenho);
        q->Open();
        const bool temParametros = !primeiro(QStringLiteral("SELECT 1 FROM TORVA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :E"),
                                             {{"E", QVariant(titulo.empresaLocal)}})
                                        .isNull();
        const qint64 m = q->Fields(0).AsInteger();
        // Days from issue to due date. It stays 0 when a date is missing or the local company has
        // no parameters, and 0 falls short of any positive minimum.
        const qint64 d = temParametros && titulo.vencimento.isValid() && titulo.emissao.isValid()
                             ? titulo.emissao.daysTo(titulo.vencimento)
                             : 0;
        // Being settled waives the company's term only; the commitment's term is applied
        // afterwards and replaces it either way. With 5 days to the due date, a company minimum of
        // 7 fails, but a commitment minimum of 3 takes its place and the line passes.
        qint64 n = titulo.baixa.isValid() ? 0 : m;
        const qint64 doEmpenho = q->Fields(1).AsInteger();
        if (doEmpenho >= 0)
            n = doEmpenho;
        // A term that is too short is not yet a refusal: the database function may have released
        // this supplier, number and due date for the user. A result of 0 or NULL means no release.
        if (n > 0 && d < n) {
            const QVariant liberado = primeiro(
                QStringLiteral("SELECT TORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(:Empresa, :Fornecedor, :Numero,"
                               " UPPER(TRIM(USER)), :Vencimento) FROM DUAL"),
                {{"Empresa", emprs}, {"Fornecedor", QVariant(titulo.fornecedor)}, {"Numero", titulo.numero},
                 {"Vencimento", titulo.vencimento}});
            if (liberado.toInt() == 0)
                return recusa(
                    cg::Refusal::information(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(n)));
        }
    }
    // 6. Unified chart: the account as it stands now, its cost objects, its visibility to finance.
    if (contexto.planoDialogo == 1) {
        // Applied before the next test, so that what gets checked is the object the account
        // imposes, not the one the line came with.
        const EfeitoConta efeito = AplicaContaContabil(conta, linha.origem);
        if (efeito.objeto == EfeitoConta::Objeto::Define)
            linha.objeto = efeito.codigo;
        else if (efeito.objeto == EfeitoConta::Objeto::Limpa)
            linha.objeto.reset();
        // An account with linked cost objects accepts only an active one among them. A line that
        // still has none binds NULL here, finds no row and is refused.
        if (conta.possuiObjetoCusto >= 1) {
            const QVariant listado = primeiro(
                QStringLiteral("SELECT /*PRG #4044*/ 1 FROM TORVA_GER.OBJETO_CUSTO O"
                               " JOIN TORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                               " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :Objeto AND E.CODIGO_CONTA_CONTABIL = :Conta"),
                {{"Objeto", objeto(linha)}, {"Conta", QVariant(conta.codigoContaContabil)}});
            if (listado.isNull())
                return recusa(cg::Refusal::error(
                    QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ")));
        }
        if (conta.possuiCentroCusto == 0)
            linha.objeto.reset();
        // Repeats the conditions of the unified search in `empenhosCusto`: active financial
        // commitment, group D or I, account of the company or of the company it is a branch of,
        // and POSSUI_FILHOS equal to 0. A change to one needs the same change in the other, or the
        // search would offer accounts that this step refuses.
        const QVariant visivel = primeiro(
            QStringLiteral("SELECT /*PRG #4044*/ 1 FROM TORVA_FIS.CONTA_CONTABIL CC"
                           " JOIN TORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA"
                           " JOIN TORVA_GER.GRUPO_EMPENHO G ON G.GRUPO_EMPENHO = EM.GRUPO_EMPENHO"
                           " WHERE CC.CONTA = :Empenho AND EM.ATIVO = 1 AND EM.TIPO_EMPENHO_FINANCEIRO = '1' AND G.TIPO IN ('D', 'I')"
                           " AND (CC.CODIGO_EMPRESA = :Empresa OR CC.CODIGO_EMPRESA IN"
                           "      (SELECT FI.CODIGO_EMPRESA FROM TORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :Empresa))"
                           " AND TORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0 LIMIT 1"),
            {{"Empenho", emp}, {"Empresa", emprs}});
        if (visivel.isNull())
            return recusa(cg::Refusal::error(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É"
                                                            " necessário configurá-la no cadastro de Plano de Contas! ")));
        // Set only once the account has passed its checks, and only in the unified chart.
        r.conta = conta;
    }
    // 7. Lines of an entry invoice's title: only amount, history and observation may change.
    const bool mudouDestino = contexto.insercao
                              || (contexto.antes && (contexto.antes->empenho != linha.empenho || contexto.antes->objeto != linha.objeto));
    // An insertion counts as a change of destination; an edit does so when the commitment or the
    // cost object differs from the earlier line. The comparison comes after step 6, so an object
    // that the account imposed or cleared counts too. An edit without an earlier line to compare
    // with skips the block.
    if (mudouDestino)
        if (auto bloqueio = VerificaBloqueioNotaEntrada(titulo))
            return recusa(*bloqueio);
    // 8. The history's id from its code.
    const QVariant historico = linha.codigoHistorico.isEmpty()
                                   ? QVariant()
                                   : primeiro(QStringLiteral("SELECT ID_HISTORICO FROM TORVA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :C"),
                                              {{"C", linha.codigoHistorico}});
    // An unknown history code is not refused; the id simply stays unset, as it does for an empty
    // code.
    if (!historico.isNull())
        r.idHistorico = historico.toLongLong();
    return r;
}

// The database package creates the cost lines from the apportionment table; this only passes the
// keys and commits. No dataset is refreshed here, so a caller showing the title's lines has to
// read them again.
void IncluiTabelaRateio(qint64 tabela, qint64 chave)
{
    cg::Transaction transacao(cg::Database::require(QStringLiteral("Data_Base")));
    auto bloco = consultaTitulos(QStringLiteral("BEGIN /*PRG #4044*/ TORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR("
                                                ":p_id_tabela_rateio, :p_sequencial_titulo_pagar); END;"));
    bloco->ParamByName(QStringLiteral("p_id_tabela_rateio")).setAsInteger(tabela);
    bloco->ParamByName(QStringLiteral("p_sequencial_titulo_pagar")).setAsInteger(chave);
    bloco->ExecSQL();
    transacao.commit();
}

// Brings the current row of an open dataset up to date without reopening it. When the title no
// longer exists it returns false and leaves the dataset as it was, including an edit in progress.
bool RecarregaTitulo(cg::Query& titulo)
{
    // Taken from the dataset's current row, so the caller must be positioned on the title it wants
    // refreshed.
    const qint64 chave = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    auto q = consultaTitulos(QStringLiteral(
        "SELECT /*PRG #4043*/ T.*, E.CODIGO_ESPECIE,"
        " TORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) AS VALOR_LIQUIDO,"
        " TORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) AS VALOR_ATUALIZADO"
        " FROM TORVA_FIN.TITULO_PAGAR T"
        " LEFT JOIN TORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(chave);
    q->Open();
    if (q->IsEmpty())
        return false;
    // Every field of the record that the read row names takes the stored value; the others keep
    // theirs (the lookups' descriptions).
    QVariantList valores;
    // Walks the dataset's own fields, not those of the query, so the list ends up with one value
    // per field in the dataset's order, whatever order the statement returns.
    for (int i = 0; i < titulo.FieldCount(); ++i) {
        const cg::Field& f = titulo.Fields(i);
        const cg::Field* lido = q->FindField(f.FieldName());
        valores << (lido ? lido->Value() : f.Value());
    }
    // A pending edit or insertion is dropped before the row is replaced, so unsaved values in
    // fields that the statement returns are lost. The list is filled beforehand, because fields it
    // does not return keep the value they held at that moment.
    if (titulo.State() != cg::dsBrowse)
        titulo.Cancel();
    titulo.RefreshCurrentRow(valores);
    return true;
}

namespace {

// The commitments of the dialog's mode; `filtro` restricts them (to one code, bound as :Empenho).
QString empenhosCusto(int plano, qint64 empresa, const QString& filtro)
{
    // `filtro` lands at the very end of the WHERE clause, so it must be empty or begin with "
    // AND". The company goes into the text as a number, which leaves :Empenho as the only
    // parameter a caller may have to bind.
    const QString e = QString::number(empresa);
    if (plano == 1)
        return QStringLiteral(
                   "SELECT /*PRG #4044*/ DISTINCT EM.DESCRICAO \"Descrição\", EM.CODIGO_EMPENHO \"Conta Contábil\""
                   " FROM TORVA_GER.EMPENHO EM JOIN TORVA_GER.GRUPO_EMPENHO G ON G.GRUPO_EMPENHO = EM.GRUPO_EMPENHO"
                   " JOIN TORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = EM.CODIGO_EMPENHO"
                   " WHERE EM.ATIVO = 1 AND EM.TIPO_EMPENHO_FINANCEIRO = '1' AND G.TIPO IN ('D', 'I')"
                   " AND (CC.CODIGO_EMPRESA = %1 OR CC.CODIGO_EMPRESA IN"
                   "      (SELECT FI.CODIGO_EMPRESA FROM TORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = %1))"
                   " AND TORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0%2")
            .arg(e, filtro);
    // Only this classic form depends on the user: the commitment must be reachable through one of
    // the user's cost objects. As several objects can lead to the same commitment, DISTINCT keeps
    // it from being listed repeatedly.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ DISTINCT EM.DESCRICAO \"Descrição\", EM.CODIGO_EMPENHO \"Código Empenho\""
               " FROM TORVA_GER.EMPENHO_CONTA EC JOIN TORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = EC.CODIGO_EMPENHO"
               " JOIN TORVA_GER.GRUPO_EMPENHO G ON G.GRUPO_EMPENHO = EM.GRUPO_EMPENHO"
               " JOIN TORVA_GER.OBJETO_CUSTO_FUNCIONARIO O ON O.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO"
               " JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = O.CODIGO_FUNCIONARIO AND %2"
               " WHERE EC.CODIGO_EMPRESA = %1 AND EM.ATIVO = 1 AND EM.TIPO_EMPENHO_FINANCEIRO = '1'"
               " AND G.TIPO IN ('D', 'I')%3")
        .arg(e, kFuncionario, filtro);
}

// The cost objects of the dialog's mode; `filtro` restricts them (to one code, bound as :Objeto).
QString objetosCusto(int plano, qint64 empresa, qint64 empenho, const ContaContabil& conta, const QString& filtro)
{
    // Both charts start from the user's own cost objects and differ in what else they join. The
    // unified form uses `conta` and ignores the company and commitment; the classic form does the
    // reverse.
    const QString base = QStringLiteral(
                             "SELECT /*PRG #4044*/ DISTINCT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\""
                             " FROM TORVA_GER.OBJETO_CUSTO O"
                             " JOIN TORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                             " JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND %1")
                             .arg(kFuncionario);
    // The link to the account is demanded only when the account has more than one cost object.
    // With none or one, the search offers all the active objects of the user.
    if (plano == 1)
        return base
               + (conta.possuiObjetoCusto > 1
                      ? QStringLiteral(" JOIN TORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                       " AND E.CODIGO_CONTA_CONTABIL = %1")
                            .arg(QString::number(conta.codigoContaContabil))
                      : QString())
               + QStringLiteral(" WHERE O.ATIVO = 1") + filtro;
    // The classic form needs an EMPENHO_CONTA row for this commitment and company, as the line
    // check does, and also requires the object to be active.
    return base
           + QStringLiteral(" JOIN TORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                            " AND EC.CODIGO_EMPENHO = %1 AND EC.CODIGO_EMPRESA = %2 WHERE O.ATIVO = 1")
                 .arg(QString::number(empenho), QString::number(empresa))
           + filtro;
}

} // namespace

// Passes no filter, so the statement has no parameter to bind and can be opened as it is.
QString SqlPesquisaEmpenhoCusto(int plano, qint64 empresa) { return empenhosCusto(plano, empresa, QString()); }

// Runs the search's own statement narrowed to one code, so a typed commitment has to meet the
// conditions of the list. The refusal names the field DBEdit3, and the mode changes only its
// wording.
std::optional<cg::Refusal> VerificaEmpenhoCusto(int plano, qint64 empresa, qint64 empenho)
{
    if (!primeiro(empenhosCusto(plano, empresa, QStringLiteral(" AND EM.CODIGO_EMPENHO = :Empenho")),
                  {{"Empenho", QVariant(empenho)}})
             .isNull())
        return std::nullopt;
    return cg::Refusal::warning(
        plano == 1 ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como"
                                    " visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!")
                   : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar"
                                    " ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"),
        QStringLiteral("DBEdit3"));
}

QString DescricaoEmpenhoCusto(qint64 empenho)
{
    // Code 12 with the description FRETE gives "(12) FRETE"; an unknown commitment gives an empty
    // text.
    return primeiro(QStringLiteral("SELECT '(' || TRIM(CAST(Codigo_Empenho AS text)) || ') ' || TRIM(Descricao)"
                                   " FROM TORVA_GER.Empenho WHERE Codigo_Empenho = :Empenho"),
                    {{"Empenho", QVariant(empenho)}})
        .toString();
}

QString SqlPesquisaObjetoCusto(int plano, qint64 empresa, qint64 empenho, const ContaContabil& conta)
{
    return objetosCusto(plano, empresa, empenho, conta, QString());
}

// The cost object's counterpart of VerificaEmpenhoCusto. In the unified chart `conta` must have
// been read for the commitment being checked, since its object count decides whether the link to
// the account is tested.
std::optional<cg::Refusal> VerificaObjetoCusto(int plano, qint64 empresa, qint64 empenho, qint64 objeto,
                                               const ContaContabil& conta)
{
    if (!primeiro(objetosCusto(plano, empresa, empenho, conta, QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :Objeto")),
                  {{"Objeto", QVariant(objeto)}})
             .isNull())
        return std::nullopt;
    return cg::Refusal::warning(
        plano == 1 ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não"
                                    " estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!")
                   : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não"
                                    " estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!"),
        QStringLiteral("DBEdit2"));
}

// An unknown code gives an empty text, not an error.
QString DescricaoObjetoCusto(qint64 objeto)
{
    return primeiro(QStringLiteral("SELECT DESCRICAO FROM TORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :Objeto"),
                    {{"Objeto", QVariant(objeto)}})
        .toString();
}

// The database function chooses the account, and this turns it into "account - description". A
// missing cost object is passed to the function as NULL, and a result that matches no account
// gives an empty text.
QString ContaDoEmpenho(qint64 empenho, qint64 empresa, std::optional<qint64> objetoCusto)
{
    return primeiro(QStringLiteral("SELECT /*PRG #4044*/ CC.Conta || ' - ' || CC.Descricao FROM TORVA_FIS.CONTA_CONTABIL CC"
                                   " WHERE CC.Conta = TORVA_FIN.PROCURA_CONTA_EMPENHO(:Empenho, :Empresa, :Objeto) LIMIT 1"),
                    {{"Empenho", QVariant(empenho)},
                     {"Empresa", QVariant(empresa)},
                     {"Objeto", objetoCusto ? QVariant(*objetoCusto) : QVariant()}})
        .toString();
}

// Visible only when the parameter holds 1; a parameter that is missing or NULL reads as 0 and
// hides the history.
bool HistoricoCustoVisivel()
{
    return primeiro(QStringLiteral("SELECT /*PRG #6101*/ h.valor_n visualiza FROM torva_fis.parametro_contabil h"
                                   " WHERE h.nome = 'p$_visualiza_historico_titulo_pagar'"),
                    {})
               .toInt()
           == 1;
}

QString SqlPesquisaHistoricoCusto()
{
    return QStringLiteral(" SELECT /*PRG #6101*/ codigo_historico \"Código\", descricao \"Descrição\" FROM torva_fis.historico"
                          " order by descricao");
}

// Compares the codes as text, so typed letters simply find nothing instead of failing a number
// conversion. For the same reason 007 does not find a history whose code reads as 7. Spaces around
// the typed code are ignored, and an empty one returns without a query.
std::optional<HistoricoCusto> LeHistoricoCusto(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    auto q = consultaTitulos(QStringLiteral("SELECT ID_HISTORICO, DESCRICAO FROM TORVA_FIS.HISTORICO"
                                            " WHERE CAST(CODIGO_HISTORICO AS text) = :Codigo LIMIT 1"));
    q->ParamByName(QStringLiteral("Codigo")).setAsString(codigo.trimmed());
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return HistoricoCusto{q->Fields(0).AsInteger(), q->Fields(1).AsString()};
}

// Without lines the whole value of the title is still to be distributed, so the warning is given
// whatever that value is. With lines it is given only for a positive remainder: 150.5 left warns,
// while 0 or -10, where more than the title was distributed, does not.
std::optional<cg::Refusal> AvisoFaltaDistribuir(bool temLinhas, double aDistribuir, double valorTitulo)
{
    const double falta = temLinhas ? aDistribuir : valorTitulo;
    if (temLinhas && falta <= 0)
        return std::nullopt;
    // Fifteen significant digits hide the residue of binary fractions, so 0.1 + 0.2 shows as 0,3.
    // The number has no thousands separator and no padded decimals: 150.5 is shown as 150,5.
    return cg::Refusal::warning(QStringLiteral("Atenção! Faltam %1 a serem distribuídos na apuração dos custos!!!")
                                    .arg(QString::number(falta, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','))));
}

QString SqlPesquisaTabelaRateio()
{
    // The Tabela column is the id that IncluiTabelaRateio expects as its first argument.
    return QStringLiteral("SELECT /*PRG #4044*/ t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\""
                          " FROM torva_ger.tabela_rateio t");
}
