#pragma once
// What a weighing slip is printed from: the lot, the order's slaughter date, the range of weighings,
// the company of the list line and the lot's header row, with no window state. The carcass list of
// the lot (Q_Principal), the choice of a layout by the configured value, and the query helpers of
// the slips.
#include "platform/matrix/core/Matriz.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace cg {
class Query;
}

// The lot's header row (the record window's Q_PesagemCarcaca, or the slip files' own header query):
// each member is the column of that name, null when the row lacks it.
struct CabecalhoRomaneio {
    QVariant Lote;               // "Lote": the lot id
    QVariant NUMERO_LOTE;
    QVariant Pecuarista;         // "Pecuarista"
    QVariant CodigoPecuarista;   // "Código Pecuarista"
    QVariant PropriedadeRural;   // "Propriedade Rural"
    QVariant OrdemCompra;        // "Ordem Compra"
    QVariant Cidade;             // "Cidade"
    QVariant UF;
    QVariant Cabecas;            // "Cabeças"
    QVariant Pesadas;            // "Pesadas"
    QVariant Sequencia;          // "Sequência"
    QVariant Curral;             // "Curral"
    QVariant DATA_INICIO;
    QVariant DATA_FIM;
    QVariant HORA_INICIO;
    QVariant HORA_FIM;
    QVariant DATA_ABATE;
    QVariant Especie;            // "Espécie"
    QVariant DESCRICAO_DESTINO;
    QVariant OBSERVACOES;

    // The current row of a header query; columns it lacks stay null.
    static CabecalhoRomaneio daLinha(const cg::Query& q);
};

// One slip: the lot and what the record window knew of it when the print button was pressed.
struct ContextoRomaneio {
    double idLote = 0;
    QDate DataAbateRomaneio;        // the order's "Data Abate"
    double PrimeiraCabeca = 0;      // first and last ID_CARCACA_PESAGEM of the slip (0: from the list)
    double UltimaCabeca = 0;
    double codigoEmpresaLinha = 0;  // the company of the order list's production line
    CabecalhoRomaneio cabecalho;    // the lot's header row
};

// ---- The carcass list ------------------------------------------------------------------------------

// Q_Principal (:ID_LOTE_ABATE): the lot's weighings by ID_CARCACA_PESAGEM, numbered ("Item"); under
// the configured layout "LAYOUT_I" only those with a slaughter record, each with its sequence
// ("Sequência Abate"), otherwise every weighing with its record's sequence apart
// (SEQUENCIA_ABATE_REGISTRO). Both halves in one statement; the configuration decides which returns
// rows.
QStringList SqlPrincipal();
// The carcass list of the lot, open.
std::unique_ptr<cg::Query> AbrePrincipal(double idLote);

// ---- Layout of the print button --------------------------------------------------------------------

enum class LayoutRomaneio { Pesagem, G, H, I, J, K, L, M, N };
// The layout of a configured value, compared upper-cased ("layout_m" is M); any other value, empty
// included, is the default weighing slip.
LayoutRomaneio EscolheLayoutRomaneio(const QVariant& valor);
// The page width of the layout's matrix job: 80 columns for G, 90 for the others.
int ColunasLayoutRomaneio(LayoutRomaneio layout);
// The configured layout of the print button (LAYOUT_ROMANEIO_ORDEM_COMPRA).
LayoutRomaneio LayoutRomaneioConfigurado();

// ---- Queries of the slips --------------------------------------------------------------------------

// A query of the shared connection over `sql`, its parameters bound by name (numbers as floats,
// dates, texts; null as NULL; those the statement does not name are left out), opened unless `abre`
// is false.
std::unique_ptr<cg::Query> ConsultaRomaneio(const QStringList& sql, const QVariantMap& parametros = {}, bool abre = true);
