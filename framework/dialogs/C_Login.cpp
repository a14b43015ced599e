/*
 * Checks a user name and password by opening a second database connection with them, beside the
 * shared one. ConectaLogin drops the earlier attempt, takes server and database from the alias
 * Data_Base and opens under connection_. LoginConectado reports on that connection, and
 * DesconectaLogin removes it, also from the destructor.
 */
#include "framework/dialogs/C_Login.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QAtomicInt>

namespace {

// The server's name of the user: user names are compared without regard to case, as the ERP's
// server does. Empty when no such user exists or the shared connection cannot tell.
QString nomeNoServidor(const QString& usuario)
{
    try {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("SELECT username FROM all_users WHERE upper(username) = upper(:usuario)"));
        q.ParamByName(QStringLiteral("usuario")).setAsString(usuario);
        q.Open();
        // With no match, with two such as Ana and ANA, or after a failed query, the typed name is
        // used and the login itself decides.
        if (q.RecordCount() == 1)
            return q.FieldByName(QStringLiteral("username")).AsString();
    } catch (const std::exception&) {
    }
    return usuario;
}

} // namespace

TCF_Login::TCF_Login(QWidget* parent) : cg::Form(parent)
{
    // A number per dialog keeps the names apart, since addDatabase replaces a connection that has
    // the same name.
    static QAtomicInt counter;
    connection_ = QStringLiteral("Database_Login_%1").arg(counter.fetchAndAddRelaxed(1));
    setupForm<Ui_TCF_Login>(this);
}

TCF_Login::~TCF_Login() { DesconectaLogin(); }

bool TCF_Login::LoginConectado() const
{
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

void TCF_Login::DesconectaLogin()
{
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        // The handle must go out of scope before removeDatabase, which otherwise warns that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool TCF_Login::ConectaLogin(const QString& usuario, const QString& senha)
{
    DesconectaLogin();
    // The same server and database as the shared connection.
    QString host, database;
    int port = -1;
    if (cg::Database* shared = cg::Database::byAlias(QStringLiteral("Data_Base"))) {
        if (!shared->connectionName().isEmpty()) {
            const QSqlDatabase s = QSqlDatabase::database(shared->connectionName(), false);
            host = s.hostName();
            port = s.port();
            database = s.databaseName();
        } else {
            // "SERVER NAME" is [host[:port]/]database.
            const QString server = shared->ParamValue(QStringLiteral("SERVER NAME"));
            // srv:5433/erp gives host srv, port 5433 and database erp; erp alone gives the
            // database and an empty host. A port that is not a number reads as 0 and is not set
            // below.
            const int slash = server.lastIndexOf(u'/');
            database = server.mid(slash + 1);
            const QString hostPort = slash >= 0 ? server.left(slash) : QString();
            const int colon = hostPort.lastIndexOf(u':');
            host = colon >= 0 ? hostPort.left(colon) : hostPort;
            if (colon >= 0)
                port = hostPort.mid(colon + 1).toInt();
        }
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
        db.setHostName(host);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(nomeNoServidor(usuario));
        db.setPassword(senha);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        ok = db.open();
    }
    if (!ok)
        DesconectaLogin();
    return ok;
}
