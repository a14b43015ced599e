#pragma once
// A database connection known by an alias ("Data_Base"). It either runs on a connection that the
// host opened in the same process (attach) or opens one of its own from its NAME=VALUE parameters,
// after which its AfterConnect hook prepares the session. Transactions are the connection's own:
// the state is read from the session, so it is shared with the host. Statements run synchronously
// on the session, so the host has no statement of its own in progress while it calls the library.
#include "platform/db/Param.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

typedef struct pg_conn PGconn;

namespace cg {

class Query;

// What the host passes as its database handle: a pointer to this struct, cast to a pointer-sized
// integer. It names the host's open QPSQL QSqlDatabase connection in the same process.
struct HostDatabaseHandle {
    std::uint32_t version = 1;                     // kHostDatabaseHandleVersion
    std::uint32_t size = sizeof(HostDatabaseHandle);
    const char* connectionName = nullptr;          // UTF-8 QSqlDatabase connection name
};
constexpr std::uint32_t kHostDatabaseHandleVersion = 1;

class Database {
public:
    // Registers the database under its alias (process-wide, looked up without regard to case).
    explicit Database(const QString& alias = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The database registered under the alias, nullptr when none; require() throws cg::Error.
    static Database* byAlias(const QString& alias);
    static Database& require(const QString& alias);

    const QString& DatabaseName() const { return alias_; }
    void setDatabaseName(const QString& alias);

    // Connection parameters, NAME=VALUE lines. Names read by the layer when it connects on its own:
    //   "SERVER NAME"  [host[:port]/]database  (host may be a unix-socket folder)
    //   "USER NAME" (or "USERNAME"), "PASSWORD"
    QStringList& Params() { return params_; }
    const QStringList& Params() const { return params_; }
    // The value of NAME (without regard to case), empty when absent.
    QString ParamValue(const QString& name) const;
    void setParamValue(const QString& name, const QString& value);

    // Attaches to the host's open connection; never closes it. Throws cg::Error on a bad handle.
    void Attach(std::uintptr_t handle);
    void Attach(const QString& connectionName);
    // Lets an attached connection go (it stays open for the host).
    void Detach();
    bool Attached() const { return attached_; }

    // libpq connection options (keyword -> value: "sslmode", "sslrootcert", "sslcert", "sslkey",
    // "target_session_attrs", "options", ...) that Open passes with the login; they win over the
    // parameters. Kept in memory only. A value holding ";" cannot be passed: Open throws cg::Error.
    void setConnectOptions(const QMap<QString, QString>& options) { connectOptions_ = options; }
    const QMap<QString, QString>& ConnectOptions() const { return connectOptions_; }
    // Every libpq option of the live session that has a value (as PQconninfo reports it), the
    // password left out; empty when not connected.
    QMap<QString, QString> SessionOptions() const;

    // Connects on its own from the parameters and the connect options, then runs AfterConnect. A
    // failed login throws cg::Error. An error of AfterConnect propagates; the connection stays open.
    void Open();
    // Opens a second session of its own exactly as the source's live session was opened (whether
    // attached or opened by the source itself): every libpq option of that session (server,
    // database, user, TLS mode, root, client certificate and key, revocation list, session
    // attributes, server options, application name, ...) and its password, so the clone is never
    // less verified than the source. The login is copied into this database's parameters and
    // connect options, in memory only. Throws cg::Error when the source is not connected or the
    // login fails.
    void OpenClone(const Database& source);
    // Closes every query open on it, then logs off its own connection or detaches.
    void Close();
    bool Connected() const;
    // Connects on its own when not connected (the first query on a closed database does so).
    void EnsureConnected();
    // Runs after the layer connected on its own (not after Attach).
    std::function<void(Database&)> AfterConnect;

    bool InTransaction() const;
    // Starts a transaction only when none is open.
    void StartTransaction();
    void Commit();
    void Rollback();

    // The session's login user in upper case.
    QString UserName() const;

    // Queries open on this database.
    QList<Query*> DataSets() const;
    void CloseDataSets();

    // Runs one statement text as it stands (no parameters, no rewrite); throws cg::Error.
    void ExecuteDirect(const QString& sql);

    // Statements the code sent on this database so far (the layer's own savepoints and
    // transaction control not counted), for round-trip budgets.
    quint64 StatementCount() const { return statements_; }
    void countStatement() { ++statements_; }

    // The connection (for the layer itself).
    PGconn* handle() const;
    // Internal: the statements kept prepared on the live session for queries that run again and
    // again (Query::Prepare), by key (the statement's text and parameter types). preparedStatement is
    // null for a key not prepared on this session; newPreparedName is a name no other statement
    // of the session takes (the library may be loaded again on the host's session).
    struct PreparedStatement {
        QByteArray name;
        int executions = 0;
    };
    PreparedStatement* preparedStatement(const QByteArray& key);
    PreparedStatement* rememberPrepared(const QByteArray& key, const QByteArray& name);
    void forgetPrepared(const QByteArray& key);
    static QByteArray newPreparedName();
    // The QSqlDatabase connection name in use, empty when not connected.
    QString connectionName() const { return connection_; }

    // Internal: query registry and the server routine kinds ('p' procedure, 'f' function).
    void registerDataSet(Query* query);
    void unregisterDataSet(Query* query);
    void addUser(Query* query);
    void removeUser(Query* query);
    char routineKind(const QString& schema, const QString& name);
    FieldType fieldTypeOf(unsigned oid);

private:
    void requireConnected() const;
    QString alias_;
    QStringList params_;
    QMap<QString, QString> connectOptions_;
    QString connection_;
    bool attached_ = false;
    bool own_ = false;
    QList<Query*> dataSets_;
    QList<Query*> users_; // queries bound to this object directly (told when it goes)
    QHash<QString, char> routineKinds_;
    QHash<unsigned, FieldType> fieldTypes_;
    quint64 statements_ = 0;
    // The prepared statements of the session they were prepared on (a new session has none).
    QHash<QByteArray, PreparedStatement> prepared_;
    PGconn* preparedOn_ = nullptr;
    int preparedPid_ = 0;
};

} // namespace cg
