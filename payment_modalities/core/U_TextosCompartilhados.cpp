/*
 * Counts the references for all announced texts up front, and the destructor returns those left
 * unused.
 */
#include "payment_modalities/core/U_TextosCompartilhados.h"

TextosCompartilhados::TextosCompartilhados(qsizetype caracteres, qsizetype textos)
    : buffer_(QTypedArrayData<char16_t>::allocate(caracteres + textos))
    , faltam_(int(textos))
{
    livre_ = buffer_.data();
    fim_ = livre_ + caracteres + textos;
    if (buffer_.d_ptr())
        buffer_.d_ptr()->ref_.storeRelaxed(1 + faltam_);
}

TextosCompartilhados::~TextosCompartilhados()
{
    // buffer_ still holds its own reference, so this subtraction cannot reach zero.
    if (faltam_ > 0 && buffer_.d_ptr())
        buffer_.d_ptr()->ref_.fetchAndSubRelaxed(faltam_);
}
