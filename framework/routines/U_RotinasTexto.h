#pragma once
// Text routines for fixed-width printing and the check digits of Brazilian bank documents.
// Pure functions: no database, no state.
#include <QString>

// The characters 0 to 9 of the text, in order.
QString SomenteDigitos(const QString& texto);
// The text without leading and trailing blanks (the space character only).
QString TrimEspacos(const QString& texto);
// The character repeated; empty for a count of 0 or less.
QString Replica(QChar caractere, int quantidade);

// Fixed-width alignment. Each works on the trimmed text but counts the fill from the length of
// the text as received, blanks included (matrix-printer slips rely on this).
QString AlinhaDireita(const QString& texto, int largura);
QString AlinhaEsquerda(const QString& texto, int largura);
QString CompletaDireita(const QString& texto, int largura);
QString Centraliza(const QString& texto, int largura);
QString ZerosEsquerda(const QString& texto, int largura);

// General check digit (position 5) of a 44-digit bank-slip bar code. Any other length or a
// character that is not a digit answers false.
bool ValidaDigitoCodBarra(const QString& codigoBarras);
// The module-10 check digits of the first three fields of a 47-digit typed line. Any other
// length or a character that is not a digit answers false.
bool ValidaDacsLinhaDigitavel(const QString& linhaDigitavel);
// The 44-character bar code of a 47-character typed line: characters 1-3, 4, 33, 34-47, 5-9,
// 11-20 and 22-31 of the line, in that order. Empty for a text of any other length.
QString LinhaDigitavelParaCodBarra(const QString& linhaDigitavel);
// Check digit ("0" to "9") of an agency or account number of at most 7 digits; throws cg::Error
// for a longer number or one with other characters.
QString DigitoAgenciaConta(const QString& numero);
// Module-10 or module-11 check digit of the digits of the text, weights from the right;
// characters that are not digits are skipped.
int CalculaDigitoModulo(const QString& digitos, int modulo);
int CalculaDigitoModulo(QStringView digitos, int modulo);
