#pragma once
// TF_Consult_Form5: base of the consult windows: "&Localizar", "&Detalhes", "&Imprime" and a
// hidden "&Gráfico" after the exit button, and ordering of a grid by a click on a column title.
#include "framework/windows/C_Single_Form5.h"
#include "ui_C_Consult_Form5.h"

namespace cg {
class Query;
}

// The form: B_Localiza, b_detalhe, b_imprime and the hidden b_grafico on the toolbar.
class TF_Consult_Form5 : public TF_Single_Form5, public Ui_TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    // Finishes a pending edit; descendants run their query after calling it.
    virtual void B_LocalizaClick();
    // Orders the grid's query by the column (ascending) and opens it again.
    void CliqueTitulo(cg::Query& query, const QString& fieldName);
};
