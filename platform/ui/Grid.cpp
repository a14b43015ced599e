/*
 * Shows the rows of a query in a table without copying them: the model reads each cell from the
 * query's fields when the view asks, and turns the data source's signals into row inserts,
 * removals and repaints, or a full reset when it cannot tell what changed. The view fits column
 * widths, lays a footer over its foot and ties its current cell to the query's current record in
 * both directions, with syncing_ breaking the loop. The banded grid adds captions over groups of
 * columns. Model rows count from 0, query records from 1, and record number 0 stands for the row
 * being inserted.
 */
#include "platform/ui/Grid.h"

#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/core/Errors.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <cmath>

namespace cg {
namespace {

// A caption set to blanks (an empty one means the field's label).
bool isBlank(const QString& caption) { return !caption.isEmpty() && caption.trimmed().isEmpty(); }

// A ticked check box as the style draws it.
QPixmap tickedBox()
{
    QStyle* style = QApplication::style();
    QStyleOptionButton option;
    option.rect = QRect(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth),
                        style->pixelMetric(QStyle::PM_IndicatorHeight));
    option.state = QStyle::State_On | QStyle::State_Enabled;
    QPixmap box(option.rect.size());
    // A new QPixmap holds undefined pixels, so it is cleared before the style draws on it.
    box.fill(Qt::transparent);
    QPainter painter(&box);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return box;
}

// "Total:,0" -> "Total:" and a number with grouping and no decimals; ",0.00" -> two decimals.
QString formatFooter(const QString& format, double value)
{
    static const QString maskChars = QStringLiteral(",.#0");
    // The mask is the longest tail made of mask characters. "Total:,0.00" splits into "Total:" and
    // ",0.00", whose dot at index 2 of 5 characters leaves 5 - 2 - 1 = 2 decimals, so 1234.5 reads
    // "Total:1.234,50".
    int start = format.size();
    while (start > 0 && maskChars.contains(format[start - 1]))
        --start;
    const QString prefix = format.left(start);
    const QString mask = format.mid(start);
    const int dot = mask.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(mask.size()) - dot - 1;
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QString number = brazil.toString(value, 'f', decimals);
    // Grouping shows only when the mask has a comma: "0.00" turns 1234.5 into "1234,50".
    if (!mask.contains(u','))
        number.remove(brazil.groupSeparator());
    return prefix + number;
}

// A cell's text: the field's display format; a number without one shows its declared decimals
// (or its own) with thousands grouped, so 1234.5 of a numeric(14,2) reads "1.234,50". Whole
// numbers without decimals (codes, keys, counts) read as they are.
QString cellText(const Field& f, const QVariant& v)
{
    if (v.isNull() || !f.DisplayFormat().isEmpty() || f.DataType() != FieldType::Float)
        return f.DisplayTextOf(v);
    const int decimals = f.Decimals();
    const double d = v.toDouble();
    // A negative count means no declared decimals; a whole value such as 3.0 then goes to the
    // field's own text, while 2.5 takes the mask below.
    if (decimals == 0 || (decimals < 0 && d == std::trunc(d)))
        return f.DisplayTextOf(v);
    return formatFloat(decimals > 0 ? QStringLiteral(",0.") + QString(decimals, u'0') : QStringLiteral(",0.###############"), d);
}

// The width of a cell's look-up button.
int lookupButtonWidth(const QWidget* view) { return view->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 10; }

// Draws the look-up button of the columns that have one beside the cell's value, and keeps the
// cell's editor clear of it.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect botao = view_->lookupButtonRect(index);
        if (botao.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem valor(option);
        // QRect's right edge is inclusive, so the value ends on the pixel just before the button.
        valor.rect.setRight(botao.left() - 1);
        QStyledItemDelegate::paint(painter, valor, index);
        QStyleOptionButton b;
        b.rect = botao;
        b.text = QStringLiteral("...");
        b.state = QStyle::State_Raised | (view_->isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
        view_->style()->drawControl(QStyle::CE_PushButton, &b, painter, view_);
    }
    // A selected cell of a bold row is drawn in the selection's normal weight, as it takes the
    // selection's colours; a bold column stays bold.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const GridModel* m = view_->gridModel();
        // The base call has already put the model's FontRole into the option, so bold can only be
        // taken off here, and only where it came from the row.
        if ((option->state & QStyle::State_Selected) && !m->columns()[size_t(index.column())].bold && m->rowBold(index.row()))
            option->font.setBold(false);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        const QRect botao = view_->lookupButtonRect(index);
        if (!botao.isEmpty()) {
            QRect r = editor->geometry();
            r.setRight(botao.left() - 1);
            editor->setGeometry(r);
        }
    }

private:
    GridView* view_;
};

