/*
 * Attaches the insert, alter and delete rules of a payable title to a cached-update query, so they
 * run whoever works on the row. Query events drive it: an insert fills the defaults, a post copies
 * the row into a TituloPagar, has it checked and writes the adjustments back, and a delete is
 * checked first. Grava and Exclui put those events in one transaction with the applied statements
 * and the audit row. Log_Torva carries state between calls: a Prepara method has to fill it before
 * the save or delete to be audited. Refusals leave by exception, so whatever follows them is
 * skipped.
 */
#include "payables/core/TituloPagarRegistro.h"

#include "framework/routines/U_RotinasBanco.h"
#include "payables/core/ConsultaTitulo.h"
#include "payables/core/TituloPagarRegras.h"
#include "payables/core/TituloPagarSql.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

const char* const kFormatoValor[] = {
    "VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
    "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
    "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL", "VALOR_LIQUIDO_DOLAR",
};
const char* const kFormatoCotacao[] = {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"};
// The amounts a new title starts at 0.
const char* const kZerados[] = {
    "VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA",
    "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
    "VALOR_FECHAMENTO_CAMBIO",
};

// Null comes back as a null QString, not merely an empty one, and VerificaTituloPagar depends on
// that: its isNull tests decide whether the modality becomes "00" and whether the supplier is
// missing.
QString texto(const cg::Query& q, const char* nome)
{
    const cg::Field& f = q.FieldByName(QString::fromLatin1(nome));
    return f.IsNull() ? QString() : f.AsString();
}
qint64 inteiro(const cg::Query& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)).AsInteger(); }
double numero(const cg::Query& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)).AsFloat(); }
QDate data(const cg::Query& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)).AsDateTime().date(); }

TextoTitulo textoDoRegistro(const cg::Query& q)
{
    TextoTitulo t;
    t.sequencial = inteiro(q, "SEQUENCIAL_TITULO_PAGAR");
    t.numero = texto(q, "NUMERO_TITULO");
    t.emissao = data(q, "DATA_EMISSAO");
    t.vencimento = data(q, "DATA_VENCIMENTO");
    t.baixa = data(q, "DATA_BAIXA");
    t.valor = numero(q, "VALOR");
    t.valorPago = numero(q, "VALOR_PAGO");
    t.codigoEmpresaLocal = inteiro(q, "CODIGO_EMPRESA_LOCAL");
    return t;
}

} // namespace

// The query keeps pointers to this object and to update_, so the record has to live as long as the
// query is in use. Build it before the query is opened, otherwise AfterOpen has already passed and
// the columns get no display format.
RegistroTituloPagar::RegistroTituloPagar(cg::Query& query) : query_(query)
{
    update_.InsertSQL().setText(SqlInsereTitulo());
    update_.ModifySQL().setText(SqlAlteraTitulo());
    update_.DeleteSQL().setText(SqlExcluiTitulo());
    query_.setCachedUpdates(true);
    query_.setUpdateObject(&update_);
    query_.AfterOpen = [this](cg::Query&) { aposAbrir(); };
    query_.AfterInsert = [this](cg::Query&) { aposInserir(); };
    query_.BeforePost = [this](cg::Query&) { antesGravar(); };
    query_.AfterPost = [this](cg::Query&) {
        if (aposGravar)
            aposGravar();
    };
    query_.AfterEdit = [this](cg::Query&) { aposEditarRegistro(); };
    query_.BeforeDelete = [this](cg::Query&) { antesExcluir(); };
}

// Does not return normally: when recusa is unset or comes back without throwing, cg::Error is
// thrown here. Callers rely on it and have no return after the call; in a Before handler the
// exception is what stops the post or delete.
void RegistroTituloPagar::recusar(const cg::Refusal& r)
{
    if (recusa)
        recusa(r);
    throw cg::Error(r.text);
}

