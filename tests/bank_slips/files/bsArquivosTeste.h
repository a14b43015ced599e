#pragma once
// Collections of the golden remittance files and helpers to reach the files beside the tests.
#include "bank_slips/bsCobranca.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// Path of a file of the `dados` folder beside the tests.
QString bsDados(const QString& nome);
QByteArray bsBytes(const QString& caminho);

QDateTime bsDia(int ano, int mes, int dia);

// Two titles of bank 341 (registration and write-off).
std::unique_ptr<TbsCobranca> bsCobranca341();
// One title of bank 104, for the CNAB 240 or the CNAB 400 remittance.
std::unique_ptr<TbsCobranca> bsCobranca104Cnab240();
std::unique_ptr<TbsCobranca> bsCobranca104Cnab400();

// The payer of the fixtures: a person with a full address.
void bsPreencherSacado(TbsPessoa& sacado);
