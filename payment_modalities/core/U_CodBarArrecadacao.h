#pragma once
// Utility and tax bills paid by their collection bar code: 44 digits starting with "8", a check
// digit in position 4 (module 10 or 11 by the value identifier in position 3), the value in
// positions 5-15 and, for most segments, a due date; typed as four blocks of 11 digits each
// followed by its own check digit.
#include "payment_modalities/core/Recusa.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The parts of a collection bar code.
struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1, linhaDigitavelBloco2, linhaDigitavelBloco3, linhaDigitavelBloco4;
    QDate DataVencimento; // invalid when the code carries none
    double Valor = 0;

    // The four blocks joined: the 48-digit typed line.
    QString linhaDigitavel() const;
};

struct Arrecadacao {
    TCodBarFEBRABAN codigo;
    std::optional<Recusa> recusa;
};
// Checks and splits a collection bar code. The due date is kept only when it is a calendar date
// not before the title's issue date (any date when the title has none).
Arrecadacao DesmembraCodBarraArrecadacao(const QString& codigo, const QDate& dataEmissao);

// Whether the code has 44 characters and carries a due date not before the issue date.
bool VerificaDataCodBarraArrecadacao(const QString& codigo, const QDate& dataEmissao);

// The check of one typed-line block (0 to 3) as it is left: 12 digits, block 1 filled first, the
// 12th digit the check digit of the first 11 by the module of block 1.
std::optional<Recusa> VerificaBlocoLinhaDigitavel(const QStringList& blocos, int bloco);
// The bar code of four blocks of 12 digits: the first 11 digits of each. Empty unless all four
// blocks have 12 characters.
QString CodBarraDosBlocos(const QStringList& blocos);
// The four blocks of a stored 48-character typed line (characters 1, 13, 25 and 37).
QStringList BlocosDaLinhaDigitavel(const QString& linhaDigitavel);
