#pragma once
// CNAB 400 remittance and return of bank 104 (Caixa).
#include "bank_slips/files/bsRegistroCnab.h"

class TbsCobranca;

bool bsGerarRemessaCNAB400(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa);
bool bsLerRetornoCNAB400(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno);
