/*
 * Turns plain strings into card markup; banner inserts its markup unescaped, so text typed by a
 * user goes through escape before it gets there.
 */
#include "platform/core/PlannerMarkup.h"

namespace cg::plannerMarkup {

QString escape(const QString& text)
{
    QString out = text;
    // Ampersands go first, or the & of a fresh "&lt;" would itself become "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

QString banner(const QString& markup, const QString& background, const QString& color)
{
    QString font = QStringLiteral("<font bgcolor=\"%1\"").arg(background);
    if (!color.isEmpty())
        font += QStringLiteral(" color=\"%1\"").arg(color);
    return QStringLiteral("<p align=\"center\"><b>%1>%2</font></b></p>").arg(font, markup);
}

} // namespace cg::plannerMarkup
