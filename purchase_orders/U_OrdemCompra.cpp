/*
 * Shows the purchase orders of one production line on a planner and runs the actions on them. The
 * chosen row of Q_Empresa decides company and line; B_LocalizaClick reloads the company's
 * parameters and then the list for the period around cxDatePeriodo. Opening or scrolling MainTable
 * refreshes the buttons for the current order. Saves, from the record window or a list action,
 * pass through the table's BeforePost into VerificaGravacaoOrdem. Several handlers use small local
 * structs whose destructors restore the list even when an action fails.
 */
#include "purchase_orders/U_OrdemCompra.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/routines/U_Rotinas.h"
#include "framework/windows/C_DetailGrid5.h"
#include "platform/core/Errors.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraFecharPrevisaoEscala.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/U_OrdemCompraReprogramar.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/U_OrdemCompraRelatorio.h"
#include "purchase_orders/core/U_OrdemCompraEmail.h"
#include "framework/dialogs/U_AutenticaSenha.h"
#include "services/ConsultaCNPJ.h"
#include "platform/db/RoundTrips.h"

#include <QApplication>
#include <QScopeGuard>
#include <QStyle>

// A QPointer turns null by itself when the window is destroyed, so it can be tested before use.
QPointer<TF_OrdemCompra> F_OrdemCompra;

// Gathers the record window's state, runs the checks and then the writes that must precede the
// order's own. It also serves saves made without a record window: all three flags are then false
// and the questions have no parent.
void VerificaGravacaoOrdem(cg::Query& ordem, ContextoGravacaoOrdem contexto)
{
    TF_OrdemCompraDetalhe* janela = F_OrdemCompraDetalhe.data();
    contexto.atualizandoSituacao = janela && janela->v_atualizando_situacao;
    contexto.modifica = janela && janela->v_modifica;
    contexto.janelaExibida = janela && janela->isVisible();
    // A lookup supplied by the caller is kept; ConsultaCNPJ is just the default.
    if (!contexto.consultaCnpj)
        contexto.consultaCnpj = ConsultaCNPJ;
    cg::DialogQuestions perguntas(janela);
    const GravacaoOrdem gravacao = AntesGravarOrdem(ordem, contexto, perguntas);
    // The writes below must not happen for a refused order, so this depends on showRefusal not
    // returning.
    if (gravacao.recusa)
        cg::showRefusal(*gravacao.recusa, janela);
    GravaAntesDaOrdem(ordem, gravacao);
    // Leaves the window the answer on whether the balance has to be reprocessed after the save.
    if (janela)
        janela->v_reprocessar_saldo = gravacao.reprocessaSaldo;
}

