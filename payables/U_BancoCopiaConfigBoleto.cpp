/*
 * Collects an origin, a destination and two kinds of row, and passes them to
 * CopiaConfiguracaoBoleto, which does the copying. The origin is fixed by the constructor's
 * arguments, while the destination is typed or searched and its name looked up for display.
 * B_OkClick shows the outcome and does not close the dialog, so another copy can follow.
 */
#include "payables/U_BancoCopiaConfigBoleto.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_RotinasBanco.h"
#include "payables/core/CopiaConfigBoleto.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

TF_BancoCopiaConfigBoleto::TF_BancoCopiaConfigBoleto(const QString& codigoOrigem, const QString& nomeOrigem,
                                                     QWidget* parent)
    : cg::Form(parent)
{
    setupForm<Ui_TF_BancoCopiaConfigBoleto>(this);
    setKeyPreview(true);
    setEnterRule(cg::EnterRule::Always);
    E_BancoOrigem->setText(codigoOrigem);
    L_NomeOrigem->setText(nomeOrigem);
    NumEdit1->MaxValue = 99999;
    cg::bindF3(NumEdit1, b_banco);
    NumEdit1->OnExit = [this](TNumEdit*) { cg::guarded([this] { NumEdit1Exit(); }); };
    cg::on(b_banco, &QToolButton::clicked, this, [this] { b_bancoClick(); });
    cg::on(B_Ok, &QPushButton::clicked, this, [this] { B_OkClick(); });
    cg::on(B_Cancel, &QPushButton::clicked, this, [this] { B_CancelClick(); });
}

void TF_BancoCopiaConfigBoleto::FormShow() { CheckBox1->setFocus(); }

QString TF_BancoCopiaConfigBoleto::destino() const
{
    // The text is tested first because an empty box must stay apart from a typed zero. Going
    // through a whole number drops leading zeros: 033 gives 33.
    return NumEdit1->text().trimmed().isEmpty() ? QString() : QString::number(qint64(NumEdit1->Value()));
}

void TF_BancoCopiaConfigBoleto::b_bancoClick()
{
    if (!F_PesquisaGlobal5)
        return;
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"CÓDIGO\" FROM TORVA_FIN.BANCO"), 2, 0, 0, pgWordSearch);
    if (codigo.isNull())
        return;
    // The name is looked up at once, without waiting for the box to lose focus.
    NumEdit1->setValue(codigo.toDouble());
    NumEdit1Exit();
}

void TF_BancoCopiaConfigBoleto::NumEdit1Exit()
{
    const QString codigo = destino();
    // Empty and zero name no bank, so the old name is cleared without a query.
    if (codigo.isEmpty() || codigo == u"0") {
        L_NomeDestino->clear();
        return;
    }
    L_NomeDestino->setText(
        BuscaValor(QStringLiteral("TORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), {}, codigo)
            .toString());
}

void TF_BancoCopiaConfigBoleto::B_OkClick()
{
    cg::DialogQuestions perguntas(this);
    const CopiaConfigBoleto feito = CopiaConfiguracaoBoleto(
        {E_BancoOrigem->text(), destino(), CheckBox1->isChecked(), CheckBox2->isChecked()}, perguntas);
    // The boxes take the kinds the copy returns, which may differ from those sent, and do so
    // before a refusal is shown.
    CheckBox1->setChecked(feito.codigoBarras);
    CheckBox2->setChecked(feito.linhaDigitavel);
    if (feito.recusa)
        cg::showRefusal(*feito.recusa, this);
}

void TF_BancoCopiaConfigBoleto::B_CancelClick() { Close(); }
