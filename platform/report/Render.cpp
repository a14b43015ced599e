#include "platform/report/Render.h"

#include "platform/core/Errors.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <list>
#include <memory>

namespace cg::report {
namespace {

constexpr int kPdfDpi = 600;

// Lays out the one-line texts of a document for the PDF engine and keeps what it laid out:
// QPainter::drawText resolves the font for the device, measures it and shapes the text again
// for every item, while a listing repeats its fonts on every item and many texts (headers,
// footers, names, dates) on every page. Each text is shaped once per font and its line drawn
// where drawText draws it: the same layout options, the same vertical and horizontal offsets,
// the same clip when the text overflows its rectangle. Texts that need more (wrapping, line
// breaks, tabs, decorations, justification, right to left) go through drawText.
class TextLayouts {
public:
    // Draws the text as drawText(rect, flags, text) would, with the painter's font set to
    // `font`; false when the text is not one this cache lays out.
    bool draw(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& font)
    {
        if (!simpleItem(p, flags, font))
            return false;
        if (text.isEmpty())
            return true;
        const Laid* laid = layout(p, font, text);
        if (!laid)
            return false;
        qreal xoff = 0, yoff = 0;
        if (flags & Qt::AlignBottom)
            yoff = r.height() - laid->height;
        else if (flags & Qt::AlignVCenter)
            yoff = (r.height() - laid->height) / 2;
        qreal boundsX = 0;
        if (flags & Qt::AlignRight) {
            boundsX = r.width() - laid->width;
            xoff = r.width() - laid->advance;
        } else if (flags & Qt::AlignHCenter) {
            boundsX = (r.width() - laid->width) / 2;
            xoff = (r.width() - laid->advance) / 2;
        }
        const bool clip = !r.contains(QRectF(r.x() + boundsX, r.y() + yoff, laid->width, laid->height));
        if (clip) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        }
        laid->layout->lineAt(0).draw(&p, QPointF(r.x() + xoff, r.y() + yoff));
        if (clip)
            p.restore();
        return true;
    }

private:
    struct Laid {
        std::shared_ptr<QTextLayout> layout;   // one line at the origin
        qreal width = 0;                       // natural width, for the bounds
        qreal advance = 0;                     // horizontal advance, for the alignment
        qreal height = 0;                      // ascent + descent
    };
    struct Font {
        QFont font;                        // as the item gives it
        Qt::LayoutDirection direction;     // the painter's
        QFont device;                      // the painter's font once it is set: resolved for the device
        QHash<QString, Laid> texts;
    };
    // Distinct texts kept per font; a long listing's cells rarely repeat past this.
    static constexpr qsizetype kMaxTexts = 4096;

    static bool simpleItem(const QPainter& p, int flags, const QFont& font)
    {
        constexpr int kAlignments = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop
                                  | Qt::AlignBottom | Qt::AlignVCenter;
        return (flags & ~kAlignments) == 0 && p.layoutDirection() != Qt::RightToLeft && !font.underline()
            && !font.overline() && !font.strikeOut();
    }

    static bool simpleText(const QPainter& p, const QString& text)
    {
        for (QChar c : text)
            if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c))
                return false;
        // A painter left to the text's own direction would lay a right-to-left text out as one.
        return p.layoutDirection() == Qt::LeftToRight || !text.isRightToLeft();
    }

    // The text laid out on one line as drawText lays it; null when it is not a plain line of
    // text (a painter direction of its own, breaks, tabs) or takes more lines.
    const Laid* layout(const QPainter& p, const QFont& font, const QString& text)
    {
        Font& f = resolved(p, font);
        const auto found = f.texts.constFind(text);
        if (found != f.texts.constEnd())
            return &*found;
        if (!simpleText(p, text))
            return nullptr;
        Laid laid;
        laid.layout = std::make_shared<QTextLayout>(text, f.device);
        QTextOption option;
        option.setTextDirection(p.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        laid.layout->setTextOption(option);
        laid.layout->setCacheEnabled(true);
        laid.layout->beginLayout();
        QTextLine line = laid.layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        const bool oneLine = !laid.layout->createLine().isValid();
        laid.layout->endLayout();
        if (!oneLine)
            return nullptr;
        laid.width = line.naturalTextWidth();
        laid.advance = line.horizontalAdvance();
        laid.height = line.ascent() + line.descent();
        if (f.texts.size() >= kMaxTexts)
            f.texts.clear();
        return &*f.texts.insert(text, std::move(laid));
    }

    Font& resolved(const QPainter& p, const QFont& font)
    {
        const Qt::LayoutDirection direction = p.layoutDirection();
        if (last_ && last_->direction == direction && last_->font == font)
            return *last_;
        for (Font& f : fonts_)
            if (f.direction == direction && f.font == font)
                return *(last_ = &f);
        fonts_.push_back({font, direction, p.font(), {}});
        return *(last_ = &fonts_.back());
    }

    std::list<Font> fonts_;
    Font* last_ = nullptr;
};

void drawItems(const Page& page, QPainter& p, double dpmX, double dpmY, TextLayouts* layouts)
{
    auto px = [&](const QRectF& mm) {
        return QRectF(mm.x() * dpmX, mm.y() * dpmY, mm.width() * dpmX, mm.height() * dpmY);
    };
    auto pen = [&](const PageItem& it) {
        QPen pen(it.color);
        pen.setWidthF(std::max(it.penWidth * dpmX, 1.0));
        return pen;
    };
    for (const PageItem& it : page.items) {
        const QRectF r = px(it.rect);
        switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Field:
        case ItemKind::SysData: {
            if (it.background.isValid())
                p.fillRect(r, it.background);
            if (it.frame) {
                p.setPen(pen(it));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            if (p.font() != it.font)
                p.setFont(it.font);
            p.setPen(it.color);
            int flags = int(it.alignment);
            if (it.wordWrap)
                flags |= Qt::TextWordWrap;
            if (!layouts || !layouts->draw(p, r, flags, it.text, it.font))
                p.drawText(r, flags, it.text);
            break;
        }
        case ItemKind::Line:
            p.setPen(pen(it));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Rect:
            p.setPen(pen(it));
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

// The cache serves the PDF engine only, whose output it is checked against; other devices draw
// through drawText.
std::unique_ptr<TextLayouts> layoutsFor(QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf ? std::make_unique<TextLayouts>() : nullptr;
}

void drawPage(const Document& doc, int index, QPainter& painter, TextLayouts* layouts)
{
    if (index < 0 || index >= doc.pages.size())
        return;
    QPaintDevice* dev = painter.device();
    const double dpmX = dev->logicalDpiX() / 25.4;
    const double dpmY = dev->logicalDpiY() / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    drawItems(doc.pages[index], painter, dpmX, dpmY, layouts);
    painter.restore();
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
    drawPage(doc, index, painter, layoutsFor(painter).get());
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
    const auto layouts = layoutsFor(p);
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        drawPage(doc, i, p, layouts.get());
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
    const auto layouts = layoutsFor(p);
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        drawPage(doc, i - 1, p, layouts.get());
    }
    p.end();
}

} // namespace cg::report
