/*
 * Runs a statement, keeps its rows in memory and moves a dataset between inactive, browse, edit
 * and insert states over them. Open translates the text, binds the parameters and makes light rows
 * that point into the server results held in result_; a cell is converted when it is read. Edits
 * gather in a buffer that Post turns into the row's Change, written at once through the update
 * object or, with cached updates, by ApplyUpdates and then settled by CommitUpdates. A long list
 * can show its first rows from a cursor while the rest is read as it arrives, or waited for by a
 * method that needs it. The classes and functions at the end send the statements of several
 * queries ahead of their opening.
 */
#include "platform/db/Query.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Exec.h"
#include "platform/db/OracleSql.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/Values.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <libpq-fe.h>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace cg {

namespace {

// Translations and parameter names by statement text. The queries of a window's opening are made
// anew each time (and read once more ahead of it) while their texts repeat; lexing a text is what
// costs, so each distinct text is translated once. Texts built with their values in them would
// grow it without end: past a bound it starts again.
class TextosTraduzidos {
public:
    // The lock is not held while translating, so two threads may translate the same text; the
    // later insert replaces the earlier and both results stay usable. The shared pointer also
    // keeps a translation alive for its holders after the table is cleared.
    std::shared_ptr<const sql::Translation> traducao(const QString& texto)
    {
        {
            const std::lock_guard<std::mutex> trava(mutex_);
            if (const auto it = traducoes_.constFind(texto); it != traducoes_.cend())
                return it.value();
        }
        // A text the layer cannot run raises its error here each time, and is not kept.
        auto tr = std::make_shared<const sql::Translation>(sql::translate(texto));
        const std::lock_guard<std::mutex> trava(mutex_);
        if (traducoes_.size() >= kLimite)
            traducoes_.clear();
        traducoes_.insert(texto, tr);
        return tr;
    }
    QStringList nomes(const QString& texto)
    {
        {
            const std::lock_guard<std::mutex> trava(mutex_);
            if (const auto it = nomes_.constFind(texto); it != nomes_.cend())
                return it.value();
        }
        QStringList n = sql::paramNames(texto);
        const std::lock_guard<std::mutex> trava(mutex_);
        if (nomes_.size() >= kLimite)
            nomes_.clear();
        nomes_.insert(texto, n);
        return n;
    }

private:
    static constexpr qsizetype kLimite = 4096;
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<const sql::Translation>> traducoes_;
    QHash<QString, QStringList> nomes_;
};

// One table for the whole process, built at the first call; the language makes that first
// construction happen once even with several threads.
TextosTraduzidos& textosTraduzidos()
{
    static TextosTraduzidos t;
    return t;
}

} // namespace

struct Query::Result {
    // The first rows and, for a query read behind them, each part that came after (Row::chunk).
    std::vector<exec::Result> chunks;
    // One type per column, set by Open from the first chunk and used to read the later chunks too.
    std::vector<FieldType> types;
    // Date-times already read, by their server text (kept in the result's own memory): a local
    // time is worked out once per distinct value, not on every read of a cell.
    std::unordered_map<std::string_view, QVariant> dateTimes;
};

// Exists only while the rest of a list is outstanding: a null fetch_ means there is nothing to
// wait for. The error texts live here because a failure may arrive in one call of readBehind and
// the end of the results in a later one.
struct Query::Fetch {
    Database* db = nullptr;
    PGconn* conn = nullptr;
    exec::CursorPage page;
    std::unique_ptr<QSocketNotifier> notifier;
    QString error, detail;
};

// The edited state of a row, with a value for each column in cur and old. Copies of a Row share
// it, so a method that alters an existing Change first makes a copy and puts that in the row.
// Empty marks mean that no field is marked; seq gives the order in which ApplyUpdates writes.
struct Query::Change {
    std::vector<QVariant> cur;
    std::vector<QVariant> old;
    std::vector<char> marks;
    UpdateStatus status = UpdateStatus::Unmodified;
    quint64 seq = 0;
};

