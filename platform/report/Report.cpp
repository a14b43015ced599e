/*
 * Turns bands, items and row sources into a paged document whose items carry final text and page
 * positions in millimetres. Report::generate() reads the report's rows into memory, then has a
 * Builder walk them: group footers and headers and the detail for each row, then the summary. A
 * band is first laid out on its own by render(), then flow() picks its page and put() moves its
 * items there, so the height is known before the page is chosen. The Builder's scopes and the
 * report's frames_ are kept in step, so Field items and hooks calling Report::value() read the
 * same row.
 */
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

// Items are held by pointer, so the reference returned here stays valid while more items are added
// or reordered; remove() ends it.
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

// The rectangle runs from one end to the other, so a line going left or up has a negative width or
// height, which keeps its direction.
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

// Only the digits and the ratio are kept here; the bar widths are worked out when the band is
// rendered, so a hook may still change the text.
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

// Defined here because destroying children_ needs the whole ChildTable, which is only
// forward-declared where Band is defined.
Band::~Band() = default;

ChildTable& Band::addChild()
{
    children_.push_back(std::make_unique<ChildTable>(report_));
    return *children_.back();
}

// Matches by address, not by content, so an item of another band removes nothing. The reference
// passed in is dead afterwards.
void Band::remove(const Item& item)
{
    std::erase_if(items_, [&](const std::unique_ptr<Item>& p) { return p.get() == &item; });
}

bool Band::bringToFront(const Item& item)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
    if (it == items_.end())
        return false;
    // Rotating keeps the order of the other items: moving B in A B C D gives A C D B.
    std::rotate(it, it + 1, items_.end());
    return true;
}

bool Band::sendToBack(const Item& item)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
    if (it == items_.end())
        return false;
    // The same in the other direction: moving C in A B C D gives C A B D.
    std::rotate(items_.begin(), it, it + 1);
    return true;
}

// When several items share a name, the first in drawing order is returned, so reordering items can
// change the result.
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

// The pointer leads into the page's own list and is good only until that list changes or goes
// away.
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

// Built anew on each call, so a later change of size, orientation or margins shows in the next
// width or height asked for.
QPageLayout Report::pageLayout() const
{
    return QPageLayout(pageSize_, orientation_, margins_, QPageLayout::Millimeter);
}

// For A4 portrait with the default margins this is 210 - 10 - 10 = 190 mm.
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

// The search stops at the innermost frame that knows the name, even if it has no current row. An
// unknown name, or a call when nothing is being built, gives an invalid QVariant, whereas a Field
// item with an unknown name throws.
QVariant Report::value(const QString& field) const
{
    const QString key = field.toUpper();
    // The innermost rows that have the field; an empty child table's own fields are empty.
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
        const auto it = f->fields->constFind(key);
        if (it != f->fields->constEnd())
            return f->row ? f->row->value(*it) : QVariant();
    }
    return {};
}

namespace {

// A row read from a source: its values and the texts they show.
struct Row {
    QVariantList values;
    QStringList texts;
};

// The rows of a source and where their fields are.
struct Rows {
    QHash<QString, int> fieldIndex;   // upper-cased name -> position
    QHash<QString, int> itemFields;   // a Field item's name as written -> position, or -1
    std::vector<Row> rows;

    // Copies the whole source up front, because group breaks compare neighbouring rows and a
    // footer goes back to an earlier one. Field names are indexed even when there are no rows, so
    // they can still be checked. Of names that differ only in case, the later field wins.
    void read(RowSource& source)
    {
        for (int i = 0; i < source.fieldCount(); ++i)
            fieldIndex.insert(source.fieldName(i).toUpper(), i);
        if (!source.first())
            return;
        do {
            Row row;
            for (int i = 0; i < source.fieldCount(); ++i) {
                row.values << source.value(i);
                row.texts << source.displayText(i);
            }
            // The vector grows only here; scopes and frames later hold pointers to its rows, which
            // growth would break.
            rows.push_back(std::move(row));
        } while (source.next());
    }
};

// A band laid out at the top of nothing: its items relative to the band's top, its height once
// grown, and the items that show the number of the page they land on.
struct Placed {
    QList<PageItem> items;
    double height = 0;
    // Numbers stay open until put(), since a band already laid out may still move to the next
    // page.
    QList<std::pair<qsizetype, QString>> pageNumbers;   // item, prefix
};

} // namespace

