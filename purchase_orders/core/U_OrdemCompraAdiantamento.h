#pragma once
// The advances of a purchase order (ADIANTAMENTO_COMPRA_GADO): the list and its totals, the
// defaults of a new advance, its save rules, the step that keeps the owner's account registry in
// step after a save, the delete rule, the payee rules of the advance dialog (which controls a
// payment form uses and which it empties), the stored-account pick, the payable title of an advance
// (made through the title step the window gives) and the settlement statement's lot list and call.
#include "platform/core/Questions.h"
#include "platform/core/Refusal.h"
#include "slips/core/U_JanelasRomaneio.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace cg {
class Query;
}

// Payment codes shared by advances, payee accounts and the supplier record.
enum TipoConta { ContaCorrente = 1, ContaPoupanca = 2, ContaPix = 3, ContaBoleto = 4 };
inline const QString kTipoChaveTelefone = QStringLiteral("01");
inline const QString kTipoChaveEmail = QStringLiteral("02");
inline const QString kTipoChaveCpfCnpj = QStringLiteral("03");
inline const QString kTipoChaveAleatoria = QStringLiteral("04");
inline const QString kTipoChaveDadosBancarios = QStringLiteral("05");
// The key types by the index of the dialog's group (0 to 4); -1 and "" for none.
QString TipoChavePorIndice(int indice);
int IndiceTipoChave(const QString& tipoChave);
// The advance types of the dialog's list, stored as shown.
QStringList TiposAdiantamento();
// The caption of an account type (1 to 4); empty for none.
QString DescricaoTipoConta(int tipoConta);

// ---- The list ---------------------------------------------------------------------------------

// Q_Adiantamento (:ID_ORDEM_COMPRA_GADO): every column of the advance, "Nome Banco",
// DESCRICAO_EMPENHO, RAZAO_SOCIAL_EMPRESA and "Deduzir" ("Sim"/"Não"), by payment date; the
// ordering slot follows the markers.
QStringList SqlAdiantamentos();
// Its insert (every column but the title's key), modify (every column, DEDUZ_ACERTO_FINAL from
// "Deduzir") and delete statements.
QString SqlInsereAdiantamento();
QString SqlModificaAdiantamento();
QString SqlExcluiAdiantamento();
// Q_Total_Adiantamento (:ID_ORDEM_COMPRA_GADO): "Valor Total" and "TOTAL SIM".
QStringList SqlTotalAdiantamentos();
inline const QString kFormatoValorAdiantamento = QStringLiteral("##,###,##0.00");

// The purchasing switches the advances read (PARAMETROS of the order's company).
struct ParametrosAdiantamento {
    int ativaValidacaoPagamentoOc = 0; // 1: the payment data come from the supplier registry
    int aprovacaoOrdemCompra = 0;      // 1: orders need approval
};
ParametrosAdiantamento LeParametrosAdiantamento(double codigoEmpresa);

// The add, modify and delete buttons: off when approval is needed and the order is "AP", or the
// order is "RE" or "CA"; "Gera Título" and "Imprimir Recibo" only with a current advance.
struct BotoesAdiantamento {
    bool edicao = false;
    bool titulo = false;
    bool operator==(const BotoesAdiantamento&) const = default;
};
BotoesAdiantamento RegraBotoesAdiantamento(int aprovacaoOrdemCompra, const QString& situacao, bool temAdiantamento);
// The hint of "Gera Título" for the current advance.
QString DicaTituloAdiantamento(const QVariant& sequencialTituloPagar);

// ---- The advance ------------------------------------------------------------------------------

// What the advance rules read of the order record.
struct OrdemAdiantamento {
    qint64 id = 0;                     // "Número Ordem Compra"
    double codigoEmpresa = 0;          // "Empresa"
    QString pecuarista;                // the owner's name
    double codigoPecuarista = 0;       // the owner's CODIGO_ENTIDADE
    double idEntidadeProprietario = 0; // the owner's ID_ENTIDADE
    QString situacao;
};
OrdemAdiantamento OrdemDoRegistro(cg::Query& ordem);

// One advance as its row holds it.
struct Adiantamento {
    qint64 id = 0;
    qint64 idOrdem = 0;
    QDate dataPagamento;
    double valor = 0;
    QString tipo;
    QString favorecido, cnpjCpf, tipoPessoa;
    QVariant codigoBanco;
    QString agencia, digitoAgencia, conta, digitoConta;
    int tipoConta = 0;
    QString tipoChave, chavePix;
    int deduz = 1;
    QVariant especie, empenho, empresaLocal, tituloPagar;
};
Adiantamento AdiantamentoDoRegistro(cg::Query& q);
Adiantamento LeAdiantamento(qint64 id);