// A child of the grid that placeFooter lays along its foot. It keeps no figures of its own: each
// paint takes the texts from the model and the positions from the view's columns, so it must be
// repainted when either changes.
class Footer : public QWidget {
public:
    explicit Footer(GridView* grid) : QWidget(grid), grid_(grid) {}
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const auto& cols = grid_->gridModel()->columns();
        // Column positions count from the viewport's left edge, but the footer starts at the
        // grid's. With a row header of 20, a frame of 1 and a column at 100, x is 121.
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
        // Bands need a second line, so the header is twice as high only while there are any.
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
        // The title moves to the lower half: in a header 40 high its rectangle starts 20 lower,
        // leaving the upper 20 for the captions drawn in paintEvent.
        const int half = rect.height() / 2;
        QHeaderView::paintSection(p, rect.adjusted(0, half, 0, 0), logical);
    }
    void paintEvent(QPaintEvent* e) override
    {
        // The base call paints the sections first, through paintSection; the captions then go on
        // top of them.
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
    // An unknown field name gives an invalid QVariant. Record number 0 reads the field's current
    // value, because the row being inserted is not yet among the stored records.
    const Field* f = query_.FindField(fieldName);
    return !f ? QVariant() : recNo_ == 0 ? f->Value() : f->ValueAt(recNo_);
}

// ---- GridModel

namespace {

// The model row of the row a query is inserting (where its post will put it), -1 when none.
int rowBeingInserted(const Query* q) { return q && q->Active() && q->State() == dsInsert ? q->InsertRecNo() - 1 : -1; }

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

Query* GridModel::dataSet() const { return source_ ? source_->DataSet() : nullptr; }

void GridModel::setDataSource(DataSource* source)
{
    // Cuts the old source off first, or its signals would go on driving this model.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        // A named field lets follow repaint the current row alone. A state change passes null,
        // which narrows nothing, and a change of data set goes straight to a full reload.
        connect(source_, &DataSource::dataChanged, this, [this](Field* f) { follow(f); });
        connect(source_, &DataSource::stateChanged, this, [this] { follow(nullptr); });
        connect(source_, &DataSource::dataSetChanged, this, &GridModel::reload);
    }
    reload();
}

void GridModel::setColumns(const std::vector<GridColumn>& columns)
{
    // An empty list asks for columns made from the query's visible fields; reload builds them once
    // the query is open.
    autoColumns_ = columns.empty();
    columns_ = columns;
    reload();
}

