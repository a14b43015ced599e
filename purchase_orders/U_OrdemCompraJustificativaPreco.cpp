/*
 * Asks for the reason behind a negotiation and hands it back only if the dialog was confirmed. The
 * inherited exit button is relabelled as the confirm button, so B_SairClick accepts, while
 * Sair1Click and the cancel button both reject. The confirmou flag, not the memo's content,
 * decides what justificativa() returns.
 */
#include "purchase_orders/U_OrdemCompraJustificativaPreco.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_JustificativaOrdemCompraGado.h"

TF_OrdemCompraJustificativaPreco::TF_OrdemCompraJustificativaPreco(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("TF_OrdemCompraJustificativaPreco"));
    setWindowTitle(QStringLiteral("Justifique Negociação Acima da Tabela de Preços"));
    cg::setupFormPart<Ui_TF_OrdemCompraJustificativaPreco>(this);
    B_Sair->setText(QStringLiteral("&Confirmar"));
    B_Sair->setToolTip(QStringLiteral("Confirmar a justificativa"));
    cg::on(B_Cancelar, &QToolButton::clicked, this, [this] { B_CancelarClick(); });
    resize(460, 220);
}

QString TF_OrdemCompraJustificativaPreco::justificativa() const
{
    return confirmou ? MemoJustificativa->toPlainText() : QString();
}

void TF_OrdemCompraJustificativaPreco::B_SairClick()
{
    // RecusaJustificativa answers with the message to show, or an empty string when the text will
    // do. A refused text keeps the dialog open, with focus back in the memo.
    if (const QString recusa = RecusaJustificativa(MemoJustificativa->toPlainText()); !recusa.isEmpty()) {
        cg::showMessage(recusa, cg::MessageKind::Warning, QMessageBox::Ok, this);
        MemoJustificativa->setFocus();
        return;
    }
    confirmou = true;
    setModalResult(Accepted);
}

void TF_OrdemCompraJustificativaPreco::Sair1Click() { B_CancelarClick(); }

void TF_OrdemCompraJustificativaPreco::B_CancelarClick()
{
    confirmou = false;
    setModalResult(Rejected);
}
