#include "platform/ui/Grid.h"

#include "platform/db/Query.h"
#include "platform/ui/Guard.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>

namespace cg {
namespace {

// "Total:,0" -> "Total:" and a number with grouping and no decimals; ",0.00" -> two decimals.
QString formatFooter(const QString& format, double value)
{
    static const QString maskChars = QStringLiteral(",.#0");
    int start = format.size();
    while (start > 0 && maskChars.contains(format[start - 1]))
        --start;
    const QString prefix = format.left(start);
    const QString mask = format.mid(start);
    const int dot = mask.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(mask.size()) - dot - 1;
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QString number = brazil.toString(value, 'f', decimals);
    if (!mask.contains(u','))
        number.remove(brazil.groupSeparator());
    return prefix + number;
}

class Footer : public QWidget {
public:
    explicit Footer(GridView* grid) : QWidget(grid), grid_(grid) {}
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const auto& cols = grid_->gridModel()->columns();
        const int offset = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
        for (int c = 0; c < int(cols.size()); ++c) {
            if (grid_->isColumnHidden(c) || cols[c].footer == FooterKind::None)
                continue;
            const int x = offset + grid_->columnViewportPosition(c) + grid_->frameWidth();
            QRect r(x + 2, 0, grid_->columnWidth(c) - 4, height());
            p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, grid_->gridModel()->footerText(c));
        }
    }

private:
    GridView* grid_;
};

// The column titles of a banded grid: band captions in the upper half, titles in the lower.
class BandHeader : public QHeaderView {
public:
    explicit BandHeader(BandedGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        setSectionsClickable(true);
    }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (!grid_->bands().empty())
            s.setHeight(s.height() * 2);
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override
    {
        if (grid_->bands().empty()) {
            QHeaderView::paintSection(p, rect, logical);
            return;
        }
        const int half = rect.height() / 2;
        QHeaderView::paintSection(p, rect.adjusted(0, half, 0, 0), logical);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QHeaderView::paintEvent(e);
        if (grid_->bands().empty())
            return;
        QPainter p(viewport());
        const int half = height() / 2;
        for (const auto& b : grid_->bands()) {
            int left = -1, right = -1;
            for (int c = b.firstColumn; c < b.firstColumn + b.columnCount; ++c) {
                if (isSectionHidden(c))
                    continue;
                const int x = sectionViewportPosition(c);
                left = left < 0 ? x : qMin(left, x);
                right = qMax(right, x + sectionSize(c));
            }
            if (left < 0)
                continue;
            QRect r(left, 0, right - left - 1, half - 1);
            p.fillRect(r, palette().color(QPalette::Button));
            p.drawRect(r);
            p.drawText(r, Qt::AlignCenter, b.caption);
        }
    }

private:
    BandedGrid* grid_;
};

} // namespace

QVariant GridRow::value(const QString& fieldName) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return values_.value(i);
    return {};
}

// ---- GridModel

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

Query* GridModel::dataSet() const { return source_ ? source_->DataSet() : nullptr; }

void GridModel::setDataSource(DataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &DataSource::dataChanged, this, [this](Field*) { reload(); });
        connect(source_, &DataSource::stateChanged, this, &GridModel::reload);
        connect(source_, &DataSource::dataSetChanged, this, &GridModel::reload);
    }
    reload();
}

void GridModel::setColumns(const std::vector<GridColumn>& columns)
{
    autoColumns_ = columns.empty();
    beginResetModel();
    columns_ = columns;
    endResetModel();
    reload();
}

void GridModel::autoColumns()
{
    columns_.clear();
    Query* q = dataSet();
    if (!q || !q->Active())
        return;
    for (int i = 0; i < q->FieldCount(); ++i) {
        const Field& f = q->Fields(i);
        if (!f.Visible())
            continue;
        GridColumn c;
        c.fieldName = f.FieldName();
        c.caption = f.DisplayLabel();
        columns_.push_back(c);
    }
}

void GridModel::reload()
{
    if (reloading_)
        return;
    reloading_ = true;
    guarded([this] {
        Query* q = dataSet();
        if (q && q->Active() && q->State() != dsBrowse && !rows_.empty()) {
            // Editing: the rows stay as read, the current row shows the edit buffer; a row being
            // inserted shows once it is posted.
            const int row = q->RecNo() - 1;
            if (q->State() == dsEdit && row >= 0 && row < int(rows_.size())) {
                std::vector<QStringList> shown;
                auto current = readRows(*q, names_, &shown);
                if (!current.empty()) {
                    rows_[row] = current.front();
                    texts_[row] = shown.front();
                    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                }
            }
            return;
        }
        beginResetModel();
        if (autoColumns_)
            autoColumns();
        names_.clear();
        for (const auto& c : columns_)
            names_ << c.fieldName;
        rows_.clear();
        texts_.clear();
        if (q && q->Active())
            rows_ = readRows(*q, names_, &texts_);
        endResetModel();
    });
    reloading_ = false;
}

