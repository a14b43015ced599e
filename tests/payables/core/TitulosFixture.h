#pragma once
// A fresh database for the payables core's tests: the caller adds its rows as the owner, then
// `conecta` attaches "Data_Base" to the buyer's connection; `owner` reads what was committed. A
// question not scripted, or scripted and never asked, fails the test.
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QStringList>
#include <gtest/gtest.h>

struct TitulosFixture : ::testing::Test {
    cgtest::TestDatabase db;
    QSqlDatabase connection;
    cg::Database dataBase{QStringLiteral("Data_Base")};
    QSqlDatabase owner;
    QStringList failures;
    cg::ScriptedQuestions perguntas{[this](const QString& m) { failures << m; }};

    void conecta(const QString& nomeDono)
    {
        const cgtest::Cluster& c = db.cluster();
        connection = db.connect(c.buyer, c.buyerPassword);
        dataBase.Attach(connection.connectionName());
        owner = db.connectOwner(nomeDono);
    }
    void TearDown() override
    {
        perguntas.verify();
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        dataBase.Close();
    }
};
