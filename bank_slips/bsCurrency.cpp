#include "bank_slips/bsCurrency.h"

#include "platform/core/Errors.h"

#include <cmath>

namespace {
// Far inside the range of qint64 in ten-thousandths, and far above any slip.
constexpr double kLimite = 900000000000000.0;
}

Currency::Currency(double valor)
{
    if (!std::isfinite(valor) || std::fabs(valor) > kLimite)
        throw cg::Error(QStringLiteral("Valor monetário fora do intervalo: %1").arg(valor));
    raw_ = std::llround(valor * 10000.0);
}

Currency Currency::FromCents(qint64 centavos)
{
    return FromRaw(centavos * 100);
}

qint64 Currency::ToCents() const
{
    const qint64 inteiro = raw_ / 100;      // truncated toward zero
    const qint64 resto = raw_ % 100;        // same sign as raw_
    const qint64 absResto = resto < 0 ? -resto : resto;
    qint64 centavos = inteiro;
    if (absResto > 50 || (absResto == 50 && (inteiro % 2) != 0))
        centavos += raw_ < 0 ? -1 : 1;
    return centavos;
}
