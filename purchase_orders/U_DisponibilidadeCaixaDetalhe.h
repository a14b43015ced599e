#pragma once
// TF_DisponibilidadeCaixaDetalhe: the cash available for cattle purchases on the company's next
// seven business days from a base date, with the planned cash, the values bought and invoiced,
// what was realized and what is left.
#include "framework/windows/C_Consult_Form5.h"
#include "ui_U_DisponibilidadeCaixaDetalhe.h"

namespace cg {
class Query;
class DataSource;
}

class TF_DisponibilidadeCaixaDetalhe : public TF_Consult_Form5, public Ui_TF_DisponibilidadeCaixaDetalhe {
    Q_OBJECT
public:
    explicit TF_DisponibilidadeCaixaDetalhe(QWidget* parent = nullptr);
    double vCodigoEmpresa = 0;
    cg::Query* Q_AlcadaCompraDiaria;
    cg::DataSource* DS_AlcadaCompraDiaria;
    void B_LocalizaClick() override;
    // The base date changed by the user: a day before today is refused and today comes back.
    void cxDatalInicioVigenciaPropertiesEditValueChanged();
};
