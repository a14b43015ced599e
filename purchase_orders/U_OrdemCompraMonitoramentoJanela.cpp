/*
 * Binds the window's monitoring controls to two datasets: the order's requests, and the results of
 * the request under the cursor. LigaMonitoramento puts the datasets, the priority dialog and a
 * copy of the window's controls into one shared state, which the button handlers, dataset hooks
 * and returned functions capture. Opening or scrolling the request list drives the reading of the
 * results. The buttons go through executa, which posts pending edits, calls the core, reloads the
 * list and then writes the returned priority and numbers into the order.
 */
#include "purchase_orders/U_OrdemCompraMonitoramentoJanela.h"

#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include <QAbstractButton>
#include <QTabWidget>
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraAcoesJanela.h"
#include "purchase_orders/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "purchase_orders/core/U_OrdemCompraMonitoramento.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"

#include <algorithm>
#include <memory>

namespace {

bool emEdicao(const cg::Query& m)
{
    return m.State() == cg::dsEdit || m.State() == cg::dsInsert;
}

// The window's state of the monitoring, kept with the window.
struct Monitoramento {
    JanelaMonitoramento j;
    cg::Query* Q_OrdemCompraMonitoramento = nullptr;
    cg::Query* Q_Monitoramento = nullptr;
    TF_OrdemCompraDetalhePrioridadeMonitoramento* dialogo = nullptr;
    // The parameters of the line's company, read once per company.
    std::optional<ParametrosOrdemCompra> parametros;
    // The order and properties the request list was read for.
    std::optional<OrdemMonitoramento> lida;
    // The monitoring the results grid was read for.
    QString resultadosDe;

    // Keeps the last company alone: going from company 1 to 2 and back to 1 reads three times. The
    // reference points into that cache, so a later call for a line of another company overwrites
    // what it refers to.
    const ParametrosOrdemCompra& params()
    {
        const double empresa = j.codigoEmpresaLinha();
        if (!parametros || parametros->codigoEmpresa != empresa)
            parametros = LeParametrosOrdemCompra(empresa);
        return *parametros;
    }

