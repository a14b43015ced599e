#pragma once
// The contract price of a purchase order bought under a raw-material contract: the contract in
// force, the averaging window of its indicators, the hedges attached to the order, the base and
// settlement prices per arroba computed from them, and the attaching and removing of hedges. The
// order's links to sales contracts are read here too.
#include "platform/core/Questions.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace cg {
class Query;
}

// ---- The computation --------------------------------------------------------------------------

// What the contract price is computed from.
struct EntradaPrecosContratos {
    int utilizaContratoMp = 0;       // purchasing switch: the computation runs for 1 or 2 only
    double mediaIndicadores = 0;     // average male value of the indicators in the window (0: none)
    double pesoHedge = 0;            // Σ peso_utilizado of the order's hedge uses (arrobas)
    double valorHedge = 0;           // Σ valor_arroba_liberado × peso_utilizado of those uses
    double pesoAbateArroba = 0;      // the order's carcass weight in arrobas
    double ajusteContrato = 0;       // the contract's AJUSTE_PRECO_MACHO_APRAZO (0: no contract)
    QString tipoAjusteContrato;      // its TP_AJUSTE_PRECO_MACHO_APRAZO ('P' a percentage)
    double acrescimoFunrural = 0;    // its acrescimo_percentual_funrural
    QString formaPagamentoAtual;     // FORMA_PAGAMENTO of the current payment term ('VI' cash)
};

// The order fields the computation sets.
struct PrecosContratos {
    double mediaIndicadores = 0;         // media_indicadores
    double pesoAplicadoContrato = 0;     // PESO_APLICADO_CONTRATO
    double mediaHedge = 0;               // MEDIA_HEDGE
    double pesoAplicadoIndicadores = 0;  // PESO_APLICADO_INDICADORES
    double valorBaseMacho = 0;           // VALOR_BASE_MACHO
    double ajusteMachoPrazo = 0;         // AJUSTE_MACHO_PRAZO (0 for cash terms)
    double percentualAcrescimoFunrural = 0;
    QString tipoAjusteMachoPrazo;
    double valorFatAcerto = 0;           // VALOR_FAT_ACERTO, settlement price per arroba
};

// atualizaPrecosContratos as a function of its inputs: nothing unless the switch is 1 or 2. The
// contract's adjustment enters VALOR_FAT_ACERTO whatever the payment terms; the funrural increase
// is taken on the base price alone.
std::optional<PrecosContratos> atualizaPrecosContratos(const EntradaPrecosContratos& e);

// ---- What it reads --------------------------------------------------------------------------

// The approved contract of the company that covers the property and whose validity holds the
// slaughter date (the first in contract order).
struct ContratoVigente {
    qint64 id = 0;
    int diasMediaIndicadores = 0;
    double ajuste = 0;
    QString tipoAjuste;
    double acrescimoFunrural = 0;
};
std::optional<ContratoVigente> LeContratoVigente(double codigoEmpresa, double idPropriedadeRural,
                                                 const QDate& dataAbate);

// The first day of the averaging window ending the day before the slaughter: the latest day from
// which the window holds `dias` business days of the company, counted on the server over its
// holiday table; never more than 366 days back (then the window is the whole year).
QDate InicioMediaIndicadores(double codigoEmpresa, const QDate& dataAbate, int dias);

// The indicator values of a contract between two days (Q_Indice).
struct IndicadorContrato {
    qint64 idMovimento = 0;         // id_indice_preco_mp_movimento
    QDateTime dataIndicador;
    QString indice;                 // the indicator's description
    QString uf;
    QString regiao;                 // the region's description (empty: none)
    std::optional<qint64> idRegiao; // id_regiao_compra_materia_prima
    double valorMacho = 0;
    std::optional<double> valorFemea;
};
// The statement of Q_Indice (:data_inicial, :data_final, :id_contrato_mp), ordered by date.
QStringList SqlIndicadoresContrato();
std::vector<IndicadorContrato> LeIndicadoresContrato(qint64 idContratoMp, const QDate& inicio, const QDate& fim);

