#pragma once
// Statements of the database tests on a plain connection: each failure is reported to GoogleTest
// with the statement's text.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace cgtest {

// Runs the statement; a failure is a test failure.
QSqlQuery run(const QSqlDatabase& db, const QString& sql);
// The first column of the first row; a failure or no row is a test failure.
QVariant value(const QSqlDatabase& db, const QString& sql);
// The server's text of a statement that must fail; success is a test failure.
QString failure(const QSqlDatabase& db, const QString& sql);

} // namespace cgtest