void GridModel::autoColumns()
{
    // Cleared before the test, so a closed query given in place of another does not keep the
    // former one's columns.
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

void GridModel::resolveFields()
{
    Query* q = dataSet();
    // fields_ and sums_ run parallel to columns_ and are indexed by the same column number, so
    // this has to follow every change of the columns. A name the query does not have leaves null,
    // and the cell stays empty.
    fields_.assign(columns_.size(), nullptr);
    if (q && q->Active())
        for (size_t c = 0; c < columns_.size(); ++c)
            fields_[c] = q->FindField(columns_[c].fieldName);
    sums_.assign(columns_.size(), std::nullopt);
}

void GridModel::reload()
{
    Query* q = dataSet();
    // The connections to the query are made again only when it is another object; a second
    // connection to the same one would append its rows twice.
    if (q != query_) {
        // The rows a list reads behind its first screen come in at its end; a failure in reading
        // them reaches the error window once the current action is over.
        if (query_)
            disconnect(query_, nullptr, this, nullptr);
        if (q) {
            connect(q, &Query::rowsAppended, this, &GridModel::append);
            connect(
                q, &Query::fetchFailed, this,
                [](const QString& message, const QString& detail) { reportError(Error(message, detail)); },
                Qt::QueuedConnection);
        }
    }
    // Columns, fields and row count all change between this call and endResetModel, so the view
    // never asks for cells of a half-changed model.
    beginResetModel();
    // A closed query keeps its columns, so that they come back as they were when it opens again.
    if (autoColumns_ && ((q && q->Active()) || q != query_))
        autoColumns();
    resolveFields();
    // Set only now, because the tests above compare it with q to notice another query.
    query_ = q;
    inserting_ = rowBeingInserted(q);
    // The row being inserted counts as one more: 10 fetched rows and an insert make 11. A closed
    // query has none.
    rows_ = q && q->Active() ? q->RowsFetched() + (inserting_ >= 0 ? 1 : 0) : 0;
    // Kept so that follow and append can tell the same rows, changed, from a new set of rows.
    generation_ = q ? q->RowSetGeneration() : 0;
    endResetModel();
}

// Works out what happened by comparing the query's insert row and row count with those the model
// last announced. A difference of one row becomes a single insert or removal, which leaves the
// view's scroll position and selection alone; whatever does not fit a known case is reloaded.
void GridModel::follow(Field* changed)
{
    Query* q = dataSet();
    // With another query, or a new generation of rows, the remembered counts say nothing about the
    // present rows.
    if (q != query_ || !q || q->RowSetGeneration() != generation_) {
        reload();
        return;
    }
    // The same rows, changed in place: the model holds no copy, so telling the view which rows to
    // paint again is all there is to do.
    sums_.assign(columns_.size(), std::nullopt);
    const int inserting = rowBeingInserted(q);
    const int count = q->RowsFetched() + (inserting >= 0 ? 1 : 0);
    if (inserting != inserting_) {
        // With 10 rows and an insert opened at row 4, the count goes to 11 and only row 4 is
        // announced.
        if (inserting >= 0 && inserting_ < 0 && count == rows_ + 1) {
            // A row being inserted: shown where it goes, so that its cells can be typed into.
            beginInsertRows({}, inserting, inserting);
            // Changed between the begin and end calls, as Qt requires: the view reads the new
            // count when the end call signals it.
            inserting_ = inserting;
            rows_ = count;
            endInsertRows();
        } else if (inserting < 0 && inserting_ >= 0 && count == rows_ - 1) {
            // Its insert cancelled.
            beginRemoveRows({}, inserting_, inserting_);
            inserting_ = -1;
            rows_ = count;
            endRemoveRows();
        } else if (inserting < 0 && count == rows_) {
            // Posted: now a stored row.
            inserting_ = -1;
            // The row was already counted while it was typed, so the number of rows stays as it is
            // and a repaint is enough.
            if (rows_ > 0 && !columns_.empty())
                emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        } else {
            // Any other mix, such as an insert that moved to a different row, is not worth sorting
            // out step by step.
            reload();
        }
        return;
    }
    // Record numbers start at 1, so a query standing on no record (0) gives -1 here.
    const int current = inserting_ >= 0 ? inserting_ : q->RecNo() - 1;
    // Without a current record the place of the new row is unknown; the chain then falls through
    // to the reload.
    if (count == rows_ + 1 && current >= 0) {
        // A posted new row is the current one.
        beginInsertRows({}, current, current);
        rows_ = count;
        endInsertRows();
    } else if (count == rows_ - 1) {
        // A current of -1 is raised to row 0. The range is valid, because a count one below rows_
        // means that rows_ is at least 1.
        const int gone = std::clamp(current, 0, rows_ - 1);
        beginRemoveRows({}, gone, gone);
        rows_ = count;
        endRemoveRows();
    } else if (count != rows_) {
        reload();
        return;
    }
    if (rows_ == 0 || columns_.empty())
        return;
    // With a field named, the change lies in the current row; without one it may lie in any row,
    // so all are painted again.
    if (changed && current >= 0 && current < rows_)
        emit dataChanged(index(current, 0), index(current, columnCount() - 1));
    else
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void GridModel::append(int first, int count)
{
    Query* q = dataSet();
    // The new rows must start exactly where the model's end. If they do not, rows were added or
    // lost unannounced, and only a reload puts the numbers right.
    if (q != query_ || !q || q->RowSetGeneration() != generation_ || first != rows_) {
        reload();
        return;
    }
    // Qt wants the first and last row, both included: 50 rows appended at 100 are rows 100 to 149.
    beginInsertRows({}, first, first + count - 1);
    rows_ += count;
    sums_.assign(columns_.size(), std::nullopt);
    endInsertRows();
}

QVariant GridModel::value(int row, int column) const
{
    Field* f = field(column);
    return f && row >= 0 && row < rows_ ? cell(*f, row) : QVariant();
}

// Turns a model row into a record number, stepping over the row being inserted. With the insert at
// row 2, rows 0 and 1 are records 1 and 2, row 2 gives 0, and row 3 is record 3, since the
// inserted row has no record yet.
int GridModel::recNoOf(int row) const
{
    if (inserting_ < 0)
        return row + 1;
    if (row == inserting_)
        return 0;
    return row > inserting_ ? row : row + 1;
}

QVariant GridModel::cell(const Field& f, int row) const
{
    const int recNo = recNoOf(row);
    return recNo == 0 ? f.Value() : f.ValueAt(recNo);
}

Field* GridModel::field(int column) const
{
    // Null covers a column out of range, an unknown field name and a closed query alike, so
    // callers need one test only.
    return column >= 0 && column < int(fields_.size()) && query_ && query_->Active() ? fields_[size_t(column)] : nullptr;
}

bool GridModel::isCheckColumn(int column) const
{
    if (column < 0 || column >= int(columns_.size()))
        return false;
    if (columns_[size_t(column)].checkBox)
        return true;
    const Field* f = field(column);
    // Besides Boolean fields, a number of one digit without decimals is taken for a flag.
    return f && (f->DataType() == FieldType::Boolean || (f->Precision() == 1 && f->Decimals() == 0));
}

bool GridModel::checked(int column, const QVariant& value) const
{
    // The column must be in range; the callers have been through isCheckColumn, which tests it.
    const GridColumn& c = columns_[size_t(column)];
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Compared as text first and then as a number, so a value written otherwise than checkedValue
    // still matches when the amounts are equal.
    if (c.checkBox)
        return value.toString() == c.checkedValue
            || (value.canConvert<double>() && tryStrToFloat(c.checkedValue) == value.toDouble());
    // A flag field without a check box of its own is ticked for 1 alone; other digits read as
    // unticked.
    return value.toDouble() == 1;
}

QString GridModel::footerText(int column) const
{
    // Also catches the -1 that columnOf gives for an unknown name; the text is then empty.
    if (column < 0 || column >= int(columns_.size()))
        return {};
    const GridColumn& c = columns_[column];
    double v = 0;
    // Count and Sum cover the rows the model holds: those fetched so far and the one being
    // inserted. Both grow as more rows are appended.
    if (c.footer == FooterKind::Count) {
        v = double(rows_);
    } else if (c.footer == FooterKind::Sum) {
        // Summed once per change of the rows, not on every paint of the footer.
        if (!sums_[size_t(column)]) {
            double sum = 0;
            // A null cell adds 0. Without a field the sum is 0 and is cached like any other, until
            // the rows or columns change.
            if (Field* f = field(column))
                for (int r = 0; r < rows_; ++r)
                    sum += cell(*f, r).toDouble();
            sums_[size_t(column)] = sum;
        }
        v = *sums_[size_t(column)];
    } else {
        return {};
    }
    return formatFooter(c.footerFormat.isEmpty() ? QStringLiteral(",0.00") : c.footerFormat, v);
}

bool GridModel::rowBold(int row) const { return RowBold && query_ && RowBold(GridRow(*query_, recNoOf(row))); }

// The table is flat, so a valid parent, which is a cell, has no rows or columns beneath it.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    Field* f = field(index.column());
    const int recNo = recNoOf(index.row());
    switch (role) {
    // A check column gives no text, so only the box from CheckStateRole is drawn. EditRole hands
    // out the raw value, which the editor needs in place of the formatted one.
    case Qt::DisplayRole:
        return f && !isCheckColumn(index.column()) ? cellText(*f, cell(*f, index.row())) : QVariant();
    case Qt::EditRole:
        return f ? cell(*f, index.row()) : QVariant();
    case Qt::CheckStateRole:
        if (f && isCheckColumn(index.column()))
            return checked(index.column(), cell(*f, index.row())) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // The row's function is asked first. An invalid colour from it means it has no say on this
        // row, and the column's own colour is used; if that is invalid too, the view keeps its
        // default.
        const auto& cor = role == Qt::BackgroundRole ? RowColor : RowTextColor;
        if (cor && query_) {
            const QColor c = cor(GridRow(*query_, recNo));
            if (c.isValid())
                return c;
        }
        const GridColumn& coluna = columns_[size_t(index.column())];
        const QColor c = role == Qt::BackgroundRole ? coluna.background : coluna.textColor;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        if (columns_[size_t(index.column())].bold || rowBold(index.row())) {
            // Only the weight: the rest comes from the grid's own font.
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (f && (f->DataType() == FieldType::Float || f->DataType() == FieldType::Integer))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A check column without a caption of its own shows a ticked box as its title, so the user
    // sees what the column is for.
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole && section < int(columns_.size())
        && isBlank(columns_[size_t(section)].caption) && isCheckColumn(section))
        return tickedBox();
    // Sections past the last column are left to the base class, as are row headers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = columns_[section];
    // A caption of blanks is not empty, so it is returned as it stands and hides the field's
    // label. Only an empty caption falls back to the label, and to the bare field name when there
    // is no field, as with a closed query.
    if (!c.caption.isEmpty())
        return c.caption;
    Field* f = field(section);
    return f ? f->DisplayLabel() : c.fieldName;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    Field* f = index.isValid() ? field(index.column()) : nullptr;
    // A check column is made checkable and not editable, so no text editor opens over its box.
    if (!ReadOnly && f && !f->ReadOnly())
        fl |= isCheckColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

// Writes a cell through the query in a fixed order: put the query on the cell's row, ask the data
// source to enter edit state, then set the field. The result stays false when a step refuses or
// fails, and the view then knows that nothing was stored.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const bool check = role == Qt::CheckStateRole && isCheckColumn(index.column());
    if ((role != Qt::EditRole && !check) || ReadOnly || !index.isValid())
        return false;
    bool ok = false;
    guarded([&] {
        Query* q = dataSet();
        if (!q || !source_)
            return;
        // A cell of another row than the one being inserted is no cell of the new row: the new
        // row is posted first.
        if ((q->State() == dsBrowse && q->RecNo() != index.row() + 1)
            || (q->State() == dsInsert && index.row() != inserting_))
            q->setRecNo(index.row() + 1);
        // Looked up only now, because setRecNo can post a row and the signals that follow can
        // rebuild fields_.
        Field* f = q->FindField(columns_[index.column()].fieldName);
        if (!f || !source_->Edit())
            return;
        if (check) {
            // Anything but a full tick, a partial one included, counts as off.
            const bool on = value.toInt() == Qt::Checked;
            const GridColumn& c = columns_[size_t(index.column())];
            // A Boolean field takes the truth value itself; other types store the text the column
            // declares for ticked or unticked.
            if (f->DataType() == FieldType::Boolean)
                f->setAsBoolean(on);
            else
                f->setAsString(on ? c.checkedValue : c.uncheckedValue);
        } else {
            f->setAsString(value.toString());
        }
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
    // One line per row, of one height for every row (the view then never measures rows).
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The taller of a text line and a check box, plus 6 pixels: with 16 and 13 the rows are 22
    // high.
    verticalHeader()->setDefaultSectionSize(
        qMax(fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this)) + 6);
    footer_->hide();
    connectHeader();
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A refresh can reset the model twice, once emptied and once filled again. The position is
        // taken at the first reset that still has rows, and keepScroll_ then bars later resets
        // from overwriting it until modelWasReset has put it back.
        if (model_->rowCount() > 0 && !keepScroll_) {
            keepScroll_ = true;
            keptV_ = verticalScrollBar()->value();
            keptH_ = horizontalScrollBar()->value();
        }
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        updateRowCount();
        footer_->update();
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &GridView::updateRowCount);
    setItemDelegate(new CellDelegate(this));
}

QRect GridView::lookupButtonRect(const QModelIndex& index) const
{
    const auto& cols = model_->columns();
    // The empty rectangle is how the delegate and the mouse handler learn that a cell has no
    // button.
    if (!index.isValid() || index.column() >= int(cols.size()) || !cols[size_t(index.column())].lookupButton)
        return {};
    const QRect cell = visualRect(index);
    // Never more than half the cell, so that a narrow column still shows part of its value. In a
    // cell from 50 to 149 a button of 22 starts at 149 - 22 + 1 = 128.
    const int w = qMin(lookupButtonWidth(this), cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top() + 1, w, cell.height() - 2);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && lookupButtonRect(index).contains(event->position().toPoint())) {
        // Makes the clicked cell current before the signal goes out; through currentChanged this
        // also moves the query to that row, so the handler finds the right record.
        setCurrentIndex(index);
        setFocus(Qt::MouseFocusReason);
        // Copied before the signal, since a handler may change the columns.
        const QString campo = model_->columns()[size_t(index.column())].fieldName;
        guarded([&] { emit lookupClicked(campo); });
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// Sets up whichever header the view has now. It runs once for the standard header and again when a
// derived grid puts in its own, because a new header has none of these connections.
void GridView::connectHeader()
{
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setTextElideMode(Qt::ElideNone);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < int(model_->columns().size()))
            emit titleClicked(model_->columns()[section].fieldName);
    });
    // A width set after the fit (by the user or the window) stays through later fits; hiding and
    // showing a column is no such change.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int from, int to) {
        // fitting_ marks widths set by the grid itself, which must not be taken for the user's
        // choice.
        if (!fitting_ && from > 0 && to > 0)
            userSized_.insert(section);
    });
    // After a reset the columns are sized once the header has its sections again, so the header
    // must hear of the reset first.
    disconnect(model_, &QAbstractItemModel::modelReset, this, &GridView::modelWasReset);
    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::modelWasReset);
}

