/*
 * Runs the record window of one purchase order: it shows the row, applies the core's rules to the
 * controls and saves the row together with the datasets of its pages. The constructor creates the
 * queries, connects the fields and gathers the reads that FormShow sends ahead of its numbered
 * steps. Pages plug in through function hooks, which may be empty. Status actions pass through
 * executa and saves through comOrdemAtual; when the list may have lost the order, mantemOrdem
 * moves MainTable to a private query, so idOrdem, not the list's current row, identifies the
 * order.
 */
#include "purchase_orders/U_OrdemCompraDetalhe.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraGravacao.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include "framework/dialogs/C_PesquisaGlobal.h"
#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "platform/ui/DataControls.h"
#include "purchase_orders/core/U_OrdemCompraRecebimento.h"
#include "platform/ui/DialogQuestions.h"
#include "purchase_orders/U_OrdemCompraContratosJanela.h"
#include "purchase_orders/U_OrdemCompraAdiantamentosJanela.h"
#include "purchase_orders/U_OrdemCompraMonitoramentoJanela.h"
#include "purchase_orders/core/U_OrdemCompraContratos.h"
#include "purchase_orders/core/U_OrdemCompraPesos.h"
#include "platform/db/RoundTrips.h"
#include "framework/routines/U_RotinasBanco.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QAction>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>

// A QPointer becomes null when the window is destroyed, so the two functions below answer false
// without a window instead of reading freed memory.
QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

bool AtualizandoSituacaoOrdem() { return F_OrdemCompraDetalhe && F_OrdemCompraDetalhe->v_atualizando_situacao; }

bool ModificandoOrdem() { return F_OrdemCompraDetalhe && F_OrdemCompraDetalhe->v_modifica; }

namespace {

// Turns a missing modification number into 0, so that callers can test for a modification with a
// plain comparison against 0.
double modificacaoDe(cg::Query& m)
{
    const cg::Field& f = m.FieldByName(QStringLiteral("ID_MODIFICA_OC"));
    return f.IsNull() ? 0 : f.AsFloat();
}

bool emEdicao(const cg::Query& m) { return m.State() == cg::dsEdit || m.State() == cg::dsInsert; }

// The round trips the opening's reads take at most: a read that needs the answer of one that needs
// the answer of another goes in the third; whatever is deeper the steps read for themselves.
constexpr int kViagensAbertura = 3;


// Applies what the rules say of each control the window holds; the glyphs are the pictures of the
// list the window belongs to.
void aplicaControles(TF_OrdemCompraDetalhe* janela, const ControlesOrdemDetalhe& controles)
{
    controles.paraCada([janela](const QString& nome, const EstadoControle& estado) {
        // Only the controls the window has so far; the others are listed in ControlesNomeadosOrdem.
        if (auto* w = janela->findChild<QWidget*>(nome))
            AplicaEstadoControle(w, estado, janela->imagem, true); // the glyph beside the caption
    });
}

} // namespace

// Sources and queries are made and named before setupFormPart creates the controls; grid columns
// and radio items can be set only after it. The list's query is kept twice: MainTable may later
// point to a private record, while lista_ goes on naming the list's own query, which FormClose and
// the destructor need to give it back.
TF_OrdemCompraDetalhe::TF_OrdemCompraDetalhe(cg::Query& mainTable, QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("TF_OrdemCompraDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe das Ordens de Compra de Matéria Prima"));
    MainTable = &mainTable;
    DS_MainTable = new cg::DataSource(this, &mainTable);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    // The grids' sources; the pages that fill them give them their queries.
    for (auto [fonte, nome] : {std::pair{&DS_Recebimento, "DS_Recebimento"}, std::pair{&DS_GadoRecebido, "DS_GadoRecebido"},
                               std::pair{&DS_Indice, "DS_Indice"}, std::pair{&DS_ContratoHedge, "DS_ContratoHedge"},
                               std::pair{&DS_OrdemCompraMonitoramento, "DS_OrdemCompraMonitoramento"},
                               std::pair{&DS_Monitoramento, "DS_Monitoramento"}}) {
        *fonte = new cg::DataSource(this);
        (*fonte)->setObjectName(QLatin1String(nome));
    }
    // The advances and bank-accounts pages' sources; AdiantamentosJanela gives them their queries.
    for (const char* nome : {"DS_Adiantamento", "DS_Total_Adiantamento", "DS_AcertoContasBancarias"})
        (new cg::DataSource(this))->setObjectName(QLatin1String(nome));
    Q_Recebimento = ConsultaOrdemCompra(this, QStringLiteral("Q_Recebimento"), SqlRecebimentosOrdem());
    Q_GadoRecebido = ConsultaOrdemCompra(this, QStringLiteral("Q_GadoRecebido"), SqlGadoRecebido());
    Q_EspecieGado = ConsultaOrdemCompra(this, QStringLiteral("Q_EspecieGado"), SqlEspecieGadoOrdem());
    Q_Entidade = ConsultaOrdemCompra(this, QStringLiteral("Q_Entidade"), SqlEntidade());
    cg::setupFormPart<Ui_TF_OrdemCompraDetalhe>(this);
    DS_Recebimento->setDataSet(Q_Recebimento);
    DS_GadoRecebido->setDataSet(Q_GadoRecebido);
    lista_ = &mainTable;
    grdRecebimento->setColumns({{.fieldName = QStringLiteral("Número"), .caption = QStringLiteral("Número"), .width = 70},
                                {.fieldName = QStringLiteral("Data"), .caption = QStringLiteral("Data"), .width = 80},
                                {.fieldName = QStringLiteral("Procedencia"), .caption = QStringLiteral("Procedência"), .width = 200},
                                {.fieldName = QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"), .caption = QStringLiteral("Nome"), .width = 160},
                                {.fieldName = QStringLiteral("PLACA_CAMINHAO"), .caption = QStringLiteral("Placa"), .width = 70},
                                {.fieldName = QStringLiteral("Conferente"), .caption = QStringLiteral("Conferente"), .width = 120},
                                {.fieldName = QStringLiteral("QUANTIDADE"), .caption = QStringLiteral("Quantidade"), .width = 80}});
    grdGadoRecebido->setColumns({{.fieldName = QStringLiteral("Código"), .caption = QStringLiteral("Código"), .width = 60},
                                 {.fieldName = QStringLiteral("Espécie Gado"), .caption = QStringLiteral("Espécie Gado"), .width = 160},
                                 {.fieldName = QStringLiteral("Quantidade"), .caption = QStringLiteral("Quantidade"), .width = 80}});
    cxDBRadioGroup1->setItems({QStringLiteral("Próprio"), QStringLiteral("Terceiros")}, {QStringLiteral("P"), QStringLiteral("T")});
    // Position and stored value run in opposite directions: Peso Vivo is item 1 but stores 0. Code
    // that asks for ItemIndex() == 1 therefore means live weight, and must not be changed to
    // compare the stored value with 1.
    cxDBRadioGroupNegociacao->setItems({QStringLiteral("Peso de Carcaça (Morto)"), QStringLiteral("Peso Vivo")},
                                       {QStringLiteral("1"), QStringLiteral("0")});
    AdrockDBRadioGroup1->setItems({QStringLiteral("Comprador"), QStringLiteral("Produtor")}, {QStringLiteral("C"), QStringLiteral("P")});
    for (cg::DBRadioGroup* g : {cxDBRadioGroup1, cxDBRadioGroupNegociacao, AdrockDBRadioGroup1})
        if (auto* linha = qobject_cast<QBoxLayout*>(g->layout()))
            linha->setDirection(QBoxLayout::LeftToRight);
    // Stays hidden until posicionaBotaoCartao makes room for it on the toolbar.
    bVisualizarCartaoAssinatura->setVisible(false);
    FirstTabField = DBEdit1;
    resize(1100, 720);
    // The order's share of the daily purchase authority follows the written row, in the save's
    // transaction.
    OnCommit = [this](bool exclusao) {
        // A deletion and a save without the flag do nothing here. The flag is lowered before the
        // call, and aposGravacao in contextoAcao uses the same flag, so one request leads to one
        // reprocessing whichever of the two comes first.
        if (exclusao || !v_reprocessar_saldo)
            return;
        v_reprocessar_saldo = false;
        ReprocessaSaldoOrdem(MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat(), NumeroOrdem(*MainTable));
    };
    // Datasets saved with the order are applied inside its transaction and forgotten after it.
    OnCommit = [this, reprocessa = OnCommit](bool exclusao) {
        // The capture took a copy of the handler assigned just above before this assignment
        // replaced it. Without this call the balance step would be lost. The order is balance
        // first, then the satellite datasets.
        reprocessa(exclusao);
        if (exclusao)
            return;
        // ApplyUpdates writes inside the transaction but the caches are kept until OnCommitted. If
        // the transaction fails, the pending changes are still there for another attempt. Queries
        // already destroyed or not open are skipped.
        for (const QPointer<cg::Query>& q : satelites_)
            if (q && q->Active())
                q->ApplyUpdates();
    };
    OnCommitted = [this] {
        for (const QPointer<cg::Query>& q : satelites_)
            if (q && q->Active())
                q->CommitUpdates();
    };
    ligaCampos();
    ligaLeiturasAbertura();
    ligaContratos();
    // The record is handed over as a function, not as a reference, so it is asked for at each use
    // and can follow a change of MainTable.
    adiantamentos = new AdiantamentosJanela(*this, *this, [this]() -> cg::Query& { return registro(); });
    Ativa_Adiantamento = [this] { adiantamentos->Ativa_Adiantamento(); };
    abreContasBancarias = [this] { adiantamentos->abreContasBancarias(); };
    leiturasAbertura.push_back([this] {
        // The read goes through a copy, so the page's own query stays as it is until its step
        // opens it.
        cg::OpenCopy(*adiantamentos->Q_AcertoContasBancarias, [this](cg::Query& c) {
            c.ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(NumeroOrdem(*MainTable)));
        });
    });
    ligaMonitoramento();
    lotes = CriaPaginaLotes(*this);
    // The lots' live-weight negotiation, which its step reads when the parameters show its page.
    leiturasAbertura.push_back([this] {
        // The parameters are themselves one of the reads sent ahead, so the negotiation rows go
        // out a round trip later than the answer they depend on. A page for which the rules give
        // no visibility counts as hidden and is not read.
        const EntradaExibicaoOrdem e = LeEntradaExibicaoOrdem(*MainTable, MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat());
        auto* negociacao = findChild<cg::Query*>(QStringLiteral("Q_LoteAbateNegociacao"));
        if (negociacao && ExibicaoDaOrdem(e).visivel(QStringLiteral("TabPesoVivoLote")).value_or(false))
            cg::OpenCopy(*negociacao, [this](cg::Query& q) {
                q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA")).setAsFloat(double(idOrdem));
            });
    });
    romaneio = CriaRomaneioJanela(*this);
    // The opener is a replaceable function that visualizaCartaoAssinatura passes to the core; its
    // result says whether the desktop accepted the file.
    abreCartao = [](const QString& arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    // The status buttons show their glyph beside the caption, as in the list.
    for (QToolButton* b : {SpeedButton25, SpeedButton28, SpeedButton38}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
    }
    cg::on(SpeedButton25, &QToolButton::clicked, this, [this] { SpeedButton25Click(); });
    cg::on(SpeedButton28, &QToolButton::clicked, this, [this] { SpeedButton28Click(); });
    cg::on(SpeedButton38, &QToolButton::clicked, this, [this] { SpeedButton38Click(); });
    cg::on(btnModificar, &QToolButton::clicked, this, [this] { btnModificarClick(); });
}