namespace {

// Rows read before a list shows its first screen: enough for any screen and for sizing the
// columns, a small part of a long list's bytes.
constexpr int kFirstRows = 2000;

// A statement a held cursor can carry: a SELECT that locks no rows.
bool cursorCarries(const QString& text)
{
    // Looks at the raw text, so the words inside a string literal or a comment match too; such a
    // query is then run in the ordinary way, without a cursor.
    static const QRegularExpression locks(QStringLiteral("\\bFOR\\s+(UPDATE|SHARE|NO\\s+KEY|KEY)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return sql::firstWord(text) == QLatin1String("SELECT") && !locks.match(text).hasMatch();
}

void fire(const Query::Event& e, Query& q)
{
    if (e)
        e(q);
}

[[noreturn]] void notEditing()
{
    throw Error(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão."));
}

// Two nulls are equal whatever their types, and a null differs from any value.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

Query::Query(QObject* parent) : QObject(parent)
{
    sql_.OnChange = [this] { sqlChanged(); };
}

Query::~Query()
{
    // An exception must not leave a destructor, so each part has its own try. The rest of a list
    // still on its way is read and dropped, which leaves the connection free for its other users.
    try {
        if (fetch_)
            readBehind(true, false);
    } catch (...) {
    }
    try {
        if (state_ != dsInactive) {
            // No events while dying: the owner may already be half gone.
            state_ = dsInactive;
            rows_.clear();
            result_.reset();
        }
    } catch (...) {
    }
    if (database_) {
        database_->unregisterDataSet(this);
        database_->removeUser(this);
    } else if (Database* db = alias_.isEmpty() ? nullptr : Database::byAlias(alias_)) {
        db->unregisterDataSet(this);
    }
}

// Close comes before the alias changes, because it unregisters the query at the database found by
// the old alias.
void Query::setDatabaseName(const QString& alias)
{
    if (state_ != dsInactive)
        Close();
    alias_ = alias;
    if (database_)
        database_->removeUser(this);
    database_ = nullptr;
}

void Query::setDatabase(Database* database)
{
    if (state_ != dsInactive && database != database_) {
        if (database == nullptr) { // the database is going away
            if (fetch_) {
                // The pending read registered by startBehind calls back into this query, so it is
                // taken off before the Fetch goes. Close is not used on this path: it would read
                // the rest from a connection that is going away.
                exec::clearPendingFetch(fetch_->conn);
                fetch_.reset();
            }
            state_ = dsInactive;
            rows_.clear();
            result_.reset();
        } else {
            Close();
        }
    }
    if (database_)
        database_->removeUser(this);
    database_ = database;
    // With a null database the last alias is kept, and resolve then looks the database up by that
    // name.
    if (database) {
        database->addUser(this);
        alias_ = database->DatabaseName();
    }
}

Database& Query::resolve() const
{
    if (database_)
        return *database_;
    return Database::require(alias_);
}

Database& Query::database() const { return resolve(); }

// What was derived from the old text is only marked stale here. The parameters are scanned again
// at their next use and the translation is looked up at the next run, so building a text in
// several steps costs no lexing per step.
void Query::sqlChanged()
{
    if (state_ != dsInactive)
        Close();
    paramsDirty_ = true;
    prepared_ = false;
    translation_.reset();
}

std::shared_ptr<const sql::Translation> Query::translation()
{
    if (!translation_)
        translation_ = textosTraduzidos().traducao(sql_.Text());
    return translation_;
}

// Rebuilds the list from the text and carries over the values of names that remain. Going from
// ":A, :B" to ":b, :C" keeps B's value under b, leaves C unbound and drops A. References to
// parameters taken before the text changed are no longer valid afterwards.
void Query::rescanParams()
{
    if (!paramsDirty_)
        return;
    Params fresh;
    for (const QString& name : textosTraduzidos().nomes(sql_.Text())) {
        Param& p = fresh.Add(name);
        if (const Param* old = params_.FindParam(name))
            p.Assign(*old);
    }
    params_ = std::move(fresh);
    paramsDirty_ = false;
}

// The function returned reads params_ when it is called, not when it is made, and does not scan
// the text itself: rescanParams must have run before. An unbound parameter raises an error here
// instead of going out as NULL.
std::function<values::Wire(const QString&, bool)> Query::paramBinder()
{
    return [this](const QString& name, bool untyped) {
        const Param* p = params_.FindParam(name);
        if (!p || !p->Bound())
            throw Error(QStringLiteral("Parâmetro '%1' sem valor:\n%2").arg(name, sql_.Text().trimmed()));
        return values::toServer(*p, untyped);
    };
}

Params& Query::ParamsList()
{
    rescanParams();
    return params_;
}

Param& Query::ParamByName(const QString& name) { return ParamsList().ParamByName(name); }

int Query::ParamCount() { return ParamsList().Count(); }

// Sends nothing to the server. The flag is handed to exec::run by Open and ExecSQL, and a change
// of the text clears it.
void Query::Prepare()
{
    rescanParams();
    prepared_ = true;
}

void Query::Open()
{
    if (state_ != dsInactive)
        return;
    // Fired before the text and the parameters are looked at, so a handler may still change the
    // SQL or set values for this opening.
    fire(BeforeOpen, *this);
    Database& db = resolve();
    rescanParams();
    // This local pointer keeps the translation alive for the whole run, even if something resets
    // translation_ meanwhile.
    const std::shared_ptr<const sql::Translation> translated = translation();
    const sql::Translation& tr = *translated;
    if (tr.steps.empty())
        throw Error(QStringLiteral("O comando SQL da consulta está vazio."));
    int rows = 0;
    // Reading behind needs one plain SELECT without row locks. A block, a routine call or a
    // locking SELECT runs whole even when fetchBehind_ is set.
    const bool behind = fetchBehind_ && !tr.block && tr.steps.size() == 1 && tr.steps.front().kind == sql::Step::Run
                     && cursorCarries(tr.steps.front().statement.text);
    exec::CursorPage page;
    exec::Result res = behind ? (page = exec::openCursor(db, tr.steps.front().statement, paramBinder(), kFirstRows)).rows
                              : exec::run(db, tr, paramBinder(), &rows, prepared_);
    // A statement without a result set, such as an UPDATE, has already run when this error is
    // raised. The query stays inactive with its former fields, as nothing of them has been touched
    // yet.
    if (!res || PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        throw Error(QStringLiteral("O comando não retorna registros:\n%1").arg(sql_.Text().trimmed()));

    countBytesRead(db, res.get());
    auto result = std::make_shared<Result>();
    result->chunks.push_back(res);
    const int columns = PQnfields(res.get());
    result->types.reserve(static_cast<size_t>(columns));
    // A column with the same name and type as in the last opening gets its old Field object back,
    // so pointers and handlers held from outside go on working. An object once taken is null in
    // previous, so a second column of the same name does not get it again.
    std::vector<std::unique_ptr<Field>> previous = std::move(fields_);
    fields_.clear();
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(PQfname(res.get(), c));
        const Oid oid = PQftype(res.get(), c);
        // A table's text column without a length is long text; text computed by an expression is
        // an ordinary string, as the ERP's server types it.
        const FieldType type = oid == 25 && PQftable(res.get(), c) != InvalidOid ? FieldType::Memo : db.fieldTypeOf(oid);
        const int mod = PQfmod(res.get(), c);
        // PostgreSQL stores a length limit as the length plus 4: varchar(30) has the modifier 34
        // and gives size 30. Without a limit the modifier is -1 and the size 0.
        const int size = type == FieldType::String && mod > 4 ? mod - 4 : 0;
        result->types.push_back(type);
        std::unique_ptr<Field> field;
        for (auto& f : previous) {
            if (f && f->name_.compare(name, Qt::CaseInsensitive) == 0 && f->type_ == type) {
                field = std::move(f);
                break;
            }
        }
        if (!field)
            field = std::make_unique<Field>(*this, c, name, type, size);
        field->index_ = c;
        field->name_ = name;
        field->size_ = size;
        // numeric(p,s) carries ((p << 16) | s) + 4; other columns and a bare numeric carry none.
        const bool numeric = PQftype(res.get(), c) == 1700 && mod >= 4;
        // Example: numeric(10,2) carries ((10 << 16) | 2) + 4 = 655366. Less 4 that is 655362,
        // whose upper part is the precision 10 and whose lower 16 bits are the scale 2.
        field->precision_ = numeric ? ((mod - 4) >> 16) & 0xffff : -1;
        field->decimals_ = numeric ? (mod - 4) & 0xffff : -1;
        fields_.push_back(std::move(field));
    }
    // Fields that no longer match a column are kept, not destroyed, so that a pointer still held
    // to one does not dangle.
    for (auto& f : previous)
        if (f)
            retired_.push_back(std::move(f));

    result_ = result;
    ++generation_;
    const int n = PQntuples(res.get());
    rows_.clear();
    rows_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The ids run on from one opening to the next, so a bookmark from an earlier opening finds
        // no row instead of a wrong one.
        rows_[static_cast<size_t>(i)].id = nextRowId_++;
        rows_[static_cast<size_t>(i)].source = i;
    }
    deleted_.clear();
    current_ = n > 0 ? 0 : -1;
    bof_ = true;
    eof_ = n == 0;
    state_ = dsBrowse;
    db.registerDataSet(this);
    // Started once the first rows and the state are in place, since the parts that follow are
    // appended to rows_, and before the notifications, so that a listener asking for RecordCount
    // already waits for the whole list.
    if (behind)
        startBehind(db, page);
    notifyState();
    notifyData(nullptr);
    fire(AfterOpen, *this);
    if (n > 0)
        fire(AfterScroll, *this);
}

// Drops an unposted buffer and unsent cached changes without writing them. BeforeClose runs while
// the rows can still be read. The Field objects stay, for the next Open to reuse.
void Query::Close()
{
    if (state_ == dsInactive)
        return;
    fire(BeforeClose, *this);
    // The remaining results must be taken off the connection before it can carry another command;
    // with keep false their rows are discarded.
    if (fetch_)
        readBehind(true, false);
    state_ = dsInactive;
    ++generation_;
    rows_.clear();
    deleted_.clear();
    buffer_.clear();
    bufferMarks_.clear();
    result_.reset();
    current_ = -1;
    bof_ = eof_ = true;
    if (database_)
        database_->unregisterDataSet(this);
    else if (Database* db = Database::byAlias(alias_))
        db->unregisterDataSet(this);
    notifyState();
    notifyData(nullptr);
    fire(AfterClose, *this);
}

// Leaves the dataset state and rows alone. rowsAffected_ becomes -1 when the run reports no count,
// and keeps its former value when the run throws.
void Query::ExecSQL()
{
    Database& db = resolve();
    rescanParams();
    const std::shared_ptr<const sql::Translation> translated = translation();
    const sql::Translation& tr = *translated;
    int rows = -1;
    exec::run(db, tr, paramBinder(), &rows, prepared_);
    rowsAffected_ = rows;
}

Field& Query::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw Error(QStringLiteral("Campo de índice %1 não existe.").arg(index));
    return *fields_[static_cast<size_t>(index)];
}

// When a result has two columns of the same name, the first is returned; the other is reached by
// index.
Field* Query::FindField(const QString& name) const
{
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Query::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name))
        return *f;
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

QStringList Query::FieldNames() const
{
    QStringList names;
    for (const auto& f : fields_)
        names << f->FieldName();
    return names;
}

// ---- values ---------------------------------------------------------------------------------

QVariant Query::sourceValue(const Row& source, int field) const
{
    // source counts within its own chunk, not within rows_. With 2000 rows in the first chunk, the
    // row at index 2005 is row 5 of chunk 1.
    PGresult* r = result_->chunks[static_cast<size_t>(source.chunk)].get();
    const int row = source.source;
    if (PQgetisnull(r, row, field))
        return {};
    const char* text = PQgetvalue(r, row, field);
    const int length = PQgetlength(r, row, field);
    const FieldType type = result_->types[static_cast<size_t>(field)];
    if (type != FieldType::DateTime)
        return values::fromServer(text, length, type);
    // The key is the text alone, without column or chunk: equal texts of date-time columns have
    // equal values. It points into the chunk's memory, which stays in place when more chunks are
    // added, as the vector moves only the pointers to it.
    const std::string_view key(text, static_cast<size_t>(length));
    auto found = result_->dateTimes.find(key);
    if (found == result_->dateTimes.end())
        found = result_->dateTimes.emplace(key, values::fromServer(text, length, type)).first;
    return found->second;
}

// A row with a Change is answered from it alone, because a Change holds a value for every column.
// For a row without one, the old and the current value are both the server's.
QVariant Query::rowValue(const Row& row, int field, bool old) const
{
    if (row.change)
        return (old ? row.change->old : row.change->cur)[static_cast<size_t>(field)];
    if (row.source < 0 || !result_)
        return {};
    return sourceValue(row, field);
}

// During an insert the new row is not in rows_ yet, so its values exist only in the buffer and
// current_ still points at the row that was current before.
QVariant Query::cell(int field) const
{
    if (state_ == dsEdit || state_ == dsInsert)
        return buffer_[static_cast<size_t>(field)];
    if (state_ == dsInactive || current_ < 0)
        return {};
    return rowValue(rows_[static_cast<size_t>(current_)], field, false);
}

// The buffer stands in for the current row during an edit. During an insert the indexes keep
// counting the rows already held, without the new one.
QVariant Query::cellAt(int row, int field) const
{
    if (state_ == dsInactive || row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    if (state_ == dsEdit && row == current_)
        return buffer_[static_cast<size_t>(field)];
    return rowValue(rows_[static_cast<size_t>(row)], field, false);
}

// Gives the server's text without conversion or copy. False means that the value has to be read
// through cell, because it is being edited, was changed or has no server row. The pointer holds as
// long as the result does; a NULL gives true with a null pointer and length 0.
bool Query::sourceCell(int field, const char** text, int* length) const
{
    if (state_ != dsBrowse || current_ < 0)
        return false;
    const Row& row = rows_[static_cast<size_t>(current_)];
    if (row.change || row.source < 0)
        return false;
    PGresult* r = result_->chunks[static_cast<size_t>(row.chunk)].get();
    if (PQgetisnull(r, row.source, field)) {
        *text = nullptr;
        *length = 0;
    } else {
        *text = PQgetvalue(r, row.source, field);
        *length = PQgetlength(r, row.source, field);
    }
    return true;
}

// Under cached updates this is the value from before the first unsent change, not the one from
// before the present edit.
QVariant Query::oldCell(int field) const
{
    if (state_ == dsInsert || state_ == dsInactive || current_ < 0)
        return {};
    return rowValue(rows_[static_cast<size_t>(current_)], field, true);
}

// Tells whether a field was assigned, not whether its value differs: setting the same value again
// marks it too.
bool Query::cellModified(int field) const
{
    if (state_ == dsEdit || state_ == dsInsert)
        return bufferMarks_[static_cast<size_t>(field)] != 0;
    if (state_ == dsInactive || current_ < 0)
        return false;
    const Row& row = rows_[static_cast<size_t>(current_)];
    return row.change && !row.change->marks.empty() && row.change->marks[static_cast<size_t>(field)] != 0;
}

// The value is in the buffer before OnChange runs, so the handler reads the new value and may set
// other fields from it. A failing conversion throws before anything is stored.
void Query::setCell(Field& field, const QVariant& value)
{
    if (state_ != dsEdit && state_ != dsInsert)
        notEditing();
    QVariant v = values::coerce(value, field.DataType());
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant(); // an empty text is NULL, as on the ERP's server
    const size_t i = static_cast<size_t>(field.Index());
    buffer_[i] = v;
    bufferMarks_[i] = 1;
    if (field.OnChange)
        field.OnChange(field);
    notifyData(&field);
}

// ---- navigation -----------------------------------------------------------------------------

void Query::requireActive() const
{
    if (state_ == dsInactive)
        throw Error(QStringLiteral("A consulta não está aberta."));
}

// Leaving a row posts its pending edit. If Post throws, the move that asked for it does not happen
// and the row stays in editing.
void Query::checkBrowseMode()
{
    requireActive();
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
}

void Query::setPositionFlags()
{
    if (rows_.empty()) {
        current_ = -1;
        bof_ = eof_ = true;
    }
}

// BeforeScroll comes before current_ changes, so a handler that throws keeps the position.
void Query::moveTo(int row, bool fireScroll)
{
    if (fireScroll)
        fire(BeforeScroll, *this);
    current_ = row;
    if (fireScroll) {
        notifyScroll();
        fire(AfterScroll, *this);
    }
}

void Query::First()
{
    checkBrowseMode();
    moveTo(rows_.empty() ? -1 : 0, true);
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::Last()
{
    checkBrowseMode();
    // The last row is known only once the whole list is here. For an empty list the index below
    // works out as -1, which means no current row.
    fetchRest();
    moveTo(static_cast<int>(rows_.size()) - 1, true);
    eof_ = true;
    bof_ = rows_.empty();
}

// Moves as far as there are rows and returns the distance really moved. With 10 rows, at index 7,
// MoveBy(5) aims at 12, stops at 9, sets eof_ and returns 2. A further Next returns 0, fires no
// scroll events and sets eof_ again, which is what ends a loop over the rows.
int Query::MoveBy(int distance)
{
    checkBrowseMode();
    // Waits for the rest only when the target lies beyond the rows held, so stepping through the
    // first screen is not delayed.
    if (distance > 0 && current_ + distance >= static_cast<int>(rows_.size()))
        fetchRest();
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return 0;
    }
    const int last = static_cast<int>(rows_.size()) - 1;
    int target = current_ + distance;
    bof_ = eof_ = false;
    if (target > last) {
        target = last;
        eof_ = true;
    }
    if (target < 0) {
        target = 0;
        bof_ = true;
    }
    const int moved = target - current_;
    if (moved != 0)
        moveTo(target, true);
    return moved;
}

void Query::Next() { MoveBy(1); }
void Query::Prior() { MoveBy(-1); }

// Record numbers start at 1, indexes at 0. A number outside the list is ignored without an error,
// though a pending edit has been posted by then.
void Query::setRecNo(int recNo)
{
    checkBrowseMode();
    // A row among those held needs no wait for the rest.
    if (recNo < 1 || (recNo > RowsFetched() && recNo > RecordCount()))
        return;
    bof_ = eof_ = false;
    moveTo(recNo - 1, true);
}

// A list is spread over the fields only when several are named; with one field it is passed on as
// a single value. Several fields with one plain value end in the count error of the other
// overload.
bool Query::Locate(const QString& fieldNames, const QVariant& value, LocateOptions options)
{
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.size() > 1 && value.typeId() == QMetaType::QVariantList)
        return Locate(fieldNames, value.toList(), options);
    return Locate(fieldNames, QVariantList{value}, options);
}

bool Query::Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options)
{
    checkBrowseMode();
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw Error(QStringLiteral("Locate: %1 campos para %2 valores.").arg(names.size()).arg(values.size()));
    std::vector<int> columns;
    std::vector<QVariant> wanted;
    // The wanted values are converted once, before the search, to the type of their field, so that
    // the rows compare like with like.
    for (qsizetype i = 0; i < names.size(); ++i) {
        Field& f = FieldByName(names[i].trimmed());
        columns.push_back(f.Index());
        QVariant v = values[i];
        if (isText(f.DataType()) || v.isNull())
            wanted.push_back(v.isNull() ? QVariant() : QVariant(values::toText(v)));
        else
            wanted.push_back(values::coerce(v, f.DataType()));
    }
    // The first match among the rows held is the first of all; the rest is waited for only when
    // none of them matches.
    for (size_t r = 0; r < rows_.size() || (fetchRest() && r < rows_.size()); ++r) {
        bool match = true;
        for (size_t k = 0; k < columns.size() && match; ++k) {
            const QVariant have = rowValue(rows_[r], columns[k], false);
            const QVariant& want = wanted[k];
            // Unlike SQL, a null wanted value finds a row whose field is null. partialKey and
            // caseInsensitive apply to text fields: with partialKey "AB" finds "ABC", while other
            // types must be equal.
            if (want.isNull() || have.isNull()) {
                match = want.isNull() && have.isNull();
            } else if (isText(fields_[static_cast<size_t>(columns[k])]->DataType())) {
                const QString h = have.toString(), w = want.toString();
                const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                match = options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                match = have == want;
            }
        }
        if (match) {
            bof_ = eof_ = false;
            moveTo(static_cast<int>(r), true);
            return true;
        }
    }
    // Without a match the current row and the flags stay as they were, but the whole list has been
    // read.
    return false;
}

