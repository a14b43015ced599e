/*
 * Keeps a process-wide registry of databases by alias and runs each on a PostgreSQL session
 * reached through a named Qt connection, either borrowed from the host or opened here. The libpq
 * handle is looked up again from that name at each use, so a session closed elsewhere shows as not
 * connected. Closing shuts the queries first, then the session, then the caches tied to it.
 * Transactions follow the session's own state plus a BEGIN that may still be waiting to go out.
 * Code that talks to libpq directly first finishes any pending fetch, because a session handles
 * one command at a time.
 */
#include "platform/db/Database.h"

#include "platform/core/Errors.h"
#include "platform/db/Exec.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/Values.h"

#include <QAtomicInt>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>

#include <atomic>

namespace cg {
namespace {

// A function-local static, built on first use, so a Database created during static initialization
// still finds it ready.
QHash<QString, Database*>& registry()
{
    static QHash<QString, Database*> r;
    return r;
}

QString key(const QString& alias) { return alias.toCaseFolded(); }

std::atomic<quint64> todasAsViagens{0};

QHash<const Database*, quint64>& viagensPorBanco()
{
    static QHash<const Database*, quint64> porBanco;
    return porBanco;
}

// Waits for the server's answer that opening a session of its own costs: the login's exchange
// (start, the password's challenge and its proof) and the session settings the driver sends
// after it.
constexpr quint64 kViagensParaAbrir = 8;

// Gives the libpq handle behind a Qt connection name, or null when the name is empty or unknown,
// or the connection is closed or not a PostgreSQL one. The other methods take null to mean not
// connected.
PGconn* pgOf(const QString& connection)
{
    if (connection.isEmpty())
        return nullptr;
    // The false keeps Qt from opening a closed connection as a side effect of the lookup.
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The handle's type name is checked before the cast, since another driver's handle would be
    // read as the wrong pointer type.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}


// The connect options as the QPSQL driver takes them: keyword='value' pairs joined by ";" (which
// it turns into the blanks of a libpq connection string), each value quoted as libpq reads it.
QString opcoesDeConexao(const QMap<QString, QString>& opcoes)
{
    static const QRegularExpression palavra(QStringLiteral("^[a-z_]+$"));
    QStringList r;
    for (auto it = opcoes.cbegin(); it != opcoes.cend(); ++it) {
        // A ";" in a value would be taken as the separator between options, so it is refused
        // instead of being escaped.
        if (!palavra.match(it.key()).hasMatch() || it.value().contains(u';'))
            throw Error(QStringLiteral("Opção de conexão inválida: %1.").arg(it.key()));
        QString v = it.value();
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would be doubled too. The value it's becomes 'it\'s'.
        v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        r << it.key() + QStringLiteral("='") + v + u'\'';
    }
    return r.join(u';');
}

} // namespace

quint64 RoundTripCount(const Database& db) { return viagensPorBanco().value(&db, 0); }

quint64 RoundTripsAll() { return todasAsViagens.load(std::memory_order_relaxed); }

QHash<const Database*, quint64>& bytesPorBanco()
{
    static QHash<const Database*, quint64> porBanco;
    return porBanco;
}

quint64 BytesReadCount(const Database& db) { return bytesPorBanco().value(&db, 0); }

// Works out the size of a result from the protocol's message layout. One column "id" with the rows
// "1" and "25" and the status "SELECT 2" gives 21 for the fixed parts and status, 21 for the
// column, 22 for the row headers and 3 for the values: 67 bytes.
void countBytesRead(Database& db, const PGresult* result)
{
    if (!result)
        return;
    // RowDescription: type, length, count, then per column its name and 18 bytes of attributes;
    // DataRow: type, length, count, then per value its length and its bytes; CommandComplete.
    const int columns = PQnfields(result);
    const int rows = PQntuples(result);
    quint64 bytes = 7 + 6 + qstrlen(PQcmdStatus(const_cast<PGresult*>(result)));
    for (int c = 0; c < columns; ++c)
        bytes += qstrlen(PQfname(result, c)) + 19;
    bytes += quint64(rows) * (7 + 4 * quint64(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            bytes += quint64(PQgetlength(result, r, c));
    bytesPorBanco()[&db] += bytes;
}

void countRoundTrip(Database& db, quint64 trips)
{
    viagensPorBanco()[&db] += trips;
    // Relaxed ordering is enough, as the total is a plain counter that orders no other data.
    todasAsViagens.fetch_add(trips, std::memory_order_relaxed);
}

Database::Database(const QString& alias) { setDatabaseName(alias); }

Database::~Database()
{
    // A destructor must not let an exception out, so an error while closing is dropped and the
    // clean-up below still runs.
    try {
        Close();
    } catch (...) {
    }
    // Loops over a copy, so a query that removes itself from users_ meanwhile does not disturb the
    // iteration.
    const QList<Query*> users = users_;
    for (Query* q : users)
        q->setDatabase(nullptr);
    auto it = registry().find(key(alias_));
    // Another database may have taken the alias since; the entry is erased only while it still
    // points here.
    if (it != registry().end() && it.value() == this)
        registry().erase(it);
}


Database* Database::byAlias(const QString& alias) { return registry().value(key(alias), nullptr); }

Database& Database::require(const QString& alias)
{
    if (Database* db = byAlias(alias))
        return *db;
    throw Error(QStringLiteral("Banco de dados '%1' não encontrado.").arg(alias));
}

void Database::setDatabaseName(const QString& alias)
{
    auto it = registry().find(key(alias_));
    if (!alias_.isEmpty() && it != registry().end() && it.value() == this)
        registry().erase(it);
    alias_ = alias;
    // Inserting replaces whatever database held the alias before; that one lives on but is no
    // longer found by name. An empty alias is not registered at all.
    if (!alias_.isEmpty())
        registry().insert(key(alias_), this);
}

QString Database::ParamValue(const QString& name) const
{
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        // The name is trimmed but the value is not: "PASSWORD = x" yields " x". Lines without "="
        // are skipped, and the first match wins.
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::setParamValue(const QString& name, const QString& value)
{
    for (QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            return;
        }
    }
    params_ << name + u'=' + value;
}

void Database::Attach(std::uintptr_t handle)
{
    const auto* h = reinterpret_cast<const HostDatabaseHandle*>(handle);
    // The version is read before the size, and a struct larger than the one known here is
    // accepted.
    if (!h || h->version != kHostDatabaseHandleVersion || h->size < sizeof(HostDatabaseHandle)
        || !h->connectionName)
        throw Error(QStringLiteral("Conexão de banco de dados do sistema inválida."));
    Attach(QString::fromUtf8(h->connectionName));
}

void Database::Attach(const QString& connectionName)
{
    // The flags are tested as well as Connected(), so a session that has died is still released.
    // This runs before the new name is checked, so a failed attach leaves the database
    // disconnected.
    if (Connected() || own_ || attached_)
        Close();
    if (!QSqlDatabase::contains(connectionName) || !pgOf(connectionName))
        throw Error(QStringLiteral("Conexão de banco de dados do sistema inválida."),
                    QStringLiteral("connection '%1' is not an open QPSQL connection").arg(connectionName));
    connection_ = connectionName;
    attached_ = true;
    own_ = false;
}

void Database::Detach()
{
    if (!attached_)
        return;
    // Queries are closed while the connection name is still set, so they can still reach the
    // session.
    CloseDataSets();
    connection_.clear();
    attached_ = false;
}

void Database::Open()
{
    if (Connected())
        return;
    // Built first, so an invalid option throws before any Qt connection has been added.
    const QString opcoes = opcoesDeConexao(connectOptions_);
    static QAtomicInt counter;
    const QString name = QStringLiteral("cg_db_%1").arg(counter.fetchAndAddRelaxed(1));
    // "SERVER NAME": [host[:port]/]database; the host may be a unix-socket folder.
    const QString server = ParamValue(QStringLiteral("SERVER NAME")).trimmed();
    QString host, database = server;
    int port = -1;
    // The last slash splits off the database: "db1:5433/sales" gives host db1, port 5433 and
    // database sales, while "/tmp/sales" gives the socket folder /tmp. With no slash, the whole
    // text is the database.
    const qsizetype slash = server.lastIndexOf(u'/');
    if (slash >= 0) {
        host = server.left(slash);
        database = server.mid(slash + 1);
        const qsizetype colon = host.lastIndexOf(u':');
        bool ok = false;
        const int p = colon >= 0 ? host.mid(colon + 1).toInt(&ok) : 0;
        // Text after the colon that is not a number leaves the host whole and the port unset.
        if (ok) {
            port = p;
            host.truncate(colon);
        }
    }
    bool failed = false;
    QString detail;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!host.isEmpty())
            db.setHostName(host);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        QString user = ParamValue(QStringLiteral("USER NAME"));
        if (user.isEmpty())
            user = ParamValue(QStringLiteral("USERNAME"));
        db.setUserName(user);
        db.setPassword(ParamValue(QStringLiteral("PASSWORD")));
        db.setConnectOptions(opcoes);
        // The failure is only noted here and thrown after the block: Qt wants every QSqlDatabase
        // copy gone before removeDatabase.
        if (!db.open()) {
            failed = true;
            detail = db.lastError().text();
        }
    }
    if (failed) {
        QSqlDatabase::removeDatabase(name);
        throw Error(QStringLiteral("Não foi possível conectar ao banco de dados."), detail);
    }
    connection_ = name;
    own_ = true;
    attached_ = false;
    // Counted and marked as own before the hook runs, so AfterConnect can already use this
    // database as connected.
    countRoundTrip(*this, kViagensParaAbrir);
    if (AfterConnect)
        AfterConnect(*this);
}

QMap<QString, QString> Database::SessionOptions() const
{
    QMap<QString, QString> r;
    PGconn* c = handle();
    if (!c)
        return r;
    // libpq allocates this array, and the unique_ptr frees it on the way out; a null array leaves
    // the map empty.
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> opcoes(PQconninfo(c), &PQconninfoFree);
    for (const PQconninfoOption* o = opcoes.get(); o && o->keyword; ++o) {
        if (o->val && *o->val && qstrcmp(o->keyword, "password") != 0)
            r.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    }
    return r;
}

void Database::OpenClone(const Database& source)
{
    PGconn* c = source.handle();
    if (!c)
        throw Error(QStringLiteral("Banco de dados '%1' não está conectado.").arg(source.DatabaseName()));
    // "SERVER NAME" as Open() reads it: [host[:port]/]database, the host may be a socket folder.
    const QString host = QString::fromUtf8(PQhost(c));
    const QString port = QString::fromUtf8(PQport(c));
    QString server = QString::fromUtf8(PQdb(c));
    // Host db1, port 5432 and database sales become "db1:5432/sales". A socket folder works too:
    // "/tmp:5432/sales" is split at the last slash, then at the colon.
    if (!host.isEmpty())
        server.prepend(host + (port.isEmpty() ? QString() : u':' + port) + u'/');
    const QMap<QString, QString> opcoes = source.SessionOptions();
    if (Connected())
        Close();
    setParamValue(QStringLiteral("SERVER NAME"), server);
    setParamValue(QStringLiteral("USER NAME"), QString::fromUtf8(PQuser(c)));
    // Passed on as a parameter because SessionOptions leaves the password out.
    setParamValue(QStringLiteral("PASSWORD"), QString::fromUtf8(PQpass(c)));
    connectOptions_ = opcoes;
    Open();
}

void Database::Close()
{
    CloseDataSets();
    exec::forgetDeferred(*this);
    // An own connection is closed and removed from Qt; an attached one is only forgotten, since it
    // belongs to the host.
    if (own_) {
        const QString name = connection_;
        connection_.clear();
        own_ = false;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    } else {
        connection_.clear();
        attached_ = false;
    }
    // These hold what one server session answered; the next connection may reach another server,
    // with other routines and type numbers.
    routineKinds_.clear();
    fieldTypes_.clear();
    prepared_.clear();
}

bool Database::Connected() const { return pgOf(connection_) != nullptr; }

void Database::EnsureConnected()
{
    if (Connected())
        return;
    // An attached database does not fall back to a session of its own, which would run statements
    // outside the host's transaction.
    if (attached_)
        throw Error(QStringLiteral("A conexão de banco de dados do sistema foi fechada."));
    Open();
}

PGconn* Database::handle() const { return pgOf(connection_); }

Database::PreparedStatement* Database::preparedStatement(const QByteArray& key)
{
    PGconn* c = handle();
    const int pid = c ? PQbackendPID(c) : 0;
    // The pointer alone is not enough, as a new session may be allocated at the old address; the
    // server process id tells the two apart.
    if (c != preparedOn_ || pid != preparedPid_) {
        prepared_.clear();
        preparedOn_ = c;
        preparedPid_ = pid;
    }
    const auto found = prepared_.find(key);
    return found == prepared_.end() ? nullptr : &found.value();
}

Database::PreparedStatement* Database::rememberPrepared(const QByteArray& key, const QByteArray& name)
{
    // Call preparedStatement first on the current session: it records which session the entries
    // belong to, and would otherwise clear this one on its next call. The returned pointer leads
    // into the hash, so it may not survive a later insert or removal.
    return &prepared_.insert(key, PreparedStatement{name, 0}).value();
}

void Database::forgetPrepared(const QByteArray& key) { prepared_.remove(key); }

QByteArray Database::newPreparedName()
{
    // The host's session outlives a load of the library, and another load starts its count again:
    // each load names its statements with a prefix of its own.
    static const QByteArray prefix =
        "cg_statement_" + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + '_';
    static std::atomic<quint64> serial{0};
    return prefix + QByteArray::number(++serial);
}

void Database::requireConnected() const
{
    if (!Connected())
        throw Error(QStringLiteral("Banco de dados '%1' não está conectado.").arg(alias_));
}

bool Database::InTransaction() const
{
    PGconn* c = handle();
    if (!c)
        return false;
    // The session's state is known once the rows still being read behind a list are in.
    exec::finishPendingFetch(c);
    const PGTransactionStatusType s = PQtransactionStatus(c);
    // A failed transaction still counts as open, because it needs a rollback; so does one whose
    // BEGIN has not been sent yet.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || exec::beginDeferred(*this);
}

void Database::StartTransaction()
{
    EnsureConnected();
    // The BEGIN goes out with the transaction's first statement.
    if (!InTransaction())
        exec::deferBegin(*this);
}

void Database::Commit()
{
    // Unlike EnsureConnected, this throws instead of connecting, as a fresh session would have
    // nothing to commit.
    requireConnected();
    if (!InTransaction())
        return;
    // A transaction that sent nothing has nothing to commit.
    if (exec::settleDeferred(*this))
        return;
    exec::finishPendingFetch(handle());
    countRoundTrip(*this);
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(handle(), "COMMIT"), &PQclear);
    const QString status = QString::fromLatin1(PQcmdStatus(r.get()));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throw Error(QStringLiteral("Erro ao gravar a transação."), QString::fromUtf8(PQresultErrorMessage(r.get())));
    // PostgreSQL answers COMMIT on a failed transaction with a successful ROLLBACK status, so the
    // command tag has to be checked to notice that nothing was saved.
    if (status == QLatin1String("ROLLBACK"))
        throw Error(QStringLiteral("A transação falhou e foi desfeita; nada foi gravado."));
}

void Database::Rollback()
{
    requireConnected();
    // When only a deferred BEGIN existed, settling it is enough and no ROLLBACK is sent.
    if (InTransaction() && !exec::settleDeferred(*this))
        exec::raw(*this, "ROLLBACK");
}

QString Database::UserName() const
{
    PGconn* c = handle();
    if (c)
        return QString::fromUtf8(PQuser(c)).toUpper();
    // Without a session, the name comes from the "USER NAME" parameter alone, not from "USERNAME".
    return ParamValue(QStringLiteral("USER NAME")).toUpper();
}

QList<Query*> Database::DataSets() const { return dataSets_; }

void Database::CloseDataSets()
{
    // A copy again, because closing a query may change dataSets_ during the loop.
    const QList<Query*> open = dataSets_;
    for (Query* q : open)
        q->Close();
}

void Database::ExecuteDirect(const QString& sql)
{
    EnsureConnected();
    sql::Translation tr;
    sql::Step step;
    step.statement.text = sql;
    // The text is wrapped as a single-step translation with no parameters, so it takes the
    // ordinary exec::run path; the row count is discarded.
    tr.steps.push_back(step);
    int rows = 0;
    exec::run(*this, tr, {}, &rows);
}

void Database::registerDataSet(Query* query)
{
    if (!dataSets_.contains(query))
        dataSets_ << query;
}

void Database::unregisterDataSet(Query* query) { dataSets_.removeAll(query); }

void Database::addUser(Query* query)
{
    if (!users_.contains(query))
        users_ << query;
}

void Database::removeUser(Query* query) { users_.removeAll(query); }

char Database::routineKind(const QString& schema, const QString& name)
{
    // Both names are lowered for the cache and the query, so a routine created with capitals in
    // its name is not found and counts as a function.
    const QString k = schema.toLower() + u'.' + name.toLower();
    auto it = routineKinds_.find(k);
    if (it != routineKinds_.end())
        return it.value();
    const QByteArray s = schema.toLower().toUtf8(), n = name.toLower().toUtf8();
    const char* values[2] = {n.constData(), s.constData()};
    exec::finishPendingFetch(handle());
    countRoundTrip(*this);
    // An empty schema matches routines in all schemas. When a function and a procedure share the
    // name, the sort puts 'f' before 'p', so the function wins.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexecParams(handle(),
                     "SELECT p.prokind FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n "
                     "ON n.oid = p.pronamespace WHERE p.proname = $1 AND ($2 = '' OR n.nspname = $2) "
                     "ORDER BY p.prokind LIMIT 1",
                     2, nullptr, values, nullptr, nullptr, 0),
        &PQclear);
    // The default also stands when the query fails or finds nothing, and is cached like a real
    // answer until Close.
    char kind = 'f';
    if (PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1)
        kind = PQgetvalue(r.get(), 0, 0)[0];
    routineKinds_.insert(k, kind);
    return kind;
}