void RegistroTituloPagar::aposAbrir()
{
    // FindField, not FieldByName: a query that selects only some of these columns is accepted and
    // the absent ones are skipped.
    for (const char* nome : kFormatoValor)
        if (cg::Field* f = query_.FindField(QString::fromLatin1(nome)))
            f->setDisplayFormat(QStringLiteral(",0.00"));
    for (const char* nome : kFormatoCotacao)
        if (cg::Field* f = query_.FindField(QString::fromLatin1(nome)))
            f->setDisplayFormat(QStringLiteral(",0.0000"));
}

void RegistroTituloPagar::aposInserir()
{
    const NovoTitulo n = DefaultsNovoTitulo(empresaLista ? empresaLista() : 0, EmpresaCorrente().toLongLong());
    const auto campo = [this](const char* nome) -> cg::Field& { return query_.FieldByName(QString::fromLatin1(nome)); };
    campo("SEQUENCIAL_TITULO_PAGAR").setAsInteger(n.sequencial);
    campo("CODIGO_EMPRESA").setAsInteger(n.codigoEmpresa);
    campo("RAZAO_SOCIAL_EMPRESA").setAsString(n.razaoSocialEmpresa);
    campo("CODIGO_EMPRESA_LOCAL").setAsInteger(n.codigoEmpresaLocal);
    campo("RAZAO_SOCIAL_LOCAL").setAsString(n.razaoSocialLocal);
    campo("CODIGO_USUARIO").setAsInteger(n.codigoUsuario);
    campo("ORIGEM").setAsString(n.origem);
    campo("USUARIO_CRIACAO").setAsString(n.usuarioCriacao);
    campo("MODALIDADE_PAGAMENTO").setAsString(n.modalidadePagamento);
    for (const char* nome : kZerados)
        campo(nome).setAsFloat(0);
    campo("TIPO_DESCONTO").setAsString(n.tipoDesconto);
    campo("DESC_TIPO_DESCONTO").setAsString(n.descTipoDesconto);
    campo("SEQUENCIAL_ESPECIE_TITULO").setAsInteger(n.sequencialEspecie);
    campo("CODIGO_ESPECIE").setAsString(n.codigoEspecie);
    campo("DESCRICAO_ESPECIE_TITULO").setAsString(n.descricaoEspecie);
    campo("CODIGO_INDICE").setAsInteger(n.codigoIndice);
    campo("DESCRICAO_INDICE").setAsString(n.descricaoIndice);
    campo("DATA_EMISSAO").setAsDate(n.dataEmissao);
    for (const char* nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        campo(nome).setDisplayFormat(campo("VALOR").DisplayFormat());
}

TituloPagar RegistroTituloPagar::LeTitulo() const
{
    const cg::Query& q = query_;
    TituloPagar t;
    t.sequencial = inteiro(q, "SEQUENCIAL_TITULO_PAGAR");
    // Read from the dataset state, so it holds only until the row is posted; BeforePost is still
    // early enough. The issue-date rule and the approved-payee rule both branch on it.
    t.inserindo = q.State() == cg::dsInsert;
    t.codigoEmpresa = inteiro(q, "CODIGO_EMPRESA");
    t.codigoEmpresaLocal = inteiro(q, "CODIGO_EMPRESA_LOCAL");
    t.codigoFornecedor = inteiro(q, "CODIGO_FORNECEDOR");
    t.razaoSocialFornecedor = texto(q, "RAZAO_SOCIAL_FORNECEDOR");
    t.favorecido = texto(q, "FAVORECIDO");
    t.codigoEspecie = texto(q, "CODIGO_ESPECIE");
    t.sequencialEspecie = inteiro(q, "SEQUENCIAL_ESPECIE_TITULO");
    t.modalidadePagamento = texto(q, "MODALIDADE_PAGAMENTO");
    t.origem = texto(q, "ORIGEM");
    t.documento = texto(q, "DOCUMENTO");
    t.dataEmissao = data(q, "DATA_EMISSAO");
    t.dataVencimento = data(q, "DATA_VENCIMENTO");
    t.abatimento = numero(q, "ABATIMENTO");
    t.desconto = numero(q, "DESCONTO");
    t.dataDesconto = data(q, "DATA_DESCONTO");
    t.descTipoDesconto = texto(q, "DESC_TIPO_DESCONTO");
    t.tipoDesconto = texto(q, "TIPO_DESCONTO");
    t.contratoCambio = inteiro(q, "CONTRATO_CAMBIO");
    t.idContratoCambio = inteiro(q, "ID_CONTRATO_CAMBIO");
    t.idContrato = inteiro(q, "ID_CONTRATO");
    t.codigoFavorecido = inteiro(q, "CODIGO_FAVORECIDO");
    // The payee as it was before this edit, so that the check can tell a changed payee from an
    // untouched one.
    t.codigoFavorecidoGravado = q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).OldValue().toLongLong();
    const cg::Field& conta = q.FieldByName(QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"));
    if (!conta.IsNull())
        t.idContaCorrenteEntidade = conta.AsInteger();
    return t;
}

// The columns up to TIPO_DESCONTO are assigned only when their value differs, so a save that
// adjusts nothing leaves them untouched. QString comparison treats null and empty as equal, so an
// empty description is not written over a null one.
void RegistroTituloPagar::EscreveTitulo(const TituloPagar& t)
{
    const auto campo = [this](const char* nome) -> cg::Field& { return query_.FieldByName(QString::fromLatin1(nome)); };
    if (texto(query_, "MODALIDADE_PAGAMENTO") != t.modalidadePagamento)
        campo("MODALIDADE_PAGAMENTO").setAsString(t.modalidadePagamento);
    if (t.sequencialEspecie != inteiro(query_, "SEQUENCIAL_ESPECIE_TITULO"))
        campo("SEQUENCIAL_ESPECIE_TITULO").setAsInteger(t.sequencialEspecie);
    if (texto(query_, "FAVORECIDO") != t.favorecido)
        campo("FAVORECIDO").setAsString(t.favorecido);
    if (numero(query_, "ABATIMENTO") != t.abatimento)
        campo("ABATIMENTO").setAsFloat(t.abatimento);
    // The kind can still be empty when a refusal came before the check derived it; the column then
    // keeps what it has.
    if (!t.tipoDesconto.isEmpty() && texto(query_, "TIPO_DESCONTO") != t.tipoDesconto)
        campo("TIPO_DESCONTO").setAsString(t.tipoDesconto);
    cg::Field& conta = campo("ID_CONTA_CORRENTE_ENTIDADE");
    if (t.idContaCorrenteEntidade)
        conta.setAsInteger(*t.idContaCorrenteEntidade);
    else if (!conta.IsNull())
        conta.Clear();
}

void RegistroTituloPagar::antesGravar()
{
    TituloPagar t = LeTitulo();
    const std::optional<cg::Refusal> r = VerificaTituloPagar(t, cg::today());
    // Written back before the refusal is raised, so adjustments made up to the failing check stay
    // in the row: when the discount date is missing, the recalculated abatement is already there.
    EscreveTitulo(t);
    if (r)
        recusar(*r);
}

void RegistroTituloPagar::aposEditarRegistro()
{
    query_.FieldByName(QStringLiteral("VALOR_LIQUIDO")).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    if (aposEditar)
        aposEditar();
    // The approval state and the due date as stored now (another session may have changed them).
    const std::optional<SituacaoGuardada> g = LeSituacaoGuardada(inteiro(query_, "SEQUENCIAL_TITULO_PAGAR"));
    // A row inserted but not yet applied has no stored counterpart, so its own values stay.
    if (!g)
        return;
    query_.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).setValue(g->aprovacao);
    query_.FieldByName(QStringLiteral("SITUACAO")).setValue(g->descricao);
    cg::Field& vencimento = query_.FieldByName(QStringLiteral("DATA_VENCIMENTO"));
    if (vencimento.Value() != g->vencimento)
        vencimento.setValue(g->vencimento);
}