TF_OrdemCompraDetalhe::~TF_OrdemCompraDetalhe()
{
    // A window freed without its close (a status action's window) leaves the server's flag as it
    // found it.
    if (gerandoRegistros) {
        // An exception leaving a destructor would end the program, so a failed call to the server
        // is reported here and goes no further.
        try {
            geraRegistros(false);
        } catch (const std::exception& e) {
            cg::reportError(e);
        }
    }
    // The data source has to let go of the private record before the members are destroyed,
    // otherwise it would point to a freed query.
    if (ordemPropria_)
        DS_MainTable->setDataSet(lista_);
}

QString TF_OrdemCompraDetalhe::situacao_ordem_compra(double v_id_ordem_comrpa)
{
    // The leading :: picks the core's function of the same name; without it the method would call
    // itself without end. The same holds for the other thin wrappers in this class.
    return ::situacao_ordem_compra(v_id_ordem_comrpa);
}

// ---- Status operations -------------------------------------------------------------------------

ContextoAcaoOrdem TF_OrdemCompraDetalhe::contextoAcao(cg::Questions& perguntas, DocumentosOrdemCompra* documentos)
{
    // The context refers to objects of the caller, so `perguntas` and `documentos` must live
    // longer than the context; the callers declare them first. `documentos` may be null, and here
    // only Fechar passes any. The two functions set below let the core call back into the window
    // in the middle of an action.
    ContextoAcaoOrdem c{perguntas, codigoEmpresaLinha, documentos};
    c.postaEdicoesLotes = postaEdicoesLotes;
    // A modification that closes an approved order again writes the row as a save would: the save
    // checks run on the record with the status it will have. They tell the user themselves.
    c.verificaGravacao = [this](qint64 id) -> std::optional<cg::Refusal> {
        cg::Query& m = *MainTable;
        if (!emEdicao(m))
            m.Edit();
        m.FieldByName(kSituacaoOrdem).setAsString(QStringLiteral("FE"));
        // The modification number is read from the table and not from the row, so that the checks
        // run by Post see the number stored at this point of the action.
        m.FieldByName(QStringLiteral("ID_MODIFICA_OC"))
            .setValue(BuscaValor(QStringLiteral("torva_pec.ordem_compra_gado"), QStringLiteral("id_modifica_oc"),
                                 QStringLiteral("id_ordem_compra_gado"), {}, double(id)));
        v_modifica = true; // the checks see the modification in progress
        try {
            m.Post();
        } catch (const cg::Abort&) {
            // The checks have already told the user why, so this refusal carries no text;
            // returning it is what stops the action.
            return cg::Refusal::error({});
        }
        return std::nullopt;
    };
    c.aposGravacao = [this](qint64 id) {
        // The counterpart of OnCommit for writes made by a status action, which do not pass
        // through the window's own save. It takes the order's number from the action instead of
        // the current row.
        if (!v_reprocessar_saldo)
            return;
        v_reprocessar_saldo = false;
        ReprocessaSaldoOrdem(MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat(), double(id));
    };
    return c;
}

bool TF_OrdemCompraDetalhe::Fechar(cg::Query& M_Table)
{
    PerguntasOrdemCompra perguntas(this);
    DocumentosOrdemCompra documentos = DocumentosOrdemCompraRelatorio();
    ContextoAcaoOrdem c = contextoAcao(perguntas, &documentos);
    return executa(M_Table, c, FecharOrdemCompra);
}

bool TF_OrdemCompraDetalhe::Cancelar(cg::Query& M_Table)
{
    PerguntasOrdemCompra perguntas(this);
    ContextoAcaoOrdem c = contextoAcao(perguntas, nullptr);
    return executa(M_Table, c, [](qint64 id, SituacaoOrdemCompra vista, ContextoAcaoOrdem& c) {
        // Adapts the core's function, which takes one argument more, to the form executa expects.
        return CancelarOrdemCompra(id, vista, c, false);
    });
}

bool TF_OrdemCompraDetalhe::Calcular(cg::Query& M_Table)
{
    PerguntasOrdemCompra perguntas(this);
    ContextoAcaoOrdem c = contextoAcao(perguntas, nullptr);
    return executa(M_Table, c, CalcularOrdemCompra);
}

bool TF_OrdemCompraDetalhe::Aprovar(cg::Query& M_Table)
{
    PerguntasOrdemCompra perguntas(this);
    ContextoAcaoOrdem c = contextoAcao(perguntas, nullptr);
    return executa(M_Table, c, AprovarOrdemCompra);
}

// Returns true or does not return at all: a refusal is shown first, and any other result that is
// not a completed check, such as a question answered No, aborts without a message. Callers need
// not test for false.
bool TF_OrdemCompraDetalhe::validaAlteracaoNegociacao()
{
    PerguntasOrdemCompra perguntas(this);
    const ResultadoAcao r = ValidaAlteracaoNegociacao(ordemDaJanela(*MainTable), perguntas);
    if (r.recusa)
        cg::showRefusal(*r.recusa, this);
    if (!r.feita())
        throw cg::Abort();
    return true;
}

// idOrdem is set when the window is shown and then wins over the row, because the list may have
// moved to another order or lost this one. While it is still 0, the row's own number counts.
qint64 TF_OrdemCompraDetalhe::ordemDaJanela(cg::Query& m) const
{
    return idOrdem ? idOrdem : qint64(NumeroOrdem(m));
}

SituacaoOrdemCompra TF_OrdemCompraDetalhe::situacaoDaOrdem(cg::Query& m)
{
    const qint64 id = ordemDaJanela(m);
    // The row's status is used only when the row really is this window's order. Otherwise the
    // status is read from the database, and an order that is not found counts as PE.
    if (m.Active() && !m.IsEmpty() && qint64(NumeroOrdem(m)) == id)
        return SituacaoDasLetras(SituacaoOrdem(m));
    const std::optional<OrdemCompra> ordem = LeOrdemCompra(id);
    return ordem ? ordem->situacao : SituacaoOrdemCompra::PE;
}

bool TF_OrdemCompraDetalhe::executa(cg::Query& m, ContextoAcaoOrdem& c, const AcaoOrdem& acao)
{
    // The guard runs on every way out, an exception included, because the action can leave the
    // list without this order. The status passed below is the one the window holds, so the core
    // receives what the user was looking at.
    auto mantem = qScopeGuard([this] { mantemOrdem(); });
    return ExecutaAcaoOrdem(m, ordemDaJanela(m), situacaoDaOrdem(m), this, c, acao);
}

void TF_OrdemCompraDetalhe::gravaPendente(cg::Query& m)
{
    // A record in edit with no changes is not saved. After a save the record goes back into edit,
    // as the window expects; a save that is refused throws, so the action the caller was about to
    // start does not run.
    if (emEdicao(m) && RegistroAlterado(&m)) {
        Grava();
        m.Edit();
    }
}

void TF_OrdemCompraDetalhe::submeteModificacao()
{
    cg::Query& m = *MainTable;
    if (!m.Active() || m.IsEmpty())
        return;
    const double idModifica = modificacaoDe(m);
    const double id = NumeroOrdem(m);
    const double empresa = m.FieldByName(QStringLiteral("Empresa")).AsFloat();
    // v_id_modifica_oc is the number the order had when the window opened. If that was 7, a row
    // still holding 7 sends nothing, a row now holding 9 is submitted, and a row without a
    // modification counts as 0 and is left out.
    const bool submeter = idModifica > 0 && idModifica != v_id_modifica_oc;
    // Independent of the submission: the balance is redone when a modification was made in this
    // window and the company uses the purchase authority, even if the number was already known.
    const bool reprocessar =
        idModifica > 0 && v_modifica && LeParametrosOrdemCompra(empresa).ativaAlcadaCompra == 1;
    if (!submeter && !reprocessar)
        return;
    // Both writes share one transaction, so a failure in the balance also takes back the
    // submission.
    EmTransacaoDaAcao([&] {
        if (submeter) {
            cg::Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            q.SQL().setLines({QStringLiteral("Begin"),
                              QStringLiteral("   torva_pec.pkg_ordem_compra_gado.gera_aprov_modificacao_oc(:id_ordem_compra_gado);"),
                              QStringLiteral("End;")});
            q.ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(id);
            q.ExecSQL();
        }
        if (reprocessar)
            ReprocessaSaldoOrdem(empresa, id);
    }, [] {});
    // Moved on only after the transaction succeeded. A second call then finds nothing new to
    // submit, while a failed one would still find the old number.
    if (submeter)
        v_id_modifica_oc = idModifica;
}

// ---- Window ------------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::liberaDadosPartes(bool libera)
{
    // The parties are locked or released only for companies with order approval switched on; for
    // the others the controls stay as they are.
    if (LeParametrosOrdemCompra(MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat()).aprovacaoOrdemCompra != 1)
        return;
    ControlesOrdemDetalhe c;
    LiberaPartes(c, libera);
    aplicaControles(this, c);
}

EntradaRegrasOrdem TF_OrdemCompraDetalhe::entradaRegras(cg::Query& M_Table)
{
    OrdemParaRegras ordem;
    ordem.idOrdem = double(ordemDaJanela(M_Table));
    ordem.empresa = M_Table.FieldByName(QStringLiteral("Empresa")).AsFloat();
    // Status and number come through the window's own functions, not straight from the row, so the
    // rules stay right when the list stands on another order. The modification number is left
    // unset when the column is null, which the rules can tell apart from a number.
    ordem.situacao = LetrasSituacao(situacaoDaOrdem(M_Table));
    if (!M_Table.FieldByName(QStringLiteral("ID_MODIFICA_OC")).IsNull())
        ordem.idModificaOc = modificacaoDe(M_Table);
    return LeEntradaRegrasOrdem(ordem);
}

void TF_OrdemCompraDetalhe::AtivaBotoes(cg::Query& M_Table) { ativaBotoes(entradaRegras(M_Table)); }

void TF_OrdemCompraDetalhe::ativaBotoes(const EntradaRegrasOrdem& entrada)
{
    // Runs before the rules are applied, so where both touch the same control the rules have the
    // last word.
    if (habilitaMonitoramento)
        habilitaMonitoramento();
    aplicaControles(this, AtivaBotoesDetalhe(entrada));
}

