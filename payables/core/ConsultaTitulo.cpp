#include "payables/core/ConsultaTitulo.h"

std::unique_ptr<cg::Query> consultaTitulos(const QString& sql)
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql);
    return q;
}
