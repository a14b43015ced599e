#pragma once
// What the order's record window does for the socio-environmental monitoring: the number panel and
// its button on "Geral", the receiving property's number and button, and the page "Monitoramento"
// with its request and result grids. The actions are purchase_orders/core's
// (U_OrdemCompraMonitoramento); these handlers run them on the window's record, write what they
// return into the order and save it, show their refusals and reload the grids.
#include <QtGlobal>
#include <functional>

class IPrioridadeMonitoramento;
class QAbstractButton;
class QTabWidget;
class QWidget;
namespace cg {
class DataSource;
class GridView;
class Query;
}

// The record window's controls and operations the monitoring uses.
struct JanelaMonitoramento {
    QWidget* janela = nullptr;
    cg::Query* registro = nullptr;             // the order record (the list's)
    QWidget* pnlNumeroMonitoramentoTac = nullptr;
    QWidget* DBEdtNumeroTAC = nullptr;
    QWidget* edtMonitTacReceb = nullptr;
    QAbstractButton* btnIntegracaoNicePlanet = nullptr;
    QAbstractButton* btnSolicitacaoReceb = nullptr;
    QAbstractButton* bNovaSolicitacao = nullptr;
    QAbstractButton* btnAtualizaSolicitacao = nullptr;
    QTabWidget* abasNegociacao = nullptr;      // holds tbPropriedadeRecebimento
    QWidget* tbPropriedadeRecebimento = nullptr;
    QTabWidget* abasPrincipais = nullptr;      // holds tabMonitoramento
    QWidget* tabMonitoramento = nullptr;
    cg::DataSource* DS_OrdemCompraMonitoramento = nullptr;
    cg::DataSource* DS_Monitoramento = nullptr;
    cg::GridView* grdSolicitacao = nullptr;
    cg::GridView* grdMonitoramento = nullptr;
    std::function<double()> codigoEmpresaLinha;
    std::function<qint64()> idOrdem;           // the order the window shows
    std::function<void()> grava;               // the window's save of the record
};

// What the window keeps: its two datasets, the priority dialog (owned by the window) and its hooks.
struct MonitoramentoDaJanela {
    cg::Query* Q_OrdemCompraMonitoramento = nullptr;
    cg::Query* Q_Monitoramento = nullptr;
    IPrioridadeMonitoramento* prioridade = nullptr;
    std::function<void()> habilitaMonitoramento;
    std::function<void()> atualizaMonitoramento;
    std::function<bool()> validaNumeroMonitoramentoTAC;
    // The window opening's reads of the monitoring (cg::ReadsAhead): the parameters, then the
    // request list when the integration is on, then the first request's results, as
    // habilitaMonitoramento will read them.
    std::function<void()> leituraAbertura;
};

// Makes the datasets, the grids' columns and the priority dialog, and binds the buttons.
MonitoramentoDaJanela LigaMonitoramento(const JanelaMonitoramento& janela);
