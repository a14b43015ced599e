#pragma once
// The payment terms of an order and the cash behind them: a term's checks when it is posted
// (percentages, the invoiced order, the due date against the slaughter, the title species, the
// financial minimum days, the negotiated minimum days), its payment form and title species read by
// code, its due date, its instalment and the cash of its day, the instalments rewritten after the
// order's value changes, and the consult of the next seven business days.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace cg {
class Query;
class UpdateSQL;
}

// Q_Forma_Pagamento (:CODIGO_EMPRESA, :ID_ORDEM_COMPRA_GADO), its update statements and formats.
QStringList SqlFormaPagamentoOrdem();
void PreparaAtualizacaoFormaPagamento(cg::UpdateSQL& update);
void FormatosFormaPagamento(cg::Query& termos);
// The order's payment terms with their form and title species, by days: the approval attachment's.
QStringList SqlFormaPagamentoAnexoOrdemCompra();

// A payment form of the purchases (TORVA_MAT.FORMA_PAGAMENTO), read by its code.
struct FormaPagamentoCompra {
    double codigo = 0;
    QString descricao;
    QString tipo;
    int dias = 0;
};
// The form of a code as typed: nothing for a code that is not a number or has no form.
std::optional<FormaPagamentoCompra> LeFormaPagamentoCompra(const QVariant& codigo);
// "A Vista" for 'VI', "A Prazo" for 'PR', else empty.
QString DescricaoFormaPagamento(const QString& tipo);

// A title species (TORVA_FIN.ESPECIE_TITULO) by its code as typed (bound).
struct EspecieTituloCompra {
    double sequencial = 0;
    QString codigo;
};
std::optional<EspecieTituloCompra> LeEspecieTitulo(const QString& codigo);
// "Atenção, Espécie é um campo necessário" when the sequence is empty or 0.
std::optional<cg::Refusal> VerificaEspecieTitulo(const QVariant& sequencial);

// The due date: the slaughter date + the form's days; with the purchase authority on, the
// company's first business day on or after it.
QDate DataVencimentoTermo(double codigoEmpresa, const QDate& dataAbate, int dias, int ativaAlcadaCompra);
// "A Data do Pagamento não pode ser menor do que a Data do Abate !" for a date before the slaughter.
std::optional<cg::Refusal> VerificaDataTermo(const QDate& data, const QDate& dataAbate);

// A term as the grid edits it.
struct TermoPagamento {
    qint64 id = 0;
    qint64 idOrdem = 0;
    QVariant codigo;            // "Código"
    QVariant percentual;        // "Percentual"
    QString formaPagamento;     // FORMA_PAGAMENTO
    QString descricaoForma;     // DESCRICAO_FORMA_PAGAMENTO
    QDate data;
    QVariant sequencialEspecieTitulo;
    QString especieTitulo;
    int dias = 0;
    QVariant valorParcela, caixaDisponivel;
};
TermoPagamento TermoDoRegistro(cg::Query& termos);

// The post checks of a term, in order; `abatimento` is filled with the invoiced-order refusal,
// after which the row's change is cancelled. The row's kind follows its description.
struct VerificacaoTermo {
    std::optional<cg::Refusal> recusa;
    bool cancela = false;
};
VerificacaoTermo VerificaTermo(TermoPagamento& termo);

// calculaCaixaDisponivelParcela: the cash of the company's day, the instalment (order value ×
// percentage / 100, to cents half to even) and "OK" or "Excedido".
struct CaixaParcela {
    double caixa = 0, valorParcela = 0;
    QString status;
};
CaixaParcela calculaCaixaDisponivelParcela(double codigoEmpresa, const QDate& data, double valorTotal, double percentual);
QString StatusCaixa(double valorParcela, double caixa);
// atualizaValorParcelas: every term of the order gets the instalment of `valorTotal` and the cash
// of its day, in one statement.
void atualizaValorParcelas(qint64 idOrdem, double valorTotal);

// A term posted: the checks, then written at once (empty rows are dropped); a deleted term is
// removed at once.
struct ResultadoTermo {
    std::optional<cg::Refusal> recusa;
    bool cancela = false;
    bool gravado = false;
};
ResultadoTermo GravaTermo(TermoPagamento termo, double codigoEmpresa);
void ExcluiTermo(qint64 idTermo);

// The look-ups of the grid (the negotiated minimum days written as a number).
QString SqlPesquisaFormaPagamento(int validarCotaOc, int informarPrecoTabelaOc, double diasPrazoNegociado);
QString SqlPesquisaEspecieTitulo();

// The consult of the next seven business days (:codigo_empresa, :data_base), its formats, and the
// base date's check against today.
QStringList SqlAlcadaCompraDiaria();
void FormatosAlcadaCompraDiaria(cg::Query& q);
std::optional<cg::Refusal> VerificaDataBase(const QDate& data, const QDate& hoje);
