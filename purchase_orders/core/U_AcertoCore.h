#pragma once
// The settlements of a purchase order and how each is paid: the list of the order's settlements
// (situation 'C'), the payment-form lines of a settlement with their statements, and the rules of
// a line: its due date and default commitment from the payment form, its value from the
// percentage, and the checks of its commitment.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace cg {
class Query;
class UpdateSQL;
}

// The order's settlements whose SITUACAO_ACERTO is 'C' (:ID_ORDEM_COMPRA_GADO), one row each,
// with the order, property, owner, entry invoice, producers' invoices ("NFP", first 70
// characters), city and credited taxes; carries the list's WHERE and ORDER BY markers.
QStringList SqlAcertos();
// The display formats of the list's amounts.
void FormatosAcertos(cg::Query& acertos);

// The payment-form lines of a settlement (:ID_ACERTO) whose SITUACAO_PAGAMENTO is 'C', also those
// without a commitment, species or form; DATA is the due date as a date.
QStringList SqlFormasPagamentoAcerto();
void FormatosFormasPagamentoAcerto(cg::Query& linhas);
// Insert (nine columns), modify (six, by the old key) and delete (by the old key) of the lines.
void PreparaAtualizacaoFormaPagamentoAcerto(cg::UpdateSQL& update);
// A new line's key (from its sequence), settlement and situation 'C'.
void NovaFormaPagamentoAcerto(cg::Query& linhas, double idAcerto);

// The title species of the line's species box.
QStringList SqlEspeciesTitulo();
// The payment forms of the form look-up ("Código", "Descrição").
QStringList SqlFormasPagamento();
// The commitments offered by the look-up: active, financial, of the configured group; with the
// unified chart only those that are a childless ledger account of the settlement's company or of
// the company it is a branch of. The group and the company are written as number literals.
QString SqlEmpenhosAcerto(bool planoContasUnificado, double grupoEmpenho, double codigoEmpresa);

// A payment form as a line reads it: 99 means the due date is typed by hand.
constexpr int kFormaPagamentoDataDigitada = 99;
struct FormaPagamentoAcerto {
    QString descricao;
    std::optional<double> dias;
};
std::optional<FormaPagamentoAcerto> LeFormaPagamentoAcerto(double codigo);
// The due date of a form with `dias` days: the server's date plus the days.
QDate VencimentoFormaPagamento(double dias);

// The commitment a line takes by default: the purchasing parameters' transfer commitment for an
// order bought by transfer; otherwise the configuration's term commitment for a form of more than
// 10 days, else the cash one.
QString EmpenhoPadrao(bool compraTransferencia, std::optional<double> diasForma, const QString& empenhoTransferencia,
                      const QString& empenhoAVista, const QString& empenhoAPrazo);
// The settlement's commitment defaults as stored: the company's transfer commitment and the
// configuration's cash and term ones.
struct EmpenhosPadrao {
    QString transferencia, aVista, aPrazo;
};
EmpenhosPadrao LeEmpenhosPadrao(double codigoEmpresa);
QString DescricaoEmpenho(const QString& codigo);

// Rounds to `casas` decimals, an exact half to the even neighbour.
double Redonda(int casas, double vr);
// The value a line takes when its percentage is left: its share of the settlement's net value,
// rounded to two decimals, when the line has no value yet (empty or 0); nothing otherwise.
std::optional<double> ValorDaPercentagem(std::optional<double> valorAtual, double percentagem, double valorLiquido);

// Leaving the commitment field: an inactive commitment or one not enabled for finance is refused.
std::optional<cg::Refusal> VerificaEmpenho(const QString& codigo);
// Before a line is posted with the unified chart of accounts: the commitment must be active,
// financial and a childless ledger account of the settlement's company or of the company it is a
// branch of.
std::optional<cg::Refusal> VerificaContaContabil(double codigoEmpresa, const QString& codigo);
