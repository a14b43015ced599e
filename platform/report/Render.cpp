#include "platform/report/Render.h"

#include "platform/core/Errors.h"
#include "platform/report/PdfWriter.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <mutex>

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

// Draws a page's items on a canvas: the painter's (QPainterCanvas) or the PDF writer's
// (PdfCanvas), in device units of `dpmX` × `dpmY` dots per millimetre.
template <class Canvas>
void drawItems(const Page& page, Canvas& canvas, double dpmX, double dpmY)
{
    auto px = [&](const QRectF& mm) {
        return QRectF(mm.x() * dpmX, mm.y() * dpmY, mm.width() * dpmX, mm.height() * dpmY);
    };
    auto penWidth = [&](const PageItem& it) { return std::max(it.penWidth * dpmX, 1.0); };
    for (const PageItem& it : page.items) {
        const QRectF r = px(it.rect);
        switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Field:
        case ItemKind::SysData: {
            if (it.background.isValid())
                canvas.fillRect(r, it.background);
            if (it.frame)
                canvas.rect(r, it.color, penWidth(it), QColor());
            int flags = int(it.alignment);
            if (it.wordWrap)
                flags |= Qt::TextWordWrap;
            canvas.text(r, flags, it.text, it.font, it.color);
            break;
        }
        case ItemKind::Line:
            canvas.line(r.topLeft(), r.bottomRight(), it.color, penWidth(it));
            break;
        case ItemKind::Rect:
            canvas.rect(r, it.color, penWidth(it), it.background);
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
            canvas.image(target, it.image, it.kind == ItemKind::Image);
            break;
        }
        case ItemKind::Barcode: {
            double x = r.left();
            bool bar = true;
            for (double w : it.bars) {
                const double wpx = w * dpmX;
                if (bar)
                    canvas.fillRect(QRectF(x, r.top(), wpx, r.height()), it.color);
                x += wpx;
                bar = !bar;
            }
            break;
        }
        }
    }
}

class QPainterCanvas {
public:
    QPainterCanvas(QPainter& p, TextLayouts* layouts) : p_(p), layouts_(layouts) {}
    void fillRect(const QRectF& r, const QColor& color) { p_.fillRect(r, color); }
    void rect(const QRectF& r, const QColor& color, qreal width, const QColor& background)
    {
        p_.setPen(pen(color, width));
        p_.setBrush(background.isValid() ? QBrush(background) : QBrush(Qt::NoBrush));
        p_.drawRect(r);
    }
    void line(const QPointF& from, const QPointF& to, const QColor& color, qreal width)
    {
        p_.setPen(pen(color, width));
        p_.drawLine(from, to);
    }
    void image(const QRectF& target, const QImage& image, bool smooth)
    {
        p_.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p_.drawImage(target, image);
    }
    void text(const QRectF& r, int flags, const QString& text, const QFont& font, const QColor& color)
    {
        if (p_.font() != font)
            p_.setFont(font);
        p_.setPen(color);
        if (!layouts_ || !layouts_->draw(p_, r, flags, text, font))
            p_.drawText(r, flags, text);
    }

private:
    static QPen pen(const QColor& color, qreal width)
    {
        QPen pen(color);
        pen.setWidthF(width);
        return pen;
    }
    QPainter& p_;
    TextLayouts* layouts_;
};

