#include "purchase_orders/U_OrdemCompraDetalhe.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

bool AtualizandoSituacaoOrdem() { return F_OrdemCompraDetalhe && F_OrdemCompraDetalhe->v_atualizando_situacao; }

bool ModificandoOrdem() { return F_OrdemCompraDetalhe && F_OrdemCompraDetalhe->v_modifica; }

namespace {

double modificacaoDe(cg::Query& m)
{
    const cg::Field& f = m.FieldByName(QStringLiteral("ID_MODIFICA_OC"));
    return f.IsNull() ? 0 : f.AsFloat();
}

bool emEdicao(const cg::Query& m) { return m.State() == cg::dsEdit || m.State() == cg::dsInsert; }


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

TF_OrdemCompraDetalhe::TF_OrdemCompraDetalhe(cg::Query& mainTable, QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("TF_OrdemCompraDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe das Ordens de Compra de Matéria Prima"));
    MainTable = &mainTable;
    DS_MainTable = new cg::DataSource(this, &mainTable);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    // The grids' sources; the pages that fill them give them their queries.
    for (auto [fonte, nome] : {std::pair{&DS_Recebimento, "DS_Recebimento"}, std::pair{&DS_GadoRecebido, "DS_GadoRecebido"},
                               std::pair{&DS_Indice, "DS_Indice"}, std::pair{&DS_ContratoHedge, "DS_ContratoHedge"}}) {
        *fonte = new cg::DataSource(this);
        (*fonte)->setObjectName(QLatin1String(nome));
    }
    cg::setupFormPart<Ui_TF_OrdemCompraDetalhe>(this);
    cxDBRadioGroup1->setItems({QStringLiteral("Próprio"), QStringLiteral("Terceiros")}, {QStringLiteral("P"), QStringLiteral("T")});
    cxDBRadioGroupNegociacao->setItems({QStringLiteral("Peso de Carcaça (Morto)"), QStringLiteral("Peso Vivo")},
                                       {QStringLiteral("1"), QStringLiteral("0")});
    AdrockDBRadioGroup1->setItems({QStringLiteral("Comprador"), QStringLiteral("Produtor")}, {QStringLiteral("C"), QStringLiteral("P")});
    for (cg::DBRadioGroup* g : {cxDBRadioGroup1, cxDBRadioGroupNegociacao, AdrockDBRadioGroup1})
        if (auto* linha = qobject_cast<QBoxLayout*>(g->layout()))
            linha->setDirection(QBoxLayout::LeftToRight);
    bVisualizarCartaoAssinatura->setVisible(false);
    FirstTabField = DBEdit1;
    resize(1100, 720);
    // The order's share of the daily purchase authority follows the written row, in the save's
    // transaction.
    OnCommit = [this](bool exclusao) {
        if (exclusao || !v_reprocessar_saldo)
            return;
        v_reprocessar_saldo = false;
        ReprocessaSaldoOrdem(MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat(), NumeroOrdem(*MainTable));
    };
    // The parties' codes fill the entity ids the order stores when they are left.
    DBEdit1->OnExit = [this](QWidget*) { SaidaCodigoAssessor(*MainTable); };
    DBEdit2->OnExit = [this](QWidget*) { SaidaCodigoPecuarista(*MainTable); };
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

TF_OrdemCompraDetalhe::~TF_OrdemCompraDetalhe() = default;

QString TF_OrdemCompraDetalhe::situacao_ordem_compra(double v_id_ordem_comrpa)
{
    return ::situacao_ordem_compra(v_id_ordem_comrpa);
}

// ---- Status operations -------------------------------------------------------------------------

ContextoAcaoOrdem TF_OrdemCompraDetalhe::contextoAcao(cg::Questions& perguntas, DocumentosOrdemCompra* documentos)
{
    ContextoAcaoOrdem c{perguntas, codigoEmpresaLinha, documentos};
    c.postaEdicoesLotes = postaEdicoesLotes;
    if (validaNumeroMonitoramentoTAC)
        c.verificaMonitoramento = [this]() -> std::optional<cg::Refusal> {
            // The check tells the user and moves the focus itself.
            if (validaNumeroMonitoramentoTAC())
                return std::nullopt;
            throw cg::Abort();
        };
    // A modification that closes an approved order again writes the row as a save would: the save
    // checks run on the record with the status it will have. They tell the user themselves.
    c.verificaGravacao = [this](qint64 id) -> std::optional<cg::Refusal> {
        cg::Query& m = *MainTable;
        if (!emEdicao(m))
            m.Edit();
        m.FieldByName(kSituacaoOrdem).setAsString(QStringLiteral("FE"));
        m.FieldByName(QStringLiteral("ID_MODIFICA_OC"))
            .setValue(BuscaValor(QStringLiteral("torva_pec.ordem_compra_gado"), QStringLiteral("id_modifica_oc"),
                                 QStringLiteral("id_ordem_compra_gado"), {}, double(id)));
        v_modifica = true; // the checks see the modification in progress
        try {
            m.Post();
        } catch (const cg::Abort&) {
            return cg::Refusal::error({});
        }
        return std::nullopt;
    };
    c.aposGravacao = [this](qint64 id) {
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

qint64 TF_OrdemCompraDetalhe::ordemDaJanela(cg::Query& m) const
{
    return idOrdem ? idOrdem : qint64(NumeroOrdem(m));
}

SituacaoOrdemCompra TF_OrdemCompraDetalhe::situacaoDaOrdem(cg::Query& m)
{
    const qint64 id = ordemDaJanela(m);
    if (m.Active() && !m.IsEmpty() && qint64(NumeroOrdem(m)) == id)
        return SituacaoDasLetras(SituacaoOrdem(m));
    const std::optional<OrdemCompra> ordem = LeOrdemCompra(id);
    return ordem ? ordem->situacao : SituacaoOrdemCompra::PE;
}

bool TF_OrdemCompraDetalhe::executa(cg::Query& m, ContextoAcaoOrdem& c, const AcaoOrdem& acao)
{
    return ExecutaAcaoOrdem(m, ordemDaJanela(m), situacaoDaOrdem(m), this, c, acao);
}

void TF_OrdemCompraDetalhe::gravaPendente(cg::Query& m)
{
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
    const bool submeter = idModifica > 0 && idModifica != v_id_modifica_oc;
    const bool reprocessar =
        idModifica > 0 && v_modifica && LeParametrosOrdemCompra(empresa).ativaAlcadaCompra == 1;
    if (!submeter && !reprocessar)
        return;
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
    if (submeter)
        v_id_modifica_oc = idModifica;
}

// ---- Window ------------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::liberaDadosPartes(bool libera)
{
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
    ordem.situacao = LetrasSituacao(situacaoDaOrdem(M_Table));
    if (!M_Table.FieldByName(QStringLiteral("ID_MODIFICA_OC")).IsNull())
        ordem.idModificaOc = modificacaoDe(M_Table);
    return LeEntradaRegrasOrdem(ordem);
}

void TF_OrdemCompraDetalhe::AtivaBotoes(cg::Query& M_Table) { ativaBotoes(entradaRegras(M_Table)); }

void TF_OrdemCompraDetalhe::ativaBotoes(const EntradaRegrasOrdem& entrada)
{
    if (habilitaMonitoramento)
        habilitaMonitoramento();
    aplicaControles(this, AtivaBotoesDetalhe(entrada));
}

void TF_OrdemCompraDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    idOrdem = MainTable->Active() && !MainTable->IsEmpty() ? qint64(NumeroOrdem(*MainTable)) : 0;
    v_modifica = false;
    v_id_modifica_oc = modificacaoDe(*MainTable);
    // The buttons by the order's status, then, for an order under approval control, what it may no
    // longer change locked: both from one reading of the rules' inputs.
    const EntradaRegrasOrdem entrada = entradaRegras(*MainTable);
    ativaBotoes(entrada);
    ControlesOrdemDetalhe travados;
    TravaExibicao(entrada, travados);
    aplicaControles(this, travados);
    if (habilitaEdicaoAlcadaCompra)
        habilitaEdicaoAlcadaCompra();
}

void TF_OrdemCompraDetalhe::FormClose(bool& canClose)
{
    TF_DetailGrid5::FormClose(canClose);
    if (!canClose)
        return;
    if (postaEdicoesPagamento)
        postaEdicoesPagamento();
    if (postaEdicoesLotes)
        postaEdicoesLotes();
    submeteModificacao();
}

// ---- Toolbar -----------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton25Click()
{
    cg::Query& m = *MainTable;
    if (postaEdicoesPagamento)
        postaEdicoesPagamento();
    gravaPendente(m);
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
        AtivaBotoes(m);
        throw;
    }
    if (!aprovou)
        return;
    AtivaBotoes(m);
    if (aposAcao)
        aposAcao();
    ControlesOrdemDetalhe c;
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
        r = ModificarOrdemCompra(ordemDaJanela(m), situacaoDaOrdem(m), c);
    } catch (...) {
        RelerOrdem(m);
        throw;
    }
    RelerOrdem(m);
    v_modifica = r.feita();
    if (r.recusa) {
        // The reception's refusal is captioned with the window's caption.
        cg::showMessage(r.recusa->text, r.recusa->kind, QMessageBox::Ok, this,
                        r.recusa->kind == cg::MessageKind::Error && r.recusa->text.startsWith(QLatin1String("Operação não permitida."))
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
