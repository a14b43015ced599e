#pragma once
// The datasets of the title's detail window that follow its entry invoices, its currency and, for
// an advance, what compensated or reimbursed it: their statements, and the rules that read them.
#include <QDate>
#include <QString>

namespace cg {
class Query;
}

// Q_NotaEntrada (parameter SEQUENCIAL_TITULO_PAGAR): the title's entry invoices: the invoice it
// names (without due dates, not paid through a settlement), the invoices of its due dates, and
// those of the cattle settlements it pays.
QString SqlNotaEntrada();
// Q_Parametros (parameter codigo_empresa): the largest approval count of the company's
// parameters, of every company for 0 or none.
QString SqlParametros();
// Q_Cotacao (parameters ORIGEM, VALOR, CODIGO_INDICE, HOJE): VALOR_CAMBIO, the title's own rate for
// a contract title ("T") and the index's value at HOJE otherwise, and COTACAO_HOJE, the index's
// value at HOJE.
QString SqlCotacao();
// Q_Total (parameter CHAVE): of an advance title, VALOR_ADIANTAMENTO, T_COMPENSADO, T_RESARCIDO and
// SALDO, summed over its reimbursements, its invoice due dates, its compensating occurrence, its
// one invoice, the titles it paid and an empty row for an advance with neither invoice nor
// reimbursement.
QString SqlTotal();
// Q_TipoBaixa (parameter CHAVE): the titles this advance title paid, with their number, settlement
// date, supplier and the amount.
QString SqlTipoBaixa();
// Q_TitulosAdiantamento (parameter CHAVE): the advance titles that paid this title, with the amount
// each paid and their total (TOTAL_PAGO).
QString SqlTitulosAdiantamento();
// Q_ConversaoOrigem and Q_ConversaoDestino (parameter SEQUENCIAL_CONVERSAO): the origin titles of a
// conversion with the item's value, and its destination titles (one row each) with their value.
QString SqlConversaoOrigem();
QString SqlConversaoDestino();
// The conversion a title takes part in, as origin or destination; 0 when none.
qint64 ConversaoDoTitulo(qint64 chave);

// The advance totals of a title (Q_Total's first row; zeros when it has none).
struct TotaisAdiantamento {
    bool temLinha = false;
    double valorAdiantamento = 0;
    double compensado = 0;
    double resarcido = 0;
    double saldo = 0;
};
TotaisAdiantamento TotaisDoAdiantamento(qint64 chave);

// The exchange rate and today's quotation of a title (Q_Cotacao): `valorCambio` is the record's
// VALOR_CAMBIO, `emissao` its issue date.
struct Cotacao {
    double valorCambio = 0;
    double cotacaoHoje = 0;
};
Cotacao CotacaoDoTitulo(const QString& origem, double valorCambio, qint64 codigoIndice, const QDate& emissao);
// Binds and opens a Q_Cotacao (SqlCotacao) with the same values; returns what it read.
Cotacao AbreCotacao(cg::Query& q, const QString& origem, double valorCambio, qint64 codigoIndice, const QDate& emissao);

// The exchange-closing panel shows for a title whose index is not the national currency; a title
// hidden from it has its closing date cleared and its rate set to 0. False when the national
// currency cannot be read.
bool MostraFechamentoCambio(qint64 codigoIndice);
