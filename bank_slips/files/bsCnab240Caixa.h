#pragma once
// CNAB 240 remittance and return of bank 104 (Caixa): one lot of collection titles, each title a
// pair of segments (P and Q in the remittance, T and U in the return).
#include <QStringList>

class TbsCobranca;

bool bsGerarRemessaCNAB240(TbsCobranca& ACobranca, QStringList& Remessa);
bool bsLerRetornoCNAB240(TbsCobranca& ACobranca, const QStringList& Retorno);
