/*
 * Carries out the actions that move a purchase order from one status to another: close, cancel,
 * calculate, approve and modify, with the undo of the first four. The status the user saw, passed
 * as vista, chooses between doing and undoing. Checks, questions and logins come first; then a
 * transaction locks the order, compares its status with vista, calls the server's order package
 * and writes the columns that go with the result. Refusals and withdrawals come back as a
 * ResultadoAcao, while an unexpected failure raises, except in the modify action, which turns it
 * into a refusal. Approval also posts to a webhook before it commits.
 */
#include "purchase_orders/core/U_OrdemCompraAcoes.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "services/Post_OrdemCompraAnimais.h"

namespace {

using S = SituacaoOrdemCompra;

cg::Database& banco() { return cg::Database::require(QStringLiteral("Data_Base")); }

// One server procedure of the order package in an anonymous block, with the order key bound (and
// the company, for the calculation).
void executaBloco(const QString& chamada, qint64 id, std::optional<double> empresa = std::nullopt)
{
    // The call text must hold the order key's placeholder, and the company's too when empresa is
    // given, since both are bound by name. No commit happens here: the procedure's work belongs to
    // the caller's transaction.
    auto q = ConsultaOrdemCompra({QStringLiteral("BEGIN"), chamada, QStringLiteral("END;")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(id));
    if (empresa)
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(*empresa);
    q->ExecSQL();
}

// Only the existence of a row counts, so the selected columns do not matter. The query may use the
// order key's placeholder more than once, as the UNION ALL queries below do: one binding by name
// fills them.
bool temLinha(const QStringList& sql, qint64 id)
{
    auto q = ConsultaOrdemCompra(sql);
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(id));
    q->Open();
    return !q->IsEmpty();
}

// The columns an action writes, by key: "coluna = :coluna" for each value (a null QVariant writes
// NULL); the closing date and user and the approval date and user take the server's.
struct Colunas {
    QStringList atribuicoes;
    QList<std::pair<QString, QVariant>> valores;

    // The column name goes into the SQL text and doubles as the parameter name, so it must be a
    // constant of the code and appear once per statement. For example, poe("situacao", "FE") adds
    // "situacao = :situacao" and keeps "FE" to be bound. Returning the object lets the calls be
    // chained.
    Colunas& poe(const QString& coluna, const QVariant& valor)
    {
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
        valores.append({coluna, valor});
        return *this;
    }
    // Only the day is stored, without the time, as DataHoraServidor is cut to its date.
    Colunas& fechamento()
    {
        return poe(QStringLiteral("data_fechamento"), DataHoraServidor().date())
            .poe(QStringLiteral("usuario_fechamento"), UsuarioBanco());
    }
    // Needs at least one poe before it: with no assignments the SET clause would be empty and the
    // statement invalid.
    void grava(qint64 id) const
    {
        auto q = ConsultaOrdemCompra({QStringLiteral("update torva_pec.ordem_compra_gado"),
                                      QStringLiteral("   set ") + atribuicoes.join(QStringLiteral(", ")),
                                      QStringLiteral(" where id_ordem_compra_gado = :id_ordem_compra_gado")});
        // The null test comes first because a null QVariant has no type to choose by. Dates keep
        // their own binding; a value of another type goes as text.
        for (const auto& [coluna, valor] : valores) {
            cg::Param& p = q->ParamByName(coluna);
            if (valor.isNull())
                p.Clear();
            else if (valor.typeId() == QMetaType::QDate)
                p.setAsDate(valor.toDate());
            else if (valor.typeId() == QMetaType::QDateTime)
                p.setAsDateTime(valor.toDateTime());
            else
                p.setAsString(valor.toString());
        }
        q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(id));
        q->ExecSQL();
    }
};

// Inside the action's transaction, before its server call: the order locked, with the status the
// user acted on; otherwise the refusal (nothing has been written).
std::optional<cg::Refusal> confereOrdem(qint64 id, S vista)
{
    // The row stays locked until the action's transaction ends, so the status compared below
    // cannot change between this check and the server call.
    const std::optional<OrdemCompra> atual = LeOrdemCompra(id, LeituraOrdem::ParaAtualizar);
    if (!atual)
        return cg::Refusal::warning(TextoOrdemNaoEncontrada(id));
    // The list may be out of date. If the user saw 'PE' and a colleague has closed the order
    // since, the stored status is 'FE': the action is refused instead of closing the order a
    // second time.
    if (atual->situacao != vista)
        return cg::Refusal::warning(TextoOrdemAlterada(id));
    return std::nullopt;
}

// Runs the writes of an action in its transaction: committed when they return nothing, rolled back
// when they refuse or raise.
ResultadoAcao emTransacao(const std::function<std::optional<cg::Refusal>()>& escrita)
{
    // The callback's empty result means success and a value means refusal. It must leave commit
    // and rollback to this function, which is what makes its writes stand or fall together.
    cg::Transaction transacao(banco());
    if (std::optional<cg::Refusal> recusa = escrita()) {
        transacao.rollback();
        return ResultadoAcao::recusada(*recusa);
    }
    transacao.commit();
    return ResultadoAcao::feitaAgora();
}

