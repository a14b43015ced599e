#pragma once
// A statement of the payable-title core on the library's connection ("Data_Base").
#include "platform/db/Query.h"

#include <QString>
#include <memory>

std::unique_ptr<cg::Query> consultaTitulos(const QString& sql);
