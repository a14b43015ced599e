#pragma once
// The guard of a write that spans rows: it starts a transaction, and unless `commit()` was called,
// it rolls the transaction back when it goes (an exception on the way included). Guards nest as the
// connection's transactions do: a guard made while a transaction is already open joins it and
// leaves both the commit and the rollback to the one that started it (whose failure the exception
// reaches anyway).
namespace cg {

class Database;

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits what this guard started; nothing for a guard that joined an open transaction.
    void commit();
    // Rolls back what this guard started, now (from an error handler: a failing rollback is only
    // logged, so the error being handled is the one reported).
    void rollback() noexcept;
    // True when this guard started the transaction.
    bool owner() const { return owner_; }

private:
    Database& db_;
    bool owner_ = false;
    bool done_ = false;
};

} // namespace cg
