#pragma once
// What the ERP's desktop program does around the purchasing plug-in: it opens its own database
// connection as the user, prepares the session, leaves the connection parameters for the plug-in in
// the session table, loads the plug-in and calls its three entry points.
#include "platform/db/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>

struct HostSettings {
    QString host;      // server host or unix-socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int company = 1;   // "DEFAULT COMPANY"
    int language = 1;  // "LANGUAGE": 1 Portuguese, 2 Spanish, 3 English
    QString library;   // path of libcompragado.so

    // Reads a cluster folder's credentials.ini: socket, port and the user of `role` (buyer,
    // approver or owner). Returns an error text, empty on success.
    QString readCluster(const QString& clusterFolder, const QString& role);
    // Reads an INI file with a [database] group: host, port, name, user, password.
    QString readSettingsFile(const QString& file);
};

class ErpHost {
public:
    explicit ErpHost(HostSettings settings);
    ~ErpHost();

    // Opens the connection and prepares the session as the ERP does (its language and formats,
    // its company, its time zone). Throws std::runtime_error with the server's message.
    void connect();
    // Writes the "*BDE*" rows the plug-in reads in DBSync, in this order. The password is not
    // among them: the plug-in borrows this open connection and needs no password for it.
    void writeSessionParameters(const QList<QPair<QString, QString>>& extra = {});
    // dlopen() and the entry points; throws std::runtime_error when the library or one of its
    // entry points is missing.
    void load();
    // The entry points (the library must be loaded).
    void dbSync();
    void openPurchaseOrders(bool modal);
    // LibExit, then dlclose().
    void unload();
    bool loaded() const { return library_ != nullptr; }

    QSqlDatabase connection() const;
    const HostSettings& settings() const { return settings_; }
    static QString connectionName() { return QStringLiteral("erp"); }

private:
    void exec(const QString& sql, const QVariantList& values = {});

    HostSettings settings_;
    QByteArray connectionNameUtf8_;
    cg::HostDatabaseHandle handle_;
    void* library_ = nullptr;
    void (*dbSync_)(std::intptr_t, std::intptr_t, std::intptr_t) = nullptr;
    void (*exOrdemCompra_)(std::intptr_t, bool) = nullptr;
    void (*libExit_)() = nullptr;
};
