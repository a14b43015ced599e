#pragma once
// TF_OrdemCompraAlteraEscalaAbate: the slaughter schedule of the order's day and production line,
// a list window: a lot of the order added at the end of the day, a lot without pens, weighings,
// prices or settlement deleted, the selected lot moved earlier or later. A day already exported
// changes no more; once a carcass of the day is weighed the company may close the moves. The
// writes are purchase_orders/core's (U_OrdemCompraPesagens).
#include "framework/windows/C_EntryGrid5.h"
#include "purchase_orders/core/U_OrdemCompraPesagens.h"
#include "ui_U_OrdemCompraAlteraEscalaAbate.h"

class TF_OrdemCompraAlteraEscalaAbate : public TF_EntryGrid5, public Ui_TF_OrdemCompraAlteraEscalaAbate {
    Q_OBJECT
public:
    explicit TF_OrdemCompraAlteraEscalaAbate(QWidget* owner = nullptr);

    // Set by the caller: the day, company and line, the order and the lot to select.
    DiaEscala dia;
    QString descricaoLinha;
    qint64 idOrdem = 0;
    qint64 idLoteSelecionado = 0;

    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_ExcluiClick() override;
    void MainTableAfterOpen() override;
    void SpeedButton3Click(); // earlier
    void SpeedButton1Click(); // later
    void AtivaBotoes();
    // Reads the day again and selects the lot.
    void Reposiciona_Registro(qint64 idLote);

protected:
    void FormShow() override;

private:
    bool exportada_ = false;
    qint64 loteAtual() const;
    // The day's parameters on the list's statement.
    void parametrosDoDia();
    // The bottom panel: the day's heads by sex (Q_Total) and the forecast of the day's rows.
    void mostraTotais();
};