TF_OrdemCompra::TF_OrdemCompra(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompra"));
    setWindowTitle(QStringLiteral("Ordens de Compra de Matéria Prima"));

    // The statement must be set before the parameters below are filled in.
    MainTable->SQL().setLines(SqlOrdemCompra());
    PreparaAtualizacaoOrdemCompra(UPD_MainTable);
    // Opened by the base on show before a line is chosen: no row.
    ParametrosListaOrdemCompra(*MainTable, 0, 0, QDate::currentDate(), QDate::currentDate());

    Q_Empresa = ConsultaOrdemCompra(this, QStringLiteral("Q_Empresa"), SqlEmpresasOrdemCompra());
    DS_Empresa = new cg::DataSource(this, Q_Empresa);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    Q_Permissao = ConsultaOrdemCompra(this, QStringLiteral("Q_Permissao"), SqlPermissaoOrdemCompra());
    Q_Parametros = ConsultaOrdemCompra(this, QStringLiteral("Q_Parametros"), SqlParametrosOrdemCompra());
    Q_Parametro_Compra = ConsultaOrdemCompra(this, QStringLiteral("Q_Parametro_Compra"), SqlParametroCompraOrdemCompra());
    Q_Relatorio = ConsultaOrdemCompra(this, QStringLiteral("Q_Relatorio"), SqlRelatorioOrdemCompra());
    Q_RelatorioAdiantamento =
        ConsultaOrdemCompra(this, QStringLiteral("Q_RelatorioAdiantamento"), SqlRelatorioAdiantamentoOrdemCompra());

    cg::setupFormPart<Ui_TF_OrdemCompra>(this);
    resize(1100, 680);

    QStyle* estilo = QApplication::style();
    ImageFechar = estilo->standardIcon(QStyle::SP_DialogApplyButton);
    ImageCancelar = estilo->standardIcon(QStyle::SP_DialogCancelButton);
    ImageCalcular = estilo->standardIcon(QStyle::SP_FileDialogDetailedView);
    ImageAprovar = estilo->standardIcon(QStyle::SP_DialogYesButton);
    ImageRetorna = estilo->standardIcon(QStyle::SP_ArrowBack);
    SpeedButton1->setIcon(ImageFechar);
    SpeedButton2->setIcon(ImageCancelar);
    SpeedButton3->setIcon(ImageCalcular);
    SpeedButton4->setIcon(ImageAprovar);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
    }
    arrumaBotoes();

    // The planner takes the place of the base's grid.
    DBPlanner2->setFields({.date = QStringLiteral("Data Abate"),
                           .key = QStringLiteral("Número Ordem Compra"),
                           .position = QStringLiteral("campo_resource"),
                           .text = QStringLiteral("NUMERO_DESCRICAO_OC"),
                           .status = QStringLiteral("Situação"),
                           .forecast = QStringLiteral("SITUACAO_ESCALA_OC")});
    // Colours are worked out from the values passed in. The card colour also reads fechaPrevisao_
    // at each call, so it follows a change of company without being assigned again.
    DBPlanner2->fontColor = [](const QVariant& situacao) { return CorFonteCartao(situacao.toString()); };
    DBPlanner2->cardColor = [this](const QVariant& escala) -> std::optional<QColor> {
        return CorFundoCartao(fechaPrevisao_, escala.toString());
    };
    DBPlanner2->setDataSource(DS_MainTable);
    cxDatePeriodo->setDate(QDate::currentDate());

    MainTable->AfterScroll = [this](cg::Query&) { aposRolagem(); };
    // Company and line are read at the moment of insertion, so a new order takes the line chosen
    // then.
    MainTable->AfterInsert = [this](cg::Query& m) { PreencheNovaOrdem(m, CodigoEmpresa(), IdLinhaProducao()); };
    // The save checks run with the state of the record window in use (none: a list action).
    MainTable->BeforePost = [this](cg::Query& m) {
        ContextoGravacaoOrdem contexto;
        // Read again on each save, for the company selected at that moment.
        contexto.parametros = LeParametrosOrdemCompra(CodigoEmpresa());
        VerificaGravacaoOrdem(m, contexto);
    };
    // Without a loaded parameter row the setting counts as 0.
    MainTable->BeforeDelete = [this](cg::Query& m) {
        AntesExcluirOrdem(m, static_cast<int>(Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                                                  ? Q_Parametros->FieldByName(QStringLiteral("ATIVA_ALCADA_COMPRA")).AsInteger()
                                                  : 0));
    };

    // Going through the button's click keeps one path for editing, and a disabled button blocks
    // the double click too.
    cg::on(DBPlanner2, &cg::Planner::cardDoubleClicked, this, [this] {
        if (B_Altera->isEnabled())
            B_Altera->click();
    });
    // Q_Empresa must move to the chosen line before the reload, because CodigoEmpresa() and
    // IdLinhaProducao() read its current row.
    cg::on(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        Q_Empresa->Locate(QStringLiteral("ID_LINHA_PRODUCAO"), DBLookupComboBox1->KeyValue());
        B_LocalizaClick();
    });
    cg::on(btnFecharPrevisao, &QToolButton::clicked, this, [this] { btnFecharPrevisaoClick(); });
    // acaoRegistro creates its window through this factory for each action. Setting
    // F_OrdemCompraDetalhe here is what lets VerificaGravacaoOrdem find the window during a save;
    // without it the save would be checked as a list action.
    CriaJanelaRegistro = [](TF_OrdemCompra& lista) -> std::unique_ptr<TF_DetailGrid5> {
        auto janela = std::make_unique<TF_OrdemCompraDetalhe>(*lista.MainTable, &lista);
        janela->codigoEmpresaLinha = lista.CodigoEmpresa();
        janela->imagem = [&lista](Glifo g) { return lista.Imagem(g); };
        janela->aposAcao = [&lista] { lista.AtivaBotoes(*lista.MainTable); };
        F_OrdemCompraDetalhe = janela.get();
        return janela;
    };
    // The status buttons run the order's actions on the current row's order, with their questions
    // over this window; the list then reads the order again and the planner goes back to the
    // chosen date.
    const auto cancelar = [](qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& c) {
        // Wraps the extra argument so that cancelling has the same signature as the other two
        // actions.
        return CancelarOrdemCompra(id, vista, c, true);
    };
    for (auto [botao, acao] : {std::pair<QToolButton*, AcaoOrdem>{SpeedButton1, FecharOrdemCompra},
                               std::pair<QToolButton*, AcaoOrdem>{SpeedButton2, cancelar},
                               std::pair<QToolButton*, AcaoOrdem>{SpeedButton4, AprovarOrdemCompra}}) {
        // The action is captured by copy, as the loop variable no longer exists when the button is
        // clicked.
        cg::on(botao, &QToolButton::clicked, this, [this, acao] {
            if (!MainTable->Active() || MainTable->IsEmpty())
                return;
            // The destructor also runs when the action throws, so the buttons match the order's
            // status either way.
            struct Fim {
                TF_OrdemCompra& w;
                ~Fim()
                {
                    w.AtivaBotoes(*w.MainTable);
                    w.reposicionar_calendario = true;
                }
            } fim{*this};
            PerguntasOrdemCompra perguntas(this);
            DocumentosOrdemCompra documentos = DocumentosOrdemCompraRelatorio();
            // The context refers to perguntas and documentos, so both must stay alive until the
            // action returns.
            ContextoAcaoOrdem contexto{perguntas, CodigoEmpresa(), &documentos};
            ExecutaAcaoOrdem(*MainTable, this, contexto, acao);
        });
    }
    cg::on(btnReprogramar, &QToolButton::clicked, this, [this] { btnReprogramarClick(); });
    cg::on(b_enviar, &QToolButton::clicked, this, [this] { b_enviarClick(); });
}