    // The id comes from the window's function, the properties and priority from the record's
    // current row, so the record must be open and on the order the window shows.
    OrdemMonitoramento ordem()
    {
        cg::Query& m = *j.registro;
        OrdemMonitoramento o;
        o.idOrdem = j.idOrdem();
        o.idPropriedade = m.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).AsFloat();
        o.idPropriedadeReceb = m.FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).AsFloat();
        o.prioridade = m.FieldByName(QStringLiteral("PRIORIDADE_SOLICITACAO")).AsString();
        return o;
    }

    // Remembers the order after Open has succeeded. If Open throws, the list is left closed, and
    // the Active test in habilita makes the next call read it again even for the same order.
    void reabre(const OrdemMonitoramento& o)
    {
        cg::Query& q = *Q_OrdemCompraMonitoramento;
        q.Close();
        ParametrosOrdemCompraMonitoramento(q, o);
        q.Open();
        lida = o;
    }

    // On a closed or empty record the controls keep their last state. Otherwise visibility and
    // enabling are set first, and the list is read only with the integration on.
    void habilita()
    {
        cg::Query& m = *j.registro;
        if (!m.Active() || m.IsEmpty())
            return;
        const VisibilidadeMonitoramento v = RegraMonitoramento(params(), SituacaoOrdem(m));
        j.pnlNumeroMonitoramentoTac->setVisible(v.painelNumero);
        j.btnIntegracaoNicePlanet->setVisible(v.integracao);
        j.btnSolicitacaoReceb->setVisible(v.integracao);
        // The tab's index is looked up from its page at each call, so reordering the tabs does not
        // hide the wrong one.
        j.abasNegociacao->setTabVisible(j.abasNegociacao->indexOf(j.tbPropriedadeRecebimento), v.integracao);
        j.abasPrincipais->setTabVisible(j.abasPrincipais->indexOf(j.tabMonitoramento), v.integracao);
        j.DBEdtNumeroTAC->setEnabled(v.numerosHabilitados);
        j.edtMonitTacReceb->setEnabled(v.numerosHabilitados);
        if (!v.integracao)
            return;
        // The list is read again only when the order or its properties changed.
        const OrdemMonitoramento o = ordem();
        // A change of priority alone does not reload the list, as prioridade is left out of the
        // comparison. The Active test covers a list that was closed or failed to open.
        if (lida && lida->idOrdem == o.idOrdem && lida->idPropriedade == o.idPropriedade
            && lida->idPropriedadeReceb == o.idPropriedadeReceb && Q_OrdemCompraMonitoramento->Active())
            return;
        reabre(o);
    }

    // What habilita reads, on copies of the window's datasets: the parameters, the request list
    // when the integration is on, and the results of its first row (as rolou reads them).
    void leAbertura()
    {
        // Has the same guards as habilita, so nothing is read ahead that habilita would not ask
        // for. The window's own datasets, lida and resultadosDe stay untouched.
        cg::Query& m = *j.registro;
        if (!m.Active() || m.IsEmpty() || !RegraMonitoramento(params(), SituacaoOrdem(m)).integracao)
            return;
        const OrdemMonitoramento o = ordem();
        cg::OpenCopy(
            *Q_OrdemCompraMonitoramento, [&](cg::Query& c) { ParametrosOrdemCompraMonitoramento(c, o); },
            [this](cg::Query& lista) {
                // Runs on the opened copy of the list, whose first row supplies the id. A request
                // with no monitoring yet has a blank id, and then there are no results to read.
                const QString id = monitoramentoDe(lista);
                if (!id.trimmed().isEmpty())
                    cg::OpenCopy(*Q_Monitoramento,
                                 [&](cg::Query& c) { c.ParamByName(QStringLiteral("ID_MONITORAMENTO")).setAsString(id); });
            });
    }

    // A closed list, an empty list and a request without monitoring give a blank id alike, so
    // callers need one test for the three.
    static QString monitoramentoDe(const cg::Query& lista)
    {
        return lista.Active() && !lista.IsEmpty() ? lista.FieldByName(QStringLiteral("ID_MONITORAMENTO")).AsString() : QString();
    }

    // Works from the list's current row, where a blank monitoring id counts as pending. A row
    // flagged as both main and receiving property sets both captions; with no row the captions
    // stay as they were.
    void atualiza()
    {
        cg::Query& q = *Q_OrdemCompraMonitoramento;
        if (!q.Active() || q.IsEmpty())
            return;
        const bool pendente = q.FieldByName(QStringLiteral("ID_MONITORAMENTO")).AsString().trimmed().isEmpty();
        if (q.FieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL")).AsInteger() == 1)
            j.btnIntegracaoNicePlanet->setText(TextoBotaoMonitoramento(pendente));
        if (q.FieldByName(QStringLiteral("PROPRIEDADE_RECEBIMENTO")).AsInteger() == 1)
            j.btnSolicitacaoReceb->setText(TextoBotaoMonitoramento(pendente));
    }

    // The results of the current request's monitoring. The list's opening fires its after-open
    // and after-scroll hooks both: the results are read once, on the first.
    void rolou()
    {
        cg::Query& r = *Q_Monitoramento;
        const QString id = monitoramentoDe(*Q_OrdemCompraMonitoramento);
        // The Active test matters as much as the id: the after-open hook closes the results first,
        // so a reloaded list reads them again even when its first row has the same id as before.
        if (r.Active() && id == resultadosDe)
            return;
        r.Close();
        // Cleared before the read and set after it, so a failed Open leaves no id claiming results
        // that are not there.
        resultadosDe.clear();
        if (id.trimmed().isEmpty())
            return;
        r.ParamByName(QStringLiteral("ID_MONITORAMENTO")).setAsString(id);
        r.Open();
        resultadosDe = id;
    }

    // Runs an action of the core on the window's record, then writes what it returned into the
    // order and saves it; the list is read again in every case, on the row it was on.
    void executa(const std::function<ResultadoMonitoramento(const OrdemMonitoramento&, ContextoMonitoramento&)>& acao)
    {
        cg::Query& m = *j.registro;
        // Posts what was typed before the action runs, then goes back into editing so the user can
        // carry on in the same state.
        if (emEdicao(m)) {
            m.Post();
            m.Edit();
        }
        cg::Query& q = *Q_OrdemCompraMonitoramento;
        // The row is remembered by its key, not its position, because the reload may add or
        // reorder rows. It stays null when there was no row, and then the cursor is left where the
        // reload put it.
        const QVariant linha = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).Value()
                                                          : QVariant();
        // Taken once, before the action: the action and the reload after it work on the same
        // order.
        const OrdemMonitoramento o = ordem();
        const auto recarrega = [&] {
            reabre(o);
            atualiza();
            if (!linha.isNull())
                q.Locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), linha);
        };
        PerguntasOrdemCompra perguntas(j.janela);
        ContextoMonitoramento contexto{perguntas, *dialogo, params()};
        ResultadoMonitoramento r;
        try {
            r = acao(o, contexto);
        } catch (...) {
            // The action may have written part of its work before failing, so the grids are
            // brought up to date before the exception goes on to the caller.
            recarrega();
            throw;
        }
        recarrega();
        // A refusal does not end the method: values returned along with it are still written
        // below.
        if (r.recusa)
            cg::showRefusal(*r.recusa, j.janela);
        if (!r.prioridade && !r.numeroPrincipal && !r.numeroRecebimento)
            return;
        // The action or the reload may have been started with the record in browse state, and
        // fields can be set only while editing.
        if (!emEdicao(m))
            m.Edit();
        if (r.prioridade)
            m.FieldByName(QStringLiteral("PRIORIDADE_SOLICITACAO")).setAsInteger(*r.prioridade);
        if (r.numeroPrincipal)
            m.FieldByName(QStringLiteral("NUMERO_MONITORAMENTO_TAC")).setAsString(*r.numeroPrincipal);
        if (r.numeroRecebimento)
            m.FieldByName(QStringLiteral("NUMERO_MONIT_TAC_RECEB")).setAsString(*r.numeroRecebimento);
        // A returned number is saved at once and the record reopened for editing. A priority
        // returned alone stays in the record being edited, without a save here.
        if (r.numeroPrincipal || r.numeroRecebimento) {
            j.grava();
            m.Edit();
        }
    }
};