// A QTextLayout of `text` on one unbounded line, as drawText lays a line out.
void layOutLine(QTextLayout& layout)
{
    QTextOption option;
    option.setTextDirection(QGuiApplication::layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// Breaks the text of `layout` into lines of `lineWidth` as drawText does, each on a whole pixel
// `leading` under the one before, stopping at the line that reaches `maxHeight`; the block's
// height, and its widest line in `width`.
constexpr qreal kNoLimit = std::numeric_limits<qreal>::infinity();
qreal layOutLines(QTextLayout& layout, qreal lineWidth, qreal leading, qreal maxHeight, qreal* width)
{
    qreal height = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(lineWidth);
        height = std::ceil(height + leading);   // lines start on whole pixels
        l.setPosition(QPointF(0, height));
        height += l.ascent() + l.descent();
        if (width)
            *width = std::max(*width, l.naturalTextWidth());
        if (height >= maxHeight)
            break;
    }
    layout.endLayout();
    return height;
}

// Texts of digits and the signs of numbers, dates and times (codes, quantities, values, dates:
// most of a listing's distinct texts), placed glyph after glyph without shaping each text. This
// holds for a font whose shaping gives each of these characters one glyph and one advance
// wherever it stands, which is checked once per font and process: every character is laid out
// alone and every pair of them together, and a pair that kerns or joins keeps its texts on the
// shaping path.
class NumberTexts {
public:
    static constexpr char16_t kChars[] = u"0123456789.,:/-+%";
    static constexpr int kCount = int(sizeof kChars / sizeof kChars[0]) - 1;

    // The text on one line as drawText lays it out; false when the text is not one of these.
    bool layOut(const QString& text, PdfWriter::GlyphRun& run, qreal& advance) const
    {
        if (!usable_ || text.isEmpty())
            return false;
        run = base_;
        run.glyphs.resize(text.size());
        run.positions.resize(text.size());
        int previous = -1;
        qreal x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const int k = c < 128 ? index_[c] : -1;
            if (k < 0 || (previous >= 0 && !clean_[previous][k]))
                return false;
            run.glyphs[i] = glyph_[k];
            run.positions[i] = QPointF(x, ascent_);
            x += advance_[k];
            previous = k;
        }
        advance = x;
        return true;
    }
    qreal height() const { return ascent_ + descent_; }
    qreal ascent() const { return ascent_; }

    // The table of the font (resolved for the device), built on first use.
    static std::shared_ptr<const NumberTexts> of(const QFont& font)
    {
        static std::mutex mutex;
        static QHash<QFont, std::shared_ptr<const NumberTexts>> tables;
        const std::lock_guard<std::mutex> lock(mutex);
        auto& table = tables[font];
        if (!table)
            table = std::make_shared<const NumberTexts>(font);
        return table;
    }

    explicit NumberTexts(const QFont& font)
    {
        std::fill(std::begin(index_), std::end(index_), -1);
        if (QGuiApplication::layoutDirection() != Qt::LeftToRight)
            return;
        // Lays `text` out; its glyphs, their positions and its advance.
        struct Laid {
            std::vector<PdfWriter::GlyphRun> runs;
            qreal advance, ascent, descent;
        };
        auto lay = [&font](const QString& text) {
            QTextLayout layout(text, font);
            layOutLine(layout);
            const QTextLine line = layout.lineAt(0);
            return Laid{PdfWriter::runs(line, text), line.horizontalAdvance(), line.ascent(), line.descent()};
        };
        for (int k = 0; k < kCount; ++k) {
            const Laid one = lay(QString(QChar(kChars[k])));
            if (one.runs.size() != 1 || one.runs[0].glyphs.size() != 1 || one.runs[0].positions[0] != QPointF(0, one.ascent))
                return;
            if (k == 0) {
                base_ = one.runs[0];
                ascent_ = one.ascent;
                descent_ = one.descent;
            } else if (one.runs[0].font != base_.font || one.runs[0].size != base_.size || one.ascent != ascent_
                       || one.descent != descent_) {
                return;
            }
            index_[kChars[k]] = k;
            glyph_[k] = one.runs[0].glyphs[0];
            advance_[k] = one.advance;
        }
        for (int a = 0; a < kCount; ++a)
            for (int b = 0; b < kCount; ++b) {
                const QChar pair[] = {QChar(kChars[a]), QChar(kChars[b])};
                const Laid two = lay(QString(pair, 2));
                clean_[a][b] = two.runs.size() == 1 && two.runs[0].font == base_.font && two.runs[0].size == base_.size
                            && two.runs[0].glyphs == std::vector<quint32>{glyph_[a], glyph_[b]}
                            && two.runs[0].positions
                                   == std::vector<QPointF>{QPointF(0, ascent_), QPointF(advance_[a], ascent_)}
                            && two.advance == advance_[a] + advance_[b] && two.ascent == ascent_
                            && two.descent == descent_;
            }
        base_.glyphs.clear();
        base_.positions.clear();
        usable_ = true;
    }

private:
    bool usable_ = false;
    PdfWriter::GlyphRun base_;          // font and size
    int index_[128];                    // character -> its place in kChars, or -1
    quint32 glyph_[kCount] = {};
    qreal advance_[kCount] = {};
    bool clean_[kCount][kCount] = {};   // the pair lays out as its two characters alone
    qreal ascent_ = 0, descent_ = 0;
};

