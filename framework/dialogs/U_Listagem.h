#pragma once
// TF_Listagem: the older printed listing, built from the visible columns of a data grid, each
// label and field aligned as the grid shows them.
#include "framework/dialogs/U_Listagem5.h"
#include "framework/dialogs/U_Relatorio_Default.h"

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();

    cg::report::Band& ColumnHeaderBand1;
    cg::report::Band& DetailBand1;

    void CriaRelatorio(cg::report::RowSource* dados, const QList<ColunaGrade>& colunas);
};