// The order of the steps matters. Later steps use values read by earlier ones and override control
// states they set, so the status lock comes after the button rules and the final choice of pages
// comes near the end. Queries are opened here directly because the page handlers are held back
// while exibindo_ is true.
void TF_OrdemCompraDetalhe::FormShow()
{
    cg::Query& m = *MainTable;
    consultasPorPasso.fill(0);
    quint64 marca = cg::RoundTripsAll();
    // Books the database round trips since the last mark on step n. With the mark at 40 and the
    // counter at 43, step n gains 3 and the mark moves to 43. Step numbers go up to 29, so the
    // array needs at least 30 places.
    const auto passo = [&](int n) {
        const quint64 agora = cg::RoundTripsAll();
        consultasPorPasso[size_t(n)] += agora - marca;
        marca = agora;
    };
    const auto corre = [](const std::function<void()>& gancho) {
        if (gancho)
            gancho();
    };
    // A new order gets the connection's user as its buyer while the buyer panel is on (its own flag:
    // the panel is on as designed until the parameters say otherwise).
    if (m.State() == cg::dsInsert && !Panel5->isHidden())
        PreencheComprador(m);
    // The show's own page changes are not the user's: their handlers stay out of it.
    exibindo_ = true;
    // The guard lowers the flag even when a step throws; otherwise later page changes by the user
    // would be ignored.
    auto fimExibicao = qScopeGuard([this] { exibindo_ = false; });
    idOrdem = m.Active() && !m.IsEmpty() ? qint64(NumeroOrdem(m)) : 0;
    const double id = double(idOrdem);
    const double empresa = m.FieldByName(QStringLiteral("Empresa")).AsFloat();

    // The steps' reads go ahead, together: those the order row gives in the first round trip,
    // those that need one of their answers in the next, and so on; the steps then read from there.
    cg::ReadsAhead adiante;
    // All readers run again on each turn: one whose answer has arrived gets past it and asks for
    // what depends on it. The approver check, for instance, needs the company's parameters and the
    // database user, so these go in the first trip and the check itself in the second. The loop
    // ends early once there is nothing left to send. `adiante` must live until the end of the
    // method, since the steps take their answers from it.
    for (int viagem = 0; viagem < kViagensAbertura; ++viagem) {
        for (const std::function<void()>& leitura : leiturasAbertura)
            adiante.collect(leitura);
        if (!adiante.send())
            break;
    }
    passo(0);

    // 1, 2. A stored status that differs from the list's row is taken before anything, as the
    // server holds it: there is nothing to write back.
    v_modifica = false;
    passo(1);
    if (m.State() == cg::dsEdit) {
        // Other code sees this through AtualizandoSituacaoOrdem. The guard lowers it even if the
        // read fails. An order in insert skips the block, as it has no stored status to compare.
        v_atualizando_situacao = true;
        auto volta = qScopeGuard([this] { v_atualizando_situacao = false; });
        const QString guardada = situacao_ordem_compra(id);
        if (SituacaoOrdem(m) != guardada)
            TomaComoGravado(m, {{kSituacaoOrdem, guardada}});
    }
    passo(2);
    // 3, 4.
    quantidade_inicial = 0;
    vLiberandoFaturamento = false;
    if (AdrockDBRadioGroup1->isEnabled())
        escolheTipoFrete();
    pnlResponsavelAbate->setVisible(m.FieldByName(QStringLiteral("TIPO_ABATE")).AsString() == QLatin1String("T"));
    v_aliquota_funrural = 0;
    // Kept as the starting point for submeteModificacao, which submits only a number different
    // from this one.
    v_id_modifica_oc = modificacaoDe(m);
    passo(4);
    // 5, 8. The purchasing parameters, the configuration and the user's employee row, at once.
    parametros = LeEntradaExibicaoOrdem(m, empresa);
    gera_faturamento_ordem_compra = parametros.geraFaturamentoOrdemCompra;
    passo(5);
    // 6.
    vAssessorAnterior = int(m.FieldByName(QStringLiteral("Código Assessor")).AsInteger());
    corre(atualizaComissaoItens);
    passo(6);
    // 7. The switches of the table are applied from here on, between the openings.
    const ExibicaoOrdem exibicao = ExibicaoDaOrdem(parametros);
    // 9.
    tiposEntidade = LeTiposEntidade();
    // Marks the types as read, so that tipos() does not fetch them again at the first field exit.
    tiposLidos_ = true;
    corre(abreFormaPagamento);
    corre(AtivaQuery);
    Q_EspecieGado->Close();
    Q_EspecieGado->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id);
    Q_EspecieGado->Open();
    corre(abreEspecieGadoPauta);
    passo(9);
    // 10.
    corre(abreContratoVenda);
    passo(10);
    // 11.
    const EntradaRegrasOrdem entrada = entradaRegras(m);
    // The rule input is read once and used again in steps 15 to 17, so those steps decide on the
    // same state of the order.
    ativaBotoes(entrada);
    passo(11);
    // 12.
    corre(abreLoteAbate);
    passo(12);
    // 13. The list's query already gives the status's description; an order without one gets it.
    if (m.FieldByName(kDescricaoSituacao).IsNull())
        if (const std::optional<QString> d = DescricaoSituacaoExibida(SituacaoOrdem(m)))
            m.FieldByName(kDescricaoSituacao).setAsString(*d);
    passo(13);
    // 14. From here until the window closes the server generates the lot price rows.
    geraRegistros(true);
    passo(14);
    // 15.
    if (gera_faturamento_ordem_compra != 0) {
        // With invoicing from the order switched on, the button rules alone decide. Without it,
        // and only for an existing order, the branches below lock controls according to the
        // slaughter schedule and the settlement.
        ativaBotoes(entrada);
    } else if (m.State() == cg::dsEdit) {
        // An order already on the slaughter schedule keeps its producer, property and slaughter
        // responsible: the edits and their look-up buttons are switched off together, so that F3
        // gives no way round.
        if (VerificaExisteEscalaAbate(id))
            for (QWidget* w : std::initializer_list<QWidget*>{DBEdit2, DBEdit3, SpeedButton9, SpeedButton10,
                                                              DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
                w->setEnabled(false);
        if (entrada.existeAcerto) {
            // A settlement turns the whole window into a display. Everything is disabled first and
            // the exit button given back at once, since the user would otherwise have no button to
            // leave with.
            HabilitaControles(this, false);
            B_Sair->setEnabled(true);
            for (QWidget* w : std::initializer_list<QWidget*>{DBCheckBox2, cxDBRadioGroupNegociacao, DBCheckBox4, SpeedButton3})
                w->setEnabled(false);
            // The pages' pop-up entries (each page makes its own; one not made is skipped), and the
            // payment terms are no longer edited in their grid.
            for (const char* nome : {"Detalhe1", "Detalhe2", "MenuItem7", "Adiciona1", "Adiciona2", "Adiciona4", "Adiciona5",
                                     "Modifica1", "Modifica2", "Modifica4", "Exclui1", "Exclui2", "Exclui4", "Exclui5",
                                     "Detalhes1", "MenuItem12"})
                if (auto* entrada = findChild<QAction*>(QLatin1String(nome)))
                    entrada->setEnabled(false);
            if (auto* termos = findChild<cg::GridView*>(QStringLiteral("view_FormaPagamento")))
                termos->setReadOnly(true);
        }
    }
    passo(15);
    // 16, 17, 18. The status lock of an order under approval control, then the switches.
    digita_funrural_ordem_compra = parametros.digitaFunruralOrdemCompra;
    // Enabled before the lock is applied, so that a rule that locks the freight choice still has
    // the last word.
    AdrockDBRadioGroup1->setEnabled(true);
    ControlesOrdemDetalhe travados;
    TravaExibicao(entrada, travados);
    aplicaControles(this, travados);
    aplicaExibicao(exibicao);
    // Called with false: the state of the link is brought up to date without a message while the
    // window opens.
    if (exibicao.refazVinculoRecebimento)
        habilitaVinculoOrdemRecebimento(false);
    if (exibicao.atualizaAliquotaFunrural)
        atualizaAliquotaFunrural();
    passo(18);
    // 19.
    lblCar->setVisible(true);
    DBTextCar->setVisible(true);
    // The first of the two fields that can take the focus gets it, the buyer before the adviser.
    // isVisibleTo asks whether the field would show once the window does; plain isVisible could
    // still be false at this point.
    if (DBEdit7->isEnabled() && DBEdit7->isVisibleTo(this))
        DBEdit7->setFocus();
    else if (DBEdit1->isEnabled() && DBEdit1->isVisibleTo(this))
        DBEdit1->setFocus();
    passo(19);
    // 20. The owner of the stored order.
    const ResultadoPecuarista dono = VerificaPecuaristaExibicao(m, tipos());
    if (dono.funruralVisivel)
        DBCheckBox4->setVisible(*dono.funruralVisivel);
    if (dono.aviso)
        mostraSaida(dono);
    passo(20);
    // 21.
    if (exibicao.abreTabelaDesconto)
        corre(abreTabelaDesconto);
    // The switches applied in step 18 may have hidden the current tab, so the first tab still
    // visible is chosen.
    for (int i = 0; i < pageControlItens->count(); ++i)
        if (pageControlItens->isTabVisible(i)) {
            pageControlItens->setCurrentIndex(i);
            break;
        }
    habilitaCheckAcerto(id);
    passo(21);
    // 22.
    digita_comissao = MetodoCalculoComissao(m.FieldByName(QStringLiteral("ID_ENTIDADE_ACESSOR")).AsFloat()) == QLatin1String("F");
    DigitaValorComissao();
    passo(22);
    // 23.
    corre(abreContasBancarias);
    habilitaBotoesContaBancaria();
    passo(23);
    // 24.
    mmRoteiro->setPlainText(RoteiroPropriedade(m.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).AsFloat()));
    verificaCartaoAssinatura();
    corre(habilitaMonitoramento);
    passo(24);
    // 25.
    PageControl2->setCurrentWidget(TabSheet2);
    HabilitaNegociacaoMercadoFuturo(m.FieldByName(QStringLiteral("NEGOCIACAO_MERCADO_FUTURO")).AsInteger() == 1);
    corre(habilitaMonitoramento);
    corre(atualizaMonitoramento);
    passo(25);
    // 26.
    pnlTipoAbate->setEnabled(!CarcacaLiberadaEntrada(id));
    DBCheckBoxRastreado->setEnabled(false);
    passo(26);
    // 27.
    PageControl2->setCurrentWidget(TabSheet2);
    PageControl1->setCurrentWidget(TabGeral);
    pgContratos->setCurrentWidget(TabSheet4);
    PageControlPrecosLote->setCurrentWidget(TabSheetPesoMorto);
    // PageControl1Change would load these rows when the user opens the page, but it is held back
    // during the show, so they are opened here if the page is available.
    if (PageControl1->isTabVisible(PageControl1->indexOf(TabPesoVivoLote)))
        corre(abreLoteAbateNegociacao);
    passo(27);
    // 28.
    if (exibicao.abreGuiasIcms)
        corre(abreGuiasIcms);
    corre(habilitaEdicaoAlcadaCompra);
    corre(habilitaBotoesLote);
    if (exibicao.abrePrecosNegociados)
        corre(abrePrecosNegociados);
    corre(exibePrecosContratos);
    passo(28);
    // 29.
    btnLiberarAcerto->setText(TextoLiberacaoAcerto(int(m.FieldByName(QStringLiteral("LIBERADO_PARA_ACERTO")).AsInteger())));
    passo(29);
}

