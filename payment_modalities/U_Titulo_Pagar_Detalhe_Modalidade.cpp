/*
 * Runs the window that edits how one payable title is paid: it shows the paying bank's tab, adapts
 * its fields to the launch form, and takes slip codes and PIX keys. Handlers copy the open row of
 * MainTable into plain structs, ask a rule function for a result, then apply its writes, control
 * states and refusals. TelaAtual carries the control states from one pass to the next, and
 * CamposGrid holds the slip fields shown in the grid. A refusal leaves through MostraRecusa, which
 * does not return, so steps that must happen anyway stand before it.
 */
#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/routines/U_Rotinas.h"
#include "payment_modalities/CadastroBancos.h"
#include "payment_modalities/U_LeitorCodBar.h"
#include "payment_modalities/U_ModalidadeConsultasJanela.h"
#include "payment_modalities/U_RecusaModalidade.h"
#include "payment_modalities/core/ModalidadeTitulo.h"
#include "payment_modalities/core/U_ChavePix.h"
#include "payment_modalities/core/U_CodBarArrecadacao.h"
#include "payment_modalities/core/U_GravaModalidade.h"
#include "payment_modalities/core/U_ModalidadeSql.h"
#include "payment_modalities/core/U_RegrasModalidade.h"
#include "platform/ui/Dialogs.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/AplicaEstado.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Bank tabs by paying bank (237 by its layout).
struct AbaBanco {
    // Compared with CODIGO_BANCO_MODALIDADE; a bank without an entry shows no tab from this table.
    int banco;
    const char* aba;
};
const AbaBanco kAbas[] = {{1, "TabBrasil"},     {33, "TabSantander"},  {41, "tabBanrisul"}, {341, "TabItau"},
                          {356, "TabReal"},     {399, "TabHSBC"},      {409, "TabUnibanco"}, {422, "tabSafra"},
                          {637, "tabSofisa"},   {745, "TabCitibank"},  {748, "TabSicredi"},  {756, "TbSSicoob"}};

} // namespace

