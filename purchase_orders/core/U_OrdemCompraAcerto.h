#pragma once
// The release of a purchase order for settlement and its undo: the release stores the contract
// indicator values that priced the order, calls the server's release and marks the order released;
// the undo clears the mark and the stored values. Both write in one transaction, by key, once the
// window's record is saved.
#include "purchase_orders/core/U_OrdemCompraAcoes.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The release as the order stores it.
struct LiberacaoAcerto {
    bool liberado = false;          // liberado_para_acerto
    QString usuario;                // usuario_liberacao_acerto
    QDateTime data;                 // data_liberacao_acerto (the server's)
};
// The order's release as stored.
LiberacaoAcerto LeLiberacaoAcerto(qint64 idOrdem);

struct ResultadoLiberacao {
    ResultadoAcao acao;
    LiberacaoAcerto gravada; // as stored once the action was done
};

// What the window does between the question and the writes: the contract prices recomputed and
// the record saved (a refusal ends the action, nothing written). Empty: nothing to save.
using GravaRegistroOrdem = std::function<std::optional<cg::Refusal>()>;

// "Liberar Acerto": the question, the record saved, the contract in force on the slaughter date
// and its indicator values in the averaging window required; then the indicator rows, the
// server's release and the three columns, in one transaction.
ResultadoLiberacao LiberaAcerto(qint64 idOrdem, cg::Questions& perguntas, const GravaRegistroOrdem& grava = {});
// "Desfazer Liberação Acerto": the question, the record saved; then the three columns cleared and
// the indicator rows deleted, in one transaction.
ResultadoLiberacao DesfazLiberacaoAcerto(qint64 idOrdem, cg::Questions& perguntas, const GravaRegistroOrdem& grava = {});
