/*
 * Carries the states, glyphs and card colours returned by the core's rules over to Qt widgets.
 */
#include "purchase_orders/U_OrdemCompraControles.h"

#include "platform/ui/AplicaEstado.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

void AplicaEstadoControle(QWidget* w, const EstadoControle& estado, const std::function<QIcon(Glifo)>& imagem,
                          bool ajustaLargura)
{
    cg::AplicaEstadoControle(w, estado);
    // Glyphs go to tool buttons only; another widget, or a missing `imagem`, gets just the state
    // applied above.
    if (estado.glifo && imagem)
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            b->setIcon(imagem(*estado.glifo));
            if (ajustaLargura)
                AjustaLarguraBotao(b);
        }
}

// Works on plain positions, without a layout. A button 60 wide that needs 85 lacks 25: sibling
// widgets starting further right move by 25, then the button grows to 85. One that already fits is
// not shrunk.
void AjustaLarguraBotao(QToolButton* botao)
{
    const int falta = botao->sizeHint().width() - botao->width();
    if (falta <= 0)
        return;
    if (QWidget* barra = botao->parentWidget())
        for (QObject* o : barra->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != botao && w->x() > botao->x())
                w->move(w->x() + falta, w->y());
    botao->resize(botao->width() + falta, botao->height());
}

std::optional<QColor> CorFonteCartao(const QString& situacao)
{
    if (const std::optional<Qt::GlobalColor> cor = corFonteSituacao(situacao))
        return QColor(*cor);
    return std::nullopt;
}

QColor CorAmareloClaro() { return QColor(QRgb(CorCartao)); }

QColor CorFundoCartao(bool utilizaFechamentoPrevisao, const QString& situacaoEscala)
{
    if (cartaoCorDeBotao(utilizaFechamentoPrevisao, situacaoEscala))
        return QApplication::palette().color(QPalette::Button);
    return CorAmareloClaro();
}
