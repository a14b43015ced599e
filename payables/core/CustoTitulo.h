#pragma once
// The cost distribution of a payable title beyond its statements (DetalheTitulo): who may add,
// alter or delete a line, the account of a commitment in the unified chart of accounts and what it
// does to the line's cost object, the checks before a line is posted (both accounting modes), the
// lock of lines of titles from entry invoices, the distribution tables and the reload of the title
// record after its occurrences changed it on the server.
#include "platform/core/Questions.h"
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace cg {
class Query;
}

// 0 add ("adicionar"), 1 alter ("alterar"), 2 delete ("excluir").
enum class OperacaoDistribuicao { Adicionar = 0, Alterar = 1, Excluir = 2 };
// The employee's right to change the distribution, and to change that of an approved or endorsed
// title (unless a forecast) when approvals are in use.
std::optional<cg::Refusal> VerificaPermissaoDistribuicao(OperacaoDistribuicao operacao, const QString& situacaoAprovacao,
                                                         const QString& origem);

// Q_ContaContabil: the accounting account whose CONTA is the commitment, of the company or of a
// company that has it as a branch.
QString SqlContaContabil();
struct ContaContabil {
    bool existe = false;
    int possuiCentroCusto = 0;
    int possuiObjetoCusto = 0;          // cost objects listed for the account
    std::optional<qint64> objetoUnico;  // that one when there is exactly one
    QString descricaoObjetoUnico;
    qint64 codigoContaContabil = 0;
};
ContaContabil LeContaContabil(qint64 empenho, qint64 empresa);

// What an account does to a line's cost object (verifica_conta_contabil): a cost centre with one
// cost object fills it and locks the field; a cost centre frees it (unless the line came from an
// advance); no cost centre or no account clears and locks it.
struct EfeitoConta {
    enum class Objeto { Mantem, Define, Limpa } objeto = Objeto::Mantem;
    std::optional<qint64> codigo;
    QString descricao;
    bool campoHabilitado = false;
    bool alteraCampo = false; // the field's state changes
};
EfeitoConta AplicaContaContabil(const ContaContabil& conta, const QString& origemLinha);

struct LinhaCusto {
    qint64 id = 0;
    qint64 empenho = 0;
    std::optional<qint64> objeto;
    double valor = 0;
    QString codigoHistorico;
    QString origem;
};
struct TituloCusto {
    qint64 chave = 0;
    QString numero;
    qint64 empresa = 0;
    qint64 empresaLocal = 0;
    qint64 fornecedor = 0;
    QDate emissao;
    QDate vencimento;
    QDate baixa;
    std::optional<qint64> notaEntrada;
    QString origem;
};
struct ContextoCusto {
    int planoJanela = 0;  // the detail window's plano_contas_unificado
    int planoDialogo = 0; // the line dialog's
    bool insercao = false;          // a new line
    std::optional<LinhaCusto> antes; // the line as read, when edited
};
// The checks before a line is posted, in order; a refusal, or the line as it is to be written
// (its cost object set or cleared by the account, ID_HISTORICO from its history code) with the
// account the dialog keeps for its field.
struct VerificacaoCusto {
    std::optional<cg::Refusal> recusa;
    LinhaCusto linha;
    std::optional<qint64> idHistorico;
    std::optional<ContaContabil> conta;
};
VerificacaoCusto VerificaLinhaCusto(const LinhaCusto& linha, const TituloCusto& titulo, const ContextoCusto& contexto);
// Lines of a title of an entry invoice entered on or after the configured start of invoice costs
// are the invoice's: a new line, a changed commitment or cost object, a delete are refused.
std::optional<cg::Refusal> VerificaBloqueioNotaEntrada(const TituloCusto& titulo);

// Writes the split of a distribution table as cost lines of the title (the server's routine),
// outside any transaction committing by itself, inside one joining it.
void IncluiTabelaRateio(qint64 tabela, qint64 chave);

// The title's row read again from the database into the record's current row as its stored state
// (Query::RefreshCurrentRow): nothing is written. False when the row is gone.
bool RecarregaTitulo(cg::Query& titulo);

// The cost-line dialog's look-ups and field checks. `plano` is the dialog's chart mode (1 unified);
// codes enter the statements as numbers written here, the user as the connection's own name.
// The commitments (unified: the company's finance-visible leaf accounts) the line may name.
QString SqlPesquisaEmpenhoCusto(int plano, qint64 empresa);
// Whether the typed commitment is among them; the refusal of the mode otherwise.
std::optional<cg::Refusal> VerificaEmpenhoCusto(int plano, qint64 empresa, qint64 empenho);
// "(code) description" of a commitment; empty when none.
QString DescricaoEmpenhoCusto(qint64 empenho);
// The active cost objects the user may use: in the unified mode those of the account when it has
// more than one (`conta`), in the classic mode those linked to the commitment for the company.
QString SqlPesquisaObjetoCusto(int plano, qint64 empresa, qint64 empenho, const ContaContabil& conta);
std::optional<cg::Refusal> VerificaObjetoCusto(int plano, qint64 empresa, qint64 empenho, qint64 objeto,
                                               const ContaContabil& conta);
// The cost object's plain description; empty when none.
QString DescricaoObjetoCusto(qint64 objeto);
// The accounting account a commitment is charged to for the company and cost object,
// "account - description"; empty when none.
QString ContaDoEmpenho(qint64 empenho, qint64 empresa, std::optional<qint64> objeto);
// The accounting history panel is shown (parameter p$_visualiza_historico_titulo_pagar 1).
bool HistoricoCustoVisivel();
QString SqlPesquisaHistoricoCusto();
// ID_HISTORICO and DESCRICAO of a history code; nothing when none.
struct HistoricoCusto {
    qint64 id = 0;
    QString descricao;
};
std::optional<HistoricoCusto> LeHistoricoCusto(const QString& codigo);
// The warning after a deletion when something is left to distribute: the remaining amount (the
// title's value without lines) in plain decimal notation; nothing when all is distributed.
std::optional<cg::Refusal> AvisoFaltaDistribuir(bool temLinhas, double aDistribuir, double valorTitulo);
// Distribution tables: the look-up of the tables.
QString SqlPesquisaTabelaRateio();
