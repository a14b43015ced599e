// The second session of a database over TLS: a cluster of this test's own on 127.0.0.1 that takes
// only TLS logins with a client certificate of the test PKI.
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "tests/platform/http/peer/HttpsPeer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Starts a throwaway PostgreSQL server that accepts TLS logins with a client certificate, and
// checks that a cloned session connects under the same options as the session it copies.
// ClusterTls issues the certificates, builds the data folder, writes the server's settings and
// starts it; the test then logs in a host, clones it and compares what the server says of both
// sessions. Swapping the root certificate file afterwards must make a new login and a new clone
// fail alike. The last test needs no server: it checks that unusable connect options are refused.
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString kUsuario = QStringLiteral("cg_tls");

// Runs a server program, as the postgres system user when the test runs as root (the server
// refuses to run as root).
bool roda(const QString& programa, const QStringList& args, QString* saida = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                       kBin + programa} + args);
    else
        p.start(kBin + programa, args);
    // A program that cannot start, runs past two minutes, crashes or returns a code other than 0
    // counts as failed; its output is still handed back, so that the caller can show it.
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAll());
    return ok;
}

// The cluster: ssl on with the PKI's server certificate for 127.0.0.1, no unix socket, and one
// rule: TLS from 127.0.0.1 with a client certificate whose name is the user.
struct ClusterTls {
    cgtest::TestPki pki;
    QTemporaryDir pasta;
    QString dados, cliente;
    int porta = 0;
    // Stays false when initdb or pg_ctl fails; the test stops on it and the destructor then has no
    // server to stop.
    bool iniciado = false;

    ClusterTls()
    {
        const QString servidor = pki.issue(QStringLiteral("servidor"), QStringLiteral("127.0.0.1"),
                                           {QStringLiteral("IP:127.0.0.1")});
        // The cert rule matches the certificate's common name with the database user, so both are
        // kUsuario.
        cliente = pki.issue(QStringLiteral("cliente"), kUsuario, {}, true);
        // libpq refuses a private key that others can read.
        QFile::setPermissions(cliente + QStringLiteral(".key"), QFile::ReadOwner | QFile::WriteOwner);
        dados = pasta.filePath(QStringLiteral("dados"));
        // A QTemporaryDir is open to its owner alone, here root; the server programs run as
        // postgres and must enter the folder and create the data folder in it.
        if (::geteuid() == 0) {
            QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                                    | QFile::ExeOther | QFile::ReadOther | QFile::ReadGroup);
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:"), pasta.path()});
        }
        QString saida;
        // The user made here is the one who logs in later, so no role has to be created. The
        // reject rules initdb writes are replaced below.
        if (!roda(QStringLiteral("initdb"), {QStringLiteral("-D"), dados, QStringLiteral("-U"), kUsuario,
                                            QStringLiteral("-A"), QStringLiteral("reject"), QStringLiteral("-E"),
                                            QStringLiteral("UTF8")},
                  &saida)) {
            ADD_FAILURE() << "initdb: " << saida.toStdString();
            return;
        }
        // The server's key and certificates inside its folder, owned by the server's user.
        for (const auto& [de, para] : {std::pair{servidor + QStringLiteral(".crt"), QStringLiteral("server.crt")},
                                       std::pair{servidor + QStringLiteral(".key"), QStringLiteral("server.key")},
                                       std::pair{pki.caFile(), QStringLiteral("root.crt")}}) {
            QFile::remove(dados + u'/' + para);
            QFile::copy(de, dados + u'/' + para);
            // PostgreSQL does not start with a key that others can read; a copy made by root also
            // has to be handed to postgres, who could not read it otherwise.
            QFile::setPermissions(dados + u'/' + para, QFile::ReadOwner | QFile::WriteOwner);
            if (::geteuid() == 0)
                QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:"), dados + u'/' + para});
        }
        porta = cgtest::ClosedPort().port();
        QFile conf(dados + QStringLiteral("/postgresql.conf"));
        // Appended, because the last setting of a name in postgresql.conf wins.
        conf.open(QIODevice::Append);
        conf.write(QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = ''\n"
                                  "ssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\n"
                                  "ssl_ca_file = 'root.crt'\n")
                       .arg(porta)
                       .toUtf8());
        conf.close();
        QFile hba(dados + QStringLiteral("/pg_hba.conf"));
        // Truncating drops initdb's rules. A login without TLS then matches no line and is
        // refused.
        hba.open(QIODevice::WriteOnly | QIODevice::Truncate);
        hba.write("hostssl all all 127.0.0.1/32 cert\n");
        hba.close();
        iniciado = roda(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dados, QStringLiteral("-l"),
                                                  pasta.filePath(QStringLiteral("servidor.log")), QStringLiteral("-w"),
                                                  QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                        &saida);
        if (!iniciado) {
            QFile log(pasta.filePath(QStringLiteral("servidor.log")));
            log.open(QIODevice::ReadOnly);
            ADD_FAILURE() << "pg_ctl: " << saida.toStdString() << log.readAll().toStdString();
        }
    }
    ~ClusterTls()
    {
        // Runs before the members are destroyed, so the server is down when pasta removes its
        // folder. An immediate stop skips the shutdown checkpoint, which data about to be deleted
        // does not need.
        if (iniciado)
            roda(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dados, QStringLiteral("-m"), QStringLiteral("immediate"),
                                           QStringLiteral("-w"), QStringLiteral("stop")});
    }

    // The login of a database of the library on this cluster, verifying the server against `ca`.
    void login(cg::Database& db, const QString& ca) const
    {
        db.Params() = {QStringLiteral("SERVER NAME=127.0.0.1:%1/postgres").arg(porta),
                       QStringLiteral("USER NAME=") + kUsuario};
        // The spaces, quotes and equals sign in the last two values show whether options reach the
        // server whole; tlsDaSessao reads them back.
        db.setConnectOptions({{QStringLiteral("sslmode"), QStringLiteral("verify-full")},
                              {QStringLiteral("sslrootcert"), ca},
                              {QStringLiteral("sslcert"), cliente + QStringLiteral(".crt")},
                              {QStringLiteral("sslkey"), cliente + QStringLiteral(".key")},
                              {QStringLiteral("application_name"), QStringLiteral("compra gado 'teste'")},
                              {QStringLiteral("options"), QStringLiteral("-c statement_timeout=5min")}});
    }
};

