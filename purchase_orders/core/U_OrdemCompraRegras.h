#pragma once
// The button rules of the purchase-order windows as plain functions: from the order's status, its
// modification, the user's rights and the company's parameters to the state of every control they
// rule. A control left unset keeps the state it had; the windows apply the entries whose controls
// they hold, so a window that gains a control gains its rule without a change here.
#include "platform/core/EstadoControle.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>
#include <optional>
#include <vector>

// The pictures of the status buttons: the close, cancel, calculate and approve actions, and the
// undo picture.
enum class Glifo { Fechar, Cancelar, Calcular, Aprovar, Retorna };

// What a rule says of one control; each part unset is left as it is. Besides the platform's parts
// (`editavel` also for grids, grid columns and the carrier code), a status button's picture.
struct EstadoControle : cg::EstadoControle {
    std::optional<Glifo> glifo;

    bool operator==(const EstadoControle&) const = default;
};

// ---- The list window's status buttons ----------------------------------------------------------

struct BotoesLista {
    EstadoControle SpeedButton1; // "&Fechar"
    EstadoControle SpeedButton2; // "&Cancelar"
    EstadoControle SpeedButton3; // "C&alcular": never enabled here
    EstadoControle SpeedButton4; // "A&provar"
};

// The buttons for the status of the list's current order; an unknown status leaves them as they are.
BotoesLista AtivaBotoesLista(const QString& situacao, bool aprovador);

// ---- The record window's controls --------------------------------------------------------------

#define CG_CONTROLES_ORDEM_DETALHE(X)                                                              \
    X(SpeedButton25) X(SpeedButton28) X(SpeedButton38) X(btnModificar)                             \
    X(SpeedButton6) X(SpeedButton11) X(SpeedButton13) X(cxGridDBTableView1ValorNegociado)          \
    X(cxButtonAlteraPrecoNegociado)                                                                \
    X(SpeedButton15) X(SpeedButton16) X(view_FormaPagamento)                                       \
    X(btnIncluirTabelaDesconto) X(btnAlterarTabelaDesconto)                                        \
    X(ckbNegociacaoMercadoFuturo)                                                                  \
    X(DBEdit1) X(DBEdit2) X(DBEdit3) X(SpeedButton12) X(SpeedButton9) X(SpeedButton10)             \
    X(DBEDT_ResponsavelAbate) X(BTN_ResponsavelAbate)                                              \
    X(AdrockDBDateTimeEdit1) X(AdrockDBDateTimeEdit2)                                              \
    X(cxDBRadioGroup1) X(DBCheckBox2) X(cxDBRadioGroupNegociacao) X(DBEdit4) X(b_moeda)            \
    X(AdrockDBRadioGroup1) X(DBEdit6) X(b_transportadora)                                          \
    X(btnAcerto)                                                                                   \
    X(DBEditSigla) X(SpeedButton14) X(DBCheckBox4) X(DBCheckBoxTransferencia)                       \
    X(DBEditPesoOrigem) X(DBEditRendimentoNegociado) X(DBEditPrejuizoLucro) X(DBEditAumentoCusto)  \
    X(DBGrid13)

struct ControlesOrdemDetalhe {
#define CG_MEMBRO(nome) EstadoControle nome;
    CG_CONTROLES_ORDEM_DETALHE(CG_MEMBRO)
#undef CG_MEMBRO

    // Calls f(name, state) for every control, in the order above.
    template <typename F>
    void paraCada(F&& f) const
    {
#define CG_VISITA(nome) f(QStringLiteral(#nome), nome);
        CG_CONTROLES_ORDEM_DETALHE(CG_VISITA)
#undef CG_VISITA
    }
};

// Control names the save checks' refusals give the focus to (record window).
namespace foco {
inline const QString Pecuarista = QStringLiteral("DBEdit2");
inline const QString Propriedade = QStringLiteral("DBEdit3");
inline const QString Procedencia = QStringLiteral("DBEditSigla");
inline const QString DataAbate = QStringLiteral("AdrockDBDateTimeEdit2");
inline const QString NumeroTAC = QStringLiteral("DBEdtNumeroTAC");
}