// Texts laid out as QPainter::drawText(rect, flags, text) lays them out, for the PDF writer: the
// same line breaking, leading and whole-pixel line positions, the same alignment offsets and the
// same clip when the text overflows its rectangle. One-line texts are laid out once per font and
// document: a listing repeats its fonts on every item and many texts on every page.
class PdfCanvas {
public:
    explicit PdfCanvas(PdfWriter& writer) : w_(writer)
    {
        device_.setDotsPerMeterX(qRound(kPdfDpi / 0.0254));
        device_.setDotsPerMeterY(qRound(kPdfDpi / 0.0254));
    }
    void fillRect(const QRectF& r, const QColor& color) { w_.fillRect(r, color); }
    void rect(const QRectF& r, const QColor& color, qreal width, const QColor& background)
    {
        if (background.isValid())
            w_.fillRect(r, background);
        w_.strokeRect(r, color, width);
    }
    void line(const QPointF& from, const QPointF& to, const QColor& color, qreal width)
    {
        w_.drawLine(from, to, color, width);
    }
    void image(const QRectF& target, const QImage& image, bool smooth) { w_.drawImage(target, image, smooth); }
    void text(const QRectF& r, int flags, const QString& text, const QFont& font, const QColor& color)
    {
        Font& f = resolved(font);
        const bool plain = !(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere))
                        && std::none_of(text.begin(), text.end(), [](QChar c) {
                               return c == u'\n' || c == u'\r' || c == QChar(0x9c);
                           });
        if (plain) {
            auto found = f.texts.constFind(text);
            if (found == f.texts.constEnd()) {
                if (f.texts.size() >= kMaxTexts)
                    f.texts.clear();
                found = f.texts.emplace(text, layOut(f, text, flags, r));
            }
            draw(*found, f.device, r, flags, color);
            return;
        }
        // Variants separated by U+009C: the first that fits, else the last.
        const QStringList variants = text.split(QChar(0x9c));
        for (qsizetype i = 0; i < variants.size(); ++i) {
            const Block b = layOut(f, variants[i], flags, r);
            if (i + 1 < variants.size() && !r.contains(bounds(b, r, flags)))
                continue;
            draw(b, f.device, r, flags, color);
            return;
        }
    }

private:
    struct Line {
        std::vector<PdfWriter::GlyphRun> runs;
        qreal advance = 0;                     // for the alignment
        qreal width = 0;                       // natural width, for decorations
        qreal baseline = 0;                    // from the block's top
    };
    struct Block {
        std::vector<Line> lines;
        qreal width = 0, height = 0;
    };
    struct Font {
        QFont font;                            // as the item gives it
        QFont device;                          // resolved for the PDF's resolution
        qreal leading = 0, height = 0;         // its metrics
        std::shared_ptr<const NumberTexts> numbers;
        QHash<QString, Block> texts;           // one-line texts laid out
    };
    // Distinct texts kept per font; a long listing's cells rarely repeat past this.
    static constexpr qsizetype kMaxTexts = 4096;

    Font& resolved(const QFont& font)
    {
        if (last_ && last_->font == font)
            return *last_;
        for (Font& f : fonts_)
            if (f.font == font)
                return *(last_ = &f);
        const QFont device(font, &device_);
        const QFontMetricsF fm(device);
        fonts_.push_back({font, device, fm.leading(), fm.height(), NumberTexts::of(device), {}});
        return *(last_ = &fonts_.back());
    }

    static Block layOut(const Font& f, QString text, int flags, const QRectF& r)
    {
        Block b;
        const bool wrap = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
        for (QChar& c : text) {
            if (c == u'\r' || c == u'\t' || (c == u'\n' && (flags & Qt::TextSingleLine)))
                c = u' ';
            else if (c == u'\n')
                c = QChar::LineSeparator;
        }
        if (text.isEmpty()) {
            b.height = f.height;
            return b;
        }
        Line number;
        if (!wrap && f.numbers->layOut(text, number.runs.emplace_back(), number.advance)) {
            number.width = number.advance;
            number.baseline = f.numbers->ascent();
            b.width = number.advance;
            b.height = f.numbers->height();
            b.lines.push_back(std::move(number));
            return b;
        }
        QTextLayout layout(text, f.device);
        QTextOption option;
        option.setTextDirection(QGuiApplication::layoutDirection());
        option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
        if (flags & Qt::TextWrapAnywhere)
            option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        const qreal lineWidth = wrap ? std::max<qreal>(0, r.width()) : 0x01000000;
        b.height = layOutLines(layout, lineWidth, f.leading, (flags & Qt::TextDontClip) ? kNoLimit : r.height(), &b.width);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            b.lines.push_back({PdfWriter::runs(l, text), l.horizontalAdvance(), l.naturalTextWidth(), l.y() + l.ascent()});
        }
        return b;
    }

    static qreal yOffset(const Block& b, const QRectF& r, int flags)
    {
        return (flags & Qt::AlignBottom) ? r.height() - b.height
             : (flags & Qt::AlignVCenter) ? (r.height() - b.height) / 2
                                          : 0;
    }

    static QRectF bounds(const Block& b, const QRectF& r, int flags)
    {
        const qreal x = (flags & Qt::AlignRight)     ? r.width() - b.width
                      : (flags & Qt::AlignHCenter) ? (r.width() - b.width) / 2
                                                     : 0;
        return QRectF(r.x() + x, r.y() + yOffset(b, r, flags), b.width, b.height);
    }

    void draw(const Block& b, const QFont& font, const QRectF& r, int flags, const QColor& color)
    {
        if (b.lines.empty())
            return;
        const bool clip = !(flags & Qt::TextDontClip) && !r.contains(bounds(b, r, flags));
        if (clip) {
            w_.save();
            w_.clip(r);
        }
        const qreal yoff = yOffset(b, r, flags);
        for (const Line& l : b.lines) {
            const qreal xoff = (flags & Qt::AlignRight)     ? r.width() - l.advance
                             : (flags & Qt::AlignHCenter) ? (r.width() - l.advance) / 2
                                                            : 0;
            const QPointF origin(r.x() + xoff, r.y() + yoff);
            w_.drawRuns(l.runs, origin, color);
            decorate(font, origin + QPointF(0, l.baseline), l.width, color);
        }
        if (clip)
            w_.restore();
    }

    // Underline, overline and strike-out as QPainter places them under, over and through a line.
    void decorate(const QFont& font, const QPointF& baseline, qreal width, const QColor& color)
    {
        if (!font.underline() && !font.overline() && !font.strikeOut())
            return;
        const QFontMetricsF fm(font);
        const qreal thickness = fm.lineWidth();
        auto at = [&](qreal dy) {
            w_.drawLine(QPointF(baseline.x(), baseline.y() + dy), QPointF(baseline.x() + width, baseline.y() + dy), color,
                        thickness);
        };
        if (font.underline())
            at(fm.underlinePos());
        if (font.overline())
            at(-fm.ascent() + thickness / 2);
        if (font.strikeOut())
            at(-fm.ascent() / 3);
    }

    PdfWriter& w_;
    QImage device_{1, 1, QImage::Format_RGB32};
    std::list<Font> fonts_;
    Font* last_ = nullptr;
};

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
    QPainterCanvas canvas(painter, layouts);
    drawItems(doc.pages[index], canvas, dpmX, dpmY);
    painter.restore();
}

} // namespace