TF_OrdemCompra::~TF_OrdemCompra()
{
    // These hooks capture this; clearing them keeps the base's teardown from calling into a window
    // already partly destroyed.
    MainTable->AfterScroll = nullptr;
    MainTable->AfterInsert = nullptr;
    MainTable->BeforePost = nullptr;
    MainTable->BeforeDelete = nullptr;
}

double TF_OrdemCompra::CodigoEmpresa() const
{
    // Gives 0 while no line is loaded, the same value the constructor uses to open the list
    // without rows.
    return Q_Empresa->Active() && !Q_Empresa->IsEmpty() ? Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : 0;
}

double TF_OrdemCompra::IdLinhaProducao() const
{
    return Q_Empresa->Active() && !Q_Empresa->IsEmpty() ? Q_Empresa->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat()
                                                        : 0;
}

const QIcon& TF_OrdemCompra::Imagem(Glifo glifo) const
{
    // The enum value is the index, so this order must match Glifo's; a new value there needs its
    // icon here, or the read goes past the end.
    const QIcon* icones[] = {&ImageFechar, &ImageCancelar, &ImageCalcular, &ImageAprovar, &ImageRetorna};
    return *icones[static_cast<int>(glifo)];
}

bool TF_OrdemCompra::Aprovador() const
{
    // Two conditions: the company uses approval (parameter equal to 1) and the permission query
    // returned a row. Both queries follow the chosen line, so the answer can change with it.
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
           Q_Parametros->FieldByName(QStringLiteral("APROVACAO_ORDEM_COMPRA")).AsInteger() == 1 &&
           Q_Permissao->Active() && !Q_Permissao->IsEmpty();
}