QVariant GridModel::value(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    return rows_[row].value(column);
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= int(columns_.size()))
        return {};
    const GridColumn& c = columns_[column];
    double v = 0;
    if (c.footer == FooterKind::Count)
        v = double(rows_.size());
    else if (c.footer == FooterKind::Sum)
        for (const auto& r : rows_)
            v += r.value(column).toDouble();
    else
        return {};
    return formatFooter(c.footerFormat.isEmpty() ? QStringLiteral(",0.00") : c.footerFormat, v);
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return texts_[index.row()].value(index.column());
    if (role == Qt::EditRole)
        return rows_[index.row()].value(index.column());
    if (role == Qt::BackgroundRole && RowColor) {
        const QColor c = RowColor(GridRow(names_, rows_[index.row()]));
        if (c.isValid())
            return c;
    }
    if (role == Qt::TextAlignmentRole) {
        const QVariant v = rows_[index.row()].value(index.column());
        const int t = v.typeId();
        if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = columns_[section];
    if (!c.caption.isEmpty())
        return c.caption;
    Query* q = dataSet();
    Field* f = q && q->Active() ? q->FindField(c.fieldName) : nullptr;
    return f ? f->DisplayLabel() : c.fieldName;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    Query* q = dataSet();
    Field* f = q && q->Active() && index.isValid() ? q->FindField(columns_[index.column()].fieldName) : nullptr;
    if (!ReadOnly && f && !f->ReadOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || ReadOnly || !index.isValid())
        return false;
    bool ok = false;
    guarded([&] {
        Query* q = dataSet();
        if (!q || !source_)
            return;
        if (q->State() == dsBrowse && q->RecNo() != index.row() + 1)
            q->setRecNo(index.row() + 1);
        Field* f = q->FindField(columns_[index.column()].fieldName);
        if (!f || !source_->Edit())
            return;
        f->setAsString(value.toString());
        ok = true;
    });
    return ok;
}

// ---- GridView

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new GridModel(this)), footer_(new Footer(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionsClickable(true);
    footer_->hide();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < int(model_->columns().size()))
            emit titleClicked(model_->columns()[section].fieldName);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        const auto& cols = model_->columns();
        for (int c = 0; c < int(cols.size()); ++c) {
            setColumnHidden(c, !cols[c].visible);
            if (cols[c].width > 0)
                setColumnWidth(c, cols[c].width);
        }
        followQuery();
        placeFooter();
    });
}

void GridView::setDataSource(DataSource* source)
{
    if (dataSource())
        disconnect(dataSource(), nullptr, this, nullptr);
    model_->setDataSource(source);
    if (source)
        connect(source, &DataSource::scrolled, this, &GridView::followQuery);
}

void GridView::setColumns(const std::vector<GridColumn>& columns) { model_->setColumns(columns); }

int GridView::columnOf(const QString& fieldName) const
{
    const auto& cols = model_->columns();
    for (int c = 0; c < int(cols.size()); ++c)
        if (cols[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GridView::setColumnVisible(const QString& fieldName, bool visible)
{
    const int c = columnOf(fieldName);
    if (c < 0)
        return;
    model_->columns()[c].visible = visible;
    setColumnHidden(c, !visible);
    placeFooter();
}

QString GridView::selectedField() const
{
    const int c = currentIndex().isValid() ? currentIndex().column() : -1;
    return c >= 0 && c < int(model_->columns().size()) ? model_->columns()[c].fieldName : QString();
}

void GridView::setReadOnly(bool readOnly)
{
    model_->ReadOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
}

void GridView::setRowColor(std::function<QColor(const GridRow&)> rowColor)
{
    model_->RowColor = std::move(rowColor);
    viewport()->update();
}

QString GridView::footerText(const QString& fieldName) const { return model_->footerText(columnOf(fieldName)); }

bool GridView::hasFooter() const
{
    for (const auto& c : model_->columns())
        if (c.footer != FooterKind::None)
            return true;
    return false;
}

void GridView::followQuery()
{
    Query* q = dataSet();
    if (syncing_ || !q || !q->Active() || q->RecNo() <= 0 || model_->columnCount() == 0)
        return;
    syncing_ = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model_->index(q->RecNo() - 1, col));
    syncing_ = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Query* q = dataSet();
    if (syncing_ || !current.isValid() || !q || !q->Active() || current.row() == previous.row())
        return;
    syncing_ = true;
    guarded([&] {
        if (q->RecNo() != current.row() + 1)
            q->setRecNo(current.row() + 1);
    });
    syncing_ = false;
}

void GridView::placeFooter()
{
    if (!hasFooter()) {
        footer_->hide();
        return;
    }
    const int h = fontMetrics().height() + 6;
    const QRect vp = viewport()->geometry();
    footer_->setGeometry(0, vp.bottom() + 1 - h, width(), h);
    footer_->show();
    footer_->update();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFooter();
}

// ---- BandedGrid

BandedGrid::BandedGrid(QWidget* parent) : GridView(parent)
{
    auto* header = new BandHeader(this);
    setHorizontalHeader(header);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < int(gridModel()->columns().size()))
            emit titleClicked(gridModel()->columns()[section].fieldName);
    });
}

void BandedGrid::setBands(const std::vector<Band>& bands)
{
    bands_ = bands;
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

} // namespace cg
