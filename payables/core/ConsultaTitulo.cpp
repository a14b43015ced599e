/*
 * Builds unopened queries on the Data_Base connection, leaving the caller to bind parameters and
 * open or run them; one form returns sole ownership.
 */
#include "payables/core/ConsultaTitulo.h"

std::unique_ptr<cg::Query> consultaTitulos(const QString& sql)
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    return q;
}

cg::Query* consultaTitulos(QObject* dono, const QString& nome, const QString& sql)
{
    auto* q = new cg::Query(dono);
    q->setObjectName(nome);
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    return q;
}
