/*
 * Runs the advances and bank-accounts pages of an order's record window: the constructor makes the
 * datasets, binds them to the grids and routes buttons, menu entries and double-clicks to a few
 * handlers. The handlers that change rows share one path: take the order record through registro_,
 * save the order first if it was never stored, let a dialog or a core routine do the work, then
 * reopen the datasets so the grids show what was stored. Ativa_Adiantamento is the central reload
 * of the advances, and also sets the buttons and the title hint. The two free functions open the
 * title window and call the settlement statement.
 */
#include "purchase_orders/U_OrdemCompraAdiantamentosJanela.h"

#include "framework/dialogs/U_Preview.h"
#include "framework/routines/U_Rotinas.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraAdiantamento.h"
#include "purchase_orders/U_OrdemCompraContaFavorecido.h"
#include "framework/windows/C_DetailGrid5.h"
#include "ui_U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_RAdiantamentoRecibo.h"
#include "purchase_orders/core/U_OrdemCompraContaFavorecido.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <QAction>
#include <QScopeGuard>
#include <QMenu>

namespace {

// True while a row is being typed, whether new or changed; btn_NovoContaBancariaClick uses it so
// that a second Append is not made over a row still in edit.
bool emEdicao(const cg::Query& q) { return q.State() == cg::dsEdit || q.State() == cg::dsInsert; }

} // namespace

// The window half of the title step: the constructor puts it in passoTitulo, SpeedButton7Click
// hands that to TituloDoAdiantamento, and p carries the values to be copied field by field into
// the title window's own structure. A field added to one structure has to be copied here too, or
// it keeps its default.
qint64 PassoTituloJanela(const PreenchimentoTitulo& p, QWidget* dono)
{
    TituloAdiantamento t;
    t.chave = p.chave;
    t.codigoEmpresa = p.codigoEmpresa;
    t.codigoEmpresaLocal = p.codigoEmpresaLocal;
    t.codigoFornecedor = p.codigoFornecedor;
    t.dataEmissao = p.dataEmissao;
    t.dataVencimento = p.dataVencimento;
    t.valor = p.valor;
    t.numeroTitulo = p.numeroTitulo;
    t.codigoEmpenho = p.codigoEmpenho;
    t.sequencialEspecie = p.sequencialEspecie;
    t.compraGadoAprovada = p.compraGadoAprovada;
    // The title list's own steps: a new title opens locked as an advance's (origin, supplier, "&Novo",
    // value) under the user's rights; an existing one opens through the list's "&Altera" without
    // "&Novo" and with its origin read-only.
    return TituloPagarAdiantamento(t, dono, {});
}

