#pragma once
// The status actions of a purchase order: close, cancel, calculate, approve and their undos, and
// the modification of an approved order. Each takes the order's key and the status the user acted
// on (the one the list or the window showed) and:
//   - runs its checks and asks its questions (cg::Questions) before anything is written;
//   - then writes in one transaction: it reads the order by key FOR UPDATE and stops when another
//     user changed its status meanwhile ("... foi alterada por outro usuário."), calls the server
//     procedure, and writes only the columns it changes, by key;
//   - an approval's webhook post is its last step inside the transaction; when the commit fails
//     after a good post, the opposite operation is posted.
// A check that refuses comes back as the result's refusal (nothing written); a failing statement or
// post raises, with the transaction rolled back. The caller reads the order again afterwards.
#include "platform/core/Questions.h"
#include "purchase_orders/core/U_OrdemCompraRegistro.h"

#include <QByteArray>
#include <functional>

// The documents a close stores, made by the windows' report engine.
struct DocumentosOrdemCompra {
    // The approval attachment as PDF; empty when the order's company does not use order approval
    // or the order has no items.
    std::function<QByteArray(qint64 idOrdem)> anexoAprovacao;
    // The order document as PDF (kept as the future-market acceptance).
    std::function<QByteArray(qint64 idOrdem)> documentoOrdem;
};

// What an action gets besides the order.
struct ContextoAcaoOrdem {
    explicit ContextoAcaoOrdem(cg::Questions& p, double empresaLinha = 0, DocumentosOrdemCompra* d = nullptr)
        : perguntas(p), codigoEmpresaLinha(empresaLinha), documentos(d)
    {
    }
    cg::Questions& perguntas;
    double codigoEmpresaLinha = 0; // the company of the production line chosen in the list
    // Makes the close's documents; none: the close stores none.
    DocumentosOrdemCompra* documentos = nullptr;
    // The record window's pending lot edits, posted before a close.
    std::function<void()> postaEdicoesLotes;
    // The save checks of the order row, for a modification that closes an approved order again
    // (the row is written as the user's save would write it).
    std::function<std::optional<cg::Refusal>(qint64 idOrdem)> verificaGravacao;
    // Runs in the transaction once that row is written (what the save does after it: the
    // reprocess of the daily purchase authority the checks asked for).
    std::function<void(qint64 idOrdem)> aposGravacao;
};

struct ResultadoAcao {
    enum Estado {
        Feita,    // written and committed
        Desistiu, // the user answered No or backed out: nothing written
        Recusada, // a check refused: nothing written; `recusa` says why
    };
    Estado estado = Desistiu;
    std::optional<cg::Refusal> recusa;

    bool feita() const { return estado == Feita; }
    static ResultadoAcao feitaAgora() { return {Feita, std::nullopt}; }
    static ResultadoAcao desistiu() { return {Desistiu, std::nullopt}; }
    static ResultadoAcao recusada(cg::Refusal r) { return {Recusada, std::move(r)}; }
};

// "&Fechar": closes the order (its price justification or automatic approval, attachment and
// future-market document follow), or undoes the close of a closed one.
ResultadoAcao FecharOrdemCompra(qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& contexto);
// "&Cancelar": cancels the order with a justification, or undoes its cancellation. From the list
// (`daLista`), an order that ends not cancelled keeps no cancellation justification.
ResultadoAcao CancelarOrdemCompra(qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& contexto, bool daLista);
// Calculates the order's settlement, or undoes the calculation of a calculated one.
ResultadoAcao CalcularOrdemCompra(qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& contexto);
// "A&provar": after a login of the connection's own user, an approver of the order's company,
// approves the order or undoes its approval, with the history row and the webhook post.
ResultadoAcao AprovarOrdemCompra(qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& contexto);
// "&Modificar": starts the modification of an approved or received order (an approved one is
// closed again, with a history row "CA").
ResultadoAcao ModificarOrdemCompra(qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& contexto);

// ---- The checks and steps of the actions --------------------------------------------------------

// The list's payment-term check of a close: the terms add up to at least 100 %, and with the daily
// purchase authority active no instalment exceeds the cash available on its due date.
std::optional<cg::Refusal> validaFormaPagamento(qint64 idOrdem, int ativaAlcadaCompra, double codigoEmpresaLinha);
// The record window's check of a close: terms present and adding up to exactly 100 %.
std::optional<cg::Refusal> VerificaPercentuaisFechamento(qint64 idOrdem);
// A finished transport planning keeps a closed order closed.
std::optional<cg::Refusal> ValidaPlanejamentos(qint64 idOrdem);
// A company that approves orders within the price tolerance automatically must use order approval.
std::optional<cg::Refusal> validarParametrizacaoAprovacaoPrecoAcimaTabela(double codigoEmpresa);
// Whether an item of the order is priced above its margin or a negotiated price is above its
// table value plus the negotiation margin (the price justification is then required).
bool PrecoAcimaDaMargem(qint64 idOrdem);
// Permission to change negotiated values: no live settlement, a login of the connection's own user
// and the employee right. Feita: allowed; Desistiu: the login did not connect.
ResultadoAcao ValidaAlteracaoNegociacao(qint64 idOrdem, cg::Questions& perguntas);
// Inserts a row of the approval history ("AP" approved, "CA" approval withdrawn).
void InsereLog(qint64 idOrdem, const QString& tipo);
// Posts the order to the webhook API when its resource is configured (true: posted); a failure
// raises "Erro ao comunicar com o WebHooks " + CR + its reason.
bool EnviaWebhookOrdemCompraAnimais(qint64 idOrdem, const QString& operacao);

// The texts of the refusals that name an order.
QString TextoOrdemAlterada(qint64 idOrdem);
QString TextoOrdemNaoEncontrada(qint64 idOrdem);
