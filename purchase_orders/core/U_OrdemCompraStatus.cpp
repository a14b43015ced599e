/*
 * Carries out the close, undo, cancel and approve actions of the purchase-order list on the
 * current row of the context's MainTable. A list action builds a hidden record window, lets it ask
 * its questions, and only then writes. Close and cancel write through EmTransacaoDaAcao, so a
 * failure rolls back and the list is read again from the database. Closing also applies the edited
 * record and then renders PDF documents from the stored rows, which is why the record must be
 * written first. The context's AtivaBotoes callback is optional and is tested before it is called.
 */
#include "purchase_orders/core/U_OrdemCompraStatus.h"

#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "framework/routines/U_Rotinas.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraJustificativaPreco.h"
#include "purchase_orders/U_OrdemCompraRelatorio.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Puts the row in edit state before its fields are set. A row already being edited or inserted is
// left alone, so several steps can call this in turn without disturbing pending values.
void editar(cg::Query& m)
{
    if (m.State() != cg::dsEdit && m.State() != cg::dsInsert)
        m.Edit();
}

// Closed by the user now: status, description, the server's day and the database user.
void marcaFechada(cg::Query& m)
{
    // Only the record in memory changes here; the caller must still pass it to aplicaRegistro. The
    // closing date takes the day of the server's clock, not the workstation's, and drops the time.
    editar(m);
    m.FieldByName(kSituacaoOrdem).setAsString(QStringLiteral("FE"));
    m.FieldByName(kDescricaoSituacao).setAsString(QStringLiteral("Fechada"));
    m.FieldByName(QStringLiteral("DATA_FECHAMENTO")).setAsDate(DataHoraServidor().date());
    m.FieldByName(QStringLiteral("USUARIO_FECHAMENTO")).setAsString(UsuarioBanco());
}

// A private folder for the documents of one action, removed with what it holds.
struct PastaTemporaria {
    QTemporaryDir pasta;
    QString arquivo(const QString& nome) const
    {
        // The folder is created with the struct, but its failure is reported only here, when a
        // file name is first needed, so no path is built on a folder that does not exist.
        if (!pasta.isValid())
            throw cg::Error(QStringLiteral("Não foi possível criar a pasta temporária dos documentos da ordem de compra."));
        return pasta.filePath(nome);
    }
};

// A file that cannot be opened gives an empty array instead of an error. The callers of
// pdfDoDocumento take an empty result as "no document" and store nothing.
QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A document as PDF, written to a private temporary file (removed afterwards) and read back.
QByteArray pdfDoDocumento(cg::report::Report& documento, const QString& nome)
{
    // The folder lives until this function returns, so the file has to be read into memory before
    // then; the returned bytes do not depend on it.
    PastaTemporaria pasta;
    const QString arquivo = pasta.arquivo(nome + QStringLiteral(".pdf"));
    cg::report::writePdf(documento.generate(), arquivo);
    return leArquivo(arquivo);
}

// The order document's rows of an order (one per item), open.
std::unique_ptr<cg::Query> RelatorioDaOrdem(double idOrdemCompraGado)
{
    auto q = ConsultaOrdemCompra(SqlRelatorioOrdemCompra());
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(idOrdemCompraGado);
    q->Open();
    return q;
}

// The list and its buttons follow the stored order again after a failed action.
void reposiciona(ContextoStatusOrdem& c)
{
    // The record is read again before the buttons are updated, so that they follow the stored row
    // and not the values of the action that failed.
    RelerOrdem(*c.MainTable);
    if (c.AtivaBotoes)
        c.AtivaBotoes();
}

// The record window of a list action: hidden, referenced while the action runs.
struct JanelaDaAcao {
    TF_OrdemCompraDetalhe janela;
    JanelaDaAcao(ContextoStatusOrdem& c) : janela(*c.MainTable, c.janela)
    {
        // The window gets the list's context, and F_OrdemCompraDetalhe points at the member inside
        // this struct. The struct must therefore stay in place, in a local of the action, for as
        // long as that pointer is used.
        janela.contextoLista = &c;
        F_OrdemCompraDetalhe = &janela;
    }
};

} // namespace

// ---- Shared routines ---------------------------------------------------------------------------

