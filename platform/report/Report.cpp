#include "platform/report/Report.h"

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "platform/report/RowSource.h"

#include <QHash>

#include <algorithm>

namespace cg::report {

// ---------------------------------------------------------------------------------------- Band

double Band::width() const
{
    return report_.contentWidth();
}

Item& Band::add(ItemKind kind, const QRectF& rect)
{
    auto item = std::make_unique<Item>();
    item->kind = kind;
    item->rect = rect;
    items_.push_back(std::move(item));
    return *items_.back();
}

Item& Band::addText(const QString& text, const QRectF& rect)
{
    Item& i = add(ItemKind::Text, rect);
    i.text = text;
    return i;
}

Item& Band::addField(const QString& field, const QRectF& rect)
{
    Item& i = add(ItemKind::Field, rect);
    i.field = field;
    return i;
}

Item& Band::addSysData(SysData what, const QRectF& rect, const QString& prefix)
{
    Item& i = add(ItemKind::SysData, rect);
    i.sysData = what;
    i.prefix = prefix;
    return i;
}

Item& Band::addLine(const QPointF& from, const QPointF& to, double penWidth)
{
    Item& i = add(ItemKind::Line, QRectF(from, to));
    i.penWidth = penWidth;
    return i;
}

Item& Band::addRect(const QRectF& rect, double penWidth)
{
    Item& i = add(ItemKind::Rect, rect);
    i.penWidth = penWidth;
    return i;
}

Item& Band::addImage(const QImage& image, const QRectF& rect)
{
    Item& i = add(ItemKind::Image, rect);
    i.image = image;
    return i;
}

Item& Band::addBarcode(const QString& digits, const QRectF& rect, double wideRatio)
{
    Item& i = add(ItemKind::Barcode, rect);
    i.text = digits;
    i.wideRatio = wideRatio;
    return i;
}

Item& Band::addQrCode(const QString& text, const QRectF& rect, QrLevel level)
{
    Item& i = add(ItemKind::QrCode, rect);
    i.text = text;
    i.qrLevel = level;
    return i;
}

void Band::remove(const Item& item)
{
    std::erase_if(items_, [&](const std::unique_ptr<Item>& p) { return p.get() == &item; });
}

bool Band::bringToFront(const Item& item)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
    if (it == items_.end())
        return false;
    std::rotate(it, it + 1, items_.end());
    return true;
}

bool Band::sendToBack(const Item& item)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
    if (it == items_.end())
        return false;
    std::rotate(items_.begin(), it, it + 1);
    return true;
}

