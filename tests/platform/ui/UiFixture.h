#pragma once
// Test fixture of the window tests: a fresh database with the shared connection "Data_Base"
// attached to a connection of the given user, and a dialog script that fails the test on any
// prompt it was not told to expect.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cgtest {

struct UiFixture {
    TestDatabase db;
    QSqlDatabase connection;
    std::unique_ptr<cg::Database> dataBase;
    cg::DialogScript script{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};

    // Connects as the buyer (a plain user of the library) unless told otherwise.
    explicit UiFixture(bool asOwner = false)
    {
        const Cluster& c = db.cluster();
        connection = asOwner ? db.connectOwner() : db.connect(c.buyer, c.buyerPassword);
        dataBase = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        dataBase->Attach(connection.connectionName());
    }
    ~UiFixture()
    {
        dataBase->Close();
        dataBase.reset();
    }

    // One value read on a second connection of the owner (sees only committed rows).
    QVariant committed(const QString& sql)
    {
        if (!second.isValid())
            second = db.connectOwner();
        QSqlQuery q(second);
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << "second connection: " << sql.toStdString();
            return {};
        }
        return q.value(0);
    }

    std::unique_ptr<cg::Query> query(const QString& sql)
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        return q;
    }

private:
    QSqlDatabase second;
};

} // namespace cgtest