// State of one generate() run. The scopes and frames hold plain pointers to Rows owned by the
// callers, so each Rows must outlive its scope.
struct Report::Builder {
    Report& r;
    Document doc;
    // Page coordinates in mm: the left and top of the printable area, and the line where the body
    // ends and the page footer starts.
    double left = 0, top = 0, bodyBottom = 0;
    double y = 0;
    // pageHasBody ignores the page and column headers. breakPending is acted on by the next body
    // band, so a break after the last band leaves no blank page.
    bool pageHasBody = false, breakPending = false;
    // The report's rows, then each child table's being printed, inward.
    struct Scope {
        Rows* rows = nullptr;
        const Row* row = nullptr;
    };
    std::vector<Scope> scopes;
    QDateTime printedAt;

    explicit Builder(Report& report) : r(report) {}

    // Updates both stacks together; null means the scope has fields but no row, and its fields
    // then show empty.
    void setRow(const Row* current)
    {
        scopes.back().row = current;
        r.frames_.back().row = current ? &current->values : nullptr;
    }

    void pushScope(Rows& rows)
    {
        scopes.push_back({&rows, nullptr});
        r.frames_.push_back({&rows.fieldIndex, nullptr});
    }

    void popScope()
    {
        scopes.pop_back();
        r.frames_.pop_back();
    }

    // The scope and position of a Field item's field in a band of scope `level`: its own rows
    // first, then those around it. Each name is upper-cased once per source, not per row.
    std::pair<const Scope*, int> fieldOf(const Item& item, int level)
    {
        // A band at level 2 looks in scopes 2, 1 and 0, so a child's field hides the owner's field
        // of the same name.
        for (int l = level; l >= 0; --l) {
            Rows& rows = *scopes[l].rows;
            auto known = rows.itemFields.constFind(item.field);
            // A miss is stored as -1 too, so a name found only in an outer scope is not searched
            // for again on each row.
            if (known == rows.itemFields.constEnd())
                known = rows.itemFields.insert(item.field, rows.fieldIndex.value(item.field.toUpper(), -1));
            if (*known >= 0)
                return {&scopes[l], *known};
        }
        // Without a row source the report's scope has no fields at all, so a visible Field item in
        // a report-level band ends here.
        throw Error(QStringLiteral("Campo não encontrado no relatório: %1").arg(item.field));
    }

    QString fieldText(const Item& item, int level)
    {
        // The lookup comes before the row test, so an unknown name throws even when there is no
        // row to show.
        const auto [scope, index] = fieldOf(item, level);
        if (!scope->row)
            return {};
        if (item.format)
            return item.format(scope->row->values.value(index));
        return scope->row->texts.value(index);
    }

