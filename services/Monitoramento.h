#pragma once
// The socio-environmental monitoring of a purchase order's rural property as the purchase-order
// windows see it: the result record, the client's one operation they call, and the priority
// dialog of a new request. The services register the client at the library's load; the record
// window creates one per button press on the shared connection and frees it afterwards.
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace cg {
class Database;
class Questions;
} // namespace cg

// The result of a monitoring request or consult. Dates are null when the service gave none (or
// none that reads as a date).
struct TMonitoramento {
    QString idSolicitacao;                  // the request's id; empty when the call failed before the answer
    QDateTime data_solicitacao;
    QString observacoes;
    QString parecer;
    QString status_solicitacao;             // "0" open, "1" in analysis, "2" answered, "3" insufficient data
    QString status_solicitacao_descricao;
    QDateTime data_conclusao;
    QString status_compra;
    QString status_servico;                 // the service's status, or the failure's message
    QString status_monitoramento;           // "0" to "3"
    QString status_monitoramento_descricao;
    QString smessage;                       // the failure's message; empty after a success
    QString monitoramento;                  // the monitoring's id
    QString bioma;
    QString latitude;
    QString longitude;
    QString coordenadas_alteradas;
    QString tipo_monitoramento;
    QDateTime data_monitoramento;
    QString analista;
    QString anotacoes;
    QString status;
    QString latitudeDecimal;
    QString longitudeDecimal;
    QString id_smba;
    QString nao_teve_comercializacao;
    QDateTime data_cadastro_partida;
    QString user_alteracao_partida;
    QString blockChainHash;
    QString analise_cartografica_complemento;
    QString analise_cartografica_parecer;
    QString pdf;                            // link to the result document
};

class IMonitoramento {
public:
    virtual ~IMonitoramento() = default;
    // With an empty idSolicitacao: a new request for the order's property (prioridade "0" normal,
    // "1" urgent); with one: a consult of that request and, once answered, its monitoring. Never
    // raises: a failure comes back in smessage, with an empty idSolicitacao when it came before the
    // service's answer to the request, and status_solicitacao "3" for a failed new request. With
    // exibirMensagem the outcome is told to the user (information or warning). Every call is logged.
    virtual TMonitoramento obterMonitoramento(const QString& car, const QString& unidade_origem,
                                              const QString& id_ordem_compra_gado, const QString& idSolicitacao,
                                              bool exibirMensagem, const QString& prioridade,
                                              const QString& observacao, const QString& id_propriedade_rural) = 0;
};

// The client on a connection; `perguntas` tells the outcome to the user (nullptr: nobody is told).
using FabricaMonitoramento = std::function<std::unique_ptr<IMonitoramento>(cg::Database&, cg::Questions*)>;

// Sets (or, with an empty function, clears) the implementation.
void RegistraMonitoramento(FabricaMonitoramento fabrica);
// A new client of the registered implementation; raises cg::Error when none is registered.
std::unique_ptr<IMonitoramento> CriaMonitoramento(cg::Database& dataBase, cg::Questions* perguntas);

// The priority dialog of a new request. The caller fills the order's properties under the IN-list
// key 26, sets the preselected priority, shows it, and reads the choice when it was confirmed.
class IPrioridadeMonitoramento {
public:
    virtual ~IPrioridadeMonitoramento() = default;
    // The preselected item: 0 "Normal", 1 "Urgente".
    virtual void definePrioridade(int indice) = 0;
    // Shows the dialog modally; true when the user pressed "&Solicitar".
    virtual bool solicita() = 0;
    // The chosen item's value ("0" or "1"), the observation and the chosen property's key.
    virtual QString prioridade() const = 0;
    virtual QString observacao() const = 0;
    virtual QString idPropriedadeRural() const = 0;
};
