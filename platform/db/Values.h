#pragma once
// Conversions between the layer's values (QVariant), the library's text formats and the server's
// text representation. Internal to the dataset layer.
#include "platform/db/Param.h"

#include <QByteArray>
#include <QVariant>

namespace cg::values {

FieldType typeOf(const QVariant& value);

// Conversions used by fields and parameters; bad text throws cg::Error with a clear message.
QString toText(const QVariant& value);
qint64 toInteger(const QVariant& value);
double toFloat(const QVariant& value);
QDateTime toDateTime(const QVariant& value);
// A date as itself, never through a local time (a day may have no local midnight).
QDate toDate(const QVariant& value);
bool toBoolean(const QVariant& value);
// The value converted to a field's type (text is read in the library's formats).
QVariant coerce(const QVariant& value, FieldType type);

// PostgreSQL type oid to the layer's type (only the built-in ones; 0 = ask the catalogue).
FieldType typeOfOid(unsigned oid);
FieldType typeOfCategory(int category, unsigned baseOid);
// A value in the server's text form read as the field's type.
QVariant fromServer(const char* text, int length, FieldType type);
// A number of the server's text; a text that is no finite double (NaN, infinity, beyond the range
// of a double) raises cg::Error naming the field (when given) and the value: the library never
// computes with such a value.
double floatFromServer(const char* text, int length, const QString& field = {});

// A parameter ready to send: its text (or bytes), type oid (0 lets the server decide) and format.
struct Wire {
    bool null = true;
    QByteArray data;
    unsigned oid = 0;
    int format = 0; // 0 text, 1 binary
};
// untyped: every value goes as text of unknown type (routine calls, where the server picks the
// routine's own parameter types).
Wire toServer(const Param& param, bool untyped);

} // namespace cg::values
