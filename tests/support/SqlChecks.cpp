/*
 * Runs single SQL statements for the tests and reports the unwanted outcome as a non-fatal
 * GoogleTest failure, so the test goes on with an inactive query, an invalid QVariant or an empty
 * text.
 */
#include "tests/support/SqlChecks.h"

#include <QSqlError>
#include <gtest/gtest.h>

namespace cgtest {

QSqlQuery run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

QVariant value(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = run(db, sql);
    // A failed statement has no row either, so it is reported twice: by run() and here.
    if (!q.next()) {
        ADD_FAILURE() << "no row: " << sql.toStdString();
        return {};
    }
    return q.value(0);
}

QString failure(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql)) {
        ADD_FAILURE() << "did not fail: " << sql.toStdString();
        return {};
    }
    return q.lastError().text();
}

} // namespace cgtest