// Inside the payment-terms grid every key goes to the grid: Enter moves to the grid's next cell
// (writing the cell being edited) and never out of the grid; elsewhere Enter moves to the next
// control as on every record window.
bool TF_OrdemCompraDetalhe::FormKeyPress(QKeyEvent* event)
{
    auto* grade = findChild<QWidget*>(QStringLiteral("grd_FormaPagamento"));
    QWidget* foco = QApplication::focusWidget();
    // Without the grid, or with the focus outside it, the base class treats the key. The focus may
    // be on a cell editor inside the grid, hence the test for descendants.
    if (!grade || !foco || (foco != grade && !grade->isAncestorOf(foco)))
        return TF_DetailGrid5::FormKeyPress(event);
    // Enter together with Alt or Ctrl does not count as Enter here and is left to the grid, like
    // the other keys.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (!enter)
        return false;
    // Climbs from the focused widget, which may be a cell editor, up to the grid's container until
    // it meets the view whose column is to move.
    for (QWidget* w = foco; w && w != grade->parentWidget(); w = w->parentWidget())
        if (auto* termos = qobject_cast<cg::GridView*>(w)) {
            cg::moveGridColumn(termos);
            return true;
        }
    // No view was found on the way up: Enter is still taken as handled, so that it does not move
    // the focus out of the grid.
    return true;
}

void TF_OrdemCompraDetalhe::FormClose(bool& canClose)
{
    cg::Query& m = *MainTable;
    // 1, 2.
    if (DBEdit1->isEnabled() && emEdicao(m) && DBEdit1->isVisibleTo(this))
        DBEdit1->setFocus();
    // Closing may save, so it runs under the same protection as a save: if another user changed
    // the order, the abort leaves this method and the steps below do not run. They also do not run
    // when the base class forbids the close.
    comOrdemAtual([&] { TF_DetailGrid5::FormClose(canClose); });
    if (!canClose)
        return;
    // 3. The server stops generating the lot price rows.
    if (gerandoRegistros)
        geraRegistros(false);
    // 4. Price lines whose net weight differs from the live-weight rule are rewritten after the
    // question, all of them, in one transaction.
    {
        cg::DialogQuestions perguntas(this);
        AtualizaPesosDivergentes(ordemDaJanela(m), perguntas);
    }
    // 5. Pending edits of the datasets saved with the order went with the save; the hooks post the
    // rest into their caches.
    if (postaEdicoesPagamento)
        postaEdicoesPagamento();
    if (postaEdicoesLotes)
        postaEdicoesLotes();
    // 6, 7.
    submeteModificacao();
    // 8. The list reads its orders again and stays on the same one; a window that kept its own
    // order gives the list its record back.
    if (ordemPropria_) {
        // The source and MainTable go back to the list before the private record is freed, since
        // both would otherwise point to a destroyed query.
        DS_MainTable->setDataSet(lista_);
        MainTable = lista_;
        ordemPropria_.reset();
    }
    // Comes last, after the submission of a modification, so that the list shows the order as
    // these steps left it.
    RelerOrdem(*lista_);
}

// ---- The order held by key -----------------------------------------------------------------------

void TF_OrdemCompraDetalhe::mantemOrdem()
{
    cg::Query& m = *MainTable;
    // There is nothing to do before the window has been shown, when it already has its own record,
    // or while the current row is still this order. Calling this after each action is therefore
    // cheap and can be repeated.
    if (!idOrdem || ordemPropria_ || (m.Active() && !m.IsEmpty() && qint64(NumeroOrdem(m)) == idOrdem))
        return;
    // The list no longer lists the order (its slaughter date left the list's days): the window goes
    // on with a record of its own, the same statement for that order only, saved the same way.
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(SqlOrdemCompra());
    PreparaAtualizacaoOrdemCompra(atualizacaoPropria_);
    ParametrosListaOrdemCompra(*q, m.FieldByName(QStringLiteral("Empresa")).IsNull() ? codigoEmpresaLinha
                                                                                      : m.FieldByName(QStringLiteral("Empresa")).AsFloat(),
                               0, QDate::currentDate(), QDate::currentDate());
    q->ParamByName(QStringLiteral("ABATE")).setAsFloat(0);
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(idOrdem));
    q->setCachedUpdates(true);
    q->setUpdateObject(&atualizacaoPropria_);
    // The list's handlers are taken over, so that saving from the private record passes the same
    // checks as saving from the list.
    q->BeforePost = lista_->BeforePost;
    q->AfterInsert = lista_->AfterInsert;
    q->Open();
    FormatosOrdemCompra(*q);
    // The order is no longer found at all: the new query is dropped and the window stays on the
    // list's dataset.
    if (q->IsEmpty())
        return;
    // The editing state carries over, so a window that was in edit goes on in edit. The query is
    // handed to ordemPropria_ before MainTable and the source point to it, which keeps it alive as
    // long as they use it.
    if (m.State() == cg::dsEdit || m.State() == cg::dsInsert)
        q->Edit();
    ordemPropria_ = std::move(q);
    MainTable = ordemPropria_.get();
    DS_MainTable->setDataSet(MainTable);
}

// ---- Satellites saved with the order -------------------------------------------------------------

void TF_OrdemCompraDetalhe::gravaComOrdem(cg::Query& satelite) { satelites_.emplace_back(&satelite); }

void TF_OrdemCompraDetalhe::comOrdemAtual(const std::function<void()>& gravacao)
{
    // Only the conflict with another user is handled here; other exceptions pass through
    // unchanged.
    try {
        gravacao();
    } catch (const OrdemAlteradaPorOutroUsuario& e) {
        // Nothing was written: the window shows the order as it now stands, in edit again, then
        // says why.
        cg::Query& m = *MainTable;
        // Rereading can remove the order from the list, and mantemOrdem may then replace the
        // record. The lines after it therefore go through MainTable and not through `m`.
        RelerOrdem(m);
        mantemOrdem();
        if (MainTable->Active() && !MainTable->IsEmpty() && MainTable->State() == cg::dsBrowse)
            MainTable->Edit();
        cg::showMessage(e.message(), cg::MessageKind::Error, QMessageBox::Ok, this);
        // The caller's remaining steps must not run as if the save had worked. The user has
        // already been told, so a silent abort is enough.
        throw cg::Abort();
    }
}

void TF_OrdemCompraDetalhe::Grava() { comOrdemAtual([this] { TF_DetailGrid5::Grava(); }); }

// Satellites that are not in edit or insert have nothing pending and are skipped, as are those
// already destroyed.
void TF_OrdemCompraDetalhe::B_GravaClick()
{
    // Pending term and lot edits go into their caches first; the save applies them inside its
    // transaction (OnCommit), so a failure rolls all of it back and leaves the window in edit.
    for (const QPointer<cg::Query>& q : satelites_)
        if (q && (q->State() == cg::dsEdit || q->State() == cg::dsInsert))
            q->Post();
    comOrdemAtual([this] { TF_DetailGrid5::B_GravaClick(); });
}

void TF_OrdemCompraDetalhe::B_NovoClick()
{
    for (const QPointer<cg::Query>& q : satelites_)
        if (q && (q->State() == cg::dsEdit || q->State() == cg::dsInsert))
            q->Post();
    comOrdemAtual([this] { TF_DetailGrid5::B_NovoClick(); });
    // 2. to 8.
    if (parametros.permissaoOrdemCompraGado)
        PageControl2->setTabVisible(PageControl2->indexOf(TabSheet12), *parametros.permissaoOrdemCompraGado == 1);
    if (liberaDadosNegociacao)
        liberaDadosNegociacao(true);
    {
        // The page is chosen by code, not by the user, so the handler stays out; it could
        // otherwise save or reread in the middle of preparing the new order.
        exibindo_ = true;
        auto fim = qScopeGuard([this] { exibindo_ = false; });
        PageControl2->setCurrentWidget(TabSheet2);
    }
    // The sequence counts: everything is enabled to undo locks left by the order shown before, the
    // button rules then switch off what they must, and finally the entry fields of a new order are
    // enabled whatever the rules said.
    HabilitaControles(this, true);
    AtivaBotoes(*MainTable);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit7, DBEdit1, DBEdit2, DBEDT_ResponsavelAbate, DBEdit3})
        w->setEnabled(true);
    if (DBEdit1->isVisibleTo(this))
        DBEdit1->setFocus();
    if (AdrockDBRadioGroup1->isEnabled())
        escolheTipoFrete();
    for (const auto& gancho : {abreFormaPagamento, abreEspecieGadoPauta, abreContratoVenda, AtivaQuery})
        if (gancho)
            gancho();
}

void TF_OrdemCompraDetalhe::B_SairClick()
{
    // On the lots page the lot grid takes the focus first (its pending edit reaches its field).
    if (PageControl2->currentWidget() == TabSheet12)
        if (auto* grade = findChild<QWidget*>(QStringLiteral("cxGrid2")); grade && grade->isEnabled() && grade->isVisible())
            grade->setFocus();
    TF_DetailGrid5::B_SairClick();
}

void TF_OrdemCompraDetalhe::PageControl1Change()
{
    // Reloads the live-weight negotiation each time its page is opened, so it shows the rows as
    // they are then.
    if (PageControl1->currentWidget() == TabPesoVivoLote && abreLoteAbateNegociacao)
        abreLoteAbateNegociacao();
}

void TF_OrdemCompraDetalhe::PageControl2Change()
{
    cg::Query& m = *MainTable;
    const QWidget* pagina = PageControl2->currentWidget();
    // Runs before any page is handled, so that a lot edit still open reaches its cache before the
    // code below saves or reads.
    if (postaEdicoesLotes)
        postaEdicoesLotes();
    if (pagina == TabSheet2 && AtivaQuery)
        AtivaQuery();
    // The bank accounts take the order's pending edit into the cache first; an order with nothing
    // changed is not posted, since the save checks rewrite the calendar card's text and closing
    // would then ask about changes the user never made.
    if (pagina == tabContaBancaria && emEdicao(m) && RegistroAlterado(&m)) {
        m.Post();
        m.Edit();
    }
    if (pagina == TabSheet9)
        abreRecebimentos(double(ordemDaJanela(m)));
    if (pagina == TabSheet5 && Ativa_Adiantamento)
        Ativa_Adiantamento();
    if (pagina == TabSheet12) {
        // Entering the lots page saves the order and goes back into edit, unless a settlement
        // exists that forbids it. A refused save throws, and the rest of the handler is then
        // skipped.
        if (m.State() == cg::dsEdit && !ExisteAcertoVivo(double(ordemDaJanela(m)))) {
            Grava();
            m.Edit();
        }
        if (aposMudarLotes)
            aposMudarLotes();
        DigitaValorComissao();
        // A permission to change lot prices does not outlast a visit to the page: both flags are
        // lowered on each entry.
        login_alteracao_LoteAbatePreco = false;
        permite_alterar_precos_lote = false;
    }
    pnlTipoAbate->setEnabled(true);
    pnlTipoAbate->setEnabled(!CarcacaLiberadaEntrada(double(ordemDaJanela(m))));
    if (aposMudarPagina)
        aposMudarPagina();
}

// ---- Toolbar -----------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton25Click()
{
    cg::Query& m = *MainTable;
    // An open edit in the payment terms is posted before the order itself is saved and closed.
    if (postaEdicoesPagamento)
        postaEdicoesPagamento();
    gravaPendente(m);
    // The controls and the parties follow the new status only if the order was really closed or
    // reopened. The hook at the end runs also when the action was not done, but not when it threw.
    if (Fechar(m)) {
        AtivaBotoes(m);
        // A pending order's parties may be changed again; a closed one's are locked.
        liberaDadosPartes(situacaoDaOrdem(m) == SituacaoOrdemCompra::PE);
        if (aposAcao)
            aposAcao();
    }
    if (habilitaEdicaoAlcadaCompra)
        habilitaEdicaoAlcadaCompra();
}