FieldType Database::fieldTypeOf(unsigned oid)
{
    // Built-in types are settled without the server; the others cost one query per type and are
    // then cached.
    const FieldType builtIn = values::typeOfOid(oid);
    if (builtIn != FieldType::Unknown)
        return builtIn;
    auto it = fieldTypes_.find(oid);
    if (it != fieldTypes_.end())
        return it.value();
    const QByteArray o = QByteArray::number(oid);
    const char* values[1] = {o.constData()};
    exec::finishPendingFetch(handle());
    countRoundTrip(*this);
    // For a domain, the join brings the type it is based on; for other types the coalesce falls
    // back to their own category and a base of 0.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexecParams(handle(),
                     "SELECT t.typcategory, coalesce(b.oid, 0), coalesce(b.typcategory, t.typcategory) "
                     "FROM pg_catalog.pg_type t LEFT JOIN pg_catalog.pg_type b ON b.oid = t.typbasetype "
                     "WHERE t.oid = $1::oid",
                     1, nullptr, values, nullptr, nullptr, 0),
        &PQclear);
    // A type that cannot be looked up is treated as text, and that answer is cached too.
    FieldType type = FieldType::String;
    if (PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1)
        type = values::typeOfCategory(PQgetvalue(r.get(), 0, 2)[0],
                                      static_cast<unsigned>(QByteArray(PQgetvalue(r.get(), 0, 1)).toUInt()));
    fieldTypes_.insert(oid, type);
    return type;
}

} // namespace cg
