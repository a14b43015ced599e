/*
 * Asks for the cancellation's justification and closes as accepted only when the text is neither
 * blank nor refused by RecusaJustificativa. The caller reads gravou and justificativa()
 * afterwards.
 */
#include "purchase_orders/U_JustificativaOrdemCompraGado.h"

#include "platform/ui/Dialogs.h"

// The first problem found is the one reported. Exactly 4000 passes and 4001 is refused; size()
// counts UTF-16 units, so a character outside the basic plane counts as two.
QString RecusaJustificativa(const QString& texto)
{
    constexpr int kTamanhoColuna = 4000;
    if (texto.size() > kTamanhoColuna)
        return QStringLiteral("A justificativa tem %1 caracteres; o máximo é %2.").arg(texto.size()).arg(kTamanhoColuna);
    // A tab is refused too, reported as code 9.
    for (const QChar c : texto)
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r')
            return QStringLiteral("A justificativa contém um caractere de controle (código %1). Retire-o e grave de novo.")
                .arg(int(c.unicode()));
    return {};
}

TF_JustificativaOrdemCompraGado::TF_JustificativaOrdemCompraGado(const QString& texto, QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("TF_JustificativaOrdemCompraGado"));
    setWindowTitle(QStringLiteral("Justificativa Ordem de Compra Gado"));
    cg::setupFormPart<Ui_TF_JustificativaOrdemCompraGado>(this);
    B_Sair->setText(QStringLiteral("&Gravar"));
    B_Sair->setToolTip(QStringLiteral("Gravar a justificativa"));
    DBMemo1->setPlainText(texto);
    resize(460, 220);
}

void TF_JustificativaOrdemCompraGado::B_SairClick()
{
    // Trimming serves the test alone: the text is kept with its outer spaces.
    if (justificativa().trimmed().isEmpty()) {
        cg::showMessage(QStringLiteral("Informe a justificativa do cancelamento!"), cg::MessageKind::Warning,
                        QMessageBox::Ok, this);
        DBMemo1->setFocus();
        return;
    }
    if (const QString recusa = RecusaJustificativa(justificativa()); !recusa.isEmpty()) {
        cg::showMessage(recusa, cg::MessageKind::Warning, QMessageBox::Ok, this);
        DBMemo1->setFocus();
        return;
    }
    // Reached only after both checks; the returns above set no modal result, so the dialog stays
    // open for correction.
    gravou = true;
    setModalResult(Accepted);
}

// Esc backs out without saving (the base would click the exit button, here "&Gravar").
void TF_JustificativaOrdemCompraGado::Sair1Click()
{
    gravou = false;
    setModalResult(Rejected);
}
