// Fuzz target of the slip entry: any bytes as layout rows and an entry. The first byte tells how
// many rows follow (at most 8), each of 10 bytes: its ORDEM, which column it names and its
// position and size as two 32-bit integers (any value, the extremes included); the rest is the
// entry, as Latin-1 text. The split and the typed-line and bar-code checks must end with values or
// a refusal; a crash, another exception or values that break the split's promises are faults.
#include "payment_modalities/core/U_CodBarBoleto.h"

#include "framework/routines/U_RotinasTexto.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void falha(const char* oque, const QString& entrada)
{
    std::fprintf(stderr, "%s\nEntry: '%s'\n", oque, qPrintable(entrada));
    std::abort();
}

qint32 inteiro(const uint8_t* p)
{
    quint32 v = 0;
    std::memcpy(&v, p, sizeof v);
    return qint32(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t quantas = std::min<size_t>(data[0] % 9, (size - 1) / 10);
    const QStringList& campos = CamposPreenchidosPorCodBarra();
    QList<LinhaLayout> linhas;
    const uint8_t* p = data + 1;
    for (size_t i = 0; i < quantas; ++i, p += 10) {
        // One name in eight is no column a bar code may fill.
        const int campo = p[1] % (campos.size() + 1);
        linhas.append({p[0], campo < campos.size() ? campos.at(campo) : QStringLiteral("VALOR"), inteiro(p + 2),
                       inteiro(p + 6), QString()});
    }
    const QString entrada = QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(data + size - p));

    const Desmembramento d = DesmembraPorLayout(linhas, entrada, [](const QString& coluna) {
        return coluna == QStringLiteral("CODIGO_EMPRESA_LOCAL") || coluna == QStringLiteral("FATOR_VENCIMENTO");
    });
    if (d.recusa && !d.valores.isEmpty())
        falha("A refused split gave values.", entrada);
    if (!d.recusa)
        for (const ValorCampo& v : d.valores)
            if (!CampoPreenchidoPorCodBarra(v.coluna))
                falha("The split filled a column a bar code may not fill.", entrada);

    for (const TipoEntradaBoleto tipo : {TipoEntradaBoleto::CodigoBarra, TipoEntradaBoleto::LinhaDigitavel}) {
        const EntradaBoleto e = VerificaEntradaBoleto(entrada, tipo);
        if (!e.recusa && (e.codigoBarra.size() != 44 || !ValidaDigitoCodBarra(e.codigoBarra)))
            falha("An accepted entry gave no valid bar code.", entrada);
    }
    return 0;
}
