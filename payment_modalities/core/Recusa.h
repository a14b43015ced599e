#pragma once
// A refused entry of the payment-modality window: the library's refusal (cg::Refusal) under the
// names the payment-modality checks use, `tipo` and `texto` for its kind and text. The checks
// return it; the window shows it (MostraRecusa) and stops the action.
#include "platform/core/Refusal.h"

#include <QString>

struct Recusa : cg::Refusal {
    Recusa() = default;
    Recusa(const cg::Refusal& r) : cg::Refusal(r) {}
    Recusa(cg::MessageKind k, const QString& t) : cg::Refusal{k, t, {}, {}} {}
    Recusa(const Recusa& r) : cg::Refusal(r) {}
    Recusa& operator=(const Recusa& r)
    {
        cg::Refusal::operator=(r);
        return *this;
    }

    static Recusa erro(const QString& texto) { return cg::Refusal::error(texto); }
    static Recusa aviso(const QString& texto) { return cg::Refusal::warning(texto); }
    bool operator==(const Recusa& r) const { return cg::Refusal::operator==(r); }

    // The names of the fields in the payment-modality code.
    cg::MessageKind& tipo = kind;
    QString& texto = text;
};