// The id stays with its row when rows are inserted or deleted before it, which an index would not.
// 0 stands for no row.
Bookmark Query::GetBookmark() const
{
    if (state_ == dsInactive || current_ < 0)
        return 0;
    return rows_[static_cast<size_t>(current_)].id;
}

bool Query::BookmarkValid(Bookmark bookmark) const
{
    if (bookmark == 0)
        return false;
    for (size_t i = 0; i < rows_.size() || (fetchRest() && i < rows_.size()); ++i)
        if (rows_[i].id == bookmark)
            return true;
    return false;
}

void Query::GotoBookmark(Bookmark bookmark)
{
    checkBrowseMode();
    for (size_t i = 0; i < rows_.size() || (fetchRest() && i < rows_.size()); ++i) {
        if (rows_[i].id == bookmark) {
            bof_ = eof_ = false;
            moveTo(static_cast<int>(i), true);
            return;
        }
    }
    throw Error(QStringLiteral("Registro não encontrado (marcador inválido)."));
}

// ---- states ---------------------------------------------------------------------------------

void Query::Edit()
{
    requireActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // With no row to edit, Edit starts an insert, so a caller must be ready for either state.
    if (rows_.empty()) {
        Insert();
        return;
    }
    fire(BeforeEdit, *this);
    // The edit works on a copy of the row's values; the row itself is untouched until Post, so
    // Cancel only has to drop the copy.
    const size_t n = fields_.size();
    buffer_.resize(n);
    for (size_t f = 0; f < n; ++f)
        buffer_[f] = rowValue(rows_[static_cast<size_t>(current_)], static_cast<int>(f), false);
    bufferMarks_.assign(n, 0);
    state_ = dsEdit;
    notifyState();
    fire(AfterEdit, *this);
}