AdiantamentosJanela::AdiantamentosJanela(TF_DetailGrid5& janela, Ui_TF_OrdemCompraDetalhe& j, std::function<cg::Query&()> registro)
    : QObject(&janela), janela_(janela), j_(j), registro_(std::move(registro))
{
    TF_DetailGrid5& jan = janela;
    setObjectName(QStringLiteral("AdiantamentosJanela"));
    // The three queries get their SQL here but stay closed; Ativa_Adiantamento and
    // abreContasBancarias give them the order's number and open them.
    Q_Adiantamento = ConsultaOrdemCompra(&jan, QStringLiteral("Q_Adiantamento"), SqlAdiantamentos());
    Q_Total_Adiantamento = ConsultaOrdemCompra(&jan, QStringLiteral("Q_Total_Adiantamento"), SqlTotalAdiantamentos());
    Q_AcertoContasBancarias = ConsultaOrdemCompra(&jan, QStringLiteral("Q_AcertoContasBancarias"), SqlContasBancariasOrdem());
    upd_ = std::make_unique<cg::UpdateSQL>();
    upd_->InsertSQL().setText(SqlInsereAdiantamento());
    upd_->ModifySQL().setText(SqlModificaAdiantamento());
    upd_->DeleteSQL().setText(SqlExcluiAdiantamento());
    Q_Adiantamento->setCachedUpdates(true);
    // The query is handed a bare pointer, so the update object is held in the member upd_ and
    // stays alive after the constructor ends.
    Q_Adiantamento->setUpdateObject(upd_.get());
    // No update object is set here for the accounts: a delete goes by key through
    // ExcluiContaFavorecido, not through the dataset.
    Q_AcertoContasBancarias->setCachedUpdates(true);
    // The data sources are found by object name in the record window and used at once, so they
    // must exist, under these names, before this object is made.
    jan.findChild<cg::DataSource*>(QStringLiteral("DS_Adiantamento"))->setDataSet(Q_Adiantamento);
    jan.findChild<cg::DataSource*>(QStringLiteral("DS_Total_Adiantamento"))->setDataSet(Q_Total_Adiantamento);
    jan.findChild<cg::DataSource*>(QStringLiteral("DS_AcertoContasBancarias"))->setDataSet(Q_AcertoContasBancarias);
    j.DBGrid15->setColumns({{.fieldName = QStringLiteral("DATA_PAGAMENTO"), .caption = QStringLiteral("Data"), .width = 80},
                            {.fieldName = QStringLiteral("TIPO"), .caption = QStringLiteral("Tipo"), .width = 90},
                            {.fieldName = QStringLiteral("FAVORECIDO"), .caption = QStringLiteral("Favorecido"), .width = 200},
                            {.fieldName = QStringLiteral("Nome Banco"), .caption = QStringLiteral("Banco"), .width = 120},
                            {.fieldName = QStringLiteral("AGENCIA"), .caption = QStringLiteral("Agência"), .width = 60},
                            {.fieldName = QStringLiteral("CONTA_CORRENTE"), .caption = QStringLiteral("Conta Corrente"), .width = 115},
                            {.fieldName = QStringLiteral("VALOR"), .caption = QStringLiteral("Valor"), .width = 100, .bold = true},
                            {.fieldName = QStringLiteral("Deduzir"), .caption = QStringLiteral("Deduzir"), .width = 60},
                            {.fieldName = QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), .caption = QStringLiteral("Chave"), .width = 70}});
    j.DBGrid15->setReadOnly(true);
    j.DBGrid15->setSelectionBehavior(QAbstractItemView::SelectRows);
    j.cxGrid3->setColumns({{.fieldName = QStringLiteral("CODIGO_BANCO"), .caption = QStringLiteral("Banco"), .width = 50},
                           {.fieldName = QStringLiteral("DESCRICAO"), .caption = QStringLiteral("Descrição"), .width = 140},
                           {.fieldName = QStringLiteral("AGENCIA"), .caption = QStringLiteral("Agência"), .width = 60},
                           {.fieldName = QStringLiteral("DIGITO_AGENCIA"), .caption = QStringLiteral("DV"), .width = 30},
                           {.fieldName = QStringLiteral("CONTA"), .caption = QStringLiteral("Conta"), .width = 90},
                           {.fieldName = QStringLiteral("TIPO_CONTA"), .caption = QStringLiteral("Tipo"), .width = 90},
                           {.fieldName = QStringLiteral("CNPJ_CPF_FAVORECIDO"), .caption = QStringLiteral("CNPJ/CPF"), .width = 120},
                           {.fieldName = QStringLiteral("FAVORECIDO"), .caption = QStringLiteral("Favorecido"), .width = 200}});
    j.cxGrid3->setReadOnly(true);
    j.cxGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One handler serves both datasets. FindField gives null for a name the dataset lacks, so each
    // takes the format only for the value columns it has, and takes it again at every opening.
    const auto formatos = [](cg::Query& q) {
        for (const char* c : {"VALOR", "Valor Total", "TOTAL SIM"})
            if (cg::Field* f = q.FindField(QString::fromUtf8(c)))
                f->setDisplayFormat(kFormatoValorAdiantamento);
    };
    Q_Adiantamento->AfterOpen = formatos;
    Q_Total_Adiantamento->AfterOpen = formatos;
    // Keeps the hint of SpeedButton7 in step with the current row's title key. An empty list
    // passes a null value, since there is no row to read.
    Q_Adiantamento->AfterScroll = [this](cg::Query& q) {
        j_.SpeedButton7->setToolTip(DicaTituloAdiantamento(q.IsEmpty() ? QVariant()
                                                                       : q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value()));
    };
    // Fills a new advance from the order as it stands at that moment; registro_ is called at each
    // insert, so a record captured earlier is never used.
    Q_Adiantamento->AfterInsert = [this](cg::Query& q) {
        PreencheNovoAdiantamento(q, OrdemDoRegistro(registro_()), parametros().ativaValidacaoPagamentoOc, QDate::currentDate());
    };
    // Hooked to the dataset and not to a button, so the check on the advance's title runs for a
    // delete begun by any route. It may put questions to the user, hence the question object over
    // the record window.
    Q_Adiantamento->BeforeDelete = [this](cg::Query& q) {
        cg::DialogQuestions perguntas(&janela_);
        if (auto recusa = VerificaExclusaoAdiantamento(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value(), perguntas))
            cg::showRefusal(*recusa, &janela_);
    };
    // Runs inside the Append of btn_NovoContaBancariaClick, before the account dialog is built, so
    // the dialog finds the payee already filled: the name from the order, the CNPJ/CPF looked up
    // by the code of the order's Pecuarista.
    Q_AcertoContasBancarias->AfterInsert = [this](cg::Query& q) {
        cg::Query& m = registro_();
        q.FieldByName(QStringLiteral("ID_ACERTO_CONTA_BANCARIA")).setAsFloat(0);
        q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem()));
        q.FieldByName(QStringLiteral("FAVORECIDO")).setAsString(m.FieldByName(QStringLiteral("Pecuarista")).AsString());
        q.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO"))
            .setValue(BuscaValor(QStringLiteral("TORVA_VEN.ENTIDADE"), QStringLiteral("CPF_CNPJ"), QStringLiteral("CODIGO_ENTIDADE"), {},
                                 m.FieldByName(QStringLiteral("Código Pecuarista")).AsFloat()));
        q.FieldByName(QStringLiteral("TIPO_CONTA_CODIGO")).setAsInteger(1);
        q.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).setAsString(QStringLiteral("J"));
    };

    // The advance dialog lives as long as the window.
    dialogo_ = std::make_unique<TF_OrdemCompraAdiantamento>(*Q_Adiantamento);
    F_OrdemCompraAdiantamento = dialogo_.get();
    // The dialog outlives any single edit, so it gets a function and not a copy: each call reads
    // the order's present values.
    F_OrdemCompraAdiantamento->ordem = [this] { return OrdemDoRegistro(registro_()); };

    auto* menu = new QMenu(&jan);
    menu->setObjectName(QStringLiteral("PopupMenu3"));
    Adiciona4 = menu->addAction(QStringLiteral("&Adiciona"));
    Adiciona4->setObjectName(QStringLiteral("Adiciona4"));
    Adiciona4->setShortcut(Qt::Key_Insert);
    Modifica4 = menu->addAction(QStringLiteral("&Modifica"));
    Modifica4->setObjectName(QStringLiteral("Modifica4"));
    Modifica4->setShortcut(Qt::Key_Return);
    Exclui4 = menu->addAction(QStringLiteral("&Exclui"));
    Exclui4->setObjectName(QStringLiteral("Exclui4"));
    Exclui4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction* a : {Adiciona4, Modifica4, Exclui4}) {
        // Insert, Return and Ctrl+Delete act only while the grid has the focus. With Qt's default
        // window-wide context they would also answer to keys pressed in other fields of the record
        // window. The shortcut works on the grid only because the action is added to it below.
        a->setShortcutContext(Qt::WidgetShortcut);
        j.DBGrid15->addAction(a);
    }
    // Qt emits customContextMenuRequested only under this policy. The point it gives for a
    // scrolling view is relative to the viewport, so the viewport, not the grid, turns it into a
    // screen position.
    j.DBGrid15->setContextMenuPolicy(Qt::CustomContextMenu);
    cg::on(j.DBGrid15, &QWidget::customContextMenuRequested, this,
           [this, menu](const QPoint& p) { menu->exec(j_.DBGrid15->viewport()->mapToGlobal(p)); });
    cg::on(j.SpeedButton18, &QToolButton::clicked, this, [this] { SpeedButton18Click(Acao::Inclui); });
    cg::on(j.SpeedButton19, &QToolButton::clicked, this, [this] { SpeedButton18Click(Acao::Altera); });
    cg::on(j.SpeedButton20, &QToolButton::clicked, this, [this] { SpeedButton18Click(Acao::Exclui); });
    cg::on(Adiciona4, &QAction::triggered, this, [this] { SpeedButton18Click(Acao::Inclui); });
    cg::on(Modifica4, &QAction::triggered, this, [this] { SpeedButton18Click(Acao::Altera); });
    cg::on(Exclui4, &QAction::triggered, this, [this] { SpeedButton18Click(Acao::Exclui); });
    cg::on(j.DBGrid15, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton18Click(Acao::Altera); });
    cg::on(j.DBGrid15, &cg::GridView::titleClicked, this, [this](const QString& campo) {
        janela_.CliqueTitulo(*Q_Adiantamento, campo);
    });
    cg::on(j.SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    cg::on(j.SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    cg::on(j.btn_NovoContaBancaria, &QToolButton::clicked, this, [this] { btn_NovoContaBancariaClick(); });
    cg::on(j.btn_ExcluiContaBancaria, &QToolButton::clicked, this, [this] { btn_ExcluiContaBancariaClick(); });
    passoTitulo = [this](const PreenchimentoTitulo& p) { return PassoTituloJanela(p, &janela_); };
}

// Defined here, where TF_OrdemCompraAdiantamento and cg::UpdateSQL are complete types; the header
// only declares them, and unique_ptr cannot delete an incomplete type.
AdiantamentosJanela::~AdiantamentosJanela() = default;

// Read from the record at each call and never stored, so a caller that has just run gravaOrdemNova
// gets the number the record holds after the save.
qint64 AdiantamentosJanela::ordem() { return qint64(NumeroOrdem(registro_())); }

const ParametrosAdiantamento& AdiantamentosJanela::parametros()
{
    const double empresa = registro_().FieldByName(QStringLiteral("Empresa")).AsFloat();
    // The switches are read again only when the company changes. With empresaLida_ at -1 and an
    // order of company 3, the first call reads and keeps 3, later calls return the stored copy,
    // and a change to company 5 reads once more. A switch changed in the database for the same
    // company is not seen meanwhile. The reference returned points to the member, so its content
    // changes with the next read.
    if (empresa != empresaLida_) {
        parametros_ = LeParametrosAdiantamento(empresa);
        empresaLida_ = empresa;
    }
    return parametros_;
}

void AdiantamentosJanela::Ativa_Adiantamento()
{
    // Rows and total are reopened together with the same number, so the total shown belongs to the
    // rows shown.
    const qint64 id = ordem();
    for (cg::Query* q : {Q_Adiantamento, Q_Total_Adiantamento}) {
        q->Close();
        q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(id));
        q->Open();
    }
    // Must follow the opening, because whether the list has rows is one of the rule's three
    // inputs, beside the approval switch and the order's situation. The answer has two parts: one
    // for add, modify and delete, one for title and receipt.
    const BotoesAdiantamento b =
        RegraBotoesAdiantamento(parametros().aprovacaoOrdemCompra, SituacaoOrdem(registro_()), !Q_Adiantamento->IsEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{j_.SpeedButton18, j_.SpeedButton19, j_.SpeedButton20})
        w->setEnabled(b.edicao);
    j_.SpeedButton7->setEnabled(b.titulo);
    j_.SpeedButton8->setEnabled(b.titulo);
    // Called directly so that the title hint is renewed for the reloaded list, an empty one
    // included.
    Q_Adiantamento->AfterScroll(*Q_Adiantamento);
}

