#pragma once
// CNAB 400 remittance and return of bank 104 (Caixa).
#include <QStringList>

class TbsCobranca;

bool bsGerarRemessaCNAB400(TbsCobranca& ACobranca, QStringList& Remessa);
bool bsLerRetornoCNAB400(TbsCobranca& ACobranca, const QStringList& Retorno);