// The slip entry of each bank's settlement sub-tab: the bar-code edit, its layout selector, the
// layout-field grid, the label that names the layout chosen, the payee-bank edit that must be
// filled first (where there is one) and the launch forms whose entry is checked.
struct EntradaBanco {
    int banco;
    int cnab240; // bank 237 only: 0 the older layout, 1 "CNAB 240"; -1 any other bank
    const char* edit;
    const char* layout;
    // Must begin with grdCampos: the constructor finds the grids by that prefix to give them their
    // two columns and the write-back handler.
    const char* grid;
    const char* rotulo;
    const char* bancoFornecedor;
    // Compared as text with MODALIDADE_PAGAMENTO, so "081" and "81" are different forms. A form
    // outside the list leaves the entry unchecked when the edit loses focus.
    std::initializer_list<const char*> formas;
};
// The names are resolved with findChild, and the constructor uses the results untested, so each
// must match a control of the bank forms. edtCodBarItauExit picks its entry by position, which
// makes the order matter. Copies of an entry held by handlers share the formas arrays, which live
// as long as this table.
const EntradaBanco kEntradas[] = {
    {1, -1, "edtCodBarBB", "rgTipoLayoutBB", "grdCamposBB", "lblCodBarBB", nullptr, {"30", "31"}},
    {33, -1, "edtCodBarSantander", "rgTipoLayoutSantander", "grdCamposSantander", "lblCodBarSantander", nullptr, {"11", "30", "31"}},
    {41, -1, "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "grdCamposBanrisul", "lblBanrisulCodBarras", "edtBanrisulBancoFornecedorTT", {"30", "31"}},
    {237, 0, "ed_Codigo_Barra", "rg_Linha_Barra", "grdCamposBrd", "lb_Linha_Barra", nullptr, {"31"}},
    {237, 1, "edtCodBarBradesco", "rgTipoLayoutBradesco", "grdCamposBradesco", "Label230", nullptr, {"19", "30", "31"}},
    {341, -1, "edtCodBarItau", "rgTipoLayoutItau", "grdCamposItau", "lblCodBarItau", nullptr, {"13", "19", "28", "30", "31"}},
    {356, -1, "edtCodBarReal", "rgTipoLayoutReal", "grdCamposReal", "lblCodBarReal", nullptr, {"30", "31"}},
    {399, -1, "edtCodBarHSBC", "rgTipoLayoutHSBC", "grdCamposHSBC", "Label20", nullptr, {"31"}},
    {409, -1, "edtCodBarUnb", "rgTipoLayoutUnb", "grdCamposUnb", "lblCodBarUnb", nullptr, {"30", "31"}},
    {422, -1, "edtSafraCodBarraTT", "rgpSafraTipoLayout", "grdCamposSafra", "lblSafraCodBarras", "edtSafraBancoFornecedorTT", {"CAB", "COB"}},
    {637, -1, "edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "grdCamposSofisa", "lblSofisaCodBarras", "edtSofisaBancoFornecedorTT", {"30", "31"}},
    {745, -1, "edtCodBarCtb", "rgTipoLayoutCtb", "grdCamposCtb", "lblCodBarCtb", nullptr, {"081"}},
    {748, -1, "Edt_CodBarraSicredi", "RdGTipoLayoutSicredi", "grdCamposSicredi", "Lbl_CodigoBarraSicredi", "DBEdt_CodBancoFornSicredi", {"30", "31"}},
    {756, -1, "EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "grdCamposSicoob", "Label296", "DBEdtCodBancoFornSicoob", {"30", "31"}},
};

namespace {

// The status texts beside the reader's lights, by light.
const std::pair<const char*, const char*> kLuzesLeitor[] = {
    {"ComLed1", "lblCodBarBrd"}, {"ComLed2", "lblCodBarHSBC"}, {"ComLed3", "lblCodBarBrasil"}, {"ComLed4", "lblCodBarraReal"},
    {"ComLed5", "lblCodBarraUnb"}, {"ComLed6", "lblCodBarraCtb"}, {"ComLed7", "lblCodBarraItau"}, {"ComLed8", "lblCodBarraSantander"},
    {"ComLed12", "lblSofisaLeitorCodBarraDesativado"}, {"ComLed13", "lblBanrisulLeitorCodBarraDesativado"},
    {"ComLed14", "lblSafraLeitorCodBarraDesativado"}, {"ComLedSicoob", "LblCodBarSicoob"}, {"ComLedCtoSicoob", "LblCodBarCtoSicoob"},
    {"ComLedSicredi", "Lbl_CodBarSicredi"}, {"ComLedCtoSicredi", "LblCodBarCtoSicredi"}};

// Showing a bank tab or a credit page sets these groups' captions back to plain type.
struct FonteSimples {
    const char* pagina;
    std::initializer_list<const char*> grupos;
};
// The constructor installs the event filter on each page listed here, and eventFilter matches the
// page by object name when it is shown. A page or group that does not exist would be used as a
// null pointer.
const FonteSimples kFonteSimples[] = {
    {"TabBrasil", {"rgTipoPessoaBB"}},
    {"TabReal", {"rgTipoPessoaReal"}},
    {"TabCreditoCCBB", {"rgCamaraCompensacaoReal", "rgTipoServicoReal"}},
    {"TabCreditoCCReal", {"rgCamaraCompensacaoReal", "rgTipoServicoReal"}},
    {"TabCreditoCCUnb", {"rgCamaraCompensacaoReal", "rgTipoServicoReal"}},
    {"TabCreditoCCItau", {"rgCamaraCompensacaoReal", "rgTipoServicoReal"}},
    {"TabCreditoCCSantander", {"rgCamaraCompensacaoReal", "rgTipoServicoReal"}},
    {"TabCreditoCCBradesco", {"rgCamaraCompensacaoReal", "rgTipoServicoReal"}}};

// The payee-bank search buttons a title's own favoured party disables.
const char* const kPesquisasFavorecido[] = {
    "SpeedButton2", "SpeedButton3", "B_Banco_Pagfor", "SpeedButton4", "SpeedButton8", "SpeedButton10", "psqBancoBB1", "psqBancoBB",
    "psqBancoReal1", "psqBancoReal", "psqBancoUnb1", "psqBancoUnb", "psqBancoCtb1", "psqBancoCtb", "psqBancoItau1", "psqBancoItau",
    "psqBancoSantander1", "psqBancoSantander", "psqBancoBradesco", "psqBancoBradesco1", "SpeedButton29", "SpBBancoFornSicoob",
    "btnSofisaBancoFornecedor", "btnSofisaBancoTT", "btnBanrisulBancoFornecedor", "btnBanrisulBancoTT", "btnSafraBancoFornecedor",
    "btnSafraBancoTT", "SpB_CredioBancoFornecedorSicredi", "SpB_BancoFornSicredi"};

} // namespace

// Builds the window in a fixed order: sources and queries, the page frame, the bank forms inside
// their pages, the data binding, then the handlers. Searches by name need the controls of the bank
// forms to exist, so nothing that looks one up may move above the aba calls.
TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(cg::Query& modalidades,
                                                                       const ContextoTituloModalidade& contexto,
                                                                       QWidget* parent)
    : TF_DetailGrid2(parent), Contexto(contexto)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    setWindowTitle(QStringLiteral("Modalidade de Pagamento"));
    DS_Titulo_Modalidade = new cg::DataSource(this, &modalidades);
    DS_Titulo_Modalidade->setObjectName(QStringLiteral("DS_Titulo_Modalidade"));
    // The title's own purpose group binds to the title through a source of this window, over the
    // caller's title (none: the group shows nothing).
    {
        // The caller's source decides whenever there is one, even if its DataSet is null;
        // Q_TituloPagar is used only when no source was given.
        cg::Query* titulo = Contexto.DS_TituloPagar ? Contexto.DS_TituloPagar->DataSet() : Contexto.Q_TituloPagar;
        (new cg::DataSource(this, titulo))->setObjectName(QStringLiteral("DS_TituloPagar"));
    }
    cg::setupFormPart<Ui_TF_Titulo_Pagar_Detalhe_Modalidade>(this);
    // The lists of the banks whose launch forms, purposes and service types are database rows.
    const auto lista = [this, &modalidades](cg::Query*& q, const char* consulta, const char* fonte) {
        // The reference parameter sets the member itself, and the parent passed here ties the
        // query's life to the window.
        q = new cg::Query(this);
        q->setObjectName(QLatin1String(consulta));
        q->setDatabase(&modalidades.database());
        (new cg::DataSource(this, q))->setObjectName(QLatin1String(fonte));
    };
    lista(Q_ModalidadePagFor, "Q_ModalidadePagFor", "DS_ModalidadePagFor");
    lista(Q_FinalidadeDocPagto, "Q_FinalidadeDocPagto", "DS_FinalidadeDocPagto");
    lista(Q_CompTipoServicoPagto, "Q_CompTipoServicoPagto", "DS_CompTipoServicoPagto");
    lista(Q_FinalidadeTedPagto, "Q_FinalidadeTedPagto", "DS_FinalidadeTedPagto");
    // Read by position: the texts must stay in the order of the four queries that take them below.
    const QStringList& listas = SqlListasModalidadeBanco();
    Q_ModalidadePagFor->SQL().setText(listas[0]);
    Q_FinalidadeDocPagto->SQL().setText(listas[1]);
    Q_CompTipoServicoPagto->SQL().setText(listas[2]);
    Q_FinalidadeTedPagto->SQL().setText(listas[3]);
    // Fills a fresh widget with the bank's generated form and hands it to the page's layout. The
    // page must already have a layout, because the pointer is used without a test.
    const auto aba = [](QWidget* pagina, auto& forma) {
        auto* w = new QWidget(pagina);
        forma.setupUi(w);
        pagina->layout()->addWidget(w);
    };
    aba(TabBrasil, Brasil);
    aba(TabSantander, Santander);
    aba(tabBanrisul, Banrisul);
    aba(TabBradesco, Bradesco);
    aba(TabBradescoCNAB240, BradescoCNAB240);
    aba(TabItau, Itau);
    aba(TabReal, Real);
    aba(TabHSBC, HSBC);
    aba(TabUnibanco, Unibanco);
    aba(tabSafra, Safra);
    aba(tabSofisa, Sofisa);
    aba(TabCitibank, Citibank);
    aba(TabSicredi, Sicredi);
    aba(TbSSicoob, Sicoob);
    for (const FonteSimples& f : kFonteSimples)
        findChild<QWidget*>(QLatin1String(f.pagina))->installEventFilter(this);
    // Runs once the bank forms are in place, so that their controls are there to be bound.
    cg::bindDataControls(this);
    resize(900, 640);
    FirstTabField = DBEdit2;
    // The handlers connected below read the row through this pointer, so it is set before them.
    MainTable = &modalidades;

    // Fixed launch-form lists, in their captions' order.
    const std::pair<cg::DBComboBox*, int> formas[] = {{Santander.dbFormaLancamentoSantander, 33}, {BradescoCNAB240.DBCBFormaLancamentoBradesco, 237},
                                                      {Itau.dbFormaLancamentoItau, 341}, {Real.dbFormaLancamentoReal, 356},
                                                      {Unibanco.dbFormaLancamentoUnb, 409}, {Citibank.dbFormaLancamentoCtb, 745}};
    for (const auto& [combo, banco] : formas) {
        // The caption picked is what FormaLancamentoChange passes to its rule, so these texts work
        // as keys and not only as labels.
        combo->setItems(LegendasFormaLancamento(banco));
        cg::on(combo, &QComboBox::activated, this, [this, combo, banco] { FormaLancamentoChange(banco, combo); });
    }
    for (QTableWidget* g : findChildren<QTableWidget*>(QRegularExpression(QStringLiteral("^grdCampos")))) {
        g->setColumnCount(2);
        g->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
        g->horizontalHeader()->setStretchLastSection(true);
        g->setColumnWidth(0, 220);
        g->verticalHeader()->hide();
        // The grids of all banks share the one CamposGrid list. An edit therefore reaches the
        // modality row only when it comes from the current bank's grid, and a row beyond the end
        // of the list is ignored.
        cg::on(g, &QTableWidget::itemChanged, this, [this, g](QTableWidgetItem* item) {
            // Leaving a value writes that row back into the modality row.
            if (item->column() == 1 && item->row() < CamposGrid.size()) {
                // Stored in the list first, because SetaValorCampoBoleto takes the value from
                // CamposGrid and not from the cell.
                CamposGrid[item->row()].valorCampo = item->text();
                if (g == gridAtual())
                    SetaValorCampoBoleto(false);
            }
        });
    }
    for (const EntradaBanco& e : kEntradas) {
        auto* layout = findChild<cg::DBRadioGroup*>(QLatin1String(e.layout));
        // Set before the handler below is attached, so starting on the bar code does not build a
        // grid.
        layout->setItemIndex(0);
        // Through this filter eventFilter sees Enter and the loss of focus in the slip edit.
        findChild<QLineEdit*>(QLatin1String(e.edit))->installEventFilter(this);
        auto* rotulo = findChild<QLabel*>(QLatin1String(e.rotulo));
        cg::on(layout, &cg::DBRadioGroup::changed, this, [this, layout, rotulo, e] {
            // The label names the layout chosen; the grid follows it.
            rotulo->setText(layout->ItemIndex() == 1 ? QStringLiteral("Linha Digitável") : QStringLiteral("Código de Barra"));
            if (e.banco == 237 && e.cnab240 == 0 && !MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).IsNull())
                edBancoExit();
            else
                MontaGridCamposBoleto();
        });
    }

    // Banco do Brasil: the box's item gives the code and its defaults, then the screen.
    Brasil.dbFormaLancamento->setItems(LegendasFormaLancamentoBB());
    // The handler works from the item's position, so the order of the captions set above is part
    // of the rule.
    cg::on(Brasil.dbFormaLancamento, &QComboBox::activated, this, [this] { dbFormaLancamentoChange(); });
    // The older Bradesco and HSBC drop-downs lay their sub-tabs out themselves and take no typing.
    Bradesco.DBComboBox1->setItems(LegendasFormaLancamentoBradescoAntigo());
    HSBC.DBComboBox2->setItems(LegendasFormaLancamentoHSBC());
    for (QComboBox* c : {static_cast<QComboBox*>(Bradesco.DBComboBox1), static_cast<QComboBox*>(HSBC.DBComboBox2)}) {
        c->installEventFilter(this);
        cg::on(c, &QComboBox::activated, this, [this, c] { FormaAntigaChange(c); });
    }
    cg::on(Bradesco.rgTipoDocTed, &cg::DBRadioGroup::changed, this, [this] { rgTipoDocTedClick(); });
    // The launch forms read from the database: the description follows the code, then the screen.
    for (cg::DBLookupComboBox* c : {Banrisul.cmbBanrisulModalidade, Safra.cmbSafraModalidade, Sofisa.cmbSofisaModalidade,
                                    Sicoob.DBLkC_ModalidadeSicoob, Sicredi.LkCSicrediModalidade})
        cg::on(c, &QComboBox::activated, this, [this, c] {
            // A pick made while the row cannot be written changes neither the description nor the
            // screen.
            if (!editando() || Bloqueada())
                return;
            // Written before the screen is configured, because ConfiguraTelaModalidade reads
            // DESCRICAO_MODALIDADE back from the row.
            MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).setAsString(c->currentText());
            ConfiguraTelaModalidade();
        });
    // FGTS boxes: a new row ticked pays as a company's CPF/CNPJ holder; the sub-tab follows.
    for (cg::DBCheckBox* c : {Brasil.ckPagFGTSBB, Real.ckPagFGTSReal, Sicoob.CkBPgtoFGTSSicoob, Sofisa.cxDBCheckBox1, Banrisul.cxDBCheckBox2,
                              Sicredi.CkBPgtoFGTSSicredi})
        cg::on(c, &QCheckBox::clicked, this, [this] { PagamentoFgtsChange(); });
    // The click handler can end in MostraRecusa, which does not come back, so it runs inside
    // guarded.
    for (cg::DBRadioGroup* g : {Banrisul.rgpBanrisulCamaraCompensacao, Safra.rgpSafraCamaraCompensacao})
        cg::on(g, &cg::DBRadioGroup::changed, this, [this, g] { cg::guarded([this, g] { rgpBanrisulCamaraCompensacaoClick(g); }); });
    // The bills sub-tabs' layout groups: bar code or typed line.
    for (cg::DBRadioGroup* g : {BradescoCNAB240.rgTipoLayoutBradescoCtaTriComCodigoBarra, Santander.rgTipoLayoutSantanderCtaTriComCodigoBarra,
                                Banrisul.RdGTipoLayoutTributosBanrisul, Sofisa.RdGTipoLayoutTributosSofisa, Sicoob.RdGTipoLayoutTributosSicoob,
                                Sicredi.RdGTipoLayoutTributosSicredi}) {
        // Set before the handler is attached. In the handler an index below zero, meaning no
        // choice, counts as the bar code just like index 0.
        g->setItemIndex(0);
        cg::on(g, &cg::DBRadioGroup::changed, this,
               [this, g] { AlternaLayoutTributo(g->ItemIndex() <= 0 ? QStringLiteral("B") : QStringLiteral("L")); });
    }
    // PIX keys on the four tabs that take them: the key type sets what the key box takes, a key is
    // checked and upper-cased as the box is left; Itaú's box starts again on a new type.
    for (const ChavePixAba& c : chavesPix()) {
        c.memo->installEventFilter(this);
        cg::on(c.tipo, &cg::DBRadioGroup::changed, this, [this, c] {
            if (c.esvaziaNaTroca && editando() && !Bloqueada()) {
                c.memo->clear();
                // Box and column are emptied together, so that a key of the former type does not
                // stay behind in the row.
                MainTable->FieldByName(QStringLiteral("CHAVE_PIX")).Clear();
            }
            // Banrisul's key type also decides whether the payee's account can be edited.
            if (c.tipo == Banrisul.ckb_Banrisul_tipo_chave_pix)
                ckb_Banrisul_tipo_chave_pixClick();
        });
        c.memo->OnExit = [this, c](QWidget*) { SaiChavePix(c); };
    }
    // Leaving a payee name, a purpose or an account-type group fills what the row lacks.
    cg::on(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) { saiControle(antes, agora); });

    LeitorCodBar = new TLeitorCodBar(this);
    // Serves both the starting state, set by hand below, and each connectionChanged signal, so
    // lights and texts cannot disagree. Every name in kLuzesLeitor must exist as a label, since
    // the results are used untested.
    const auto luzes = [this](bool aberto) {
        lblStatusLeitor->setText(TextoStatusLeitor(aberto));
        for (const auto& [luz, texto] : kLuzesLeitor) {
            findChild<QLabel*>(QLatin1String(luz))->setStyleSheet(aberto ? QStringLiteral("color: green") : QStringLiteral("color: gray"));
            findChild<QLabel*>(QLatin1String(texto))->setText(TextoStatusLeitor(aberto));
        }
    };
    // No signal has arrived from the reader yet, so the closed state is shown by a direct call.
    luzes(false);

    cg::bindF3(DBEdit2, SpeedButton6);
    DBEdit2->OnExit = [this](QWidget*) { DBEdit2Exit(); };
    cg::on(SpeedButton7, &QToolButton::clicked, this, [this] { AbreCadastroBancos(); });
    cg::on(B_Leitor, &QPushButton::clicked, this, [this] { LeitorCodBar->B_LeitorClick(this); });
    cg::on(&LeitorCodBar->Porta(), &cg::SerialReader::connectionChanged, this, luzes);
    // The target is worked out afresh at each scan, because bank, layout and launch form can
    // change between two scans. Setting the text is neither Enter nor a loss of focus, so checking
    // and splitting the code wait for eventFilter.
    cg::on(&LeitorCodBar->Porta(), &cg::SerialReader::packetReceived, this, [this](const QString& codigo) {
        // A scan only fills the edit of the paying bank's entry; a locked row takes none.
        if (Bloqueada())
            return;
        const DestinoCodBar d = DestinoLeitorCodBar(static_cast<int>(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger()),
                                                    leiaute_pagfor, texto("MODALIDADE_PAGAMENTO"));
        if (d.recusa)
            MostraRecusa(*d.recusa, this);
        if (auto* e = findChild<QLineEdit*>(d.edit))
            e->setText(codigo.trimmed());
    });
    // The lookups and checks of the coded fields, the bank registry buttons and the payee helpers.
    Consultas = new TConsultasModalidade(*this);
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() = default;

