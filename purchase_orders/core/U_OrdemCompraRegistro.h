#pragma once
// The purchase order as its actions read it: the key, the status and the columns they decide by,
// read by key (for an update: locked until the action's transaction ends); the purchasing
// parameters of a company; the approvers of a company.
#include <QDate>
#include <QString>
#include <optional>

// The statuses of an order (SITUACAO of ORDEM_COMPRA_GADO), by their letters.
enum class SituacaoOrdemCompra {
    PE, // pending; also a blank stored status
    FE, // closed
    RE, // received
    AC, // calculated
    AP, // approved
    CA, // cancelled
};
QString LetrasSituacao(SituacaoOrdemCompra situacao);
// The status of the stored letters (trimmed; blank: pending); letters of no status raise cg::Error.
SituacaoOrdemCompra SituacaoDasLetras(const QString& letras);

struct OrdemCompra {
    qint64 id = 0;
    SituacaoOrdemCompra situacao = SituacaoOrdemCompra::PE;
    double codigoEmpresa = 0;
    bool negociacaoMercadoFuturo = false;
    qint64 idModificaOc = 0; // the modification in progress; 0: none
    QString justificativaCancelamento;
    QDate dataFechamento;
    QString usuarioFechamento;
    QString observacao;
};

enum class LeituraOrdem {
    Consulta,
    ParaAtualizar, // FOR UPDATE: other writers wait until the reader's transaction ends
};
// The order of the key; nothing when there is none.
std::optional<OrdemCompra> LeOrdemCompra(qint64 id, LeituraOrdem leitura = LeituraOrdem::Consulta);

// The purchasing parameters of a company that the order's checks and actions read (the list's
// Q_Parametros and Q_Parametro_Compra); a missing row reads as all zeros with its flag false.
struct ParametrosOrdemCompra {
    double codigoEmpresa = 0;
    bool existeParametros = false;      // TORVA_PEC.PARAMETROS
    bool existeParametroOrdem = false;  // TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO
    int aprovacaoOrdemCompra = 0;
    int ativaAlcadaCompra = 0;
    int validarEspecieNegociadaOc = 0;
    int validarCotaOc = 0;
    int cotaAbateDataDigitacao = 0;
    int validaCadastAmbientalRural = 0;
    int informarCompradorOc = 0;
    int utilizaContratoMp = 0;
    int utilizaFechamentoPrevisao = 0;
    int aceiteNegociacaoFutura = 0;
    int aprovacaoPrecoAcimaWf = 0;
    int utilizaIntegracaoNiceplanet = 0;   // the monitoring integration is used
    int obrigatNumeroMonitoramento = 0;    // the monitoring number is mandatory to close
    QString niceplanetCodigoUnidade;       // the plant's code at the monitoring service
};
ParametrosOrdemCompra LeParametrosOrdemCompra(double codigoEmpresa);

// The stored status of an order, trimmed; "PE" when blank or when there is no such order.
QString situacao_ordem_compra(double idOrdemCompraGado);
// Whether the user approves the purchase orders of the company: a PERMISSAO_APROVACAO row of the
// company whose trimmed USUARIO equals the user's name without regard to case.
bool EhAprovador(double codigoEmpresa, const QString& usuario);
