/*
 * Holds one factory in a process-wide slot and forwards each consult to a short-lived object the
 * factory makes.
 */
#include "services/ConsultaCNPJ.h"

namespace {

FabricaConsultaCNPJ& fabricaRegistrada()
{
    // Constructed on the first call, so a registration made while the library loads always finds
    // it ready.
    static FabricaConsultaCNPJ fabrica;
    return fabrica;
}

// Answer of a consultation that could not reach any registry.
constexpr int kFalhaComunicacao = 9;

} // namespace

void RegistraConsultaCNPJ(FabricaConsultaCNPJ fabrica)
{
    fabricaRegistrada() = std::move(fabrica);
}

int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF)
{
    if (!fabricaRegistrada())
        return kFalhaComunicacao;
    const std::unique_ptr<IConsultaCNPJ> consulta = fabricaRegistrada()();
    // A factory that returns null also counts as a communication failure.
    return consulta ? consulta->ConsultaCNPJ(CodigoEmpresa, CNPJ, UF) : kFalhaComunicacao;
}