void GridView::modelWasReset()
{
    const auto& cols = model_->columns();
    // userSized_ holds column numbers, which would point at other columns once their count
    // changes.
    if (int(cols.size()) != columnsSeen_) {
        columnsSeen_ = int(cols.size());
        userSized_.clear();
    }
    // Held while the declared widths are applied, so that sectionResized does not record them as
    // set by the user.
    fitting_ = true;
    for (int c = 0; c < int(cols.size()); ++c) {
        setColumnHidden(c, !cols[c].visible);
        if (cols[c].width > 0)
            setColumnWidth(c, cols[c].width);
    }
    fitting_ = false;
    // A closed query has no values to measure, so its columns keep their widths.
    if (dataSet() && dataSet()->Active())
        fitColumns();
    updateRowCount();
    if (keepScroll_ && model_->rowCount() > 0) {
        // A list read again (a refresh after a save closes and opens its query) stays where it
        // was; once the query is placed on its row, that row is brought into view if it is not.
        updateGeometries();
        // The bars have their new range from the call above; set earlier, the value would be cut
        // to the range of the old rows.
        verticalScrollBar()->setValue(keptV_);
        horizontalScrollBar()->setValue(keptH_);
        // Making a cell current would scroll to it and lose the position just restored, so
        // automatic scrolling rests until the timer below fires.
        setAutoScroll(false);
        followQuery();
        // Runs when control returns to the event loop, by which time the query has been put on its
        // row. If several resets queued a timer each, the first does the work and the others find
        // keepScroll_ cleared.
        QTimer::singleShot(0, this, [this] {
            if (!keepScroll_)
                return;
            keepScroll_ = false;
            setAutoScroll(true);
            if (currentIndex().isValid())
                scrollTo(currentIndex());
        });
    } else {
        // After a reset to no rows the flag stays set, so the reset that brings the rows back can
        // still restore the position.
        if (model_->rowCount() > 0)
            keepScroll_ = false;
        followQuery();
    }
    placeFooter();
}

