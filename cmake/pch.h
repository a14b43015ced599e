// Precompiled header: the Qt and standard headers nearly every unit includes.
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtSql>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <functional>
#include <stdexcept>
