#pragma once
// The titles report of a collection: a plain-text view of a return just read or of a remittance
// about to be written (`TbsCobranca::Relatorio`).
#include <QStringList>

class TbsCobranca;

// The report's lines; the collection does not change.
QStringList bsGerarRelatorio(const TbsCobranca& ACobranca);