void GridView::setFittedWidth(int column, int width)
{
    const bool was = fitting_;
    fitting_ = true;
    setColumnWidth(column, width);
    // Puts back the former value instead of false, so a call made inside a longer fit does not end
    // it early.
    fitting_ = was;
}

void GridView::fitColumns()
{
    const auto& cols = model_->columns();
    QHeaderView* header = horizontalHeader();
    // Room for the sort mark a title click shows, so a sorted title is not cut either.
    const int mark = header->isSortIndicatorShown() ? 0 : style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const int widest = fontMetrics().averageCharWidth() * 40;
    // Measures the first 100 rows at most, which keeps the cost of opening a long list bounded.
    const int sample = qMin(model_->rowCount(), 100);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int c = 0; c < int(cols.size()); ++c) {
        // Declared widths and those chosen by the user are left alone.
        if (cols[c].width > 0 || userSized_.contains(c))
            continue;
        int values = 0;
        for (int r = 0; r < sample; ++r)
            values = qMax(values, itemDelegate()->sizeHint(option, model_->index(r, c)).width());
        const int title = header->sectionSizeHint(c) + mark;
        // The title is never cut, while values are held to 40 average characters. At 7 pixels a
        // character the limit is 280: values of 350 under a title of 90 give 280, and values of 60
        // give 90.
        setFittedWidth(c, qMax(title, qMin(values + 2, widest)));
    }
}

