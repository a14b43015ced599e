#pragma once
// The amount a payable title would be paid with today, and the rules that keep its fine, interest
// and discount terms consistent when one of them is edited.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <optional>

// The terms of a title that its amount depends on (the record's columns of the same names).
struct TermosTitulo {
    double valor = 0;
    double abatimento = 0;
    double multa = 0;          // fine value
    double jurosMulta = 0;     // fine percentage
    double moraDiaria = 0;     // daily interest value
    double jurosMora = 0;      // daily interest percentage
    double valorJuros = 0;     // fixed interest
    double desconto = 0;       // a percentage or a value by descTipoDesconto
    QString descTipoDesconto;  // "%" or "$"
    double descontoDiario = 0; // per day paid before the original due date
    double taxaBoleto = 0;     // slip fee
    QDate dataVencimentoOriginal;
    QDate dataVencimento;
    QDate dataDesconto; // last day of the discount
    QDate dataBaixa;    // settled when valid
};

// The amount paid on `hoje`: the value less the rebate, plus the fine and the daily interest once
// past the original due date (on a Monday a due date on the weekend before counts from that
// Monday), plus the fixed interest, less the dated discount while it lasts and the daily discount
// per day before the due date (with a rebate only one of the two, the dated one first), plus the
// slip fee; 0 for a settled title. Not rounded. The server's PKG_TITULO_PAGAR.VALOR_ATUALIZADO
// computes the same.
double CalculaValorAtualizado(const TermosTitulo& t, const QDate& hoje);

// Exits of the term fields, applied while the title is being inserted or edited.
// Fine percentage: a positive percentage sets the fine value from the title's value.
void SaiPercentualMulta(TermosTitulo& t);
// Daily interest percentage: a positive percentage sets the daily interest; a daily interest
// excludes a fixed interest.
void SaiPercentualMora(TermosTitulo& t);
// Fixed interest: it excludes a daily interest (value and percentage).
void SaiValorJuros(TermosTitulo& t);
// Discount or its kind: true when a discount is given (its date and kind apply; the daily discount
// is cleared); false clears the discount date.
bool SaiDesconto(TermosTitulo& t);
// Daily discount: a daily discount excludes a dated discount and its date.
void SaiDescontoDiario(TermosTitulo& t);
// Discount date (and the fine value, which shares the rule): a discount date after the due date is
// cleared and refused (the message names the discount-date field).
std::optional<cg::Refusal> SaiDataDesconto(TermosTitulo& t);
// Due date: an empty due date is refused; then the discount-date rule.
std::optional<cg::Refusal> SaiDataVencimento(TermosTitulo& t);