void AdiantamentosJanela::gravaOrdemNova()
{
    cg::Query& m = registro_();
    // Two cases count as never stored: a record still being inserted, and one already posted whose
    // row status is still Inserted. Edit afterwards puts the record back in the state the window
    // works in.
    if (m.State() == cg::dsInsert || m.RowUpdateStatus() == cg::UpdateStatus::Inserted) {
        janela_.Grava();
        m.Edit();
    }
}

void AdiantamentosJanela::SpeedButton18Click(Acao acao)
{
    cg::Query& m = registro_();
    if (auto recusa = VerificaSituacao(m, false, false))
        cg::showRefusal(*recusa, &janela_);
    // Menu entries, shortcuts and the double-click reach this handler without passing through the
    // button, so its state is tested here. One button answers for all three actions because
    // Ativa_Adiantamento enables or disables them together.
    if (!j_.SpeedButton18->isEnabled())
        return;
    // Comes before the dialog so that the advance has a stored order to belong to. The reload
    // guard is set only after it, so a save that throws does not reload the list.
    gravaOrdemNova();
    // Reloads on every way out from here, a cancelled dialog or an exception included, so the grid
    // never keeps rows that were not stored.
    auto atualiza = qScopeGuard([this] { Ativa_Adiantamento(); });
    TF_OrdemCompraAdiantamento& f = *F_OrdemCompraAdiantamento;
    // Handed over at each opening, as the one dialog serves every call and the order's company may
    // have changed since the last.
    f.parametros = parametros();
    f.registroOrdem = &m;
    switch (acao) {
    case Acao::Inclui:
        f.NovoRegistro(*Q_Adiantamento);
        break;
    case Acao::Altera:
        if (!Q_Adiantamento->IsEmpty())
            f.AlteraRegistro(*Q_Adiantamento);
        break;
    case Acao::Exclui:
        if (!Q_Adiantamento->IsEmpty()) {
            int retorno = 0;
            f.ExcluiRegistro(*Q_Adiantamento, true, retorno);
        }
        break;
    }
}

