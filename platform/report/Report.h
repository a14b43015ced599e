#pragma once
// The report engine: a page layout of bands holding items, filled from a row source into a page
// model (pages of items with their final text and position), which the renderer draws through
// QPainter on the preview, a printer or an image, and writes to a PDF file.
//
// Units are millimetres. Item rectangles are relative to their band; in the page model they are
// relative to the page's top-left corner.
#include "platform/report/QrCode.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace cg::report {

class RowSource;
class Report;
class ChildTable;

enum class BandKind { PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter,
                      ChildHeader, ChildDetail, ChildFooter };

enum class ItemKind { Text, Field, SysData, Line, Rect, Image, Barcode, QrCode };

// What a system-data item shows.
enum class SysData { PageNumber, PageCount, DateTime, Date, Time };

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF rect;                       // within the band, mm
    bool visible = true;
    // Text and Field
    QString text;                      // caption of a text item, data of a bar or QR code
    QString field;                     // field of a Field item
    // Field: replaces the row source's display text; SysData DateTime: writes the printing time.
    std::function<QString(const QVariant&)> format;
    SysData sysData = SysData::PageNumber;
    QString prefix;                    // SysData: text before the value
    QFont font = QFont(QStringLiteral("Arial"), 8);
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    // Text and Field with wordWrap: when the text needs more lines than the item's height holds,
    // the item grows downward to show them all, and its band with it (items below it move down,
    // lines and frames reaching the band's bottom stretch).
    bool grow = false;
    // Text and Field on one line: a text wider than the item prints in a smaller font (down to
    // minFontSize points) rather than cut.
    bool shrinkToFit = false;
    int minFontSize = 6;
    QColor color = Qt::black;
    QColor background;                 // invalid = transparent
    // Line, Rect, frames
    double penWidth = 0.2;             // mm
    bool frame = false;                // Text/Field: draw the rectangle around it
    // Image
    QImage image;
    bool keepAspect = true;
    // Barcode (Interleaved 2 of 5)
    double wideRatio = 3.0;
    // QrCode
    QrLevel qrLevel = QrLevel::M;
};

class Band {
public:
    Band(Report& report, BandKind kind) : report_(report), kind_(kind) {}
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    double height = 0;                 // mm; a band of height 0 prints nothing
    bool enabled = true;
    bool pageBreakAfter = false;       // a new page follows this band (not the last one)
    // Runs before each printing of the band; returning false skips this printing.
    std::function<bool(Band&)> beforePrint;

    // Width of the band: the page width between the margins.
    double width() const;

    Item& addText(const QString& text, const QRectF& rect);
    Item& addField(const QString& field, const QRectF& rect);
    Item& addSysData(SysData what, const QRectF& rect, const QString& prefix = {});
    Item& addLine(const QPointF& from, const QPointF& to, double penWidth = 0.2);
    Item& addRect(const QRectF& rect, double penWidth = 0.2);
    Item& addImage(const QImage& image, const QRectF& rect);
    Item& addBarcode(const QString& digits, const QRectF& rect, double wideRatio = 3.0);
    Item& addQrCode(const QString& text, const QRectF& rect, QrLevel level = QrLevel::M);
    void remove(const Item& item);
    // Items draw in their order, a later one over an earlier one. These move an item of this
    // band over all the others or under them; false when the item is not in this band.
    bool bringToFront(const Item& item);
    bool sendToBack(const Item& item);

    Item* item(const QString& name);
    const std::vector<std::unique_ptr<Item>>& items() const { return items_; }

    // A table printed under this band each time the band prints (bands of the page body only;
    // the page header, column header and page footer print none). Tables print in the order
    // they are added.
    ChildTable& addChild();
    const std::vector<std::unique_ptr<ChildTable>>& children() const { return children_; }

private:
    Item& add(ItemKind kind, const QRectF& rect);
    Report& report_;
    BandKind kind_;
    std::vector<std::unique_ptr<Item>> items_;
    std::vector<std::unique_ptr<ChildTable>> children_;
};

// A table of its own rows inside a band: its header, one detail per row of its source, its
// footer. The source is read anew each time the owning band prints (the hook reopens it for the
// owner's row). Fields of its bands read its own row first, then the rows around it (the owner's).
// Kept together, the table starts on a new page when it does not fit in what is left of the page
// but fits on a page of its own; a longer one runs on over the pages.
class ChildTable {
public:
    explicit ChildTable(Report& report)
        : header(report, BandKind::ChildHeader), detail(report, BandKind::ChildDetail),
          footer(report, BandKind::ChildFooter) {}
    ChildTable(const ChildTable&) = delete;
    ChildTable& operator=(const ChildTable&) = delete;