// The approval attachment: the order's rows of base table 8 replaced by one with the PDF.
void gravaAnexoAprovacao(qint64 id, const QByteArray& pdf)
{
    // The attachment table serves several base tables through a text key, so the order's number is
    // written as text. Deleting first keeps one attachment per order when it is closed, reopened
    // and closed again. For order 1234 the row gets the key "1234" and the name
    // "OC_MATERIA_PRIMA1234".
    const QString chave = QString::number(id);
    auto apaga = ConsultaOrdemCompra({QStringLiteral("delete from torva_ger.workflow_anexo"),
                                      QStringLiteral(" where id_tabela_base = 8 and chave = :chave")});
    apaga->ParamByName(QStringLiteral("chave")).setAsString(chave);
    apaga->ExecSQL();
    auto insere = ConsultaOrdemCompra(
        {QStringLiteral("insert into torva_ger.workflow_anexo"),
         QStringLiteral("  (id_workflow_anexo, id_tabela_base, chave, data_criacao, usuario_criacao, nome_anexo, anexo)"),
         QStringLiteral("values (:id_workflow_anexo, 8, :chave, :data_criacao, :usuario_criacao, :nome_anexo, :anexo)")});
    insere->ParamByName(QStringLiteral("id_workflow_anexo")).setAsFloat(ProximoSequencial(QStringLiteral("torva_ger.sq_workflow_anexo")));
    insere->ParamByName(QStringLiteral("chave")).setAsString(chave);
    insere->ParamByName(QStringLiteral("data_criacao")).setAsDateTime(DataHoraServidor());
    insere->ParamByName(QStringLiteral("usuario_criacao")).setAsString(UsuarioBanco());
    insere->ParamByName(QStringLiteral("nome_anexo")).setAsString(QStringLiteral("OC_MATERIA_PRIMA") + chave);
    insere->ParamByName(QStringLiteral("anexo")).setAsBlob(pdf);
    insere->ExecSQL();
}

// The future-market acceptance: the order document in the order row.
void gravaDocumentoOrdem(qint64 id, const QByteArray& pdf)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("update torva_pec.ordem_compra_gado set pdf_aceite_negociacao_m_futuro = :pdf"),
                                  QStringLiteral(" where id_ordem_compra_gado = :id_ordem_compra_gado")});
    q->ParamByName(QStringLiteral("pdf")).setAsBlob(pdf);
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(id));
    q->ExecSQL();
}

bool temRecebimento(qint64 id)
{
    return temLinha({QStringLiteral("select 1 from torva_pec.recebimento_gado R"),
                     QStringLiteral(" where R.id_ordem_compra_gado = :id_ordem_compra_gado")},
                    id);
}

} // namespace

QString TextoOrdemAlterada(qint64 id)
{
    return QStringLiteral("Operação não permitida! A Ordem de Compra %1 foi alterada por outro usuário.").arg(id);
}

QString TextoOrdemNaoEncontrada(qint64 id)
{
    return QStringLiteral("Operação não permitida! A Ordem de Compra %1 não foi encontrada!").arg(id);
}

// ---- Checks ------------------------------------------------------------------------------------

std::optional<cg::Refusal> validaFormaPagamento(qint64 idOrdem, int ativaAlcadaCompra, double codigoEmpresaLinha)
{
    // Only a total below 100 is refused here, so 110 passes; VerificaPercentuaisFechamento, which
    // runs on closing alone, catches the excess. FecharOrdemCompra calls this check for the undo
    // as well, before it asks anything.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT /*PRG# 7173*/ sum(f.porcentagem) total_percentual "),
                                  QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA f"),
                                  QStringLiteral(" WHERE f.id_ordem_compra_gado = :id_ordem_compra_gado")});
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(idOrdem));
    q->Open();
    const double total = q->FieldByName(QStringLiteral("total_percentual")).AsFloat();
    if (total < 100)
        return cg::Refusal::error(QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o "
                                                 "percentual de pagamento seja igual a 100%! \rPercentual informado na "
                                                 "Ordem de Compra: %1%!")
                                      .arg(cg::floatToStr(total)));
    // The comparison with the available cash applies only to companies whose parameter is 1; for
    // the others the percentage decides alone.
    if (ativaAlcadaCompra != 1)
        return std::nullopt;
    // The LEFT JOIN keeps a payment line whose date has no daily row, and its CAIXA_DIA is then 0.
    // In the CASE a missing value counts as 0 on either side: an instalment of 1500 against 1000
    // gives 'Excedido', while an empty instalment gives 'OK'.
    auto cx = ConsultaOrdemCompra({QStringLiteral("SELECT F.DATA, F.VALOR_PARCELA, NVL(A.CAIXA_DISPONIVEL, 0) CAIXA_DIA,"),
                                   QStringLiteral("       CASE WHEN NVL(F.VALOR_PARCELA, 0) <= NVL(F.CAIXA_DISPONIVEL, 0) THEN 'OK'"),
                                   QStringLiteral("            ELSE 'Excedido' END STATUS_CX"),
                                   QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
                                   QStringLiteral("  LEFT JOIN TORVA_PEC.ALCADA_COMPRA_DIARIA A ON A.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                   QStringLiteral("                                          AND A.DATA = F.DATA"),
                                   QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                                   QStringLiteral(" ORDER BY F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA")});
    cx->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresaLinha);
    cx->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    // Lines come in date order and the first one exceeded ends the loop, so the user is told of
    // the earliest due date that does not fit, one at a time.
    for (cx->Open(); !cx->Eof(); cx->Next()) {
        if (cx->FieldByName(QStringLiteral("STATUS_CX")).AsString() != QLatin1String("Excedido"))
            continue;
        return cg::Refusal::warning(
            QStringLiteral("Não foi possível fechar a Ordem de Compra, porque o \"Valor da Parcela\" com vencimento %1 "
                           "excedeu o \"Caixa Disponível\" para esta data na empresa %2!\rValor Parcela: %3, Caixa "
                           "Disponível: %4")
                .arg(cg::dateToStr(cx->FieldByName(QStringLiteral("DATA")).AsDate()), cg::floatToStr(codigoEmpresaLinha),
                     cg::formatFloat(QStringLiteral(",0.00"), cx->FieldByName(QStringLiteral("VALOR_PARCELA")).AsFloat()),
                     cg::formatFloat(QStringLiteral(",0.00"), cx->FieldByName(QStringLiteral("CAIXA_DIA")).AsFloat())));
    }
    return std::nullopt;
}