void TF_OrdemCompraDetalhe::SpeedButton28Click()
{
    cg::Query& m = *MainTable;
    // Same sequence as closing: save what is pending, act, then refresh the buttons only after a
    // completed action. A refused save ends the handler before the cancellation starts.
    gravaPendente(m);
    if (Cancelar(m)) {
        AtivaBotoes(m);
        if (aposAcao)
            aposAcao();
    }
    if (habilitaEdicaoAlcadaCompra)
        habilitaEdicaoAlcadaCompra();
}

void TF_OrdemCompraDetalhe::SpeedButton38Click()
{
    cg::Query& m = *MainTable;
    // A pending edit is saved first; a refused save ends the action.
    gravaPendente(m);
    bool aprovou = false;
    try {
        aprovou = Aprovar(m);
    } catch (...) {
        // A failed approval may still have reread the order, so the buttons are brought into line
        // before the error goes on to the caller.
        AtivaBotoes(m);
        throw;
    }
    if (!aprovou)
        return;
    AtivaBotoes(m);
    if (aposAcao)
        aposAcao();
    ControlesOrdemDetalhe c;
    // The rule input is read again here, because the approval has just changed the status on which
    // the lock depends.
    TravaResultadoAprovacao(entradaRegras(m), c);
    aplicaControles(this, c);
}

void TF_OrdemCompraDetalhe::btnModificarClick()
{
    cg::Query& m = *MainTable;
    if (RegistroAlterado(&m)) {
        Grava();
        m.Edit();
    }
    PerguntasOrdemCompra perguntas(this);
    ContextoAcaoOrdem c = contextoAcao(perguntas, nullptr);
    ResultadoAcao r;
    try {
        // This action does not pass through executa, so the rereading and mantemOrdem are done by
        // hand, on success and on failure alike.
        r = ModificarOrdemCompra(ordemDaJanela(m), situacaoDaOrdem(m), c);
    } catch (...) {
        RelerOrdem(m);
        mantemOrdem();
        throw;
    }
    RelerOrdem(m);
    mantemOrdem();
    // The checks inside the action raise this flag while they run; here it gets its final value,
    // true only if the modification was carried out. submeteModificacao relies on it when the
    // window closes.
    v_modifica = r.feita();
    if (r.recusa) {
        // The reception's refusal is captioned with the window's caption.
        cg::showMessage(r.recusa->text, r.recusa->kind, QMessageBox::Ok, this,
                        r.recusa->kind == cg::MessageKind::Error && r.recusa->text.startsWith(QStringLiteral("Operação não permitida."))
                            ? windowTitle()
                            : QString());
        return;
    }
    if (!r.feita())
        return;
    if (!emEdicao(m))
        m.Edit();
    AtivaBotoes(m);
    if (aposAcao)
        aposAcao();
}

// ---- Switches, messages and look-ups -------------------------------------------------------------

void TF_OrdemCompraDetalhe::aplicaExibicao(const ExibicaoOrdem& x)
{
    for (const auto& [nome, visivel] : x.visiveis) {
        auto* w = findChild<QWidget*>(nome);
        if (!w)
            continue;
        // A page's flag is its tab's.
        auto* abas = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
        // In a QTabWidget a page sits inside an inner stacked widget, so the tab widget is the
        // parent of its parent. Hiding the page itself would leave its tab in place; the tab's own
        // flag has to be set.
        if (abas && abas->indexOf(w) >= 0)
            abas->setTabVisible(abas->indexOf(w), visivel);
        else
            w->setVisible(visivel);
    }
    // A label of that name is tried first, then a button. Names that the window does not have are
    // passed over, so the rules may list controls that are not there.
    for (const auto& [nome, texto] : x.textos) {
        if (auto* l = findChild<QLabel*>(nome))
            l->setText(texto);
        else if (auto* b = findChild<QAbstractButton*>(nome))
            b->setText(texto);
    }
}

void TF_OrdemCompraDetalhe::mostraSaida(const SaidaCampo& saida)
{
    // Messages come first, earlier ones before the main one, then the focus, and the abort last:
    // the user has read the reason and stands in the right field when the caller is stopped.
    for (const cg::Refusal& antes : saida.avisosAnteriores)
        cg::showMessage(antes.text, antes.kind, QMessageBox::Ok, this, antes.caption);
    if (saida.aviso && !saida.aviso->text.isEmpty())
        cg::showMessage(saida.aviso->text, saida.aviso->kind, QMessageBox::Ok, this, saida.aviso->caption);
    // The focus is moved even if the notice has no text, but only to a control that can take it.
    if (saida.aviso && !saida.aviso->focus.isEmpty())
        if (auto* w = findChild<QWidget*>(saida.aviso->focus); w && w->isEnabled() && w->isVisibleTo(this))
            w->setFocus();
    if (saida.aborta)
        throw cg::Abort();
}

void TF_OrdemCompraDetalhe::pesquisa(QWidget* campo, const QString& nomeCampo, const QVariant& escolhido,
                                     const std::function<void()>& saida)
{
    // Nothing chosen changes nothing: neither the focus nor the record moves.
    if (escolhido.isNull())
        return;
    // The focus must arrive before the value. Entering the field makes eventFilter keep the old
    // adviser or property, and the exit routine called at the end compares or works with it. That
    // routine is called by hand because setting the field from code does not leave the edit.
    campo->setFocus();
    cg::Query& m = *MainTable;
    if (!emEdicao(m))
        m.Edit();
    m.FieldByName(nomeCampo).setValue(escolhido);
    saida();
}

void TF_OrdemCompraDetalhe::ligaCampos()
{
    const auto pesquisa5 = [](const QString& sql) {
        // A missing dialog gives a null value, which pesquisa treats like a look-up closed without
        // a choice.
        return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch) : QVariant();
    };
    // Entering the adviser keeps its code; the property its text; the deadline saves the record.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit3, DBEditOrdemCompraOrigem, DBEditDiasPrazo})
        w->installEventFilter(this);
    DBEdit1->OnExit = [this](QWidget*) { SaidaAssessor(); };
    DBEdit2->OnExit = [this](QWidget*) { SaidaPecuarista(); };
    DBEdit3->OnExit = [this](QWidget*) { SaidaPropriedade(); };
    // The integration-origin order runs the property's exit on the property's value.
    DBEditOrdemCompraOrigem->OnExit = [this](QWidget*) { SaidaPropriedade(); };
    DBEditSigla->OnExit = [this](QWidget*) {
        mostraSaida(::SaidaProcedencia(*MainTable));
        verificaCartaoAssinatura();
    };
    DBEDT_ResponsavelAbate->OnExit = [this](QWidget*) { mostraSaida(::SaidaResponsavelAbate(*MainTable, DBEDT_ResponsavelAbate->text())); };
    DBEdit4->OnExit = [this](QWidget*) { SaidaMoeda(*MainTable); };
    DBEdit6->OnExit = [this](QWidget*) { SaidaTransportadora(*MainTable); };
    DBEdit7->OnExit = [this](QWidget*) { mostraSaida(SaidaComprador(*MainTable)); };
    AdrockDBDateTimeEdit2->OnExit = [this](QWidget*) { SaidaDataAbate(); };
    DBEditDiasPrazo->OnExit = [this](QWidget*) { SaidaPrazo(); };
    DBEditOrdemRecebimento->OnExit = [this](QWidget*) { SaidaOrdemRecebimento(*MainTable); };
    DBEditPecuaristaReceb->OnExit = [this](QWidget*) { mostraSaida(SaidaPecuaristaRecebimento(*MainTable, tipos())); };
    DBEditPropriedadeReceb->OnExit = [this](QWidget*) { mostraSaida(SaidaPropriedadeRecebimento(*MainTable)); };
    // The live-weight figures follow a changed input (a field only passed through changes nothing).
    for (cg::DBEdit* e : {DBEditPesoOrigem, DBEditRendimentoNegociado, DBEditPrejuizoLucro, DBEditAumentoCusto}) {
        e->installEventFilter(this);
        e->OnExit = [this, e](QWidget*) {
            // valorAoEntrar_ was stored by eventFilter when the edit got the focus. One variable
            // serves all four edits, because only one can have the focus at a time. Entering with
            // 50 and leaving with 50 computes nothing; leaving with 52 does.
            if (e->field() && e->field()->Value() != valorAoEntrar_)
                calculaRendimentoPesoVivo();
        };
    }

    cg::on(SpeedButton12, &QToolButton::clicked, this, [this, pesquisa5] {
        pesquisa(DBEdit1, QStringLiteral("Código Assessor"), pesquisa5(SqlPesquisaAssessor(tipos())), [this] { SaidaAssessor(); });
    });
    cg::on(SpeedButton9, &QToolButton::clicked, this, [this, pesquisa5] {
        pesquisa(DBEdit2, QStringLiteral("Código Pecuarista"), pesquisa5(SqlPesquisaPecuarista(tipos())), [this] { SaidaPecuarista(); });
    });
    cg::on(SpeedButton10, &QToolButton::clicked, this, [this, pesquisa5] {
        // Both memories are emptied so that a text kept from an earlier visit is not compared with
        // the new choice. An empty memory beside a filled field counts as a changed property in
        // SaidaPropriedade.
        GuardaEntradaUF.clear();
        GuardaSaidaUF.clear();
        DBEdit3->setFocus();
        const QVariant v = pesquisa5(SqlPesquisaPropriedade(MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).AsFloat()));
        pesquisa(DBEdit3, QStringLiteral("ID_PROPRIEDADE_RURAL"), v, [this] { SaidaPropriedade(); });
    });
    cg::on(SpeedButton14, &QToolButton::clicked, this, [this, pesquisa5] {
        pesquisa(DBEditSigla, QStringLiteral("SIGLA"), pesquisa5(SqlPesquisaProcedencia()), [this] { DBEditSigla->OnExit(DBEditSigla); });
    });
    cg::on(BTN_ResponsavelAbate, &QToolButton::clicked, this, [this, pesquisa5] {
        pesquisa(DBEDT_ResponsavelAbate, QStringLiteral("CODIGO_RESPONSAVEL_ABATE"), pesquisa5(SqlPesquisaResponsavel()),
                 [this] { mostraSaida(::SaidaResponsavelAbate(*MainTable, MainTable->FieldByName(QStringLiteral("CODIGO_RESPONSAVEL_ABATE")).AsString())); });
    });
    cg::on(b_moeda, &QToolButton::clicked, this, [this, pesquisa5] {
        pesquisa(DBEdit4, QStringLiteral("Código Moeda"), pesquisa5(SqlPesquisaMoeda()), [this] { SaidaMoeda(*MainTable); });
    });
    cg::on(b_transportadora, &QToolButton::clicked, this, [this, pesquisa5] {
        pesquisa(DBEdit6, QStringLiteral("Código Transportadora"), pesquisa5(SqlPesquisaTransportadora()),
                 [this] { SaidaTransportadora(*MainTable); });
    });
    cg::on(SpeedButtonComprador, &QToolButton::clicked, this, [this] {
        if (!F_PesquisaGlobal)
            return;
        // This dialog is set up through its own query, which is closed before its statement is
        // replaced. The result column and the word search are set before Open reads them.
        F_PesquisaGlobal->Query->Close();
        F_PesquisaGlobal->Query->SQL().setText(SqlPesquisaComprador());
        F_PesquisaGlobal->ResultField = 2;
        F_PesquisaGlobal->WordSearch = true;
        pesquisa(DBEdit7, QStringLiteral("Código Funcionário"), F_PesquisaGlobal->Open(), [this] { mostraSaida(SaidaComprador(*MainTable)); });
    });
    cg::on(SpeedButtonOrdemRecebimento, &QToolButton::clicked, this, [this, pesquisa5] {
        const QVariant v = pesquisa5(SqlPesquisaOrdemRecebimento());
        DBEditOrdemRecebimento->setFocus();
        pesquisa(DBEditOrdemRecebimento, QStringLiteral("ID_ORDEM_RECEBIMENTO"), v, [this] { SaidaOrdemRecebimento(*MainTable); });
    });
    cg::on(SpeedButtonPecuaristaReceb, &QToolButton::clicked, this, [this, pesquisa5] {
        pesquisa(DBEditPecuaristaReceb, QStringLiteral("CODIGO_ENTIDADE_RECEB"), pesquisa5(SqlPesquisaPecuarista(tipos())),
                 [this] { mostraSaida(SaidaPecuaristaRecebimento(*MainTable, tipos())); });
    });
    cg::on(SpeedButtonPropriedadeReceb, &QToolButton::clicked, this, [this, pesquisa5] {
        // showRefusal aborts, so the look-up opens only when the reception's producer allows it.
        if (const std::optional<cg::Refusal> r = VerificaPesquisaPropriedadeRecebimento(*MainTable))
            cg::showRefusal(*r, this);
        const QVariant v = pesquisa5(SqlPesquisaPropriedade(MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO_RECEB")).AsFloat()));
        pesquisa(DBEditPropriedadeReceb, QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB"), v,
                 [this] { mostraSaida(SaidaPropriedadeRecebimento(*MainTable)); });
    });
    cg::bindF3(DBEdit1, SpeedButton12);
    cg::bindF3(DBEdit2, SpeedButton9);
    cg::bindF3(DBEdit3, SpeedButton10);
    // The origin order shares the property's look-up button, just as it shares the property's exit
    // routine.
    cg::bindF3(DBEditOrdemCompraOrigem, SpeedButton10);
    cg::bindF3(DBEditSigla, SpeedButton14);
    cg::bindF3(DBEDT_ResponsavelAbate, BTN_ResponsavelAbate);
    cg::bindF3(DBEdit4, b_moeda);
    cg::bindF3(DBEdit6, b_transportadora);
    cg::bindF3(DBEdit7, SpeedButtonComprador);
    cg::bindF3(DBEditPecuaristaReceb, SpeedButtonPecuaristaReceb);
    cg::bindF3(DBEditPropriedadeReceb, SpeedButtonPropriedadeReceb);

    cg::on(cxDBRadioGroup1, &cg::DBRadioGroup::changed, this, [this] { escolheTipoAbate(cxDBRadioGroup1->ItemIndex()); });
    cg::on(AdrockDBRadioGroup1, &cg::DBRadioGroup::changed, this, [this] { escolheTipoFrete(); });
    cg::on(ckbNegociacaoMercadoFuturo, &QCheckBox::clicked, this,
           [this] { HabilitaNegociacaoMercadoFuturo(ckbNegociacaoMercadoFuturo->isChecked()); });
    cg::on(cxDBRadioGroupNegociacao, &cg::DBRadioGroup::changed, this,
           [this] { PageControlPrecosLote->setTabVisible(PageControlPrecosLote->indexOf(TabSheetPesoVivo), cxDBRadioGroupNegociacao->ItemIndex() == 1); });
    cg::on(b_vincularOrdemRecebimento, &QPushButton::clicked, this, [this] {
        habilitaVinculoOrdemRecebimento(true);
        // The call above has just read the link and shown its notice. If the order is released for
        // invoicing it also disabled this button, which is the sign to stop.
        if (!b_vincularOrdemRecebimento->isEnabled())
            return;
        vinculaOrdemRecebimento(double(ordemDaJanela(*MainTable)), MainTable->FieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")).Value());
    });
    cg::on(bVisualizarCartaoAssinatura, &QToolButton::clicked, this, [this] { visualizaCartaoAssinatura(); });
    cg::on(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!exibindo_)
            PageControl1Change();
    });
    cg::on(PageControl2, &QTabWidget::currentChanged, this, [this] {
        // The visibility test also keeps out page changes made before the window is on screen,
        // when there is no user action to follow.
        if (isVisible() && !exibindo_)
            PageControl2Change();
    });
    // Each move to another reception reloads its heads.
    cg::on(DS_Recebimento, &cg::DataSource::scrolled, this, [this] { abreGadoRecebido(); });
}