// Reads a column of the current modality row as text. MainTable is not tested here, so it must be
// set and hold the column before the call.
QString TF_Titulo_Pagar_Detalhe_Modalidade::texto(const char* campo) const
{
    return MainTable->FieldByName(QLatin1String(campo)).AsString();
}

// Tells only the state of the dataset: true while a row is being inserted or edited, false without
// a table. Whether the user may change the row is Bloqueada's question, and most write paths need
// both answers.
bool TF_Titulo_Pagar_Detalhe_Modalidade::editando() const
{
    return MainTable && (MainTable->State() == cg::dsInsert || MainTable->State() == cg::dsEdit);
}

// Two separate reasons lock the row: the entry note is closed, or the user lacks the update right.
// The second one also holds for a row being inserted, whatever NO_Insert says.
bool TF_Titulo_Pagar_Detalhe_Modalidade::Bloqueada() const { return Contexto.v_nota_entrada_fechado == 1 || NO_Update; }

// Prepares one showing of the window, in steps that depend on each other. The bank tab is chosen
// first, then the entries are reset, the sub-tab and launch form settled, and the row's account or
// PIX columns put in order. Enabling comes last, because earlier steps change control states and
// the locks must have the final word.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow()
{
    cg::placeWindow(*this, cg::Placement::OverCaller);
    FirstTabField = DBEdit2;
    B_Novo->setEnabled(Contexto.utiliza_devolucao == 0);
    const bool inserindo = MainTable->State() == cg::dsInsert;
    // A stored row brings its own layout, while a new one keeps the value already set on the
    // window. It must be known before MostraTabBanco, which picks between the two Bradesco tabs by
    // it.
    if (!inserindo)
        leiaute_pagfor = texto("LEIAUTE_PAGFOR");
    const cg::Field& bancoFornecedor = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // Zero stands for no payee bank. The reference to the field is kept and read again at the end
    // of the method.
    NovoCodBanco = bancoFornecedor.IsNull() ? 0 : bancoFornecedor.AsInteger();
    const cg::Field& banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    // An empty optional keeps "no bank on the row" apart from a bank whose code is zero.
    BancoModalidadeVerificado = banco.IsNull() ? std::nullopt : std::optional<qint64>(banco.AsInteger());
    Itau.pnlPagadorItau->hide();
    lblObservacaoPagfor->setText(Contexto.OBSERVACAO_PAGFOR);
    MostraTabBanco();
    TF_DetailGrid2::FormShow();
    // The grid is closed; the slip entries of the fixed-list tabs start empty on the bar code.
    CamposGrid.clear();
    // The list was emptied first, so a change signal from a grid finds no entry to write to.
    for (QTableWidget* g : findChildren<QTableWidget*>(QRegularExpression(QStringLiteral("^grdCampos"))))
        g->setRowCount(0);
    for (const char* e : {"ed_Codigo_Barra", "edtCodBarHSBC", "edtCodBarBB", "edtCodBarReal", "edtCodBarUnb", "edtCodBarCtb", "edtCodBarItau",
                          "edtCodBarSantander", "edtCodBarBradesco"})
        findChild<QLineEdit*>(QLatin1String(e))->clear();
    for (const char* g : {"rg_Linha_Barra", "rgTipoLayoutHSBC", "rgTipoLayoutBB", "rgTipoLayoutReal", "rgTipoLayoutUnb", "rgTipoLayoutCtb",
                          "rgTipoLayoutItau", "rgTipoLayoutSantander", "rgTipoLayoutBradesco", "RdGTipoLayoutSicoob", "RdGTipoLayoutTributosSicoob",
                          "rgTipoLayoutSantanderCtaTriComCodigoBarra", "rgTipoLayoutBradescoCtaTriComCodigoBarra"})
        findChild<cg::DBRadioGroup*>(QLatin1String(g))->setItemIndex(0);
    // The older Bradesco payee bank is checked unless the row pays a PIX key or code.
    const QString formaExibida = texto("MODALIDADE_PAGAMENTO");
    if (formaExibida != kModalidadePixChave && formaExibida != kModalidadePixQrCode && !Bradesco.DBEdit19->text().isEmpty())
        DBEdit19Exit();
    // The sub-tab of the older Bradesco or of HSBC follows the stored launch form.
    if (PageControl1->currentWidget() == TabBradesco && PageControl1->isTabVisible(PageControl1->indexOf(TabBradesco)))
        aplicaFormaAntiga(MostraFormaBradescoAntigo(formaExibida, linhaAntiga()));
    else if (PageControl1->currentWidget() == TabHSBC && PageControl1->isTabVisible(PageControl1->indexOf(TabHSBC)))
        aplicaFormaAntiga(MostraFormaHSBC(formaExibida, linhaAntiga()));
    BradescoCNAB240.pgFormaLancBradesco->setTabVisible(BradescoCNAB240.pgFormaLancBradesco->indexOf(BradescoCNAB240.TabPix), false);
    // Can write the launch form of a new row, so it comes before ConfiguraTelaModalidade, which
    // lays out the screen from that form.
    DefineModalidadeBB();
    ConfiguraTelaModalidade();
    // A new row takes the supplier's account where it has none (a locked showing writes nothing).
    if (inserindo && !Bloqueada() && Contexto.Q_TituloPagar) {
        cg::Query f;
        f.setDatabase(&MainTable->database());
        f.SQL().setText(QStringLiteral(
            "SELECT /*PRG #6018 */ codigo_banco, conta_corrente_fornecedor, digito_conta_corrente, codigo_agencia, digito_agencia"
            "  FROM torva_mat.fornecedor WHERE codigo_fornecedor = :fornecedor"));
        f.ParamByName(QStringLiteral("fornecedor"))
            .setAsInteger(Contexto.Q_TituloPagar->FieldByName(QStringLiteral("Codigo_Fornecedor")).AsInteger());
        f.Open();
        // A supplier that is not found leaves the row as it is.
        if (!f.Eof()) {
            const std::pair<const char*, const char*> colunas[] = {
                {"CODIGO_BANCO_FORNECEDOR", "codigo_banco"}, {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
                {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"}, {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
                {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"}};
            // Each column is filled on its own and only when empty. A row that already has an
            // agency but no account keeps its agency and takes just the account, so the two can
            // come from different places.
            for (const auto& [coluna, origem] : colunas) {
                cg::Field& c = MainTable->FieldByName(QLatin1String(coluna));
                if (c.AsString().isEmpty())
                    c.setValue(f.FieldByName(QLatin1String(origem)).Value());
            }
        }
    }
    // A PIX row pays a key, not an account; Banrisul's bank-data key keeps the account it pays.
    const QString forma = texto("MODALIDADE_PAGAMENTO");
    // Only bank 41 with key type "05" counts. Such a row needs its account columns, so the
    // clearing below is skipped for it.
    const bool dadosBancarios = banco.AsInteger() == 41 && texto("TIPO_CHAVE") == QLatin1String("05");
    // A key form loses its account columns on new and stored rows alike, but a QR code form only
    // on a stored row. This runs after the supplier's account was copied, so on a new key row that
    // copy is removed again.
    if (!Bloqueada() && (forma == kModalidadePixChave || (forma == kModalidadePixQrCode && !inserindo)) && !dadosBancarios) {
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                              "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            MainTable->FieldByName(QLatin1String(c)).Clear();
        // Key and QR code exclude each other: a row paying by key drops the code, and one paying
        // by code drops both the key and its type.
        if (forma == kModalidadePixChave)
            MainTable->FieldByName(QStringLiteral("PIX_QRCODE")).Clear();
        else
            for (const char* c : {"TIPO_CHAVE", "CHAVE_PIX"})
                MainTable->FieldByName(QLatin1String(c)).Clear();
    }
    // Zero covers both a window opened without a title and a title without a favoured party;
    // either way the payee's fields stay open.
    const qint64 favorecido =
        Contexto.Q_TituloPagar ? Contexto.Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger() : 0;
    // Writing the supplier's registry is an update too.
    B_AtualizaCadForn->setEnabled(favorecido == 0 && !NO_Update);
    LeitorCodBar->ConfiguraLeitorCodBar(this);
    const bool fechada = Contexto.v_nota_entrada_fechado == 1;
    // Comes before the favoured-party locks further down, so that enabling the pages cannot undo
    // them.
    HabilitaControles(PageControl1, !fechada);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(SpeedButton6), static_cast<QWidget*>(SpeedButton7),
                       static_cast<QWidget*>(B_AtualizaCadForn), static_cast<QWidget*>(B_Leitor)})
        if (fechada)
            w->setEnabled(false);
    if (fechada) {
        B_Novo->setEnabled(false);
        B_Grava->setEnabled(false);
    } else {
        // Opened again explicitly, because an earlier showing of a closed entry may have disabled
        // them. B_Novo and B_AtualizaCadForn are missing here since their own conditions were
        // applied above.
        DBEdit2->setEnabled(true);
        SpeedButton6->setEnabled(true);
        SpeedButton7->setEnabled(true);
        B_Leitor->setEnabled(true);
        B_Grava->setEnabled(true);
    }
    // A title with a favoured party of its own keeps the payee's data; recomputed at each showing.
    static const QStringList kCamposFavorecido{
        QStringLiteral("CODIGO_BANCO_FORNECEDOR"),   QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
        QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
        QStringLiteral("DIGITO_CONTA_FORNECEDOR"),   QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"),
        QStringLiteral("CNPJ_CPF_FAVORECIDO")};
    if (!fechada) {
        // Edits are picked by the column they are bound to and not by name, so the same columns
        // are locked on the tabs of all banks. An edit without a field is passed over, and the
        // name is upper-cased to match the list.
        for (cg::DBEdit* e : findChildren<cg::DBEdit*>())
            if (e->field() && kCamposFavorecido.contains(e->field()->FieldName().toUpper()))
                HabilitaCampo(e, favorecido <= 0);
        for (const char* b : kPesquisasFavorecido)
            findChild<QToolButton*>(QLatin1String(b))->setEnabled(favorecido <= 0);
        // These groups are recognised by their dataField property and made read-only instead of
        // disabled.
        for (cg::DBRadioGroup* g : findChildren<cg::DBRadioGroup*>())
            if (g->property("dataField").toString() == QLatin1String("TIPO_PESSOA_FAVORECIDO"))
                g->ReadOnly = favorecido > 0;
    }
    // Taken again because the supplier's account or the PIX clearing above may have changed the
    // column since the start.
    NovoCodBanco = bancoFornecedor.IsNull() ? 0 : bancoFornecedor.AsInteger();
}

// Shows the tab of the row's paying bank and hides the others. Without an open table, or with no
// bank on the row, the bank is taken as -1, which matches nothing, so all the bank tabs are
// hidden.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const bool aberta = MainTable && MainTable->Active();
    // FindField gives a pointer that can be tested, so a table without the column is treated like
    // a row without a bank.
    const cg::Field* campo = aberta ? MainTable->FindField(QStringLiteral("CODIGO_BANCO_MODALIDADE")) : nullptr;
    const qint64 banco = campo && !campo->IsNull() ? campo->AsInteger() : -1;
    for (const AbaBanco& a : kAbas)
        if (auto* w = findChild<QWidget*>(QLatin1String(a.aba)))
            PageControl1->setTabVisible(PageControl1->indexOf(w), banco == a.banco);
    // Bank 237 has two tabs and the layout name decides: "CNAB 240" shows the newer one, any other
    // text, including an empty one, shows the older one. For other banks both conditions are
    // false.
    const bool cnab240 = leiaute_pagfor == QLatin1String("CNAB 240");
    PageControl1->setTabVisible(PageControl1->indexOf(TabBradesco), banco == 237 && !cnab240);
    PageControl1->setTabVisible(PageControl1->indexOf(TabBradescoCNAB240), banco == 237 && cnab240);
    // Each visible page is made current in turn, so the last visible one stays selected.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->isTabVisible(i))
            PageControl1->setCurrentIndex(i);
    // Forgets the launch form of the former tab, so the next configuration does not compare the
    // row with a form of another bank.
    V_ModalidadePagamento.clear();
    // These are the banks whose launch forms come from the database. A bank added to that group
    // must be added here too, or its lists stay unopened.
    if (banco == 41 || banco == 422 || banco == 637 || banco == 748 || banco == 756)
        AbreListasModalidadeBanco();
    ConfiguraTelaModalidade();
}

// Reopens the four lists for the bank on the row. Each query is closed before its parameter
// changes, and the combos reload only after all four are open, since they may draw on any of them.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreListasModalidadeBanco()
{
    const double banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsFloat();
    for (cg::Query* q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        q->Close();
        q->ParamByName(QStringLiteral("codigo_banco")).setAsFloat(banco);
        q->Open();
    }
    for (cg::DBLookupComboBox* c : findChildren<cg::DBLookupComboBox*>())
        c->ReloadList();
}

// Collects what the screen rules need, runs them and applies the outcome. The row goes into
// LinhaTela, while the title, the supplier's key and the paying company go into ContextoTela; the
// rules receive these copies together with the present TelaAtual. It must be called after the row
// is written, because it sees only what the columns hold at that moment.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaModalidade()
{
    if (!MainTable || !MainTable->Active())
        return;
    // The starting state is loaded once, at the first pass; after that TelaAtual carries the
    // result of the pass before.
    if (TelaAtual.isEmpty())
        TelaAtual = TelaInicial();
    LinhaTela l;
    const cg::Field& banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    // A missing bank becomes 0 here, not the -1 that MostraTabBanco uses.
    l.banco = banco.IsNull() ? 0 : static_cast<int>(banco.AsInteger());
    l.modalidade = texto("MODALIDADE_PAGAMENTO");
    l.pagamentoFgts = static_cast<int>(MainTable->FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger());
    l.inserindo = MainTable->State() == cg::dsInsert;
    l.razaoFavorecido = texto("RAZAO_SOCIAL_FAVORECIDO");
    l.tipoPessoaFavorecido = texto("TIPO_PESSOA_FAVORECIDO");
    l.cnpjCpfFavorecido = texto("CNPJ_CPF_FAVORECIDO");
    l.razaoSacador = texto("RAZAO_SOCIAL_SACADOR");
    l.tipoPessoaSacador = texto("TIPO_PESSOA_SACADOR");
    l.cnpjCpfSacador = texto("CNPJ_CPF_SACADOR");
    l.razaoPagador = texto("RAZAO_SOCIAL_PAGADOR");
    l.finalidadeDoc = texto("FINALIDADE_DOC");
    l.descricaoModalidade = texto("DESCRICAO_MODALIDADE");
    // Taken from Santander's combo whichever bank is shown; unlike the values around it, it comes
    // from a control and not from a column.
    l.textoForma = Santander.dbFormaLancamentoSantander->currentText();
    l.tipoChave = texto("TIPO_CHAVE");
    l.chavePix = texto("CHAVE_PIX");
    l.tipoDocumento = texto("TIPO_DOCUMENTO");
    l.indicativoFormaPagamento = texto("INDICATIVO_FORMA_PAGAMENTO");
    l.finalidadeTed = texto("FINALIDADE_TED");
    l.compTipoServico = texto("COMP_TIPO_SERVICO");
    const std::pair<int, cg::DBRadioGroup*> layoutsTributos[] = {
        {41, Banrisul.RdGTipoLayoutTributosBanrisul}, {637, Sofisa.RdGTipoLayoutTributosSofisa},
        {756, Sicoob.RdGTipoLayoutTributosSicoob}, {748, Sicredi.RdGTipoLayoutTributosSicredi}};
    // Only the group belonging to the row's bank counts, and an index below zero is raised to 0.
    // For banks without an entry the field keeps its initial value.
    for (const auto& [b, grupo] : layoutsTributos)
        if (b == l.banco)
            l.layoutTributos = std::max(0, grupo->ItemIndex());
    const cg::Field& fornecedor = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // Left unset when the column is null, so the rules can tell a missing bank from a code.
    if (!fornecedor.IsNull())
        l.bancoFornecedor = static_cast<int>(fornecedor.AsInteger());
    ContextoTela c;
    c.leiautePagfor = leiaute_pagfor;
    c.modalidadeAnterior = V_ModalidadePagamento;
    // Passed as a function so that the supplier query runs only if a rule asks for the key.
    c.chaveFornecedor = [this] { return chaveFornecedor(); };
    // Without an open title the supplier, favoured party and company data stay at their initial
    // values.
    if (cg::Query* t = Contexto.Q_TituloPagar; t && t->Active()) {
        const auto campo = [t](const char* nome) { return t->FieldByName(QLatin1String(nome)).AsString(); };
        c.razaoFornecedor = campo("RAZAO_SOCIAL_FORNECEDOR");
        c.tipoPessoaFornecedor = campo("TIPO_PESSOA_FORNECEDOR");
        c.cgcFornecedor = campo("CGC_FORNECEDOR");
        c.codigoFavorecido = t->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger();
        if (c.codigoFavorecido != 0) {
            const cg::Field& b = t->FieldByName(QStringLiteral("CODIGO_BANCO_FAVORECIDO_CCE"));
            // Filled by position, so the values must follow the member order of the struct. A null
            // bank becomes an empty optional instead of 0.
            c.favorecido = {campo("TIPO_PESSOA_FAVORECIDO_CCE"), campo("CGC_FAVORECIDO"), campo("RAZAO_FAVORECIDO"),
                            b.IsNull() ? std::nullopt : std::optional<int>(static_cast<int>(b.AsInteger())),
                            campo("AGENCIA_FAVORECIDO_CCE"), campo("CONTA_FAVORECIDO_CCE"), campo("DIGITO_AGENCIA_CCE"),
                            campo("DIGITO_CONTA_FAVORECIDO_CCE")};
        }
        // The company is queried only while this panel is visible. The test uses the state left by
        // the previous pass, since the new one is not known yet.
        if (Visivel(TelaAtual, QStringLiteral("pnlFavorecidoItau"))) {
            cg::Query empresa;
            empresa.setDatabase(&MainTable->database());
            empresa.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ cgc, razao_social, tipo_pessoa FROM torva_fis.empresa"
                                                 " WHERE codigo_empresa = :codigo_empresa"));
            empresa.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(t->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsFloat());
            empresa.Open();
            if (!empresa.Eof())
                c.empresa = EmpresaPagadora{empresa.FieldByName(QStringLiteral("cgc")).AsString(),
                                            empresa.FieldByName(QStringLiteral("razao_social")).AsString(),
                                            empresa.FieldByName(QStringLiteral("tipo_pessoa")).AsString()};
        }
    }
    // The leading :: selects the free rule function; without it the name would mean this method.
    aplicaTela(::ConfiguraTelaModalidade(TelaAtual, l, c));
}

