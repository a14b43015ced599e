/*
 * Takes a slaughter date and passes it with the production line to FecharPrevisaoEscala, which
 * does the work and asks its questions through this dialog. The caller sets vIdLinhaProducao and
 * vDataAbate before showing it, and an accepted modal result tells it that the action was carried
 * out.
 */
#include "purchase_orders/U_OrdemCompraFecharPrevisaoEscala.h"

#include "platform/core/Formats.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraEscala.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

// A QPointer turns null by itself when the dialog it points to is destroyed, so it can be tested
// before use.
QPointer<TF_OrdemCompraFecharPrevisaoEscala> F_OrdemCompraFecharPrevisaoEscala;

TF_OrdemCompraFecharPrevisaoEscala::TF_OrdemCompraFecharPrevisaoEscala(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("TF_OrdemCompraFecharPrevisaoEscala"));
    setWindowTitle(QStringLiteral("Fechar Previsão de Abate"));
    cg::setupFormPart<Ui_TF_OrdemCompraFecharPrevisaoEscala>(this);
    resize(380, 110);
    cg::on(btnFechar, &QToolButton::clicked, this, [this] { btnFecharClick(); });
}

void TF_OrdemCompraFecharPrevisaoEscala::FormShow()
{
    TF_Single_Form5::FormShow();
    AjustaLarguraBotao(btnFechar); // the caption the list gave it
    // An invalid date leaves the field empty instead of showing a meaningless one.
    edtDataAbate->setText(vDataAbate.isValid() ? cg::dateToStr(vDataAbate.date()) : QString());
}

void TF_OrdemCompraFecharPrevisaoEscala::B_SairClick() { TF_Single_Form5::B_SairClick(); }

void TF_OrdemCompraFecharPrevisaoEscala::btnFecharClick()
{
    cg::DialogQuestions perguntas(this);
    // The day comes from the text as it stands now, not from vDataAbate, so the user can act on a
    // day other than the one first shown.
    const ResultadoAcao r = FecharPrevisaoEscala(vIdLinhaProducao, DataDigitada(edtDataAbate->text()), perguntas);
    // A refusal keeps the dialog open for another try.
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    // Any outcome other than done leaves the modal result unset and the dialog open.
    if (r.feita())
        setModalResult(QDialog::Accepted);
}
