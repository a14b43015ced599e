#pragma once
// The check every payment code starts with: a text of exactly so many digits.
#include <QStringView>

// Whether the text has `tamanho` characters, each a digit "0" to "9".
bool DigitosExatos(QStringView texto, qsizetype tamanho);
