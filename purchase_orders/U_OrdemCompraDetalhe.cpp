#include "purchase_orders/U_OrdemCompraDetalhe.h"

#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "framework/routines/U_Rotinas.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_JustificativaOrdemCompraGado.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/U_OrdemCompra.h"
#include "purchase_orders/core/U_OrdemCompraRegras.h"
#include "purchase_orders/core/U_OrdemCompraStatus.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "services/Post_OrdemCompraAnimais.h"

#include <QAbstractButton>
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

bool temLinha(const QStringList& sql, const QString& parametro, double valor)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines(sql);
    q.ParamByName(parametro).setAsFloat(valor);
    q.Open();
    return !q.IsEmpty();
}

// Applies what the rules say of each control the window holds; the glyphs are the pictures of the
// list the window belongs to.
void aplicaControles(TF_OrdemCompraDetalhe* janela, const ControlesOrdemDetalhe& controles)
{
    const TF_OrdemCompra* lista =
        janela->contextoLista ? qobject_cast<const TF_OrdemCompra*>(janela->contextoLista->janela) : nullptr;
    if (!lista)
        lista = F_OrdemCompra;
    std::function<QIcon(Glifo)> imagem;
    if (lista)
        imagem = [lista](Glifo g) { return lista->Imagem(g); };
    controles.paraCada([janela, &imagem](const QString& nome, const EstadoControle& estado) {
        // Only the controls the window has so far; the others are listed in ControlesNomeadosOrdem.
        if (auto* w = janela->findChild<QWidget*>(nome))
            AplicaEstadoControle(w, estado, imagem, true); // the glyph beside the caption
    });
}

} // namespace

bool AprovacaoPermitida(bool conectou, const QString& usuarioLogin, double codigoEmpresaOrdem, QWidget* janela)
{
    if (!conectou) {
        cg::showMessage(QStringLiteral("Usuário e Senha não conferem!"), cg::MessageKind::Warning, QMessageBox::Ok, janela);
        return false;
    }
    const QString usuario = UsuarioBanco();
    if (usuarioLogin.trimmed().compare(usuario.trimmed(), Qt::CaseInsensitive) != 0
        || !EhAprovador(codigoEmpresaOrdem, usuario)) {
        cg::showMessage(QStringLiteral("Usuário sem permissão para esta operação!"), cg::MessageKind::Warning,
                        QMessageBox::Ok, janela);
        return false;
    }
    return true;
}

TF_OrdemCompraDetalhe::TF_OrdemCompraDetalhe(cg::Query& mainTable, QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("TF_OrdemCompraDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe das Ordens de Compra de Matéria Prima"));
    MainTable = &mainTable;
    DS_MainTable = new cg::DataSource(this, &mainTable);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    cg::setupFormPart<Ui_TF_OrdemCompraDetalhe>(this);
    FirstTabField = DBEdit1;
    resize(560, 340);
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

void TF_OrdemCompraDetalhe::executaBloco(const QString& chamada, double idOrdem)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("BEGIN"), chamada, QStringLiteral("END;")});
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdem);
    q.ExecSQL();
}

QString TF_OrdemCompraDetalhe::situacao_ordem_compra(double v_id_ordem_comrpa)
{
    return ::situacao_ordem_compra(v_id_ordem_comrpa);
}

void TF_OrdemCompraDetalhe::aplicaRegistro(cg::Query& M_Table)
{
    const bool anterior = v_atualizando_situacao;
    v_atualizando_situacao = true;
    try {
        if (emEdicao(M_Table))
            M_Table.Post();
        M_Table.ApplyUpdates();
        M_Table.CommitUpdates();
        M_Table.Edit();
    } catch (...) {
        v_atualizando_situacao = anterior;
        throw;
    }
    v_atualizando_situacao = anterior;
}

void TF_OrdemCompraDetalhe::atualizarSituacao()
{
    cg::Query& m = *MainTable;
    m.DisableControls();
    struct Restaura {
        TF_OrdemCompraDetalhe* janela;
        cg::Query& m;
        ~Restaura()
        {
            janela->v_atualizando_situacao = false;
            m.EnableControls();
        }
    } restaura{this, m};
    const QVariant numero = m.FieldByName(kNumeroOrdem).Value();
    if (!emEdicao(m))
        m.Edit();
    v_atualizando_situacao = true;
    m.FieldByName(kSituacaoOrdem).setAsString(situacao_ordem_compra(numero.toDouble()));
    m.Post();
    m.ApplyUpdates();
    m.CommitUpdates();
    m.Close();
    m.Open();
    m.Locate(kNumeroOrdem, numero);
    m.Edit();
}