bool TF_OrdemCompraDetalhe::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        // Qt does not support exceptions leaving an event handler, and entering the deadline field
        // can save the record and be refused; guarded keeps such an error inside.
        cg::guarded([&] {
            if (objeto == DBEdit1)
                vAssessorAnterior = int(MainTable->FieldByName(QStringLiteral("Código Assessor")).AsInteger());
            else if (objeto == DBEdit3 || objeto == DBEditOrdemCompraOrigem)
                GuardaEntradaUF = DBEdit3->text();
            else if (objeto == DBEditDiasPrazo)
                EntradaPrazo();
            else if (auto* e = qobject_cast<cg::DBEdit*>(objeto); e && e->field())
                valorAoEntrar_ = e->field()->Value();
        });
    }
    return TF_DetailGrid5::eventFilter(objeto, evento);
}

// ---- Field exits -----------------------------------------------------------------------------------

const TiposEntidadeOrdem& TF_OrdemCompraDetalhe::tipos()
{
    // Read at the first need and then kept. A window whose FormShow has already read the types
    // does not ask the server again.
    if (!tiposLidos_) {
        tiposEntidade = LeTiposEntidade();
        tiposLidos_ = true;
    }
    return tiposEntidade;
}

void TF_OrdemCompraDetalhe::SaidaAssessor()
{
    const SaidaCampo r = ::SaidaAssessor(*MainTable, tipos(), digita_comissao);
    // May abort, and then neither the commission field nor the items are refreshed.
    mostraSaida(r);
    DigitaValorComissao();
    if (atualizaComissaoItens)
        atualizaComissaoItens();
}

void TF_OrdemCompraDetalhe::SaidaPecuarista()
{
    const ResultadoPecuarista r = ::SaidaPecuarista(*MainTable, tipos());
    // The signature card and the rural-tax box are brought up to date before the messages, because
    // mostraSaida can abort and would leave them on the former producer.
    if (r.verificaCartao)
        verificaCartaoAssinatura();
    if (r.funruralVisivel)
        DBCheckBox4->setVisible(*r.funruralVisivel);
    mostraSaida(r);
    habilitaResponsavelAbate(MainTable->FieldByName(QStringLiteral("TIPO_ABATE")).AsString());
}

void TF_OrdemCompraDetalhe::SaidaPropriedade()
{
    QString roteiro;
    // Compared before the core's routine runs, since that routine works on the record and could
    // change the text shown in the edit.
    const bool mudou = GuardaEntradaUF != DBEdit3->text();
    const SaidaCampo r = ::SaidaPropriedade(*MainTable, codigoEmpresaLinha, mudou, &roteiro);
    // With a notice the itinerary, the remembered text and the contract prices stay those of the
    // former property; only mostraSaida runs.
    if (!r.aviso) {
        GuardaSaidaUF = DBEdit3->text();
        mmRoteiro->setPlainText(roteiro);
        if (mudou && AtivaQuery)
            AtivaQuery();
        // The contract in force is the new property's: its prices and terms replace those of the
        // property the order had, so that the save stores no terms of a contract it is not under.
        if (mudou && atualizaPrecosContratos)
            atualizaPrecosContratos();
    }
    mostraSaida(r);
}

void TF_OrdemCompraDetalhe::SaidaDataAbate()
{
    // Another slaughter date may fall under another contract (the save takes the contract in force
    // on it): its prices and terms replace those of the contract the order had.
    cg::Query& m = *MainTable;
    // dataAbatePrecos_ is the date for which prices were last computed or shown. If they stand for
    // the 10th, leaving the field on the 10th does nothing; a change to the 12th recomputes them,
    // and the hook then keeps the 12th.
    if (!emEdicao(m) || m.FieldByName(QStringLiteral("Data Abate")).AsDate() == dataAbatePrecos_)
        return;
    if (atualizaPrecosContratos)
        atualizaPrecosContratos();
}

void TF_OrdemCompraDetalhe::EntradaPrazo()
{
    cg::Query& m = *MainTable;
    if (!emEdicao(m))
        return;
    // The record is saved on entering the field and put back into edit. The visibility of the
    // negotiated-price panel is decided after the save, and a refused save leaves it as it was.
    Grava();
    m.Edit();
    pnlPrecoNegociadoDiasPrazo->setVisible(UtilizaPrecoDiasPrazo(m.FieldByName(QStringLiteral("ID_PRECO_ORIGINACAO")).AsFloat()));
}

void TF_OrdemCompraDetalhe::SaidaPrazo()
{
    cg::Query& m = *MainTable;
    if (!emEdicao(m))
        return;
    // A refused deadline gives only a message: nothing is saved, the record stays in edit and the
    // species negotiation is not reloaded.
    if (const std::optional<cg::Refusal> r = VerificaPrazoNegociado(m)) {
        cg::showMessage(r->text, r->kind, QMessageBox::Ok, this);
        return;
    }
    Grava();
    m.Edit();
    if (recarregaNegociacaoEspecie)
        recarregaNegociacaoEspecie();
}

void TF_OrdemCompraDetalhe::escolheTipoAbate(int item)
{
    cg::Query& m = *MainTable;
    if (!emEdicao(m))
        return;
    // Item 1 gives T; item 0 and no selection both give P.
    const QString tipo = item == 1 ? QStringLiteral("T") : QStringLiteral("P");
    if (m.State() == cg::dsInsert)
        habilitaResponsavelAbate(tipo);
    // Set after habilitaResponsavelAbate, so for a new order too the type alone finally decides
    // whether the panel shows.
    pnlResponsavelAbate->setVisible(tipo == QLatin1String("T"));
    mostraSaida(EscolheTipoAbate(m, tipo));
}

void TF_OrdemCompraDetalhe::escolheTipoFrete()
{
    // The core answers whether the buyer takes the freight. Only then can the carrier be typed or
    // looked up; the edit becomes read-only instead of disabled, so its text stays legible.
    const bool comprador = EscolheTipoFrete(*MainTable);
    DBEdit6->setReadOnly(!comprador);
    b_transportadora->setEnabled(comprador);
}

// ---- Public operations -------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::AtivaEntidade(double codigo_entidade)
{
    Q_Entidade->Close();
    Q_Entidade->ParamByName(QStringLiteral("ENTIDADE")).setAsFloat(codigo_entidade);
    Q_Entidade->Open();
}

