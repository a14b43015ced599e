#pragma once
// A refused entry of the payment-modality window: the text the user is shown and its kind (a
// warning or an error). The checks return it; the window shows it and stops the action.
#include "platform/ui/Dialogs.h"

#include <QString>

struct Recusa {
    cg::MessageKind tipo = cg::MessageKind::Error;
    QString texto;

    static Recusa erro(const QString& texto) { return {cg::MessageKind::Error, texto}; }
    static Recusa aviso(const QString& texto) { return {cg::MessageKind::Warning, texto}; }
    bool operator==(const Recusa&) const = default;
};

// Shows the refusal through the dialog service and aborts the current action silently.
[[noreturn]] void MostraRecusa(const Recusa& recusa, QWidget* pai = nullptr);
