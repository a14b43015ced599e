// Fuzz target of the return readers: any bytes as a return file. A refusal is a cg::Error; any
// other outcome (a crash, another exception, a hang) is a fault. The bytes are read twice, through
// the file's lines and in place, and both readings must end the same: the same refusal, or the
// same titles.
#include "bank_slips/bsCobranca.h"
#include "bank_slips/files/bsArquivoTexto.h"
#include "bank_slips/files/bsRemessaRetorno.h"
#include "platform/core/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// What a reading ended with: its result or its refusal, the file's data and the titles' report.
QString leitura(const std::function<bool(TbsCobranca&)>& ler)
{
    TbsCobranca cobranca;
    cobranca.NomeArquivo = QStringLiteral("fuzz.ret");
    QString fim;
    try {
        fim = ler(cobranca) ? QStringLiteral("lido") : QStringLiteral("nada");
    } catch (const cg::Error& e) {
        fim = e.message(); // refused with a message: the expected outcome for malformed input
    }
    return fim + u'\n' + QString::number(cobranca.LayoutArquivo) + u' ' + QString::number(cobranca.NumeroArquivo)
        + u' ' + cobranca.DataArquivo.toString(Qt::ISODate) + u'\n' + cobranca.Relatorio().join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString porLinhas = leitura([&](TbsCobranca& c) { return bsLerRetornoLinhas(c, bsSepararLinhas(bytes)); });
    const QString porBytes = leitura([&](TbsCobranca& c) { return bsLerRetornoBytes(c, bytes); });
    if (porLinhas != porBytes) {
        std::fprintf(stderr, "The two readings differ.\nBy lines:\n%s\nIn place:\n%s\n",
                     qPrintable(porLinhas), qPrintable(porBytes));
        std::abort();
    }
    return 0;
}