// The defaults of a new advance row, in their order (key, order, date, deduct flag, paying
// company, payee from the owner, account type 1, then, with payment validation on, the owner's
// active supplier row).
void PreencheNovoAdiantamento(cg::Query& q, const OrdemAdiantamento& ordem, int ativaValidacaoPagamentoOc,
                              const QDate& hoje);

// Rules 1 and 2 of a save: the species and the deduct flag written into the row. From the dialog
// they are the dialog's list and check box; any other post (the title's link) keeps the row's own.
struct EntradaGravacaoAdiantamento {
    QVariant especie;
    int deduz = 1;
    int planoContasUnificado = 0; // as the dialog read it last (0 if never)
};
EntradaGravacaoAdiantamento EntradaDoRegistro(cg::Query& q, int planoContasUnificado);
void AplicaEntradaGravacao(cg::Query& q, const EntradaGravacaoAdiantamento& entrada);
// Rules 4, 6 and 7 on the payee data (bancoExiste: the code is in TORVA_FIN.BANCO).
std::optional<cg::Refusal> RegrasFavorecido(const Adiantamento& a, bool bancoExiste);
// Rules 3 to 7 in their order, reading the database (live settlement, ledger account, bank).
std::optional<cg::Refusal> RegrasGravacaoAdiantamento(const Adiantamento& a, double codigoEmpresaOrdem,
                                                      int planoContasUnificado);
// Rule 3 alone: a live settlement of the order with advance values.
std::optional<cg::Refusal> VerificaAcertoAdiantamento(qint64 idOrdem);

// The step after a save (payment validation off): the owner's account found is given the
// advance's tax number, or, not found and not a bank slip, stored after the question. Asked
// before anything is written; applied inside the save's transaction.
struct PosGravacaoAdiantamento {
    QVariant contaEncontrada;  // ID_CONTA_CORRENTE_ENTIDADE of the first account found
    bool insere = false;
};
PosGravacaoAdiantamento PreparaPosGravacao(const Adiantamento& a, double idEntidadeProprietario,
                                           cg::Questions& perguntas);
void AplicaPosGravacao(const PosGravacaoAdiantamento& passo, const Adiantamento& a, double idEntidadeProprietario);

// The delete rule: a paid title refuses (caption "Atenção"); an unpaid one asks, and No keeps
// the advance (a refusal without text).
std::optional<cg::Refusal> VerificaExclusaoAdiantamento(const QVariant& sequencialTituloPagar, cg::Questions& perguntas);

// ---- The dialog's payee rules -----------------------------------------------------------------

// Which payee controls are enabled (AtivaCamposFavorecido): the five bank edits and lookups, the
// key-type group, the key and the rest (payee kind, tax number, account type, supplier box).
struct HabilitacaoFavorecido {
    bool banco = false;
    bool tipoChave = false;
    bool chave = false;
    bool demais = false;
    bool limpaTipoChave = false; // the key-type selection is cleared
    bool operator==(const HabilitacaoFavorecido&) const = default;
};
HabilitacaoFavorecido RegraHabilitacaoFavorecido(int ativaValidacaoPagamentoOc, int tipoConta, int indiceTipoChave);
// What LimpaCamposFavorecido empties.
struct LimpezaFavorecido {
    bool chave = false;
    bool banco = false; // bank, bank name, branch and account with their digits
    bool operator==(const LimpezaFavorecido&) const = default;
};
LimpezaFavorecido RegraLimpezaFavorecido(int ativaValidacaoPagamentoOc, bool editando, int tipoConta, int indiceTipoChave);

// The PIX key's exit check.
std::optional<cg::Refusal> VerificaSaidaChavePix(const QString& tipoChave, const QString& chave);

// A picked account row lacking what its payment form needs.
struct ContaEscolhida {
    QString forma;     // "D", "B", "P"
    int tipoConta = 0;
    QString tipoChave, chavePix;
    QString banco, agencia, conta, digitoConta;
};
bool DadosPagamentoIncompletos(const ContaEscolhida& c);

// The inactive-account check: true when no inactive account of the entity matches.
bool ValidaContaFavorecido(double codEntidade, const QVariant& banco, const QString& agencia, const QString& conta,
                           int tipoConta, const QString& tipoChave, const QString& chavePix);
inline const QString kContaInativa =
    QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! Não pode ser utilizada, por "
                   "favor verifique.");

