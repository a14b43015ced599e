#pragma once
// TF_JustificativaOrdemCompraGado: the justification of an order's cancellation. Only "&Gravar"
// with a text that is not blank confirms it; the close box and Esc back out and nothing is kept.
#include "framework/windows/C_Single_Form5.h"
#include "ui_U_JustificativaOrdemCompraGado.h"

// What stops a justification from being saved as typed: over the column's 4,000 characters, or a
// control character other than a line break (a NUL would cut the stored text). Empty when it may
// be saved. The dialog keeps the text for the user to correct.
QString RecusaJustificativa(const QString& texto);

// The form: the memo DBMemo1; the exit button B_Sair is "&Gravar".
class TF_JustificativaOrdemCompraGado : public TF_Single_Form5, public Ui_TF_JustificativaOrdemCompraGado {
    Q_OBJECT
public:
    // `texto`: the justification the order already holds.
    explicit TF_JustificativaOrdemCompraGado(const QString& texto = {}, QWidget* parent = nullptr);

    // True once "&Gravar" accepted a text.
    bool gravou = false;
    QString justificativa() const { return DBMemo1->toPlainText(); }

    void B_SairClick() override;
    void Sair1Click() override;
};
