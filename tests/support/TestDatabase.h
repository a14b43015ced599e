#pragma once
// Database fixtures of the tests: the credentials of the run's throwaway cluster and fresh
// databases copied from its template.
#include <QSqlDatabase>
#include <QString>

namespace cgtest {

struct Cluster {
    QString handle;    // folder of the cluster's credentials.ini
    QString socket;    // unix-socket folder, used as the host name
    int port = 5432;
    QString superuser, superuserPassword;
    QString owner, ownerPassword;
    QString buyer, buyerPassword;
    QString approver, approverPassword;
    QString rolePassword;

    // Read from the folder named by CG_TEST_CLUSTER; fails the test when there is none.
    static const Cluster& get();
};

// A database of its own for one test or suite, copied from the bare template or from the demo
// installation the fixture built with the set-up script, and dropped at the end.
class TestDatabase {
public:
    enum Content { Template, Demo };
    explicit TestDatabase(Content content = Template);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return name_; }
    const Cluster& cluster() const { return Cluster::get(); }

    // Opens a new QPSQL connection to this database under a unique connection name (or the one
    // given). Closed and removed when the TestDatabase dies.
    QSqlDatabase connect(const QString& user, const QString& password,
                         const QString& connectionName = {});
    QSqlDatabase connectOwner(const QString& connectionName = {});

    // Runs SQL as the superuser on this database; throws std::runtime_error on failure.
    void exec(const QString& sql);

private:
    QString name_;
    QStringList connections_;
};

// Runs SQL as the superuser on the named database of the test cluster.
void superExec(const QString& database, const QString& sql);

} // namespace cgtest