void RelerOrdem(cg::Query& m)
{
    // A closed list stays closed: this refreshes a list, it never opens one.
    if (!m.Active())
        return;
    // The number is taken before anything is cancelled or closed, because the current row is lost
    // afterwards. An empty list gives a null value, and then no row is searched for below.
    const QVariant numero = m.IsEmpty() ? QVariant() : m.FieldByName(kNumeroOrdem).Value();
    // An edit in progress is dropped first, then the cached changes not yet applied, and only then
    // is the dataset reopened. What the user typed and did not apply is lost on purpose.
    if (m.State() == cg::dsEdit || m.State() == cg::dsInsert)
        m.Cancel();
    m.CancelUpdates();
    m.Close();
    m.Open();
    // Reopening loses the position, so the same order is looked up again by number. If the new
    // result no longer holds it, there is no row to return to.
    if (!numero.isNull())
        m.Locate(kNumeroOrdem, numero);
}

// Counts the order's transport rows that have a closing date. With a count of 0 the result is true
// and no message appears; from 1 on, the message is shown and AvisoOrdem's result is returned.
bool ValidaPlanejamentos(double idOrdemCompraGado)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT COUNT(*) QTD FROM TORVA_PEC.TRANSPORTE_ANIMAL T"),
                       QStringLiteral(" WHERE T.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral("   AND T.DATA_ENCERRAMENTO IS NOT NULL")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdemCompraGado);
    q->Open();
    return q->FieldByName(QStringLiteral("QTD")).AsInteger() == 0
           || AvisoOrdem(QStringLiteral("ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há planejamento de "
                                   "transporte finalizado para a mesma.\rPara realizar essa operação será necessário "
                                   "desfazer a finalização do(s) planejamento(s) de transporte desta ordem de compra!"));
}

// One combination of switches is refused: aprovacaoPrecoAcimaWf 1, validarCotaOc 2 and
// aprovacaoOrdemCompra 0. For example, 1/2/1 and 0/2/0 pass silently, while 1/2/0 shows the
// message and returns what AvisoOrdem returns.
bool validarParametrizacaoAprovacaoPrecoAcimaTabela(double codigoEmpresa)
{
    const ParametrosOrdemCompra p = LeParametrosOrdemCompra(codigoEmpresa);
    return !(p.aprovacaoPrecoAcimaWf == 1 && p.validarCotaOc == 2 && p.aprovacaoOrdemCompra == 0)
           || AvisoOrdem(QStringLiteral("Atenção! Está configurada Aprovar Automaticamente O.C. com Preços dentro da "
                                   "Tolerância. É ncessário habilitar \"Utiliza Aprovação de Ordens de Compra\" nos "
                                   "Parâmetros de Compra de Matéria-Prima"));
}

// True when the order has an item in status AM or a negotiated price above table price plus
// margin. A missing margin counts as 0 and the limit itself is accepted: with table 300 and margin
// 5, 305 passes and 305.01 is above. Without a margin, 300.01 is already above.
bool PrecoAcimaDaMargem(double idOrdemCompraGado)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT I.ID_ITEM_ORDEM_COMPRA_GADO FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
                       QStringLiteral(" WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND I.SITUACAO = 'AM'"),
                       QStringLiteral("UNION ALL"),
                       QStringLiteral("SELECT N.ID_PRECO_ORIGINACAO_ITEM_OC FROM TORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N"),
                       QStringLiteral("  JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM T ON T.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM"),
                       QStringLiteral(" WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral("   AND N.VALOR_NEGOCIADO > N.VALOR_TABELA + NVL(T.VALOR_MARGEM_NEGOCIACAO, 0)")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdemCompraGado);
    q->Open();
    return !q->IsEmpty();
}

// The key is drawn from the sequence within the insert. It runs on the shared connection, so
// inside an open transaction the history row is committed or rolled back together with the rest.
void InsereLog(double ordem_compra, const QString& tipo)
{
    auto q = ConsultaOrdemCompra({QStringLiteral("insert into torva_pec.historico_aprovacao_compra"),
                       QStringLiteral("  (id_historico_aprovacao_compra, id_ordem_compra_gado, tipo)"),
                       QStringLiteral("values (torva_pec.sq_historico_aprovacao_compra.nextval, :ordem_compra, :tipo)")});
    q->ParamByName(QStringLiteral("ordem_compra")).setAsFloat(ordem_compra);
    q->ParamByName(QStringLiteral("tipo")).setAsString(tipo);
    q->ExecSQL();
}

