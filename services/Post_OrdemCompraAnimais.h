#pragma once
// The purchase-order post that the approval calls: it sends the order to the webhook API and
// answers "OK" when the API took it (or no webhook is configured), else the text of the failure.
// The services register the implementation at the library's load; the approval creates one for
// each post and frees it afterwards.
#include <QString>
#include <functional>
#include <memory>

class IPost_OrdemCompraAnimais {
public:
    virtual ~IPost_OrdemCompraAnimais() = default;
    // AId_OrdemCompraAnimais: the order key as decimal text; AOperacao: "I" after an approval,
    // "D" after its undo; AJsonRetorno: "N" to read the answer's "status". A failure to open the
    // own database session raises; every other failure comes back as the result text.
    virtual QString Post_OrdemCompraAnimais(const QString& AId_OrdemCompraAnimais, const QString& AOperacao,
                                            const QString& AJsonRetorno) = 0;
};

using FabricaPost_OrdemCompraAnimais = std::function<std::unique_ptr<IPost_OrdemCompraAnimais>()>;

// Sets (or, with an empty function, clears) the implementation.
void RegistraPost_OrdemCompraAnimais(FabricaPost_OrdemCompraAnimais fabrica);
// A new instance of the registered implementation; raises cg::Error when none is registered.
std::unique_ptr<IPost_OrdemCompraAnimais> CriaPost_OrdemCompraAnimais();