std::optional<cg::Refusal> VerificaPercentuaisFechamento(qint64 idOrdem)
{
    // SUM with OVER() keeps one row per payment line and repeats the total on each. An order
    // without lines therefore gives no row at all and gets its own message, which a plain SUM,
    // with its single row, would not show. The total can be read from the first row.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT P.PORCENTAGEM, SUM(P.PORCENTAGEM) OVER() SOMA_PORCENTAGEM"),
                                  QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA P"),
                                  QStringLiteral(" WHERE P.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->Open();
    if (q->IsEmpty())
        return cg::Refusal::error(QStringLiteral("É necessário cadastrar as Formas de Pagamento! "));
    // The server sums the decimal percentages exactly: 33.33 + 33.33 + 33.34 is 100, 33.33 x 3 is not.
    const double soma = q->FieldByName(QStringLiteral("SOMA_PORCENTAGEM")).AsFloat();
    // With 100 itself as the only accepted total, 60 + 30 = 90 stops here and 60 + 50 = 110 stops
    // at the next test.
    if (soma < 100)
        return cg::Refusal::error(QStringLiteral("A soma dos Percentuais das Formas de Pagamento não atingiu 100%! "));
    if (soma > 100)
        return cg::Refusal::error(QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! "));
    return std::nullopt;
}

std::optional<cg::Refusal> ValidaPlanejamentos(qint64 idOrdem)
{
    // One transport plan with a closing date is enough to block; plans still open do not.
    // FecharOrdemCompra asks this only when it is about to undo a closing.
    if (!temLinha({QStringLiteral("SELECT 1 FROM TORVA_PEC.TRANSPORTE_ANIMAL T"),
                   QStringLiteral(" WHERE T.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
                   QStringLiteral("   AND T.DATA_ENCERRAMENTO IS NOT NULL")},
                  idOrdem))
        return std::nullopt;
    return cg::Refusal::warning(QStringLiteral("ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há "
                                               "planejamento de transporte finalizado para a mesma.\rPara realizar essa "
                                               "operação será necessário desfazer a finalização do(s) planejamento(s) de "
                                               "transporte desta ordem de compra!"));
}

std::optional<cg::Refusal> validarParametrizacaoAprovacaoPrecoAcimaTabela(double codigoEmpresa)
{
    const ParametrosOrdemCompra p = LeParametrosOrdemCompra(codigoEmpresa);
    // The first two values are the same pair that FecharOrdemCompra requires before it lets the
    // server approve at closing. The conflict exists only when they are set while order approval
    // itself is 0. FecharOrdemCompra shows the result as a notice and goes on.
    if (!(p.aprovacaoPrecoAcimaWf == 1 && p.validarCotaOc == 2 && p.aprovacaoOrdemCompra == 0))
        return std::nullopt;
    return cg::Refusal::warning(QStringLiteral("Atenção! Está configurada Aprovar Automaticamente O.C. com Preços dentro "
                                               "da Tolerância. É ncessário habilitar \"Utiliza Aprovação de Ordens de "
                                               "Compra\" nos Parâmetros de Compra de Matéria-Prima"));
}

bool PrecoAcimaDaMargem(qint64 idOrdem)
{
    // Two sources are joined: the order's items marked 'AM', and the negotiated items whose price
    // exceeds the table price plus the margin. The comparison is strict and a missing margin
    // counts as 0: with a table price of 300 and a margin of 5, 305 is within and 305.01 is above.
    return temLinha(
        {QStringLiteral("SELECT I.ID_ITEM_ORDEM_COMPRA_GADO FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
         QStringLiteral(" WHERE I.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado AND I.SITUACAO = 'AM'"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT N.ID_PRECO_ORIGINACAO_ITEM_OC FROM TORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N"),
         QStringLiteral("  JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM T ON T.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM"),
         QStringLiteral(" WHERE N.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
         QStringLiteral("   AND N.VALOR_NEGOCIADO > N.VALOR_TABELA + NVL(T.VALOR_MARGEM_NEGOCIACAO, 0)")},
        idOrdem);
}

ResultadoAcao ValidaAlteracaoNegociacao(qint64 idOrdem, cg::Questions& perguntas)
{
    // NVL makes an empty cancelado count as not cancelled, so such a settlement blocks the change
    // too. This comes before the login so that the user is not asked for a password in vain.
    if (temLinha({QStringLiteral("select 1 from torva_pec.acerto a"),
                  QStringLiteral(" where a.id_ordem_compra_gado = :id_ordem_compra_gado and nvl(a.cancelado, 0) <> 1")},
                 idOrdem))
        return ResultadoAcao::recusada(cg::Refusal::warning(
            QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!")));
    const cg::Questions::Login login = perguntas.login();
    if (!login.connected)
        return ResultadoAcao::desistiu();
    const QString usuario = UsuarioBanco();
    // The right is read from the employee's row, with the user name compared without regard to
    // case. A user with no such row, or with the right not set to 1, does not have it.
    const auto temDireito = [](const QString& u) {
        auto q = ConsultaOrdemCompra({QStringLiteral("select 1 from torva_rh.funcionario f"),
                                      QStringLiteral(" where f.alterar_valor_negociado = 1 and upper(f.username) = upper(:username)")});
        q->ParamByName(QStringLiteral("username")).setAsString(u);
        q->Open();
        return !q->IsEmpty();
    };
    // Whatever reason checkLogin gives, the user sees the one text about permission.
    if (cg::checkLogin(login, usuario, temDireito))
        return ResultadoAcao::recusada(cg::Refusal::warning(
            QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as permissões no "
                           "cadastro de funcionário.")));
    // Done means "allowed" here: this function writes nothing, and ModificarOrdemCompra goes on
    // only with this result.
    return ResultadoAcao::feitaAgora();
}

// Adds a history row within the caller's transaction, so the history is undone together with the
// action it records. The key comes from the sequence inside the statement.
void InsereLog(qint64 idOrdem, const QString& tipo)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("insert into torva_pec.historico_aprovacao_compra"),
                                  QStringLiteral("  (id_historico_aprovacao_compra, id_ordem_compra_gado, tipo)"),
                                  QStringLiteral("values (torva_pec.sq_historico_aprovacao_compra.nextval, :ordem_compra, :tipo)")});
    q->ParamByName(QStringLiteral("ordem_compra")).setAsFloat(double(idOrdem));
    q->ParamByName(QStringLiteral("tipo")).setAsString(tipo);
    q->ExecSQL();
}

namespace {

// After the approval's server call: the history row of what the server left, and the closing
// stamps when an undo left the order closed again (one statement, not yet run).
std::unique_ptr<cg::Query> SeguimentoAprovacao(qint64 idOrdem)
{
    // The choice between history types is made in SQL because this statement is sent along with
    // the approval call, before the program could read the resulting status. After an approval the
    // status is not 'FE', so f updates nothing and the type is 'AP'; after an undo that leaves
    // 'FE', f stamps the closing and the type is 'CA'. A blank status reads as 'PE' and takes the
    // 'AP' way. The count(*) over f gives one row even when f changed none, so one history row is
    // inserted in either case.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("with s as (select coalesce(nullif(trim(o.situacao), ''), 'PE') situacao"),
         QStringLiteral("             from torva_pec.ordem_compra_gado o where o.id_ordem_compra_gado = :ordem_compra),"),
         QStringLiteral("     f as (update torva_pec.ordem_compra_gado"),
         QStringLiteral("              set data_fechamento = cast(sysdate as date), usuario_fechamento = user"),
         QStringLiteral("            where id_ordem_compra_gado = :ordem_compra and (select situacao from s) = 'FE'"),
         QStringLiteral("        returning 1)"),
         QStringLiteral("insert into torva_pec.historico_aprovacao_compra"),
         QStringLiteral("  (id_historico_aprovacao_compra, id_ordem_compra_gado, tipo)"),
         QStringLiteral("select torva_pec.sq_historico_aprovacao_compra.nextval, :ordem_compra,"),
         QStringLiteral("       case when (select situacao from s) = 'FE' then 'CA' else 'AP' end"),
         QStringLiteral("  from (select count(*) from f) fechada")});
    q->ParamByName(QStringLiteral("ordem_compra")).setAsFloat(double(idOrdem));
    return q;
}

// Both ways of looking up the resource, the one in EnviaWebhookOrdemCompraAnimais and the query
// inside AprovarOrdemCompra, use these two names, so they must stay the same for both.
const QString kApiWebhooks = QStringLiteral("VellumorWebhooks");
const QString kRecursoOrdem = QStringLiteral("OrdemCompraAnimais");

// Posts the order when the webhook resource exists (as read by `existe`, open); see
// EnviaWebhookOrdemCompraAnimais.
bool postaWebhook(qint64 idOrdem, const QString& operacao, bool existe)
{
    // False means that nothing was sent because the integration is not set up; it is no failure.
    // The caller needs the difference to know whether there is a post to reverse.
    if (!existe)
        return false;
    QString falha;
    // An answer other than "OK" and an exception end alike: the text is kept in falha and one
    // cg::Error is raised after the try block, outside the reach of its own handlers.
    // AprovarOrdemCompra relies on that raise to roll the approval back.
    try {
        const std::unique_ptr<IPost_OrdemCompraAnimais> post = CriaPost_OrdemCompraAnimais();
        const QString resultado = post->Post_OrdemCompraAnimais(QString::number(idOrdem), operacao, QStringLiteral("N"));
        if (resultado == QLatin1String("OK"))
            return true;
        falha = resultado;
    } catch (const cg::Error& e) {
        falha = e.message();
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    throw cg::Error(QStringLiteral("Erro ao comunicar com o WebHooks \r") + falha);
}

} // namespace

bool EnviaWebhookOrdemCompraAnimais(qint64 idOrdem, const QString& operacao)
{
    // Looks the resource up by itself, for callers that have not read it yet; the approval reads
    // it together with its other statements and calls postaWebhook directly.
    return postaWebhook(idOrdem, operacao, ExisteRecursoIntegracao(kApiWebhooks, kRecursoOrdem));
}

// ---- Close -------------------------------------------------------------------------------------

ResultadoAcao FecharOrdemCompra(qint64 id, S vista, ContextoAcaoOrdem& c)
{
    // An order seen as 'FE' is reopened; with another status it is closed. The same flag picks the
    // checks, the question and the server procedure.
    const bool desfazer = vista == S::FE;
    if (desfazer)
        if (auto r = ValidaPlanejamentos(id))
            return ResultadoAcao::recusada(*r);
    const ParametrosOrdemCompra p = LeParametrosOrdemCompra(c.codigoEmpresaLinha);
    if (auto r = validaFormaPagamento(id, p.ativaAlcadaCompra, c.codigoEmpresaLinha))
        return ResultadoAcao::recusada(*r);
    // Pending edits of the lots are saved before the question and outside the transaction below,
    // so the checks and the procedure that follow read them from the database. Answering No does
    // not take them back.
    if (c.postaEdicoesLotes)
        c.postaEdicoesLotes();
    if (desfazer) {
        if (!c.perguntas.confirm(QStringLiteral("Deseja desfazer o fechamento?")))
            return ResultadoAcao::desistiu();
    } else {
        if (!c.perguntas.confirm(QStringLiteral("Deseja fechar a ordem selecionada?")))
            return ResultadoAcao::desistiu();
        // These two checks apply to closing only and come after the user's yes: the total must be
        // 100, neither less nor more, and the monitoring number must pass.
        if (auto r = VerificaPercentuaisFechamento(id))
            return ResultadoAcao::recusada(*r);
        if (auto r = ValidaNumeroMonitoramento(id, p))
            return ResultadoAcao::recusada(*r);
    }
    const std::optional<OrdemCompra> ordem = LeOrdemCompra(id);
    if (!ordem)
        return ResultadoAcao::recusada(cg::Refusal::warning(TextoOrdemNaoEncontrada(id)));
    // Both the company's parameter and the order's own flag are needed. The result decides twice:
    // on reopening, whether the negotiation goes back to pending, and on closing, whether the
    // order document is stored.
    const bool mercadoFuturo = p.aceiteNegociacaoFutura == 1 && ordem->negociacaoMercadoFuturo;

    // Everything the user must answer comes before the transaction. A company that approves within
    // the tolerance without using order approval is told so, and the order stays as the server
    // closes it.
    bool seguimento = false;
    // Set only when the steps after the server's closing will run and a price is above the margin.
    // It then both requires the text and rules out the immediate approval.
    bool justificar = false;
    QString justificativa;
    if (!desfazer) {
        // A refusal returned here is only told to the user. The closing goes on, but with
        // seguimento left false the transaction stops after the server's procedure.
        if (auto aviso = validarParametrizacaoAprovacaoPrecoAcimaTabela(c.codigoEmpresaLinha))
            c.perguntas.tell(aviso->kind, aviso->text);
        else
            seguimento = true;
        justificar = seguimento && PrecoAcimaDaMargem(id);
        if (justificar) {
            // Backing out of the window and confirming a blank text are made equal by value_or,
            // and both end in the refusal below, before the transaction opens.
            justificativa = c.perguntas.justification(QStringLiteral("TF_OrdemCompraJustificativaPreco"), {}).value_or(QString());
            // The order stays pending, without closing date or user.
            if (justificativa.trimmed().isEmpty())
                return ResultadoAcao::recusada(cg::Refusal::warning(
                    QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços")));
        }
    }

    // The order of steps matters: lock and compare first, then the procedure, then a fresh read of
    // the status it left, which decides what else is written. A refusal or a raise at any point
    // keeps none of it.
    return emTransacao([&]() -> std::optional<cg::Refusal> {
        if (auto r = confereOrdem(id, vista))
            return r;
        executaBloco(desfazer ? QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_FECHAR(:ID_ORDEM_COMPRA_GADO);")
                              : QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR(:ID_ORDEM_COMPRA_GADO);"),
                     id);
        if (situacao_ordem_compra(double(id)) == QLatin1String("PE")) {
            // Undone: without closing date or user; a future-market negotiation is pending again.
            Colunas colunas;
            // An empty pair of braces is a null QVariant, which grava writes as NULL.
            colunas.poe(QStringLiteral("data_fechamento"), {}).poe(QStringLiteral("usuario_fechamento"), {});
            if (mercadoFuturo)
                colunas.poe(QStringLiteral("situacao_negociacao_m_futuro"), QStringLiteral("P"))
                    .poe(QStringLiteral("resposta_negociacao_m_futuro"), {})
                    .poe(QStringLiteral("justifica_recusa_negociacao"), {});
            colunas.grava(id);
            return std::nullopt;
        }
        // Reached with seguimento false by an undo that did not leave the order 'PE', and by a
        // closing whose parameters caused the notice. Both keep what the procedure left.
        if (!seguimento)
            return std::nullopt;
        // Immediate approval needs three things: no price above the margin, validarCotaOc at 2 and
        // aprovacaoPrecoAcimaWf at 1. With the same parameters but one price above, justificar is
        // true, and the order takes the other branch: it stays 'FE' with its closing stamp and the
        // justification, to be approved later.
        if (!justificar && p.validarCotaOc == 2 && p.aprovacaoPrecoAcimaWf == 1) {
            // Approved at once by the server (the status, its date and user, the history row "AP")
            // after it checks the company's switches and the prices; no webhook post.
            executaBloco(QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.APROVAR_FECHAMENTO(:ID_ORDEM_COMPRA_GADO);"), id);
        } else {
            Colunas colunas;
            colunas.poe(QStringLiteral("situacao"), QStringLiteral("FE")).fechamento();
            if (justificar)
                colunas.poe(QStringLiteral("justificativa_acima_tabela"), justificativa);
            colunas.grava(id);
        }
        // The documents are produced here, after the status is written and before the commit. An
        // absent generator or an empty result skips the attachment without stopping the closing,
        // while a raise cancels the whole closing.
        if (c.documentos && c.documentos->anexoAprovacao)
            if (const QByteArray anexo = c.documentos->anexoAprovacao(id); !anexo.isEmpty())
                gravaAnexoAprovacao(id, anexo);
        // The order document is kept only for a future-market negotiation, and in the order's own
        // row, apart from the approval attachment.
        if (mercadoFuturo && c.documentos && c.documentos->documentoOrdem)
            if (const QByteArray documento = c.documentos->documentoOrdem(id); !documento.isEmpty())
                gravaDocumentoOrdem(id, documento);
        return std::nullopt;
    });
}

// ---- Cancel ------------------------------------------------------------------------------------

ResultadoAcao CancelarOrdemCompra(qint64 id, S vista, ContextoAcaoOrdem& c, bool daLista)
{
    // Nada stands for a No to the question. It is kept as a decision of its own because the list
    // still has a clean-up to do after a No.
    enum { Nada, Cancelar, Desfazer } decisao = Nada;
    QString justificativa;
    if (vista == S::CA) {
        if (c.perguntas.confirm(QStringLiteral("Deseja desfazer o cancelamento?")))
            decisao = Desfazer;
    } else {
        // A receipt or a producer's invoice already entered prevents the cancellation. Undoing a
        // cancellation does not pass through this check.
        if (temLinha({QStringLiteral("select 1 from torva_pec.recebimento_gado r"),
                      QStringLiteral(" where r.id_ordem_compra_gado = :id_ordem_compra_gado"),
                      QStringLiteral("union all"), QStringLiteral("select 2 from torva_pec.nota_fiscal_produtor n"),
                      QStringLiteral(" where n.id_ordem_compra_gado = :id_ordem_compra_gado")},
                     id))
            return ResultadoAcao::recusada(
                {cg::MessageKind::Information,
                 QStringLiteral("Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para esta Ordem "
                                "de Compra,antes de Cancelar a Ordem de Compra é necessário que o Recebimento e/ou Notas "
                                "Fiscais sejam excluídos!"),
                 {},
                 {}});
        if (c.perguntas.confirm(QStringLiteral("Deseja cancelar a ordem selecionada?"))) {
            // Read for the stored justification, which the window offers as its starting text. A
            // missing order only gives an empty text here; confereOrdem refuses it later.
            const std::optional<OrdemCompra> ordem = LeOrdemCompra(id);
            // Only a confirmed justification cancels; backing out of it writes nothing.
            const std::optional<QString> texto = c.perguntas.justification(
                QStringLiteral("TF_JustificativaOrdemCompraGado"), ordem ? ordem->justificativaCancelamento : QString());
            if (!texto)
                return ResultadoAcao::desistiu();
            decisao = Cancelar;
            justificativa = *texto;
        }
    }
    // Outside the list a No ends the action without opening a transaction. From the list it goes
    // on, with the clean-up at the end as its only possible write.
    if (decisao == Nada && !daLista)
        return ResultadoAcao::desistiu();
    const ResultadoAcao r = emTransacao([&]() -> std::optional<cg::Refusal> {
        if (decisao != Nada) {
            // The lock and the comparison with vista are made only when there is a status change
            // to carry out.
            if (auto recusa = confereOrdem(id, vista))
                return recusa;
            if (decisao == Cancelar) {
                // Stored before the call and in the same transaction, so the procedure finds the
                // justification in the row, and a failure of the procedure discards the text as
                // well.
                Colunas().poe(QStringLiteral("justificativa_cancelamento"), justificativa).grava(id);
                executaBloco(QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.CANCELAR(:ID_ORDEM_COMPRA_GADO);"), id);
            } else {
                executaBloco(QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_CANCELAR(:ID_ORDEM_COMPRA_GADO);"), id);
            }
        }
        // From the list, an order that is not cancelled (answered No, or undone) keeps no
        // cancellation justification: only that column is cleared.
        if (daLista && situacao_ordem_compra(double(id)) != QLatin1String("CA")) {
            // The status is read after the procedures, so an order just cancelled keeps its text,
            // as does one whose undo was answered with No, since both are 'CA'. The last condition
            // leaves rows with nothing to clear untouched.
            auto q = ConsultaOrdemCompra({QStringLiteral("update torva_pec.ordem_compra_gado set justificativa_cancelamento = null"),
                                          QStringLiteral(" where id_ordem_compra_gado = :id_ordem_compra_gado"),
                                          QStringLiteral("   and justificativa_cancelamento is not null")});
            q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(id));
            q->ExecSQL();
        }
        return std::nullopt;
    });
    // After a No the transaction may have succeeded with the clean-up alone. The caller must still
    // hear that the user withdrew, since no status change took place.
    return decisao == Nada && r.feita() ? ResultadoAcao::desistiu() : r;
}

// ---- Calculate ---------------------------------------------------------------------------------

ResultadoAcao CalcularOrdemCompra(qint64 id, S vista, ContextoAcaoOrdem& c)
{
    // An order seen as 'AC' has been calculated, so the action undoes it; another status leads to
    // the calculation.
    const bool desfazer = vista == S::AC;
    if (!c.perguntas.confirm(desfazer ? QStringLiteral("Deseja desfazer o calculo de acerto?")
                                      : QStringLiteral("Deseja calcular a ordem selecionada?")))
        return ResultadoAcao::desistiu();
    return emTransacao([&]() -> std::optional<cg::Refusal> {
        if (auto r = confereOrdem(id, vista))
            return r;
        if (desfazer) {
            executaBloco(QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_CALCULAR(:ID_ORDEM_COMPRA_GADO);"), id);
        } else {
            // The company of the order ("Empresa" of its record).
            const std::optional<OrdemCompra> ordem = LeOrdemCompra(id);
            // The order can be used without a test: confereOrdem has just found and locked this
            // row in the same transaction. The company comes from the order itself, not from the
            // line shown in the window.
            executaBloco(QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.CALCULAR(:ID_ORDEM_COMPRA_GADO,:CODIGO_EMPRESA);"),
                         id, ordem->codigoEmpresa);
        }
        return std::nullopt;
    });
}

// ---- Approve -----------------------------------------------------------------------------------

ResultadoAcao AprovarOrdemCompra(qint64 id, S vista, ContextoAcaoOrdem& c)
{
    // Read before the login because the right to approve depends on the order's company. The
    // status is not judged on this read; confereOrdem does that under the lock.
    const std::optional<OrdemCompra> ordem = LeOrdemCompra(id);
    if (!ordem)
        return ResultadoAcao::recusada(cg::Refusal::warning(TextoOrdemNaoEncontrada(id)));
    // The connection's own user, an approver of the order's company (read now, not when the list
    // was shown).
    // The session's login user (the server's USER) is the connection's own, known without asking.
    const cg::Questions::Login login = c.perguntas.login();
    // The login is checked against the connection's user as well as the approver's right, and the
    // refusal is passed on as checkLogin gives it.
    if (auto r = cg::checkLogin(login, banco().UserName(),
                                [&](const QString& usuario) { return EhAprovador(ordem->codigoEmpresa, usuario); }))
        return ResultadoAcao::recusada(*r);
    const bool desfazer = vista == S::AP;
    if (!c.perguntas.confirm(desfazer ? QStringLiteral("Deseja desfazer aprovação?")
                                      : QStringLiteral("Deseja aprovar a ordem selecionada?")))
        return ResultadoAcao::desistiu();

    // The transaction is handled here and not through emTransacao because a failed commit needs
    // work of its own: postado must outlive the try block to tell whether a post has to be
    // reversed.
    cg::Transaction transacao(banco());
    bool postado = false;
    try {
        if (auto r = confereOrdem(id, vista)) {
            transacao.rollback();
            return ResultadoAcao::recusada(*r);
        }
        // The server's call, the follow-up of what it left (approved: history "AP"; closed again
        // after an undo: the closing date and user, the server's, and history "CA") and whether the
        // webhook is configured go out together: the server runs them in order.
        auto chamada = ConsultaOrdemCompra({desfazer ? QStringLiteral("select pkg_ordem_compra_gado.desfazer_aprovar(:ID_ORDEM_COMPRA_GADO)")
                                                     : QStringLiteral("select pkg_ordem_compra_gado.aprovar(:ID_ORDEM_COMPRA_GADO)")});
        chamada->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(id));
        auto seguimento = SeguimentoAprovacao(id);
        auto webhook = ConsultaRecursosIntegracao(kApiWebhooks, QStringLiteral("ID_INTEGRACAO_RECURSO"),
                                                  QStringLiteral("NOME_RECURSO"), kRecursoOrdem);
        bool existe = false;
        {
            // The statements are listed and run in the same order. The follow-up must come after
            // the call, since it reads the status the call leaves. The block ends before the post,
            // so the webhook is contacted only once the server has answered.
            const cg::SentTogether juntas({chamada.get(), seguimento.get(), webhook.get()});
            chamada->ExecSQL();
            seguimento->ExecSQL();
            webhook->Open();
            existe = !webhook->IsEmpty();
        }
        // Posting before the commit makes the approval depend on it: an answer other than "OK"
        // raises, and the handler below rolls the approval back. "I" goes out for an approval and
        // "D" for its undo; the reversal after a failed commit swaps the two.
        postado = postaWebhook(id, desfazer ? QStringLiteral("D") : QStringLiteral("I"), existe);
    } catch (...) {
        transacao.rollback();
        throw;
    }
    try {
        // This commit has its own handler because by now the post may have been accepted, which a
        // database rollback cannot take back.
        transacao.commit();
    } catch (...) {
        // The API already took the order: tell it the opposite, the database kept nothing.
        if (postado) {
            try {
                // An approval sent as "I" is followed by "D", and an undo sent as "D" by "I". A
                // failure of this second post is dropped so that it does not replace the commit's
                // error, which is raised again below.
                EnviaWebhookOrdemCompraAnimais(id, desfazer ? QStringLiteral("I") : QStringLiteral("D"));
            } catch (...) {
                // the commit's error is the one to report
            }
        }
        transacao.rollback();
        throw;
    }
    return ResultadoAcao::feitaAgora();
}

// ---- Modify ------------------------------------------------------------------------------------

ResultadoAcao ModificarOrdemCompra(qint64 id, S vista, ContextoAcaoOrdem& c)
{
    // An order with a receipt is turned away before the login is asked for. After that the
    // permission check adds its own conditions: no settlement in force and an employee allowed to
    // change the negotiated value.
    if (temRecebimento(id))
        return ResultadoAcao::recusada(cg::Refusal::error(QStringLiteral(
            "Operação não permitida. A ordem de compra já possui recebimento, exclua o recebimento para modificar!")));
    // The result is returned as it came, so a refusal keeps its text and a cancelled login stays a
    // withdrawal.
    if (const ResultadoAcao permissao = ValidaAlteracaoNegociacao(id, c.perguntas); !permissao.feita())
        return permissao;
    // Built once because it serves two endings, the refused save check and the caught exception.
    const cg::Refusal falhou = cg::Refusal::error(
        QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."));
    cg::Transaction transacao(banco());
    try {
        if (auto r = confereOrdem(id, vista)) {
            transacao.rollback();
            return ResultadoAcao::recusada(*r);
        }
        // The modification log is written for whatever status the order has, before the status
        // changes, so the procedure still finds the row as it was.
        executaBloco(QStringLiteral("   torva_pec.pkg_ordem_compra_gado.gera_log_modificao_oc(:id_ordem_compra_gado);"), id);
        // Only an approved order is moved, back to 'FE', so that it must be approved again after
        // the change. An order in another status keeps it, and the log is all that is written.
        if (vista == S::AP) {
            // The row is checked as the save of a closed order (an empty text: the check has told
            // the user already), then closed again.
            if (c.verificaGravacao)
                if (auto r = c.verificaGravacao(id)) {
                    transacao.rollback();
                    if (!r->text.isEmpty())
                        c.perguntas.tell(r->kind, r->text);
                    return ResultadoAcao::recusada(falhou);
                }
            // The closing date and user are renewed along with the status, so they name the person
            // who reopened the order for modification and not the one who first closed it.
            Colunas().poe(QStringLiteral("situacao"), QStringLiteral("FE")).fechamento().grava(id);
            // Runs after the row is written and before the commit, so it sees the new status, and
            // an exception from it undoes the change.
            if (c.aposGravacao)
                c.aposGravacao(id);
            // The same history type that SeguimentoAprovacao writes when an undone approval leaves
            // the order closed: both record an approval withdrawn.
            InsereLog(id, QStringLiteral("CA"));
        }
        // The commit is inside the try block too, so its failure ends in the same refusal as that
        // of an earlier step.
        transacao.commit();
    } catch (const std::exception&) {
        // A failure after the permission check (also a refused check) leaves the order as it was.
        transacao.rollback();
        return ResultadoAcao::recusada(falhou);
    }
    return ResultadoAcao::feitaAgora();
}
