// Precompiled header of the Widgets-free libraries (CORE): Qt Core and Sql and the standard headers.
#pragma once
#include <QtCore>
#include <QtSql>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <functional>
#include <stdexcept>
