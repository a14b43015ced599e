#pragma once
// A statement on a database, with the behaviour the windows build on: SQL as lines, named
// parameters, a result of rows with fields found by name without regard to case, navigation,
// bookmarks, Locate, edit states with events, and cached updates written through an UpdateSQL.
//
// Parameters are written :NAME (letters of any language, digits, "_"; or a quoted :"Any Name").
// A repeated name is one parameter. "::" stands for a literal colon (so a PostgreSQL cast is
// written CAST(x AS t) or x::::t). Text in quotes, double quotes, dollar quotes and comments is
// never scanned.
// Oracle forms of the ERP's statements are adapted to PostgreSQL before they are sent (see
// OracleSql.h). Inside an open transaction every statement runs under a savepoint, so a failed
// statement fails alone and the transaction stays usable.
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/SqlLines.h"
#include "platform/db/UpdateSQL.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace cg {

class Database;
namespace values {
struct Wire;
}
namespace sql {
struct Translation;
}
namespace exec {
struct CursorPage;
}

enum DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct LocateOptions {
    bool caseInsensitive = false; // loCaseInsensitive
    bool partialKey = false;      // loPartialKey: text values match at the start
};
constexpr LocateOptions loNone{};
constexpr LocateOptions loCaseInsensitive{true, false};
constexpr LocateOptions loPartialKey{false, true};
constexpr LocateOptions loCaseInsensitivePartialKey{true, true};

// Identifies a row for as long as the query stays open (0 = none).
using Bookmark = quint64;

class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // The alias of the database (resolved when the query runs) or a database directly.
    QString DatabaseName() const { return alias_; }
    void setDatabaseName(const QString& alias);
    void setDatabase(Database* database);
    Database& database() const;

    // Changing the SQL closes the query; parameters of the same name keep their values.
    SqlLines& SQL() { return sql_; }
    const SqlLines& SQL() const { return sql_; }

    Params& ParamsList();
    Param& ParamByName(const QString& name);
    int ParamCount();

    // Prepare keeps the statement prepared on the session for the Opens and ExecSQLs that follow
    // while the SQL stays the same (a list opened again and again is neither parsed nor described
    // by the server each time); changing the SQL or UnPrepare ends it.
    void Prepare();
    void UnPrepare() { prepared_ = false; }
    bool Prepared() const { return prepared_; }
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    // Runs a statement that returns no rows. A statement made only of comments is not sent.
    void ExecSQL();
    // Rows changed by the last ExecSQL (-1 when nothing was sent).
    int RowsAffected() const { return rowsAffected_; }

    // Fields of the open result, in select order.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const;
    Field* FindField(const QString& name) const;
    // Throws cg::Error naming the field when the result has none of that name.
    Field& FieldByName(const QString& name) const;
    QStringList FieldNames() const;
    QVariant FieldValues(const QString& name) const { return FieldByName(name).Value(); }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rows_.empty(); }
    // Every row of the result (waits for the rows still being read behind, see setFetchBehind).
    int RecordCount() const;
    // 1-based number of the current row, 0 when none; setting it moves there.
    int RecNo() const { return current_ < 0 ? 0 : current_ + 1; }
    // In insert state: the 1-based number the new row takes when posted.
    int InsertRecNo() const { return insertAt_ + 1; }
    void setRecNo(int recNo);
    // Reading a row by its number without moving there (no scroll events, linked controls not
    // told): see Field::ValueAt. A generation that changes whenever the row set is replaced (open,
    // close), so a reader can tell a new result from the same rows changed in place.
    quint64 RowSetGeneration() const { return generation_; }

    // Moves to the first row whose fields ("A;B;C") hold the values; false leaves the row as is.
    bool Locate(const QString& fieldNames, const QVariant& value, LocateOptions options = {});
    bool Locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {});

    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark bookmark) const;
    void GotoBookmark(Bookmark bookmark);
    void FreeBookmark(Bookmark) {}

    // States.
    DataSetState State() const { return state_; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Closes and opens again, back on the same row number when possible.
    void Refresh();

    // For a list's main query, set before Open: Open reads the first rows through a cursor, in
    // one round trip, and the rest is read behind them, without waiting, and appended as it
    // arrives (rowsAppended). Whatever needs every row waits for the rest first: RecordCount,
    // Last, moving or setting RecNo past the rows held, a Locate or a bookmark not found among
    // them, Append, Close, Refresh and any other statement on the same session; so once the rows
    // are in, everything behaves as after a plain Open. A statement the cursor cannot carry (a
    // block, one that is not a plain SELECT) opens as usual.
    void setFetchBehind(bool on) { fetchBehind_ = on; }
    bool FetchBehind() const { return fetchBehind_; }
    // The rest of the rows is still being read.
    bool Fetching() const { return fetch_ != nullptr; }
    // The rows held so far, without waiting for the rest.
    int RowsFetched() const { return static_cast<int>(rows_.size()); }
    // Waits for the rest of the rows now.
    void FetchAll();

    // Cached updates: posted and deleted rows are kept until ApplyUpdates writes them through the
    // update object; CommitUpdates then forgets them, CancelUpdates takes them back. Without cached
    // updates a posted or deleted row is written at once when an update object is set.
    bool CachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool cached);
    UpdateSQL* UpdateObject() const { return updateObject_; }
    void setUpdateObject(UpdateSQL* update) { updateObject_ = update; }
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    bool UpdatesPending() const;
    UpdateStatus RowUpdateStatus() const;
    // Takes the values (by field position; fewer leave the rest) as the current row as the server
    // now holds it: the row shows them and has nothing left to write, while the pending changes of
    // other rows stay. A row inserted here and not yet written stays to be inserted.
    void RefreshCurrentRow(const QVariantList& values);

    // Controls linked to the query stop following it while disabled (nested).
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return controlsDisabled_ > 0; }

    // Events. A handler may throw cg::Abort to cancel the action (before-events) silently.
    using Event = std::function<void(Query&)>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord;

