#pragma once
// DataSource links data-aware controls to a query: they follow its current row and state, and a
// control that the user changes puts the query into edit (AutoEdit) before writing its field.
#include "platform/db/Query.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace cg {

class Field;
class Query;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr, Query* dataSet = nullptr);

    Query* DataSet() const { return dataSet_; }
    void setDataSet(Query* dataSet);
    bool AutoEdit = true;
    bool Enabled = true;

    // Puts the query into edit when it browses a row and AutoEdit is on; true when a field of the
    // current row may now be written.
    bool Edit();
    // Asks the linked controls to hand pending text to their fields.
    void UpdateRecord() { emit updateRecord(); }

signals:
    void dataSetChanged();
    void dataChanged(cg::Field* field); // nullptr: the row or the row set
    void stateChanged();
    void scrolled();
    void updateRecord();

private:
    QPointer<Query> dataSet_;
    QList<QMetaObject::Connection> links_;
};

// The field a control shows: a data source and a field name, with a callback when it must redraw.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject* owner, std::function<void()> refresh);
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return name_; }
    // The field in the open query, nullptr when there is none.
    Field* field() const;
    bool active() const;
    // The query may be written at the current row (after AutoEdit).
    bool edit();
    bool editing() const;
    // Called when linked controls must hand pending text to their fields.
    std::function<void()> onUpdateRecord;

private:
    void connectSource();
    QPointer<DataSource> source_;
    QString name_;
    std::function<void()> refresh_;
    QList<QMetaObject::Connection> links_;
};

} // namespace cg

namespace cg {

// The values of the named fields in every row of an open query, read by row number: the current
// row never moves and nothing linked to the query is told. Each row holds one value per name;
// an unknown name reads as NULL. In edit state the current row is read from its edit buffer; in
// insert state the new row is read from its buffer at the place it takes when posted.
std::vector<QVariantList> readRows(Query& query, const QStringList& fieldNames,
                                   std::vector<QStringList>* displayTexts = nullptr);

} // namespace cg
