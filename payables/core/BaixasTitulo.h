#pragma once
// What the title's payments tab reads: every payment, invoice payment, invoice payment awaiting the
// workflow and reversal of the title (Q_Baixa), the liquidated totals by currency (Q_Resumo), the
// gross amount paid outside the title's payment modalities and the summary lines of the printed
// history.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace cg {
class Query;
}

// Q_Baixa (parameters sequencial = the title, HOJE = the server's date): one row per payment
// ("Pagar"), invoice payment ("Receber" for "LTR", else "Pagar"), invoice payment awaiting approval
// ("Aguardando Aprovação") and both lines of a reversal (the reversed movement's, ESTORNO 0, and the
// generated movement's, ESTORNO 1), by date and creation date. The payments' source carries the
// marker line "/*FILTRO*/".
QString SqlBaixa();
// The condition that leaves out the payments made through a payment modality of the title.
QString FiltroBaixasForaModalidade();
// Q_Resumo (parameters sequencial, moeda_internacional1, moeda_internacional2): the liquid values
// paid in the national currency and in each foreign currency.
QString SqlResumo();

// TotalBaixasTitulo: `baixa` gets `sqlBaixa` back with the filter of the payments made outside
// the modalities, is opened for the title and `hoje`, and the gross values of its rows are added,
// a reversal's generated line subtracted. The query stays open with the filter on its current row.
double TotalBaixasTitulo(cg::Query& baixa, const QString& sqlBaixa, qint64 chave, const QDate& hoje);

// The printed history refuses a title without payments.
std::optional<cg::Refusal> VerificaImpressaoBaixas(bool temBaixas);

// The summary lines of the printed history, top to bottom, by the window's visible "Liquidado"
// rows: a hidden line leaves no gap, "Em Aberto" always last.
struct LinhaResumo {
    QString campo;    // VALOR_LIQUIDADO_N, VALOR_LIQUIDADO1_E or VALOR_ABERTO
    QString legenda;
    bool operator==(const LinhaResumo&) const = default;
};
QList<LinhaResumo> LinhasResumoImpresso(bool nacionalVisivel, const QString& legendaNacional, bool estrangeiraVisivel,
                                        const QString& legendaEstrangeira);

// The currency symbols of the payments summary: the configuration's national and first foreign
// currency, whether international currencies are counted apart, the title's currency and the
// first two foreign currencies its payments were made in (by bank movement). One statement, which
// also gives the configuration's international currencies and the server's date.
struct MoedasResumo {
    QString cifraNacional;
    QString cifraEstrangeira1;
    int contaMoedaInternacional = 0;
    QString cifraInternacional1;
    QString cifraInternacional2;
    bool tituloEstrangeiro = false; // the title's currency is not the national one
    QString cifraTitulo;
    // The configuration's international currencies (the summary's parameters) and the server's
    // date, read with the symbols.
    QVariant moedaInternacional1, moedaInternacional2;
    QDate hoje;
};
MoedasResumo LeMoedasResumo(qint64 chave, qint64 indiceTitulo);
// The summary's captions, built from their base texts at every opening, and which rows show.
struct LegendasResumo {
    QString nacional;            // "Moeda Nacional (R$) "
    QString estrangeira;         // the foreign panel's caption
    bool mostraEstrangeira = false; // the quote and foreign panels
    QString liquidado1, liquidado2;
    bool mostraLiquidado1 = false, mostraLiquidado2 = false;
};
LegendasResumo LegendasDoResumo(const MoedasResumo& m);
