#include "platform/report/Render.h"

#include "platform/core/Errors.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace cg::report {
namespace {

constexpr int kPdfDpi = 600;

void drawItems(const Page& page, QPainter& p, double dpmX, double dpmY)
{
    auto px = [&](const QRectF& mm) {
        return QRectF(mm.x() * dpmX, mm.y() * dpmY, mm.width() * dpmX, mm.height() * dpmY);
    };
    for (const PageItem& it : page.items) {
        const QRectF r = px(it.rect);
        QPen pen(it.color);
        pen.setWidthF(std::max(it.penWidth * dpmX, 1.0));
        switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Field:
        case ItemKind::SysData: {
            if (it.background.isValid())
                p.fillRect(r, it.background);
            if (it.frame) {
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            p.setFont(it.font);
            p.setPen(it.color);
            int flags = int(it.alignment);
            if (it.wordWrap)
                flags |= Qt::TextWordWrap;
            p.drawText(r, flags, it.text);
            break;
        }
        case ItemKind::Line:
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Rect:
            p.setPen(pen);
            p.setBrush(it.background.isValid() ? QBrush(it.background) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            break;
        case ItemKind::Image:
        case ItemKind::QrCode: {
            if (it.image.isNull())
                break;
            QRectF target = r;
            if (it.keepAspect) {
                const QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), s);
            }
            // QR modules stay sharp: no smoothing.
            p.setRenderHint(QPainter::SmoothPixmapTransform, it.kind == ItemKind::Image);
            p.drawImage(target, it.image);
            break;
        }
        case ItemKind::Barcode: {
            double x = r.left();
            bool bar = true;
            for (double w : it.bars) {
                const double wpx = w * dpmX;
                if (bar)
                    p.fillRect(QRectF(x, r.top(), wpx, r.height()), it.color);
                x += wpx;
                bar = !bar;
            }
            break;
        }
        }
    }
}

} // namespace

double textWidthMm(const QString& text, const QFont& font)
{
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kPdfDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kPdfDpi / 0.0254));
        return i;
    }();
    return QFontMetricsF(font, &device).horizontalAdvance(text) * 25.4 / kPdfDpi;
}

void renderPage(const Document& doc, int index, QPainter& painter)
{
    if (index < 0 || index >= doc.pages.size())
        return;
    QPaintDevice* dev = painter.device();
    const double dpmX = dev->logicalDpiX() / 25.4;
    const double dpmY = dev->logicalDpiY() / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    drawItems(doc.pages[index], painter, dpmX, dpmY);
    painter.restore();
}

QImage renderImage(const Document& doc, int index, double dpi)
{
    const QSizeF mm = doc.pageSizeMm();
    const double dpm = dpi / 25.4;
    QImage img(qRound(mm.width() * dpm), qRound(mm.height() * dpm), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpm * 1000));
    img.setDotsPerMeterY(qRound(dpm * 1000));
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(doc, index, p);
    return img;
}

void writePdf(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("TORVA - Sistemas Corporativos"));
    writer.setResolution(kPdfDpi);
    QPageLayout layout = doc.layout;
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageLayout(layout);
    QPainter p;
    if (!p.begin(&writer))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        renderPage(doc, i, p);
    }
    if (!p.end() || !QFileInfo::exists(path))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
}

void printDocument(const Document& doc, QPrinter& printer)
{
    printer.setDocName(doc.title);
    // The page model places every item from the paper's corner: the painter's origin must be
    // there too, not at the margins (a layout in the standard mode would shift every item by
    // them, to the paper's edge and past it).
    QPageLayout layout = doc.layout;
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
    printer.setFullPage(true);
    int from = 1, to = int(doc.pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter p;
    if (!p.begin(&printer))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão."));
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        renderPage(doc, i - 1, p);
    }
    p.end();
}

} // namespace cg::report
