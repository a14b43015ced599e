/*
 * Runs the dialog that gives one purchase order a new slaughter date and boarding date. The
 * constructor keeps the order id and wires the button. The click passes the id, both typed dates
 * and today's date to ReprogramarOrdemCompra, whose result decides whether a message is shown and
 * whether the dialog closes.
 */
#include "purchase_orders/U_OrdemCompraReprogramar.h"

#include "platform/core/Clock.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraEscala.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

QPointer<TF_OrdemCompraReprogramar> F_OrdemCompraReprogramar;

TF_OrdemCompraReprogramar::TF_OrdemCompraReprogramar(QWidget* owner, double AID)
    : TF_Single_Form5(owner), FIDOrdemCompraGado(AID)
{
    setObjectName(QStringLiteral("TF_OrdemCompraReprogramar"));
    setWindowTitle(QStringLiteral("Reprogramar para Nova Data de Abate"));
    cg::setupFormPart<Ui_TF_OrdemCompraReprogramar>(this);
    resize(400, 130);
    AjustaLarguraBotao(btnReprogramar);
    cg::on(btnReprogramar, &QToolButton::clicked, this, [this] { btnReprogramarClick(); });
}

void TF_OrdemCompraReprogramar::btnReprogramarClick()
{
    cg::DialogQuestions perguntas(this);
    // The id is held as a double and narrowed to qint64 only here. The DialogQuestions object lets
    // the rescheduling routine put its questions over this window.
    const ResultadoAcao r = ReprogramarOrdemCompra(qint64(FIDOrdemCompraGado), DataDigitada(edtDataAbate->text()),
                                                   DataDigitada(edtDataEmbarque->text()), cg::today(), perguntas);
    // A refusal keeps the dialog open for another try.
    if (r.recusa)
        cg::showMessage(r.recusa->text, r.recusa->kind, QMessageBox::Ok, this);
    // Accepted is set only for a completed action, so the caller can tell it from a dialog that
    // was merely dismissed.
    if (r.feita())
        setModalResult(QDialog::Accepted);
}
