/*
 * Check digits and field widths shared by the bank rules; both digit functions start from the
 * remainder R11 gives.
 */
#include "bank_slips/banks/bsNotacao.h"

#include "platform/core/Clock.h"

namespace bsregra {

QString YY()
{
    return cg::today().toString(QStringLiteral("yy"));
}

bsTexto RegraP(QStringView s)
{
    const int r = R11(s, 7);
    if (r == 1) {
        bsTexto p;
        p.Acrescentar(u'P');
        return p;
    }
    return Digito(r == 0 ? 0 : 11 - r);
}

bsTexto DigitoSafra(QStringView s, int base)
{
    const int r = R11(s, base);
    // For r 0 or 1, 11 - r is 11 or 10, which Digito would turn into a non-digit character.
    return Digito(r == 0 ? 1 : r == 1 ? 0 : 11 - r);
}

int W(const TbsTitulo& t)
{
    // A nine-character code gives 9, so a field this wide never cuts the code.
    return std::max<int>(7, static_cast<int>(t.Cedente.CodigoCedente.size()));
}

void UsoBancoSete(const TbsTitulo& t, QString& AUsoBanco)
{
    const QString& uso = t.Cedente.ContaBancaria.UsoBanco;
    if (!Trim(uso).isEmpty())
        AUsoBanco = F(uso, 7);
}

} // namespace bsregra
