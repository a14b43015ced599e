#pragma once
// What the order windows paint of the button rules (purchase_orders/core/U_OrdemCompraRegras): a
// control's state as the rules give it, the pictures of the status buttons and the planner's card
// colours.
#include "purchase_orders/core/U_OrdemCompraRegras.h"

#include <QColor>
#include <QIcon>
#include <functional>
#include <optional>

class QToolButton;
class QWidget;

// Applies what a rule says of one control: enabled, hint, glyph (the picture `imagem` gives; with
// `ajustaLargura` the button widens to its caption beside it), and editable (a line edit turns
// read-only, any other control is enabled or disabled).
void AplicaEstadoControle(QWidget* controle, const EstadoControle& estado, const std::function<QIcon(Glifo)>& imagem,
                          bool ajustaLargura);
// Widens a toolbar button to its caption when the caption does not fit, moving the buttons to its
// right along.
void AjustaLarguraBotao(QToolButton* botao);

// The light yellow of the order windows: the planner's cards and the columns their grids set apart.
QColor CorAmareloClaro();

// The card colours of the planner: the font by status (unset: the default), and the background,
// the button face colour on a day whose forecast the company closed.
std::optional<QColor> CorFonteCartao(const QString& situacao);
QColor CorFundoCartao(bool utilizaFechamentoPrevisao, const QString& situacaoEscala);
