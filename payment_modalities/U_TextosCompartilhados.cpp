/*
 * Reserves one shared char16_t buffer up front, with one spare unit per text.
 */
#include "payment_modalities/U_TextosCompartilhados.h"

TextosCompartilhados::TextosCompartilhados(qsizetype caracteres, qsizetype textos)
    : buffer_(QTypedArrayData<char16_t>::allocate(caracteres + textos))
{
    livre_ = buffer_.data();
    fim_ = livre_ + caracteres + textos;
}
