#include "services/Servicos.h"

#include "services/UMapaBoleto.h"
#include "services/UMapaRastreioAbate.h"
#include "services/Webhooks.API.OrdemCompraAnimais.h"

void IniciaServicos()
{
    CriaMapasBoleto();
    CriaMapasRastreioAbate();
    RegistraPost_OrdemCompraAnimais([] { return std::make_unique<TOrdemCompraAnimais>(); });
}

void FinalizaServicos()
{
    RegistraPost_OrdemCompraAnimais({});
    LiberaMapasRastreioAbate();
    LiberaMapasBoleto();
}
