#pragma once
// Column-to-JSON maps: for a document sent to an outside API, which dataset column feeds which
// JSON key and with which JSON type. A map is a list of (key, entry) pairs that owns its entries;
// the key is usually the entry's column.
#include <QString>
#include <memory>
#include <span>
#include <utility>
#include <vector>

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }

    // Column of the dataset (empty, or a single blank, when the key has no source column yet).
    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void setNomeColunaDataSet(const QString& valor) { FNomeColunaDataSet = valor; }
    // JSON key of the API.
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString& valor) { FNomeColunaAPI = valor; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo valor) { FTipoDoCampoJSON = valor; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

class TMapaDadosParaJSON {
public:
    // Appends an entry under its column's name.
    void Adiciona(const QString& coluna, const QString& chaveApi, TJSONTipoCampo tipo = tpString);
    // Appends an entry under a key of its own.
    void Adiciona(const QString& chave, std::unique_ptr<TDeDadosParaJSON> entrada);

    int Count() const { return static_cast<int>(itens_.size()); }
    const QString& Chave(int indice) const { return itens_.at(size_t(indice)).first; }
    const TDeDadosParaJSON& Item(int indice) const { return *itens_.at(size_t(indice)).second; }
    // The first entry under the key (exact case); nullptr when none.
    const TDeDadosParaJSON* Busca(const QString& chave) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// One entry of a map as the map units list them.
struct TEntradaMapa {
    const char* coluna;  // empty, or a single blank: the key has no source column yet
    const char* chave;
    TJSONTipoCampo tipo;
};

// A map of the entries under their columns.
std::unique_ptr<TMapaDadosParaJSON> MapaPorColuna(std::span<const TEntradaMapa> entradas);
// A map of the entries under their API keys, each entry holding neither column nor key.
std::unique_ptr<TMapaDadosParaJSON> MapaPorChave(std::span<const TEntradaMapa> entradas);
