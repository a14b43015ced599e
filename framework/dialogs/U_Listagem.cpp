/*
 * Lays out a listing by giving each visible column, with its own title and field alignments, to
 * AdicionaColunaListagem. The bands are references into the report, and their heights must be set
 * before columns are added, because each item takes its height from them.
 */
#include "framework/dialogs/U_Listagem.h"

TF_Listagem::TF_Listagem()
    : ColumnHeaderBand1(report_.columnHeader()), DetailBand1(report_.detail())
{
    ColumnHeaderBand1.height = PixelsParaMm(18);
    DetailBand1.height = PixelsParaMm(14);
    QRLabel1.font.setPointSize(14);
    for (cg::report::Item* i : {&QRLabel4, &QRLabel5, &QRSysData1, &QRLabel6, &QRSysData2})
        i->font.setPointSize(10);
}

void TF_Listagem::CriaRelatorio(cg::report::RowSource* dados, const QList<ColunaGrade>& colunas)
{
    report_.setRowSource(dados);
    if (!dados)
        return;
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(12);
    for (const ColunaGrade& c : colunas)
        if (c.visivel)
            AdicionaColunaListagem(*this, ColumnHeaderBand1, DetailBand1, c, c.alinhamentoTitulo, c.alinhamento, fonte);
}
