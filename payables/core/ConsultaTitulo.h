#pragma once
// A statement of the payable-title core on the library's connection ("Data_Base").
#include "platform/db/Query.h"

#include <QString>
#include <memory>

std::unique_ptr<cg::Query> consultaTitulos(const QString& sql);
// The same as a named dataset owned by `dono` (a window's query).
cg::Query* consultaTitulos(QObject* dono, const QString& nome, const QString& sql);
