/*
 * Carries changes between a query and the controls linked to it. A signal of the query is passed
 * on by its DataSource, and each FieldLink turns it into a call of its refresh callback. Writes go
 * the other way: a control asks its link for edit, which asks the source to bring the query into
 * edit or insert state. Both classes keep their connections in a list, so that they can drop them
 * before following another object. readRows works apart from this chain and reads a whole query
 * without moving it.
 */
#include "platform/ui/DataSource.h"

#include "platform/db/Query.h"


namespace cg {

DataSource::DataSource(QObject* parent, Query* dataSet) : QObject(parent) { setDataSet(dataSet); }

void DataSource::setDataSet(Query* dataSet)
{
    // The old query's connections go first; otherwise it would still redraw controls that now show
    // another query. A destroyed query comes back here with nullptr, so the links hear
    // dataSetChanged and redraw.
    for (const auto& c : links_)
        disconnect(c);
    links_.clear();
    dataSet_ = dataSet;
    if (dataSet) {
        links_ << connect(dataSet, &Query::dataChanged, this, &DataSource::dataChanged)
               << connect(dataSet, &Query::stateChanged, this, &DataSource::stateChanged)
               << connect(dataSet, &Query::scrolled, this, &DataSource::scrolled)
               << connect(dataSet, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
    }
    emit dataSetChanged();
}

bool DataSource::Edit()
{
    if (!dataSet_ || !dataSet_->Active() || !Enabled)
        return false;
    const DataSetState s = dataSet_->State();
    if (s == dsEdit || s == dsInsert)
        return true;
    if (!AutoEdit)
        return false;
    // An empty query has no row to edit, so the user's change starts a new one.
    if (dataSet_->IsEmpty())
        dataSet_->Append();
    else
        dataSet_->Edit();
    // The state is read again after the call, so the answer is true only if the query really
    // entered edit or insert.
    return dataSet_->State() == dsEdit || dataSet_->State() == dsInsert;
}

FieldLink::FieldLink(QObject* owner, std::function<void()> refresh)
    : QObject(owner), refresh_(std::move(refresh))
{
}

void FieldLink::setDataSource(DataSource* source)
{
    source_ = source;
    connectSource();
}

void FieldLink::setFieldName(const QString& name)
{
    name_ = name;
    // No reconnecting is needed: the dataChanged handler reads name_ when the signal arrives.
    if (refresh_)
        refresh_();
}

void FieldLink::connectSource()
{
    for (const auto& c : links_)
        disconnect(c);
    links_.clear();
    if (source_) {
        auto all = [this] {
            if (refresh_)
                refresh_();
        };
        links_ << connect(source_, &DataSource::dataChanged, this, [this](Field* f) {
            // A null field redraws whatever the name; a named one redraws only its own links, so a
            // change of "Nome" reaches a link set to "NOME" but not one set to "Data".
            if (refresh_ && (!f || f->FieldName().compare(name_, Qt::CaseInsensitive) == 0))
                refresh_();
        }) << connect(source_, &DataSource::stateChanged, this, all)
               << connect(source_, &DataSource::scrolled, this, all)
               << connect(source_, &DataSource::dataSetChanged, this, all)
               << connect(source_, &DataSource::updateRecord, this, [this] {
                      if (onUpdateRecord)
                          onUpdateRecord();
                  });
    }
    if (refresh_)
        refresh_();
}

Field* FieldLink::field() const
{
    if (!source_ || !source_->DataSet() || !source_->DataSet()->Active() || name_.isEmpty())
        return nullptr;
    return source_->DataSet()->FindField(name_);
}

bool FieldLink::active() const { return field() != nullptr; }

// A non-null field() implies that source_ is set, which makes the second call valid.
bool FieldLink::edit() { return field() && source_->Edit(); }

bool FieldLink::editing() const
{
    if (!source_ || !source_->DataSet())
        return false;
    const DataSetState s = source_->DataSet()->State();
    return s == dsEdit || s == dsInsert;
}

} // namespace cg

namespace cg {

std::vector<QVariantList> readRows(Query& q, const QStringList& names, std::vector<QStringList>* texts)
{
    std::vector<QVariantList> rows;
    if (texts)
        texts->clear();
    if (!q.Active())
        return rows;
    std::vector<Field*> fields;
    for (const QString& n : names)
        fields.push_back(q.FindField(n));
    // Rows are read by number, so the query never moves and nothing linked to it hears of it. The
    // row being edited or inserted is read from its buffer (the values the user typed).
    const DataSetState state = q.State();
    const int stored = q.RecordCount();
    // Rows count from 1, so 0 matches no row and everything is read from storage.
    const int buffered = state == dsEdit ? q.RecNo() : state == dsInsert ? q.InsertRecNo() : 0;
    // With three stored rows and an insert at 2, count is 4: n = 1 reads stored row 1, n = 2 the
    // buffer, n = 3 and 4 stored rows 2 and 3.
    const int count = stored + (state == dsInsert ? 1 : 0);
    rows.reserve(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        // A stored row's number: those after an inserted row move down by one.
        const int recNo = state == dsInsert && n > buffered ? n - 1 : n;
        QVariantList values;
        QStringList shown;
        values.reserve(fields.size());
        for (Field* f : fields) {
            const QVariant v = !f ? QVariant() : n == buffered ? f->Value() : f->ValueAt(recNo);
            if (texts)
                shown << (f ? f->DisplayTextOf(v) : QString());
            values << v;
        }
        rows.push_back(std::move(values));
        if (texts)
            texts->push_back(std::move(shown));
    }
    return rows;
}

} // namespace cg
