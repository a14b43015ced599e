#pragma once
// Payment receipts of the selected payable titles (listed under CLAUSULA_IN key 0): the datasets
// the receipts print, the installation's layout, the payment date of the day's receipts and the
// texts that vary with the payments.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The layouts (CONFIG_TORVA.IMPRIME_RECIBO_PAGAR); any other value is the default, one receipt
// per title.
enum class LayoutRecibo { Padrao, B, C, D, E, F };
LayoutRecibo LayoutDoRecibo(const QString& valor);
// The installation's layout.
LayoutRecibo LeLayoutRecibo();

// Q_Empresa_Report (parameter CODIGO_EMPRESA): the paying company with its tax numbers formatted.
QString SqlEmpresaReport();
// Q_Firma (parameter CODIGO_EMPRESA): the same without the formatted numbers.
QString SqlFirma();
// Q_Recibo (parameters data, LISTA_VALOR_LIQUIDADO): one row per payee, company, settlement state
// and date text, with the amounts and the concatenated numbers, dates and observations.
QString SqlRecibo();
// Q_Pagamento (parameters codigo_fornecedor, lista_valor_liquidado): valor_pago of the payee's
// payments, invoice payments, reversals and amount occurrences of the selected titles.
QString SqlPagamento();
// Q_FormaPagamento (parameters codigo_fornecedor, lista_valor_liquidado): the same rows as texts
// TIPO, DOCUMENTO, DATA and VALOR, by date.
QString SqlFormaPagamento();
// Q_HistoricoPagamento (parameters CODIGO_FORNECEDOR, Data): the payee's payments of one day.
QString SqlHistoricoPagamento();
// Q_Recibo_layoutA: one row per selected title of V_TITULO_PAGAR with the payee and the amounts.
QString SqlReciboLayoutA();

// The date the receipts are bound to: the prompt's date from 01/01/1970 to 3650 days after
// `hoje`; none otherwise (the date texts then read today).
std::optional<QDate> DataDoRecibo(const QDate& digitada, const QDate& hoje);

// valor_pago of a payee (Q_Pagamento).
double ValorPagoRecibo(qint64 codigoFornecedor);
// Before printing: a receipt whose first payee has nothing paid is refused with "Não existe
// pagamento para o título <number>!" (warning).
std::optional<cg::Refusal> VerificaPagamentoRecibo(double valorPago, const QString& numeroTitulo);

// The default date of the day's receipts: the latest payment or invoice payment of the title by a
// settlement type that pays ("B", "C" or "D"); without one, "Não existe Pagamento nesta data!".
struct DataPagamentoRecibo {
    std::optional<cg::Refusal> recusa;
    QDate data;
};
DataPagamentoRecibo UltimaDataPagamento(qint64 chave);

// The wording of the day's receipts: with one payment "parcial" when the settlement date differs
// from the payment date, else "total"; with more, "parcial" or "final"; nothing without payments.
QString TextoPagamentoRecibo(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento);
// The closing sentence of layout F: the full discharge for settled titles.
QString FechamentoReciboF(bool liquidada);

// The selected titles as the receipts' statements read them (CLAUSULA_IN key 0), in place of the
// last selection.
void SelecionaTitulosRecibo(const QList<qint64>& chaves);

// What one payee's receipt shows beyond its row: the paid value (the day's total for layouts C and
// D), the wording of the day's receipts, every payment line (the day's payments for C and D, the
// payment forms for F, none otherwise) and, for the day's receipts, the first four observations
// with their titles' numbers (a number only where it changes).
struct ReciboFavorecido {
    double valor = 0;
    QString textoPagamento;
    QStringList formas;
    QStringList observacoes;
    QStringList titulosObservacao;
};
// `data`: the date the day's receipts are bound to (none reads today).
ReciboFavorecido LeReciboFavorecido(qint64 fornecedor, LayoutRecibo layout, const std::optional<QDate>& data);