void TF_OrdemCompra::FormShow()
{
    // The base comes first and opens the list with the constructor's empty parameters; the real
    // load happens below, once a line is known.
    TF_EntryGrid5::FormShow();
    reposicionar_calendario = true;
    Q_Empresa->Open();
    if (!Q_Empresa->IsEmpty())
        DBLookupComboBox1->setKeyValue(Q_Empresa->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).Value());
    // The server's date replaces the workstation's date set in the constructor, and must be in
    // place before the list is loaded for its period.
    cxDatePeriodo->setDate(DataHoraServidor().date());
    // QComboBox::activated answers a choice by the user, not a value set in code, so the first
    // load is called explicitly.
    B_LocalizaClick();
    form = QStringLiteral("O");
    EntrouPrevisoes = false;
    AtivaBotoes(*MainTable);
}

// The parameter rows and the approver row follow the chosen line's company.
void TF_OrdemCompra::abreParametros()
{
    const double empresa = CodigoEmpresa();
    for (cg::Query* q : {Q_Parametros, Q_Parametro_Compra}) {
        // Each query is closed before its parameter changes, so no row of the previous company
        // remains in use.
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    }
    Q_Permissao->Close();
    Q_Permissao->ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    // The three reads go out together: one round trip.
    cg::OpenTogether({Q_Parametros, Q_Parametro_Compra, Q_Permissao});
    // A company without a parameter row counts as not using the forecast closing.
    fechaPrevisao_ = !Q_Parametro_Compra->IsEmpty() &&
                     Q_Parametro_Compra->FieldByName(QStringLiteral("UTILIZA_FECHAMENTO_PREVISAO")).AsInteger() == 1;
    btnFecharPrevisao->setVisible(fechaPrevisao_);
    // Hiding or showing the button shifts those to its right.
    arrumaBotoes();
}

// The window's own toolbar buttons follow the base's, each as wide as its caption, the hidden
// ones leaving no gap.
void TF_OrdemCompra::arrumaBotoes()
{
    // Qt's right() is left + width - 1, so 1 is added: a button at 100 with width 80 has right()
    // 179, and the next starts at 180.
    int x = B_Sair->geometry().right() + 1;
    for (QToolButton* b : {b_enviar, btnReprogramar, btnFecharPrevisao, SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) {
        // isHidden() rather than isVisible(): the constructor calls this before the window is
        // shown, when isVisible() would be false for every button and none would be placed.
        if (b->isHidden())
            continue;
        // The minimum width is 70: a caption needing 52 gets 70, one needing 95 keeps 95.
        const int largura = std::max(b->sizeHint().width(), 70);
        b->setGeometry(x, b->y(), largura, b->height());
        x += largura;
    }
}

void TF_OrdemCompra::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    // Parameters come before the list, since the card colours and the approver's buttons depend on
    // them.
    abreParametros();
    // The linked controls (grid, planner) read the list once it is open again, not at each step.
    MainTable->DisableControls();
    // The guard enables the controls again even if opening fails; otherwise grid and planner would
    // stay frozen.
    const auto reabilita = qScopeGuard([this] { MainTable->EnableControls(); });
    MainTable->Close();
    const PeriodoCalendario periodo = periodoCalendario(cxDatePeriodo->date());
    // The table was closed just above, so the new company, line and period take effect at the next
    // Open.
    ParametrosListaOrdemCompra(*MainTable, CodigoEmpresa(), IdLinhaProducao(), periodo.inicio, periodo.fim);
    ReposicionarCalendario();
    // Every refresh sends the same statement (until the filter or the order rewrites it): the
    // session keeps it prepared.
    MainTable->Prepare();
    MainTable->Open();
    // The first call sets the period before the rows arrive; this one brings the view back to the
    // chosen date after they are loaded.
    ReposicionarCalendario();
}

void TF_OrdemCompra::ReposicionarCalendario()
{
    const PeriodoCalendario periodo = periodoCalendario(cxDatePeriodo->date());
    // The period is set only when its start differs, so a refresh within the same period does not
    // set the planner up again.
    if (DBPlanner2->periodStart() != periodo.inicio)
        DBPlanner2->setPeriod(periodo.inicio, periodo.fim);
    // The view moves only while the flag is on, which the list's actions turn on when they end.
    if (reposicionar_calendario)
        DBPlanner2->setFirstVisibleColumn(PeriodoCalendario::primeiraColunaVisivel);
}

