#include "bank_slips/banks/bsNotacao.h"

#include "platform/core/Clock.h"

namespace bsregra {

QString YY()
{
    return cg::today().toString(QStringLiteral("yy"));
}

QString RegraP(const QString& s)
{
    const int r = R11(s, 7);
    if (r == 1)
        return QStringLiteral("P");
    if (r == 0)
        return QStringLiteral("0");
    return QString::number(11 - r);
}

QString DigitoSafra(const QString& s, int base)
{
    const int r = R11(s, base);
    if (r == 0)
        return QStringLiteral("1");
    if (r == 1)
        return QStringLiteral("0");
    return QString::number(11 - r);
}

int W(const TbsTitulo& t)
{
    return std::max<int>(7, static_cast<int>(t.Cedente.CodigoCedente.size()));
}

void UsoBancoSete(const TbsTitulo& t, QString& AUsoBanco)
{
    const QString& uso = t.Cedente.ContaBancaria.UsoBanco;
    if (!Trim(uso).isEmpty())
        AUsoBanco = F(uso, 7);
}

} // namespace bsregra
