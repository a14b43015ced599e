#pragma once
// The price lines of a slaughter lot: the line arithmetic (totals, net weights, the calculated
// price, arrobas, the live-weight negotiation's yield), the columns of the price grid that the
// price-editing mode unlocks, and the save of a line and of a lot's negotiation, each in one
// transaction.
#include "platform/core/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace cg {
class Questions;
}

// ---- Arithmetic ------------------------------------------------------------------------------------

// x × 100 rounded to the nearest whole number, halves to even, divided by 100.
double round2(double x);
// A line's total: net weight × unit price, divided by 15 when the purchase unit is the arroba
// ("@", stored 'A'); any other unit is the kilogram.
double TotalLinhaPreco(double pesoLiquido, double valorUnitario, bool unidadeArroba);
bool UnidadeArroba(const QString& unidadeCompra);
// A live-weight line's net weight as it is posted: (weight less its effected discount) × yield,
// less the weight discount.
double PesoLiquidoVivo(double peso, double descontoEfetuado, double aproveitamento, double descontoPeso);
// AtualizaPesoLiquido of a live-weight order: the weight less the effected discount (else the
// typification's) and the weight discount.
double PesoLiquidoVivoCelula(double peso, double descontoEfetuado, double descontoTipificacao, double descontoPeso);
// AtualizaPesoLiquido of a dead-weight order: the carcasses' weight less the effected discount and
// the weight discount.
double PesoLiquidoMorto(double pesoCarcacas, double descontoEfetuado, double descontoPeso);
// The calculated price: negotiated − round2(negotiated × discount / 100) + round2(bonus), the bonus
// a value ('V') or a percentage of the negotiated price.
double UnitarioCalculado(double negociado, double descontoTipificacao, const QString& tipoBonus, double valorBonus);
// The order's carcass weight in arrobas, to one decimal.
double PesoArroba(double quilos);
// The live-weight negotiation of a lot: the farm weight net of the slaughter discounts (0 when the
// farm weight is not above 0) and the real yield (0 unless the net and the carcass weight are
// above 0).
double PesoFazendaLiquido(double pesoFazenda, double descontoQuilos);
double RendimentoReal(double pesoAbate, double pesoFazendaLiquido);

// ---- Columns of the price grid -------------------------------------------------------------------

// Editable (true) or read-only, per column of the price grid, by caption.
struct ColunasPreco {
    bool Especie = false, Clas = false, Tipif = false, Qualid = false, Qtde = false, PesoBruto = false;
    bool EspeciePauta = false, EspecieNota = false, QtdeAcerto = false, DescTipificacao = false;
    bool DescEfetuado = false, PesoLiquido = false, UnitAjustado = false, Total = false, VlrFunrural = false;
    bool operator==(const ColunasPreco&) const = default;
};
// What the rules read: the order, its company's parameters and the line.
struct EntradaColunasPreco {
    bool pesoMorto = true;
    int validarCotaOc = 0, utilizaLiberacaoPreco = 0, utilizaContratoMp = 0, controleDesconto = 0;
    int segmentarAcertoVivoDestino = 0, pesagemItemRecebimento = 0;
    QString tipoPesoLinha;      // "Morto" or "Vivo"
    bool condenacao = false;    // the line stems from a condemnation
    bool loteLiberado = false;  // the lot is released for invoicing
};
// The price-editing mode started: `permissao` is the user's right read afresh for the connection's
// user. Sets `permite_alterar_precos_lote` (D1 only) and `permissaoModo` (the right with
// CONTROLE_DESCONTO 0, which L1's and L2's strict-quota branch read).
ColunasPreco ColunasInicioModo(const EntradaColunasPreco& e, bool permissao, bool& permite_alterar_precos_lote,
                               bool& permissaoModo);
// A failed login: the columns as they were, but the segmentation rule.
ColunasPreco ColunasSemLogin(const EntradaColunasPreco& e, ColunasPreco atuais);
// Every move to another line while the mode is on.
ColunasPreco ColunasLinha(const EntradaColunasPreco& e, bool permite_alterar_precos_lote, bool permissaoModo);

// The employee's right to change lot prices: `permite_alterar_precos_lote` of the employee whose
// user name equals the given one (trimmed, without regard to case).
bool PermissaoAlterarPrecosLote(const QString& usuario);
// The price-editing mode's login: it connected as the connection's own user.
std::optional<cg::Refusal> VerificaLoginPrecos(cg::Questions& perguntas);

// ---- Look-ups and the net weight of a line -----------------------------------------------------------

// The look-up lists of the price grid, "Código" first: the weighing classifications of the species
// and company, every typification, every carcass quality.
QString SqlPesquisaClassificacaoLinha(double idEspecie, double codigoEmpresa);
QString SqlPesquisaTipificacaoLinha();
QString SqlPesquisaQualidadeLinha();
// What a choice writes into the line: its description (a typification's first 3 characters), and
// a classification's species and the species' description, a typification's discount. Nothing
// when the chosen row no longer exists.
struct EscolhaLinhaPreco {
    QString descricao;
    QVariant idEspecie;
    QString especie;
    double desconto = 0;
};
std::optional<EscolhaLinhaPreco> LeClassificacaoEscolhida(double id);
std::optional<EscolhaLinhaPreco> LeTipificacaoEscolhida(double id);
std::optional<EscolhaLinhaPreco> LeQualidadeEscolhida(double id);