void TF_OrdemCompra::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    FormatosOrdemCompra(*MainTable);
    // Called directly so that buttons and forecast caption are also right for the row the list
    // opens on, or for an empty list.
    aposRolagem();
}

void TF_OrdemCompra::aposRolagem()
{
    AtivaBotoes(*MainTable);
    // With no current row, or a list without this field, the pointer stays null and the forecast
    // button falls back to status "P".
    const cg::Field* escala = MainTable->Active() && !MainTable->IsEmpty()
                                  ? MainTable->FindField(QStringLiteral("SITUACAO_ESCALA_OC"))
                                  : nullptr;
    const TextoPrevisao texto = textoBotaoPrevisao(escala ? escala->AsString() : QStringLiteral("P"));
    // Width depends on the caption, so the toolbar is laid out again only when the text changes,
    // not on each scroll.
    if (btnFecharPrevisao->text() != texto.caption) {
        btnFecharPrevisao->setText(texto.caption);
        arrumaBotoes();
    }
    btnFecharPrevisao->setToolTip(texto.hint);
}

void TF_OrdemCompra::AtivaBotoes(cg::Query& M_Table)
{
    // With no current order the buttons keep their previous state; the actions check for an empty
    // list themselves.
    if (!M_Table.Active() || M_Table.IsEmpty())
        return;
    // What each button offers depends on the order's status and on whether the user may approve.
    // The record window's aposAcao leads here too, so the list follows actions taken there.
    const BotoesLista b = AtivaBotoesLista(M_Table.FieldByName(QStringLiteral("Situação")).AsString(), Aprovador());
    const auto imagem = [this](Glifo g) { return Imagem(g); };
    AplicaEstadoControle(SpeedButton1, b.SpeedButton1, imagem, false);
    AplicaEstadoControle(SpeedButton2, b.SpeedButton2, imagem, false);
    AplicaEstadoControle(SpeedButton3, b.SpeedButton3, imagem, false);
    AplicaEstadoControle(SpeedButton4, b.SpeedButton4, imagem, false);
}

// The three buttons share acaoRegistro, which tells them apart by the pointer passed.
void TF_OrdemCompra::B_NovoClick() { acaoRegistro(B_Novo); }
void TF_OrdemCompra::B_AlteraClick() { acaoRegistro(B_Altera); }
void TF_OrdemCompra::B_ExcluiClick() { acaoRegistro(B_Exclui); }

void TF_OrdemCompra::acaoRegistro(QObject* sender)
{
    // The planner goes back to the chosen date and the record window is released, also on failure.
    struct Fim {
        TF_OrdemCompra& w;
        ~Fim() { w.reposicionar_calendario = true; }
    } fim{*this};
    // Declared after fim, so the window is destroyed first and the flag set afterwards. An unset
    // factory, or one returning null, ends the action without touching the list.
    const std::unique_ptr<TF_DetailGrid5> janela = CriaJanelaRegistro ? CriaJanelaRegistro(*this) : nullptr;
    if (!janela)
        return;
    if (sender == B_Novo) {
        janela->NovoRegistro(*MainTable);
    } else if (sender == B_Altera) {
        janela->AlteraRegistro(*MainTable);
    } else {
        // ExcluiRegistro needs somewhere to put its answer, which is not used here.
        int resposta = 0;
        janela->ExcluiRegistro(*MainTable, true, resposta);
        ReposicionarCalendario();
    }
}

void TF_OrdemCompra::B_PrintClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // Declared before the report objects, so the queries close only after the preview and the
    // report reading them are gone, also on failure.
    struct Fecha {
        TF_OrdemCompra& w;
        ~Fecha()
        {
            w.Q_Relatorio->Close();
            w.Q_RelatorioAdiantamento->Close();
        }
    } fecha{*this};
    Q_Relatorio->Close();
    // The order number goes in while the query is closed, so Open reads the selected order and not
    // the one printed before.
    Q_Relatorio->ParamByName(QStringLiteral("id_ordem_compra_gado"))
        .setAsFloat(MainTable->FieldByName(QStringLiteral("Número Ordem Compra")).AsFloat());
    Q_Relatorio->Open();
    cg::report::QueryRowSource linhas(*Q_Relatorio);
    const std::unique_ptr<cg::report::Report> relatorio = DocumentoOrdemCompra(*Q_Relatorio, *Q_RelatorioAdiantamento, linhas);
    TF_Preview preview(this);
    preview.Execute(*relatorio);
}

