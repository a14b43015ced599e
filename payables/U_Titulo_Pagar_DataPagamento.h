#pragma once
// TF_Titulo_Pagar_DataPagamento: the payment-date prompt ("Informe a data") of the day's receipts,
// and the holder of every receipt dataset and report. The title list creates it with itself; its
// "&Recibo" hands it the selected titles.
#include "framework/dialogs/C_Filter.h"
#include "payables/core/ReciboTitulo.h"
#include "ui_U_Titulo_Pagar_DataPagamento.h"

#include <QDate>
#include <QList>
#include <memory>
#include <optional>
#include <vector>

namespace cg {
class Query;
namespace report {
class Report;
class RowSource;
struct Document;
} // namespace report
} // namespace cg

// The form: the label "Data Pagamento" and the date field data_pagamento; B_OK and B_Cancela on
// the toolbar (base).
class TF_Titulo_Pagar_DataPagamento : public TFilter, public Ui_TF_Titulo_Pagar_DataPagamento {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_DataPagamento() override;

    // Total of the day's payments of the receipt being printed (layouts C and D).
    double v_valor_titulo = 0;
    // "N": the receipts read the payments of the selected titles.
    QString v_lista_valor_liquidado = QStringLiteral("N");

    cg::Query* Q_Empresa_Report;
    cg::Query* Q_Firma;
    cg::Query* Q_Recibo;
    cg::Query* Q_Recibo_layoutA;

    // The selection the list hands over: the keys of the selected titles and the current one's key,
    // number and company.
    struct Selecao {
        QList<qint64> chaves;
        qint64 chaveCorrente = 0;
        QString numeroCorrente;
        qint64 empresa = 0;
    };
    // The receipts of the selection in the installation's layout, shown in the preview window
    // (owned by `owner`); nothing when a check or the date prompt stopped them.
    void Recibos(const Selecao& selecao, QWidget* owner);
    // The same without the preview: the printed pages, or nothing when stopped (the message shown).
    std::optional<cg::report::Document> GeraRecibos(const Selecao& selecao);

    void B_OKClick() override;
    void B_CancelaClick() override;

private:
    // The report of a layout over the opened datasets.
    std::unique_ptr<cg::report::Report> montaRecibo(LayoutRecibo layout);
    // The rows of layouts B to F: a row per payment line of each copy of each payee's receipt; reads
    // each payee's receipt data into favorecidos_.
    std::unique_ptr<cg::report::RowSource> linhasRecibo(LayoutRecibo layout, int vias, int linhasFormas);
    // Fills CLAUSULA_IN key 0, opens the company, runs the date step and the datasets; false when
    // it stopped (its message shown).
    bool preparaRecibos(const Selecao& selecao, LayoutRecibo layout);
    void abreRecibo();
    std::optional<QDate> dataDoRecibo() const;
    bool confirmado_ = false;
    std::unique_ptr<cg::report::RowSource> fonte_; // the rows of the last report made
    std::vector<ReciboFavorecido> favorecidos_;     // each payee's receipt data, by RECIBO / 2
};
