#pragma once
// The card markup of the day planner (cg::Planner), written without a widget: lines joined by
// CR LF, <p align="center">, <b>, <font color bgcolor> and the entities &lt; &gt; &amp; &quot;.
// Whoever composes a card text (a feature's core) writes it with these helpers.
#include <QString>

namespace cg::plannerMarkup {

// The text with the markup characters written as entities, so it reads on the card as typed.
QString escape(const QString& text);
// A centred bold line of the given markup on the background colour ("#RRGGBB"), in the text colour
// when one is given.
QString banner(const QString& markup, const QString& background, const QString& color);

} // namespace cg::plannerMarkup