// FORMA_PAGAMENTO of the order's first payment term (empty: none), for a window without its terms.
QString FormaPagamentoOrdem(qint64 idOrdem);

// The order's carcass weight in arrobas: both halves of all carcass weighings of its lots, / 15,
// rounded to one decimal.
double PesoAbateArroba(qint64 idOrdem);

// The weight of the order's hedge uses and their value (Σ weight × released value per arroba).
struct HedgesOrdem {
    double peso = 0;
    double valor = 0;
};
HedgesOrdem LeHedgesOrdem(qint64 idOrdem);

// What the window hands over: the record's fields as they stand (maybe not yet saved).
struct OrdemContrato {
    qint64 idOrdem = 0;
    int utilizaContratoMp = 0;
    double codigoEmpresa = 0;
    double idPropriedadeRural = 0;
    QDate dataAbate;
    qint64 idContratoMp = 0;          // the record's id_contrato_mp (0: the contract in force)
    QString formaPagamentoAtual;
};
// The computation with everything it reads: the contract, the window and its indicators, the
// hedges and the weight. Nothing unless the switch is 1 or 2.
struct CalculoPrecosContratos {
    PrecosContratos precos;
    std::optional<ContratoVigente> contrato;
    QDate inicio, fim;                        // the averaging window
    qint64 idContratoMp = 0;                  // the record's contract, else the one in force
    std::vector<IndicadorContrato> indicadores;
};
std::optional<CalculoPrecosContratos> CalculaPrecosContratos(const OrdemContrato& ordem);

// ---- Hedges -----------------------------------------------------------------------------------

// The order's hedge uses (Q_ContratoHedge, :id_ordem_compra_gado).
QStringList SqlContratosHedgeOrdem();
// The negotiations offered for attaching (:ID_PECUARISTA, :DATA_ABATE):
// released hedges of the owner locked on or before the slaughter, with capacity left after every
// order's use; columns "ID", "Código", "Observação", "Data", "Valor@", "Disponível@".
QStringList SqlNegociacoesHedge();
// The same statement for the look-up dialog, the owner and the slaughter date written as a number
// and a TO_DATE literal.
QString SqlPesquisaNegociacoesHedge(double idPecuarista, const QDate& dataAbate);

// Whether a hedge can be attached now: the settlement not released, every lot's slaughter closed,
// weight left to price. Gives the weight left (R) when it can.
struct PesoHedgeDisponivel {
    std::optional<cg::Refusal> recusa;
    double restante = 0;
};
PesoHedgeDisponivel VerificaInclusaoHedge(qint64 idOrdem);

struct ResultadoHedge {
    std::optional<cg::Refusal> recusa; // nothing written
    double pesoUtilizado = 0;          // the arrobas taken (attach)
    bool feito = false;
};
// Attaches the negotiation to the order in one transaction: the negotiation locked, the arrobas
// taken the smaller of the order's weight left and the negotiation's capacity left after every
// order's use. Refused when either is not above 0.
ResultadoHedge IncluiContratoHedge(qint64 idOrdem, qint64 idNegociacao);
// Removes a hedge use of the order after the question; refused once the settlement is released.
ResultadoHedge ExcluiContratoHedge(qint64 idOrdem, qint64 idUso, cg::Questions& perguntas);

inline const QString kAcertoLiberado = QStringLiteral("Atenção! Acerto liberado!");
inline const QString kSemPesoHedge = QStringLiteral("Atenção! Não há peso disponível para incluir Contratos Hedge!");

// ---- Sales contracts --------------------------------------------------------------------------

// The order's links to sales contracts (Q_ContratoVenda, :id_ordem_compra_gado) with the
// contract's description, date, value and its currency's mask ("MASCARA_MOEDA"), situation and
// type texts, customer and representative names.
QStringList SqlContratosVendaOrdem();
// The text of a contract value in its currency's mask (",0.00" style; empty: ",0.00").
QString FormataValorContrato(double valor, const QString& mascara);
// The sales-contract links (SqlContratosVendaOrdem) show the VALOR of the current link in its
// currency's mask (as FormataValorContrato), from their opening on.
void InstalaFormatoValorContrato(cg::Query& contratosVenda);
