#pragma once
// The title detail window's "Histórico Pagamento" page: the title's payments, invoice payments,
// payments awaiting the workflow and reversals (a reversal's generated line in red), the
// liquidated totals by currency with their captions, the open amount and the printed history.
#include "payables/core/BaixasTitulo.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"
#include "ui_U_Titulo_Pagar_DetalheBaixas.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace cg {
class DataSource;
class Query;
}
class TF_Titulo_Pagar_Detalhe;

// The printed payment history ("Histórico Pagamento", A4): the title's heading, one line per
// payment, and the summary of the original, updated, liquidated and open amounts, the liquidated
// lines as the page shows them (a hidden one leaves no gap).
class HistoricoPagamentoImpresso {
public:
    struct Cabecalho {
        QString empresa, numero, fornecedor;
        QDate vencimento;
        double valor = 0, atualizado = 0;
    };
    // `baixas`: the payments (Q_Baixa); `resumo`: the liquidated totals (Q_Resumo).
    HistoricoPagamentoImpresso(cg::Query& baixas, cg::Query& resumo, const Cabecalho& cabecalho,
                               const QList<LinhaResumo>& linhas);
    cg::report::Report& report() { return report_; }

private:
    cg::report::QueryRowSource fonte_;
    cg::report::Report report_;
};

class TF_Titulo_Pagar_DetalheBaixas : public QWidget, public Ui_TF_Titulo_Pagar_DetalheBaixas {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DetalheBaixas(TF_Titulo_Pagar_Detalhe& detalhe);

    cg::Query* Q_Baixa;
    cg::DataSource* DS_Baixa;
    cg::Query* Q_Resumo;
    QString sql_baixa; // Q_Baixa's text without the filter, put back before each opening

    // Opens the payments and the summary for the title, with the captions of its currencies.
    void Abre(qint64 titulo, qint64 indice);
    // The reads of Abre and of TotalBaixasTitulo, for the window's opening to send ahead
    // (cg::ReadsAhead): one function for each read that needs no answer of another; they change
    // nothing. `titulo` and `indice` give the title's key and currency when they run.
    std::vector<std::function<void()>> LeiturasAbertura(const std::function<qint64()>& titulo,
                                                        const std::function<qint64()>& indice);
    // The gross amount paid outside the title's payment modalities; Q_Baixa is reopened unfiltered.
    double TotalBaixasTitulo();
    void b_imprimirClick();

private:
    TF_Titulo_Pagar_Detalhe& detalhe_;
    qint64 titulo_ = 0;
    QDate hoje_; // the server's date of the last opening
};
