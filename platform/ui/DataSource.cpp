#include "platform/ui/DataSource.h"

#include "platform/db/Query.h"

#include <QSet>

namespace cg {
namespace {

// Queries whose rows are being read by readRows: their notifications are not passed on, since the
// query comes back to the same row.
QSet<const Query*>& beingRead()
{
    static QSet<const Query*> set;
    return set;
}

} // namespace

DataSource::DataSource(QObject* parent, Query* dataSet) : QObject(parent) { setDataSet(dataSet); }

void DataSource::setDataSet(Query* dataSet)
{
    for (const auto& c : links_)
        disconnect(c);
    links_.clear();
    dataSet_ = dataSet;
    if (dataSet) {
        links_ << connect(dataSet, &Query::dataChanged, this, [this, dataSet](Field* f) {
            if (!beingRead().contains(dataSet))
                emit dataChanged(f);
        }) << connect(dataSet, &Query::stateChanged, this, [this, dataSet] {
            if (!beingRead().contains(dataSet))
                emit stateChanged();
        }) << connect(dataSet, &Query::scrolled, this, [this, dataSet] {
            if (!beingRead().contains(dataSet))
                emit scrolled();
        })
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
    if (dataSet_->IsEmpty())
        dataSet_->Append();
    else
        dataSet_->Edit();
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
    auto readCurrent = [&] {
        QVariantList values;
        QStringList shown;
        for (Field* f : fields) {
            values << (f ? f->Value() : QVariant());
            if (texts)
                shown << (f ? f->DisplayText() : QString());
        }
        rows.push_back(values);
        if (texts)
            texts->push_back(shown);
    };
    if (q.State() != dsBrowse) {
        readCurrent();
        return rows;
    }
    // Walk the rows with the scroll handlers parked and the controls held, then come back.
    Query::Event before = std::move(q.BeforeScroll), after = std::move(q.AfterScroll);
    q.BeforeScroll = nullptr;
    q.AfterScroll = nullptr;
    struct Restore {
        Query& q;
        Query::Event before, after;
        bool nested;
        ~Restore()
        {
            q.BeforeScroll = std::move(before);
            q.AfterScroll = std::move(after);
            q.EnableControls();
            if (!nested)
                beingRead().remove(&q);
        }
    } restore{q, std::move(before), std::move(after), beingRead().contains(&q)};
    beingRead().insert(&q);
    q.DisableControls();
    const int recNo = q.RecNo();
    for (q.First(); !q.Eof(); q.Next())
        readCurrent();
    if (recNo > 0)
        q.setRecNo(recNo);
    return rows;
}

} // namespace cg
