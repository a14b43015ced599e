#pragma once
// Remittance and return files of a collection: which bank writes and reads which file, and the
// steps around the bank's own routine (the bank of the first title for a remittance, the bank and
// layout named by the file's header for a return).
#include "bank_slips/files/bsRegistroCnab.h"

#include <QString>
#include <QStringList>

class TbsCobranca;

// A bank's routines: the remittance hands its records over one by one, the return fills the
// collection's titles. Both say whether they completed; a failure is an exception with the reason.
using bsRotinaRemessa = bool (*)(TbsCobranca& ACobranca, bsSaidaRemessa& Remessa);
using bsRotinaRetorno = bool (*)(TbsCobranca& ACobranca, const bsLinhasRetorno& Retorno);

// The lines of the remittance of `ACobranca` (the work of `GerarRemessa` before the file is
// saved). False, with no lines, when the bank writes no remittance.
bool bsMontarRemessa(TbsCobranca& ACobranca, QStringList& Remessa);

// Reads the lines of a return file into `ACobranca` (the work of `LerRetorno` after the file is
// loaded): finds the layout and the bank from the header and runs the bank's reader.
bool bsLerRetornoLinhas(TbsCobranca& ACobranca, const QStringList& Retorno);
// The same for the bytes of a return file (the work of `LerRetorno` once the file is read): the
// fields are read from the bytes in place, with what `bsSepararLinhas` would give.
bool bsLerRetornoBytes(TbsCobranca& ACobranca, const QByteArray& conteudo);
