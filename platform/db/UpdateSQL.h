#pragma once
// The statements that write a query's changed rows: InsertSQL for a new row, ModifySQL for a
// changed row, DeleteSQL for a deleted one. A parameter :NAME takes the row's current value of the
// field NAME, :OLD_NAME the value the row had when it was read. A field name with blanks or accents
// is written as a quoted parameter: :"Número Ordem Compra" and :"OLD_Número Ordem Compra".
// A statement that is empty or only a comment writes nothing and is not sent.
#include "platform/db/SqlLines.h"

namespace cg {

enum class UpdateKind { Modify, Insert, Delete };

class UpdateSQL {
public:
    SqlLines& InsertSQL() { return insert_; }
    SqlLines& ModifySQL() { return modify_; }
    SqlLines& DeleteSQL() { return delete_; }
    const SqlLines& InsertSQL() const { return insert_; }
    const SqlLines& ModifySQL() const { return modify_; }
    const SqlLines& DeleteSQL() const { return delete_; }
    SqlLines& SQL(UpdateKind kind);
    const SqlLines& SQL(UpdateKind kind) const;

private:
    SqlLines insert_, modify_, delete_;
};

} // namespace cg