signals:
    // For linked controls; not emitted while controls are disabled (one dataChanged(nullptr)
    // follows EnableControls).
    void stateChanged();
    void scrolled();
    void dataChanged(cg::Field* field); // nullptr: the whole row or the row set changed
    // Rows read behind the first ones were added at the end (0-based number of the first, count);
    // while controls are disabled, the dataChanged(nullptr) of EnableControls tells instead.
    void rowsAppended(int first, int count);
    // Reading the rest of the rows failed: the rows held so far stay and the query stays open.
    void fetchFailed(const QString& message, const QString& detail);

private:
    friend class Field;
    struct Result;
    struct Change;
    struct Fetch;
    struct Row {
        Bookmark id = 0;
        int source = -1;                 // row of the server's result, -1 for a row added here
        int chunk = 0;                   // the part of the result it came in (rows read behind)
        std::shared_ptr<Change> change;  // values once the row was changed here
    };

    void sqlChanged();
    void insertRow(bool append);
    std::function<values::Wire(const QString&, bool)> paramBinder();
    void rescanParams();
    Database& resolve() const;
    QVariant sourceValue(const Row& row, int field) const;
    // Reads what arrived of the rows behind (waiting for all with `wait`); ends the fetch once
    // everything is in. `keep` false drops the rows (closing).
    void readBehind(bool wait, bool keep = true);
    // Waits for the rest when rows are still coming; true when rows were added.
    bool fetchRest() const;
    void startBehind(Database& db, const exec::CursorPage& page);
    QVariant rowValue(const Row& row, int field, bool old) const;
    QVariant cell(int field) const;
    QVariant cellAt(int row, int field) const;
    // The server's text of a field of the current row when the row is as read (fast reads);
    // false when the value lives elsewhere (edit buffer, changed row). *text is null for NULL.
    bool sourceCell(int field, const char** text, int* length) const;
    QVariant oldCell(int field) const;
    void setCell(Field& field, const QVariant& value);
    bool cellModified(int field) const;
    void requireActive() const;
    void checkBrowseMode();
    void moveTo(int row, bool fireScroll);
    void notifyScroll();
    void notifyState();
    void notifyData(Field* field);
    void writeRow(UpdateKind kind, const Row& row);
    void setPositionFlags();

    QString alias_;
    Database* database_ = nullptr;
    SqlLines sql_;
    Params params_;
    bool paramsDirty_ = true;
    bool prepared_ = false;
    // The SQL as it is sent, translated once while the SQL stays the same (a list opened again and
    // again sends the same long statement).
    std::shared_ptr<const sql::Translation> translation_;
    std::shared_ptr<const sql::Translation> translation();
    DataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<Field>> fields_;   // fields of the open result, in order
    std::vector<std::unique_ptr<Field>> retired_;  // fields of earlier results (kept for pointers)
    std::shared_ptr<Result> result_;
    std::vector<Row> rows_;
    std::vector<std::pair<int, Row>> deleted_;     // cached deletions (former index, row)
    std::vector<QVariant> buffer_;                 // the row being edited or inserted
    std::vector<char> bufferMarks_;                // fields changed in the buffer
    int current_ = -1;
    int insertAt_ = 0;                             // where an inserted row goes when posted
    bool eof_ = true;
    bool bof_ = true;
    int rowsAffected_ = -1;
    bool cachedUpdates_ = false;
    UpdateSQL* updateObject_ = nullptr;
    Bookmark nextRowId_ = 1;
    quint64 changeSeq_ = 0;
    quint64 generation_ = 0;
    int controlsDisabled_ = 0;
    bool pendingNotify_ = false;
    bool fetchBehind_ = false;
    std::unique_ptr<Fetch> fetch_; // the rows still being read behind the first ones
};

} // namespace cg