std::vector<cg::GridColumn> colunas(std::initializer_list<std::pair<const char*, const char*>> lista)
{
    std::vector<cg::GridColumn> v;
    // Each column as wide as its caption, dates with their time.
    for (const auto& [campo, titulo] : lista) {
        const QString caption = QString::fromUtf8(titulo);
        // The prefix of the field name decides, not the field's type, since the columns are made
        // before any query is open.
        const bool data = QByteArray(campo).startsWith("DATA_");
        // Takes 8 pixels a character plus 16, but at least 90, or 130 for dates. "ID" would need
        // 32 and gets 90; "Coordenadas Alteradas", with 21 characters, gets 184. The size is that
        // of the decoded caption, so an accented letter counts once.
        v.push_back({.fieldName = QLatin1String(campo), .caption = caption,
                     .width = std::max(data ? 130 : 90, int(caption.size()) * 8 + 16)});
    }
    return v;
}

} // namespace

MonitoramentoDaJanela LigaMonitoramento(const JanelaMonitoramento& j)
{
    // The lambdas below hold this by shared pointer, so the state outlives this function for as
    // long as one of them exists. It keeps raw pointers to the datasets, so the hooks stored in
    // them form no ownership cycle.
    auto estado = std::make_shared<Monitoramento>(Monitoramento{j, nullptr, nullptr, nullptr, std::nullopt, std::nullopt});
    estado->Q_OrdemCompraMonitoramento =
        ConsultaOrdemCompra(j.janela, QStringLiteral("Q_OrdemCompraMonitoramento"), SqlOrdemCompraMonitoramento());
    estado->Q_Monitoramento = ConsultaOrdemCompra(j.janela, QStringLiteral("Q_Monitoramento"), SqlMonitoramento());
    j.DS_OrdemCompraMonitoramento->setDataSet(estado->Q_OrdemCompraMonitoramento);
    j.DS_Monitoramento->setDataSet(estado->Q_Monitoramento);
    j.grdSolicitacao->setColumns(colunas({{"ID_SOLICITACAO", "ID"}, {"DATA_SOLICITACAO", "Data"},
                                          {"USUARIO_SOLICITACAO", "Usuário"}, {"DESCRICAO_SOLICITACAO", "Situação"},
                                          {"PECUARISTA", "Pecuarista"}, {"PROPRIEDADE_RURAL", "Propriedade Rural"},
                                          {"MENSAGEM", "Mensagem"}}));
    j.grdMonitoramento->setColumns(colunas(
        {{"ID_MONITORAMENTO", "ID"}, {"DATA_CONCLUSAO", "Data"}, {"DESCRICAO_MONITORAMENTO", "Situação"},
         {"MENSAGEM", "Mensagem"}, {"BIOMA", "Bioma"}, {"LATITUDE", "Latitude"}, {"LONGITUDE", "Longitude"},
         {"COORDENADAS_ALTERADAS", "Coordenadas Alteradas"}, {"PARECER", "Parecer"}, {"TIPO_MONITORAMENTO", "Tipo"},
         {"DATA_MONITORAMENTO", "Data"}, {"ANOTACOES", "Anotações"}, {"STATUS", "Status"},
         {"LATITUDE_DECIMAL", "Latitude Decimal"}, {"LONGITUDE_DECIMAL", "Longitude Decimal"}, {"ID_SMBA", "ID SMBA"},
         {"COMERCIALIZACAO", "Comercialização"}, {"DATA_CADASTRO_PARTIDA", "Data Partida"},
         {"USUARIO_ALTERACAO_PERTIDA", "Usuário Partida"}, {"BLOCKCHAINHASH", "Código Hash"},
         {"ANALISE_CARTOGRAFICA_COMPL", "Analise Cartográfica Complementar"},
         {"ANALISE_CARTOGRAFICA_PARECER", "Analise Cartográfica Receber"},
         {"LINK_PDF_RESULTADO", "Arquivo Retorno NicePlanet"}}));
    j.grdSolicitacao->setReadOnly(true);
    j.grdMonitoramento->setReadOnly(true);
    estado->dialogo = new TF_OrdemCompraDetalhePrioridadeMonitoramento(j.janela);

    MonitoramentoDaJanela m;
    m.Q_OrdemCompraMonitoramento = estado->Q_OrdemCompraMonitoramento;
    m.Q_Monitoramento = estado->Q_Monitoramento;
    m.prioridade = estado->dialogo;
    m.habilitaMonitoramento = [estado] { estado->habilita(); };
    m.atualizaMonitoramento = [estado] { estado->atualiza(); };
    m.leituraAbertura = [estado] { estado->leAbertura(); };
    // True lets the caller go on. Otherwise the message is shown, the focus goes to the number
    // field and false tells the caller to stop.
    m.validaNumeroMonitoramentoTAC = [estado]() {
        const auto r = ValidaNumeroMonitoramento(estado->j.idOrdem(), estado->params());
        if (!r)
            return true;
        cg::showMessage(r->text, r->kind, QMessageBox::Ok, estado->j.janela);
        estado->j.DBEdtNumeroTAC->setFocus();
        return false;
    };
    // Both hooks are set before this function returns, so they are in place for the first opening,
    // which habilita makes later.
    estado->Q_OrdemCompraMonitoramento->AfterScroll = [estado](cg::Query&) { estado->rolou(); };
    // A list read again reads its results again (an action may have changed them).
    estado->Q_OrdemCompraMonitoramento->AfterOpen = [estado](cg::Query&) {
        estado->Q_Monitoramento->Close();
        estado->rolou();
    };

    // The three request buttons differ only in the value passed to the core, so they share the
    // posting, reloading and saving of executa.
    const auto solicita = [estado](BotaoMonitoramento botao) {
        estado->executa([botao](const OrdemMonitoramento& o, ContextoMonitoramento& c) {
            return SolicitaMonitoramento(o, botao, c);
        });
    };
    cg::on(j.btnIntegracaoNicePlanet, &QAbstractButton::clicked, j.janela, [solicita] { solicita(BotaoMonitoramento::Principal); });
    cg::on(j.btnSolicitacaoReceb, &QAbstractButton::clicked, j.janela, [solicita] { solicita(BotaoMonitoramento::Recebimento); });
    cg::on(j.bNovaSolicitacao, &QAbstractButton::clicked, j.janela, [solicita] { solicita(BotaoMonitoramento::NovaSolicitacao); });
    cg::on(j.btnAtualizaSolicitacao, &QAbstractButton::clicked, j.janela, [estado] {
        cg::Query& q = *estado->Q_OrdemCompraMonitoramento;
        if (!q.Active() || q.IsEmpty())
            return;
        // Read before executa, whose reload moves the cursor. The id passes through a double,
        // which is exact for whole numbers up to 2^53.
        const qint64 linha = qint64(q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).AsFloat());
        estado->executa([linha](const OrdemMonitoramento& o, ContextoMonitoramento& c) {
            return AtualizaSolicitacaoMonitoramento(o, linha, c);
        });
    });
    return m;
}
