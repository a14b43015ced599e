// The private server behaves like the ERP's: Oracle functions on the path, real passwords.
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

TEST(Cluster, OracleFunctionsAndSchemasAreThere)
{
    cgtest::TestDatabase db;
    QSqlQuery q(db.connectOwner());
    // NVL and DUAL are written without a schema, so the query runs only if the search path finds
    // both; the cast gives the null an integer type.
    ASSERT_TRUE(q.exec("SELECT NVL(NULL::int, 7), current_user FROM DUAL")) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toString(), db.cluster().owner);
}

TEST(Cluster, WrongPasswordDoesNotConnect)
{
    cgtest::TestDatabase db;
    const cgtest::Cluster& c = db.cluster();
    const std::pair<QString, QString> users[] = {
        {c.owner, c.ownerPassword}, {c.buyer, c.buyerPassword}, {c.approver, c.approverPassword}};
    // Each user must fail with one extra character and with a null password, then connect with the
    // right one, which shows that the refusals came from the password and not from a missing user.
    for (const auto& [user, password] : users) {
        SCOPED_TRACE(user.toStdString());
        EXPECT_THROW(db.connect(user, password + "x"), std::runtime_error);
        EXPECT_THROW(db.connect(user, QString()), std::runtime_error);
        EXPECT_NO_THROW(db.connect(user, password));
    }
    // The library's role cannot log in by itself.
    EXPECT_THROW(db.connect(QStringLiteral("torva_user"), c.rolePassword), std::runtime_error);
}
