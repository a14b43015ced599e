/*
 * Hands out by reference the statement stored for a kind, so edits through it last; modify_ is the
 * fallback.
 */
#include "platform/db/UpdateSQL.h"

namespace cg {

SqlLines& UpdateSQL::SQL(UpdateKind kind)
{
    return kind == UpdateKind::Insert ? insert_ : kind == UpdateKind::Delete ? delete_ : modify_;
}

const SqlLines& UpdateSQL::SQL(UpdateKind kind) const
{
    return kind == UpdateKind::Insert ? insert_ : kind == UpdateKind::Delete ? delete_ : modify_;
}

} // namespace cg
