/*
 * Builds a listing by placing columns from left to right. No running position is stored: each
 * column starts after the rightmost item already in the header band, so that band is the record of
 * the space used. Positions are worked out in pixels and stored in millimetres. CriaRelatorio
 * chooses the alignment from the field type, counts the columns that were refused and reports them
 * in the summary band.
 */
#include "framework/dialogs/U_Listagem5.h"

#include "platform/report/RowSource.h"

using cg::report::Band;
using cg::report::Item;

bool AdicionaColunaListagem(TF_Relatorio_Default5& pagina, Band& cabecalho, Band& detalhe,
                            const ColunaGrade& coluna, Qt::Alignment alinhamentoTitulo,
                            Qt::Alignment alinhamentoCampo, const QFont& fonteCampo)
{
    // In an empty header the first column starts at 0 + 10 = 10 pixels; with a width of 64 it ends
    // at 74, and the next one starts at 84.
    double direita = 0;
    for (const auto& i : cabecalho.items())
        direita = std::max(direita, MmParaPixels(i->rect.right()));
    const double esquerda = direita + 10;
    const double largura = coluna.largura;

    Item& rotulo = cabecalho.addText(coluna.titulo, QRectF(PixelsParaMm(esquerda), 0.5, PixelsParaMm(largura),
                                                           cabecalho.height - 1));
    rotulo.font.setBold(true);
    rotulo.alignment = alinhamentoTitulo | Qt::AlignVCenter;
    Item& campo = detalhe.addField(coluna.campo, QRectF(rotulo.rect.left(), 0, rotulo.rect.width(), detalhe.height));
    campo.font = fonteCampo;
    campo.alignment = alinhamentoCampo | Qt::AlignVCenter;

    // A lambda because the test is made twice: turning the page changes the band's width. The
    // small tolerance keeps a column that ends exactly on the edge from being refused through
    // rounding in the unit conversion.
    auto passa = [&] { return esquerda + largura > MmParaPixels(detalhe.width()) + 1e-6; };
    if (passa() && pagina.Relatorio().orientation() == QPageLayout::Portrait)
        pagina.ViraPaisagem();
    if (passa()) {
        // Label and field go together, so titles stay above their data. Removing the label also
        // frees its place: a later, narrower column may still fit there.
        cabecalho.remove(rotulo);
        detalhe.remove(campo);
        return false;
    }
    return true;
}

TF_Listagem5::TF_Listagem5()
    : ColumnHeaderBand1(report_.columnHeader()), DetailBand1(report_.detail())
{
    ColumnHeaderBand1.height = PixelsParaMm(20);
    DetailBand1.height = PixelsParaMm(17);
    QRLabel1.font.setPointSize(14);
    for (Item* i : {&QRLabel4, &QRLabel5, &QRSysData1, &QRLabel6, &QRSysData2})
        i->font.setPointSize(10);
    QRShape2.visible = false;
    ShapeRodape.visible = true;
}

namespace {
bool direitaNaGrade(cg::FieldType t)
{
    return t == cg::ftInteger || t == cg::ftFloat;
}
// Text and dates go to the right here as well, whereas in a data grid only the numeric types do.
bool direitaNaTabela(cg::FieldType t)
{
    return t == cg::ftString || t == cg::ftInteger || t == cg::ftFloat || t == cg::ftDateTime;
}
} // namespace

void TF_Listagem5::CriaRelatorio(cg::report::RowSource* dados, const QList<ColunaGrade>& colunas, TipoGrade tipo)
{
    report_.setRowSource(dados);
    if (!dados)
        return;
    const QFont fonte(QStringLiteral("Arial"), 8);
    for (const ColunaGrade& c : colunas) {
        if (tipo == TipoGrade::TabelaBandas && !c.visivel)
            continue;
        const bool direita = tipo == TipoGrade::Grade ? direitaNaGrade(c.tipo) : direitaNaTabela(c.tipo);
        const Qt::Alignment a = direita ? Qt::AlignRight : Qt::AlignLeft;
        if (!AdicionaColunaListagem(*this, ColumnHeaderBand1, DetailBand1, c, a, a, fonte))
            ++omitidas_;
    }
    if (omitidas_ > 0) {
        // The reader learns that the listing is not the whole grid.
        report_.summary().height = 8;
        const QString texto = omitidas_ == 1
            ? QStringLiteral("1 coluna não coube na página e não foi impressa.")
            : QStringLiteral("%1 colunas não couberam na página e não foram impressas.").arg(omitidas_);
        // The notice is created once and its pointer kept, so a further call rewrites the sentence
        // with the running total and adds no second one.
        if (!aviso_)
            aviso_ = &report_.summary().addText(texto, QRectF(0, 2, 190, 5));
        aviso_->text = texto;
        aviso_->name = QStringLiteral("ColunasOmitidas");
    }
}