void AdiantamentosJanela::SpeedButton7Click()
{
    if (Q_Adiantamento->IsEmpty())
        return;
    cg::Query& m = registro_();
    ContextoTitulo c;
    c.ordem = OrdemDoRegistro(m);
    c.parametros = parametros();
    c.planoContasUnificado = F_OrdemCompraAdiantamento->plano_contas_unificado;
    c.verificaSituacao = [&m] { return VerificaSituacao(m, false, false); };
    cg::DialogQuestions perguntas(&janela_);
    // The key is taken before the title step because the reload below loses the current row;
    // Locate uses it to come back to the same advance.
    const qint64 id = Q_Adiantamento->FieldByName(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO")).AsInteger();
    const ResultadoTitulo r = TituloDoAdiantamento(id, c, perguntas, passoTitulo);
    // The key and the refusal are tested separately: a result that carries both first reloads the
    // list and then shows the refusal.
    if (r.chave > 0) {
        Ativa_Adiantamento();
        Q_Adiantamento->Locate(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), double(id));
        Q_Adiantamento->AfterScroll(*Q_Adiantamento);
    }
    if (r.recusa)
        cg::showRefusal(*r.recusa, &janela_);
}

void AdiantamentosJanela::SpeedButton8Click()
{
    if (Q_Adiantamento->IsEmpty())
        return;
    // Declared before the preview on purpose: locals are destroyed in reverse order, so the report
    // is still alive while the preview that shows it goes away.
    TF_RAdiantamentoRecibo recibo(LeDadosRecibo(registro_(), *Q_Adiantamento));
    TF_Preview previa(&janela_);
    previa.Execute(recibo.QuickRep());
}