// ---- Close -------------------------------------------------------------------------------------

bool TF_OrdemCompraDetalhe::PerguntaFechar(cg::Query& M_Table, bool& desfazer)
{
    desfazer = SituacaoOrdem(M_Table) == QLatin1String("FE");
    if (desfazer)
        return cg::confirm(QStringLiteral("Deseja desfazer o fechamento?"), this);
    if (!cg::confirm(QStringLiteral("Deseja fechar a ordem selecionada?"), this))
        return false;
    if (const auto recusa = VerificaPercentuaisFechamento(NumeroOrdem(M_Table)))
        cg::showRefusal(*recusa, this);
    if (validaNumeroMonitoramentoTAC && !validaNumeroMonitoramentoTAC())
        throw cg::Abort();
    return true;
}

void TF_OrdemCompraDetalhe::ExecutaFechar(cg::Query& M_Table, bool desfazer)
{
    executaBloco(desfazer ? QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_FECHAR(:ID_ORDEM_COMPRA_GADO);")
                          : QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR(:ID_ORDEM_COMPRA_GADO);"),
                 NumeroOrdem(M_Table));
    atualizarSituacao();
}

bool TF_OrdemCompraDetalhe::Fechar(cg::Query& M_Table)
{
    bool desfazer = false;
    if (!PerguntaFechar(M_Table, desfazer))
        return false;
    EmTransacaoDaAcao([&] { ExecutaFechar(M_Table, desfazer); }, [&] { RelerOrdem(M_Table); });
    return true;
}

// ---- Cancel ------------------------------------------------------------------------------------

DecisaoCancelamento TF_OrdemCompraDetalhe::PerguntaCancelar(cg::Query& M_Table)
{
    if (SituacaoOrdem(M_Table) == QLatin1String("CA"))
        return {cg::confirm(QStringLiteral("Deseja desfazer o cancelamento?"), this) ? DecisaoCancelamento::Desfazer
                                                                                    : DecisaoCancelamento::Nada,
                {}};
    if (temLinha({QStringLiteral("select 1 from torva_pec.recebimento_gado r"),
                  QStringLiteral(" where r.id_ordem_compra_gado = :id_ordem_compra_gado"),
                  QStringLiteral("union all"), QStringLiteral("select 2 from torva_pec.nota_fiscal_produtor n"),
                  QStringLiteral(" where n.id_ordem_compra_gado = :id_ordem_compra_gado")},
                 QStringLiteral("id_ordem_compra_gado"), NumeroOrdem(M_Table))) {
        cg::showMessage(QStringLiteral("Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para esta "
                                       "Ordem de Compra,antes de Cancelar a Ordem de Compra é necessário que o Recebimento "
                                       "e/ou Notas Fiscais sejam excluídos!"),
                        cg::MessageKind::Information, QMessageBox::Ok, this);
        throw cg::Abort();
    }
    if (!cg::confirm(QStringLiteral("Deseja cancelar a ordem selecionada?"), this))
        return {};
    TF_JustificativaOrdemCompraGado dialogo(M_Table.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).AsString(),
                                            this);
    dialogo.ShowModal();
    if (!dialogo.gravou)
        throw cg::Abort(); // backed out: nothing is written
    return {DecisaoCancelamento::Cancelar, dialogo.justificativa()};
}

