/*
 * Stores the one registered factory and makes monitoring clients from it, each owned by the
 * caller.
 */
#include "services/Monitoramento.h"

#include "platform/core/Errors.h"

namespace {

FabricaMonitoramento& fabricaMonitoramento()
{
    static FabricaMonitoramento fabrica;
    return fabrica;
}

} // namespace

void RegistraMonitoramento(FabricaMonitoramento fabrica)
{
    fabricaMonitoramento() = std::move(fabrica);
}

std::unique_ptr<IMonitoramento> CriaMonitoramento(cg::Database& dataBase, cg::Questions* perguntas)
{
    // Tested first because calling an empty std::function throws std::bad_function_call, which
    // would not carry this message.
    if (!fabricaMonitoramento())
        throw cg::Error(QStringLiteral("O monitoramento socioambiental não está disponível."));
    return fabricaMonitoramento()(dataBase, perguntas);
}
