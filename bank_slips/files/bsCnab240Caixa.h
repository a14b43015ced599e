#pragma once
// CNAB 240 remittance and return of bank 104 (Caixa): one lot of collection titles, each title a
// pair of segments (P and Q in the remittance, T and U in the return).
#include "bank_slips/files/bsRegistroCnab.h"

class TbsCobranca;

bool bsGerarRemessaCNAB240(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa);
bool bsLerRetornoCNAB240(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno);