TComissaoEspecie TF_OrdemCompraDetalhe::ComissaoEspecie(const QString& codigoAssessor)
{
    // The result of the last call goes into the next one and is replaced by what comes back, so
    // the core can build on it.
    comissaoEspecie_ = ::ComissaoEspecie(codigoAssessor, comissaoEspecie_);
    return comissaoEspecie_;
}

double TF_OrdemCompraDetalhe::aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado)
{
    return ::aliquotaComissaoEspecie(idTipoComissao, idEspecieGado);
}

void TF_OrdemCompraDetalhe::DigitaValorComissao()
{
    lblValorComissao->setVisible(digita_comissao);
    DBEditValorComissao->setVisible(digita_comissao);
}

void TF_OrdemCompraDetalhe::HabilitaValorComissao(bool habilita)
{
    // Tests the field's own hidden flag and not its visibility, which would also be false while
    // another page is in front. The background is set by hand to match the enabled state.
    if (DBEditValorComissao->isHidden())
        return;
    DBEditValorComissao->setEnabled(habilita);
    QPalette p = DBEditValorComissao->palette();
    p.setColor(QPalette::Base, palette().color(habilita ? QPalette::Base : QPalette::Window));
    DBEditValorComissao->setPalette(p);
}

void TF_OrdemCompraDetalhe::HabilitaNegociacaoMercadoFuturo(bool AHabilitar)
{
    const QString cor = ::HabilitaNegociacaoMercadoFuturo(*MainTable, AHabilitar);
    lblSituacaoMercadoFuturo->setVisible(AHabilitar);
    mmJustificaRecusa->setVisible(AHabilitar);
    if (AHabilitar) {
        // The colour returned by the core is applied only while the option is on; with the option
        // off the label is hidden and needs none.
        lblSituacaoMercadoFuturo->setStyleSheet(QStringLiteral("background-color: %1;").arg(cor));
        mmJustificaRecusa->setReadOnly(true);
    }
}

void TF_OrdemCompraDetalhe::atualizaAliquotaFunrural()
{
    // Only while the rural-tax line of the lot totals is on (its own flag, whatever page shows): an
    // order free of the tax hides it and keeps the rate 0, whatever a settlement holds.
    if (lblDescontoFunrural->isHidden())
        return;
    const AliquotaFunrural a = CalculaAliquotaFunrural(*MainTable, parametros.funruralPessoaFisica, parametros.funruralPessoaJuridica,
                                                       {v_aliquota_funrural, lblFunrural->text()});
    v_aliquota_funrural = a.aliquota;
    lblFunrural->setText(a.texto);
}

void TF_OrdemCompraDetalhe::habilitaResponsavelAbate(const QString& tipoAbate)
{
    pnlResponsavelAbate->setVisible(::HabilitaResponsavelAbate(*MainTable, tipoAbate, DBEDT_ResponsavelAbate->isEnabled()));
}

double TF_OrdemCompraDetalhe::arredondaValor(int casas, double valor) { return ::arredondaValor(casas, valor); }

void TF_OrdemCompraDetalhe::bloqueiaPrecosLote()
{
    // The grid belongs to the lots page and is found by name; if it has not been made, nothing is
    // locked.
    if (auto* grade = findChild<cg::GridView*>(QStringLiteral("cxGrid1DBBandedTableView1")))
        grade->setReadOnly(true);
}

void TF_OrdemCompraDetalhe::calculaRendimentoPesoVivo() { ::calculaRendimentoPesoVivo(*MainTable); }

double TF_OrdemCompraDetalhe::pesoAbateArroba() { return ::pesoAbateArroba(double(ordemDaJanela(*MainTable))); }

void TF_OrdemCompraDetalhe::habilitaCheckAcerto(double id) { DBCheckBoxDespesas->setEnabled(!ExisteAcertoVivo(id)); }

void TF_OrdemCompraDetalhe::habilitaBotoesContaBancaria()
{
    for (const char* nome : {"btn_NovoContaBancaria", "btn_ExcluiContaBancaria"})
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(nome)))
            b->setEnabled(true);
}

// ---- Reception link ----------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::habilitaVinculoOrdemRecebimento(bool avisar)
{
    // Uses the panel's own flag: where the switches have turned the reception link off, neither a
    // read nor a message takes place.
    if (pnlOrdemRecebimento->isHidden())
        return;
    const VinculoRecebimento v = LeVinculoRecebimento(double(ordemDaJanela(*MainTable)));
    for (QWidget* w : std::initializer_list<QWidget*>{b_vincularOrdemRecebimento, DBEditOrdemRecebimento, SpeedButtonOrdemRecebimento})
        w->setEnabled(!v.liberadoFaturamento);
    b_vincularOrdemRecebimento->setText(TextoVinculoRecebimento(v.vinculado));
    // Controls and caption are updated in any case. The message appears only on request, so the
    // opening passes false and the button passes true.
    if (v.liberadoFaturamento && avisar) {
        const cg::Refusal r = AvisoOrdemLiberadaFaturamento();
        cg::showMessage(r.text, r.kind, QMessageBox::Ok, this);
    }
}

void TF_OrdemCompraDetalhe::vinculaOrdemRecebimento(double id, const QVariant& idOrdemRecebimento)
{
    if (pnlOrdemRecebimento->isHidden())
        return;
    // The caption tells the core whether to link or unlink, and the result brings the next
    // caption. Getting kVincularRecebimento back therefore means that the link has just been
    // removed.
    const ResultadoVinculo r = VinculaOrdemRecebimento(id, idOrdemRecebimento, b_vincularOrdemRecebimento->text());
    if (r.recusa) {
        cg::showMessage(r.recusa->text, r.recusa->kind, QMessageBox::Ok, this);
        DBEditOrdemRecebimento->setFocus();
        return;
    }
    b_vincularOrdemRecebimento->setText(r.texto);
    cg::Query& m = *MainTable;
    if (r.texto == kVincularRecebimento) {
        // Unlinked: the number and the procedence text go.
        if (!emEdicao(m))
            m.Edit();
        m.FieldByName(QStringLiteral("ID_ORDEM_RECEBIMENTO")).Clear();
        SaidaOrdemRecebimento(m);
    }
    // The receptions and the species depend on the link, so both are read again after linking as
    // well as after unlinking.
    abreRecebimentos(id);
    Q_EspecieGado->Close();
    Q_EspecieGado->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id);
    Q_EspecieGado->Open();
}

void TF_OrdemCompraDetalhe::abreRecebimentos(double id)
{
    Q_Recebimento->Close();
    Q_Recebimento->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(id);
    Q_Recebimento->Open();
    abreGadoRecebido();
}

void TF_OrdemCompraDetalhe::abreGadoRecebido()
{
    Q_GadoRecebido->Close();
    // Without a reception the key 0 is used, so the grid does not go on showing the heads of the
    // reception displayed before.
    Q_GadoRecebido->ParamByName(QStringLiteral("ID_RECEBIMENTO_GADO"))
        .setAsFloat(Q_Recebimento->IsEmpty() ? 0 : Q_Recebimento->FieldByName(QStringLiteral("ID_RECEBIMENTO_GADO")).AsFloat());
    Q_GadoRecebido->Open();
}

// ---- Signature card ------------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::verificaCartaoAssinatura()
{
    cg::Query& m = *MainTable;
    // The previous state is passed in and replaced by the answer, so the check can take into
    // account what it found last time.
    cartaoAssinatura = VerificaCartaoAssinatura(m.FieldByName(QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA")).Value(),
                                                m.FieldByName(QStringLiteral("ID_PECUARISTA")).Value(), cartaoAssinatura);
    const bool mostra = cartaoAssinatura.estado != CartaoAssinatura::Estado::Oculto;
    pnlCartaoAssinatura->setVisible(mostra);
    // Done before the early return, because a card that disappears must also take its viewer
    // button off the toolbar.
    posicionaBotaoCartao(cartaoAssinatura.visualizador);
    if (!mostra)
        return;
    lblCartaoAssinatura->setText(cartaoAssinatura.texto);
    pnlCartaoAssinatura->setAutoFillBackground(true);
    QPalette p = pnlCartaoAssinatura->palette();
    p.setColor(QPalette::Window, QColor(cartaoAssinatura.vermelho, cartaoAssinatura.verde, cartaoAssinatura.azul));
    p.setColor(QPalette::WindowText, Qt::white);
    pnlCartaoAssinatura->setPalette(p);
}

void TF_OrdemCompraDetalhe::posicionaBotaoCartao(bool mostra)
{
    // The viewer takes its place beside the exit button, the buttons after it moving aside.
    QToolButton* b = bVisualizarCartaoAssinatura;
    // Without this test a repeated call would move the other buttons a second time. cartaoNaBarra_
    // records which of the two positions is in force.
    if (mostra == cartaoNaBarra_)
        return;
    const int largura = std::max(ToolBar1->buttonSize().width(), b->sizeHint().width());
    // right() is left plus width minus 1, hence the added 1. An exit button at 160 with width 40
    // gives x = 200; with a viewer 40 wide, buttons from 200 onwards move to 240 and beyond. On
    // hiding they still lie at or after 200 and move back by 40.
    const int x = B_Sair->geometry().right() + 1;
    for (QWidget* w : ToolBar1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != b && w->x() >= x)
            w->move(w->x() + (mostra ? largura : -largura), w->y());
    b->setGeometry(x, B_Sair->y(), largura, B_Sair->height());
    b->setVisible(mostra);
    cartaoNaBarra_ = mostra;
}

void TF_OrdemCompraDetalhe::visualizaCartaoAssinatura()
{
    if (const std::optional<cg::Refusal> r = VisualizaCartaoAssinatura(cartaoAssinatura, abreCartao))
        cg::showRefusal(*r, this);
}

// ---- The server's generation flag ------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::geraRegistros(bool gerar)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("Begin"),
                      gerar ? QStringLiteral("TORVA_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros ::= 1;")
                            : QStringLiteral("TORVA_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros ::= 0;"),
                      QStringLiteral("End;")});
    q.ExecSQL();
    // Set only after the server accepted the call, so on failure it keeps the former state.
    // FormClose and the destructor look at it to decide whether generation must still be switched
    // off.
    gerandoRegistros = gerar;
}

// ---- Contract prices, hedges and the settlement ----------------------------------------------------

