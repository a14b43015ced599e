#pragma once
// The items of a cattle purchase order: one per species, with breed, heads, average weight, unit
// price and payment kind. The save checks (breed, species, duplicates, pauta, the price against the
// daily quota or the price table, justification, weighing class, commission) and the actions that
// write an item, delete it and refresh the adviser's commission rates. Each action writes in one
// transaction the item, the order's discount rows of its species, the audit row and the order's
// totals and instalments, so a failure leaves none of them written.
#include "platform/core/Refusal.h"
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"
#include "purchase_orders/core/U_OrdemCompraPartes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace cg {
class Query;
class UpdateSQL;
class Questions;
}

// An item as the dialog edits it; a blank field is a null variant.
struct ItemOrdemCompra {
    qint64 idItem = 0;
    qint64 idOrdem = 0;
    QVariant idEspecie;        // "Código"
    QString especie;           // "Espécie do Gado"
    QString codigoRaca;        // CODIGO_RACA as typed
    QVariant idRaca;
    QVariant quantidade, pesoMedio, valorArroba, valorPauta;
    QString formaPagamento = QStringLiteral("VI");
    QString situacao = QStringLiteral("O");
    QString descricaoSituacao = QStringLiteral("Ok");
    QVariant aliquotaComissao;
    QString justificativa;
    QString observacao;
    QString usuarioCriacao;
    QDateTime dataCriacao;
};
// The item of the current row of the items dataset (its fields by the dataset's names), and the
// item's derived values written back into that row.
ItemOrdemCompra ItemDoRegistro(cg::Query& itens);
void PoeItemNoRegistro(const ItemOrdemCompra& item, cg::Query& itens);
// The stored items of an order, by key.
std::vector<ItemOrdemCompra> LeItensOrdem(qint64 idOrdem);

// Q_Item_Ordem_Compra_Gado (:ID_ORDEM_COMPRA_GADO) and its update statements.
QStringList SqlItensOrdemCompra();
void PreparaAtualizacaoItens(cg::UpdateSQL& update);
void FormatosItens(cg::Query& itens);

// The description of a price situation code.
QString DescricaoSituacaoItem(const QString& situacao);

// ---- Price check -----------------------------------------------------------------------------------

struct PrecoClassificado {
    std::optional<cg::Refusal> recusa;
    QString situacao;
};
// Against a price table (or the order's negotiated prices): base B and margin M.
PrecoClassificado ClassificaPrecoTabela(double preco, double base, double margem);
// Against the daily quota: the quota of the day (none: no quota) and the liberation of the item's
// payment kind. Method 'G' makes the quota a hard limit; any other only marks the item.
PrecoClassificado ClassificaPrecoCota(double preco, const QString& formaPagamento, const QString& metodo,
                                      const CotaDia& cota, std::optional<double> liberado);
// ---- Save and delete -------------------------------------------------------------------------------

struct ContextoItem {
    bool justificativaVisivel = false; // the dialog shows its justification memo
    bool liberandoFaturamento = false; // the window is releasing a lot for invoicing
};

// The save checks of an item, in order, with its derived values (breed id, pauta, price situation,
// commission) filled into `item`; nothing is written.
std::optional<cg::Refusal> VerificaItem(ItemOrdemCompra& item, const std::optional<ItemOrdemCompra>& anterior,
                                        const OrdemItens& ordem, const ContextoItem& contexto);

struct ResultadoItem {
    std::optional<cg::Refusal> recusa;
    bool gravado = false;
    ItemOrdemCompra item;  // as written
    TotaisOrdem totais;
};
// Saves a new item (`anterior` empty) or a changed one: the checks, then in one transaction the
// order's discount rows of the species, the item, for a change the audit row of the item as it
// was, and the order's totals and instalments.
ResultadoItem GravaItem(ItemOrdemCompra item, const std::optional<ItemOrdemCompra>& anterior,
                        const ContextoItem& contexto = {});
// What an item's save writes besides the item, inside the caller's transaction (the record
// window's save of its items dataset): for a new species its discount rows (the old species' rows
// removed), for a change the audit row of the item as it was, the order's totals and instalments.
TotaisOrdem GravaDependentesItem(const ItemOrdemCompra& item, const std::optional<ItemOrdemCompra>& anterior,
                                 const OrdemItens& ordem);
// Deletes an item after "Deseja excluir registro?": its audit row, its species' discount rows, the
// item, the totals and instalments, in one transaction.
ResultadoItem ExcluiItem(qint64 idItem, cg::Questions& perguntas);

// The audit text of an item: "Espécie: ... - Quantidade: ... - Peso: ... - Valor: ...".
QString TextoAuditoriaItem(const ItemOrdemCompra& item);

// ---- Rules ---------------------------------------------------------------------------------------

// The item dialog's locks on show: the breed, species and weight, the new-record button and the
// commission locked for an item under modification or when items may be added to an approved order
// whose species are not negotiated; the justification shown (dialog 344 pixels high, else 256);
// the price edit off in negotiated-price mode.
struct TravasItem {
    bool travaChave = false;
    bool comissaoVisivel = false;
    bool comissaoHabilitada = false;
    bool justificativaVisivel = false;
    int altura = 256;
    bool precoHabilitado = true;
};
TravasItem TravasDialogoItem(const OrdemItens& ordem, bool inserindo, const QString& justificativa,
                             const TComissaoEspecie& comissao);
bool habilitaBotaoInclui(const OrdemItens& ordem);

// The closed-lot refusal before an item action (the order's status guard is the list's).
std::optional<cg::Refusal> VerificaAcaoItem(const OrdemItens& ordem);
// After the login asked for the change of an item of an approved order: whether it is required.
bool ExigeValidacaoAlteracao(const OrdemItens& ordem, bool incluiHabilitado);

// The species edit left: its description, the commission and, in negotiated-price mode, the price.
struct SaidaEspecie {
    std::optional<cg::Refusal> recusa;
    bool limpa = false;
    QString descricao;
    std::optional<double> aliquotaComissao;
    std::optional<double> valorArroba;
};
SaidaEspecie SaidaEspecieItem(const QVariant& idEspecie, const QVariant& aliquotaAtual, const OrdemItens& ordem,
                              const TComissaoEspecie& comissao);

// ---- Commission refresh ---------------------------------------------------------------------------

struct ResultadoComissao {
    std::optional<cg::Refusal> recusa;
    bool colunaVisivel = false; // the grid's "Comissão (%)"
    int alterados = 0;
};
// atualizaComissaoItens: every item gets the adviser's rate for its species (0 when the adviser's
// commission is not by species), each checked as its save, all in one transaction; `assessorAnterior`
// takes the adviser only when they were written.
ResultadoComissao AtualizaComissaoItens(qint64 idOrdem, int& assessorAnterior);