void Query::Insert() { insertRow(false); }
void Query::Append() { insertRow(true); }

// Prepares a new row in the buffer alone; it enters rows_ at Post. current_ does not move, so
// Cancel returns to the row that was current.
void Query::insertRow(bool append)
{
    checkBrowseMode();
    if (append)
        fetchRest();
    fire(BeforeInsert, *this);
    fire(BeforeScroll, *this);
    buffer_.assign(fields_.size(), QVariant());
    bufferMarks_.assign(fields_.size(), 0);
    // The new row goes before the current one, or at the end for Append.
    insertAt_ = append ? static_cast<int>(rows_.size()) : std::max(current_, 0);
    // The state is set before OnNewRecord, because setCell refuses values outside edit and insert.
    // If the handler throws, the dataset goes back to browse and no row is added.
    state_ = dsInsert;
    try {
        fire(OnNewRecord, *this);
    } catch (...) {
        state_ = dsBrowse;
        throw;
    }
    notifyState();
    notifyData(nullptr);
    fire(AfterInsert, *this);
    fire(AfterScroll, *this);
}

void Query::Post()
{
    requireActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // Runs while the state is still edit or insert, so a handler can complete or correct fields,
    // or throw to refuse the post.
    fire(BeforePost, *this);
    const bool inserting = state_ == dsInsert;
    Row row;
    int index = current_;
    if (inserting) {
        row.id = nextRowId_++;
        row.change = std::make_shared<Change>();
        row.change->old.assign(fields_.size(), QVariant());
        row.change->status = UpdateStatus::Inserted;
        index = std::clamp(insertAt_, 0, static_cast<int>(rows_.size()));
    } else {
        row = rows_[static_cast<size_t>(current_)];
        bool changed = false;
        for (size_t f = 0; f < fields_.size(); ++f)
            changed = changed || !sameValue(buffer_[f], rowValue(row, static_cast<int>(f), false));
        // An edit that left every value as it was writes nothing and makes no pending change, even
        // if fields were assigned; AfterPost still fires.
        if (!changed) {
            state_ = dsBrowse;
            buffer_.clear();
            notifyState();
            fire(AfterPost, *this);
            return;
        }
        // Works on a copy, so the row in rows_ keeps its former Change if the write below fails.
        // The old values are taken at the first change and kept through later ones.
        auto change = std::make_shared<Change>();
        if (row.change) {
            *change = *row.change;
        } else {
            change->old.resize(fields_.size());
            for (size_t f = 0; f < fields_.size(); ++f)
                change->old[f] = rowValue(row, static_cast<int>(f), false);
        }
        // A row inserted and not yet sent stays Inserted when edited again, so ApplyUpdates sends
        // one INSERT with its latest values and no UPDATE.
        if (change->status == UpdateStatus::Unmodified)
            change->status = UpdateStatus::Modified;
        row.change = change;
    }
    row.change->cur = buffer_;
    if (row.change->marks.empty())
        row.change->marks.assign(fields_.size(), 0);
    for (size_t f = 0; f < bufferMarks_.size(); ++f)
        row.change->marks[f] = row.change->marks[f] || bufferMarks_[f];
    row.change->seq = ++changeSeq_;

    // A failing write throws out of Post before rows_, the state or the buffer change: the user's
    // values are still there to correct and post again.
    if (!cachedUpdates_) {
        // Written at once through the update object (when there is one); the values are then the
        // row's old values.
        if (updateObject_)
            writeRow(inserting ? UpdateKind::Insert : UpdateKind::Modify, row);
        row.change->old = row.change->cur;
        row.change->status = UpdateStatus::Unmodified;
        row.change->marks.clear();
    }
    if (inserting) {
        rows_.insert(rows_.begin() + index, row);
        current_ = index;
    } else {
        rows_[static_cast<size_t>(current_)] = row;
    }
    bof_ = eof_ = false;
    state_ = dsBrowse;
    buffer_.clear();
    bufferMarks_.clear();
    notifyState();
    notifyData(nullptr);
    fire(AfterPost, *this);
}

