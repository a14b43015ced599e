#pragma once
// Column-to-JSON maps of the bank-slip API's documents: the slip, its printing, the beneficiary,
// the account and the agreement. Built at the library's load, freed when it stops; null outside.
#include "services/UDeDadosParaJSON.h"

extern std::unique_ptr<TMapaDadosParaJSON> MapaBoletoTitulo;
extern std::unique_ptr<TMapaDadosParaJSON> MapaBoletoImpressao;
extern std::unique_ptr<TMapaDadosParaJSON> MapaBoletoCedente;
extern std::unique_ptr<TMapaDadosParaJSON> MapaBoletoConta;
extern std::unique_ptr<TMapaDadosParaJSON> MapaBoletoConvenio;

void CriaMapasBoleto();
void LiberaMapasBoleto();
