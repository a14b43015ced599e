#pragma once
// The title detail window's "Ocorrências" page: the title's occurrences, added through the
// occurrence dialog and deleted after the core's checks; every change reloads the title from the
// database (an occurrence may have changed it on the server). A click on an occurrence's
// description or observation shows the whole observation.
#include "ui_U_Titulo_Pagar_DetalheOcorrencias.h"

#include <QWidget>

namespace cg {
class DataSource;
class Query;
}
class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;

class TF_Titulo_Pagar_DetalheOcorrencias : public QWidget, public Ui_TF_Titulo_Pagar_DetalheOcorrencias {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DetalheOcorrencias(TF_Titulo_Pagar_Detalhe& detalhe);

    cg::Query* Q_HistoricoOcorrencia;
    cg::DataSource* DS_HistoricoOcorrencia;
    TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Ocorrencia;

    // Reopens the list for the title.
    void Abre(qint64 titulo);
    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    void DBGrid4CellClick(int coluna);

private:
    TF_Titulo_Pagar_Detalhe& detalhe_;
    qint64 titulo_ = 0;
};
