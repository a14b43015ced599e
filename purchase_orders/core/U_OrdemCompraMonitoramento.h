#pragma once
// The socio-environmental monitoring of an order's properties: which controls the record window
// shows, the statements of its two grids, and the actions of its buttons. An action calls the
// monitoring client outside any transaction (the client's log rows stand), then writes the request
// rows in one transaction of its own, apart from the order's save; it returns what the window
// writes into the order (the priority chosen, an answered monitoring number), which the window then
// saves with the order's own save checks.
#include "platform/core/Questions.h"
#include "purchase_orders/core/U_OrdemCompraRegistro.h"
#include "services/Monitoramento.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cg {
class Query;
}

// What the monitoring reads of the order: the window's record as it stands.
struct OrdemMonitoramento {
    qint64 idOrdem = 0;
    double idPropriedade = 0;          // ID_PROPRIEDADE_RURAL, the main property
    double idPropriedadeReceb = 0;     // ID_PROPRIEDADE_RURAL_RECEB; 0 when none
    QString prioridade;                // PRIORIDADE_SOLICITACAO as text ("0" normal, "1" urgent)
};

// The controls of the monitoring and whether each shows; the numbers are typed only while the
// order is pending.
struct VisibilidadeMonitoramento {
    bool painelNumero = false;         // pnlNumeroMonitoramentoTac
    bool integracao = false;           // btnIntegracaoNicePlanet, tbPropriedadeRecebimento, tabMonitoramento
    bool numerosHabilitados = false;   // DBEdtNumeroTAC, edtMonitTacReceb
    bool operator==(const VisibilidadeMonitoramento&) const = default;
};
VisibilidadeMonitoramento RegraMonitoramento(const ParametrosOrdemCompra& parametros, const QString& situacao);

// The request rows of the order, and the rows without an order of its main or receiving property
// (bound as values: the list is read without writing the session's IN-list first), newest first, with the descriptions of both statuses, the property's name (propriedade_rural),
// its owner (pecuarista) and whether the row's property is the order's main (propriedade_principal)
// or receiving one (propriedade_recebimento): :ID_ORDEM_COMPRA_GADO, :ID_PROPRIEDADE_RURAL,
// :ID_PROPRIEDADE_RURAL_RECEB.
QStringList SqlOrdemCompraMonitoramento();
// The rows of one monitoring (:ID_MONITORAMENTO), same columns.
QStringList SqlMonitoramento();
// Binds the order to a query of SqlOrdemCompraMonitoramento.
void ParametrosOrdemCompraMonitoramento(cg::Query& q, const OrdemMonitoramento& ordem);

// IN-list key 25: the order's main property and, when not 0, its receiving property.
void PreencheClausulaMonitoramento(const OrdemMonitoramento& ordem);

// The caption of a property's request button: "Consultar Monitoramento" when its newest request
// has no monitoring yet, else "Solicitar Monitoramento".
QString TextoBotaoMonitoramento(bool pendente);

// The button pressed.
enum class BotaoMonitoramento {
    NovaSolicitacao,   // bNovaSolicitacao: always a new request, of either property
    Principal,         // btnIntegracaoNicePlanet: the main property
    Recebimento,       // btnSolicitacaoReceb: the receiving property
};

struct ContextoMonitoramento {
    cg::Questions& perguntas;
    IPrioridadeMonitoramento& prioridade;
    ParametrosOrdemCompra parametros;
};

struct ResultadoMonitoramento {
    std::optional<cg::Refusal> recusa;
    std::optional<int> prioridade;        // the priority chosen for a new request
    std::optional<QString> numeroPrincipal;   // for NUMERO_MONITORAMENTO_TAC
    std::optional<QString> numeroRecebimento; // for NUMERO_MONIT_TAC_RECEB
};

// Request or consult of a property's monitoring. The chosen property's newest request decides:
// open or in analysis (and not "Inserir Solicitação"), it is consulted; otherwise the priority
// dialog is shown (properties under IN-list key 26) and a new request is made, replacing the
// chosen property's row that has neither request nor monitoring id. A property without CAR is
// refused before any call.
ResultadoMonitoramento SolicitaMonitoramento(const OrdemMonitoramento& ordem, BotaoMonitoramento botao,
                                             ContextoMonitoramento& contexto);
// "Consultar Solicitação": consults the request of the row `idLinha` for its own property and
// returns the monitoring number for that property's field (main or receiving), if any.
ResultadoMonitoramento AtualizaSolicitacaoMonitoramento(const OrdemMonitoramento& ordem, qint64 idLinha,
                                                        ContextoMonitoramento& contexto);
