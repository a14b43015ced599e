/*
 * Keeps the factory of the purchase-order post in a single slot, where a later registration
 * replaces the earlier one, and hands each new instance to its caller.
 */
#include "services/Post_OrdemCompraAnimais.h"

#include "platform/core/Errors.h"

namespace {

FabricaPost_OrdemCompraAnimais& fabricaRegistrada()
{
    static FabricaPost_OrdemCompraAnimais fabrica;
    return fabrica;
}

} // namespace

void RegistraPost_OrdemCompraAnimais(FabricaPost_OrdemCompraAnimais fabrica)
{
    fabricaRegistrada() = std::move(fabrica);
}

std::unique_ptr<IPost_OrdemCompraAnimais> CriaPost_OrdemCompraAnimais()
{
    if (!fabricaRegistrada())
        throw cg::Error(QStringLiteral("O envio da ordem de compra ao WebHooks não está disponível."));
    return fabricaRegistrada()();
}
