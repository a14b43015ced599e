#pragma once
// Installments of a payable title: the source title copied N times with new keys, numbers, due
// dates and, for the last one, the rest of its entry invoice, each with a copy of the source's
// cost lines; all of one generation in one transaction.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace cg {
class Questions;
}

// A title number read as PREFIX-n or PREFIX-n/SUFFIX ("/" counts as "-"): the text before the
// first dash, the text after the second (of the number as written), and the installment between
// them ("1" when empty; nothing when it is no whole number).
struct NumeroTitulo {
    QString prefixo;
    QString sufixo;
    std::optional<qint64> parcela;
};
NumeroTitulo DivideNumeroTitulo(const QString& numero);
// The number of installment n: PREFIX-n, and "/SUFFIX" when there is a suffix.
QString NumeroParcela(const NumeroTitulo& numero, qint64 n);

// Due-date modes of the installment dialog.
enum class PrazoParcela { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };
// The due date of installment i (1-based): the base date (fixed date), i calendar months after it
// (fixed day; the month's last day when the day does not exist or the base is a month's last day),
// or i intervals of `dias` days after it (projection).
QDate VencimentoParcela(PrazoParcela prazo, const QDate& base, int i, int dias);
// The server's month arithmetic (ADD_MONTHS).
QDate SomaMeses(const QDate& data, int meses);

// What the installment dialog asks for.
struct PedidoParcelas {
    qint64 chaveOrigem = 0;
    QString quantidade = QStringLiteral("1"); // installments to generate, as typed
    PrazoParcela prazo = PrazoParcela::ProjecaoDias;
    QDate dataBase;                              // the source's initial due date unless changed
    QString intervalo = QStringLiteral("30");    // days, projection mode
    bool previsao = false;                       // origin "Previsão" instead of the source's
    QString empresaLocal;                        // forecasts: the collection place typed
    QDate dataEmissao;                           // forecasts: the issue date typed
    bool ativaOuDesativa = true;                 // the title is open for editing (distribution check)
};

struct GeracaoParcelas {
    std::optional<cg::Refusal> recusa; // shown by the dialog; nothing written
    qint64 ultimaChave = 0;            // key of the last installment; 0 when none was written
    int geradas = 0;
    double valorUltima = 0;            // value of the last installment
    QString ultimoNumero{};            // number of the last installment
};

// Checks the request, asks "Confirma a criação das parcelas?", saves the source when `gravaOrigem`
// is given (false stops), checks the source's cost distribution and writes every installment with
// its cost lines in one transaction: a duplicate number, a refusal or an error writes nothing.
// Tells "Parcelas geradas com sucesso !" when done.
GeracaoParcelas GeraParcelas(const PedidoParcelas& pedido, cg::Questions& perguntas,
                             const std::function<bool()>& gravaOrigem = {});

// The lookup of the forecasts' collection place: the companies the user may use.
QString SqlPesquisaEmpresaLocal();

// Copies the cost lines of title `origem` to title `nova`, the last line (by its key) taking the
// difference between their sum and `valor`; nothing when `nova` has cost lines already. Runs in
// the caller's transaction. Returns the lines written.
int CopiaCustoParcela(double valor, qint64 nova, qint64 origem);

// The mandatory cost distribution of a stored title: when its species requires one, the sum of its
// cost lines must match its value to the cent; otherwise the refusal says both amounts.
std::optional<cg::Refusal> VerificaRateio(qint64 chave);
