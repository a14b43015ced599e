#include "platform/db/Transaction.h"

#include "platform/db/Database.h"

#include <QDebug>
#include <exception>

namespace cg {

Transaction::Transaction(Database& db) : db_(db)
{
    db_.EnsureConnected();
    owner_ = !db_.InTransaction();
    if (owner_)
        db_.StartTransaction();
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::commit()
{
    if (!owner_ || done_)
        return;
    db_.Commit();
    done_ = true;
}

void Transaction::rollback() noexcept
{
    if (!owner_ || done_)
        return;
    done_ = true;
    // The error that got here is the one to report; a rollback that fails as well (the connection
    // is gone) ends the transaction on the server anyway.
    try {
        db_.Rollback();
    } catch (const std::exception& e) {
        qWarning("Rollback failed: %s", e.what());
    }
}

} // namespace cg
