#pragma once
// The checks of a purchase order's save, run on the list window's order record (the list's main
// query) before it is posted, the removal of an order's dependent rows before it is deleted, and
// the public checks the record window and its dialogs call. A refusal shows its message through
// the dialog service, hands the control that should take the focus to the caller and aborts
// silently (cg::Abort).
#include "purchase_orders/core/U_OrdemCompraRegistro.h"

#include <QDate>
#include <QString>
#include <functional>

namespace cg {
class Query;
}

// Control names the refusals give the focus to.
namespace foco {
inline const QString Pecuarista = QStringLiteral("DBEdit2");
inline const QString Propriedade = QStringLiteral("DBEdit3");
inline const QString Procedencia = QStringLiteral("DBEditSigla");
inline const QString DataAbate = QStringLiteral("AdrockDBDateTimeEdit2");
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
    // Gives the focus to the named control when the window has it and it can take it.
    std::function<void(const QString& controle)> foco;
};

// The before-post checks, in their order; completes the card position and text, the price table
// and the raw-material contract of the record. Returns true when the order's share of the daily
// purchase authority must be reprocessed once the row is written (ReprocessaSaldoOrdem, in the
// same transaction).
bool AntesGravarOrdem(cg::Query& ordem, const ContextoGravacaoOrdem& contexto);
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

// Public checks over the current order record.
bool VerificaSituacao(cg::Query& ordem, bool validarRecebimento, bool habilitaInclui);
bool VerificaExisteAbate(double idOrdemCompraGado);
bool VerificaExisteEscalaAbate(double idOrdemCompraGado);
bool ValidaPropriedade(double idProprietario, double idPropriedade);
bool validarOCTerceiro(cg::Query& ordem);
bool ValidaSeExistenciaAcerto(double idOrdemCompraGado);
bool ValidaNecessidadeAtualizaRecebimento(cg::Query& ordem);
bool ValidaNecessidadeAtualizaNotaFiscal(double idOrdemCompraGado);
// The procedence of an order whose receptions have no accepted signature check is refused (with
// its message) when the procedence demands the check; one accepted reception is enough.
bool VerificaProcedenciaAssinatura(cg::Query& ordem);

// Items may still be added to an approved or received order (VALIDAR_ESPECIE_NEGOCIADA_OC read
// from the company's purchasing parameters).
bool habilitaBotaoInclui(const QString& situacao, double codigoEmpresa, int validarCotaOc);

