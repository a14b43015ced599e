/*
 * Gathers the terms for splitting one payable title into parcels and hands them to GeraParcelas,
 * which creates them. The caller fills origem and calls Prepara, which loads the amount and due
 * date; FormShow then tidies the count and resets the forecast choice. The two radio groups decide
 * which boxes are visible, and B_OKClick turns the boxes into a PedidoParcelas. The last key and
 * number generated are left in v_new_sequencial and v_numero_titulo, and the window stays open
 * after a run.
 */
#include "payables/U_GerarParcelasContasPagar.h"

#include "framework/dialogs/C_PesquisaGlobal2.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/core/ParcelasTitulo.h"
#include "platform/core/Formats.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QFocusEvent>

namespace {

const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// An invalid date becomes an empty box instead of a formatted one.
QString textoData(const QDate& data) { return data.isValid() ? cg::dateToStr(data) : QString(); }

// The date of a masked date box; an invalid date when it holds none.
QDate dataDoCampo(const QLineEdit* campo)
{
    return cg::tryStrToDate(campo->text().trimmed()).value_or(QDate());
}

} // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QWidget* parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("TF_GerarParcelasContasPagar"));
    setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
    cg::setupFormPart<Ui_TF_GerarParcelasContasPagar>(this);
    resize(420, 330);
    B_Sair->setProperty("Tag", 1);

    AdrockRadioGroup1->setItems({QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")},
                                {0, 1, 2});
    cxRadioGroup1->setItems({QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")}, {0, 1});
    Edit1->setText(QStringLiteral("1"));
    Edit2->setText(QStringLiteral("30"));
    AdrockRadioGroup1->setItemIndex(2);
    cxRadioGroup1->setItemIndex(0);
    Label4->setVisible(false);
    Panel2->setVisible(false);
    cxDateEdit1->setVisible(false);
    edtDiaFixo->setVisible(false);
    cg::bindF3(EditEmpresaLocal, B_Local);
    // These two boxes have their exit handling done in eventFilter, which needs the filter
    // installed on them.
    Edit1->installEventFilter(this);
    EditEmpresaLocal->installEventFilter(this);

    cg::on(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    cg::on(B_Local, &QToolButton::clicked, this, [this] { B_LocalClick(); });
    cg::on(AdrockRadioGroup1, &cg::DBRadioGroup::changed, this, [this] { AdrockRadioGroup1Click(); });
    cg::on(cxRadioGroup1, &cg::DBRadioGroup::changed, this, [this] { cxRadioGroup1Click(); });
}

// Runs the exit checks of the two watched boxes. Focus lost while the window is hidden, or because
// the user left the window, is ignored, so no message appears for a box the user has not really
// finished with. The event is still passed to the base and not swallowed.
bool TF_GerarParcelasContasPagar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible() && !cg::leftTheWindow(static_cast<QFocusEvent*>(event))) {
        if (watched == Edit1)
            cg::guarded([this] { Edit1Exit(); });
        else if (watched == EditEmpresaLocal)
            cg::guarded([this] { EditEmpresaLocalExit(); });
    }
    return TF_Single_Form::eventFilter(watched, event);
}

// Needs origem filled beforehand, since the amount and the due date are copied from it.
void TF_GerarParcelasContasPagar::Prepara()
{
    Edit1->setText(QStringLiteral("1"));
    Label7->setText(cg::formatFloat(kFormatoValor, origem.valor));
    cxDateEdit1->setText(textoData(origem.vencimentoOriginal));
    AdrockRadioGroup1->setItemIndex(2);
    // Called directly so that the visible boxes match the choice even if it was already 2.
    AdrockRadioGroup1Click();
}

void TF_GerarParcelasContasPagar::FormShow()
{
    TF_Single_Form::FormShow();
    OrdenaBotoesBarra(ToolBar1);
    // The count as a whole number; below one half nothing.
    const double quantidade = cg::tryStrToFloat(Edit1->text().trimmed()).value_or(0);
    // Text that is not a number counts as 0, so both "abc" and 0.4 leave the box empty, while 3
    // stays 3.
    Edit1->setText(quantidade < 0.5 ? QString() : cg::formatFloat(QStringLiteral("####"), quantidade));
    // The key of an earlier run must not be taken for a result of this showing.
    v_new_sequencial = 0;
    cxRadioGroup1->setItemIndex(0);
    Panel2->setVisible(false);
    Edit1->setFocus();
}

void TF_GerarParcelasContasPagar::Edit1Exit()
{
    // Only an empty count is stopped here; other text goes on to GeraParcelas as typed.
    if (Edit1->text().trimmed().isEmpty()) {
        Edit1->setFocus();
        cg::fail(QStringLiteral("Digite a quantidade de parcelas !"), this);
    }
    Label4->setVisible(true);
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click()
{
    // The choice picks the box shown: 0 the fixed date, 1 the fixed day, 2 the interval in days
    // with its label.
    const int modo = AdrockRadioGroup1->ItemIndex();
    cxDateEdit1->setVisible(modo == 0);
    edtDiaFixo->setVisible(modo == 1);
    Edit2->setVisible(modo == 2);
    Label_Dias->setVisible(modo == 2);
    // Choosing the fixed date starts again from the original due date, replacing a date typed
    // earlier.
    if (modo == 0)
        cxDateEdit1->setText(textoData(origem.vencimentoOriginal));
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click()
{
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    Panel2->setVisible(previsao);
    // Choosing the forecast fills the panel from the origin, so earlier typing in it is replaced.
    if (previsao) {
        EditEmpresaLocal->setText(origem.empresaLocal);
        Label10->setText(origem.razaoSocialLocal);
        cxDateEdit2->setText(textoData(origem.emissao));
    }
}

void TF_GerarParcelasContasPagar::B_LocalClick()
{
    EditEmpresaLocal->setFocus();
    if (!F_PesquisaGlobal2)
        return;
    const QVariant escolhida = F_PesquisaGlobal2->Open(SqlPesquisaEmpresaLocal(), 1, 2, 0, pgWordSearch);
    // A search closed without a choice leaves the company as it was.
    if (escolhida.isNull() || escolhida.toString().isEmpty())
        return;
    EditEmpresaLocal->setText(escolhida.toString());
    // Text set from code does not trigger the exit check, so the name is looked up here.
    EditEmpresaLocalExit();
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit()
{
    const QString codigo = EditEmpresaLocal->text().trimmed();
    if (codigo.isEmpty())
        return;
    const std::optional<double> numero = cg::tryStrToFloat(codigo);
    // The lookup is by number, so a code that is not numeric clears the name without a query.
    Label10->setText(numero ? BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                         QStringLiteral("Codigo_Empresa"), QString(), *numero)
                                  .toString()
                            : QString());
}

void TF_GerarParcelasContasPagar::B_OKClick()
{
    PedidoParcelas pedido;
    pedido.chaveOrigem = origem.chave;
    pedido.quantidade = Edit1->text();
    // With no option chosen the index is negative; qMax turns -1 into 0, which keeps the cast to a
    // valid first choice.
    pedido.prazo = static_cast<PrazoParcela>(qMax(0, AdrockRadioGroup1->ItemIndex()));
    pedido.dataBase = dataDoCampo(cxDateEdit1);
    pedido.intervalo = Edit2->text();
    pedido.previsao = cxRadioGroup1->ItemIndex() == 1;
    // The company and issue date are sent only for a forecast whose panel is showing; otherwise
    // they keep the defaults of PedidoParcelas.
    if (pedido.previsao && Panel2->isVisible()) {
        pedido.empresaLocal = EditEmpresaLocal->text();
        pedido.dataEmissao = dataDoCampo(cxDateEdit2);
    }
    pedido.ativaOuDesativa = origem.ativaOuDesativa;

    cg::DialogQuestions perguntas(this);
    // GeraParcelas may question the user through this window, and it receives gravaOrigem along
    // with the request.
    const GeracaoParcelas feito = GeraParcelas(pedido, perguntas, gravaOrigem);
    // The results are taken before the refusal is looked at, so the key and number are kept even
    // when the run ends in one.
    v_new_sequencial = feito.ultimaChave;
    v_numero_titulo = feito.ultimoNumero;
    // With nothing generated there is no last amount, so the label keeps the one it shows.
    if (feito.geradas > 0)
        Label7->setText(cg::formatFloat(kFormatoValor, feito.valorUltima));
    if (feito.recusa) {
        // A refusal without text has nothing to read, so the focus goes to the count first.
        if (feito.recusa->text.isEmpty())
            Edit1->setFocus();
        cg::showRefusal(*feito.recusa, this);
    }
    Edit1->setFocus();
}
