#pragma once
// The launch-form choice of the fixed-list bank tabs (Bradesco CNAB 240, Itaú, Santander, Banco
// Real, Unibanco, Citibank) as data: each caption and its code, the defaults a new row takes, the
// fields a choice clears, and the messages it shows. The row writes come out in the order they
// are made; the window applies them and then configures the screen.
#include "payment_modalities/core/Recusa.h"
#include "payment_modalities/core/U_TelaModalidade.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cg {
class Database;
}

// The captions a bank's drop-down offers, in its order; empty for another bank.
QStringList LegendasFormaLancamento(int banco);

// What a choice reads of the row and the title.
struct LinhaForma {
    bool inserindo = false;
    std::optional<int> bancoFornecedor;
    int pagamentoFgts = 0;
    QString chavePix, tipoChave;
};
struct ContextoForma {
    QString observacaoPagfor; // the title's electronic-payment note
    // The supplier's PIX key and its type, read only when a PIX transfer is chosen.
    std::function<std::pair<QString, QString>()> chaveFornecedor;
};

struct EscolhaForma {
    QString codigo;               // empty: a caption the bank does not offer
    QList<EscritaLinha> escritas; // in order
    QList<Recusa> mensagens;      // shown in order; the choice stands
    bool restauraBancoSantander = false; // before the writes: the stored, registered or account bank
    QString paginaPix;            // the PIX page made current ("tbPIX", "TabPix")
    std::optional<bool> abaCreditoItau; // Itaú: the credit page's tab
};

// The choice of `legenda` on bank `banco`'s drop-down.
EscolhaForma EscolheFormaLancamento(int banco, const QString& legenda, const LinhaForma& linha, const ContextoForma& contexto);

// Santander: the payee's bank brought back when the launch form leaves "Crédito em Conta
// Corrente": the stored modality row's, else the title supplier's, else the first active account's
// of the supplier's entity; 0 when none. One statement, one row whenever the title exists.
struct BancoRestaurado {
    qint64 banco = 0;
    QString nome;
};
std::optional<BancoRestaurado> RestauraBancoSantander(cg::Database& db, qint64 titulo, qint64 idModalidade);

// Banco do Brasil's launch-form box: its sixteen captions, in order.
QStringList LegendasFormaLancamentoBB();
// The code and defaults of the box's item `item` (-1: none chosen, the code unchanged) on a row of
// paying bank `banco` (another bank: nothing): the payment code cleared, a new row's person type
// and purpose, then the item's own writes.
QList<EscritaLinha> DefineModalidadeBB(int banco, int item, bool inserindo);

// The launch-form drop-downs of the older Bradesco tab and of HSBC, which lay their sub-tabs out
// themselves: their captions, and what a pick shows and writes.
QStringList LegendasFormaLancamentoBradescoAntigo();
QStringList LegendasFormaLancamentoHSBC();
struct LinhaAntiga {
    bool inserindo = false;
    std::optional<int> bancoFornecedor;
};
// `resultado.escritas` in order, `tela` the controls set, `saidas` the payee-bank checks run after.
ResultadoTela EscolheFormaBradescoAntigo(const QString& legenda, const LinhaAntiga& linha);
ResultadoTela EscolheFormaHSBC(const QString& legenda, const LinhaAntiga& linha);

// What leaving a control writes when the row lacks it (the value `campo` reads of the row, by
// column): a payee name sets the person type "F"; HSBC's CPF/CNPJ and account type the purpose
// "20"; the older Bradesco DOC/TED type the purpose "1", its purpose the account type "01", its
// balance time the DOC/TED type "C"; the DDA account type the document type "01".
std::optional<EscritaLinha> PadraoAoSair(const QString& controle, const std::function<QString(const char*)>& campo);

// A click in Banrisul's (or Safra's) clearing-chamber group on item `item` of a row of launch form
// `modalidade`: the PIX panel enabled for PIX only, a non-PIX row's key cleared, and PIX refused
// outside the PIX transfer.
struct CliqueCamara {
    bool pixHabilitado = false;
    QList<EscritaLinha> escritas;
    std::optional<Recusa> recusa;
};
CliqueCamara CliqueCamaraCompensacao(bool grupoHabilitado, int item, const QString& modalidade, bool editando);

// The showing of a row on these two tabs: the sub-tab of its stored launch form laid out as a pick
// would lay it out, writing only what the older Bradesco tab writes on a new row; on HSBC the slip
// sub-tab's payee bank is checked when the row has one.
ResultadoTela MostraFormaBradescoAntigo(const QString& codigo, const LinhaAntiga& linha);
ResultadoTela MostraFormaHSBC(const QString& codigo, const LinhaAntiga& linha);
