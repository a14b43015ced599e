/*
 * Gives a test its own PostgreSQL database by cloning a prepared one, hands out connections to it
 * and drops it at the end. The constructor and destructor work through superExec() on the
 * "postgres" database, because a session cannot drop the database it is connected to. The
 * connections made by connect() are kept by name, so the destructor can close and remove them
 * before the drop. Credentials come from Cluster::get(), read once per process.
 */
#include "tests/support/TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace cgtest {
namespace {

// The process id keeps test binaries sharing a cluster apart, and the counter keeps the calls of
// one process apart. All prefixes share the counter: in process 4711 the first database is
// t_4711_0 and the connection that creates it super_4711_1. Database names go into the SQL
// unquoted, so a prefix must be a plain lower-case identifier.
QString uniqueName(const QString& prefix)
{
    static QAtomicInt counter;
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
}

QSqlDatabase open(const QString& database, const QString& user, const QString& password,
                  const QString& connectionName)
{
    const Cluster& c = Cluster::get();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(c.socket);
    db.setPort(c.port);
    db.setDatabaseName(database);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open())
        throw std::runtime_error(("cannot connect to " + database + " as " + user + ": "
                                  + db.lastError().text()).toStdString());
    return db;
}

} // namespace

const Cluster& Cluster::get()
{
    // A static local is initialised once, even with several threads. If the lambda throws, it
    // stays uninitialised and the next call tries again.
    static const Cluster cluster = [] {
        Cluster c;
        c.handle = qEnvironmentVariable("CG_TEST_CLUSTER");
        const QString file = c.handle + QStringLiteral("/credentials.ini");
        if (c.handle.isEmpty() || !QFile::exists(file))
            throw std::runtime_error("no test cluster: CG_TEST_CLUSTER must name a folder made by scripts/db-test setup");
        QSettings ini(file, QSettings::IniFormat);
        auto v = [&](const char* key) { return ini.value(QLatin1String(key)).toString(); };
        c.socket = v("socket");
        c.port = v("port").toInt();
        c.superuser = v("superuser");
        c.superuserPassword = v("superuser_password");
        c.owner = v("owner");
        c.ownerPassword = v("owner_password");
        c.buyer = v("buyer");
        c.buyerPassword = v("buyer_password");
        c.approver = v("approver");
        c.approverPassword = v("approver_password");
        c.rolePassword = v("role_password");
        return c;
    }();
    return cluster;
}

void superExec(const QString& database, const QString& sql)
{
    const Cluster& c = Cluster::get();
    const QString conn = uniqueName(QStringLiteral("super"));
    {
        // The braces end the lives of db and q before removeDatabase(), which expects that no
        // handle or query still uses the connection.
        QSqlDatabase db = open(database, c.superuser, c.superuserPassword, conn);
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            const QString err = q.lastError().text();
            // Here the scope is still open, so the handles are emptied by hand, the query first.
            // The error text was copied before, as it goes with the query.
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(conn);
            throw std::runtime_error(("superuser SQL failed: " + sql + ": " + err).toStdString());
        }
    }
    QSqlDatabase::removeDatabase(conn);
}

TestDatabase::TestDatabase(Content content) : name_(uniqueName(QStringLiteral("t")))
{
    // Both contents are copies of databases the fixture built once with the set-up script, the
    // demo one exactly as a newcomer's installation makes it.
    const QString source = content == Template ? QStringLiteral("cg_template") : QStringLiteral("cg_demo_template");
    // PostgreSQL refuses to copy a template while other sessions are connected to it, so nothing
    // may stay connected to the two source databases.
    superExec(QStringLiteral("postgres"),
              QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER \"%3\"").arg(name_, source, Cluster::get().owner));
}

TestDatabase::~TestDatabase()
{
    for (const QString& conn : connections_) {
        {
            // False keeps Qt from reopening a closed connection just to close it again.
            QSqlDatabase db = QSqlDatabase::database(conn, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    }
    // An exception must not leave a destructor. FORCE ends sessions still connected, which would
    // otherwise make the drop fail.
    try {
        superExec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const std::exception&) {
        // the cluster is removed at the end of the run anyway
    }
}

QSqlDatabase TestDatabase::connect(const QString& user, const QString& password, const QString& connectionName)
{
    const QString conn = connectionName.isEmpty() ? uniqueName(QStringLiteral("c")) : connectionName;
    QSqlDatabase db = open(name_, user, password, conn);
    connections_ << conn;
    return db;
}

QSqlDatabase TestDatabase::connectOwner(const QString& connectionName)
{
    return connect(Cluster::get().owner, Cluster::get().ownerPassword, connectionName);
}

void TestDatabase::exec(const QString& sql) { superExec(name_, sql); }

} // namespace cgtest
