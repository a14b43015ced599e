#include "framework/dialogs/U_LoginFaturamento.h"

#include <QRegion>

TF_LoginFaturamento::TF_LoginFaturamento(QWidget* parent) : TF_LoginOrdemCompra(parent)
{
    setObjectName(QStringLiteral("TF_LoginFaturamento"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFocusProxy(Edit2);
}

void TF_LoginFaturamento::FormShow()
{
    TF_LoginOrdemCompra::FormShow();
    // The visible area: the rectangle from (200, 182) to (399, 200), at or below the lower edge.
    setMask(QRegion(QRect(QPoint(200, 182), QPoint(399, 200))));
    update();
}

void TF_LoginFaturamento::B_OkClick()
{
    if (!ConectaLogin(Edit1->text(), Edit2->text())) {
        conectou = false;
        Close();
        return;
    }
    Conectado();
}
