#include "purchase_orders/U_LoteAbateQuantidadeMortos.h"

#include "platform/core/Formats.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/U_OrdemCompraControles.h"

#include <QLocale>

namespace {

QString peso(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

} // namespace

TF_LoteAbateQuantidadeMortos::TF_LoteAbateQuantidadeMortos(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("TF_LoteAbateQuantidadeMortos"));
    setWindowTitle(QStringLiteral("Quantidade Animais Mortos Lote"));
    cg::setupFormPart<Ui_TF_LoteAbateQuantidadeMortos>(this);
    resize(380, 240);
    AjustaLarguraBotao(btnGrava);
    cg::on(btnGrava, &QToolButton::clicked, this, [this] { btnGravaClick(); });
    cg::on(edtQtdeMortosSequestro, &QLineEdit::editingFinished, this, [this] { SaidaContagem(); });
}

void TF_LoteAbateQuantidadeMortos::FormShow()
{
    TF_Single_Form5::FormShow();
    vConfirmado = false;
    edtQtdeMortosViagem->setText(QString::number(previo.viagem, 'f', 0));
    edtQtdeMortosSequestro->setText(QString::number(previo.sequestro, 'f', 0));
    lblPesoMortosViagem->setText(peso(previo.pesoViagem));
    lblPesoMortosSequestro->setText(peso(previo.pesoSequestro));
    lblPesoTotalMortos->setText(peso(previo.pesoViagem + previo.pesoSequestro));
    SaidaContagem();
    edtQtdeMortosSequestro->setFocus();
}

void TF_LoteAbateQuantidadeMortos::SaidaContagem()
{
    const std::optional<double> v = NumeroDigitado(edtQtdeMortosViagem->text());
    const std::optional<double> s = NumeroDigitado(edtQtdeMortosSequestro->text());
    lblTotalMortos->setText(v && s ? QString::number(*v + *s, 'f', 0) : QString());
}

void TF_LoteAbateQuantidadeMortos::btnGravaClick()
{
    vConfirmado = false;
    const std::optional<double> v = NumeroDigitado(edtQtdeMortosViagem->text());
    const std::optional<double> s = NumeroDigitado(edtQtdeMortosSequestro->text());
    if (!v || !s || std::floor(*s) != *s)
        cg::showRefusal(cg::Refusal::warning(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero."),
                                             QStringLiteral("edtQtdeMortosSequestro")),
                        this);
    const MortosLote m{*v, *s, previo.pesadas};
    if (auto recusa = VerificaMortos(idLote, codigoEmpresa, m))
        cg::showRefusal(*recusa, this);
    GravaMortos(idLote, m);
    vConfirmado = true;
    setModalResult(QDialog::Accepted);
}