void TF_OrdemCompraDetalhe::ligaLeiturasAbertura()
{
    // Each function reads as its step will, with the same values, and changes nothing.
    const auto ordem = [this] { return double(idOrdem); };
    const auto empresa = [this] { return MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat(); };
    const auto numero = [this](const char* campo) { return MainTable->FieldByName(QLatin1String(campo)).AsFloat(); };
    // The results are dropped: each call only contributes its statement to the collection, and the
    // step's own call later finds the answer. A read added to a step but not here still works, but
    // costs a round trip of its own.
    for (std::function<void()> leitura : std::initializer_list<std::function<void()>>{
             [this, ordem] {
                 if (MainTable->State() == cg::dsEdit)
                     situacao_ordem_compra(ordem());
             },
             [this, empresa] { LeEntradaExibicaoOrdem(*MainTable, empresa()); },
             [] { LeTiposEntidade(); },
             [this, ordem] {
                 cg::OpenCopy(*Q_EspecieGado, [&](cg::Query& q) {
                     q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(ordem());
                 });
             },
             // The button rules: the parameters and the user first, each on its own, then what
             // needs them.
             [this] { entradaRegras(*MainTable); },
             [empresa] { LeParametrosOrdemCompra(empresa()); },
             [this] { LeParametrosOrdemCompra(codigoEmpresaLinha); }, // the monitoring's
             [] { UsuarioBanco(); },
             [empresa] {
                 // The approver is asked for only where approval is in use, the same condition
                 // under which the answer matters. The two values it needs come from the readers
                 // just above.
                 if (LeParametrosOrdemCompra(empresa()).aprovacaoOrdemCompra == 1)
                     EhAprovador(empresa(), UsuarioBanco());
             },
             [ordem] { VerificaExisteEscalaAbate(ordem()); },
             [ordem] { LeVinculoRecebimento(ordem()); },
             [this] { CalculaAliquotaFunrural(*MainTable, 0, 0, {}); },
             [this] { LeProprietarioExibicao(*MainTable, LeTiposEntidade()); },
             [ordem] { ExisteAcertoVivo(ordem()); },
             [numero] { MetodoCalculoComissao(numero("ID_ENTIDADE_ACESSOR")); },
             [numero] { RoteiroPropriedade(numero("ID_PROPRIEDADE_RURAL")); },
             [this] {
                 VerificaCartaoAssinatura(MainTable->FieldByName(QStringLiteral("EXIGE_CONFERENCIA_ASSINATURA")).Value(),
                                          MainTable->FieldByName(QStringLiteral("ID_PECUARISTA")).Value(), cartaoAssinatura);
             },
             [ordem] { CarcacaLiberadaEntrada(ordem()); },
             // Step 14's switch of the server goes with the first reads: it only tells the server
             // to generate the lot price rows as weighings are written, and the opening writes none.
             [this] { geraRegistros(true); },
         })
        leiturasAbertura.push_back(std::move(leitura));
}

void TF_OrdemCompraDetalhe::ligaMonitoramento()
{
    // Company and order can change after construction, so they go in as functions and are asked
    // for at each use, as is the save. The functions that come back are stored in members, which
    // FormShow and ativaBotoes run as hooks.
    const MonitoramentoDaJanela m = LigaMonitoramento(
        {.janela = this, .registro = MainTable, .pnlNumeroMonitoramentoTac = pnlNumeroMonitoramentoTac,
         .DBEdtNumeroTAC = DBEdtNumeroTAC, .edtMonitTacReceb = edtMonitTacReceb,
         .btnIntegracaoNicePlanet = btnIntegracaoNicePlanet, .btnSolicitacaoReceb = btnSolicitacaoReceb,
         .bNovaSolicitacao = bNovaSolicitacao, .btnAtualizaSolicitacao = btnAtualizaSolicitacao,
         .abasNegociacao = PageControl1, .tbPropriedadeRecebimento = tbPropriedadeRecebimento,
         .abasPrincipais = PageControl2, .tabMonitoramento = tabMonitoramento,
         .DS_OrdemCompraMonitoramento = DS_OrdemCompraMonitoramento, .DS_Monitoramento = DS_Monitoramento,
         .grdSolicitacao = grdSolicitacao, .grdMonitoramento = grdMonitoramento,
         .codigoEmpresaLinha = [this] { return codigoEmpresaLinha; },
         .idOrdem = [this] { return ordemDaJanela(*MainTable); },
         .grava = [this] { Grava(); }});
    Q_OrdemCompraMonitoramento = m.Q_OrdemCompraMonitoramento;
    Q_Monitoramento = m.Q_Monitoramento;
    prioridadeMonitoramento = m.prioridade;
    habilitaMonitoramento = m.habilitaMonitoramento;
    atualizaMonitoramento = m.atualizaMonitoramento;
    validaNumeroMonitoramentoTAC = m.validaNumeroMonitoramentoTAC;
    leiturasAbertura.push_back(m.leituraAbertura);
}

void TF_OrdemCompraDetalhe::ligaContratos()
{
    Q_Indice = ConsultaOrdemCompra(this, QStringLiteral("Q_Indice"), {});
    Q_ContratoHedge = ConsultaOrdemCompra(this, QStringLiteral("Q_ContratoHedge"), {});
    // The two queries are created without a statement and get it here, together with their number
    // formats. This has to happen before any opening.
    PreparaConsultasContratos(*Q_Indice, *Q_ContratoHedge);
    Q_ContratoVenda = ConsultaOrdemCompra(this, QStringLiteral("Q_ContratoVenda"), SqlContratosVendaOrdem());
    InstalaFormatoValorContrato(*Q_ContratoVenda);
    DS_Indice->setDataSet(Q_Indice);
    DS_ContratoHedge->setDataSet(Q_ContratoHedge);
    grdIndice->setColumns({{.fieldName = QStringLiteral("DATA_INDICADOR"), .caption = QStringLiteral("Data"), .width = 80},
                           {.fieldName = QStringLiteral("INDICE"), .caption = QStringLiteral("Índice"), .width = 160},
                           {.fieldName = QStringLiteral("UF"), .caption = QStringLiteral("UF"), .width = 40},
                           {.fieldName = QStringLiteral("REGIAO"), .caption = QStringLiteral("Região"), .width = 120},
                           {.fieldName = QStringLiteral("VALOR_MACHO"), .caption = QStringLiteral("Macho"), .width = 80}});
    grdContratoHedge->setColumns(
        {{.fieldName = QStringLiteral("ID_CONTRATO_HEDGE"), .caption = QStringLiteral("ID"), .width = 50},
         {.fieldName = QStringLiteral("CODIGO_HEDGE"), .caption = QStringLiteral("Código"), .width = 70},
         {.fieldName = QStringLiteral("OBSERVACAO"), .caption = QStringLiteral("Observação"), .width = 110},
         {.fieldName = QStringLiteral("VALOR_ARROBA"), .caption = QStringLiteral("Negociação"), .width = 75},
         {.fieldName = QStringLiteral("VALOR_ARROBA_LIBERADO"), .caption = QStringLiteral("Valor@"), .width = 70},
         {.fieldName = QStringLiteral("PESO_UTILIZADO"), .caption = QStringLiteral("Peso@"), .width = 70}});
    grdIndice->setReadOnly(true);
    grdContratoHedge->setReadOnly(true);

    atualizaPrecosContratos = [this] {
        // Remembered for SaidaDataAbate, which recomputes only when the date differs. The display
        // variant below keeps it too, but passes false so that the stored columns are not written.
        dataAbatePrecos_ = MainTable->FieldByName(QStringLiteral("Data Abate")).AsDate();
        AtualizaPrecosContratosRegistro(*MainTable, *Q_Indice, *Q_ContratoHedge, parametros.utilizaContratoMp,
                                        formaPagamentoAtual());
    };
    exibePrecosContratos = [this] {
        dataAbatePrecos_ = MainTable->FieldByName(QStringLiteral("Data Abate")).AsDate();
        AtualizaPrecosContratosRegistro(*MainTable, *Q_Indice, *Q_ContratoHedge, parametros.utilizaContratoMp,
                                        formaPagamentoAtual(), false);
    };
    abreContratoVenda = [this] {
        Q_ContratoVenda->Close();
        Q_ContratoVenda->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(double(ordemDaJanela(*MainTable)));
        Q_ContratoVenda->Open();
    };
    // The opening reads the contract prices' statements ahead: the contract in force, its averaging
    // window and indicators (one after the other), the hedges and the carcass weight, the hedge
    // uses' grid and the sales-contract links. The switch is read in the same round trip as the
    // contract, so the contract is read whatever it says.
    const auto ordemContrato = [this] {
        cg::Query& m = *MainTable;
        return OrdemContrato{idOrdem, 1, m.FieldByName(QStringLiteral("Empresa")).AsFloat(),
                             m.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).AsFloat(),
                             m.FieldByName(QStringLiteral("Data Abate")).AsDate(),
                             qint64(m.FieldByName(QStringLiteral("id_contrato_mp")).AsFloat()), QString()};
    };
    // Builds a reader for a query with the order as its one parameter. The order's number is
    // fetched when the reader runs, since idOrdem is not yet known in the constructor; the
    // parameter name is a literal and outlives the reader.
    const auto porOrdem = [this](cg::Query* q, const char* parametro) {
        return [this, q, parametro] {
            cg::OpenCopy(*q, [&](cg::Query& c) { c.ParamByName(QLatin1String(parametro)).setAsFloat(double(idOrdem)); });
        };
    };
    for (std::function<void()> leitura : std::initializer_list<std::function<void()>>{
             [ordemContrato] { CalculaPrecosContratos(ordemContrato()); },
             [this] { LeHedgesOrdem(idOrdem); },
             [this] { PesoAbateArroba(idOrdem); },
             [this] { formaPagamentoAtual(); },
             porOrdem(Q_ContratoHedge, "id_ordem_compra_gado"),
             porOrdem(Q_ContratoVenda, "id_ordem_compra_gado"),
         })
        leiturasAbertura.push_back(std::move(leitura));
    cg::on(pgContratos, &QTabWidget::currentChanged, this, [this] {
        // Choosing the contract page recomputes the prices and writes the stored columns. While
        // the window is opening, the page is set by code and nothing is computed here.
        if (!exibindo_ && pgContratos->currentWidget() == TabSheet1 && atualizaPrecosContratos)
            atualizaPrecosContratos();
    });
    cg::on(btnAddContrato, &QToolButton::clicked, this,
           [this] { IncluiContratoHedgeJanela(this, *MainTable, *Q_ContratoHedge, atualizaPrecosContratos); });
    cg::on(btnExcluirContrato, &QToolButton::clicked, this,
           [this] { ExcluiContratoHedgeJanela(this, *MainTable, *Q_ContratoHedge, atualizaPrecosContratos); });
    // The release: after the Yes the contract prices are recomputed and the record saved (its save
    // checks may stop it), then the core writes.
    cg::on(btnLiberarAcerto, &QToolButton::clicked, this, [this] {
        LiberarAcertoJanela(this, *MainTable, *btnLiberarAcerto, [this]() -> std::optional<cg::Refusal> {
            // The prices go into the record before the save, so they are stored with it. A refused
            // save arrives as an exception, which is why the function itself has no refusal to
            // return.
            if (atualizaPrecosContratos)
                atualizaPrecosContratos();
            Grava();
            return std::nullopt;
        });
    });
    cg::on(btnAcerto, &QToolButton::clicked, this, [this] {
        // An open lot edit is posted before the modal settlement list takes over.
        if (postaEdicoesLotes)
            postaEdicoesLotes();
        AbreAcertos(this, double(ordemDaJanela(*MainTable)));
    });
}

QString TF_OrdemCompraDetalhe::formaPagamentoAtual()
{
    // The open payment terms are preferred, since they may hold a term not yet saved. Without an
    // open, filled dataset, as during the reads sent ahead, the term comes from the core by the
    // order's number.
    if (auto* termos = findChild<cg::Query*>(QStringLiteral("Q_Forma_Pagamento")); termos && termos->Active() && !termos->IsEmpty())
        return termos->FieldByName(QStringLiteral("FORMA_PAGAMENTO")).AsString().trimmed();
    return FormaPagamentoOrdem(ordemDaJanela(*MainTable));
}