void TF_OrdemCompraDetalhe::ExecutaCancelar(cg::Query& M_Table, const DecisaoCancelamento& decisao)
{
    const double id = NumeroOrdem(M_Table);
    if (decisao.acao == DecisaoCancelamento::Desfazer) {
        executaBloco(QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_CANCELAR(:ID_ORDEM_COMPRA_GADO);"), id);
    } else {
        if (!emEdicao(M_Table))
            M_Table.Edit();
        M_Table.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).setAsString(decisao.justificativa);
        executaBloco(QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.CANCELAR(:ID_ORDEM_COMPRA_GADO);"), id);
    }
    atualizarSituacao();
}

bool TF_OrdemCompraDetalhe::Cancelar(cg::Query& M_Table)
{
    const DecisaoCancelamento decisao = PerguntaCancelar(M_Table);
    if (decisao.acao == DecisaoCancelamento::Nada)
        return false;
    EmTransacaoDaAcao([&] { ExecutaCancelar(M_Table, decisao); }, [&] { RelerOrdem(M_Table); });
    return true;
}

// ---- Approve -----------------------------------------------------------------------------------

bool TF_OrdemCompraDetalhe::enviaWebhookOrdemCompraAnimais(const QString& id, const QString& operacao)
{
    if (!ExisteRecursoIntegracao(QStringLiteral("VellumorWebhooks"), QStringLiteral("OrdemCompraAnimais")))
        return false;
    QString falha;
    try {
        const std::unique_ptr<IPost_OrdemCompraAnimais> post = CriaPost_OrdemCompraAnimais();
        const QString resultado = post->Post_OrdemCompraAnimais(id, operacao, QStringLiteral("N"));
        if (resultado == QLatin1String("OK"))
            return true;
        falha = resultado;
    } catch (const cg::Error& e) {
        falha = e.message();
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    throw cg::Error(QStringLiteral("Erro ao comunicar com o WebHooks \r") + falha);
}

void TF_OrdemCompraDetalhe::gravaFechamento(cg::Query& M_Table)
{
    if (!emEdicao(M_Table))
        M_Table.Edit();
    M_Table.FieldByName(kSituacaoOrdem).setAsString(QStringLiteral("FE"));
    M_Table.FieldByName(kDescricaoSituacao).setAsString(QStringLiteral("Fechada"));
    M_Table.FieldByName(QStringLiteral("DATA_FECHAMENTO")).setAsDate(DataHoraServidor().date());
    M_Table.FieldByName(QStringLiteral("USUARIO_FECHAMENTO")).setAsString(UsuarioBanco());
}

bool TF_OrdemCompraDetalhe::Aprovar(cg::Query& M_Table)
{
    const bool desfazer = SituacaoOrdem(M_Table) == QLatin1String("AP");
    if (!cg::confirm(desfazer ? QStringLiteral("Deseja desfazer aprovação?")
                              : QStringLiteral("Deseja aprovar a ordem selecionada?"),
                     this))
        return false;
    const double id = NumeroOrdem(M_Table);
    const QString numero = cg::floatToStr(id);
    cg::Transaction transacao(M_Table.database());
    bool postado = false;
    try {
        executaBloco(desfazer ? QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_APROVAR(:ID_ORDEM_COMPRA_GADO);")
                              : QStringLiteral("TORVA_PEC.PKG_ORDEM_COMPRA_GADO.APROVAR(:ID_ORDEM_COMPRA_GADO);"),
                     id);
        atualizarSituacao();
        // What the server left decides the follow-up: approved, or closed again after an undo.
        if (SituacaoOrdem(M_Table) != QLatin1String("FE")) {
            M_Table.FieldByName(kSituacaoOrdem).setAsString(QStringLiteral("AP"));
            M_Table.FieldByName(kDescricaoSituacao).setAsString(QStringLiteral("Aprovada"));
            InsereLog(id, QStringLiteral("AP"));
        } else {
            gravaFechamento(M_Table);
            InsereLog(id, QStringLiteral("CA"));
        }
        aplicaRegistro(M_Table);
        postado = enviaWebhookOrdemCompraAnimais(numero, desfazer ? QStringLiteral("D") : QStringLiteral("I"));
    } catch (...) {
        transacao.rollback();
        RelerOrdem(M_Table);
        throw;
    }
    try {
        transacao.commit();
    } catch (...) {
        // The API already took the order: tell it the opposite, the database kept nothing.
        if (postado) {
            try {
                enviaWebhookOrdemCompraAnimais(numero, desfazer ? QStringLiteral("I") : QStringLiteral("D"));
            } catch (...) {
                // the commit's error is the one to report
            }
        }
        transacao.rollback();
        RelerOrdem(M_Table);
        throw;
    }
    return true;
}

bool TF_OrdemCompraDetalhe::autorizaAprovacao()
{
    TF_LoginOrdemCompra login(this);
    login.ShowModal();
    return AprovacaoPermitida(login.conectou, login.current_user,
                              MainTable->FieldByName(QStringLiteral("Empresa")).AsFloat(), this);
}

// ---- Modify ------------------------------------------------------------------------------------

bool TF_OrdemCompraDetalhe::validaAlteracaoNegociacao()
{
    const double id = NumeroOrdem(*MainTable);
    if (temLinha({QStringLiteral("select 1 from torva_pec.acerto a"),
                  QStringLiteral(" where a.id_ordem_compra_gado = :id_ordem_compra_gado and a.cancelado = 0")},
                 QStringLiteral("id_ordem_compra_gado"), id)) {
        cg::showMessage(QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de "
                                       "Compra!"),
                        cg::MessageKind::Warning, QMessageBox::Ok, this);
        throw cg::Abort();
    }
    const QString semPermissao = QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique "
                                                "as permissões no cadastro de funcionário.");
    TF_LoginOrdemCompra login(this);
    login.ShowModal();
    if (!login.conectou)
        throw cg::Abort();
    const QString usuario = UsuarioBanco();
    if (login.current_user.trimmed().compare(usuario.trimmed(), Qt::CaseInsensitive) != 0) {
        cg::showMessage(semPermissao, cg::MessageKind::Warning, QMessageBox::Ok, this);
        throw cg::Abort();
    }
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("select 1 from torva_rh.funcionario f"),
                      QStringLiteral(" where f.alterar_valor_negociado = 1 and upper(f.username) = upper(:username)")});
    q.ParamByName(QStringLiteral("username")).setAsString(usuario);
    q.Open();
    if (q.IsEmpty()) {
        cg::showMessage(semPermissao, cg::MessageKind::Warning, QMessageBox::Ok, this);
        throw cg::Abort();
    }
    return true;
}