Item* Band::item(const QString& name)
{
    for (auto& i : items_)
        if (i->name == name)
            return i.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------- Page

QList<PageItem> Page::find(const QString& text) const
{
    QList<PageItem> found;
    for (const auto& i : items)
        if (i.text == text)
            found.append(i);
    return found;
}

const PageItem* Page::findByName(const QString& name) const
{
    for (const auto& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

QSizeF Document::pageSizeMm() const
{
    return layout.fullRect(QPageLayout::Millimeter).size();
}

// -------------------------------------------------------------------------------------- Report

Report::Report() = default;

QPageLayout Report::pageLayout() const
{
    return QPageLayout(pageSize_, orientation_, margins_, QPageLayout::Millimeter);
}

double Report::contentWidth() const
{
    return pageLayout().paintRect(QPageLayout::Millimeter).width();
}

double Report::contentHeight() const
{
    return pageLayout().paintRect(QPageLayout::Millimeter).height();
}

Group& Report::addGroup(const QString& keyField)
{
    groups_.push_back(std::make_unique<Group>(*this, keyField));
    return *groups_.back();
}

QVariant Report::value(const QString& field) const
{
    if (!row_)
        return {};
    const int idx = fieldNames_.indexOf(field.toUpper());
    return idx < 0 ? QVariant() : row_->value(idx);
}

// A row read from the source: its values and the texts they show.
struct Row {
    QVariantList values;
    QStringList texts;
};

struct Report::Builder {
    Report& r;
    Document doc;
    double pageHeight = 0, left = 0, top = 0, bodyBottom = 0;
    double y = 0;
    bool pageHasBody = false, breakPending = false;
    const Row* row = nullptr;
    QHash<QString, int> fieldIndex;   // upper-cased name -> position
    QHash<QString, int> itemFields;   // a Field item's name as written -> position
    QDateTime printedAt;

    explicit Builder(Report& report) : r(report) {}

    // Position of a Field item's field; the name is upper-cased once per name, not per row.
    int fieldOf(const Item& item)
    {
        const auto known = itemFields.constFind(item.field);
        if (known != itemFields.constEnd())
            return *known;
        const auto it = fieldIndex.constFind(item.field.toUpper());
        if (it == fieldIndex.constEnd())
            throw Error(QStringLiteral("Campo não encontrado no relatório: %1").arg(item.field));
        itemFields.insert(item.field, *it);
        return *it;
    }

    QString fieldText(const Item& item)
    {
        const int index = fieldOf(item);
        if (!row)
            return {};
        if (item.format)
            return item.format(row->values.value(index));
        return row->texts.value(index);
    }

    void place(const Band& band)
    {
        Page& page = doc.pages.last();
        for (const auto& up : band.items()) {
            const Item& it = *up;
            if (!it.visible)
                continue;
            PageItem p;
            p.kind = it.kind;
            p.band = band.kind();
            p.name = it.name;
            p.rect = it.rect.translated(left, y);
            p.font = it.font;
            p.alignment = it.alignment;
            p.wordWrap = it.wordWrap;
            p.color = it.color;
            p.background = it.background;
            p.penWidth = it.penWidth;
            p.frame = it.frame;
            switch (it.kind) {
            case ItemKind::Text:
                p.text = it.text;
                break;
            case ItemKind::Field:
                p.text = fieldText(it);
                break;
            case ItemKind::SysData:
                switch (it.sysData) {
                case SysData::PageNumber: p.text = it.prefix + QString::number(page.number); break;
                case SysData::PageCount: p.text = it.prefix; p.pageCount = true; break;
                case SysData::DateTime:
                    p.text = it.prefix + (it.format ? it.format(printedAt)
                                                    : printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
                    break;
                case SysData::Date:
                    p.text = it.prefix + printedAt.date().toString(QStringLiteral("dd/MM/yyyy"));
                    break;
                case SysData::Time:
                    p.text = it.prefix + printedAt.time().toString(QStringLiteral("hh:mm:ss"));
                    break;
                }
                break;
            case ItemKind::Line:
            case ItemKind::Rect:
                break;
            case ItemKind::Image:
                p.image = it.image;
                p.keepAspect = it.keepAspect;
                break;
            case ItemKind::Barcode: {
                p.text = it.text;
                const QList<double> units = interleaved2of5Elements(it.text, it.wideRatio);
                const double narrow = it.rect.width() / interleaved2of5Units(int(it.text.size()), it.wideRatio);
                for (double u : units)
                    p.bars << u * narrow;
                break;
            }
            case ItemKind::QrCode:
                p.text = it.text;
                p.image = qrImage(encodeQr(it.text.toUtf8(), it.qrLevel), 0);
                p.keepAspect = true;
                break;
            }
            if (it.shrinkToFit && !it.wordWrap)
                while (p.font.pointSize() > it.minFontSize && textWidthMm(p.text, p.font) > p.rect.width())
                    p.font.setPointSize(p.font.pointSize() - 1);
            page.items.append(std::move(p));
        }
    }

    // The page header and column header open each page.
    void startPage()
    {
        Page page;
        page.number = int(doc.pages.size()) + 1;
        doc.pages.append(page);
        r.pageNumber_ = page.number;
        y = top;
        pageHasBody = false;
        breakPending = false;
        printFixed(r.pageHeader_, false);
        printFixed(r.columnHeader_, false);
    }

    void finishPage() { printFixed(r.pageFooter_, true); }

    void printFixed(Band& band, bool atBottom)
    {
        if (!band.enabled || band.height <= 0)
            return;
        if (band.beforePrint && !band.beforePrint(band))
            return;
        if (atBottom)
            y = bodyBottom;
        place(band);
        y += band.height;
    }

    void print(Band& band)
    {
        if (!band.enabled || band.height <= 0)
            return;
        if (band.beforePrint && !band.beforePrint(band))
            return;
        if (pageHasBody && (breakPending || y + band.height > bodyBottom + 1e-9)) {
            finishPage();
            startPage();
        }
        place(band);
        y += band.height;
        pageHasBody = true;
        breakPending = band.pageBreakAfter;
    }

    void setRow(const Row* current)
    {
        row = current;
        r.row_ = current ? &current->values : nullptr;
    }
};

Document Report::generate()
{
    Builder b(*this);
    b.printedAt = cg::now();
    b.doc.title = title;
    b.doc.layout = pageLayout();
    const QRectF full = b.doc.layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = b.doc.layout.paintRect(QPageLayout::Millimeter);
    b.pageHeight = full.height();
    b.left = paint.left();
    b.top = paint.top();
    b.bodyBottom = paint.bottom() - (pageFooter_.enabled ? pageFooter_.height : 0);

    pageNumber_ = 0;
    if (beforePrint)
        beforePrint(*this);

    std::vector<Row> rows;
    fieldNames_.clear();
    if (source_) {
        for (int i = 0; i < source_->fieldCount(); ++i) {
            fieldNames_ << source_->fieldName(i).toUpper();
            b.fieldIndex.insert(fieldNames_.last(), i);
        }
        if (source_->first()) {
            do {
                Row row;
                for (int i = 0; i < source_->fieldCount(); ++i) {
                    row.values << source_->value(i);
                    row.texts << source_->displayText(i);
                }
                rows.push_back(std::move(row));
            } while (source_->next());
        }
    }
    for (const auto& g : groups_)
        if (!b.fieldIndex.contains(g->field.toUpper()))
            throw Error(QStringLiteral("Campo não encontrado no relatório: %1").arg(g->field));

    // The page header of the first page shows the first row, as later pages show the row that
    // starts them.
    if (!rows.empty())
        b.setRow(&rows.front());
    b.startPage();
    if (!source_) {
        b.print(detail_);
    } else {
        auto key = [&](const Row& row, const Group& g) { return row.values.value(b.fieldIndex.value(g.field.toUpper())); };
        const int groups = int(groups_.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            int firstChanged = 0;
            if (i > 0) {
                firstChanged = groups;
                for (int g = 0; g < groups; ++g)
                    if (key(rows[i], *groups_[g]) != key(rows[i - 1], *groups_[g])) {
                        firstChanged = g;
                        break;
                    }
                b.setRow(&rows[i - 1]);
                for (int g = groups - 1; g >= firstChanged; --g)
                    b.print(groups_[g]->footer);
            }
            b.setRow(&rows[i]);
            for (int g = firstChanged; g < groups; ++g)
                b.print(groups_[g]->header);
            b.print(detail_);
        }
        if (!rows.empty()) {
            b.setRow(&rows.back());
            for (int g = groups - 1; g >= 0; --g)
                b.print(groups_[g]->footer);
        }
    }
    b.breakPending = false;
    b.print(summary_);
    b.finishPage();
    b.setRow(nullptr);

    const QString count = QString::number(b.doc.pages.size());
    for (Page& page : b.doc.pages)
        for (PageItem& item : page.items)
            if (item.pageCount) {
                item.text += count;
                item.pageCount = false;
            }
    return std::move(b.doc);
}

} // namespace cg::report