// Carries out a rule's result in a set order: control states, row writes, emptied entries, the
// grid, and last the handlers that the rule names. The later steps read the row and the controls,
// so they rely on the earlier ones being done. The given tela replaces TelaAtual completely, so it
// must be a full state and not a partial one.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaTela(const ResultadoTela& r)
{
    for (auto it = r.tela.cbegin(); it != r.tela.cend(); ++it) {
        const QString& nome = it.key();
        // A key with # addresses one item of a radio group. In "rgTipoDocTed#1" the sign is at
        // position 12, so the first 12 characters give the group and the rest gives item 1.
        const int item = nome.indexOf(u'#');
        if (item >= 0) {
            if (auto* g = findChild<cg::DBRadioGroup*>(nome.left(item)); g && it->habilitado)
                g->setItemEnabled(nome.mid(item + 1).toInt(), *it->habilitado);
        } else if (auto* w = findChild<QWidget*>(nome)) {
            // Worked on as a copy, because editavel is reset below while the stored state must
            // keep it.
            cg::EstadoControle e = *it;
            // An edit made read-only or editable takes its colours too.
            if (e.editavel && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))) {
                // HabilitaCampo takes over this part of the state, and the reset keeps
                // AplicaEstadoControle from applying it a second time.
                HabilitaCampo(w, *e.editavel);
                e.editavel.reset();
            }
            cg::AplicaEstadoControle(w, e);
        }
    }
    // Stored before the writes and the leave handlers, so that code reached from them already sees
    // the new screen.
    TelaAtual = r.tela;
    // A page made current is an act of this configuration, not a state the next one inherits.
    for (cg::EstadoControle& e : TelaAtual)
        e.ativa.reset();
    if (editando() && !Bloqueada())
        for (const EscritaLinha& e : r.escritas) {
            // Comparing nullness as well as text matters for blanks: a null field that is to
            // become an empty string reads the same but must still be written, and so must the
            // reverse.
            cg::Field& f = MainTable->FieldByName(e.coluna);
            // Writing what the field holds already changes nothing.
            if (f.AsString() != e.valor.toString() || f.IsNull() != e.valor.isNull())
                f.setValue(e.valor);
        }
    // A name is tried first as an edit and then as a label; one that matches neither is ignored.
    for (const QString& nome : r.esvazia) {
        if (auto* e = findChild<QLineEdit*>(nome))
            e->clear();
        else if (auto* l = findChild<QLabel*>(nome))
            l->clear();
    }
    if (r.fechaGrid) {
        CamposGrid.clear();
        if (QTableWidget* g = gridAtual())
            g->setRowCount(0);
    }
    // Only a result that carries a value replaces the remembered launch form; an empty optional
    // leaves it for the next pass.
    if (r.modalidadeAnterior)
        V_ModalidadePagamento = *r.modalidadeAnterior;
    if (r.recarregaGrid)
        MontaGridCamposBoleto();
    // These run after the row writes, because a leave handler works on the new values.
    for (const QString& s : r.saidas)
        ExecutaSaida(s);
    if (r.cliqueTipoChaveBanrisul)
        ckb_Banrisul_tipo_chave_pixClick();
    if (!r.alternaLayoutTributo.isEmpty())
        AlternaLayoutTributo(r.alternaLayoutTributo);
    if (r.filialCitibank)
        dbeFilialCitiBankExit();
}

