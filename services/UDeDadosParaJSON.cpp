/*
 * Fills and searches ordered column-to-JSON lists; the two builders keep the order of the given
 * table and differ in which text becomes the lookup key.
 */
#include "services/UDeDadosParaJSON.h"

void TMapaDadosParaJSON::Adiciona(const QString& coluna, const QString& chaveApi, TJSONTipoCampo tipo)
{
    Adiciona(coluna, std::make_unique<TDeDadosParaJSON>(coluna, chaveApi, tipo));
}

void TMapaDadosParaJSON::Adiciona(const QString& chave, std::unique_ptr<TDeDadosParaJSON> entrada)
{
    // Duplicate keys are kept: both entries stay reachable by index, while Busca finds only the
    // earlier one.
    itens_.emplace_back(chave, std::move(entrada));
}

const TDeDadosParaJSON* TMapaDadosParaJSON::Busca(const QString& chave) const
{
    for (const auto& [k, entrada] : itens_)
        if (k == chave)
            return entrada.get();
    return nullptr;
}

std::unique_ptr<TMapaDadosParaJSON> MapaPorColuna(std::span<const TEntradaMapa> entradas)
{
    auto mapa = std::make_unique<TMapaDadosParaJSON>();
    for (const TEntradaMapa& e : entradas)
        mapa->Adiciona(QString::fromLatin1(e.coluna), QString::fromLatin1(e.chave), e.tipo);
    return mapa;
}

std::unique_ptr<TMapaDadosParaJSON> MapaPorChave(std::span<const TEntradaMapa> entradas)
{
    auto mapa = std::make_unique<TMapaDadosParaJSON>();
    // An entry {"VALOR", "value", tpMoney} is filed under "value" and keeps only tpMoney; "VALOR"
    // is not carried over.
    for (const TEntradaMapa& e : entradas)
        mapa->Adiciona(QString::fromLatin1(e.chave), std::make_unique<TDeDadosParaJSON>(QString(), QString(), e.tipo));
    return mapa;
}