// The TLS state of the session: whether it runs over TLS and the client certificate's name.
QString tlsDaSessao(cg::Database& db)
{
    // false keeps Qt from opening a closed connection, so the answer is about the session as it
    // stands.
    QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
    if (!q.exec(QStringLiteral("SELECT ssl, client_dn, current_setting('statement_timeout'),"
                               " current_setting('application_name') FROM pg_stat_ssl WHERE pid = pg_backend_pid()"))
        || !q.next())
        return QStringLiteral("sem linha");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(q.value(0).toBool() ? QStringLiteral("tls") : QStringLiteral("texto"), q.value(1).toString(),
             q.value(2).toString(), q.value(3).toString());
}

TEST(CloneTls, TheCloneConnectsAsVerifiedAsTheHostAndFailsWhereTheHostFails)
{
    ClusterTls cluster;
    ASSERT_TRUE(cluster.iniciado);
    // A copy under a name of its own: the options hold this path, so the root can be exchanged
    // later without touching the PKI's file.
    const QString ca = cluster.pasta.filePath(QStringLiteral("ca-em-uso.crt"));
    ASSERT_TRUE(QFile::copy(cluster.pki.caFile(), ca));

    cg::Database host(QStringLiteral("Host_TLS"));
    cluster.login(host, ca);
    ASSERT_NO_THROW(host.Open());
    const QString esperado = QStringLiteral("tls /CN=cg_tls 5min compra gado 'teste'");
    EXPECT_EQ(tlsDaSessao(host), esperado);

    cg::Database clone(QStringLiteral("Clone_TLS"));
    ASSERT_NO_THROW(clone.OpenClone(host));
    EXPECT_EQ(tlsDaSessao(clone), esperado);
    EXPECT_EQ(clone.SessionOptions(), host.SessionOptions());
    EXPECT_EQ(clone.SessionOptions().value(QStringLiteral("sslmode")), QStringLiteral("verify-full"));
    EXPECT_FALSE(clone.SessionOptions().contains(QStringLiteral("password")));
    clone.Close();

    // The server's certificate no longer verifies against the root in use: a new login of the
    // host is refused, and so is the clone, for the same reason.
    cgtest::TestPki outra(QStringLiteral("Outra CA"));
    ASSERT_TRUE(QFile::remove(ca));
    ASSERT_TRUE(QFile::copy(outra.caFile(), ca));
    cg::Database novoHost(QStringLiteral("Host_TLS_2"));
    cluster.login(novoHost, ca);
    // An open that succeeds leaves its text empty, which fails the comparisons below.
    QString motivoHost, motivoClone;
    try {
        novoHost.Open();
    } catch (const cg::Error& e) {
        motivoHost = e.technicalDetail();
    }
    try {
        clone.OpenClone(host);
    } catch (const cg::Error& e) {
        motivoClone = e.technicalDetail();
    }
    EXPECT_TRUE(motivoHost.contains(QLatin1String("certificate verify failed"))) << motivoHost.toStdString();
    EXPECT_EQ(motivoClone, motivoHost);
    EXPECT_FALSE(clone.Connected());
}

TEST(CloneTls, AConnectOptionTheDriverCannotCarryIsRefusedBeforeConnecting)
{
    cg::Database db(QStringLiteral("Opcao_Invalida"));
    db.Params() = {QStringLiteral("SERVER NAME=127.0.0.1:1/postgres")};
    // Qt takes the connect options as one text split at semicolons, so this path would be cut in
    // two; the second pair has a space in the option's name. The message names the option, which
    // tells the refusal from a failed connection.
    for (const auto& [chave, valor] : {std::pair{"sslrootcert", "/tmp/a;b.crt"}, std::pair{"ssl mode", "require"}}) {
        db.setConnectOptions({{QString::fromLatin1(chave), QString::fromLatin1(valor)}});
        try {
            db.Open();
            ADD_FAILURE() << chave;
        } catch (const cg::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Opção de conexão inválida: %1.").arg(QLatin1String(chave)));
        }
    }
    EXPECT_FALSE(db.Connected());
}

} // namespace