void GridView::setShowRowCount(bool show)
{
    // The label itself records whether the count is shown; asking twice for the same state changes
    // nothing.
    if (show == (rowCount_ != nullptr))
        return;
    if (show) {
        rowCount_ = new QLabel(this);
        rowCount_->setObjectName(QStringLiteral("RowCount"));
        rowCount_->setContentsMargins(4, 0, 8, 0);
        // Beside the horizontal scroll bar, which then always shows, at the foot of the grid.
        addScrollBarWidget(rowCount_, Qt::AlignLeft);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        updateRowCount();
    } else {
        delete rowCount_;
        rowCount_ = nullptr;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

QString GridView::rowCountText() const
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const int n = model_->rowCount();
    // Only exactly 1 takes the singular, so an empty grid reads "0 registros", and 1234 rows read
    // "1.234 registros".
    return brazil.toString(n) + (n == 1 ? QStringLiteral(" registro") : QStringLiteral(" registros"));
}

void GridView::updateRowCount()
{
    if (rowCount_)
        rowCount_->setText(rowCountText());
}

void GridView::setDataSource(DataSource* source)
{
    if (dataSource())
        disconnect(dataSource(), nullptr, this, nullptr);
    // Cleared before the model changes its source, because that resets the model and fits the
    // columns at once.
    userSized_.clear();
    model_->setDataSource(source);
    if (source) {
        // The model has connected to the source just before, and Qt calls slots in the order of
        // connection. So when an insert begins, the model has added its row before followQuery
        // makes it current.
        connect(source, &DataSource::scrolled, this, &GridView::followQuery);
        // A row being inserted becomes the current one, where the user types it.
        connect(source, &DataSource::stateChanged, this, [this] {
            if (dataSet() && dataSet()->State() == dsInsert)
                followQuery();
        });
    }
}

void GridView::setColumns(const std::vector<GridColumn>& columns)
{
    userSized_.clear();
    model_->setColumns(columns);
}

int GridView::columnOf(const QString& fieldName) const
{
    const auto& cols = model_->columns();
    // Names match without regard to case; the first match wins and -1 means none.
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
    // Recorded in the model's column as well, because modelWasReset hides and shows columns from
    // there and would otherwise undo the change.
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
    // Edit triggers govern only the opening of editors. Check boxes are toggled without one, and
    // it is this flag, read by flags and setData, that stops them.
    model_->ReadOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
}

void GridView::setRowColor(std::function<QColor(const GridRow&)> rowColor)
{
    model_->RowColor = std::move(rowColor);
    // A repaint is enough: the model calls the function afresh for the cells being drawn and
    // caches no colours.
    viewport()->update();
}

void GridView::setRowTextColor(std::function<QColor(const GridRow&)> textColor)
{
    model_->RowTextColor = std::move(textColor);
    viewport()->update();
}

void GridView::setRowBold(std::function<bool(const GridRow&)> bold)
{
    model_->RowBold = std::move(bold);
    viewport()->update();
}

void GridView::setSelectionWhiteOnDarkBlue()
{
    QPalette cores = palette();
    // Without a colour group, setColor applies to all of them, so the selection looks the same
    // when the window loses focus.
    cores.setColor(QPalette::Highlight, QColor(10, 36, 106));
    cores.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(cores);
}

QString GridView::footerText(const QString& fieldName) const { return model_->footerText(columnOf(fieldName)); }

bool GridView::hasFooter() const
{
    for (const auto& c : model_->columns())
        if (c.footer != FooterKind::None)
            return true;
    return false;
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Past the rows a list holds while it reads the rest: the rest first, so the end is the end.
    Query* q = dataSet();
    // Moves that could go beyond the rows read so far. In an empty grid the current row is -1 and
    // so is the last row, so Down counts as one of them.
    const bool past = action == MoveEnd || action == MovePageDown
                   || (action == MoveDown && currentIndex().row() >= model_->rowCount() - 1);
    if (q && q->Active() && q->Fetching() && past)
        guarded([&] { q->FetchAll(); });
    return QTableView::moveCursor(action, modifiers);
}

// Carries the query's position to the view; currentChanged carries it the other way. With syncing_
// set the move began in the view, and following it would send it round again.
void GridView::followQuery()
{
    Query* q = dataSet();
    // The row being inserted is the current one while it is.
    const int row = q && q->State() == dsInsert ? q->InsertRecNo() - 1 : q ? q->RecNo() - 1 : -1;
    if (syncing_ || !q || !q->Active() || row < 0 || model_->columnCount() == 0)
        return;
    syncing_ = true;
    // The user's column is kept. After a reset has dropped the current cell, column_ remembers it,
    // limited to the last column there is now.
    const int col = currentIndex().isValid() ? currentIndex().column() : qMin(column_, model_->columnCount() - 1);
    setCurrentIndex(model_->index(row, col));
    syncing_ = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        column_ = current.column();
    Query* q = dataSet();
    const auto campo = [this](const QModelIndex& i) {
        const auto& cols = model_->columns();
        return i.isValid() && i.column() < int(cols.size()) ? cols[size_t(i.column())].fieldName : QString();
    };
    // Moves made by followQuery do not count as a change of column, nor does the first cell to
    // become current.
    const bool outraColuna = !syncing_ && current.isValid() && previous.isValid() && current.column() != previous.column();
    // Without a new row to go to, or an open query to move, only the change of column remains to
    // be told.
    if (syncing_ || !current.isValid() || !q || !q->Active() || current.row() == previous.row()) {
        if (outraColuna)
            guarded([&] { emit currentColumnChanged(campo(previous), campo(current)); });
        return;
    }
    // setRecNo makes the source signal its scroll; the flag keeps followQuery from answering by
    // moving the current cell in the middle of this change.
    syncing_ = true;
    guarded([&] {
        // Another row than the one being inserted posts it first (setRecNo does), and once posted
        // the model's rows are the query's again, so the row number is the model row's.
        if (current.row() == rowBeingInserted(q))
            return;
        // While inserting, the record number is not compared: any other row must go through
        // setRecNo, which posts the new one.
        if (q->State() == dsInsert || q->RecNo() != current.row() + 1)
            q->setRecNo(current.row() + 1);
    });
    syncing_ = false;
    // Sent after the query has moved, so that a handler reads the fields of the new row.
    if (outraColuna)
        guarded([&] { emit currentColumnChanged(campo(previous), campo(current)); });
}

void GridView::placeFooter()
{
    if (!hasFooter()) {
        footer_->hide();
        return;
    }
    const int h = fontMetrics().height() + 6;
    const QRect vp = viewport()->geometry();
    // QRect's bottom is inclusive, hence the + 1: with the viewport ending at 199 and a footer 22
    // high, it starts at 178 and ends on the same pixel.
    footer_->setGeometry(0, vp.bottom() + 1 - h, width(), h);
    footer_->show();
    footer_->update();
}

void GridView::updateGeometries()
{
    // The base call settles the viewport's place, from which the footer's is worked out, so it has
    // to come first.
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
    setHorizontalHeader(new BandHeader(this));
    // The new header comes without connections. This call also hangs modelWasReset behind the new
    // header's own handling of a reset, which must come first.
    connectHeader();
}

void BandedGrid::setBands(const std::vector<Band>& bands)
{
    bands_ = bands;
    if (dataSet() && dataSet()->Active())
        fitColumns();
    // The header's height depends on whether there are bands; this makes the view ask for its size
    // hint again.
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

void BandedGrid::setBandWidth(int band, int width)
{
    if (band < 0 || band >= int(bands_.size()))
        return;
    // A width of 0 or less frees the band: fitColumns then leaves its columns at their own widths.
    bands_[band].width = width;
    if (dataSet() && dataSet()->Active())
        fitColumns();
    horizontalHeader()->viewport()->update();
}

int BandedGrid::bandWidth(int band) const
{
    if (band < 0 || band >= int(bands_.size()))
        return 0;
    // Adds up the present widths of the visible columns, which can differ from the width set for
    // the band when its caption needs more room.
    const Band& b = bands_[band];
    int width = 0;
    for (int c = b.firstColumn; c < b.firstColumn + b.columnCount && c < model()->columnCount(); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

// Works in three passes: the ordinary fit, then sharing each set band width among the band's
// visible columns, then widening bands too narrow for their captions. The order matters, as each
// pass starts from the widths the one before left.
void BandedGrid::fitColumns()
{
    GridView::fitColumns();
    QHeaderView* header = horizontalHeader();
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    const auto& cols = gridModel()->columns();
    for (const Band& b : bands_) {
        if (b.width <= 0)
            continue;
        // Shares are taken from the columns' declared widths, so switching back and forth does not drift.
        std::vector<std::pair<int, int>> shown;
        int total = 0;
        for (int c = b.firstColumn; c < b.firstColumn + b.columnCount && c < int(cols.size()); ++c) {
            if (isColumnHidden(c))
                continue;
            const int base = cols[c].width > 0 ? cols[c].width : columnWidth(c);
            shown.emplace_back(c, base);
            total += base;
        }
        // Guards the division below; a band whose columns are all hidden ends here.
        if (total <= 0)
            continue;
        int given = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Columns share in proportion to their base widths, and the last takes what is left,
            // so rounding loses nothing. Three columns of 50 in a band of 100 get 33, 33 and 100 -
            // 66 = 34.
            const int w = i + 1 == shown.size() ? b.width - given : int(std::lround(double(shown[i].second) * b.width / total));
            setFittedWidth(shown[i].first, qMax(1, w));
            given += w;
        }
    }
    for (const Band& b : bands_) {
        int width = 0, last = -1;
        for (int c = b.firstColumn; c < b.firstColumn + b.columnCount && c < model()->columnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            width += columnWidth(c);
            last = c;
        }
        const int caption = header->fontMetrics().horizontalAdvance(b.caption) + margin;
        // The last visible column takes the whole shortfall: a caption of 100 over columns of 80
        // widens it by 20, even past a width set for the band.
        if (last >= 0 && caption > width)
            setFittedWidth(last, columnWidth(last) + caption - width);
    }
}

} // namespace cg
