/*
 * Drives a registry consult from a small window. The consult object holds the document, the result
 * code and the registration, and the window's public members are references to those same fields,
 * so both sides work on one state. A modal run stores the document, resets the panel when shown,
 * then waits for the consult button, which runs the consult, tests the postal code and turns the
 * combined code into an address choice or a retry question. Confirming writes the chosen address
 * into the registration before the window closes.
 */
#include "services/U_SEFAZ.h"

#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Guard.h"
#include "services/U_CEP.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// A caption of a radio button shows every "&" of the text.
QString sefazLegenda(QString texto)
{
    return texto.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TF_SEFAZ::TF_SEFAZ(QWidget* parent, std::shared_ptr<cg::Questions> perguntas)
    : cg::Form(parent),
      TipoDocumento(consulta_.TipoDocumento),
      Documento(consulta_.Documento),
      Resultado(consulta_.Resultado),
      XMLCadastro(consulta_.XMLCadastro),
      consulta_([this](const QString& texto) { mostraProgresso(texto); }),
      perguntas_(perguntas ? std::move(perguntas) : std::make_shared<cg::DialogQuestions>(this))
{
    setupForm<Ui_TF_SEFAZ>(this);
    setPlacement(cg::Placement::ScreenCentre);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    resize(550, 323);
    // The full height is taken once, before anything shrinks the window: FormShow subtracts
    // Panel1's minimum from it and cxButton1Click returns to it.
    v_Height = height();
    // Created without a parent, so the destructor has to delete it.
    F_CEP = new TF_CEP();
    // Only the list chooses the state: typed keys are dropped.
    cmbUF->installEventFilter(this);
    Panel1->hide();
    cg::on(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    cg::on(b_confirmar, &QPushButton::clicked, this, [this] { b_confirmarClick(); });
}

TF_SEFAZ::~TF_SEFAZ()
{
    delete F_CEP;
}

bool TF_SEFAZ::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys that carry visible text are swallowed: "S" is dropped, while arrows, Tab and Enter
    // have blank text and still reach the list.
    if (watched == cmbUF && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
        return true;
    return cg::Form::eventFilter(watched, event);
}

void TF_SEFAZ::mostraProgresso(const QString& texto)
{
    LProgresso->setText(texto);
    // Only a repaint: the consult may run inside the caller's transaction, so no input is taken.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TF_SEFAZ::ConsultaCNPJ(double codigoEmpresa, const QString& CNPJ, const QString& UF)
{
    const int resultado = consulta_.ConsultaCNPJ(codigoEmpresa, CNPJ, UF);
    L_nome->setText(consulta_.Rotulos.nome);
    R_endereco1->setText(sefazLegenda(consulta_.Rotulos.endereco));
    L_cep->setText(consulta_.Rotulos.cep);
    return resultado;
}

int TF_SEFAZ::ConsultaNovoCNPJ(double codigoEmpresa, const QString& CNPJ)
{
    // Everything is stored before ShowModal, because FormShow reads the type and the number from
    // these fields.
    CodigoEmpresa = codigoEmpresa;
    Documento = CNPJ;
    TipoDocumento = tdCNPJ;
    ShowModal();
    return Resultado;
}

void TF_SEFAZ::FormShow()
{
    cg::Form::FormShow();
    LTipoDocumento->setText(NomeDocumento(TipoDocumento));
    edDocumento->setText(Documento);
    Panel1->hide();
    resize(width(), v_Height - Panel1->minimumHeight());
    // Centred at its shown size.
    cg::placeWindow(*this, cg::Placement::ScreenCentre);
}

void TF_SEFAZ::cxButton1Click()
{
    Resultado = ConsultaCNPJ(CodigoEmpresa, Documento, cmbUF->currentText());
    if ((Resultado == 0 || Resultado == 1) && !XMLCadastro.CEP.isEmpty()) {
        mostraProgresso(QStringLiteral("Validando CEP..."));
        switch (F_CEP->Consulta(XMLCadastro.CEP)) {
        case -1:
            LProgresso->setText(QStringLiteral("CEP não encontrado!"));
            R_endereco2->setText(QStringLiteral("CEP não encontrado!"));
            R_endereco2->setEnabled(false);
            // Code 3 still opens the panel below, with the postal code's address disabled.
            Resultado = 3;
            break;
        case 0: {
            const TDadosCEP& d = F_CEP->Dados();
            LProgresso->setText(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
            R_endereco2->setText(sefazLegenda(d.Endereco + QLatin1Char(' ') + d.Bairro + QLatin1Char(' ') + d.Municipio
                                              + QLatin1Char('-') + d.UF));
            // Undoes the disabling left by an earlier consult in the same window that found no
            // postal code.
            R_endereco2->setEnabled(true);
            Resultado = 0;
            break;
        }
        case 9:
            LProgresso->setText(QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua conexão com "
                                               "a Internet e tente consultar novamente."));
            Resultado = 9;
            break;
        default:
            break;
        }
    }
    // The postal-code step may have replaced the consult's code by now: a 9 from it leads to the
    // retry question even though the registry answered.
    switch (Resultado) {
    case 0:
    case 1:
    case 3:
        resize(width(), v_Height);
        Panel1->show();
        b_confirmar->setEnabled(true);
        break;
    case -1:
    case 2:
    case 9:
        if (perguntas_->confirm(QStringLiteral("Deseja efetuar nova consulta?"))) {
            // Returning without a modal result keeps the window open for another state.
            cmbUF->setFocus();
            return;
        }
        setModalResult(Rejected);
        break;
    default:
        break;
    }
}

void TF_SEFAZ::b_confirmarClick()
{
    if (R_endereco2->isChecked()) {
        const TDadosCEP& d = F_CEP->Dados();
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        // The number belonged to the registry's address, so it isn't carried over to the postal
        // code's.
        XMLCadastro.Numero.clear();
    }
    setModalResult(Accepted);
}
