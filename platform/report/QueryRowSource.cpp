/*
 * Forwards to a query it only references, so values and texts come from whichever row that query
 * currently stands on.
 */
#include "platform/report/QueryRowSource.h"

#include "platform/db/Query.h"

namespace cg::report {

int QueryRowSource::fieldCount() const
{
    // Zero for a closed query, so a loop over the columns does nothing.
    return query_.Active() ? query_.FieldCount() : 0;
}

QString QueryRowSource::fieldName(int index) const
{
    return query_.Fields(index).FieldName();
}

QString QueryRowSource::displayName(int index) const
{
    return query_.Fields(index).DisplayLabel();
}

bool QueryRowSource::first()
{
    // A closed or empty query returns false without being moved.
    if (!query_.Active() || query_.IsEmpty())
        return false;
    query_.First();
    return true;
}

bool QueryRowSource::next()
{
    query_.Next();
    // Tested after the move, so the result describes the new position.
    return !query_.Eof();
}

QVariant QueryRowSource::value(int index) const
{
    return query_.Fields(index).Value();
}

QString QueryRowSource::displayText(int index) const
{
    return query_.Fields(index).DisplayText();
}

} // namespace cg::report
