#pragma once
// The order's negotiation and totals: the negotiated prices per species (changed only while the
// order has no items), the closed-lot refusal of item changes, the lock of the negotiation fields
// while a lot is released, the totals from the items (value, heads, pauta, ICMS, funrural) stored
// by key with the instalments, the funrural of a lot price line, the lot prices checked against the
// quota and the liberations, and the ICMS guides of the order.
#include "platform/core/Refusal.h"

#include <QDate>

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace cg {
class Query;
class UpdateSQL;
}
struct ControlesOrdemDetalhe;

// ---- The order as its items and money read it --------------------------------------------------

// The order and its company's parameters as the item rules read them, by key.
struct OrdemItens {
    qint64 idOrdem = 0;
    double empresa = 0;
    QString situacao = QStringLiteral("PE");
    double idModificaOc = 0;
    QString uf;
    QDate data, dataAbate;
    QString codigoAssessor;
    double idPrecoOriginacao = 0;
    QString descricaoPrecoOriginacao;
    int validarCotaOc = 0;
    QString validarCotaMetodo;
    int cotaAbateDataDigitacao = 0;
    int informarPrecoTabelaOc = 0;
    int controleDesconto = 0;
    int validarEspecieNegociadaOc = 0;
    int ativaAlcadaCompra = 0;
    QString unidadeCompra;

    // Under modification: closed with a modification id.
    bool emModificacao() const { return situacao == QLatin1String("FE") && idModificaOc > 0; }
    // The date of the quota and of its liberations.
    QDate dataCota() const { return cotaAbateDataDigitacao != 0 ? data : dataAbate; }
};
OrdemItens LeOrdemItens(qint64 idOrdem);

// The order's totals as stored by the last item action.
struct TotaisOrdem {
    double valorTotal = 0, valorPauta = 0, cabecas = 0, valorIcms = 0, valorFunrural = 0;
};

// A day's purchase quota of a species and state: cash and term prices.
struct CotaDia {
    bool existe = false;
    double avista = 0, aprazo = 0;
};
// The quota of a date, company, species and state (newest first).
CotaDia LeCota(const QDate& data, double empresa, double idEspecie, const QString& uf);

// ---- Negotiated prices ------------------------------------------------------------------------------

// QNegociacaoEspecie (:ID_ORDEM_COMPRA_GADO) and its one update (VALOR_NEGOCIADO by key), the
// price-table header QPrecoOriginacao (:id_preco_originacao), and their formats.
QStringList SqlNegociacaoEspecie();
void PreparaAtualizacaoNegociacao(cg::UpdateSQL& update);
QStringList SqlPrecoOriginacao();
void FormatosNegociacao(cg::Query& negociacao);
// The order's negotiated prices with the table's margin, by species, and their title: the
// approval attachment's.
QStringList SqlNegociacaoEspecieOrdemCompra();
// A negotiated row may be changed only while the order has no item.
std::optional<cg::Refusal> VerificaNegociacaoEspecie(qint64 idOrdem);
// The server fills the order's negotiated rows from its price table.
void CarregaPrecosNegociacao(qint64 idOrdem);

// ---- Closed lots and the negotiation lock ------------------------------------------------------------

// With VALIDAR_ESPECIE_NEGOCIADA_OC 1, an order with a closed lot (date and user of its closing)
// refuses item changes: "Atenção!! O Lote já foi encerrado.".
std::optional<cg::Refusal> validarLoteEncerradoComNegociacaoOC(qint64 idOrdem, int validarEspecieNegociadaOc);
// liberaDadosNegociacao: the negotiation fields follow `libera`; the raiser, slaughter responsible
// and property follow `semEscala` (no lot of the order has a closing date).
void LiberaDadosNegociacao(ControlesOrdemDetalhe& c, bool libera, bool semEscala);

// ---- Totals --------------------------------------------------------------------------------------

// Q_Totais (:ID_ORDEM_COMPRA_GADO): the items grouped by ICMS rate, funrural rate and ICMS
// reduction, each group's taxes rounded, the groups added.
QStringList SqlTotaisOrdem();
// CalculaTotais by key: the totals computed and written into the order, and every instalment
// rewritten (atualizaValorParcelas), inside the caller's transaction (or one of its own).
TotaisOrdem CalculaTotais(qint64 idOrdem);

// calculaValorFunrural: the funrural of a lot price line of `total` whose current funrural is
// `atual`: total × the order's rate (2.3 % when it is 0 or less) when the company types the funrural
// (`digitaFunrural` 1) and the order is not free of it; otherwise the current value.
double calculaValorFunrural(double aliquotaFunrural, double total, double atual, int digitaFunrural, int funruralLivre);
// The same reading digita_funrural_ordem_compra of the company.
double calculaValorFunrural(double aliquotaFunrural, double total, double atual, double codigoEmpresa, int funruralLivre);

// ---- Lot prices against the quota ---------------------------------------------------------------

struct LinhaPrecoLote {
    double idEspecie = 0;
    double idLoteAbatePreco = 0;
    double valorUnitarioOriginal = 0;
    double valorUnitario = 0;
    double unitarioCalculado = 0;
};
// The lines of Q_LoteAbatePreco as loaded, first to last.
std::vector<LinhaPrecoLote> LinhasPrecoLote(cg::Query& lotePreco);
// validaCotaPrecoLote: the lines checked against the day's quota and the liberations; a refusal
// marks every item of the order "A" (committed alone, before the refusal is returned), a pass marks
// them "L". Refuses to run inside an open transaction, whose rollback would take the mark along.
std::optional<cg::Refusal> validaCotaPrecoLote(qint64 idOrdem, double codigoEmpresa, const std::vector<LinhaPrecoLote>& linhas);
// atualizaSituacaoItens: every item of the order to `situacao`, one statement committed by itself.
void atualizaSituacaoItens(qint64 idOrdem, const QString& situacao);

// ---- ICMS guides -----------------------------------------------------------------------------------

// Qr_OrdemComprasGuia (:ID_ORDEM_COMPRA_GADO) and its formats.
QStringList SqlGuiasIcmsOrdem();
void FormatosGuiasIcms(cg::Query& guias);
