#pragma once
// The transaction of one user action on the purchase orders: started when none is open, rolled
// back unless committed. Inside a transaction the caller already holds, it joins it and leaves the
// commit and the rollback to that caller.
#include "platform/db/Database.h"
#include "purchase_orders/U_OrdemCompraSql.h"

#include <functional>

class TransacaoAcao {
public:
    explicit TransacaoAcao(cg::Database& db) : db_(db), propria_(!db.InTransaction()) { db_.StartTransaction(); }
    ~TransacaoAcao() { Rollback(); }
    TransacaoAcao(const TransacaoAcao&) = delete;
    TransacaoAcao& operator=(const TransacaoAcao&) = delete;

    void Commit()
    {
        if (propria_ && !terminada_ && db_.InTransaction())
            db_.Commit();
        terminada_ = true;
    }
    // Rolls back what the action wrote; nothing once committed.
    void Rollback() noexcept
    {
        if (!propria_ || terminada_)
            return;
        terminada_ = true;
        try {
            if (db_.InTransaction())
                db_.Rollback();
        } catch (...) {
            // the action's own error is the one to report
        }
    }

private:
    cg::Database& db_;
    bool propria_;
    bool terminada_ = false;
};

// Runs the writes of one action in one transaction (EmTransacao of the list's statements); a
// failure rolls them back, then `aposFalha` runs (the list reads the order again) and the error
// goes on.
inline void EmTransacaoDaAcao(const std::function<void()>& escrita, const std::function<void()>& aposFalha)
{
    try {
        EmTransacao(escrita);
    } catch (...) {
        aposFalha();
        throw;
    }
}
