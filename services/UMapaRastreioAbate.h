#pragma once
// Column-to-JSON maps of the slaughter-traceability export: the order and lot, the producer's
// invoice, carcasses, weighings, links and sides. Built at the library's load, freed when it
// stops; null outside.
#include "services/UDeDadosParaJSON.h"

extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioAbate;
extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioNotaProdutor;
extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioCarcaca;
extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioPesagem;
extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioPesagemSemLote;
extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioPesagemSemPeso;
extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioVinculo;
extern std::unique_ptr<TMapaDadosParaJSON> MapaRastreioLado;

void CriaMapasRastreioAbate();
void LiberaMapasRastreioAbate();