namespace {
const QImage& pdfDevice()
{
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kPdfDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kPdfDpi / 0.0254));
        return i;
    }();
    return device;
}
} // namespace

double textWidthMm(const QString& text, const QFont& font)
{
    return QFontMetricsF(font, &pdfDevice()).horizontalAdvance(text) * 25.4 / kPdfDpi;
}

double textHeightMm(const QString& text, const QFont& font, double widthMm)
{
    const QFont device(font, &pdfDevice());
    const QFontMetricsF fm(device);
    QString t = text;
    for (QChar& c : t) {
        if (c == u'\r' || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    if (t.isEmpty())
        return fm.height() * 25.4 / kPdfDpi;
    QTextLayout layout(t, device);
    QTextOption option;
    option.setTextDirection(QGuiApplication::layoutDirection());
    layout.setTextOption(option);
    return layOutLines(layout, std::max<qreal>(0, widthMm * kPdfDpi / 25.4), fm.leading(), kNoLimit, nullptr) * 25.4 / kPdfDpi;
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
    const QString creator = QStringLiteral("TORVA - Sistemas Corporativos");
    bool written = false;
    try {
        PdfWriter writer(kPdfDpi);
        writer.setTitle(doc.title);
        writer.setCreator(creator);
        PdfCanvas canvas(writer);
        const QSizeF page = doc.layout.fullRectPoints().size();
        const double dpm = kPdfDpi / 25.4;
        for (const Page& p : doc.pages) {
            writer.newPage(page);
            drawItems(p, canvas, dpm, dpm);
        }
        if (doc.pages.isEmpty())
            writer.newPage(page);   // a blank page, as Qt's writer leaves one
        written = writer.write(path);
    } catch (const PdfWriter::UnsupportedFont&) {
        // A font the writer cannot embed: Qt's PDF engine draws its glyphs as it can.
        QPdfWriter writer(path);
        writer.setTitle(doc.title);
        writer.setCreator(creator);
        writer.setResolution(kPdfDpi);
        QPageLayout layout = doc.layout;
        layout.setMargins(QMarginsF(0, 0, 0, 0));
        layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageLayout(layout);
        QPainter p;
        if (p.begin(&writer)) {
            const auto layouts = layoutsFor(p);
            for (int i = 0; i < doc.pages.size(); ++i) {
                if (i > 0)
                    writer.newPage();
                drawPage(doc, i, p, layouts.get());
            }
            written = p.end();
        }
    }
    if (!written || !QFileInfo::exists(path))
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