// The launch form must be in the row before the screen is configured from it, hence the order of
// the two calls.
void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoChange()
{
    if (!editando() || Bloqueada())
        return;
    DefineModalidadeBB();
    ConfiguraTelaModalidade();
}

// Turns the position picked in Banco do Brasil's box into row values through the free function of
// the same name. That function also gets the paying bank and whether the row is new. FormShow
// calls this for any bank, so the bank code passed along is what lets the rule tell them apart.
void TF_Titulo_Pagar_Detalhe_Modalidade::DefineModalidadeBB()
{
    if (!editando() || Bloqueada())
        return;
    const int banco = static_cast<int>(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger());
    for (const EscritaLinha& e : ::DefineModalidadeBB(banco, Brasil.dbFormaLancamento->currentIndex(), MainTable->State() == cg::dsInsert))
        MainTable->FieldByName(e.coluna).setValue(e.valor);
}

// The two older drop-downs share this handler. The list's address decides which rule gets the
// caption: HSBC's box goes to its own rule, and any other list is treated as the older Bradesco.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormaAntigaChange(QComboBox* lista)
{
    if (!editando() || Bloqueada())
        return;
    const LinhaAntiga l = linhaAntiga();
    aplicaFormaAntiga(lista == HSBC.DBComboBox2 ? EscolheFormaHSBC(lista->currentText(), l)
                                                : EscolheFormaBradescoAntigo(lista->currentText(), l));
}

// Collects the little that the older banks' rules need. A payee bank that is null or has empty
// text leaves bancoFornecedor unset instead of making it 0.
LinhaAntiga TF_Titulo_Pagar_Detalhe_Modalidade::linhaAntiga() const
{
    LinhaAntiga l;
    l.inserindo = MainTable->State() == cg::dsInsert;
    const cg::Field& banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    if (!banco.IsNull() && !banco.AsString().isEmpty())
        l.bancoFornecedor = static_cast<int>(banco.AsInteger());
    return l;
}

// Applies a result that names only some controls. Since aplicaTela replaces TelaAtual as a whole,
// the partial states are first laid over the present ones and the full map is passed on. The row
// writes are done here at the start and are not copied into that map's result, so they do not run
// twice.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaFormaAntiga(const ResultadoTela& r)
{
    if (editando() && !Bloqueada())
        for (const EscritaLinha& e : r.escritas)
            MainTable->FieldByName(e.coluna).setValue(e.valor);
    for (auto it = r.tela.cbegin(); it != r.tela.cend(); ++it) {
        TelaAtual[it.key()].sobrepoe(*it);
        // Which page is current belongs to this call alone, so it is kept out of the stored state
        // and added to the passed copy below.
        TelaAtual[it.key()].ativa.reset();
    }
    ResultadoTela aplica;
    aplica.tela = TelaAtual;
    for (auto it = r.tela.cbegin(); it != r.tela.cend(); ++it)
        aplica.tela[it.key()].ativa = it->ativa;
    aplica.esvazia = r.esvazia;
    aplica.saidas = r.saidas;
    aplicaTela(aplica);
    for (auto& e : TelaAtual)
        e.ativa.reset();
}

// Shows one of two purpose groups in the same step as hiding the other. Index 1 brings up
// rgFinalidadeDocTitulo; every other index, also one below zero, brings up rgFinalidadeDoc.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgTipoDocTedClick()
{
    const bool mesma = Bradesco.rgTipoDocTed->ItemIndex() == 1;
    Bradesco.rgFinalidadeDoc->setVisible(!mesma);
    Bradesco.rgFinalidadeDocTitulo->setVisible(mesma);
}

// Reads the tick from the PAGAMENTO_FGTS column and not from a box, so one handler can serve the
// boxes of several banks.
void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFgtsChange()
{
    if (!editando() || Bloqueada())
        return;
    // Only a new row gets the contributor type; a stored row keeps what it has, and removing the
    // tick does not take the value back.
    if (MainTable->State() == cg::dsInsert && MainTable->FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger() == 1)
        MainTable->FieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).setAsInteger(2);
    ConfiguraTelaModalidade();
}

// Asks the rule once and applies its answer in three parts: the PIX controls, the row writes and
// the refusal. The refusal is last because MostraRecusa does not return and the writes would
// otherwise be lost.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick(cg::DBRadioGroup* grupo)
{
    const CliqueCamara c = CliqueCamaraCompensacao(grupo->isEnabled(), grupo->ItemIndex(), texto("MODALIDADE_PAGAMENTO"), editando() && !Bloqueada());
    // Safra's group shares the handler, but the PIX controls belong to Banrisul, so only
    // Banrisul's own enabled group may switch them.
    if (grupo == Banrisul.rgpBanrisulCamaraCompensacao && grupo->isEnabled()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Banrisul.pnlBanrisulPix, Banrisul.ckb_Banrisul_tipo_chave_pix, Banrisul.ckb_Banrisul_tipo_conta_pix})
            w->setEnabled(c.pixHabilitado);
        HabilitaCampo(Banrisul.edt_Banrisul_chave_pix, c.pixHabilitado);
    }
    // There is no guard around this loop; whether the row may be written was passed to the rule as
    // its last argument.
    for (const EscritaLinha& e : c.escritas)
        MainTable->FieldByName(e.coluna).setValue(e.valor);
    if (c.recusa)
        MostraRecusa(*c.recusa, this);
}

// Pairs each key-type group with its key box. The last member tells whether changing the type
// empties the box, which is set for Itaú alone. The list is used both to connect the handlers and
// to recognise the box in eventFilter, so a further tab needs only an entry here.
QList<ChavePixAba> TF_Titulo_Pagar_Detalhe_Modalidade::chavesPix() const
{
    return {{Itau.cxTipoChave, Itau.memoChave, true},
            {BradescoCNAB240.cxDBRG_tipo_chave_pix, BradescoCNAB240.DBM_chave_pix, false},
            {Sofisa.ckb_Sofisa_tipo_chave_pix, Sofisa.edt_Sofisa_chave_pix, false},
            {Banrisul.ckb_Banrisul_tipo_chave_pix, Banrisul.edt_Banrisul_chave_pix, false}};
}