// The CASE has no ELSE, so a code other than N, V, A or R gives a null description. Values are
// picked by position: the select list and the struct's members have to keep the same order.
std::optional<SituacaoGuardada> LeSituacaoGuardada(qint64 chave)
{
    auto q = consultaTitulos(QStringLiteral(
        "SELECT situacao_aprovacao,"
        " CASE situacao_aprovacao WHEN 'N' THEN 'Pendente' WHEN 'V' THEN 'Vistado' WHEN 'A' THEN 'Aprovado'"
        " WHEN 'R' THEN 'Não Aprovado' END AS situacao, data_vencimento"
        " FROM TORVA_FIN.TITULO_PAGAR WHERE sequencial_titulo_pagar = :SEQUENCIAL"));
    q->ParamByName(QStringLiteral("SEQUENCIAL")).setAsInteger(chave);
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    return SituacaoGuardada{q->Fields(0).Value(), q->Fields(1).Value(), q->Fields(2).Value()};
}

void RegistroTituloPagar::antesExcluir()
{
    if (const auto r = VerificaExclusaoTitulo(inteiro(query_, "SEQUENCIAL_TITULO_PAGAR"), texto(query_, "ORIGEM"), listaExibida))
        recusar(*r);
}

// Takes the values the row holds at the call. To record the state before the alteration, call it
// before new values go into the fields; Grava writes the text as it stands.
void RegistroTituloPagar::PreparaLogAlteracao() { Log_Torva = LogAlteracaoTitulo(textoDoRegistro(query_)); }