// A cancelled insert needs no removal, since its row never entered rows_.
void Query::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    fire(BeforeCancel, *this);
    state_ = dsBrowse;
    buffer_.clear();
    bufferMarks_.clear();
    setPositionFlags();
    notifyState();
    notifyData(nullptr);
    fire(AfterCancel, *this);
}

void Query::Delete()
{
    requireActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (state_ == dsEdit)
        Cancel();
    if (rows_.empty())
        throw Error(QStringLiteral("Não há registro para excluir."));
    fire(BeforeDelete, *this);
    Row row = rows_[static_cast<size_t>(current_)];
    // A row that was inserted under cached updates and never sent simply disappears: the server
    // does not know it, so there is nothing to delete there.
    const bool pendingInsert = row.change && row.change->status == UpdateStatus::Inserted;
    if (!cachedUpdates_) {
        // Written before the row leaves rows_, so a failed DELETE leaves the list as it was.
        if (updateObject_)
            writeRow(UpdateKind::Delete, row);
    } else if (!pendingInsert) {
        auto change = std::make_shared<Change>();
        if (row.change) {
            *change = *row.change;
        } else {
            change->old.resize(fields_.size());
            for (size_t f = 0; f < fields_.size(); ++f)
                change->old[f] = rowValue(row, static_cast<int>(f), false);
            change->cur = change->old;
        }
        change->status = UpdateStatus::Deleted;
        change->seq = ++changeSeq_;
        row.change = change;
        // The index is stored with the row for CancelUpdates to put it back. It counts the rows as
        // they stand at this moment, after earlier deletions.
        deleted_.emplace_back(current_, row);
    }
    rows_.erase(rows_.begin() + current_);
    // The following row moves into the place of the deleted one. After the last row is deleted the
    // position steps back: of 5 rows, deleting index 4 leaves index 3. An empty list gives -1.
    if (current_ >= static_cast<int>(rows_.size()))
        current_ = static_cast<int>(rows_.size()) - 1;
    bof_ = false;
    eof_ = rows_.empty();
    setPositionFlags();
    notifyData(nullptr);
    fire(AfterDelete, *this);
    if (!rows_.empty())
        fire(AfterScroll, *this);
}

