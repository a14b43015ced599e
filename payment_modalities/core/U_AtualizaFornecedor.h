#pragma once
// Copies the payee data of the modality being edited into the registry of the title's supplier, so
// that the supplier's next titles start from them: the PIX key of a PIX launch form at the banks
// that pay PIX by key or QR code (341, 237, 41, 637), the bank account otherwise. It writes at
// once, in a transaction of its own, whatever then becomes of the modality.
#include "payment_modalities/core/Recusa.h"

#include <optional>

namespace cg {
class Query;
class Questions;
} // namespace cg

struct AtualizacaoFornecedor {
    std::optional<Recusa> recusa; // shown by the window; nothing was written
    bool gravado = false;
};
// `modalidade` is the modality row (its key check may upper-case the key); `fornecedor` the title's
// supplier. Asks first; "Dados atualizados!" after an account is written.
AtualizacaoFornecedor AtualizaFornecedor(cg::Query& modalidade, qint64 fornecedor, cg::Questions& perguntas);
