#pragma once
// CNAB 400 remittance and return of banks 341 (Itaú) and 653 (Indusval), one layout for both.
#include <QStringList>

class TbsCobranca;

bool bsGerarRemessa341(TbsCobranca& ACobranca, QStringList& Remessa);
bool bsLerRetorno341(TbsCobranca& ACobranca, const QStringList& Retorno);
bool bsGerarRemessa653(TbsCobranca& ACobranca, QStringList& Remessa);
bool bsLerRetorno653(TbsCobranca& ACobranca, const QStringList& Retorno);
