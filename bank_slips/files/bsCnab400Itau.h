#pragma once
// CNAB 400 remittance and return of banks 341 (Itaú) and 653 (Indusval), one layout for both.
#include "bank_slips/files/bsRegistroCnab.h"

class TbsCobranca;

bool bsGerarRemessa341(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa);
bool bsLerRetorno341(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno);
bool bsGerarRemessa653(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa);
bool bsLerRetorno653(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno);