// Runs the statement again with the present parameter values and returns to the same record
// number, which may hold another row by then. Unsent cached changes are lost in Close; a pending
// edit is posted first.
void Query::Refresh()
{
    requireActive();
    checkBrowseMode();
    const int recNo = RecNo();
    Close();
    Open();
    if (recNo > 1 && (recNo <= RowsFetched() || recNo <= RecordCount()))
        setRecNo(recNo);
}

// ---- cached updates -------------------------------------------------------------------------

void Query::setCachedUpdates(bool cached)
{
    if (cached == cachedUpdates_)
        return;
    // Changes not sent yet are undone when caching is turned off, since later posts are written
    // directly and nothing would send the earlier ones.
    if (!cached && UpdatesPending())
        CancelUpdates();
    cachedUpdates_ = cached;
}

// Does not wait for the rest of a list: rows not read yet cannot have been changed. An edit not
// posted yet does not count.
bool Query::UpdatesPending() const
{
    if (!deleted_.empty())
        return true;
    for (const Row& r : rows_)
        if (r.change && r.change->status != UpdateStatus::Unmodified)
            return true;
    return false;
}

UpdateStatus Query::RowUpdateStatus() const
{
    if (state_ == dsInactive || current_ < 0)
        return UpdateStatus::Unmodified;
    const Row& r = rows_[static_cast<size_t>(current_)];
    return r.change ? r.change->status : UpdateStatus::Unmodified;
}

void Query::writeRow(UpdateKind kind, const Row& row)
{
    if (!updateObject_)
        throw Error(QStringLiteral("A consulta não tem comandos de atualização."));
    const QString text = updateObject_->SQL(kind).Text();
    const sql::Translation tr = sql::translate(text);
    if (tr.steps.empty())
        return; // a comment-only statement writes nothing
    const exec::Binder bind = [&](const QString& name, bool untyped) {
        bool old = false;
        // :CODE takes the current value of the field CODE and :OLD_CODE its old one, the usual key
        // of an UPDATE's WHERE. The full name is tried first, so a column really called OLD_CODE
        // wins over the prefix.
        Field* f = FindField(name);
        if (!f && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            f = FindField(name.mid(4));
            old = true;
        }
        if (!f)
            throw Error(QStringLiteral("Campo '%1' não encontrado para o comando de atualização:\n%2")
                            .arg(name, text.trimmed()));
        Param p(name);
        // The type is set twice on purpose: setValue changes it to the one it reads from a
        // non-null variant, and the second call restores the field's own.
        p.setDataType(f->DataType());
        p.setValue(rowValue(row, f->Index(), old));
        p.setDataType(f->DataType());
        return values::toServer(p, untyped);
    };
    int rows = -1;
    exec::run(resolve(), tr, bind, &rows);
    // No row touched means that the row is no longer there as it was read, for instance changed or
    // deleted by another user. Blocks and other statements are not judged by their count.
    if (!tr.block && rows == 0) {
        const QString verb = sql::firstWord(text);
        if (verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE"))
            throw Error(QStringLiteral("Falha na atualização: o registro não foi encontrado.\n%1").arg(text.trimmed()));
    }
}

void Query::ApplyUpdates()
{
    requireActive();
    checkBrowseMode();
    std::vector<const Row*> pending;
    for (const auto& d : deleted_)
        pending.push_back(&d.second);
    for (const Row& r : rows_)
        if (r.change && r.change->status != UpdateStatus::Unmodified)
            pending.push_back(&r);
    // Replays the changes in the order they were made. If a row with key 7 is deleted and a new
    // one with key 7 inserted, the DELETE has to go first or the key would collide.
    std::sort(pending.begin(), pending.end(),
              [](const Row* a, const Row* b) { return a->change->seq < b->change->seq; });
    for (const Row* r : pending) {
        const UpdateStatus s = r->change->status;
        // The statuses are left as they are: after a failure and a rollback, ApplyUpdates can send
        // the whole set again. Once the writes stand, CommitUpdates must clear them, or the next
        // call would repeat them.
        writeRow(s == UpdateStatus::Inserted ? UpdateKind::Insert
                 : s == UpdateStatus::Deleted ? UpdateKind::Delete
                                              : UpdateKind::Modify,
                 *r);
    }
}

// Takes the values from the caller in column order and reads nothing from the server; columns past
// the end of the list keep their value. They become the row's old values too, so a modified row is
// no longer pending. A row still to be inserted keeps that status.
void Query::RefreshCurrentRow(const QVariantList& values)
{
    checkBrowseMode();
    if (current_ < 0)
        return;
    Row& row = rows_[static_cast<size_t>(current_)];
    auto change = std::make_shared<Change>();
    if (row.change)
        *change = *row.change;
    change->cur.resize(fields_.size());
    for (size_t f = 0; f < fields_.size(); ++f)
        change->cur[f] = static_cast<qsizetype>(f) < values.size()
                           ? values::coerce(values[static_cast<qsizetype>(f)], fields_[f]->DataType())
                           : rowValue(row, static_cast<int>(f), false);
    if (change->status != UpdateStatus::Inserted) {
        change->old = change->cur;
        change->status = UpdateStatus::Unmodified;
        change->marks.clear();
    }
    row.change = change;
    notifyData(nullptr);
}

// Writes nothing: it declares the present values to be the server's and forgets the deleted rows,
// so it belongs after a successful ApplyUpdates.
void Query::CommitUpdates()
{
    deleted_.clear();
    for (Row& r : rows_) {
        if (r.change && r.change->status != UpdateStatus::Unmodified) {
            auto change = std::make_shared<Change>(*r.change);
            change->old = change->cur;
            change->status = UpdateStatus::Unmodified;
            change->marks.clear();
            r.change = change;
        }
    }
}

void Query::CancelUpdates()
{
    if (state_ == dsEdit || state_ == dsInsert)
        Cancel();
    std::vector<Row> kept;
    kept.reserve(rows_.size());
    int currentKept = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row r = rows_[i];
        if (r.change && r.change->status == UpdateStatus::Inserted)
            continue;
        if (r.change && r.change->status == UpdateStatus::Modified) {
            auto change = std::make_shared<Change>(*r.change);
            change->cur = change->old;
            change->status = UpdateStatus::Unmodified;
            change->marks.clear();
            r.change = change;
        }
        // Remembers the last kept row at or before the current one. If the current row was itself
        // an unsent insert, the position falls back to the row kept before it.
        if (static_cast<int>(i) <= current_)
            currentKept = static_cast<int>(kept.size());
        kept.push_back(r);
    }
    // The latest deletion is undone first, so that each index fits again. From A B C, deleting B
    // and then C records index 1 twice; going backwards gives A C and then A B C, while going
    // forwards would give A C B.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        Row r = it->second;
        r.change = std::make_shared<Change>(*r.change);
        r.change->cur = r.change->old;
        r.change->status = UpdateStatus::Unmodified;
        r.change->marks.clear();
        // The unsent inserts are gone from kept, so a recorded index may lie past its end.
        const int at = std::min(it->first, static_cast<int>(kept.size()));
        kept.insert(kept.begin() + at, r);
    }
    deleted_.clear();
    rows_ = std::move(kept);
    current_ = rows_.empty() ? -1 : std::max(0, std::min(currentKept, static_cast<int>(rows_.size()) - 1));
    bof_ = eof_ = rows_.empty();
    notifyData(nullptr);
}