// Every control the record window's rules and the save checks' focus targets name, with the
// window that holds it or will hold it and where. The rules apply only the controls a window has
// so far: this table is what tells a control still to come from a misspelt name.
struct ControleNomeado {
    QString nome, janela, onde;
};
const std::vector<ControleNomeado>& ControlesNomeadosOrdem();
// The table's entry of a control; nullptr when it does not list it.
const ControleNomeado* ControleNomeadoOrdem(const QString& nome);
// Every name the record window's rules and the focus targets use, in that order.
QStringList NomesControlesRegrasOrdem();
// The names among `nomes` that neither a form (`nomesDosFormularios`: every object name of the
// forms) nor the table knows.
QStringList ControlesDesconhecidos(const QStringList& nomes, const QSet<QString>& nomesDosFormularios);

// The inputs of the record window's rules, read when the rule runs.
struct EntradaRegrasOrdem {
    QString situacao;                 // "Situação" of the record the rule is given
    QString situacaoLista;            // "Situação" of the list window's main record
    std::optional<double> idModificaOc; // ID_MODIFICA_OC; unset when null
    bool podeCancelar = false;        // CANCELAR_ORDEM_COMPRA_GADO of the user's employee row
    bool podeAlterarTabDesconto = false; // ALTERA_TAB_DESCONTO_GADO
    bool aprovador = false;           // APROVACAO_ORDEM_COMPRA 1 and the user approves for the company
    bool controleAprovacao = false;   // APROVACAO_ORDEM_COMPRA 1
    bool bloqueiaNegociacao = false;  // BLOQ_NEGOCIACAO_OC_APROVADA 1
    bool existeAcerto = false;        // the current lot has a settlement
    bool habilitaInclui = false;      // habilitaBotaoInclui
    // Released lot: the order has a lot and the current lot is released for invoicing.
    bool loteLiberado = false;
    // Settlement button, read only when invoicing generation is on.
    bool geraFaturamento = false;
    bool precosLotesCompletos = false; // a price line with value, species, pauta, discount and weight
    bool temAcertoComNota = false;     // the first row of the order's settlements grouped by closing
    bool acertoEncerrado = false;      //   its `encerrado` is 1
    bool acertoSemNota = false;        //   its last entry invoice is null
};

// AtivaBotoes: the status rules, the approval control, the released lot and the settlement button,
// in this order, each over what the previous one left.
ControlesOrdemDetalhe AtivaBotoesDetalhe(const EntradaRegrasOrdem& e);
// The lock at the end of the record window's show, applied over what AtivaBotoes left.
void TravaExibicao(const EntradaRegrasOrdem& e, ControlesOrdemDetalhe& c);
// The lock after an approval or its undo from the record window.
void TravaResultadoAprovacao(const EntradaRegrasOrdem& e, ControlesOrdemDetalhe& c);
// The order's parties (adviser, owner, property, their lookups and the slaughter responsible)
// released or locked.
void LiberaPartes(ControlesOrdemDetalhe& c, bool libera);

// Whether items may still be added to an approved or received order.
bool regraHabilitaBotaoInclui(const QString& situacao, int validarCotaOc, int validarEspecieNegociadaOc);

// ---- Calendar ----------------------------------------------------------------------------------

// The period the list shows around the chosen date: 14 days before to 14 days after (29 columns),
// the chosen date being the first visible column.
struct PeriodoCalendario {
    QDate inicio, fim;
    static constexpr int dias = 29;
    static constexpr int primeiraColunaVisivel = 14;
};
PeriodoCalendario periodoCalendario(const QDate& escolhida);

// The card of an order: its colour (#FFFF80), its font colour by status (unset for another status:
// the default colour stays), and whether it is drawn in the button face colour: the day's forecast
// is closed and the company closes forecasts.
constexpr quint32 CorCartao = 0xFFFF80;
std::optional<Qt::GlobalColor> corFonteSituacao(const QString& situacao);
bool cartaoCorDeBotao(bool utilizaFechamentoPrevisao, const QString& situacaoEscala);

// The card text after a save: number, owner, adviser and heads, lines joined by CR LF.
QString textoCartaoGravado(const QString& numero, const QString& pecuarista, const QString& assessor,
                           const QString& cabecas);
// The buttons' texts of the forecast action for the current order's forecast state.
struct TextoPrevisao {
    QString caption, hint;
};
TextoPrevisao textoBotaoPrevisao(const QString& situacaoEscala);