// The line as AtualizaPesoLiquido reads it.
struct LinhaPesoLiquido {
    bool pesoMorto = true;        // the order's "Peso Morto" 1
    bool emEdicao = false;        // the line is being edited
    qint64 idLote = 0;
    QVariant idClassificacao, idTipificacao, idEspecie, idQualidade;
    double quantidadeAcerto = 0, peso = 0, descontoEfetuado = 0, descontoTipificacao = 0, descontoPeso = 0;
    double pesoLiquido = 0;       // as it stands
};
// AtualizaPesoLiquido: a live-weight line's weight less its discounts; a dead-weight line being
// edited takes the weight of the lot's carcasses of its classification, typification, species and
// quality (at most its settlement heads, by weighing) less its discounts. A dead-weight line with
// no such carcass keeps its net weight (its weight discount is already out of it).
double AtualizaPesoLiquido(const LinhaPesoLiquido& linha);

// ---- The save of a line ------------------------------------------------------------------------------

struct LinhaPreco {
    qint64 id = 0;
    qint64 idLote = 0;
    QString tipoPeso;              // 'M' or 'V'
    QVariant idClassificacao, idTipificacao, idQualidade, idEspecieNota, especiePauta;
    double quantidade = 0, quantidadeAcerto = 0, peso = 0, descontoEfetuado = 0, descontoPeso = 0;
    double aproveitamento = 0, pesoLiquido = 0, valorUnitario = 0, valorUnitarioOriginal = 0;
    double valorDescontoFunrural = 0, descontoTipificacao = 0, valorBonus = 0, unitarioCalculado = 0;
    QString tipoBonus;
    QString justificativa;
    QVariant idMotivoReclassificacao;
    bool operator==(const LinhaPreco&) const = default;
};
// The stored line, by key (its calculated price without contract).
LinhaPreco LeLinhaPreco(qint64 id);

struct ContextoLinhaPreco {
    qint64 idOrdem = 0;
    bool pesoMorto = true;
    double idContratoMp = 0;
    bool unidadeArroba = true;
    int validarCotaOc = 0, utilizaLiberacaoPreco = 0, utilizaContratoMp = 0, utilizaMotivoReclassificacao = 0;
    QString validarCotaMetodo;
    double quantidadeAnterior = 0; // settlement heads of the line when it was entered
    double quantidadeInicial = 0;  // heads of the lot's weighed lines
};
struct ResultadoLinhaPreco {
    std::optional<cg::Refusal> recusa;
    bool cancelaEdicao = false;    // a released lot: the edit is cancelled
    bool itensEmAnalise = false;   // the order's items were marked 'A'
    double total = 0;
    LinhaPreco linha;              // as written
};
// The checks of a line before it is posted, in order, and its write: the line and, when its price
// passes the calculated one with no release, the order's items marked 'A', in one transaction; a
// refused line writes nothing.
ResultadoLinhaPreco GravaLinhaPreco(LinhaPreco linha, const ContextoLinhaPreco& ctx, cg::Questions& perguntas);

// ---- The live-weight negotiation of a lot ---------------------------------------------------------

struct ResultadoNegociacao {
    std::optional<cg::Refusal> recusa;
    bool gravado = false;
    double pesoFazendaLiquido = 0, rendimento = 0;
};
// Stores the farm weight and negotiated yield and regenerates the lot's price lines, in one
// transaction; an unchanged farm weight stores nothing; a lot released by either date is refused.
// Q_LoteAbateNegociacao (:ID_ORDEM_COMPRA): one row per lot of the order by SEQUENCIA with its farm
// weight and negotiated yield, its carcass weight, the kilos discounted at slaughter, the net farm
// weight (0 unless the farm weight is above 0) and the real yield (0 unless the net and the
// carcass weight are above 0).
QStringList SqlLoteAbateNegociacao();
ResultadoNegociacao GravaNegociacaoLote(qint64 idLote, const QVariant& pesoFazenda, const QVariant& rendimentoNegociado,
                                        const QVariant& pesoFazendaAnterior);

// ---- Datasets ---------------------------------------------------------------------------------------

// Q_LoteAbatePreco (:ID_LOTE_ABATE, :ID_ORDEM_COMPRA_GADO, :CODIGO_EMPRESA, :ADIANTAMENTO, :TIPO_PESO): the
// lot's lines of that weight type among the order's, with their descriptions, discounts, totals and
// calculated prices, by weight type, species and key.
QStringList SqlLoteAbatePreco();
// The contract's base price of the order under the alias `ordem` as an SQL expression: the base
// price for males with its funrural addition and the term adjustment; 0 without a contract.
QString SqlValorBaseContrato(const QString& ordem);
// The lot's advances already settled (the price lines' ADIANTAMENTO).
double AdiantamentosLote(qint64 idLote);