// ---- rows read behind the first ones ---------------------------------------------------------

int Query::RecordCount() const
{
    fetchRest();
    return static_cast<int>(rows_.size());
}

void Query::FetchAll() { fetchRest(); }

// Returns true only when the wait brought new rows, which lets a search loop go on with them. The
// next call returns false at once, because fetch_ is null by then. It is const for readers such as
// RecordCount, although it fills rows_.
bool Query::fetchRest() const
{
    if (!fetch_)
        return false;
    const size_t before = rows_.size();
    const_cast<Query*>(this)->readBehind(true);
    return rows_.size() != before;
}

// Asks for the rows after the first page and returns without waiting for them. A failure here is
// signalled, not thrown, since the first rows are already usable.
void Query::startBehind(Database& db, const exec::CursorPage& page)
{
    try {
        if (!exec::sendRest(db, page))
            return;
    } catch (const Error& e) {
        emit fetchFailed(e.message(), e.technicalDetail());
        return;
    }
    auto fetch = std::make_unique<Fetch>();
    fetch->db = &db;
    fetch->conn = db.handle();
    fetch->page = page;
    fetch->notifier = std::make_unique<QSocketNotifier>(PQsocket(fetch->conn), QSocketNotifier::Read);
    // Runs from the event loop when data reaches the connection's socket. Exceptions are caught
    // here because Qt does not let them pass through its event handling.
    connect(fetch->notifier.get(), &QSocketNotifier::activated, this, [this] {
        try {
            readBehind(false);
        } catch (const std::exception& e) {
            qWarning("Reading the rest of a list failed: %s", e.what());
        }
    });
    // The other way to the end of the read: this one waits for the whole rest, so that the
    // connection can be freed without going through the event loop.
    exec::setPendingFetch(fetch->conn, [this] { readBehind(true); });
    fetch_ = std::move(fetch);
}

// Takes the results that have come (wait false) or blocks until the last one (wait true). With
// keep false the rows are thrown away, but the results are still read to the end, as libpq demands
// before the next command.
void Query::readBehind(bool wait, bool keep)
{
    if (!fetch_)
        return;
    Fetch& f = *fetch_;
    if (!wait && !PQconsumeInput(f.conn)) {
        f.error = QString::fromUtf8(PQerrorMessage(f.conn)).trimmed();
        wait = true; // what is left (an error) is read at once
    }
    std::vector<exec::Result> arrived;
    bool done = false;
    // While PQisBusy is false, PQgetResult returns without blocking. Its null result marks the end
    // of the command, and only then is the read over.
    while (wait || !PQisBusy(f.conn)) {
        PGresult* r = PQgetResult(f.conn);
        if (!r) {
            done = true;
            break;
        }
        exec::Result result(r, &PQclear);
        const ExecStatusType status = PQresultStatus(r);
        // Empty row sets are left out, and commands that return no rows pass silently. Of several
        // errors the first is kept, as the later ones are often just its consequences.
        if (status == PGRES_TUPLES_OK) {
            if (keep && PQntuples(r) > 0)
                arrived.push_back(result);
        } else if (status != PGRES_COMMAND_OK && f.error.isEmpty()) {
            const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            f.error = QString::fromUtf8(primary ? primary : PQerrorMessage(f.conn)).trimmed();
            f.detail = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
    }
    // Taken out now because fetch_.reset() below destroys the object that f refers to.
    Database& db = *f.db;
    QString error, detail;
    exec::CursorPage page;
    if (done) {
        // Over before anything is told, so that whoever hears of it finds the session free.
        exec::clearPendingFetch(f.conn);
        f.notifier->setEnabled(false);
        // This code may be running inside the notifier's own signal, so the notifier is destroyed
        // later by the event loop and not here.
        f.notifier.release()->deleteLater();
        error = f.error;
        detail = f.detail;
        page = f.page;
        fetch_.reset();
        if (!error.isEmpty())
            exec::endFailedRest(db, page);
    }
    if (!arrived.empty() && result_) {
        // Rows go on at the end, so indexes and ids already handed out stay true. Listeners are
        // told the first new index and the count.
        const int first = static_cast<int>(rows_.size());
        for (const exec::Result& part : arrived) {
            countBytesRead(db, part.get());
            const int chunk = static_cast<int>(result_->chunks.size());
            result_->chunks.push_back(part);
            const int n = PQntuples(part.get());
            rows_.reserve(rows_.size() + static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                Row row;
                row.id = nextRowId_++;
                row.source = i;
                row.chunk = chunk;
                rows_.push_back(std::move(row));
            }
        }
        if (ControlsDisabled())
            pendingNotify_ = true;
        else
            emit rowsAppended(first, static_cast<int>(rows_.size()) - first);
    }
    // Rows that arrived before the failure stay in the list; the signal is what tells that it is
    // incomplete.
    if (!error.isEmpty()) {
        qWarning("Reading the rest of a list failed: %s", qPrintable(error));
        emit fetchFailed(QStringLiteral("Erro ao ler o restante dos registros: %1").arg(error), detail);
    }
}

// ---- linked controls ------------------------------------------------------------------------

void Query::EnableControls()
{
    // Calls nest: with two disables, the second enable is the one that notifies. However many
    // changes came between, listeners get one stateChanged and one dataChanged, and nothing if
    // there were none.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0 && pendingNotify_) {
        pendingNotify_ = false;
        emit stateChanged();
        emit dataChanged(nullptr);
    }
}

