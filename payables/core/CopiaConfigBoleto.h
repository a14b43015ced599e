#pragma once
// The copy of a bank's layout rows (bar code, typed line or both) to another bank: the checks and
// questions first, then the destination's rows of the chosen kinds replaced by the origin's in one
// transaction.
#include "platform/core/Refusal.h"

#include <QString>
#include <optional>

namespace cg {
class Questions;
}

struct PedidoCopiaConfigBoleto {
    QString origem;          // the origin bank's code as shown
    QString destino;         // the destination's code as typed
    bool codigoBarras = true;   // "Código de Barras" checked
    bool linhaDigitavel = true; // "Linha Digitável" checked
};

struct CopiaConfigBoleto {
    std::optional<cg::Refusal> recusa; // refused: nothing written
    bool efetuada = false;             // the rows were copied ("Copia Efetuada!" was told)
    // The boxes as the questions left them (a Yes to "continue without rows" unchecks its box).
    bool codigoBarras = true;
    bool linhaDigitavel = true;
};

// Copies the origin's rows of the checked kinds to the destination, asking through `perguntas`:
// the same bank, a destination that is no registered bank, or both kinds unchecked are refused; an
// origin without rows of a checked kind asks whether to go on (Yes unchecks the kind); a
// destination with rows of the kinds asks whether to replace them. A failure rolls everything
// back and goes on to the caller.
CopiaConfigBoleto CopiaConfiguracaoBoleto(const PedidoCopiaConfigBoleto& pedido, cg::Questions& perguntas);
