#pragma once
// The state tax-registry consultation that the order's save checks call for a company owner. The
// services register the implementation at the library's load; until a registry client is
// registered every consultation answers 9 (communication failure), which the checks refuse.
#include <QString>
#include <functional>
#include <memory>

class IConsultaCNPJ {
public:
    virtual ~IConsultaCNPJ() = default;
    // Consults, on behalf of the company CodigoEmpresa, the registration of the document CNPJ in
    // the state UF: 0 active, 1 not active, -1 no usable answer, 9 communication failure. Raises
    // nothing for registry or connection failures.
    virtual int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF) = 0;
};

using FabricaConsultaCNPJ = std::function<std::unique_ptr<IConsultaCNPJ>()>;

// Sets (or, with an empty function, clears) the implementation.
void RegistraConsultaCNPJ(FabricaConsultaCNPJ fabrica);
// One consultation through a new instance of the registered implementation; 9 when none is
// registered.
int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF);
