#pragma once
// The checks of a purchase order's save, run on the list window's order record (the list's main
// query) before it is posted, the removal of an order's dependent rows before it is deleted, and
// the public checks the record window and its dialogs call. A refusal shows its message through
// the dialog service, hands the control that should take the focus to the caller and aborts
// silently (cg::Abort).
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

// The purchasing parameters of a company that the checks read (the list's Q_Parametros and
// Q_Parametro_Compra); a missing row reads as all zeros with its flag false.
struct ParametrosOrdemCompra {
    double codigoEmpresa = 0;
    bool existeParametros = false;      // TORVA_PEC.PARAMETROS
    bool existeParametroOrdem = false;  // TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO
    int aprovacaoOrdemCompra = 0;
    int ativaAlcadaCompra = 0;
    int validarEspecieNegociadaOc = 0;
    int validarCotaOc = 0;
    int cotaAbateDataDigitacao = 0;
    int validaCadastAmbientalRural = 0;
    int informarCompradorOc = 0;
    int utilizaContratoMp = 0;
    int utilizaFechamentoPrevisao = 0;
    int aceiteNegociacaoFutura = 0;
    int aprovacaoPrecoAcimaWf = 0;
};
ParametrosOrdemCompra LeParametrosOrdemCompra(double codigoEmpresa);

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

// The stored status of an order, trimmed; "PE" when blank or when there is no such order.
QString situacao_ordem_compra(double idOrdemCompraGado);
// Whether the user approves the purchase orders of the company: a PERMISSAO_APROVACAO row of the
// company whose trimmed USUARIO equals the user's name without regard to case.
bool EhAprovador(double codigoEmpresa, const QString& usuario);
// Items may still be added to an approved or received order (VALIDAR_ESPECIE_NEGOCIADA_OC read
// from the company's purchasing parameters).
bool habilitaBotaoInclui(const QString& situacao, double codigoEmpresa, int validarCotaOc);

// Closing: the payment terms must add up to 100 % (the list's check: at least 100, and no term
// due beyond the day's cash when the daily purchase authority is active).
void validaFormaPagamento(double idOrdemCompra, int ativaAlcadaCompra, double codigoEmpresaLinha);
// The record window's close: terms present and adding up to exactly 100 %.
void VerificaPercentuaisFechamento(double idOrdemCompra);
