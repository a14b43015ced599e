#pragma once
// What the breeds example does, without a widget: a breed as a typed record read by its key, the
// check before a breed is saved, and one action, writing a breed's origin the same way in every
// breed. The windows TF_Racas and TF_Raca call it; its tests run with no widget.
#include "platform/core/Refusal.h"

#include <QString>
#include <optional>

namespace cg {
class Questions;
}

struct Raca {
    qint64 codigo = 0;
    QString nome;
    QString origem;
};

// The breed of that code; nothing when there is none.
std::optional<Raca> LeRaca(qint64 codigo);

// The check before a breed is saved: it needs a name ("Informe o nome da raça!", focus on E_Nome).
std::optional<cg::Refusal> VerificaRaca(const Raca& raca);

// What PadronizaOrigem did.
struct PadronizacaoOrigem {
    std::optional<cg::Refusal> recusa; // refused: nothing written
    int alteradas = 0;                 // breeds written; 0 when there was nothing to do or the user said No
};

// Writes the origin of the breed `codigo` the same way in every breed whose origin differs from it
// only in case or surrounding blanks, after the user confirms ("Padronizar a origem "Índia" em 2
// raça(s)?"), in one transaction. Refuses a breed that does not exist or has no origin.
PadronizacaoOrigem PadronizaOrigem(qint64 codigo, cg::Questions& perguntas);