void TF_OrdemCompra::btnFecharPrevisaoClick()
{
    // Declared before the dialog, so the list reloads after it is destroyed, however it ended.
    // cg::guarded contains a failure of that reload: an exception leaving a destructor would end
    // the program.
    struct Atualiza {
        TF_OrdemCompra& w;
        ~Atualiza() { cg::guarded([&] { w.B_LocalizaClick(); }); }
    } atualiza{*this};
    TF_OrdemCompraFecharPrevisaoEscala dialogo(this);
    F_OrdemCompraFecharPrevisaoEscala = &dialogo;
    // The current order's date and line take precedence; on an empty list the dialog gets the
    // chosen date at midnight and the chosen line, so it still opens.
    if (MainTable->Active() && !MainTable->IsEmpty()) {
        dialogo.vDataAbate = MainTable->FieldByName(QStringLiteral("Data Abate")).AsDateTime();
        dialogo.vIdLinhaProducao = MainTable->FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat();
    } else {
        dialogo.vDataAbate = QDateTime(cxDatePeriodo->date(), QTime(0, 0));
        dialogo.vIdLinhaProducao = IdLinhaProducao();
    }
    // The dialog's button repeats caption and hint from the list, which aposRolagem keeps in step
    // with the current row.
    dialogo.btnFechar->setText(btnFecharPrevisao->text());
    dialogo.btnFechar->setToolTip(btnFecharPrevisao->toolTip());
    dialogo.ShowModal();
}

void TF_OrdemCompra::btnReprogramarClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // As in btnFecharPrevisaoClick, the reload waits for the dialog's destruction and its errors
    // stay inside the destructor.
    struct Atualiza {
        TF_OrdemCompra& w;
        ~Atualiza() { cg::guarded([&] { w.B_LocalizaClick(); }); }
    } atualiza{*this};
    TF_OrdemCompraReprogramar dialogo(this, MainTable->FieldByName(QStringLiteral("Número Ordem Compra")).AsFloat());
    F_OrdemCompraReprogramar = &dialogo;
    dialogo.ShowModal();
}

namespace {

// The buyer's mailbox password, asked with TF_AutenticaSenha over the list.
class AutenticacaoEmailDialogo : public IAutenticacaoEmail {
public:
    // The window is only the prompt's parent and is not owned; it must outlive this object.
    explicit AutenticacaoEmailDialogo(QWidget* janela) : janela_(janela) {}
    std::optional<Resposta> pedeSenha(const QString& email, bool lembrar, const QString& senhaLembrada) override
    {
        TF_AutenticaSenha prompt(janela_);
        prompt.edtEmail->setText(email);
        prompt.cbGravaSenha->setChecked(lembrar);
        // The remembered password is filled in only when remembering is on; otherwise the field is
        // left as the prompt creates it.
        if (lembrar)
            prompt.edtSenha->setText(senhaLembrada);
        prompt.Autenticou = false;
        prompt.ShowModal();
        // No value means the user gave up, which the sender can tell apart from an empty password.
        if (!prompt.Autenticou)
            return std::nullopt;
        // Returns the checkbox as the user left it, which may differ from the value passed in.
        return Resposta{prompt.edtSenha->text(), prompt.cbGravaSenha->isChecked()};
    }

private:
    QWidget* janela_;
};

} // namespace

void TF_OrdemCompra::b_enviarClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    cg::DialogQuestions perguntas(this);
    AutenticacaoEmailDialogo autenticacao(this);
    // The context uses perguntas and autenticacao, so they are declared first and last until the
    // sending returns. The document builder is the same set the status buttons use.
    ContextoEnvioEmail contexto{perguntas, autenticacao, DocumentosOrdemCompraRelatorio().documentoOrdem};
    // The order number is converted to a 64-bit integer, the type the sending expects for the
    // order.
    const ResultadoAcao r = EnviarOrdemCompraEmail(qint64(NumeroOrdem(*MainTable)), contexto);
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
}
