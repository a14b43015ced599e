#pragma once
// What the title detail window's opening reads besides its tabs' own datasets: the cancelled
// electronic payments, the approval history, whether a cheque was already requested for the stored
// title and whether the title has compensated settlements (the sales-order panel).
#include <QString>

// Q_HistoricoCancelamentoPagFor (parameter SEQUENCIAL_TITULO_PAGAR): the title's cancelled
// electronic payments with the bank's answer decoded, newest cancellation first.
QString SqlHistoricoCancelamentoPagFor();
// Q_HistoricoAprovacao (parameter SEQUENCIAL_TITULO_PAGAR): the creation, then the title's
// endorsements, approvals, redirections and refusals ("Tipo", "Usuário", "Data").
QString SqlHistoricoAprovacao();

struct AberturaTitulo {
    bool pedidoCheque = false;       // the stored row's PEDIDO_CHEQUE is 1
    bool titulosCompensados = false; // settlements of a compensation ("CD") pay the title
};
// Both in one statement; nothing for a title not stored yet.
AberturaTitulo LeAberturaTitulo(qint64 chave);
// "ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"
QString AvisoPedidoCheque();