void AdiantamentosJanela::abreContasBancarias()
{
    Q_AcertoContasBancarias->Close();
    Q_AcertoContasBancarias->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(ordem()));
    Q_AcertoContasBancarias->Open();
}

void AdiantamentosJanela::btn_NovoContaBancariaClick()
{
    if (!j_.btn_NovoContaBancaria->isEnabled())
        return;
    // A link hangs on a stored order, as an advance does.
    gravaOrdemNova();
    // The guard is declared before the dialog, so the dialog is destroyed first and the accounts
    // are reopened after it has let go of the dataset.
    auto atualiza = qScopeGuard([this] { abreContasBancarias(); });
    // The accounts may not have been opened yet, and Append needs an open dataset.
    if (!Q_AcertoContasBancarias->Active())
        abreContasBancarias();
    if (!emEdicao(*Q_AcertoContasBancarias))
        Q_AcertoContasBancarias->Append();
    TF_OrdemCompraContaFavorecido f(*Q_AcertoContasBancarias, ordem(),
                                    registro_().FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).AsFloat(), &janela_);
    f.ShowModal();
}

void AdiantamentosJanela::btn_ExcluiContaBancariaClick()
{
    if (!Q_AcertoContasBancarias->Active() || Q_AcertoContasBancarias->IsEmpty())
        return;
    if (!cg::confirm(kPerguntaExcluiConta, &janela_))
        return;
    // The key goes straight to the core routine, and the dataset only learns of the deletion when
    // it is reopened on the next line.
    ExcluiContaFavorecido(Q_AcertoContasBancarias->FieldByName(QStringLiteral("ID_ACERTO_CONTA_BANCARIA")).AsInteger());
    abreContasBancarias();
}

