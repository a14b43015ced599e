// Fuzz target of the return readers: any bytes as a return file. A refusal is a cg::Error; any
// other outcome (a crash, another exception, a hang) is a fault.
#include "bank_slips/bsCobranca.h"
#include "bank_slips/files/bsArquivoTexto.h"
#include "bank_slips/files/bsRemessaRetorno.h"
#include "platform/core/Errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TbsCobranca cobranca;
    cobranca.NomeArquivo = QStringLiteral("fuzz.ret");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        bsLerRetornoLinhas(cobranca, bsSepararLinhas(bytes));
    } catch (const cg::Error&) {
        // refused with a message: the expected outcome for malformed input
    }
    return 0;
}
