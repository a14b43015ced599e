#pragma once
// TF_Listagem5: the printed listing that the print button of a list window makes from its grid:
// one column per grid column, the column titles as headers and one line per row of the grid's
// dataset. A column that does not fit on a portrait page turns the page to landscape; columns
// that do not fit even then are left out, and the listing says how many.
#include "framework/dialogs/U_Relatorio_Default5.h"
#include "platform/db/Param.h"

#include <QList>
#include <QString>

// A column of a grid as the listing sees it. Widths are screen units (pixels).
struct ColunaGrade {
    QString titulo;
    QString campo;
    int largura = 64;
    bool visivel = true;
    cg::FieldType tipo = cg::ftString;
    Qt::Alignment alinhamento = Qt::AlignLeft;        // the column's (older listing)
    Qt::Alignment alinhamentoTitulo = Qt::AlignLeft;  // the title's (older listing)
};

// The kind of grid the columns come from.
enum class TipoGrade { Grade, TabelaView, TabelaBandas };

// Adds the header label and the data field of one column after the rightmost item of the
// column-header band (10 screen units after it). Turns a portrait page to landscape when the
// column would end past the band; removes the pair again when it still does. Answers whether the
// column was kept.
bool AdicionaColunaListagem(TF_Relatorio_Default5& pagina, cg::report::Band& cabecalho,
                            cg::report::Band& detalhe, const ColunaGrade& coluna,
                            Qt::Alignment alinhamentoTitulo, Qt::Alignment alinhamentoCampo,
                            const QFont& fonteCampo);

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    cg::report::Band& ColumnHeaderBand1;
    cg::report::Band& DetailBand1;

    // Sets the listing's dataset and adds the grid's columns: every column of a data grid or of a
    // table view (hidden ones included), the visible columns of a banded view. Without a
    // dataset the listing stays empty.
    void CriaRelatorio(cg::report::RowSource* dados, const QList<ColunaGrade>& colunas,
                       TipoGrade tipo = TipoGrade::Grade);

    int ColunasOmitidas() const { return omitidas_; }

private:
    int omitidas_ = 0;
    cg::report::Item* aviso_ = nullptr;
};