void ImprimirAcertoJanela(cg::Query& m, const std::function<void()>& postaEdicoesLotes, double aliquotaFunrural,
                          const LotesParaAcerto& lotes, RelatorioAcerto& relatorio)
{
    // Comes first because the lots of the statement are read further down; edits still pending in
    // the lots page would be left out of them. The hook is optional.
    if (postaEdicoesLotes)
        postaEdicoesLotes();
    ChamadaRelatorioAcerto c;
    c.vORDEM_COMPRA = NumeroOrdem(m);
    c.vFILTRA_LOTE_ABATE = 1;
    c.vPOSSUI_CONTRATO = m.FieldByName(QStringLiteral("ID_CONTRATO_MP")).AsFloat() > 0;
    c.vIMPRIME_RECIBO_UNICO = lotes.reciboUnico ? 1 : 0;
    c.v_aliquota_funrural = aliquotaFunrural;
    // Calling an empty std::function throws, so a page that gave no grouping function gets one
    // that answers false.
    c.AgruparPorIdade = lotes.AgruparPorIdade ? lotes.AgruparPorIdade : std::function<bool()>([] { return false; });
    QList<qint64> lista;
    {
        // The inner block makes the grid return to the last clicked lot once the list is built, or
        // if building it throws, but before the statement is called. With reciboUnico set and lots
        // 5 and 7 selected the hook runs; with the box unchecked or nothing selected the grid is
        // left alone.
        auto volta = qScopeGuard([&] {
            if (lotes.reciboUnico && !lotes.selecionados.isEmpty() && lotes.voltaAoUltimoClicado)
                lotes.voltaAoUltimoClicado();
        });
        lista = LotesDoAcerto(lotes.atual, lotes.selecionados, lotes.todos, lotes.reciboUnico,
                              LeLotesDosAcertos(qint64(c.vORDEM_COMPRA)));
    }
    ChamaRelatorioAcerto(c, lista, relatorio);
}
