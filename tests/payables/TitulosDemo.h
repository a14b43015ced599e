#pragma once
// A test over the demo titles: the buyer's session on company 1 attached as Data_Base, dialogs
// scripted (an unexpected one fails), errors the windows report collected and expected to be none.
#include "platform/ui/Guard.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace cgtest {

struct TitulosDemo : ::testing::Test {
    TestDatabase db{TestDatabase::Demo};
    QSqlDatabase connection;
    std::unique_ptr<cg::Database> dataBase;
    cg::DialogScript script{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    QStringList erros;

    void SetUp() override
    {
        const Cluster& c = db.cluster();
        connection = db.connect(c.buyer, c.buyerPassword);
        QSqlQuery(connection).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
        dataBase = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        dataBase->Attach(connection.connectionName());
        cg::setErrorHandler([this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        cg::setErrorHandler({});
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        dataBase->Close();
    }
};

} // namespace cgtest
