#pragma once
// The coded fields of the payment-modality window as data: the payee-bank edits of every bank tab,
// the bar-code type edits of the slip pages and the INSS payment-code edits of the tax pages, each
// a member of its family (which edit, which search button, which check); the lookup statements
// the search buttons give the shared lookup dialog; and the checks that run when an edit is left.
// A check reads and writes the modality row and answers what the window shows (labels, messages,
// focus); it never touches a widget. In a locked showing (`gravaLinha` false) a check writes only
// the display columns.
#include "payment_modalities/core/Recusa.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace cg {
class Database;
class Query;
} // namespace cg

// ---- The families

// How a payee-bank edit is checked when it is left: K1 to K8 on the account-credit pages (the
// name goes to BANCO_CREDITO), S1 to S4 on the slip pages (the name goes to a label, and a new
// bank brings its default bar-code type).
enum class VerificaBanco { Nenhuma, K1, K2, K3, K4, K5, K6, K7, K8, S1, S2, S3, S4 };

struct MembroBancoFornecedor {
    QString edit;        // the data edit on CODIGO_BANCO_FORNECEDOR
    QString botao;       // its search button
    VerificaBanco verifica;
    QString rotulo;      // slip pages: the label that shows the bank's name
    QString tipoEdit;    // slip pages: the bar-code type edit of the page
    QString exitDe;      // the lookup runs this edit's check instead (the Bradesco DOC page)
    bool cobranca() const { return verifica >= VerificaBanco::S1; }
};
// The thirty payee-bank edits, tab by tab.
const QList<MembroBancoFornecedor>& MembrosBancoFornecedor();
const MembroBancoFornecedor* MembroBanco(const QString& edit);

// T1 ignores errors of the description lookup, T2 lets them through, T3 is T2 that only rebuilds
// the grid when the type edit is empty and keeps the focus on the type edit.
enum class VerificaTipo { T1, T2, T3 };
struct MembroTipoCodBar {
    QString edit;
    QString botao;
    QString bancoEdit;   // focused when the payee bank is missing (T3: the type edit itself)
    QString rotulo;      // the type's description
    VerificaTipo verifica;
    bool f3 = true;
};
// The fourteen bar-code type edits.
const QList<MembroTipoCodBar>& MembrosTipoCodBar();
const MembroTipoCodBar* MembroTipo(const QString& edit);

// P1 ignores database errors, P2 lets them through, P3 (HSBC) reports nothing.
enum class VerificaInss { P1, P2, P3 };
struct MembroCodigoPagamento {
    QString edit;
    QString botao;
    VerificaInss verifica;
};
// The seven INSS payment-code edits.
const QList<MembroCodigoPagamento>& MembrosCodigoPagamento();

// ---- Lookup statements (the dialog binds :WordSearch)

// Name and code of every bank whose name matches the word.
QString SqlPesquisaBanco();
// The same among the banks enabled for electronic payment remittance (the paying bank).
QString SqlPesquisaBancoModalidade();
// Description and code of the payee bank's bar-code types; the caller binds :codigo_banco (null:
// no bank, no rows).
QString SqlPesquisaTipoCodBar();
// Code and first 250 characters of the description of the INSS payment parameters.
QString SqlPesquisaCodigoPagamento();
// The GPS payment codes with their identifier type ("Código", "Descrição", "Tipo documento"),
// constants only, by identifier type.
QString SqlTipoDocUnb();
int QuantidadeCodigosGps();
// Citibank's branches ("Código", "Filial"), constants only.
QString SqlFilialCitiBank();
// The branch named by a code (compared as text); empty when none.
QString FilialCitiBank(const QString& codigo);

// ---- Checks

// A bank's name, null when there is no such bank.
QVariant NomeBanco(const QVariant& codigo);
// The bank's default bar-code type, 0 when it has none. One statement.
int TipoCodBarPadraoBanco(cg::Database& db, qint64 banco);

// What the window does after a payee-bank check.
struct SaidaBancoFornecedor {
    std::optional<QString> rotulo;          // the slip page's bank label (unset: unchanged)
    std::optional<Recusa> mensagem;         // shown; with `aborta` the exit stops there
    bool aborta = false;                    // the focus stays in the edit
    bool focoNoEdit = false;                // the focus goes back to the edit, the exit goes on
    std::optional<bool> painelDda;          // Bradesco DDA page: the extra panel shown
    bool verificaTipo = false;              // run the page's bar-code type check
    std::optional<QString> rotuloTipo;      // S3: the type's description label emptied
    bool montaGrid = false;                 // S3: the field grid rebuilt
};
// `textoEdit` is what the bank edit shows; `textoTipo` and `textoRotuloTipo` what the slip page's
// type edit and label show; `novoCodBanco` is the bank whose default type was last decided.
SaidaBancoFornecedor VerificaBancoFornecedor(cg::Query& modalidade, const MembroBancoFornecedor& membro,
                                             const QString& textoEdit, const QString& textoTipo,
                                             const QString& textoRotuloTipo, qint64& novoCodBanco, bool gravaLinha);

// The paying bank's check: the default payee bank when the paying bank changed (a new row: only an
// empty one), the paying bank's name and layout; a bank without a layout for remittance is refused.
struct SaidaBancoModalidade {
    std::optional<Recusa> recusa; // focus DBEdit2; every bank tab hidden
    bool mostraTab = false;       // show the paying bank's tab
};
SaidaBancoModalidade VerificaBancoModalidade(cg::Query& modalidade, std::optional<qint64>& bancoVerificado,
                                             QString& leiautePagfor, bool gravaLinha);

// The bar-code type check: the payee bank must be set; the description of the type of that bank.
struct SaidaTipoCodBar {
    std::optional<Recusa> recusa;     // the exit stops; focus as the refusal names
    std::optional<QString> descricao; // unset: the label keeps its text
    bool montaGrid = false;
};
SaidaTipoCodBar VerificaTipoCodBar(cg::Query& modalidade, const MembroTipoCodBar& membro, const QString& textoTipo);

// The INSS payment-code check: the parameter of the typed code, its description; an unknown code
// clears both (P1, P2 say so); a code emptied or 0 clears a parameter the row had.
std::optional<Recusa> VerificaCodigoPagamento(cg::Query& modalidade, VerificaInss variante, bool gravaLinha);
