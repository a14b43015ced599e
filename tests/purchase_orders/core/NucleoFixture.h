#pragma once
// Fixture of the core tests: a fresh database with the shared connection "Data_Base" attached (as
// the schema owner, so a test seeds what it needs), and scripted questions that fail the test on a
// question it did not expect.
#include "platform/core/ScriptedQuestions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cgtest {

struct NucleoFixture {
    TestDatabase db;
    QSqlDatabase connection = db.connectOwner();
    std::unique_ptr<cg::Database> dataBase = [this] {
        auto d = std::make_unique<cg::Database>(QStringLiteral("Data_Base"));
        d->Attach(connection.connectionName());
        return d;
    }();
    cg::ScriptedQuestions perguntas{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};

    ~NucleoFixture()
    {
        dataBase->Close();
        dataBase.reset();
    }

    std::unique_ptr<cg::Query> query(const QString& sql)
    {
        auto q = std::make_unique<cg::Query>();
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(sql);
        return q;
    }
    // Runs statements separated by semicolons.
    void exec(const QString& sql)
    {
        for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            query(s)->ExecSQL();
    }
    QString valor(const QString& sql)
    {
        auto q = query(sql);
        q->Open();
        return q->Fields(0).AsString();
    }
};

} // namespace cgtest
