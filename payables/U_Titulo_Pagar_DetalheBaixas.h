#pragma once
// The title detail window's "Histórico Pagamento" page: the title's payments, invoice payments,
// payments awaiting the workflow and reversals (a reversal's generated line in red), the
// liquidated totals by currency with their captions, the open amount and the printed history.
#include "payables/core/BaixasTitulo.h"
#include "ui_U_Titulo_Pagar_DetalheBaixas.h"

#include <QWidget>

namespace cg {
class DataSource;
class Query;
}
class TF_Titulo_Pagar_Detalhe;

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
    // The gross amount paid outside the title's payment modalities; Q_Baixa is reopened unfiltered.
    double TotalBaixasTitulo();
    void b_imprimirClick();

private:
    TF_Titulo_Pagar_Detalhe& detalhe_;
    qint64 titulo_ = 0;
};