// Checks the key against its type as the box is left. A refused key never reaches the column,
// because MostraRecusa ends the call before the write.
void TF_Titulo_Pagar_Detalhe_Modalidade::SaiChavePix(const ChavePixAba& c)
{
    if (!editando() || Bloqueada())
        return;
    const ChavePix chave = VerificaChavePix(c.memo->toPlainText(), c.tipo->Value().toString());
    if (chave.recusa)
        MostraRecusa(*chave.recusa, this);
    // Skipping an equal value avoids marking the row as changed when the user only passed through
    // the box.
    if (chave.texto != texto("CHAVE_PIX"))
        MainTable->FieldByName(QStringLiteral("CHAVE_PIX")).setAsString(chave.texto);
}

// Receives each focus change of the whole application, so it first drops those that did not start
// inside this window. It then looks for the listed control that was left, lets PadraoAoSair supply
// a missing value and moves the focus on where the entry has a fixed next step.
void TF_Titulo_Pagar_Detalhe_Modalidade::saiControle(QWidget* antes, QWidget* agora)
{
    if (!antes || !isAncestorOf(antes) || !editando() || Bloqueada())
        return;
    static const char* const kControles[] = {"DBEdit32", "edtSofisaFavorecido", "edtBanrisulFavorecido", "edtSafraFavorecido", "DBEdit4",
                                             "EdtSicrediFavorecido", "DBEdit5", "rgTipoContaHSBC", "rgTipoDocTed", "rgFinalidadeDoc",
                                             "DBEdit31", "cxDBRadioGroup10"};
    for (const char* nome : kControles) {
        QWidget* c = findChild<QWidget*>(QLatin1String(nome));
        // A group counts as left only when the focus was inside it and is now outside. Going from
        // one button of rgTipoDocTed to another is skipped, while losing the focus to no widget at
        // all counts as leaving.
        if (!(c == antes || c->isAncestorOf(antes)) || (agora && (c == agora || c->isAncestorOf(agora))))
            continue;
        const QString controle = QLatin1String(nome);
        // Without the target group on screen there is neither a value to fill nor a place to go.
        if (controle == QLatin1String("cxDBRadioGroup10") && !Bradesco.cxDBRadioGroup18->isVisible())
            return;
        const auto escrita = PadraoAoSair(controle, [this](const char* campo) { return texto(campo); });
        if (escrita)
            MainTable->FieldByName(escrita->coluna).setValue(escrita->valor);
        // Where the entry goes on.
        QWidget* proximo = nullptr;
        if (controle == QLatin1String("rgTipoDocTed"))
            proximo = Bradesco.rgFinalidadeDoc->isVisible() ? static_cast<QWidget*>(Bradesco.rgFinalidadeDoc) : Bradesco.rgFinalidadeDocTitulo;
        else if (controle == QLatin1String("rgFinalidadeDoc") && escrita)
            proximo = Bradesco.rgTipoContaDoc;
        else if (controle == QLatin1String("DBEdit31"))
            proximo = Bradesco.rgTipoDocTed;
        else if (controle == QLatin1String("cxDBRadioGroup10"))
            proximo = Bradesco.cxDBRadioGroup18;
        // Setting the focus raises focusChanged again, so this method can be entered anew from
        // here; the row write above is already done by then.
        if (proximo)
            proximo->setFocus();
        return;
    }
}

// Reads the PIX key and its type from the supplier's registry, key first. A window without a title
// and a supplier that is not found both give two empty strings, so the caller cannot tell these
// cases apart.
std::pair<QString, QString> TF_Titulo_Pagar_Detalhe_Modalidade::chaveFornecedor()
{
    if (!Contexto.Q_TituloPagar)
        return {};
    cg::Query f;
    f.setDatabase(&MainTable->database());
    f.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ chave_pix, tipo_chave FROM torva_mat.fornecedor"
                                   " WHERE codigo_fornecedor = :fornecedor"));
    f.ParamByName(QStringLiteral("fornecedor")).setAsInteger(Contexto.Q_TituloPagar->FieldByName(QStringLiteral("Codigo_Fornecedor")).AsInteger());
    f.Open();
    if (f.Eof())
        return {};
    return {f.FieldByName(QStringLiteral("chave_pix")).AsString(), f.FieldByName(QStringLiteral("tipo_chave")).AsString()};
}