void RegistroTituloPagar::PreparaLogExclusao() { Log_Torva = LogExclusaoTitulo(textoDoRegistro(query_)); }

namespace {

const QString kSemPermissao = QStringLiteral("Usuário sem permissão para esta operação!");

} // namespace

void RegistroTituloPagar::Grava()
{
    // The user's restrictions are access rights: a forbidden write is refused here too.
    const bool novo = query_.State() == cg::dsInsert || query_.RowUpdateStatus() == cg::UpdateStatus::Inserted;
    // With nothing to save there is nothing to refuse, so the rights are read only for a row being
    // edited or with updates pending. A row posted but not applied still counts as new, and the
    // insert right is the one asked for.
    if (query_.State() == cg::dsInsert || query_.State() == cg::dsEdit || query_.UpdatesPending()) {
        const Permissoes p = LePermissoes();
        if (novo ? p.NO_Insert : p.NO_Update)
            recusar(cg::Refusal::error(kSemPermissao));
    }
    // Has to be worked out before Post, which takes the row out of dsEdit.
    const bool alteracao = query_.State() == cg::dsEdit
                           || (query_.State() == cg::dsBrowse && query_.RowUpdateStatus() == cg::UpdateStatus::Modified);
    {
        // Post fires antesGravar and aposGravar inside the transaction and ahead of the title's
        // own statement; the audit row follows, and one commit covers both.
        cg::Transaction transacao(query_.database());
        if (query_.State() == cg::dsInsert || query_.State() == cg::dsEdit)
            query_.Post();
        query_.ApplyUpdates();
        if (alteracao && !Log_Torva.isEmpty())
            RegistraLogTorva(Log_Torva, QStringLiteral("ALTERACAO"), QStringLiteral("F_Titulo_Pagar"));
        transacao.commit();
    }
    // Only after the commit: an earlier failure leaves by exception and skips this line, so the
    // cached changes are not marked as saved.
    query_.CommitUpdates();
}

void RegistroTituloPagar::Exclui()
{
    if (LePermissoes().NO_Delete)
        recusar(cg::Refusal::error(kSemPermissao));
    cg::Transaction transacao(query_.database());
    try {
        query_.Delete();
        query_.ApplyUpdates();
        if (!Log_Torva.isEmpty())
            RegistraLogTorva(Log_Torva, QStringLiteral("EXCLUSAO"), QStringLiteral("F_Titulo_Pagar"));
        transacao.commit();
    } catch (...) {
        // A delete refused by the checks has cached nothing itself. When the statement or the
        // audit row failed, the deletion can still be pending and is cancelled here, or the next
        // ApplyUpdates would try it again.
        if (query_.UpdatesPending())
            query_.CancelUpdates();
        throw;
    }
    query_.CommitUpdates();
}
