#pragma once
// The checks of a purchase order's save, run on the list window's order record (the list's main
// query) before it is posted, the writes that follow them, the removal of an order's dependent
// rows before it is deleted, and the public checks the record window and its dialogs call. A check
// shows nothing: it returns its refusal (text, kind, caption and the control to focus), which the
// window shows before it stops the action, and asks its questions through cg::Questions.
#include "platform/core/Refusal.h"
#include "purchase_orders/core/U_OrdemCompraRegistro.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace cg {
class Query;
class Questions;
}

// What the save checks need besides the record.
struct ContextoGravacaoOrdem {
    ParametrosOrdemCompra parametros;  // of the company of the line chosen in the list
    bool atualizandoSituacao = false;  // the record window rewrites the status: no check runs
    bool modifica = false;             // a modification of an approved order is in progress
    bool janelaExibida = false;        // the record window is showing
    // The state tax registry for a company owner (company, document, state): 0 active, 1 not
    // active, -1 no answer, 9 communication failure.
    std::function<int(double codigoEmpresa, const QString& cnpj, const QString& uf)> consultaCnpj;
};

// What the save checks leave the save.
struct GravacaoOrdem {
    // Refused: the window shows it (nothing when its text is empty: the user answered No), puts
    // the focus on its control and the post does not happen.
    std::optional<cg::Refusal> recusa;
    // The owner or property moved and the user agreed: the order's receptions and producer
    // invoices take them before the row is posted (GravaAntesDaOrdem).
    bool atualizaPartes = false;
    // The order's share of the daily purchase authority is reprocessed once the row is written
    // (ReprocessaSaldoOrdem, in the same transaction).
    bool reprocessaSaldo = false;
};

// The before-post checks, in their order; completes the card position and text, the price table
// and the raw-material contract of the record. The question of a moved owner or property is asked
// through `perguntas`. Nothing is written.
GravacaoOrdem AntesGravarOrdem(cg::Query& ordem, const ContextoGravacaoOrdem& contexto, cg::Questions& perguntas);
// What accepted checks write before the row is posted: the receptions and producer invoices of
// the order take its new property and owner when the checks asked for it.
void GravaAntesDaOrdem(cg::Query& ordem, const GravacaoOrdem& gravacao);
// Reprocesses the order's share of the company's daily purchase authority.
void ReprocessaSaldoOrdem(double codigoEmpresa, double idOrdemCompraGado);
// Before delete: removes the order's modifications and, for a cancelled order with the daily
// purchase authority active, its lots of origin 'A'.
void AntesExcluirOrdem(cg::Query& ordem, int ativaAlcadaCompra);

// The defaults of a new order of the chosen line (the list's after-insert handler), in their
// order: number from the sequence, company and line, pending status, today's dates, the user as
// buyer, the flags and amounts (ICMS value 1, every other amount 0), and the card's position after
// the orders of the day.
void PreencheNovaOrdem(cg::Query& ordem, double codigoEmpresa, double idLinhaProducao);

// The parties' codes leaving their fields fill the entity ids the order stores: the adviser's
// code ID_ENTIDADE_ACESSOR (cleared with the code, 0 for a code no entity has), the owner's typed
// code ID_ENTIDADE_PROPRIETARIO and ID_PECUARISTA. Only while the record is edited or inserted.
void SaidaCodigoAssessor(cg::Query& ordem);
void SaidaCodigoPecuarista(cg::Query& ordem);

// Public checks over the current order record. VerificaSituacao and ValidaPropriedade refuse with
// their message; nothing when the order may go on.
std::optional<cg::Refusal> VerificaSituacao(cg::Query& ordem, bool validarRecebimento, bool habilitaInclui);
bool VerificaExisteAbate(double idOrdemCompraGado);
bool VerificaExisteEscalaAbate(double idOrdemCompraGado);
std::optional<cg::Refusal> ValidaPropriedade(double idProprietario, double idPropriedade);
bool validarOCTerceiro(cg::Query& ordem);
// The newest row of the property's block history (the last one written at its latest instant):
// refused ("Atenção! Propriedade Rural Bloqueada!", the motive, caption "Atenção") when it blocks
// and was not approved.
std::optional<cg::Refusal> BloqueioPropriedade(double idPropriedade);
bool ValidaSeExistenciaAcerto(double idOrdemCompraGado);
bool ValidaNecessidadeAtualizaRecebimento(cg::Query& ordem);
bool ValidaNecessidadeAtualizaNotaFiscal(double idOrdemCompraGado);
// The procedence of an order whose receptions have no accepted signature check is refused when the
// procedence demands the check; one accepted reception is enough.
std::optional<cg::Refusal> VerificaProcedenciaAssinatura(cg::Query& ordem);

// The monitoring number a close needs when the company makes it mandatory
// (OBRIGAT_NUMERO_MONITORAMENTO 1): the order's stored NUMERO_MONITORAMENTO_TAC, trimmed, must not
// be empty. The refusal is a warning that focuses the number's field.
std::optional<cg::Refusal> ValidaNumeroMonitoramento(qint64 idOrdem, const ParametrosOrdemCompra& parametros);

// Items may still be added to an approved or received order (VALIDAR_ESPECIE_NEGOCIADA_OC read
// from the company's purchasing parameters).
bool habilitaBotaoInclui(const QString& situacao, double codigoEmpresa, int validarCotaOc);

// What the record window's button rules read of the database for the order: the user's rights
// (the employee row of the connection's user), the company's approval parameters and approver row,
// and the order's current lot: the one given (the lots page's current row), else the order's first
// lot by SEQUENCIA, with its closed settlement and its release for invoicing (either release date).
// With invoicing generation on (CONFIG_TORVA), also what the settlement button depends on: a
// complete price line of the order's lots and the order's settlements with their entry invoices.
struct OrdemParaRegras {
    double idOrdem = 0;
    double empresa = 0;
    QString situacao;                   // "Situação" of the record
    std::optional<double> idModificaOc; // ID_MODIFICA_OC; unset when null
    std::optional<double> idLoteAtual;  // the lots page's current lot; unset: the first by SEQUENCIA
};
EntradaRegrasOrdem LeEntradaRegrasOrdem(const OrdemParaRegras& ordem);
