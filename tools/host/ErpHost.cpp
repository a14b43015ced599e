/*
 * Plays the ERP's side of the plug-in: it collects connection settings, opens the connection named
 * "erp", writes the session rows and calls the library through pointers found at run time. The
 * order is connect(), writeSessionParameters(), load(), dbSync(), openPurchaseOrders() and
 * unload(). After unload() the steps from writeSessionParameters() on can be repeated over the
 * same connection. Failures in reading settings come back as texts, while those of the database
 * and of loading are thrown as std::runtime_error.
 */
#include "tools/host/ErpHost.h"

#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <dlfcn.h>
#include <stdexcept>

// The role doubles as the key: "buyer" reads the entries buyer and buyer_password. The list
// therefore also keeps other entries of the file from being used as a role. The database name is
// not set here and must come from elsewhere.
QString HostSettings::readCluster(const QString& clusterFolder, const QString& role)
{
    const QString file = clusterFolder + QStringLiteral("/credentials.ini");
    if (!QFileInfo::exists(file))
        return QStringLiteral("no cluster at %1 (credentials.ini is missing)").arg(clusterFolder);
    const QSettings ini(file, QSettings::IniFormat);
    static const QStringList roles = {QStringLiteral("buyer"), QStringLiteral("approver"), QStringLiteral("owner")};
    if (!roles.contains(role))
        return QStringLiteral("unknown user role \"%1\" (buyer, approver or owner)").arg(role);
    host = ini.value(QStringLiteral("socket")).toString();
    port = ini.value(QStringLiteral("port"), 5432).toInt();
    user = ini.value(role).toString();
    password = ini.value(role + QStringLiteral("_password")).toString();
    if (host.isEmpty() || user.isEmpty())
        return QStringLiteral("%1 lacks the socket or the %2's name").arg(file, role);
    return {};
}

QString HostSettings::readSettingsFile(const QString& file)
{
    if (!QFileInfo::exists(file))
        return QStringLiteral("settings file %1 not found").arg(file);
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    // Each current value serves as the default, so a key missing from the file keeps what was
    // there. After readCluster(), a file holding only a name changes the database and leaves the
    // cluster's socket, port and user.
    host = ini.value(QStringLiteral("host"), host).toString();
    port = ini.value(QStringLiteral("port"), port).toInt();
    database = ini.value(QStringLiteral("name"), database).toString();
    user = ini.value(QStringLiteral("user"), user).toString();
    password = ini.value(QStringLiteral("password"), password).toString();
    return {};
}

ErpHost::ErpHost(HostSettings settings) : settings_(std::move(settings))
{
    // The handle holds a bare pointer to these bytes, so they live in a member, which must not be
    // changed while the handle is in use.
    connectionNameUtf8_ = connectionName().toUtf8();
    handle_.connectionName = connectionNameUtf8_.constData();
}

ErpHost::~ErpHost()
{
    // The plug-in borrows this connection, so it is shut down before the connection is closed.
    unload();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
}

QSqlDatabase ErpHost::connection() const
{
    return QSqlDatabase::database(connectionName(), false);
}

// Values are bound by position to the question marks. Failures of prepare and of execution both
// throw with the statement and the server's text.
void ErpHost::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(connection());
    if (!q.prepare(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

// If opening or a later step throws, the connection stays registered until the destructor removes
// it. The false given to set_config makes the time zone last for the session and not just for one
// transaction.
void ErpHost::connect()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName());
    db.setHostName(settings_.host);
    db.setPort(settings_.port);
    db.setDatabaseName(settings_.database);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    if (!db.open())
        throw std::runtime_error(("cannot connect to " + settings_.database + " as " + settings_.user + ": "
                                  + db.lastError().text()).toStdString());
    // The ERP's session: the desktop's time zone (so the server's clock reads as the desktop's),
    // the server's language and formats, and the company the user works for.
    exec(QStringLiteral("SELECT set_config('TimeZone', ?, false)"),
         {QString::fromUtf8(QTimeZone::systemTimeZoneId())});
    exec(QStringLiteral("SELECT torva.set_nls_parameters()"));
    exec(QStringLiteral("SELECT pkg_torva.set_empresa(?)"), {double(settings_.company)});
}

void ErpHost::writeSessionParameters(const QList<QPair<QString, QString>>& extra)
{
    QList<QPair<QString, QString>> rows = {
        {QStringLiteral("SERVER NAME"),
         QStringLiteral("%1:%2/%3").arg(settings_.host).arg(settings_.port).arg(settings_.database)},
        {QStringLiteral("USER NAME"), settings_.user},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(settings_.company)},
        {QStringLiteral("LANGUAGE"), QString::number(settings_.language)},
    };
    rows += extra;
    // The rows are numbered from 1 in n_value: the server name gets 1, the language 4 and the
    // first extra row 5. Names carry the prefix, as in "*BDE*USER NAME".
    int order = 0;
    for (const auto& [name, value] : rows)
        exec(QStringLiteral("INSERT INTO torva.torva_session (name, c_value, n_value) VALUES (?, ?, ?)"),
             {QString(QStringLiteral("*BDE*") + name), value, ++order});
}

void ErpHost::load()
{
    if (library_)
        return;
    // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_LOCAL keeps
    // the library's symbols out of the lookup for libraries loaded later.
    library_ = dlopen(QFile::encodeName(settings_.library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
    // The casts cannot check signatures, so the pointer types in the header must match the
    // library's functions exactly.
    dbSync_ = reinterpret_cast<decltype(dbSync_)>(dlsym(library_, "DBSync"));
    exOrdemCompra_ = reinterpret_cast<decltype(exOrdemCompra_)>(dlsym(library_, "Ex_F_OrdemCompra"));
    libExit_ = reinterpret_cast<decltype(libExit_)>(dlsym(library_, "LibExit"));
    if (!dbSync_ || !exOrdemCompra_ || !libExit_) {
        dlclose(library_);
        // With the pointer reset, loaded() answers false and unload() does not call a missing
        // LibExit.
        library_ = nullptr;
        throw std::runtime_error("the plug-in lacks DBSync, Ex_F_OrdemCompra or LibExit");
    }
}

void ErpHost::dbSync()
{
    // The entry point takes integers, so the handle's address travels as one. The handle is a
    // member and stays at that address as long as this object lives.
    dbSync_(0, reinterpret_cast<std::intptr_t>(&handle_), 0);
}

void ErpHost::openPurchaseOrders(bool modal)
{
    exOrdemCompra_(0, modal);
}

void ErpHost::unload()
{
    if (!library_)
        return;
    // LibExit has to run while the library is still mapped. After dlclose() the pointers may lead
    // to unmapped code, so they are cleared, and a second unload() returns at once.
    libExit_();
    dlclose(library_);
    library_ = nullptr;
    dbSync_ = nullptr;
    exOrdemCompra_ = nullptr;
    libExit_ = nullptr;
}