    // Lays the band out at y = 0 after its hook; false when the hook skips it.
    bool render(Band& band, int level, Placed& out)
    {
        // Tested before the hook, so a hook cannot bring back a disabled or zero-height band; it
        // can still change the items and the height, which are read after it.
        if (!band.enabled || band.height <= 0)
            return false;
        if (band.beforePrint && !band.beforePrint(band))
            return false;
        // Items that grow: the original bottom and the growth of each.
        QList<std::pair<double, double>> grown;
        for (const auto& up : band.items()) {
            const Item& it = *up;
            if (!it.visible)
                continue;
            // Everything is copied out of the item, so the next printing's hook can change the
            // band without touching what has been laid out.
            PageItem p;
            p.kind = it.kind;
            p.band = band.kind();
            p.name = it.name;
            // Only the left margin is added; the vertical position stays relative to the band
            // until put().
            p.rect = it.rect.translated(left, 0);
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
                p.text = fieldText(it, level);
                break;
            case ItemKind::SysData:
                switch (it.sysData) {
                case SysData::PageNumber:
                    p.text = it.prefix;
                    // The item is appended after the switch, so the current size of the list is
                    // the index it will get.
                    out.pageNumbers.append({out.items.size(), it.prefix});
                    break;
                // The total is unknown until the last page is finished; generate() appends it to
                // the flagged items.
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
                // Element widths are counted in narrow bars and scaled so that the code fills the
                // item: 120 units in 60 mm make a narrow bar 0.5 mm and, at ratio 3, a wide one
                // 1.5 mm.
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
            // Goes down one point at a time until the text fits or the minimum is reached: from 8
            // with a minimum of 6, at most two steps. Text still too wide at the minimum keeps
            // that size.
            if (it.shrinkToFit && !it.wordWrap)
                while (p.font.pointSize() > it.minFontSize && textWidthMm(p.text, p.font) > p.rect.width())
                    p.font.setPointSize(p.font.pointSize() - 1);
            if (it.grow && it.wordWrap && (it.kind == ItemKind::Text || it.kind == ItemKind::Field)) {
                const double needed = textHeightMm(p.text, p.font, p.rect.width());
                if (needed > p.rect.height() + 1e-9) {
                    // Keeps the bottom as designed, not the grown one, because the items below are
                    // compared by their designed places. An item from 2 to 7 mm that needs 12 mm
                    // is noted as bottom 7, growth 7.
                    grown.append({it.rect.bottom(), needed - p.rect.height()});
                    p.rect.setHeight(needed);
                }
            }
            out.items.append(std::move(p));
        }
        // Items side by side grow together, so the band takes the largest growth, not the sum:
        // growths of 3 and 7 make a 10 mm band 17 mm high.
        double growth = 0;
        for (const auto& g : grown)
            growth = std::max(growth, g.second);
        out.height = band.height + growth;
        if (growth > 0) {
            // Items under a grown one move down by its growth; lines and frames that reach the
            // band's bottom stretch to the new bottom.
            for (PageItem& p : out.items) {
                // A wrapped item that already passes the old bottom has taken its growth and must
                // not be stretched a second time.
                const bool grownItself = p.wordWrap && p.rect.bottom() > band.height + 1e-9;
                double shift = 0;
                // An item starting at 5 mm under a text that ended at 5 and grew by 7 moves to 12.
                // One beside the text starts above that bottom and stays.
                for (const auto& g : grown)
                    if (p.rect.top() >= g.first - 1e-9)
                        shift = std::max(shift, g.second);
                // The test on the top leaves out a horizontal line lying on the band's bottom,
                // which stretching would turn into a slanted one.
                const bool reachesBottom = p.rect.bottom() >= band.height - 1e-9 && p.rect.top() < band.height - 1e-9;
                if (shift > 0)
                    p.rect.translate(0, shift);
                else if (reachesBottom && !grownItself
                         && (p.kind == ItemKind::Line || p.kind == ItemKind::Rect || p.frame))
                    p.rect.setBottom(p.rect.bottom() + growth);
            }
        }
        return true;
    }

    // Puts laid-out items on the current page at y.
    void put(Placed& placed)
    {
        // Uses up the Placed: its items are moved out, so each one can be put only once. The page
        // numbers are written first, now that the page is settled.
        Page& page = doc.pages.last();
        for (const auto& [index, prefix] : placed.pageNumbers)
            placed.items[index].text = prefix + QString::number(page.number);
        for (PageItem& p : placed.items) {
            p.rect.translate(0, y);
            page.items.append(std::move(p));
        }
        y += placed.height;
    }

    // The page header and column header open each page.
    void startPage()
    {
        Page page;
        page.number = int(doc.pages.size()) + 1;
        doc.pages.append(page);
        // Set before the headers are rendered, so their hooks already read the new page's number.
        r.pageNumber_ = page.number;
        y = top;
        pageHasBody = false;
        breakPending = false;
        // The headers go through printFixed(), not flow(), so they can't cause a page break or
        // count as body.
        printFixed(r.pageHeader_, false);
        printFixed(r.columnHeader_, false);
    }

    void finishPage() { printFixed(r.pageFooter_, true); }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void printFixed(Band& band, bool atBottom)
    {
        // Fixed bands use level 0, the report's own rows, even when a child table caused the page
        // break.
        Placed placed;
        if (!render(band, 0, placed))
            return;
        if (atBottom)
            y = bodyBottom;
        put(placed);
    }

    // A part of the page body: on a new page when it does not fit in what is left of this one.
    void flow(Placed& placed)
    {
        // With the body ending at 280 and y at 270, a 12 mm band opens a new page while a 10 mm
        // one still fits; the tiny margin absorbs rounding. A band taller than the page prints on
        // a page without body instead of leaving that page empty.
        if (pageHasBody && (breakPending || y + placed.height > bodyBottom + 1e-9))
            newPage();
        put(placed);
        pageHasBody = true;
        breakPending = false;
    }

    // A band of the page body, then its child tables.
    void print(Band& band)
    {
        Placed placed;
        // A band that is skipped prints no child tables and leaves an earlier pending break in
        // force.
        if (!render(band, 0, placed))
            return;
        flow(placed);
        for (const auto& child : band.children())
            printChild(*child, 1);
        // Set after the child tables, so they follow their band before the page breaks.
        breakPending = band.pageBreakAfter;
    }

    void printChild(ChildTable& table, int level)
    {
        // The whole table is laid out before any of it is placed, as keeping it together needs the
        // total height. Its scopes are closed again by then, so page headers printed on the way
        // read the report's row.
        std::vector<Placed> parts;
        collect(table, level, parts);
        if (parts.empty())
            return;
        double total = 0;
        for (const Placed& p : parts)
            total += p.height;
        // With 10 to 280 as the body and y at 200, a 100 mm table moves to a new page, while a 300
        // mm one starts here and runs on. A pending break is left to flow(), which would open the
        // page anyway.
        if (table.keepTogether && pageHasBody && !breakPending && y + total > bodyBottom + 1e-9
            && total <= bodyBottom - top + 1e-9)
            newPage();
        for (Placed& p : parts)
            flow(p);
    }

    // The bands of a child table laid out, with the tables under its details.
    void collect(ChildTable& table, int level, std::vector<Placed>& parts)
    {
        if (!table.enabled)
            return;
        // Runs before the source is tested, so the hook may set the source or reopen it for the
        // owner's current row.
        if (table.beforePrint)
            table.beforePrint(table);
        if (!table.source)
            return;
        // Local to this call: the parts keep copies of the texts, not pointers to these rows, so
        // they outlive it.
        Rows rows;
        rows.read(*table.source);
        if (rows.rows.empty() && !table.printWhenEmpty)
            return;
        pushScope(rows);
        auto add = [&](Band& band) {
            Placed p;
            if (render(band, level, p))
                parts.push_back(std::move(p));
        };
        // A hook or an unknown field may throw; the scope must go before rows does, or both stacks
        // would point to freed rows.
        try {
            setRow(rows.rows.empty() ? nullptr : &rows.rows.front());
            add(table.header);
            for (const Row& row : rows.rows) {
                setRow(&row);
                add(table.detail);
                // Nested tables add to the same list right after their detail, so their height
                // counts in the outer table's total.
                for (const auto& child : table.detail.children())
                    collect(*child, level + 1, parts);
            }
            setRow(rows.rows.empty() ? nullptr : &rows.rows.back());
            add(table.footer);
        } catch (...) {
            popScope();
            throw;
        }
        popScope();
    }
};

Document Report::generate()
{
    Builder b(*this);
    // Taken once, so date and time items agree on all pages.
    b.printedAt = cg::now();
    b.doc.title = title;
    b.doc.layout = pageLayout();
    const QRectF paint = b.doc.layout.paintRect(QPageLayout::Millimeter);
    b.left = paint.left();
    b.top = paint.top();
    // A4 portrait with 10 mm margins ends at 287; an enabled 7 mm footer brings the body's end to
    // 280. These limits are set before the report's hook runs.
    b.bodyBottom = paint.bottom() - (pageFooter_.enabled ? pageFooter_.height : 0);

    pageNumber_ = 0;
    // Runs before the source is read, so the hook may still choose or fill it.
    if (beforePrint)
        beforePrint(*this);

    Rows main;
    if (source_)
        main.read(*source_);
    frames_.clear();
    b.pushScope(main);
    const std::vector<Row>& rows = main.rows;
    // Group fields are checked before any page is built, so a wrong name is reported even when
    // there are no rows.
    for (const auto& g : groups_)
        if (!main.fieldIndex.contains(g->field.toUpper()))
            throw Error(QStringLiteral("Campo não encontrado no relatório: %1").arg(g->field));

    try {
        // The page header of the first page shows the first row, as later pages show the row
        // that starts them.
        if (!rows.empty())
            b.setRow(&rows.front());
        b.startPage();
        if (!source_) {
            b.print(detail_);
        } else {
            // Groups compare the raw values, not the displayed texts.
            auto key = [&](const Row& row, const Group& g) {
                return row.values.value(main.fieldIndex.value(g.field.toUpper()));
            };
            const int groups = int(groups_.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Index of the outermost group whose key changed; that group and those inside it
                // close and reopen. With groups state and city, a new city gives 1 and restarts
                // only the city; a new state gives 0 and restarts both, even if the city's value
                // is the same. An unchanged row gives the number of groups, so neither loop runs.
                // The first row opens them all.
                int firstChanged = 0;
                if (i > 0) {
                    firstChanged = groups;
                    for (int g = 0; g < groups; ++g)
                        if (key(rows[i], *groups_[g]) != key(rows[i - 1], *groups_[g])) {
                            firstChanged = g;
                            break;
                        }
                    // Steps back to the last row of the closing groups, so their footers show that
                    // row; the innermost closes first.
                    b.setRow(&rows[i - 1]);
                    for (int g = groups - 1; g >= firstChanged; --g)
                        b.print(groups_[g]->footer);
                }
                // Set before the headers print, so a page break they cause shows the new row in
                // the page header.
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
        // Drops a break asked for by the last body band, so the summary can follow on the same
        // page.
        b.breakPending = false;
        b.print(summary_);
        b.finishPage();
    } catch (...) {
        // The frames point into main, which goes away with this call.
        frames_.clear();
        throw;
    }
    frames_.clear();

    // The prefix is already in the text, so "Pages: " becomes "Pages: 3" in a three-page document.
    const QString count = QString::number(b.doc.pages.size());
    for (Page& page : b.doc.pages)
        for (PageItem& item : page.items)
            if (item.pageCount) {
                item.text += count;
                item.pageCount = false;
            }
    // A member is not moved implicitly on return, so without the move all pages would be copied.
    return std::move(b.doc);
}

} // namespace cg::report
