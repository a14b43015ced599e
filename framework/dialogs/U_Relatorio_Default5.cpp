/*
 * Builds the common page of the listings and delivers it as a document or in the preview. The
 * constructor places the header and footer items for a portrait page and installs before-print
 * steps that load the logo and fit the right edges to the actual band width. The public references
 * point into report_, so changes made through them before Gera or Visualiza show up in the pages.
 */
#include "framework/dialogs/U_Relatorio_Default5.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/routines/U_Rotinas.h"

namespace {
QFont arial(int size, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), size);
    f.setBold(bold);
    return f;
}
} // namespace

using cg::report::Item;
using cg::report::SysData;

TF_Relatorio_Default5::TF_Relatorio_Default5()
    : QRBand2(report_.pageHeader()),
      QRLabel1(QRBand2.addText(QStringLiteral("Título do Relatório"), QRectF(60, 2, 130, 8))),
      QRImage1(QRBand2.addImage(QImage(), QRectF(0, 0, 40, 14))),
      QRShape2(QRBand2.addLine(QPointF(0, 15), QPointF(190, 15))),
      QRBand4(report_.pageFooter()),
      QRLabel4(QRBand4.addText(QStringLiteral(" TORVA - Sistemas Corporativos"), QRectF(0, 1, 80, 5))),
      QRLabel5(QRBand4.addText(QStringLiteral("Emissão:"), QRectF(100, 1, 16, 5))),
      QRSysData1(QRBand4.addSysData(SysData::DateTime, QRectF(116, 1, 36, 5))),
      QRLabel6(QRBand4.addText(QStringLiteral("Página:"), QRectF(160, 1, 14, 5))),
      QRSysData2(QRBand4.addSysData(SysData::PageNumber, QRectF(174, 1, 16, 5))),
      ShapeRodape(QRBand4.addLine(QPointF(0, 0), QPointF(190, 0)))
{
    report_.setPageSize(QPageSize::A4);
    report_.setOrientation(QPageLayout::Portrait);
    // A4 is 210 mm wide, so these margins leave the 190 mm for which the items above are placed.
    report_.setMargins(QMarginsF(10, 10, 10, 10));
    QRBand2.height = 16;
    QRBand4.height = 7;
    QRLabel1.name = QStringLiteral("QRLabel1");
    QRLabel1.font = arial(12, true);
    QRLabel1.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRImage1.name = QStringLiteral("QRImage1");
    QRShape2.name = QStringLiteral("QRShape2");
    QRLabel4.name = QStringLiteral("QRLabel4");
    QRLabel5.name = QStringLiteral("QRLabel5");
    QRSysData1.name = QStringLiteral("QRSysData1");
    QRLabel6.name = QStringLiteral("QRLabel6");
    QRSysData2.name = QStringLiteral("QRSysData2");
    QRSysData2.alignment = Qt::AlignRight | Qt::AlignVCenter;
    ShapeRodape.name = QStringLiteral("ShapeRodape");
    for (Item* i : {&QRLabel4, &QRLabel5, &QRSysData1, &QRLabel6, &QRSysData2})
        i->font = arial(8);

    report_.beforePrint = [this](cg::report::Report&) { CarregaLogotipo(); };
    QRBand2.beforePrint = [this](cg::report::Band& band) {
        CarregaLogotipo();
        // The title stays at the right edge of the band, also on a landscape page.
        QRLabel1.rect.moveRight(band.width());
        // The title moves with its width unchanged, whereas the line keeps its left end and grows.
        // With a landscape band of 297 - 20 = 277 mm, the 130 mm title starts at 147 instead of
        // 60.
        QRShape2.rect.setRight(band.width());
        return true;
    };
    QRBand4.beforePrint = [this](cg::report::Band& band) {
        ShapeRodape.rect.setRight(band.width());
        return true;
    };
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    // A hidden logo does not set the flag, so it can still be loaded if the image is made visible
    // later.
    if (!QRImage1.visible || logotipoLido_)
        return;
    // Set before the read, so that a failed read is not repeated for each page.
    logotipoLido_ = true;
    try {
        QRImage1.image = LogotipoEmpresa();
    } catch (...) {
        // A logo that cannot be read leaves the image empty.
        QRImage1.image = QImage();
    }
}

void TF_Relatorio_Default5::ViraPaisagem(double deslocamentoPx)
{
    // The default 328 pixels are about 86.8 mm, which takes the page number's right edge from 190
    // to 276.8 mm, just inside the 277 mm of landscape A4. The shift adds up, so a second call
    // would push the items further right.
    report_.setOrientation(QPageLayout::Landscape);
    for (Item* i : {&QRLabel5, &QRSysData1, &QRLabel6, &QRSysData2})
        i->rect.translate(PixelsParaMm(deslocamentoPx), 0);
}

cg::report::Document TF_Relatorio_Default5::Gera()
{
    return report_.generate();
}

void TF_Relatorio_Default5::Visualiza(QWidget* parent)
{
    // The preview works on report_ itself; the modal Execute returns before either of them goes
    // away.
    TF_Preview preview(parent);
    preview.Execute(report_);
}
