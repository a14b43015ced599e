/*
 * Collects a lot's heads, species and average from the window, has GeraPesagensLote write the
 * weighings and keeps the returned record so DesfazGeracao can take back that generation. FormShow
 * fills the labels from the lote, ordemCompra and dataAbate set beforehand by the caller. Leaving
 * a field gives early feedback, while btnExecutaClick reads each number again and refuses an
 * unreadable one.
 */
#include "purchase_orders/U_GeraPesagemCarcaca.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Clock.h"
#include "platform/core/Formats.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ToolBar.h"
#include "purchase_orders/U_OrdemCompraControles.h"

namespace {

// A field's number, or the refusal naming it.
double numeroDoCampo(QLineEdit* campo, QWidget* janela)
{
    // The last line dereferences v, so this relies on showRefusal not returning when there is no
    // number.
    const std::optional<double> v = NumeroDigitado(campo->text());
    if (!v)
        cg::showRefusal(cg::Refusal::error(QStringLiteral("Valor inválido! Informe um número maior ou igual a zero."), campo->objectName()),
                        janela);
    return *v;
}

} // namespace

TF_GeraPesagemCarcaca::TF_GeraPesagemCarcaca(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("TF_GeraPesagemCarcaca"));
    setWindowTitle(QStringLiteral("Gera Pesagem das Carcaças"));
    cg::setupFormPart<Ui_TF_GeraPesagemCarcaca>(this);
    resize(400, 320);
    AjustaLarguraBotao(btnExecuta);
    AjustaLarguraBotao(SpeedButton2);
    cg::on(btnExecuta, &QToolButton::clicked, this, [this] { btnExecutaClick(); });
    cg::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    cg::on(NumEdit1, &QLineEdit::editingFinished, this, [this] { SaidaCabecas(); });
    cg::on(NumEdit3, &QLineEdit::editingFinished, this, [this] { SaidaEspecie(); });
}

void TF_GeraPesagemCarcaca::FormShow()
{
    TF_Single_Form5::FormShow();
    lblOrdemCompra->setText(ordemCompra);
    lblDataAbate->setText(dataAbate.isValid() ? cg::dateToStr(dataAbate) : QString());
    lblLote->setText(QString::number(lote.idLote));
    // Format 'f' with 0 decimals keeps a large count in plain digits, where the default would turn
    // 1000000 into 1e+06.
    NumEdit1->setText(QString::number(lote.quantidadePrevista, 'f', 0));
    AdrockDateTimeEdit1->setDateTime(cg::now());
    SpeedButton2->setEnabled(true);
}

void TF_GeraPesagemCarcaca::SaidaCabecas()
{
    // Unreadable text passes here and is refused on execution. With 40 heads planned, 40 is
    // accepted and 41 refused.
    const std::optional<double> v = NumeroDigitado(NumEdit1->text());
    if (v && *v > lote.quantidadePrevista)
        cg::showRefusal(cg::Refusal::error(QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!"),
                                           QStringLiteral("NumEdit1")),
                        this);
}

void TF_GeraPesagemCarcaca::SaidaEspecie()
{
    // Zero or unreadable text clears the description without a query.
    const std::optional<double> v = NumeroDigitado(NumEdit3->text());
    lblEspecie->setText(v && *v != 0
                            ? BuscaValor(QStringLiteral("TORVA_PEC.ESPECIE_GADO"), QStringLiteral("DESCRICAO"),
                                         QStringLiteral("ID_ESPECIE_GADO"), {}, QString::number(*v, 'f', 0))
                                  .toString()
                            : QString());
}

void TF_GeraPesagemCarcaca::btnExecutaClick()
{
    // Working on a copy leaves lote.quantidadePrevista as the ceiling for SaidaCabecas, whatever
    // was typed.
    ParametrosGeracao p = lote;
    p.cabecas = numeroDoCampo(NumEdit1, this);
    p.especie = numeroDoCampo(NumEdit3, this);
    p.media = numeroDoCampo(NumEdit2, this);
    p.dataAbate = AdrockDateTimeEdit1->dateTime();
    cg::DialogQuestions perguntas(this);
    const ResultadoGeracao r = GeraPesagensLote(p, perguntas, cg::random());
    SpeedButton2->setEnabled(true);
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    if (r.gerado) {
        // Each successful generation replaces the record, so undo reaches just the latest one.
        ultima = r.registro;
        // A further generation from this window must then treat the lot as already started.
        lote.temInicio = true;
        gerou = true;
    }
}

void TF_GeraPesagemCarcaca::SpeedButton2Click()
{
    cg::DialogQuestions perguntas(this);
    // When the undo does not happen, the record and the button stay, so it can be tried again.
    if (DesfazGeracao(ultima, lote.idLote, perguntas)) {
        ultima = {};
        SpeedButton2->setEnabled(false);
    }
}
