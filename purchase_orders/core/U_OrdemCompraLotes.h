#pragma once
// The slaughter lots of an order: the lot list's statement, the rules that enable the lot side's
// buttons whenever the lot under the cursor changes, the cancel and return of a lot, the release
// for invoicing with its checks in order and its undo, and the lot services other windows call
// (whether a lot was closed at slaughter, whether a first lot may be created, settlements by age).
// Every action writes in one transaction; questions go through cg::Questions.
#include "platform/core/Refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace cg {
class Query;
class Questions;
}

// Binds the query's parameters by name: a double as a float, a date, a date-time, a text; a null
// variant as NULL.
void AtribuiParametros(cg::Query& q, const QVariantMap& parametros);
// A query of the shared connection over `sql`, its parameters bound so, opened when `abre`.
std::unique_ptr<cg::Query> ConsultaLotes(const QStringList& sql, const QVariantMap& parametros = {}, bool abre = true);
// The same, run as a statement.
void ExecutaLotes(const QStringList& sql, const QVariantMap& parametros = {});

// ---- The lot list ----------------------------------------------------------------------------------

// Q_LoteAbate (:ID_ORDEM_COMPRA): the lots of the order by SEQUENCIA with their derived columns;
// of a dead-weight order the lots started with no head in their pens are left out.
QStringList SqlLoteAbate();
// The raiser of a lot L of order O as the lot list names it (owner PEC, adviser ASS joined): the
// lot's raiser, the adviser when the order has no owner, the order's raiser, the owner's name.
QString SqlPecuaristaLote();
// Upd_LoteAbate_obsAcerto: OBSERVACOES_ACERTO, HABILITADO_UE and SITUACAO by the old key.
QString SqlAtualizaLoteAbate();

// ---- Button rules --------------------------------------------------------------------------------

// The order as the lot side reads it.
struct OrdemLotes {
    qint64 idOrdem = 0;
    double codigoEmpresa = 0;   // the order's company
    QString situacao;           // "PE", "FE", ...
    bool pesoMorto = true;      // "Peso Morto" 1
    int ativaAlcadaCompra = 0;  // PARAMETROS.ATIVA_ALCADA_COMPRA
};
// The lot under the cursor as the rules read it.
struct LoteCursor {
    qint64 idLote = 0;
    QString numeroLote;
    QString situacao = QStringLiteral("A"); // SITUACAO_LOTE_ABATE ('A' when empty)
    double quantidade = 0;                  // heads in its pens
    bool encerrado = false;                 // DATA_ENCERRAMENTO set
    bool liberado = false;                  // DATA_LIBERACAO_FAT (or its WF twin) set
    bool existeAcerto = false;              // EXISTE_ACERTO 1
    bool acertoEncerrado = false;           // a closed, uncancelled settlement
    bool acertoNaoCancelado = false;        // any uncancelled settlement
    bool temLinhas = false;                 // it has price lines
    bool temRomaneio = false;               // the slip data returned a row
    bool propriedadeHabilitadoUe = true;    // PROPRIEDADE_HABILITADO_UE not 0
};
// Every control the lot side sets, named after it.
struct ControlesLotes {
    bool btnAlteraPrecosLote = false;    // "Altera Preços do Lote "
    bool btnGeraPesagem = false;         // "Gera Pesagem das Carcaças"
    bool btnImprimeRomaneio = false;     // "Imprime Romaneio de Abate"
    bool btnAlterarClassificacao = false; // "Alterar Classificação"
    bool b_LiberaFaturamento = false;
    bool SpeedButton5 = false;           // "Imprimir Acerto"
    bool cbxReciboUnico = false;         // "Imprimir recibo único"
    bool comissaoEditavel = false;       // HabilitaValorComissao
    std::optional<bool> negociacaoLiberada; // liberaDadosNegociacao, when the rule says
    bool liberado_faturamento = true;    // the release button offers the release (false: the undo)
    bool habilitadoUeSomenteLeitura = false; // the column "Habilitado União Européia"
    bool btnCancelaLoteVisivel = false, btnCancelaLoteHabilitado = false;
    bool btnRetornaLoteVisivel = false, btnRetornaLoteHabilitado = false;
    bool operator==(const ControlesLotes&) const = default;
};
// Rule R over the lot: eligible (closed, or a live-weight order) and not released offers the
// release; released offers the undo unless an uncancelled settlement holds it.
void RegraLiberacao(const OrdemLotes& ordem, const LoteCursor& lote, ControlesLotes& c);
// The lot cursor moved (nothing: no lot): every control of the lot side.
ControlesLotes ControlesCursorLote(const OrdemLotes& ordem, const std::optional<LoteCursor>& lote);
// habilitaBotoesLote: the cancel and return buttons.
void BotoesCancelaRetorna(const OrdemLotes& ordem, const LoteCursor& lote, ControlesLotes& c);
// What the rules read of a lot, by key (the list row's columns and the lot's settlements).
LoteCursor LeLoteCursor(qint64 idLote);

// ---- Lot actions and services ----------------------------------------------------------------------

// Cancels (`retorna` false) or returns a lot after its question: SITUACAO 'C' or 'A' and, unless
// the order is "PE" or "CA", the order's daily purchase reprocess, in one transaction. False when
// the user said No.
bool CancelaRetornaLote(const OrdemLotes& ordem, const LoteCursor& lote, bool retorna, cg::Questions& perguntas);

// loteAbateEncerrado: nothing when the lot has its closing date and user, else the warning.
std::optional<cg::Refusal> loteAbateEncerrado(qint64 idLote);
// LancarLoteAbatePreco: nothing when a first lot may be created for the order, else the warning.
std::optional<cg::Refusal> LancarLoteAbatePreco(qint64 idOrdem);
// AgruparPorIdade: ACERTO_POR_IDADE_ANIMAL of the company is 1 (false without a row).
bool AgruparPorIdade(double codigoEmpresa);
// validaCurralNaoAlocado: the pens of the order's received items left without a lot, as the
// warning lists them; nothing when every pen has a lot.
std::optional<cg::Refusal> validaCurralNaoAlocado(qint64 idOrdem, double codigoEmpresa, const QDate& dataAbate);

// ---- Release for invoicing ------------------------------------------------------------------------

// What the release reads besides the lot.
struct ContextoLiberacao {
    OrdemLotes ordem;
    double codigoEmpresaLinha = 0;   // the list line's company
    QDate dataAbate;                 // "Data Abate"
    bool comissaoVisivel = false;    // the commission value is shown on the window
    QVariant valorComissao;          // the order's Valor_Comissao
};
struct ResultadoLiberacao {
    std::optional<cg::Refusal> recusa;
    bool executado = false;          // the server's release or undo ran
    bool liberado_faturamento = true; // the button's mode afterwards
};
// The release (`liberado_faturamento` true) or its undo of the lot, with the checks in their order;
// the server's call in a transaction of its own.
ResultadoLiberacao LiberaFaturamento(const ContextoLiberacao& contexto, qint64 idLote, bool liberado_faturamento,
                                     cg::Questions& perguntas);