void gerarAnexoParaAprovacao(const ContextoStatusOrdem& c)
{
    const double id = NumeroOrdem(*c.MainTable);
    const auto relatorio = RelatorioDaOrdem(id);
    // Only a company that uses order approval gets the attachment (an order without items has none).
    if (relatorio->IsEmpty() || relatorio->FieldByName(QStringLiteral("aprovacao_ordem_compra")).AsInteger() != 1)
        return;
    // These three are handed to the document unopened and without parameters; only the order's own
    // rows are open at this point, and they serve both as its data and as its row source.
    const auto adiantamentos = ConsultaOrdemCompra(SqlRelatorioAdiantamentoOrdemCompra());
    const auto negociacao = ConsultaOrdemCompra(SqlNegociacaoEspecieOrdemCompra());
    const auto prazos = ConsultaOrdemCompra(SqlFormaPagamentoAnexoOrdemCompra());
    cg::report::QueryRowSource linhas(*relatorio);
    const QString nome = QStringLiteral("OC_MATERIA_PRIMA") + cg::floatToStr(id);
    const QByteArray pdf =
        pdfDoDocumento(*DocumentoAnexoAprovacao(*relatorio, *adiantamentos, *negociacao, *prazos, linhas), nome);
    // Leaving here, before the delete, keeps an attachment stored earlier when the new PDF could
    // not be read back.
    if (pdf.isEmpty())
        return;
    // The attachment is keyed by the order number as text. Delete and insert must build it the
    // same way, or the old row would stay beside the new one.
    const QString chave = cg::floatToStr(id);
    auto apaga = ConsultaOrdemCompra({QStringLiteral("delete from torva_ger.workflow_anexo"),
                           QStringLiteral(" where id_tabela_base = 8 and chave = :chave")});
    // Replaces rather than adds: closing the same order twice leaves one attachment under this
    // key. Both statements belong to the caller's transaction, so a failed insert also brings the
    // deleted row back.
    apaga->ParamByName(QStringLiteral("chave")).setAsString(chave);
    apaga->ExecSQL();
    auto insere = ConsultaOrdemCompra({QStringLiteral("insert into torva_ger.workflow_anexo"),
                            QStringLiteral("  (id_workflow_anexo, id_tabela_base, chave, data_criacao, usuario_criacao, nome_anexo, anexo)"),
                            QStringLiteral("values (:id_workflow_anexo, 8, :chave, :data_criacao, :usuario_criacao, :nome_anexo, :anexo)")});
    insere->ParamByName(QStringLiteral("id_workflow_anexo")).setAsFloat(ProximoSequencial(QStringLiteral("torva_ger.sq_workflow_anexo")));
    insere->ParamByName(QStringLiteral("chave")).setAsString(chave);
    insere->ParamByName(QStringLiteral("data_criacao")).setAsDateTime(DataHoraServidor());
    insere->ParamByName(QStringLiteral("usuario_criacao")).setAsString(UsuarioBanco());
    insere->ParamByName(QStringLiteral("nome_anexo")).setAsString(nome);
    insere->ParamByName(QStringLiteral("anexo")).setAsBlob(pdf);
    insere->ExecSQL();
}

// Renders the order document and stores it in the order's own row, over any PDF already there. It
// updates the table directly, not through MainTable, so the list's record does not learn of it. An
// empty PDF leaves the column as it was.
void gravaPDFOrdemCompra(double AIdOrdemCompraGado)
{
    const auto relatorio = RelatorioDaOrdem(AIdOrdemCompraGado);
    const auto adiantamentos = ConsultaOrdemCompra(SqlRelatorioAdiantamentoOrdemCompra());
    cg::report::QueryRowSource linhas(*relatorio);
    const QByteArray pdf = pdfDoDocumento(*DocumentoOrdemCompra(*relatorio, *adiantamentos, linhas),
                                          QStringLiteral("OrdemCompraGado_") + cg::floatToStr(AIdOrdemCompraGado));
    if (pdf.isEmpty())
        return;
    auto q = ConsultaOrdemCompra({QStringLiteral("update torva_pec.ordem_compra_gado set pdf_aceite_negociacao_m_futuro = :pdf"),
                       QStringLiteral(" where id_ordem_compra_gado = :id_ordem_compra_gado")});
    q->ParamByName(QStringLiteral("pdf")).setAsBlob(pdf);
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(AIdOrdemCompraGado);
    q->ExecSQL();
}

