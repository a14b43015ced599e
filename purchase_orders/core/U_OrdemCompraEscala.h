#pragma once
// The slaughter-schedule moves of the order list: an order moved to another slaughter and boarding
// day (reprogramming), and a production line's slaughter forecast of a day closed or reopened.
// Each checks, asks its question and then calls the server in one transaction; a refusal comes
// back in the result with nothing written.
#include "platform/core/Questions.h"
#include "purchase_orders/core/U_OrdemCompraAcoes.h"

#include <QDate>

// Moves the order to the new slaughter and boarding dates: both given and not before `hoje`, the
// order there, its slaughter not begun and no future-market deal accepted by the raiser; after the
// question the server's move, with the company's daily purchase-authority switch. A refusal of
// the server comes back as "Falha ao Reprogramar a Ordem de Compra!" with its reason.
ResultadoAcao ReprogramarOrdemCompra(qint64 idOrdem, const QDate& abate, const QDate& embarque, const QDate& hoje,
                                     cg::Questions& perguntas);

// Closes the forecast of the line and day when the server has it pending ("P"), or reopens it
// otherwise. Closing needs orders of the day, each closed, approved, received or cancelled;
// reopening needs orders of the day and no lot of them with its schedule closed.
ResultadoAcao FecharPrevisaoEscala(double idLinhaProducao, const QDate& dia, cg::Questions& perguntas);
