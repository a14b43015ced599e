#pragma once
// The carcass weighings of a slaughter lot: their generation from heads, an average and a species
// (weights drawn in a band around the average, rounded up to the half kilogram, the weight band
// looked up, the lightest 30 % given other qualities) and its exact undo; the reclassification of
// every weighing with the slaughter register mirrored and the server's bonus, release and closing;
// the closing of a lot with the dead animals confirmed; and the day's slaughter schedule (a lot
// added at the end, deleted, moved). Each user action writes in one transaction.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace cg {
class Questions;
class RandomSource;
}

// ---- Generation ---------------------------------------------------------------------------------

// Rounded up to the half kilogram: a whole value stays, up to .5 gives .5, above gives the next.
double ArredondaMeioQuilo(double valor);
// The two half weights of one head: with one head both the average; otherwise half A from
// Random(⌊max × 3⌋) / 10 + min and half B from Random(⌊A⌋) / 100 + A, each rounded up to the half kg.
std::pair<double, double> PesosCabeca(double media, bool umaCabeca, cg::RandomSource& aleatorio);

// A number typed in a field of a dialog: nothing when it is not a number or is negative.
std::optional<double> NumeroDigitado(const QString& texto);

struct ParametrosGeracao {
    qint64 idLote = 0;
    double cabecas = 0;            // "Quantidade Cabeças"
    double media = 0;              // "Média"
    double especie = 0;            // "Espécie"
    QDateTime dataAbate;           // "Data Abate"
    double quantidadePrevista = 0; // the lot's planned heads
    bool temInicio = false;        // the lot's DATA_INICIO is set
};
// What one generation wrote, for its undo: the weighings inserted and the old values of those it
// overwrote, and whether it set the lot's slaughter start.
struct RegistroGeracao {
    struct Anterior {
        qint64 id = 0;
        QVariantMap valores;
    };
    std::vector<qint64> inseridas;
    std::vector<Anterior> sobrepostas;
    bool inicioGravado = false;
};
struct ResultadoGeracao {
    std::optional<cg::Refusal> recusa;
    bool gerado = false;
    RegistroGeracao registro;
};
// "&Executa": the questions, the checks (nothing above the planned heads, whether replacing or
// adding) and the writes in one transaction, then "Processamento Concluído com Sucesso! ".
ResultadoGeracao GeraPesagensLote(const ParametrosGeracao& p, cg::Questions& perguntas, cg::RandomSource& aleatorio);
// "&Desfazer": after its question, removes exactly the weighings the generation inserted and puts
// back the values it overwrote, in one transaction. False when the user said No.
bool DesfazGeracao(const RegistroGeracao& registro, qint64 idLote, cg::Questions& perguntas);

// ---- Reclassification ------------------------------------------------------------------------------

struct PesagemReclassificada {
    qint64 id = 0;
    QVariant especie, tipificacaoA, qualidadeA, tipificacaoB, qualidadeB;
    double pesoTotal = 0;
    QString descricaoEspecie;
};
// The lot's weighings in slaughter order with their classes, as the window's grid shows them.
std::vector<PesagemReclassificada> LePesagensLote(qint64 idLote);
// "&Confirmar Alterações": every weighing rewritten with its band found again (MODIFICADO 1), its
// register row mirrored (half B NULL when hidden), then bonus, release and closing, in one
// transaction; a weighing without band rolls it all back.
std::optional<cg::Refusal> ConfirmaReclassificacao(qint64 idLote, double codigoEmpresa,
                                                   const std::vector<PesagemReclassificada>& pesagens, bool mostraMeiaB,
                                                   const std::function<void()>& aguarde = {});

// ---- Dead animals and the closing of a lot ---------------------------------------------------------

struct MortosLote {
    double viagem = 0, sequestro = 0;       // the counts typed
    double pesadas = 0;                     // weighed heads
};
// The dead-animals dialog's checks before its save, in order; nothing when the counts pass.
std::optional<cg::Refusal> VerificaMortos(qint64 idLote, double codigoEmpresa, const MortosLote& m);
// The counts the dialog opens with: transport deaths from the pens, pen deaths and weights from
// the weighings of each typification, and the weighed heads.
struct PrevioMortos {
    double viagem = 0, sequestro = 0, pesoViagem = 0, pesoSequestro = 0, pesadas = 0;
};
PrevioMortos LePrevioMortos(qint64 idLote, double codigoEmpresa);
// Stores both counts of the lot (after VerificaMortos passed).
void GravaMortos(qint64 idLote, const MortosLote& m);
// The dead-animals dialog's record (:ID_LOTE_ABATE): the lot's two counts (0 when empty) and their
// total, and the placeholders its caller fills (the three weights, CODIGO_EMPRESA, QTDE_PESADAS).
QStringList SqlMortosLote();
// Its update statement: both counts of the lot, by the old key.
QStringList SqlAtualizaMortosLote();

// "&Encerrar Lote": its question, the closed-lot warning, the dead animals (`confirmaMortos` shows
// the dialog prefilled and answers whether it was confirmed) when the company declares them, then
// bonus and closing in one transaction. True when the lot was closed.
struct ResultadoEncerramento {
    std::optional<cg::Refusal> recusa;
    bool encerrado = false;
};
ResultadoEncerramento EncerraLote(qint64 idLote, double codigoEmpresa, int informarAnimaisMortos, cg::Questions& perguntas,
                                  const std::function<bool(const PrevioMortos&)>& confirmaMortos);

// ---- The day's slaughter schedule --------------------------------------------------------------------

struct DiaEscala {
    QDate data;
    double codigoEmpresa = 0;
    double idLinhaProducao = 0;
};
// The day's schedule was exported to the outside system: its user and table exist and hold a row.
bool EscalaExportada(const DiaEscala& dia);
// SpeedButton1 and SpeedButton3 (move later, earlier) of the day.
bool MoverHabilitado(const DiaEscala& dia);
// "B_Novo": a lot of the order at the end of the day under a lock of day and line (sequence the
// day's highest + 1), after LancarLoteAbatePreco; its id, or nothing with the refusal.
struct ResultadoNovoLote {
    std::optional<cg::Refusal> recusa;
    qint64 idLote = 0;
};
ResultadoNovoLote NovoLoteEscala(const DiaEscala& dia, qint64 idOrdem);
// "B_Exclui": refused for a lot with pens, weighings, price lines or a settlement.
std::optional<cg::Refusal> ExcluiLoteEscala(qint64 idLote);
// SpeedButton3 (earlier) and SpeedButton1 (later), in one transaction.
void MoveLoteEscala(const DiaEscala& dia, qint64 idLote, bool antes);
// The day's lots of the company and line (a line of 0: every line) in slaughter order, with pens,
// order, procedence, raiser, species, reception note, heads split into bulls, sheep, steers and
// cows, and the day's totals on every row (:DATA_ABATE, :CODIGO_EMPRESA, :ID_LINHA_PRODUCAO).
QStringList SqlEscalaDia();
// The day's heads in pens of the company and line, by the species' sex ('M' steers, 'F' cows).
struct TotaisEscala {
    double boi = 0;
    double vaca = 0;
    double geral = 0;
};
TotaisEscala TotaisDoDia(const DiaEscala& dia);
// Q_Pesagens (:ID_LOTE_ABATE, :CODIGO_EMPRESA): the lot's weighings as the reclassification grid
// shows them (sequence, species, both halves' classes and weights, band), in slaughter order.
QStringList SqlPesagensReclassificacao();
// The company's UTILIZA_DESCLASSIFICACAO_BANDA is 1 (the half-B columns shown).
bool MostraMeiaB(double codigoEmpresa);