void Query::notifyScroll()
{
    if (ControlsDisabled())
        pendingNotify_ = true;
    else
        emit scrolled();
}

void Query::notifyState()
{
    if (ControlsDisabled())
        pendingNotify_ = true;
    else
        emit stateChanged();
}

void Query::notifyData(Field* field)
{
    if (ControlsDisabled())
        pendingNotify_ = true;
    else
        emit dataChanged(field);
}

namespace {

// What of the queries can go together: single statements on one database whose parameters all
// have values; the translations stay with the caller while the items are sent.
struct Juntas {
    // Each item points at a Statement inside the translation of the same index in traducoes, so
    // the two lists must live together.
    std::vector<exec::Item> items;
    std::vector<std::shared_ptr<const sql::Translation>> traducoes;
    Database* db = nullptr;
};

// Picks the queries whose statement can go out before their own Open. The first one that qualifies
// fixes the database, and queries on another are left to open by themselves.
Juntas juntasDe(const QList<Query*>& queries)
{
    Juntas j;
    for (Query* q : queries) {
        // A list read behind its first rows reads them through a cursor of its own.
        if (!q || q->Active() || q->FetchBehind())
            continue;
        try {
            Database& d = q->database();
            if (j.db && j.db != &d)
                continue;
            std::shared_ptr<const sql::Translation> tr = textosTraduzidos().traducao(q->SQL().Text());
            const sql::Statement* instrucao = sql::singleStatement(*tr);
            if (!instrucao)
                continue;
            Params& params = q->ParamsList();
            bool completos = true;
            for (const QString& nome : instrucao->params) {
                const Param* p = params.FindParam(nome);
                completos = completos && p && p->Bound();
            }
            if (!completos)
                continue;
            j.db = &d;
            // The binder refers to the query's own parameter list, so the query must stay alive
            // with its text unchanged until the items are sent. The lookup cannot give null, as
            // each name was checked above.
            j.items.push_back({instrucao, [&params](const QString& nome, bool untyped) {
                                   return values::toServer(*params.FindParam(nome), untyped);
                               }});
            j.traducoes.push_back(std::move(tr));
        } catch (const Error&) {
            continue; // its own Open or ExecSQL says what is wrong
        }
    }
    return j;
}

} // namespace

SentTogether::SentTogether(const QList<Query*>& queries)
{
    const Juntas j = juntasDe(queries);
    // A single statement gains nothing from going ahead and is left to its own Open.
    if (j.db && j.items.size() > 1)
        exec::runAhead(*j.db, j.items);
}

SentTogether::~SentTogether() { exec::forgetAhead(false); }

struct ReadsAhead::Collected {
    std::vector<exec::CollectedRead> reads;
};

ReadsAhead::ReadsAhead() : collected_(std::make_unique<Collected>()) {}

ReadsAhead::~ReadsAhead() { exec::forgetAhead(); }

// Runs the part with collection switched on, so that exec notes its reads instead of sending them.
// The guard switches it off again however the part ends, or later statements would be collected as
// well.
void ReadsAhead::collect(const std::function<void()>& part)
{
    exec::setCollection(&collected_->reads);
    auto fim = qScopeGuard([] { exec::setCollection(nullptr); });
    try {
        part();
    } catch (const exec::Collected&) {
        // stopped at a read not sent yet (collected) or at a statement that may write
    } catch (...) {
        // its step meets the error
    }
}

bool ReadsAhead::send()
{
    if (collected_->reads.empty())
        return false;
    // The list is emptied before the reads run, so the next collect starts anew. A false return
    // tells the caller that the last collect found nothing to send.
    const std::vector<exec::CollectedRead> reads = std::move(collected_->reads);
    collected_->reads.clear();
    exec::runCollected(reads);
    return true;
}

// Opens a second, temporary query with the same text and values, leaving the state and position of
// the original alone. The copy ends with this function, so opened must take what it needs from the
// rows while it runs.
void OpenCopy(Query& query, const std::function<void(Query&)>& values, const std::function<void(Query&)>& opened)
{
    Query copia;
    if (query.DatabaseName().isEmpty())
        copia.setDatabase(&query.database());
    else
        copia.setDatabaseName(query.DatabaseName());
    // The text comes first, because the copy's parameters are made from it. Unbound ones stay
    // unbound, and Open fails unless the values function or BeforeOpen sets them.
    copia.SQL().setText(query.SQL().Text());
    const Params& de = query.ParamsList();
    for (int i = 0; i < de.Count(); ++i)
        if (de[i].Bound())
            copia.ParamByName(de[i].Name()).Assign(de[i]);
    copia.BeforeOpen = query.BeforeOpen;
    // Runs after the parameters are copied, so what it sets replaces the original's values.
    if (values)
        values(copia);
    copia.Open();
    if (opened)
        opened(copia);
}

void OpenTogether(const QList<Query*>& queries)
{
    // Each query opens as usual and takes its statement's result sent ahead (a query whose
    // statement or values changed on the way, as in its BeforeOpen, sends its own).
    const SentTogether juntas(queries);
    // An error in one query leaves the ones after it unopened; the ones before stay open.
    for (Query* q : queries)
        if (q)
            q->Open();
}

} // namespace cg
