#include "payment_modalities/core/U_Digitos.h"

#include <algorithm>
#include <cstdint>

bool DigitosExatos(QStringView texto, qsizetype tamanho)
{
    if (texto.size() != tamanho)
        return false;
    // The smallest and largest character as signed 16-bit numbers (one above 0x7FFF is negative):
    // a loop without an early exit, which the compiler runs eight characters at a time.
    const auto* c = reinterpret_cast<const qint16*>(texto.utf16());
    qint16 menor = INT16_MAX, maior = INT16_MIN;
    for (qsizetype i = 0; i < tamanho; ++i) {
        menor = std::min(menor, c[i]);
        maior = std::max(maior, c[i]);
    }
    return menor >= u'0' && maior <= u'9';
}
