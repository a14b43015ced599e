/*
 * Adapts the shared lookup window to a search button inside its panel and a different order of
 * operators, leaving the query, the search and the result to the base class.
 */
#include "framework/dialogs/C_PesquisaGlobal2.h"

#include "platform/ui/Grid.h"
#include "platform/ui/Guard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

namespace {
QStringList operadores()
{
    QStringList ops = OperadoresPesquisa();
    // The list is a copy, now Contendo, Iniciado, Finalizado, =, and so on. DefaultOperator 1
    // therefore means Contendo here, but Iniciado in the unmodified order.
    ops.move(2, 0);   // "Contendo" first
    return ops;
}
} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TPesquisaBase(parent, operadores())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setPlacement(cg::Placement::ScreenCentre);
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    Panel1->layout()->addWidget(B_Pesquisa);
    cg::on(B_Pesquisa, &QToolButton::clicked, this, [this] { Pesquisa(); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, {}, false);
}

void TF_PesquisaGlobal2::FormShow()
{
    // With pgSingle the panel is hidden and the grid takes the focus. isVisibleTo asks about the
    // box relative to this window, so the answer does not depend on the window being on screen
    // yet.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}
