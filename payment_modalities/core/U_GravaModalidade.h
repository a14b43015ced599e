#pragma once
// Saving the payment modality being edited: the checks the window makes before the row is posted
// (the PIX key of a key transfer, Banrisul's PIX choices), then the post and the write of the row
// in one transaction. The title's own checks and the layout-field grid reach the row just before
// the post.
#include "payment_modalities/core/Recusa.h"
#include "payment_modalities/core/U_CodBarBoleto.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace cg {
class Query;
}

// Launch forms of a PIX transfer by key and by QR code.
inline const QString kModalidadePixChave = QStringLiteral("45");
inline const QString kModalidadePixQrCode = QStringLiteral("47");
// Banrisul's clearing chamber of a PIX transfer.
inline const QString kCompensacaoPix = QStringLiteral("009");

// What the window shows that the save checks besides the row.
struct EstadoGravacao {
    bool devolucao = false;     // the title list is in devolution mode
    QString camaraBanrisul;     // code chosen in Banrisul's clearing-chamber group, empty when none
    QString tipoChaveBanrisul;  // code chosen in Banrisul's PIX key-type group, empty when none
    QString chavePixBanrisul;   // text of Banrisul's key box
    QList<CampoGrid> grid;      // the layout-field grid, written into the row before the post
};

// The key check of the save button, on the row's key and key type: a refused key refuses the save;
// an accepted one goes back into the row in upper case.
std::optional<Recusa> VerificaChavePixLinha(cg::Query& modalidade);

// Banrisul (paying bank 41): PIX in the chamber only with launch form "45"; "45" needs a key type
// and, for the first four types (not bank data), a key.
std::optional<Recusa> VerificaPixBanrisul(const cg::Query& modalidade, const EstadoGravacao& estado);

// The save. The key check (launch form "45", and every launch form in devolution mode), the
// Banrisul checks, then, in a transaction of its own or joining the one already open (whose commit
// and rollback stay its owner's): the grid's values written into the row, `verificaLinha` (the
// title's checks; a refusal stops the save), the post, the write of the cached row and `aoGravar`;
// the commit, then the cached updates forgotten. A refusal writes nothing and leaves the row in
// edit; a failure rolls back what this save started, puts the row back in edit and goes on.
struct AcoesGravacao {
    std::function<std::optional<Recusa>(cg::Query&)> verificaLinha;
    std::function<void()> aoGravar;
};
std::optional<Recusa> GravaModalidade(cg::Query& modalidade, const EstadoGravacao& estado,
                                      const AcoesGravacao& acoes = {});