// ---- Close -------------------------------------------------------------------------------------

bool ExecutaFechamentoOrdem(ContextoStatusOrdem& c, TF_OrdemCompraDetalhe& detalhe)
{
    // Returns false when reopening is blocked or the user declines the question; errors and an
    // abandoned justification leave as exceptions. The checks and questions come first, and the
    // status changes only in the transaction at the end.
    cg::Query& m = *c.MainTable;
    const double id = NumeroOrdem(m);
    // An order already at FE may be reopened by this action, so finished transport plans are
    // checked before anything is asked.
    if (SituacaoOrdem(m) == QLatin1String("FE") && !ValidaPlanejamentos(id))
        return false;
    const ParametrosOrdemCompra p = LeParametrosOrdemCompra(c.codigoEmpresaLinha);
    if (const auto recusa = validaFormaPagamento(id, p.ativaAlcadaCompra, c.codigoEmpresaLinha))
        cg::showRefusal(*recusa, c.janela);
    // The record window's pending lot edits reach the database before the order is closed.
    if (detalhe.postaEdicoesLotes)
        detalhe.postaEdicoesLotes();
    // PerguntaFechar fills this in: true means the action undoes a closing, and the price checks
    // below are then skipped.
    bool desfazer = false;
    if (!detalhe.PerguntaFechar(m, desfazer))
        return false;
    // Needs both the company's switch and the order's own flag. It is worked out before the record
    // is changed and decides later whether a PDF is stored or the negotiation is reset.
    const bool mercadoFuturo =
        p.aceiteNegociacaoFutura == 1 && m.FieldByName(QStringLiteral("NEGOCIACAO_MERCADO_FUTURO")).AsInteger() == 1;

    // Everything the user must answer comes before the transaction.
    bool seguimento = false;
    bool justificar = false;
    QString justificativa;
    if (!desfazer) {
        // The order of the two matters: prices are queried only when the switches are consistent,
        // so a justification is never requested for a closing that will not be completed.
        seguimento = validarParametrizacaoAprovacaoPrecoAcimaTabela(c.codigoEmpresaLinha);
        justificar = seguimento && PrecoAcimaDaMargem(id);
        if (justificar) {
            TF_OrdemCompraJustificativaPreco dialogo(c.janela);
            dialogo.ShowModal();
            justificativa = dialogo.justificativa();
            // Spaces alone count as no justification. The exception is thrown before the
            // transaction starts, so there is no rollback and the list is not read again.
            if (justificativa.trimmed().isEmpty()) {
                cg::showMessage(QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"),
                                cg::MessageKind::Warning, QMessageBox::Ok, c.janela);
                throw cg::Abort(); // the order stays pending, without closing date or user
            }
        }
    }

    EmTransacaoDaAcao([&] {
        // The status found in the record after this call, not the flag, selects the branch:
        // anything other than PE is treated as closed, PE as undone.
        detalhe.ExecutaFechar(m, desfazer);
        if (SituacaoOrdem(m) != QLatin1String("PE")) {
            if (seguimento) {
                // Immediate approval needs prices within the margin and both switches set. With
                // validarCotaOc 2 and aprovacaoPrecoAcimaWf 1, an order without excess prices
                // becomes AP; the same order with one price above the margin becomes FE and
                // carries the justification.
                const bool aprovaJa = !justificar && p.validarCotaOc == 2 && p.aprovacaoPrecoAcimaWf == 1;
                if (aprovaJa) {
                    // The server approves the order (status, its date and user, the history row
                    // "AP") after checking the company's switches and the prices; no webhook post.
                    auto q = ConsultaOrdemCompra({QStringLiteral("BEGIN"),
                                       QStringLiteral("  TORVA_PEC.PKG_ORDEM_COMPRA_GADO.APROVAR_FECHAMENTO(:ID_ORDEM_COMPRA_GADO);"),
                                       QStringLiteral("END;")});
                    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id);
                    q->ExecSQL();
                    // The procedure changed the database, not this record, so status and
                    // description are repeated here; otherwise applying the record would carry the
                    // old status. The approval date and user are left out because the record's
                    // modify statement never writes them.
                    editar(m);
                    m.FieldByName(kSituacaoOrdem).setAsString(QStringLiteral("AP"));
                    m.FieldByName(kDescricaoSituacao).setAsString(QStringLiteral("Aprovada"));
                } else {
                    marcaFechada(m);
                    if (justificar)
                        m.FieldByName(QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA")).setAsString(justificativa);
                }
                // Must come before the documents: their queries read the order from the database
                // and would otherwise print it as it was before closing.
                detalhe.aplicaRegistro(m);
                gerarAnexoParaAprovacao(c);
                if (mercadoFuturo)
                    gravaPDFOrdemCompra(id);
            }
        } else {
            // Undone: pending, without closing date or user; a future-market negotiation is pending again.
            editar(m);
            // The status itself is not set, since this branch is reached only when it already
            // reads as PE.
            m.FieldByName(kDescricaoSituacao).setAsString(QStringLiteral("Pendente"));
            m.FieldByName(QStringLiteral("DATA_FECHAMENTO")).Clear();
            m.FieldByName(QStringLiteral("USUARIO_FECHAMENTO")).Clear();
            if (mercadoFuturo) {
                m.FieldByName(QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).setAsString(QStringLiteral("P"));
                m.FieldByName(QStringLiteral("DESCR_SIT_NEGOCIACAO_M_FUTURO")).setAsString(QStringLiteral("Pendente"));
                m.FieldByName(QStringLiteral("RESPOSTA_NEGOCIACAO_M_FUTURO")).Clear();
                m.FieldByName(QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO")).Clear();
            }
            detalhe.aplicaRegistro(m);
        }
    }, [&] { reposiciona(c); });
    if (c.AtivaBotoes)
        c.AtivaBotoes();
    return true;
}

// ---- List actions ------------------------------------------------------------------------------

void FecharOrdemCompraLista(ContextoStatusOrdem& c)
{
    // The result is not needed: the closing routine updates the buttons itself when it completes,
    // and a declined question changes nothing that they show.
    JanelaDaAcao acao(c);
    ExecutaFechamentoOrdem(c, acao.janela);
}

void CancelarOrdemCompraLista(ContextoStatusOrdem& c)
{
    cg::Query& m = *c.MainTable;
    JanelaDaAcao acao(c);
    // Asked before the transaction, so that no transaction stays open while the user decides.
    const DecisaoCancelamento decisao = acao.janela.PerguntaCancelar(m);
    EmTransacaoDaAcao([&] {
        // Even with nothing to cancel the transaction goes on, because the leftover justification
        // still has to be cleared.
        if (decisao.acao != DecisaoCancelamento::Nada)
            acao.janela.ExecutaCancelar(m, decisao);
        // An order that is not cancelled (answered No, or undone) keeps no cancellation justification:
        // only that column is cleared (the rest of the row may have changed since the list read it),
        // and the list reads the order again when it held one.
        const double id = NumeroOrdem(m);
        if (situacao_ordem_compra(id) != QLatin1String("CA")) {
            auto q = ConsultaOrdemCompra({QStringLiteral("update torva_pec.ordem_compra_gado set justificativa_cancelamento = null"),
                               QStringLiteral(" where id_ordem_compra_gado = :id_ordem_compra_gado"),
                               QStringLiteral("   and justificativa_cancelamento is not null")});
            q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(id);
            q->ExecSQL();
            // The "is not null" condition makes this count tell whether a justification was really
            // removed. With 0 rows the list already matches and is not reopened.
            if (q->RowsAffected() > 0)
                RelerOrdem(m);
        }
    }, [&] { reposiciona(c); });
    if (c.AtivaBotoes)
        c.AtivaBotoes();
}

// Asks for a login first and approves only if AprovacaoPermitida accepts that user for the order's
// company. A refusal returns before the record window is created, with the order and the buttons
// untouched.
void AprovarOrdemCompraLista(ContextoStatusOrdem& c)
{
    cg::Query& m = *c.MainTable;
    {
        TF_LoginOrdemCompra login(c.janela);
        login.ShowModal();
        if (!AprovacaoPermitida(login.conectou, login.current_user, m.FieldByName(QStringLiteral("Empresa")).AsFloat(), c.janela))
            return;
    }
    JanelaDaAcao acao(c);
    // Unlike close and cancel, no transaction is opened and the list is not reread here. The
    // buttons are updated on failure too, and the error then goes on to the caller.
    try {
        acao.janela.Aprovar(m);
    } catch (...) {
        if (c.AtivaBotoes)
            c.AtivaBotoes();
        throw;
    }
    if (c.AtivaBotoes)
        c.AtivaBotoes();
}