// The owner's account registered for an advance type (the type leaving its list): the branch as
// stored, text.
struct ContaDoTipo {
    QString nome;
    QVariant banco;
    QString agencia, conta;
};
std::optional<ContaDoTipo> ContaPorTipo(const QString& tipo, double idEntidadeProprietario);
// The ICMS advance's value and commitment.
struct IcmsAdiantamento {
    QVariant valor, empenho;
};
IcmsAdiantamento ValoresIcmsAdiantamento(qint64 idOrdem, double codigoEmpresa);

// The pick list of stored accounts and supplier data (SpeedButton3 of the advance dialog):
// (:ID_ENTIDADE), numbered in the order of bank, branch and account.
QStringList SqlEscolhaContaAdiantamento();
// The tax-number mask of an entity by its kind, by ID_ENTIDADE or CODIGO_ENTIDADE.
QString MascaraEntidade(double entidade, bool porId);
// MASCARA_CNPJ ("J") or MASCARA_CPF ("F"); empty for no kind.
QString MascaraTipoPessoa(const QString& tipoPessoa);

// The supplier update after an advance's save (the box "Atualizar Conta no Cadastro do
// Fornecedor"): its checks (warnings, caption "Atenção"), then the owner's supplier row and the
// payee kind of the owner's accounts in one transaction. A branch or account that is no number
// fails it with the error, writing nothing.
std::optional<cg::Refusal> VerificaAtualizacaoFornecedor(const Adiantamento& a);
// A branch or account as the supplier record keeps it (a number; null when empty); any other text
// raises an error naming it (`nome`: "A agência", "A conta").
QVariant NumeroFornecedor(const QString& valor, const QString& nome);
void AtualizaFornecedorAdiantamento(const Adiantamento& a, double idEntidadeProprietario);

// ---- The payable title ------------------------------------------------------------------------

// What the advance puts into its new title.
struct PreenchimentoTitulo {
    qint64 chave = 0;          // the advance's title (modify); 0: a new one
    qint64 codigoEmpresa = 0;
    qint64 codigoEmpresaLocal = 0;
    qint64 codigoFornecedor = 0;
    QDateTime dataEmissao;
    QDate dataVencimento;
    double valor = 0;
    QString numeroTitulo;
    qint64 codigoEmpenho = 0;
    qint64 sequencialEspecie = 0;
    bool compraGadoAprovada = true;
};
// The title step: the title windows with the prefill; the key of the stored title, or 0.
using PassoTitulo = std::function<qint64(const PreenchimentoTitulo&)>;

struct ResultadoTitulo {
    std::optional<cg::Refusal> recusa;
    qint64 chave = 0;   // linked
};
// "Gera Título": the status check (verificaSituacao), the species check, the save rules on the
// stored advance, the question of the account registry, the title step; a stored title is then
// linked to the advance and its supplier advance copied, in one transaction. "Modifica Título"
// (the advance has a title): the step with the key, nothing written.
struct ContextoTitulo {
    OrdemAdiantamento ordem;
    ParametrosAdiantamento parametros;
    int planoContasUnificado = 0;
    std::function<std::optional<cg::Refusal>()> verificaSituacao;
};
ResultadoTitulo TituloDoAdiantamento(qint64 idAdiantamento, const ContextoTitulo& contexto, cg::Questions& perguntas,
                                   const PassoTitulo& passo);

// ---- The receipt and the settlement statement ----------------------------------------------------

// Q_Empresa of the receipt (:codigo_empresa).
QStringList SqlEmpresaRecibo();
// The amount in words as the receipt prints it: upper case between parentheses.
QString ExtensoRecibo(double valor);

// The lots of each lot's live settlements (not 'C', not cancelled), ordered by NUMERO_LOTE; a lot
// without one is absent.
using LotesDosAcertos = QMap<qint64, QList<qint64>>;
LotesDosAcertos LeLotesDosAcertos(qint64 idOrdem);
// The statement's lot list: the current lot (box off), every lot (box on, fewer than two
// selected) or the selected ones, each with its settlements' lots; each lot once.
QList<qint64> LotesDoAcerto(qint64 atual, const QList<qint64>& selecionados, const QList<qint64>& todos,
                            bool reciboUnico, const LotesDosAcertos& acertos);

// Key 1 of CLAUSULA_IN emptied and filled with the lots (one transaction), then the window shown.
void ChamaRelatorioAcerto(const ChamadaRelatorioAcerto& chamada, const QList<qint64>& lotes, RelatorioAcerto& relatorio);
