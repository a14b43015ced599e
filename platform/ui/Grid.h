#pragma once
// Grids over a query. `GridView` is the view grid (columns switched on and off at run time, footer
// sums and counts, row colours); `DBGrid` is the plain data grid that the Enter rules tell apart;
// `BandedGrid` adds bands, captions spanning runs of columns. The current row of a grid is the
// current row of its query; a cell edited in the grid is written to the field of that row.
// The grid keeps no copy of the rows: it reads the cells the view paints from the query by row
// number. At open its columns fit their titles and values; numbers show in their field's format
// and yes/no fields as check boxes.
#include "platform/ui/DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QLabel>
#include <QSet>
#include <QTableView>
#include <functional>
#include <optional>

namespace cg {

enum class FooterKind { None, Sum, Count };

// Every member has a default, so that a column written with designated initializers names only
// what it sets (and -Wextra has no missing initializer to report).
struct GridColumn {
    QString fieldName{};
    QString caption{}; // the field's label when empty
    int width = 0;     // 0: as the view decides
    bool visible = true;
    FooterKind footer = FooterKind::None;
    QString footerFormat{}; // for example "Total:,0" or ",0.00": a prefix and a pt-BR number mask
    // A check box, ticked when the field holds checkedValue; a click writes checkedValue or
    // uncheckedValue. Boolean fields and numeric(1) flags are check boxes (1 / 0) without this.
    bool checkBox = false;
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
    // A look-up button ("...") at the right end of the column's cells; a click on it selects the
    // cell and signals lookupClicked with the column's field.
    bool lookupButton = false;
    // The column's own look: bold text, a text colour and a background (an invalid colour leaves
    // the grid's). A row colour the grid gives a row comes before the column's.
    bool bold = false;
    QColor textColor{};
    QColor background{};
};

// One row of a grid's query, for row colours: any field of the query by name. Row number 0 is the
// row being inserted (its values are the query's buffer).
class GridRow {
public:
    GridRow(const Query& query, int recNo) : query_(query), recNo_(recNo) {}
    QVariant value(const QString& fieldName) const;

private:
    const Query& query_;
    int recNo_;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    Query* dataSet() const;

    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    std::vector<GridColumn>& columns() { return columns_; }
    bool ReadOnly = false;
    std::function<QColor(const GridRow&)> RowColor;
    // The colour of a row's text (a selected row keeps the selection's text colour).
    std::function<QColor(const GridRow&)> RowTextColor;
    // Whether a row's text is bold (a selected row keeps the selection's normal weight).
    std::function<bool(const GridRow&)> RowBold;
    bool rowBold(int row) const;

    // Takes the query's rows and columns again (a reset of the model).
    void reload();
    QVariant value(int row, int column) const;
    QString footerText(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The field shown in a column (nullptr when the query has none of that name or is closed).
    Field* field(int column) const;
    bool isCheckColumn(int column) const;

private:
    void autoColumns();
    void resolveFields();
    // Follows a change of the query: the changed row, rows added or removed, or a new row set.
    void follow(Field* changed);
    // Rows the query read behind its first ones, added at its end.
    void append(int first, int count);
    bool checked(int column, const QVariant& value) const;
    // The query's row number a model row shows (0: the row being inserted), and its value there.
    int recNoOf(int row) const;
    QVariant cell(const Field& f, int row) const;
    QPointer<DataSource> source_;
    QPointer<Query> query_;
    std::vector<GridColumn> columns_;
    std::vector<Field*> fields_;
    bool autoColumns_ = true;
    int rows_ = 0;
    // The model row of the query's row being inserted, shown where the query will put it; -1 when
    // none is.
    int inserting_ = -1;
    quint64 generation_ = 0;
    mutable std::vector<std::optional<double>> sums_;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return model_->dataSource(); }
    Query* dataSet() const { return model_->dataSet(); }
    GridModel* gridModel() const { return model_; }

    void setColumns(const std::vector<GridColumn>& columns);
    // Run-time column switch by field name.
    void setColumnVisible(const QString& fieldName, bool visible);
    int columnOf(const QString& fieldName) const;
    // The field of the current column.
    QString selectedField() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return model_->ReadOnly; }
    void setRowColor(std::function<QColor(const GridRow&)> rowColor);
    void setRowTextColor(std::function<QColor(const GridRow&)> textColor);
    void setRowBold(std::function<bool(const GridRow&)> bold);
    // The selected row in white on dark blue (the grid's own selection colours otherwise).
    void setSelectionWhiteOnDarkBlue();
    QString footerText(const QString& fieldName) const;
    bool hasFooter() const;
    // A line under the rows with their count ("3 registros"), as lists show it.
    void setShowRowCount(bool show);
    QString rowCountText() const;
    // Sizes the columns without a set width to their title and the values of the first rows.
    virtual void fitColumns();

    // Where the look-up button of a cell is drawn (empty for a column without one).
    QRect lookupButtonRect(const QModelIndex& index) const;

signals:
    // A click on the title of the column showing this field.
    void titleClicked(const QString& fieldName);
    // A click on the look-up button of a cell of the column showing this field.
    void lookupClicked(const QString& fieldName);
    // The current cell moved to another column (also on another row): the fields of the column left
    // and of the one entered.
    void currentColumnChanged(const QString& previousField, const QString& fieldName);

protected:
    // Follows the title clicks and column resizes of the horizontal header (again after it is
    // replaced).
    void connectHeader();
    // A column width of the fit (not taken for one the user set).
    void setFittedWidth(int column, int width);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followQuery();
    void placeFooter();
    void modelWasReset();
    void updateRowCount();
    GridModel* model_;
    QWidget* footer_;
    QLabel* rowCount_ = nullptr;
    bool syncing_ = false;
    int column_ = 0; // the current column, kept while the rows are read again
    // Scroll position kept from before a reset, until the query has rows again and is placed.
    bool keepScroll_ = false;
    int keptV_ = 0, keptH_ = 0;
    bool fitting_ = false;
    QSet<int> userSized_; // columns the user resized: a new fit leaves them
    int columnsSeen_ = 0;
};

class DBGrid : public GridView {
    Q_OBJECT
public:
    using GridView::GridView;
};

class BandedGrid : public GridView {
    Q_OBJECT
public:
    explicit BandedGrid(QWidget* parent = nullptr);
    struct Band {
        QString caption;
        int firstColumn;
        int columnCount;
        // Width the band's shown columns share in proportion to their own; 0 leaves them as they are.
        int width = 0;
    };
    void setBands(const std::vector<Band>& bands);
    // Gives band `band` a width (0: its columns' own) and fits the columns again.
    void setBandWidth(int band, int width);
    // The band's width on screen: the sum of its shown columns.
    int bandWidth(int band) const;
    const std::vector<Band>& bands() const { return bands_; }
    // Also spreads a band's width over its shown columns, and widens the last column of a band
    // whose caption is wider than its columns.
    void fitColumns() override;

private:
    std::vector<Band> bands_;
};

} // namespace cg
