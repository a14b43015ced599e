/*
 * Builds the two sets of maps and registers factories that make a new object on each call; the
 * stop undoes both.
 */
#include "services/Servicos.h"

#include "services/ConsultaCNPJ.h"
#include "services/U_SEFAZ.h"
#include "services/Monitoramento.h"
#include "services/UMapaBoleto.h"
#include "services/U_NicePlanetAPI.h"
#include "services/UMapaRastreioAbate.h"
#include "services/Webhooks.API.OrdemCompraAnimais.h"

void IniciaServicos()
{
    CriaMapasBoleto();
    CriaMapasRastreioAbate();
    RegistraPost_OrdemCompraAnimais([] { return std::make_unique<TOrdemCompraAnimais>(); });
    // A hidden registry window per consult of the order's save check.
    RegistraConsultaCNPJ([] { return std::make_unique<TF_SEFAZ>(); });
    RegistraMonitoramento([](cg::Database& dataBase, cg::Questions* perguntas) {
        return std::make_unique<tNicePlanetAPI>(dataBase, perguntas);
    });
}

void FinalizaServicos()
{
    // The factories are cleared before the maps are freed, so no new client can be obtained
    // through them while the maps are going away.
    RegistraConsultaCNPJ({});
    RegistraMonitoramento({});
    RegistraPost_OrdemCompraAnimais({});
    LiberaMapasRastreioAbate();
    LiberaMapasBoleto();
}
