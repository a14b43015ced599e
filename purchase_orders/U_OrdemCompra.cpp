#include "purchase_orders/U_OrdemCompra.h"

QPointer<TF_OrdemCompra> F_OrdemCompra;

TF_OrdemCompra::TF_OrdemCompra(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompra"));
    setWindowTitle(QStringLiteral("Ordens de Compra de Matéria Prima"));
    resize(1000, 650);
}

TF_OrdemCompra::~TF_OrdemCompra() = default;