    QString name;
    RowSource* source = nullptr;       // no source: the table prints nothing
    bool enabled = true;
    bool keepTogether = true;
    bool printWhenEmpty = false;       // header and footer without rows
    // Runs before the rows are read, each time the owner prints.
    std::function<void(ChildTable&)> beforePrint;
    Band header;                       // sees the first row, the footer the last one
    Band detail;
    Band footer;
};

// A group: its header prints before the first row of each run of equal keys, its footer after
// the last one.
struct Group {
    Group(Report& report, QString keyField)
        : field(std::move(keyField)), header(report, BandKind::GroupHeader),
          footer(report, BandKind::GroupFooter) {}
    QString field;
    Band header;
    Band footer;
};

// An item as it was printed: kind, final text, position on the page.
struct PageItem {
    ItemKind kind = ItemKind::Text;
    BandKind band = BandKind::Detail;
    QString name;
    QRectF rect;                       // on the page, mm
    QString text;
    QFont font;
    Qt::Alignment alignment;
    bool wordWrap = false;
    QColor color, background;
    double penWidth = 0;
    bool frame = false;
    QImage image;                      // Image, QrCode (one pixel per module)
    bool keepAspect = true;
    QList<double> bars;                // Barcode: element widths in mm, bar first
    bool pageCount = false;            // text still waits for the number of pages
};

struct Page {
    int number = 0;
    QList<PageItem> items;
    // Items whose text equals `text` (tests look printed texts up this way).
    QList<PageItem> find(const QString& text) const;
    const PageItem* findByName(const QString& name) const;
};

struct Document {
    QString title;
    QPageLayout layout;
    QList<Page> pages;
    QSizeF pageSizeMm() const;
};

class Report {
public:
    Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title;
    // Page: A4 or letter, portrait or landscape, margins in mm.
    void setPageSize(QPageSize::PageSizeId id) { pageSize_ = QPageSize(id); }
    void setPageSize(const QPageSize& size) { pageSize_ = size; }
    void setOrientation(QPageLayout::Orientation o) { orientation_ = o; }
    void setMargins(const QMarginsF& mm) { margins_ = mm; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    const QPageSize& pageSize() const { return pageSize_; }
    const QMarginsF& margins() const { return margins_; }
    QPageLayout pageLayout() const;
    // Width and height of the printable area between the margins.
    double contentWidth() const;
    double contentHeight() const;

    Band& pageHeader() { return pageHeader_; }
    Band& columnHeader() { return columnHeader_; }
    Band& detail() { return detail_; }
    Band& summary() { return summary_; }
    Band& pageFooter() { return pageFooter_; }
    // Groups nest in the order they are added (the first is the outermost).
    Group& addGroup(const QString& keyField);
    std::vector<std::unique_ptr<Group>>& groups() { return groups_; }

    // Rows of the detail band; without a source the detail band prints once.
    void setRowSource(RowSource* source) { source_ = source; }
    RowSource* rowSource() const { return source_; }

    // Runs once before the pages are built.
    std::function<void(Report&)> beforePrint;

    // While the pages are built: the number of the page being filled, and the value of a field
    // in the row being printed (group footers see the last row of their group; inside a child
    // table its row is looked at first, then its owner's).
    int pageNumber() const { return pageNumber_; }
    QVariant value(const QString& field) const;

    // Builds the pages. Field names that the row source lacks raise cg::Error.
    Document generate();

private:
    friend class Band;
    struct Builder;
    QPageSize pageSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    Band pageHeader_{*this, BandKind::PageHeader};
    Band columnHeader_{*this, BandKind::ColumnHeader};
    Band detail_{*this, BandKind::Detail};
    Band summary_{*this, BandKind::Summary};
    Band pageFooter_{*this, BandKind::PageFooter};
    std::vector<std::unique_ptr<Group>> groups_;
    RowSource* source_ = nullptr;
    int pageNumber_ = 0;
    // The rows that fields read while building: the report's, then each child table's inward.
    struct Frame {
        const QHash<QString, int>* fields = nullptr;   // upper-cased name -> position
        const QVariantList* row = nullptr;
    };
    std::vector<Frame> frames_;
};

} // namespace cg::report
