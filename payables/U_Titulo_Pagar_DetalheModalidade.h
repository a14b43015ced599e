#pragma once
// The title detail window's "Modalidade Pagamento" page: the title's payment modalities, added,
// altered and deleted through the payment-modality window (created with the detail window), a new
// row's defaults, and the title's wallet value recomputed each time the modalities are read.
#include "ui_U_Titulo_Pagar_DetalheModalidade.h"

#include <QWidget>

class QAction;
class QMenu;
namespace cg {
class DataSource;
class Query;
class UpdateSQL;
} // namespace cg
class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_Detalhe_Modalidade;

class TF_Titulo_Pagar_DetalheModalidade : public QWidget, public Ui_TF_Titulo_Pagar_DetalheModalidade {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DetalheModalidade(TF_Titulo_Pagar_Detalhe& detalhe);
    ~TF_Titulo_Pagar_DetalheModalidade() override;

    cg::Query* Q_Titulo_Modalidade;
    cg::UpdateSQL* Upd_Titulo_Modalidade;
    cg::DataSource* DS_Titulo_Modalidade;
    cg::DataSource* DS_TituloPagar;
    cg::Query* Q_Total_Modalidade;
    TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade;
    // The grid's pop-up: the three actions (Ins, Enter, Ctrl+Del), which run even when their
    // button is disabled.
    QMenu* PopupMenu3;
    QAction* Adiciona2;
    QAction* Modifica2;
    QAction* Exclui2;

    // Reopens the modalities and their totals for the title (the wallet follows).
    void Abre(qint64 titulo);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void DBGrid3DblClick();

private:
    void Q_Titulo_ModalidadeAfterOpen();
    void reabre();
    void editaTitulo();
    TF_Titulo_Pagar_Detalhe& detalhe_;
    qint64 titulo_ = 0;
};