void TF_OrdemCompraDetalhe::btnModificarClick()
{
    cg::Query& m = *MainTable;
    if (RegistroAlterado(&m)) {
        Grava();
        m.Edit();
    }
    const double id = NumeroOrdem(m);
    {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines({QStringLiteral("select 1 from torva_pec.recebimento_gado R"),
                          QStringLiteral(" where R.id_ordem_compra_gado = :p_id_ordem_compra_gado")});
        q.ParamByName(QStringLiteral("p_id_ordem_compra_gado")).setAsFloat(id);
        q.Open();
        if (!q.IsEmpty()) {
            cg::showMessage(QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento, exclua o "
                                           "recebimento para modificar!"),
                            cg::MessageKind::Error, QMessageBox::Ok, this, windowTitle());
            return;
        }
    }
    validaAlteracaoNegociacao();
    cg::Transaction transacao(m.database());
    try {
        executaBloco(QStringLiteral("   torva_pec.pkg_ordem_compra_gado.gera_log_modificao_oc(:id_ordem_compra_gado);"), id);
        v_modifica = true;
        if (!emEdicao(m))
            m.Edit();
        m.FieldByName(QStringLiteral("ID_MODIFICA_OC"))
            .setValue(BuscaValor(QStringLiteral("torva_pec.ordem_compra_gado"), QStringLiteral("id_modifica_oc"),
                                 QStringLiteral("id_ordem_compra_gado"), {}, id));
        if (SituacaoOrdem(m) == QLatin1String("AP")) {
            gravaFechamento(m);
            Grava(); // the save checks run
            m.Edit();
            InsereLog(id, QStringLiteral("CA"));
        } else {
            aplicaRegistro(m);
        }
        transacao.commit();
    } catch (...) {
        // Also a save check's refusal (after its own message): the modification was not enabled.
        v_modifica = false;
        transacao.rollback();
        RelerOrdem(m);
        cg::showMessage(QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."),
                        cg::MessageKind::Error, QMessageBox::Ok, this);
        return;
    }
    AtivaBotoes(m);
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
        idModifica > 0 && ModificandoOrdem() && LeParametrosOrdemCompra(empresa).ativaAlcadaCompra == 1;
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
    ordem.idOrdem = NumeroOrdem(M_Table);
    ordem.empresa = M_Table.FieldByName(QStringLiteral("Empresa")).AsFloat();
    ordem.situacao = SituacaoOrdem(M_Table);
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
    if (emEdicao(m) && RegistroAlterado(&m)) {
        Grava();
        m.Edit();
    }
    if (!contextoLista)
        throw cg::Error(QStringLiteral("A lista de ordens de compra não está disponível."));
    const bool fechou = ExecutaFechamentoOrdem(*contextoLista, *this);
    if (fechou) {
        AtivaBotoes(m);
        // A pending order's parties may be changed again; a closed one's are locked.
        liberaDadosPartes(SituacaoOrdem(m) == QLatin1String("PE"));
    }
    if (habilitaEdicaoAlcadaCompra)
        habilitaEdicaoAlcadaCompra();
}

void TF_OrdemCompraDetalhe::SpeedButton28Click()
{
    cg::Query& m = *MainTable;
    if (emEdicao(m) && RegistroAlterado(&m)) {
        Grava();
        m.Edit();
    }
    if (Cancelar(m))
        AtivaBotoes(m);
    if (habilitaEdicaoAlcadaCompra)
        habilitaEdicaoAlcadaCompra();
}

void TF_OrdemCompraDetalhe::SpeedButton38Click()
{
    cg::Query& m = *MainTable;
    // A pending edit is saved first; a refused save ends the action.
    if (emEdicao(m) && RegistroAlterado(&m)) {
        Grava();
        m.Edit();
    }
    if (!autorizaAprovacao())
        return;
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
    ControlesOrdemDetalhe c;
    TravaResultadoAprovacao(entradaRegras(m), c);
    aplicaControles(this, c);
}
