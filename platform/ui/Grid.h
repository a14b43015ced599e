#pragma once
// Grids over a query. `GridView` is the view grid (columns switched on and off at run time, footer
// sums and counts, row colours); `DBGrid` is the plain data grid that the Enter rules tell apart;
// `BandedGrid` adds bands, captions spanning runs of columns. The current row of a grid is the
// current row of its query; a cell edited in the grid is written to the field of that row.
#include "platform/ui/DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <functional>

namespace cg {

enum class FooterKind { None, Sum, Count };

struct GridColumn {
    QString fieldName;
    QString caption;   // the field's label when empty
    int width = 0;     // 0: as the view decides
    bool visible = true;
    FooterKind footer = FooterKind::None;
    QString footerFormat; // for example "Total:,0" or ",0.00": a prefix and a pt-BR number mask
};

// One row of a grid as read from its query, for row colours.
class GridRow {
public:
    GridRow(const QStringList& names, const QVariantList& values) : names_(names), values_(values) {}
    QVariant value(const QString& fieldName) const;

private:
    const QStringList& names_;
    const QVariantList& values_;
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

    // Reads the rows of the query again.
    void reload();
    QVariant value(int row, int column) const;
    QString footerText(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void autoColumns();
    QPointer<DataSource> source_;
    std::vector<GridColumn> columns_;
    bool autoColumns_ = true;
    QStringList names_;
    std::vector<QVariantList> rows_;
    std::vector<QStringList> texts_;
    bool reloading_ = false;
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
    QString footerText(const QString& fieldName) const;
    bool hasFooter() const;

signals:
    // A click on the title of the column showing this field.
    void titleClicked(const QString& fieldName);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followQuery();
    void placeFooter();
    GridModel* model_;
    QWidget* footer_;
    bool syncing_ = false;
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
    };
    void setBands(const std::vector<Band>& bands);
    const std::vector<Band>& bands() const { return bands_; }

private:
    std::vector<Band> bands_;
};

} // namespace cg
