#pragma once
// Applies a rule's state of one control (cg::EstadoControle) to the widget: enabled, editable
// (an edit or memo read-only, any other control disabled), hint, own visibility, caption (label,
// group, button, or the tab of a page) and, for a page of a tab widget, its tab shown and made
// current. Parts left unset leave the widget as it is.
#include "platform/core/EstadoControle.h"

class QWidget;

namespace cg {

void AplicaEstadoControle(QWidget* controle, const EstadoControle& estado);

} // namespace cg