namespace {

using Saida = void (TF_Titulo_Pagar_Detalhe_Modalidade::*)();

// Maps the names used in a rule's saidas to methods. The comparison is exact, and as this is a
// free function, the methods listed must be public. An unlisted name gives a null pointer, so a
// new handler that a rule should call needs an entry here.
Saida saidaNomeada(const QString& nome)
{
    static const std::pair<const char*, Saida> kSaidas[] = {
        {"DBEdit2Exit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit},
        {"DBEdit19Exit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit19Exit},
        {"edBancoExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edBancoExit},
        {"DBEdit6Exit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit6Exit},
        {"DBEdit13Exit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit13Exit},
        {"dbeFilialCitiBankExit", &TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit},
        {"edtBanrisulBancoFornecedorExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulBancoFornecedorExit},
        {"edtBanrisulBancoFornecedorTTExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulBancoFornecedorTTExit},
        {"edtBanrisulTipoCodBarraTTExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtBanrisulTipoCodBarraTTExit},
        {"edtSafraBancoFornecedorExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraBancoFornecedorExit},
        {"edtSafraBancoFornecedorTTExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraBancoFornecedorTTExit},
        {"edtSafraTipoCodBarraTTExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtSafraTipoCodBarraTTExit},
        {"edtSofisaBancoFornecedorExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaBancoFornecedorExit},
        {"edtSofisaBancoFornecedorTTExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaBancoFornecedorTTExit},
        {"edtSofisaTipoCodBarraTTExit", &TF_Titulo_Pagar_Detalhe_Modalidade::edtSofisaTipoCodBarraTTExit},
        {"DBEdit156Exit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit156Exit},
        {"DBEdtCodBancoFornSicoobExit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdtCodBancoFornSicoobExit},
        {"DBEdTipoCodBarSicoobExit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdTipoCodBarSicoobExit},
        {"Edt_CredioBancoFornecedorSicrediExit", &TF_Titulo_Pagar_Detalhe_Modalidade::Edt_CredioBancoFornecedorSicrediExit},
        {"DBEdt_CodBancoFornSicrediExit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdt_CodBancoFornSicrediExit},
        {"DBEd_TipoCodBarSicrediExit", &TF_Titulo_Pagar_Detalhe_Modalidade::DBEd_TipoCodBarSicrediExit},
        {"rgTipoDocTedClick", &TF_Titulo_Pagar_Detalhe_Modalidade::rgTipoDocTedClick},
    };
    for (const auto& [n, saida] : kSaidas)
        if (nome == QLatin1String(n))
            return saida;
    return nullptr;
}

} // namespace

// Lets a caller find out whether a name is known, which ExecutaSaida does not report.
bool TF_Titulo_Pagar_Detalhe_Modalidade::TemSaida(const QString& nome) { return saidaNomeada(nome) != nullptr; }

// An unknown name does nothing and raises no error; a misspelt one in a rule would go unnoticed
// here.
void TF_Titulo_Pagar_Detalhe_Modalidade::ExecutaSaida(const QString& nome)
{
    if (const Saida saida = saidaNomeada(nome))
        (this->*saida)();
}

// Locks or opens Banrisul's payee account as a block, search button included. It reads the live
// state of the key-type group, so aplicaTela calls it only after the control states have been
// applied.
void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick()
{
    cg::DBRadioGroup* grupo = Banrisul.ckb_Banrisul_tipo_chave_pix;
    const bool bloqueia = BanrisulBloqueiaContaFornecedor(grupo->isEnabled(), grupo->ItemIndex());
    for (QWidget* w : std::initializer_list<QWidget*>{Banrisul.edtBanrisulBancoFornecedor, Banrisul.edtBanrisulAgenciaFornecedor,
                                                      Banrisul.edtBanrisulDigitoAgenciaFornecedor, Banrisul.edtBanrisulContaCorrenteFornecedor,
                                                      Banrisul.edtBanrisulDigitoContaCorrenteFornecedor})
        HabilitaCampo(w, !bloqueia);
    Banrisul.btnBanrisulBancoFornecedor->setEnabled(!bloqueia);
}

// Switches the current bank's tax entry between the bar code and the four blocks of the typed
// line, so that only one of them can be edited. Layout "B" opens the bar code; any other text
// opens the blocks. Banks without an entry in the table are left alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::AlternaLayoutTributo(const QString& layout)
{
    if (!MainTable || !MainTable->Active())
        return;
    struct Campos {
        int banco;
        const char* codigo;
        const char* blocos[4];
        const char* vencimento;
        const char* valor;
    };
    static const Campos kCampos[] = {
        {33, "edtCodBarraSantanderCtaTriComCodigoBarra",
         {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra", "edtLinDig3SantanderCtaTriComCodigoBarra",
          "edtLinDig4SantanderCtaTriComCodigoBarra"},
         "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra"},
        {41, "EdtCodBarraBanrisulCtaTriComCodigoBarra",
         {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra", "edtLinDig3BanrisulCtaTriComCodigoBarra",
          "edtLinDig4BanrisulCtaTriComCodigoBarra"},
         "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra"},
        {237, "edtCodBarraBradescoCtaTriComCodigoBarra",
         {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra", "edtLinDig3BradescoCtaTriComCodigoBarra",
          "edtLinDig4BradescoCtaTriComCodigoBarra"},
         "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra"},
        {637, "EdtCodBarraSofisaCtaTriComCodigoBarra",
         {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra", "EdtLinDig3SofisaCtaTriComCodigoBarra",
          "EdtLinDig4SofisaCtaTriComCodigoBarra"},
         "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra"},
        {748, "EdtCodBarraSicrediCtaTriComCodigoBarra",
         {"EdtLinDig1SicrediCtaTriComCodigoBarra", "EdtLinDig2SicrediCtaTriComCodigoBarra", "EdtLinDig3SicrediCtaTriComCodigoBarra",
          "EdtLinDig4SicrediCtaTriComCodigoBarra"},
         "EdtDataVencimentoSicrediCtaTriComCodigoBarra", "edtValorSicrediCtaTriComCodigoBarra"},
        {756, "EdtCodBarraSicoobCtaTriComCodigoBarra",
         {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra", "EdtLinDig3SicoobCtaTriComCodigoBarra",
          "EdtLinDig4SicoobCtaTriComCodigoBarra"},
         "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra"},
    };
    const qint64 banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger();
    for (const Campos& c : kCampos) {
        if (c.banco != banco)
            continue;
        const bool codigo = layout == QLatin1String("B");
        HabilitaCampo(findChild<QWidget*>(QLatin1String(c.codigo)), codigo);
        for (const char* b : c.blocos)
            HabilitaCampo(findChild<QWidget*>(QLatin1String(b)), !codigo);
        // Without a title the issue date stays a null QDate and is passed on as such.
        const QDate emissao = Contexto.Q_TituloPagar ? Contexto.Q_TituloPagar->FieldByName(QStringLiteral("DATA_EMISSAO")).AsDate() : QDate();
        // The due date is open only while the check on the stored bar code and the issue date does
        // not succeed.
        HabilitaCampo(findChild<QWidget*>(QLatin1String(c.vencimento)),
                      !VerificaDataCodBarraArrecadacao(texto("CODIGO_BARRA_BOLETO"), emissao));
        // Closed in both layouts, so the amount cannot be typed here.
        HabilitaCampo(findChild<QWidget*>(QLatin1String(c.valor)), false);
    }
}


// Applies a launch form picked from one of the fixed lists. The rule turns the caption into a
// code, column writes, messages and page changes, and these are carried out in that sequence
// before the screen is configured. A caption that gives no code changes nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(int banco, QComboBox* lista)
{
    if (!editando() || Bloqueada())
        return;
    const auto campo = [this](const char* nome) -> cg::Field& { return MainTable->FieldByName(QLatin1String(nome)); };
    LinhaForma l;
    l.inserindo = MainTable->State() == cg::dsInsert;
    if (!campo("CODIGO_BANCO_FORNECEDOR").IsNull())
        l.bancoFornecedor = static_cast<int>(campo("CODIGO_BANCO_FORNECEDOR").AsInteger());
    l.pagamentoFgts = static_cast<int>(campo("PAGAMENTO_FGTS").AsInteger());
    l.chavePix = campo("CHAVE_PIX").AsString();
    l.tipoChave = campo("TIPO_CHAVE").AsString();
    ContextoForma c;
    c.observacaoPagfor = Contexto.OBSERVACAO_PAGFOR;
    c.chaveFornecedor = [this] { return chaveFornecedor(); };
    // The rule gets the caption and copies of the row's values, so it sees the row as it was
    // before any write below.
    const EscolhaForma e = EscolheFormaLancamento(banco, lista->currentText(), l, c);
    if (e.codigo.isEmpty())
        return;
    // Done before the rule's own writes, so that a bank set by the rule replaces the restored one.
    if (e.restauraBancoSantander)
        if (const auto r = RestauraBancoSantander(MainTable->database(), campo("SEQUENCIAL_TITULO_PAGAR").AsInteger(),
                                                  campo("ID_TITULO_PAGAR_MODALIDADE").AsInteger())) {
            campo("CODIGO_BANCO_FORNECEDOR").setAsInteger(r->banco);
            campo("BANCO_CREDITO").setAsString(r->nome);
        }
    // Messages are tied to the payee bank: they appear just before that column is written. With
    // writes to MODALIDADE_PAGAMENTO, CODIGO_BANCO_FORNECEDOR and BANCO_CREDITO, the first is
    // stored, then the messages show, then the other two follow.
    for (const EscritaLinha& x : e.escritas) {
        if (x.coluna == QLatin1String("CODIGO_BANCO_FORNECEDOR") && !e.mensagens.isEmpty())
            for (const Recusa& m : e.mensagens)
                cg::showMessage(m.texto, m.tipo, QMessageBox::Ok, this, m.caption);
        MainTable->FieldByName(x.coluna).setValue(x.valor);
    }
    // Tells whether the loop has already shown the messages; only if no write touched the payee
    // bank are they shown below, so the user sees them once.
    const bool forcaBanco = std::any_of(e.escritas.cbegin(), e.escritas.cend(), [](const EscritaLinha& x) {
        return x.coluna == QLatin1String("CODIGO_BANCO_FORNECEDOR");
    });
    if (!forcaBanco)
        for (const Recusa& m : e.mensagens)
            cg::showMessage(m.texto, m.tipo, QMessageBox::Ok, this, m.caption);
    if (!e.paginaPix.isEmpty())
        if (auto* pagina = findChild<QWidget*>(e.paginaPix)) {
            // Both flags are needed: the page may be hidden, and it has to be visible before it
            // can become the current one.
            cg::EstadoControle ativa;
            ativa.abaVisivel = true;
            ativa.ativa = true;
            cg::AplicaEstadoControle(pagina, ativa);
        }
    if (e.abaCreditoItau)
        Itau.pgFormaLancItau->setTabVisible(Itau.pgFormaLancItau->indexOf(Itau.TabCreditoCCItau), *e.abaCreditoItau);
    // Comes last because the screen rules read the columns written above.
    ConfiguraTelaModalidade();
}

// Loads the slip layout for the row's code type and the chosen entry kind into linhasLayout_. The
// last pair is remembered, so repeated calls from the grid and the split cost no query. Changes
// made to the layout in the database meanwhile are not seen until the pair changes.
void TF_Titulo_Pagar_Detalhe_Modalidade::leLayout(int tipo)
{
    const QVariant id = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    if (id == tipoLayoutLido_ && tipo == tipoLidoIndice_)
        return;
    cg::Query q;
    q.setDatabase(&MainTable->database());
    q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ ordem, nome_campo, posicao, tamanho, descricao"
                                   "  FROM torva_fin.v_config_boleto WHERE id_tipo_codbar = :id AND tipo = :tipo ORDER BY ordem"));
    // A null code type is queried as 0.
    q.ParamByName(QStringLiteral("id")).setAsFloat(id.isNull() ? 0 : id.toDouble());
    q.ParamByName(QStringLiteral("tipo")).setAsInteger(tipo);
    q.Open();
    linhasLayout_.clear();
    for (; !q.Eof(); q.Next())
        linhasLayout_ << LinhaLayout{static_cast<int>(q.FieldByName(QStringLiteral("ordem")).AsInteger()),
                                     q.FieldByName(QStringLiteral("nome_campo")).AsString(),
                                     static_cast<int>(q.FieldByName(QStringLiteral("posicao")).AsInteger()),
                                     static_cast<int>(q.FieldByName(QStringLiteral("tamanho")).AsInteger()),
                                     q.FieldByName(QStringLiteral("descricao")).AsString()};
    // These two describe what linhasLayout_ holds and must change together with it, or the test at
    // the top would return the wrong rows.
    tipoLayoutLido_ = id;
    tipoLidoIndice_ = tipo;
}

// Finds the slip entry of the row's bank, or null when no row is open or the bank has none. Bank
// 237 needs the layout too: "CNAB 240" gives 1 and selects edtCodBarBradesco, anything else gives
// 0 and selects ed_Codigo_Barra. Other banks use -1 whatever the layout says.
const EntradaBanco* TF_Titulo_Pagar_Detalhe_Modalidade::entradaBanco() const
{
    if (!MainTable || !MainTable->Active())
        return nullptr;
    const qint64 banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger();
    const int cnab240 = banco == 237 ? (leiaute_pagfor == QLatin1String("CNAB 240") ? 1 : 0) : -1;
    for (const EntradaBanco& e : kEntradas)
        if (e.banco == banco && e.cnab240 == cnab240)
            return &e;
    return nullptr;
}

// Null when the bank has no slip entry, so callers that have not checked entradaBanco must test
// the result.
QTableWidget* TF_Titulo_Pagar_Detalhe_Modalidade::gridAtual() const
{
    const EntradaBanco* e = entradaBanco();
    return e ? findChild<QTableWidget*>(QLatin1String(e->grid)) : nullptr;
}

// A group with nothing chosen reports an index below zero, which is raised to 0, the bar code.
int TF_Titulo_Pagar_Detalhe_Modalidade::tipoLayout(const EntradaBanco& e) const
{
    return std::max(0, findChild<cg::DBRadioGroup*>(QLatin1String(e.layout))->ItemIndex());
}

// Rebuilds the grid from the layout and the values now in the row. It only reads the row, so it
// also works on a locked one. A row without a code type leaves the former grid standing. Grid row
// and CamposGrid index must stay equal, since the write-back finds its entry by the row number.
void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto()
{
    const EntradaBanco* e = entradaBanco();
    if (!e || MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).IsNull())
        return;
    leLayout(tipoLayout(*e));
    CamposGrid = MontaCamposGrid(linhasLayout_, *MainTable);
    QTableWidget* grid = gridAtual();
    // Filling the cells would otherwise raise itemChanged and write each value straight back into
    // the row.
    const QSignalBlocker bloqueio(grid);
    grid->setRowCount(static_cast<int>(CamposGrid.size()));
    for (int i = 0; i < CamposGrid.size(); ++i) {
        auto* descricao = new QTableWidgetItem(CamposGrid[i].descricaoCampo);
        // Only the value column can be edited; the description comes from the layout.
        descricao->setFlags(descricao->flags() & ~Qt::ItemIsEditable);
        grid->setItem(i, 0, descricao);
        grid->setItem(i, 1, new QTableWidgetItem(CamposGrid[i].valorCampo));
    }
}

// Writes slip fields from CamposGrid to the modality row, either all of them or just the grid's
// current one. With all of them, the first refusal stops the loop, and the fields before it stay
// written.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos)
{
    if (!editando() || Bloqueada() || CamposGrid.isEmpty())
        return;
    if (todosCampos) {
        for (const CampoGrid& c : CamposGrid)
            if (auto r = SetaValorCampoGrid(*MainTable, c))
                MostraRecusa(*r, this);
        return;
    }
    QTableWidget* grid = gridAtual();
    // With no current row in the grid, or no grid, the first entry is used.
    const int linha = grid && grid->currentRow() >= 0 ? grid->currentRow() : 0;
    if (linha < CamposGrid.size())
        if (auto r = SetaValorCampoGrid(*MainTable, CamposGrid[linha]))
            MostraRecusa(*r, this);
}

// Splits the code in the current bank's edit into the row's columns. An empty entry or a lone "!"
// counts as nothing entered.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    const EntradaBanco* e = entradaBanco();
    if (!e || Bloqueada() || !editando())
        return;
    const QString entrada = findChild<QLineEdit*>(QLatin1String(e->edit))->text();
    if (entrada.isEmpty() || entrada == QLatin1String("!"))
        return;
    // The split reads linhasLayout_, so the layout matching the chosen entry kind has to be loaded
    // first.
    leLayout(tipoLayout(*e));
    const std::optional<Recusa> r = DesmembraCodBarraBoleto(*MainTable, linhasLayout_, entrada);
    // The grid is rebuilt before a refusal is shown, so it agrees with the row even when the split
    // was refused.
    MontaGridCamposBoleto();
    if (r)
        MostraRecusa(*r, this);
}

// Checks a slip entry as its edit is left. The payee bank is demanded first, before the launch
// form is looked at; then only the listed forms have their code verified. A valid typed line is
// split at once, while a bar code is split when Enter is pressed.
void TF_Titulo_Pagar_Detalhe_Modalidade::SaiCodBarBoleto(const EntradaBanco& e)
{
    auto* edit = findChild<QLineEdit*>(QLatin1String(e.edit));
    const QString entrada = edit->text();
    if (Bloqueada())
        return;
    if (e.bancoFornecedor && !entrada.isEmpty())
        if (auto* banco = findChild<QLineEdit*>(QLatin1String(e.bancoFornecedor)); banco->text().trimmed().isEmpty()) {
            // The focus is moved before the refusal, because nothing after MostraRecusa runs.
            banco->setFocus();
            MostraRecusa(Recusa(cg::Refusal{cg::MessageKind::Warning, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"),
                                            {}, QStringLiteral(".:: Advertência ::.")}),
                         this);
        }
    const QString forma = texto("MODALIDADE_PAGAMENTO");
    // For HSBC only "31" is listed, so the same entry under form "30" is left without a check.
    const bool checada = std::any_of(e.formas.begin(), e.formas.end(), [&forma](const char* f) { return forma == QLatin1String(f); });
    if (entrada.isEmpty() || !checada)
        return;
    const auto tipo = tipoLayout(e) == 1 ? TipoEntradaBoleto::LinhaDigitavel : TipoEntradaBoleto::CodigoBarra;
    const EntradaBoleto v = VerificaEntradaBoleto(entrada, tipo);
    if (v.recusa) {
        edit->setFocus();
        MostraRecusa(*v.recusa, this);
    }
    // Only Santander stores the verified bar code here; the value comes from the check and not
    // from the text typed.
    if (e.banco == 33 && editando())
        MainTable->FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setAsString(v.codigoBarra);
    if (tipo == TipoEntradaBoleto::LinhaDigitavel)
        SetarCodBarraBoleto();
}

// Position 5 is the entry of bank 341. Inserting a row ahead of it in kEntradas would make this
// check another bank's edit.
void TF_Titulo_Pagar_Detalhe_Modalidade::edtCodBarItauExit() { SaiCodBarBoleto(kEntradas[5]); }

// Gathers the reactions that need raw events: plain captions when a page is shown, filtered typing
// in PIX key boxes, the two pick-only lists, and Enter or focus loss in the slip edits. Returning
// true swallows the event; the other cases go on to the base class, so the control still handles
// the key or focus change itself.
bool TF_Titulo_Pagar_Detalhe_Modalidade::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        for (const FonteSimples& f : kFonteSimples)
            if (watched->objectName() == QLatin1String(f.pagina))
                for (const char* g : f.grupos) {
                    auto* grupo = findChild<QWidget*>(QLatin1String(g));
                    QFont fonte = grupo->font();
                    fonte.setBold(false);
                    fonte.setItalic(false);
                    fonte.setUnderline(false);
                    fonte.setStrikeOut(false);
                    grupo->setFont(fonte);
                }
    // A PIX key box takes what its key type allows, a telephone completed with the country code.
    if (event->type() == QEvent::KeyPress)
        for (const ChavePixAba& c : chavesPix()) {
            if (watched != c.memo)
                continue;
            auto* tecla = static_cast<QKeyEvent*>(event);
            // Backspace is turned into a character so the rule can treat deletion like typing.
            // Keys without a printable character, such as the arrows, leave the loop and keep
            // their usual effect.
            const QChar ch = tecla->key() == Qt::Key_Backspace ? QChar(u'\b') : (tecla->text().isEmpty() ? QChar() : tecla->text().at(0));
            if (ch.isNull() || (!ch.isPrint() && ch != u'\b'))
                break;
            // The rule gets the full text and the cursor position and returns both anew, so one
            // key may add or remove several characters.
            const TextoChave t = TeclaChavePix(c.memo->toPlainText(), c.memo->textCursor().position(), ch, c.tipo->Value().toString());
            c.memo->setPlainText(t.texto);
            QTextCursor cursor = c.memo->textCursor();
            // Replacing the text sends the cursor back to the start, so it is put in place again.
            // The position is capped at the length: 12 in a text of 11 characters becomes 11.
            cursor.setPosition(static_cast<int>(std::min<qsizetype>(t.cursor, t.texto.size())));
            c.memo->setTextCursor(cursor);
            // The character is already in the new text; letting the event through would insert it
            // again.
            return true;
        }
    // The older Bradesco and HSBC drop-downs change only by a pick from the list.
    if ((watched == Bradesco.DBComboBox1 || watched == HSBC.DBComboBox2) && event->type() == QEvent::KeyPress)
        return true;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut)
        for (const EntradaBanco& e : kEntradas) {
            if (watched->objectName() != QLatin1String(e.edit))
                continue;
            if (event->type() == QEvent::FocusOut) {
                // The reference to e stays valid because it points into the static table.
                cg::guarded([this, &e] { SaiCodBarBoleto(e); });
                break;
            }
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            QString t = static_cast<QLineEdit*>(watched)->text();
            // For Citibank an entry of blanks alone is thereby treated as empty, and Enter does
            // nothing.
            if (e.banco == 745)
                t = t.trimmed();
            if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !t.isEmpty() && t != QLatin1String("!"))
                cg::guarded([this] { SetarCodBarraBoleto(); });
            break;
        }
    return TF_DetailGrid2::eventFilter(watched, event);
}

// Gives the bank's default slip code type, or 0 when none is marked. The query sets no order, so
// the caller should count on one default per bank.
int TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(qint64 banco)
{
    cg::Query q;
    q.setDatabase(&MainTable->database());
    q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ id_tipo_codbar FROM torva_fin.tipo_codbar"
                                   " WHERE codigo_banco = :banco AND codigo_barra_padrao = 1"));
    q.ParamByName(QStringLiteral("banco")).setAsFloat(static_cast<double>(banco));
    q.Open();
    return q.Eof() ? 0 : static_cast<int>(q.Fields(0).AsInteger());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreCadastroBancos() { MostraCadastroBancos(this); }

void TF_Titulo_Pagar_Detalhe_Modalidade::cadBancoClick() { MostraCadastroBancos(this); }

// Saves the row through GravaModalidade, which gets the grid values and two callbacks. A refusal
// ends the method inside MostraRecusa, so OnCommitted is reached only after a successful save.
void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    // Comes first, so that what leaving a control does to the row happens before state and rights
    // are examined.
    ExecutaOnExit();
    if (!MainTable)
        return;
    const bool novo = MainTable->State() == cg::dsInsert;
    // A new row is measured against the insert right and a stored one against the update right; a
    // row that is merely being viewed needs neither here.
    if (editando() && (novo ? NO_Insert : NO_Update))
        RecusaSemPermissao(this);
    EstadoGravacao estado;
    estado.devolucao = Contexto.utiliza_devolucao != 0;
    estado.grid = CamposGrid;
    AcoesGravacao acoes;
    // Adapts the check's own result type to the Recusa expected by the save; an empty optional
    // means no objection.
    acoes.verificaLinha = [](cg::Query& q) -> std::optional<Recusa> {
        if (auto r = VerificaModalidadeDoTitulo(q))
            return Recusa(*r);
        return std::nullopt;
    };
    // The callback may be unset, hence the test before the call.
    acoes.aoGravar = [this] {
        if (OnCommit)
            OnCommit(false);
    };
    if (auto r = GravaModalidade(*MainTable, estado, acoes)) {
        // A refusal can name the control at fault. It takes the focus only if it is enabled and
        // visible, so one on a hidden page is passed over.
        if (!r->focus.isEmpty())
            if (auto* w = findChild<QWidget*>(r->focus); w && w->isEnabled() && w->isVisible())
                w->setFocus();
        MostraRecusa(*r, this);
    }
    if (OnCommitted)
        OnCommitted();
}

// The window closes only if Grava returns; after a refusal it stays open with the entry intact.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick()
{
    Grava();
    Close();
}

// A locked row is cancelled without a question and leaves canClose as it came in, while an open
// one leaves the decision to the base class.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormClose(bool& canClose)
{
    if (Bloqueada()) {
        // Nothing of a locked showing is kept, and nothing is asked.
        if (editando())
            MainTable->Cancel();
    } else {
        TF_DetailGrid2::FormClose(canClose);
    }
    // The port is closed only when the window really goes, so the reader keeps working if the
    // close is called off.
    if (canClose)
        LeitorCodBar->Porta().close();
}
