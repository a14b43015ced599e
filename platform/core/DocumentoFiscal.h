#pragma once
// Brazilian tax documents: the check digits of a CPF (11 digits) and a CNPJ (14 digits), and a
// document as typed, whose digits may be separated by blanks, "." and "-" (and "/" in a CNPJ).
#include <QString>

namespace cg {

// Exactly the digits of a valid CPF or CNPJ (a repeated digit is no document).
bool ValidaCPF(const QString& digitos);
bool ValidaCNPJ(const QString& digitos);
// A typed document: its separators dropped, any other character makes it invalid.
bool DocumentoValido(const QString& texto, bool cnpj);

} // namespace cg
