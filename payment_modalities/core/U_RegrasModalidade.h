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
