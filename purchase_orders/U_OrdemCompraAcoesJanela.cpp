/*
 * Connects the order's actions to the windows that start them: it supplies the dialogs that ask
 * for a login or a justification, renders the two PDF documents and runs the action itself.
 * ExecutaAcaoOrdem hands the action the order's key and the status on screen, and RelerOrdem then
 * brings the record in line with the server before a refusal appears. TomaComoGravado is the
 * lighter way, which patches the current row without reopening the query.
 */
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"

#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/U_JustificativaOrdemCompraGado.h"
#include "purchase_orders/U_OrdemCompraJustificativaPreco.h"
#include "purchase_orders/U_OrdemCompraRelatorio.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

cg::Questions::Login loginOrdem(QWidget* janela)
{
    TF_LoginOrdemCompra login(janela);
    login.ShowModal();
    return {login.conectou, login.current_user};
}

std::optional<QString> justificativaOrdem(QWidget* janela, const QString& proposito, const QString& atual)
{
    // The purpose is matched by dialog name; any other purpose falls through to the cancellation
    // dialog, the only one that starts from the text in `atual`.
    if (proposito == QLatin1String("TF_OrdemCompraJustificativaPreco")) {
        TF_OrdemCompraJustificativaPreco dialogo(janela);
        dialogo.ShowModal();
        // An unconfirmed dialog gives nullopt, which the caller can tell apart from a confirmed
        // but empty text.
        if (!dialogo.confirmou)
            return std::nullopt;
        return dialogo.justificativa();
    }
    TF_JustificativaOrdemCompraGado dialogo(atual, janela);
    dialogo.ShowModal();
    if (!dialogo.gravou)
        return std::nullopt;
    return dialogo.justificativa();
}

// A document as PDF, written to a private temporary folder (removed with what it holds) and read
// back.
QByteArray pdfDoDocumento(cg::report::Report& documento, const QString& nome)
{
    // The folder lives as long as this object, so the PDF must be read into memory before the
    // function returns.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw cg::Error(QStringLiteral("Não foi possível criar a pasta temporária dos documentos da ordem de compra."));
    const QString arquivo = pasta.filePath(nome + QStringLiteral(".pdf"));
    cg::report::writePdf(documento.generate(), arquivo);
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order document's rows of an order (one per item), open.
std::unique_ptr<cg::Query> relatorioDaOrdem(qint64 id)
{
    auto q = ConsultaOrdemCompra(SqlRelatorioOrdemCompra());
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(id));
    q->Open();
    return q;
}

} // namespace

PerguntasOrdemCompra::PerguntasOrdemCompra(QWidget* janela) : cg::DialogQuestions(janela, loginOrdem, justificativaOrdem) {}

namespace {

QByteArray pdfAnexoAprovacao(qint64 id)
{
    const auto relatorio = relatorioDaOrdem(id);
    // Only a company that uses order approval gets the attachment (an order without items has none).
    if (relatorio->IsEmpty() || relatorio->FieldByName(QStringLiteral("aprovacao_ordem_compra")).AsInteger() != 1)
        return {};
    const auto adiantamentos = ConsultaOrdemCompra(SqlRelatorioAdiantamentoOrdemCompra());
    const auto negociacao = ConsultaOrdemCompra(SqlNegociacaoEspecieOrdemCompra());
    const auto prazos = ConsultaOrdemCompra(SqlFormaPagamentoAnexoOrdemCompra());
    cg::report::QueryRowSource linhas(*relatorio);
    // The document is a temporary that lives to the end of this statement, so the queries and
    // `linhas` it reads must be declared before it.
    return pdfDoDocumento(*DocumentoAnexoAprovacao(*relatorio, *adiantamentos, *negociacao, *prazos, linhas),
                          QStringLiteral("OC_MATERIA_PRIMA") + QString::number(id));
}

QByteArray pdfDocumentoOrdem(qint64 id)
{
    const auto relatorio = relatorioDaOrdem(id);
    const auto adiantamentos = ConsultaOrdemCompra(SqlRelatorioAdiantamentoOrdemCompra());
    cg::report::QueryRowSource linhas(*relatorio);
    return pdfDoDocumento(*DocumentoOrdemCompra(*relatorio, *adiantamentos, linhas),
                          QStringLiteral("OrdemCompraGado_") + QString::number(id));
}

} // namespace

DocumentosOrdemCompra DocumentosOrdemCompraRelatorio() { return {pdfAnexoAprovacao, pdfDocumentoOrdem}; }

void RelerOrdem(cg::Query& m)
{
    if (!m.Active())
        return;
    // The key is taken first, because cancelling and closing lose the current row.
    const QVariant numero = m.IsEmpty() ? QVariant() : m.FieldByName(kNumeroOrdem).Value();
    if (m.State() == cg::dsEdit || m.State() == cg::dsInsert)
        m.Cancel();
    m.CancelUpdates();
    m.Close();
    m.Open();
    if (!numero.isNull())
        m.Locate(kNumeroOrdem, numero);
}

void TomaComoGravado(cg::Query& m, const std::vector<std::pair<QString, QVariant>>& colunas)
{
    // The row is replaced outside edit, so an open edit is posted first and what was typed is
    // among the values collected below.
    const bool emEdicao = m.State() == cg::dsEdit;
    if (emEdicao)
        m.Post();
    QVariantList valores;
    for (int i = 0; i < m.FieldCount(); ++i)
        valores << m.Fields(i).Value();
    // Names match without regard to case and unknown ones are ignored: a row (10, A) with STATUS
    // given as F becomes (10, F).
    const QStringList nomes = m.FieldNames();
    for (const auto& [campo, valor] : colunas)
        for (int i = 0; i < nomes.size(); ++i)
            if (nomes[i].compare(campo, Qt::CaseInsensitive) == 0)
                valores[i] = valor;
    m.RefreshCurrentRow(valores);
    if (emEdicao)
        m.Edit();
}

bool ExecutaAcaoOrdem(cg::Query& m, QWidget* janela, ContextoAcaoOrdem& contexto, const AcaoOrdem& acao)
{
    return ExecutaAcaoOrdem(m, qint64(NumeroOrdem(m)), SituacaoDasLetras(SituacaoOrdem(m)), janela, contexto, acao);
}

bool ExecutaAcaoOrdem(cg::Query& m, qint64 id, SituacaoOrdemCompra vista, QWidget* janela, ContextoAcaoOrdem& contexto,
                      const AcaoOrdem& acao)
{
    ResultadoAcao resultado;
    // A failed action may still have changed the server, so the record is read again before the
    // error goes on to the caller.
    try {
        resultado = acao(id, vista, contexto);
    } catch (...) {
        RelerOrdem(m);
        throw;
    }
    // This comes before the refusal, since showing one leaves the function by an exception.
    RelerOrdem(m);
    if (resultado.recusa)
        cg::showRefusal(*resultado.recusa, janela);
    return resultado.feita();
}
