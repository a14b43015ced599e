/*
 * Builds and drives the window that shows, edits, saves and closes one payable title, working on
 * the caller's titles query. The constructor makes the side queries, the tabs and the field-exit
 * rules, and registers the reads an opening needs; FormShow then fills the window and applies the
 * display steps that depend on mode, origin and stored state. Field exits copy the record's terms
 * into a TermosTitulo, let a rule change the copy and write back only the differences. Saving goes
 * through gravaRegistro, and with a linked register each save is followed by cost generation.
 * FormClose asks about pending changes, checks distribution and due term, and resets the header
 * for the next opening. At the end, the factory and the receipt action are hooked into the list
 * window.
 */
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "framework/routines/U_Rotinas.h"
#include "framework/routines/U_RotinasBanco.h"
#include "payables/U_Banco.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar_DetalheAnexos.h"
#include "payables/U_Titulo_Pagar_DetalheBaixas.h"
#include "payables/U_Titulo_Pagar_DetalheCabecalho.h"
#include "payables/U_Titulo_Pagar_DetalheCusto.h"
#include "payables/U_Titulo_Pagar_DetalheFavorecido.h"
#include "payables/U_Titulo_Pagar_DetalheHistorico.h"
#include "payables/U_Titulo_Pagar_DetalheModalidade.h"
#include "payables/U_Titulo_Pagar_DetalheOcorrencias.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "payables/core/CabecalhoTitulo.h"
#include "payables/core/CompensacaoTitulo.h"
#include "payables/core/ConsultaTitulo.h"
#include "payables/core/CustoTitulo.h"
#include "payables/core/DetalheTitulo.h"
#include "payables/core/ExibicaoTitulo.h"
#include "payables/core/HistoricoTitulo.h"
#include "payables/core/MoedaTitulo.h"
#include "payables/core/OcorrenciasTitulo.h"
#include "payables/core/OrigemTitulo.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarRegistro.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

// One mask for cost amounts, totals and labels, so that a figure in a grid and the same figure in
// a label read alike.
const QString kMascara = QStringLiteral("##,###,##0.00");

// The source is created with the given owner and takes an object name, which lets it be found by
// name among the owner's children.
cg::DataSource* fonte(QObject* dono, const QString& nome, cg::Query* q)
{
    auto* ds = new cg::DataSource(dono, q);
    ds->setObjectName(nome);
    return ds;
}

// The display format its amounts get each time the query opens.
void formataAoAbrir(cg::Query* q, const QStringList& campos, const QString& mascara)
{
    // The lambda runs long after this call, so it holds its own copies of the field list and the
    // mask. A name the result set does not have is skipped. This assignment replaces a handler set
    // earlier on the same query, so a query gets one call with all its fields.
    q->AfterOpen = [campos, mascara](cg::Query& aberta) {
        for (const QString& c : campos)
            if (cg::Field* f = aberta.FindField(c))
                f->setDisplayFormat(mascara);
    };
}

QDate dataDe(const cg::Query& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsDate(); }
double valorDe(const cg::Query& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsFloat(); }

// The origin items: captions and codes, "Acadêmico" only where academic titles are used.
struct ItemOrigem {
    const char* legenda;
    const char* codigo;
};
// The order matters, because other methods address items by index: 0 to 4 are M, T, A, D and P.
// "C" comes after them, so dropping it moves only "O" and "L", from 6 and 7 to 5 and 6.
const ItemOrigem kOrigens[] = {{"Notas de Entradas", "M"}, {"Contratos", "T"},      {"Adiantamento", "A"},
                               {"Outras Despesas", "D"},   {"Previsões", "P"},      {"Acadêmico", "C"},
                               {"Conversão", "O"},         {"Folha Pagamento", "L"}};

// The cost grid's columns; the third is the commitment's, or the account's in the unified chart.
std::vector<cg::GridColumn> colunasCusto(const QString& tituloEmpenho)
{
    // Built anew on each call because the third caption varies: the constructor starts with
    // "Empenho" and aplicaExibicao sets the columns again with the caption chosen for the opened
    // title.
    return {{.fieldName = QStringLiteral("VALOR"), .caption = QStringLiteral("Valor"), .width = 110},
            {.fieldName = QStringLiteral("DESCRICAO_OBJETO_CUSTO"), .caption = QStringLiteral("Objeto Custo"), .width = 300},
            {.fieldName = QStringLiteral("DESCRICAO_EMPENHO"), .caption = tituloEmpenho, .width = 300}};
}

} // namespace

// The order of the steps matters. Queries come first, then the form's widgets, then the columns
// and tabs that use them, then the handlers. ligaLeiturasAbertura runs last because it reaches
// into the tab objects created here.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(cg::Query& titulos, QWidget* parent) : TF_DetailGrid2(parent)
{
    setObjectName(QStringLiteral("TF_Titulo_Pagar_Detalhe"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    // The window borrows the titles query and does not own it. Whatever row the caller has current
    // is the title shown, and chave() reads the key from there.
    MainTable = &titulos;
    DS_TituloPagar = fonte(this, QStringLiteral("DS_TituloPagar"), &titulos);

    Q_Custo_Titulo_Pagar = consultaTitulos(this, QStringLiteral("Q_Custo_Titulo_Pagar"), SqlCustoTituloPagar());
    // Cost lines are edited under cached updates, so inserted, changed and deleted lines each need
    // their own statement here. This object is given no owner, which is why the destructor
    // detaches and deletes it.
    Upd_Custo_Titulo_Pagar = new cg::UpdateSQL;
    Upd_Custo_Titulo_Pagar->InsertSQL().setText(SqlInsereCustoTitulo());
    Upd_Custo_Titulo_Pagar->ModifySQL().setText(SqlAlteraCustoTitulo());
    Upd_Custo_Titulo_Pagar->DeleteSQL().setText(SqlExcluiCustoTitulo());
    Q_Custo_Titulo_Pagar->setUpdateObject(Upd_Custo_Titulo_Pagar);
    Q_Custo_Titulo_Pagar->setCachedUpdates(true);
    DS_Custo_Titulo_Pagar = fonte(this, QStringLiteral("DS_Custo_Titulo_Pagar"), Q_Custo_Titulo_Pagar);
    Q_Total_Custo = consultaTitulos(this, QStringLiteral("Q_Total_Custo"), SqlTotalCusto());
    Q_ValorAtualizado = consultaTitulos(this, QStringLiteral("Q_ValorAtualizado"), SqlValorAtualizado());
    Q_NotaEntrada = consultaTitulos(this, QStringLiteral("Q_NotaEntrada"), SqlNotaEntrada());
    DS_NotaEntrada = fonte(this, QStringLiteral("DS_NotaEntrada"), Q_NotaEntrada);
    Q_Parametros = consultaTitulos(this, QStringLiteral("Q_Parametros"), SqlParametros());
    Q_Cotacao = consultaTitulos(this, QStringLiteral("Q_Cotacao"), SqlCotacao());
    Q_Total = consultaTitulos(this, QStringLiteral("Q_Total"), SqlTotal());
    Q_TipoBaixa = consultaTitulos(this, QStringLiteral("Q_TipoBaixa"), SqlTipoBaixa());
    DS_TipoBaixa = fonte(this, QStringLiteral("DS_TipoBaixa"), Q_TipoBaixa);
    Q_TitulosAdiantamento = consultaTitulos(this, QStringLiteral("Q_TitulosAdiantamento"), SqlTitulosAdiantamento());
    DS_TitulosAdiantamento = fonte(this, QStringLiteral("DS_TitulosAdiantamento"), Q_TitulosAdiantamento);
    Q_ConversaoOrigem = consultaTitulos(this, QStringLiteral("Q_ConversaoOrigem"), SqlConversaoOrigem());
    DS_ConversaoOrigem = fonte(this, QStringLiteral("DS_ConversaoOrigem"), Q_ConversaoOrigem);
    Q_ConversaoDestino = consultaTitulos(this, QStringLiteral("Q_ConversaoDestino"), SqlConversaoDestino());
    DS_ConversaoDestino = fonte(this, QStringLiteral("DS_ConversaoDestino"), Q_ConversaoDestino);

    // The masks are applied when a query opens, so these calls must come before the first opening.
    formataAoAbrir(Q_Custo_Titulo_Pagar, {QStringLiteral("VALOR")}, kMascara);
    formataAoAbrir(Q_Total_Custo, {QStringLiteral("VALOR_DISTRIBUIDO"), QStringLiteral("A_DISTRIBUIR")}, kMascara);
    formataAoAbrir(Q_NotaEntrada, {QStringLiteral("VALOR_TOTAL"), QStringLiteral("VALOR_PAGO"), QStringLiteral("ADIANTAMENTO")},
                   QStringLiteral(",0.00"));
    formataAoAbrir(Q_Cotacao, {QStringLiteral("VALOR_CAMBIO"), QStringLiteral("COTACAO_HOJE")}, QStringLiteral(",0.00"));
    formataAoAbrir(Q_Total, {QStringLiteral("SALDO"), QStringLiteral("VALOR_ADIANTAMENTO"), QStringLiteral("T_RESARCIDO"),
                             QStringLiteral("T_COMPENSADO")}, kMascara);
    formataAoAbrir(Q_TipoBaixa, {QStringLiteral("VALOR_PAGO")}, QStringLiteral(",0.00"));
    formataAoAbrir(Q_TitulosAdiantamento, {QStringLiteral("VALOR"), QStringLiteral("VALOR_PAGO"), QStringLiteral("TOTAL_PAGO")},
                   QStringLiteral(",0.00;-,0.00"));
    formataAoAbrir(Q_ConversaoOrigem, {QStringLiteral("Valor")}, QStringLiteral(",0.00;-,0.00"));
    formataAoAbrir(Q_ConversaoDestino, {QStringLiteral("Valor")}, QStringLiteral(",0.00;-,0.00"));
    // From here on the form's widgets can be used; columns, captions and handlers all need them.
    // The queries and data sources above already exist at this point.
    cg::setupFormPart<Ui_TF_Titulo_Pagar_Detalhe>(this);
    resize(980, 680);
    b_parcela->setFixedWidth(100);

    DBComboBox1->setItems({QStringLiteral("%"), QStringLiteral("$")});
    DBGrid2->setColumns(colunasCusto(QStringLiteral("Empenho")));
    DBGrid2->setReadOnly(true);
    DBGrid3->setColumns(
        {{.fieldName = QStringLiteral("NOTA_ENTRADA"), .caption = QStringLiteral("Nota Entrada"), .width = 90},
         {.fieldName = QStringLiteral("ESPECIE"), .caption = QStringLiteral("Espécie"), .width = 60},
         {.fieldName = QStringLiteral("SERIE"), .caption = QStringLiteral("Série"), .width = 50},
         {.fieldName = QStringLiteral("DATA_ENTRADA"), .caption = QStringLiteral("Data Entrada"), .width = 90},
         {.fieldName = QStringLiteral("DATA_EMISSAO"), .caption = QStringLiteral("Data Emissão"), .width = 90},
         {.fieldName = QStringLiteral("DESC_CATEGORIA"), .caption = QStringLiteral("Categoria"), .width = 140},
         {.fieldName = QStringLiteral("VALOR_TOTAL"), .caption = QStringLiteral("Valor Total"), .width = 90},
         {.fieldName = QStringLiteral("VALOR_PAGO"), .caption = QStringLiteral("Valor Pago"), .width = 90,
          .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral(",0.00;,0.00;,0.00")},
         {.fieldName = QStringLiteral("ADIANTAMENTO"), .caption = QStringLiteral("Valor Adiantamento"), .width = 110},
         {.fieldName = QStringLiteral("ORDEM_COMPRA"), .caption = QStringLiteral("Ordem Compra"), .width = 160}});
    DBGrid3->setReadOnly(true);
    dbgTipoBaixa->setColumns({{.fieldName = QStringLiteral("Chave"), .width = 70},
                              {.fieldName = QStringLiteral("Número"), .width = 110},
                              {.fieldName = QStringLiteral("Fornecedor"), .width = 260},
                              {.fieldName = QStringLiteral("Data Baixa"), .width = 90},
                              {.fieldName = QStringLiteral("VALOR_PAGO"), .caption = QStringLiteral("Valor Pago"),
                               .width = 100, .footer = cg::FooterKind::Sum,
                               .footerFormat = QStringLiteral(",0.00;,0.00;,0.00")}});
    dbgTitulosAdiantamento->setColumns(
        {{.fieldName = QStringLiteral("Chave"), .width = 70},
         {.fieldName = QStringLiteral("Número Título"), .width = 110},
         {.fieldName = QStringLiteral("VALOR"), .caption = QStringLiteral("Valor Título"), .width = 100},
         {.fieldName = QStringLiteral("Data Baixa"), .width = 90},
         {.fieldName = QStringLiteral("Fornecedor"), .width = 260},
         {.fieldName = QStringLiteral("VALOR_PAGO"), .caption = QStringLiteral("Valor Pago"), .width = 100}});
    // Origin and destination grids show the same kind of row, so they share one column list.
    const std::vector<cg::GridColumn> colunasConversao = {
        {.fieldName = QStringLiteral("Local"), .width = 50},         {.fieldName = QStringLiteral("Empresa"), .width = 60},
        {.fieldName = QStringLiteral("Chave"), .width = 70},         {.fieldName = QStringLiteral("Esp"), .width = 50},
        {.fieldName = QStringLiteral("Número Título"), .width = 120}, {.fieldName = QStringLiteral("Emissão"), .width = 90},
        {.fieldName = QStringLiteral("Vencimento"), .width = 90},    {.fieldName = QStringLiteral("Valor"), .width = 100}};
    // The open title's row stands out in whichever conversion grid holds it.
    const auto aberto = [this](const cg::GridRow& linha) { return linha.value(QStringLiteral("Chave")).toLongLong() == chave(); };
    for (cg::GridView* grade : {static_cast<cg::GridView*>(dbg_Origem), static_cast<cg::GridView*>(dbg_Destino)}) {
        grade->setColumns(colunasConversao);
        // The predicate calls chave() whenever a row is drawn, so the highlight follows the title
        // open at that moment. An invalid QColor means no colour of its own for the other rows.
        grade->setRowTextColor([aberto](const cg::GridRow& linha) { return aberto(linha) ? QColor(Qt::darkBlue) : QColor(); });
        grade->setRowBold(aberto);
    }
    for (cg::GridView* grade : {static_cast<cg::GridView*>(dbgTipoBaixa), static_cast<cg::GridView*>(dbgTitulosAdiantamento),
                                static_cast<cg::GridView*>(dbg_Origem), static_cast<cg::GridView*>(dbg_Destino)})
        grade->setReadOnly(true);

    // The origin items; "Adiantamento" is given only by the advance.
    QStringList legendas;
    // Runs parallel to the captions: entry i of one belongs to entry i of the other, so both must
    // be appended or skipped together.
    QVariantList codigos;
    const bool academico = LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1;
    for (const ItemOrigem& o : kOrigens) {
        if (!academico && QLatin1String(o.codigo) == QLatin1String("C"))
            continue;
        // The captions hold accented letters and are decoded as UTF-8, while the codes are plain
        // ASCII letters and Latin-1 is enough.
        legendas << QString::fromUtf8(o.legenda);
        codigos << QString::fromLatin1(o.codigo);
    }
    RG_Origem->setItems(legendas, codigos);
    // Index 2 is "A" whether or not the academic item was left out, since that item comes later in
    // the list.
    habilitaItemOrigem(2, false);
    // These controls belong to particular origins and start hidden; RG_OrigemChange shows the
    // contract ones for "T" and the document ones for "C".
    Label40->hide();
    DBEdit18->hide();
    B_Contrato->hide();
    lblDocumento->hide();
    dbdtDocumento->hide();
    b_Matricula->hide();
    DBDateEdit1->setEnabled(false);

    F_GerarParcelasContasPagar = new TF_GerarParcelasContasPagar(this);
    Baixas = new TF_Titulo_Pagar_DetalheBaixas(*this);
    // Each insertion at TabSheet6's current index pushes TabSheet6 one place right, so the tabs
    // keep the order of these calls. With TabSheet6 at 3, this tab takes 3, Ocorrências 4 and
    // Anexos 5, and TabSheet6 ends at 6.
    PageControl1->insertTab(PageControl1->indexOf(TabSheet6), Baixas, QStringLiteral("Histórico Pagamento"));
    Ocorrencias = new TF_Titulo_Pagar_DetalheOcorrencias(*this);
    PageControl1->insertTab(PageControl1->indexOf(TabSheet6), Ocorrencias, QStringLiteral("Ocorrências"));
    Anexos = new TF_Titulo_Pagar_DetalheAnexos(*this);
    PageControl1->insertTab(PageControl1->indexOf(TabSheet6), Anexos, QStringLiteral("Anexos"));
    Favorecido = new TF_Titulo_Pagar_DetalheFavorecido(*this);
    // Placed relative to TabSheet2, and the next tab relative to this one, so both stay together
    // beside the costs wherever TabSheet2 stands.
    PageControl1->insertTab(PageControl1->indexOf(TabSheet2) + 1, Favorecido, QStringLiteral("Favorecido"));
    Modalidade = new TF_Titulo_Pagar_DetalheModalidade(*this);
    PageControl1->insertTab(PageControl1->indexOf(Favorecido) + 1, Modalidade, QStringLiteral("Modalidade Pagamento"));
    HistoricoPagFor = new TF_Titulo_Pagar_DetalheHistorico(
        QStringLiteral("TabSheet7"), QStringLiteral("Q_HistoricoCancelamentoPagFor"), QStringLiteral("DBGrid5"),
        SqlHistoricoCancelamentoPagFor(),
        {{.fieldName = QStringLiteral("SEQUENCIAL_PAGAMENTO"), .caption = QStringLiteral("Chave"), .width = 70},
         {.fieldName = QStringLiteral("NUMERO_PAGAMENTO"), .caption = QStringLiteral("Número"), .width = 90},
         {.fieldName = QStringLiteral("DATA_PAGAMENTO"), .caption = QStringLiteral("Data Pagamento"), .width = 100},
         {.fieldName = QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), .caption = QStringLiteral("Modalidade"), .width = 80},
         {.fieldName = QStringLiteral("MODALIDADE_PAGAMENTO"), .caption = QStringLiteral("Forma"), .width = 50},
         {.fieldName = QStringLiteral("RETORNO"), .caption = QStringLiteral("Retorno"), .width = 80},
         {.fieldName = QStringLiteral("USUARIO_CANCELAMENTO"), .caption = QStringLiteral("Usuário"), .width = 110},
         {.fieldName = QStringLiteral("DATA_CANCELAMENTO"), .caption = QStringLiteral("Data Cancelamento"), .width = 130},
         {.fieldName = QStringLiteral("DATA_BAIXA"), .caption = QStringLiteral("Data Baixa"), .width = 100}},
        this);
    PageControl1->insertTab(PageControl1->indexOf(TabSheet6) + 1, HistoricoPagFor, QStringLiteral("Histórico Cancelamento PagFor"));
    HistoricoAprovacao = new TF_Titulo_Pagar_DetalheHistorico(
        QStringLiteral("tbsHistoricoAprovacao"), QStringLiteral("Q_HistoricoAprovacao"), QStringLiteral("DBGrid6"),
        SqlHistoricoAprovacao(),
        {{.fieldName = QStringLiteral("TIPO"), .caption = QStringLiteral("Tipo"), .width = 120},
         {.fieldName = QStringLiteral("USUARIO"), .caption = QStringLiteral("Usuário"), .width = 160},
         {.fieldName = QStringLiteral("DATA"), .caption = QStringLiteral("Data"), .width = 140}},
        this);
    HistoricoCancelamento = new TF_Titulo_Pagar_DetalheHistorico(
        QStringLiteral("tbHistoricoCancelamentoBaixa"), QStringLiteral("Q_HistoricoCancelamento"), QStringLiteral("DBGrid7"),
        SqlHistoricoCancelamento(),
        {{.fieldName = QStringLiteral("DATA_CRIACAO"), .caption = QStringLiteral("Cancelamento"), .width = 130},
         {.fieldName = QStringLiteral("USUARIO"), .caption = QStringLiteral("Usuário"), .width = 120},
         {.fieldName = QStringLiteral("DATA"), .caption = QStringLiteral("Baixa"), .width = 130},
         {.fieldName = QStringLiteral("VALOR"), .caption = QStringLiteral("Valor"), .width = 110}},
        this, QStringLiteral("sequencial_titulo"));
    // The mask is attached from here because the history tab creates its own query; the tab must
    // already exist, and its query must not yet have been opened.
    formataAoAbrir(HistoricoCancelamento->Q_Historico, {QStringLiteral("VALOR")}, kMascara);
    PageControl1->addTab(HistoricoCancelamento, QStringLiteral("Hist. Cancelamento Baixa"));
    PageControl1->addTab(HistoricoAprovacao, QStringLiteral("Histórico Aprovação"));

    // The term rules of the updated value.
    ligaSaida(dbMultaPerc, [this] { aplicaRegra(SaiPercentualMulta); });
    ligaSaida(dbMoraPerc, [this] { aplicaRegra(SaiPercentualMora); });
    ligaSaida(DBEdit9, [this] { Calcula_Valor_Liquido(); });
    ligaSaida(DBEdit12, [this] { aplicaRegra(SaiValorJuros); });
    ligaSaida(DBEdit16, [this] { aplicaRegra(SaiDescontoDiario); });
    // The discount decides which fields make sense next. The rule's result is written first, then
    // the date and type are enabled or disabled, and only then does the focus move, because a
    // disabled widget cannot take it. Without a discount the focus goes to DBEdit16. Outside
    // editing only the recalculation runs.
    ligaSaida(AdrockDBCalcEdit4, [this] {
        if (emEdicao()) {
            TermosTitulo t = termos();
            const TermosTitulo antes = t;
            const bool temDesconto = SaiDesconto(t);
            escreveTermos(antes, t);
            DBDateEdit4->setEnabled(temDesconto);
            DBComboBox1->setEnabled(temDesconto);
            (temDesconto ? static_cast<QWidget*>(DBComboBox1) : DBEdit16)->setFocus();
        }
        Calcula_Valor_Liquido();
    });
    // Shared by the discount value and its date, because either one can break the rule between
    // them. Whatever the rule changed is written even when it refuses, so the record already holds
    // the result when the message appears.
    const auto dataDesconto = [this] {
        TermosTitulo t = termos();
        const TermosTitulo antes = t;
        const std::optional<cg::Refusal> recusa = SaiDataDesconto(t);
        escreveTermos(antes, t);
        if (recusa)
            cg::showRefusal(*recusa, this);
        Calcula_Valor_Liquido();
    };
    ligaSaida(DBEdit8, dataDesconto);
    ligaSaida(DBDateEdit4, dataDesconto);
    // A zero fee adds nothing to recalculate, so the server query is spared in that case.
    ligaSaida(dbEdtTaxaBoleto, [this] {
        if (emEdicao() && valorDe(*MainTable, "TAXA_BOLETO") != 0)
            Calcula_Valor_Liquido();
    });
    // Unlike the discount exits, this one does not recalculate the net value; it writes what the
    // rule changed and shows its refusal, if there is one.
    ligaSaida(DBDateEdit3, [this] {
        TermosTitulo t = termos();
        const TermosTitulo antes = t;
        const std::optional<cg::Refusal> recusa = SaiDataVencimento(t);
        escreveTermos(antes, t);
        if (recusa)
            cg::showRefusal(*recusa, this);
    });
    ligaSaida(DBEdit7, [this] { DBEdit7Exit(); });
    ligaSaida(DBEdit21, [this] { DBEdit7Exit(); });
    // The coded fields' lookups and exits (the currency's ends with the exchange-closing panel).
    Cabecalho = new TF_Titulo_Pagar_DetalheCabecalho(*this);
    Custo = new TF_Titulo_Pagar_DetalheCusto(*this);

    cg::on(b_parcela, &QToolButton::clicked, this, [this] { b_parcelaClick(); });
    cg::on(RG_Origem, &cg::DBRadioGroup::changed, this, [this] { RG_OrigemClick(); });
    // Connected after the tabs were inserted, so building the tab control does not run it.
    // Entering the cost tab may generate costs, and entering the modality tab reads it again. The
    // origin limits are applied on each change of tab.
    cg::on(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheet2)
            GeraCustoTituloPagar();
        if (PageControl1->currentWidget() == Modalidade)
            Modalidade->Abre(chave());
        desabilita_origem_avulso();
    });
    // Moving through the cost lines refreshes the totals, so the three labels follow the lines as
    // they change.
    connect(Q_Custo_Titulo_Pagar, &cg::Query::scrolled, this, [this] { atualizaTotais(); });
    ligaLeiturasAbertura();
}

// Nothing is read here: the method only stores functions that repeat the reads of the opening.
// Each must ask with the same query and parameters as the later real read, or the answer fetched
// ahead would not match it. A read added to FormShow therefore needs its twin here to join the
// shared round trips.
void TF_Titulo_Pagar_Detalhe::ligaLeiturasAbertura()
{
    const auto titulo = [this] { return chave(); };
    const auto inteiro = [this](const char* campo) { return MainTable->FieldByName(QLatin1String(campo)).AsInteger(); };
    // Builds a read that depends only on the title's key. The parameter name is passed in because
    // the queries differ: CHAVE in some, SEQUENCIAL_TITULO_PAGAR in others. The name is kept as a
    // bare pointer, which is valid because callers pass string literals. The key is taken when the
    // read runs, not now.
    const auto porTitulo = [titulo](cg::Query* q, const char* parametro) -> std::function<void()> {
        return [q, parametro, titulo] {
            cg::OpenCopy(*q, [&](cg::Query& c) { c.ParamByName(QLatin1String(parametro)).setAsInteger(titulo()); });
        };
    };
    // This read needs another read's answer: the conversion's number must be known before its rows
    // can be asked for. It is a reason for the repeated rounds in adiantaLeituras.
    const auto conversao = [titulo](cg::Query* q) -> std::function<void()> {
        return [q, titulo] {
            const qint64 c = ConversaoDoTitulo(titulo());
            cg::OpenCopy(*q, [&](cg::Query& copia) { copia.ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).setAsInteger(c); });
        };
    };
    // The elements of an initializer list are const, so the loop variable takes a copy, which is
    // then moved into the member list. The tab objects named here must already exist.
    for (std::function<void()> leitura : std::initializer_list<std::function<void()>>{
             // The edit's: the user's rights and the row's approval state and due date as stored.
             [this] {
                 // Rights are read ahead only while AbreTitulo is opening for edit; the flag is
                 // checked at run time, so the same list serves consultation too.
                 if (abrindoParaEdicao_)
                     LePermissoes();
             },
             [this, titulo] {
                 if (abrindoParaEdicao_ && titulo() != 0)
                     LeSituacaoGuardada(titulo());
             },
             // The show's.
             [titulo, inteiro] { LeLinhasExibicaoTitulo(titulo(), inteiro("CODIGO_EMPRESA")); },
             [titulo] { TotaisDoAdiantamento(titulo()); },
             porTitulo(Q_Custo_Titulo_Pagar, "SEQUENCIAL_TITULO_PAGAR"),
             porTitulo(Q_Total_Custo, "SEQUENCIAL_TITULO_PAGAR"),
             porTitulo(Q_TipoBaixa, "CHAVE"),
             porTitulo(Q_TitulosAdiantamento, "CHAVE"),
             conversao(Q_ConversaoOrigem),
             conversao(Q_ConversaoDestino),
             porTitulo(Modalidade->Q_Titulo_Modalidade, "SEQUENCIAL_TITULO_PAGAR"),
             porTitulo(Modalidade->Q_Total_Modalidade, "SEQUENCIAL_TITULO_PAGAR"),
             porTitulo(Ocorrencias->Q_HistoricoOcorrencia, "sequencial_titulo_pagar"),
             porTitulo(Anexos->Q_TituloPagarAnexos, "SEQUENCIAL_TITULO_PAGAR"),
             [this, titulo] { HistoricoPagFor->LeAbertura(titulo()); },
             [this, titulo] { HistoricoAprovacao->LeAbertura(titulo()); },
             [this, titulo] { HistoricoCancelamento->LeAbertura(titulo()); },
             porTitulo(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR"),
             [this, inteiro] {
                 // The company comes from the current row at the time of the read, the same source
                 // FormShow uses when it opens this query itself.
                 cg::OpenCopy(*Q_Parametros, [&](cg::Query& c) {
                     c.ParamByName(QStringLiteral("codigo_empresa")).setAsInteger(inteiro("CODIGO_EMPRESA"));
                 });
             },
             [this, inteiro] {
                 // Takes origin, exchange value, currency and issue date, the same four inputs
                 // FormShow passes to AbreCotacao.
                 CotacaoDoTitulo(RG_Origem->Value().toString(), valorDe(*MainTable, "VALOR_CAMBIO"), inteiro("CODIGO_INDICE"),
                                 dataDe(*MainTable, "DATA_EMISSAO"));
             },
             [] { MoedaNacional(); },
             [titulo] { LeAberturaTitulo(titulo()); },
             [this, inteiro] {
                 // The collection place is read ahead only for origin "M"; for other origins
                 // nothing is fetched.
                 if (MainTable->FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("M"))
                     LeLocalCobranca(inteiro("CODIGO_EMPRESA"));
             },
         })
        leiturasAbertura.push_back(std::move(leitura));
    // The payments tab supplies its own reads. It gets functions instead of values, so that key
    // and currency are those of the row current when the reads run.
    for (std::function<void()>& leitura : Baixas->LeiturasAbertura(titulo, [inteiro] { return inteiro("CODIGO_INDICE"); }))
        leiturasAbertura.push_back(std::move(leitura));
}

// Calling this twice is harmless: while a batch is held, later calls return at once. AbreTitulo
// may therefore send the reads and FormShow can call it again; whoever finishes the opening resets
// adiante_.
void TF_Titulo_Pagar_Detalhe::adiantaLeituras()
{
    if (adiante_)
        return;
    // Those the title's row gives in the first round trip, those that need one of their answers
    // in the next; no read of the opening goes deeper.
    constexpr int kViagens = 3;
    adiante_ = std::make_unique<cg::ReadsAhead>();
    // Each round walks the whole list again. For a converted title the first round can ask for the
    // conversion's number, and the second, with that number known, for the conversion's rows. When
    // send() reports nothing more to send, the loop ends before the limit.
    for (int viagem = 0; viagem < kViagens; ++viagem) {
        for (const std::function<void()>& leitura : leiturasAbertura)
            adiante_->collect(leitura);
        if (!adiante_->send())
            break;
    }
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    // The cost actions unhook themselves from the lines, which must still be there.
    delete Custo;
    // A widget deleted here removes itself from its Qt parent, so the base class does not delete
    // it a second time.
    delete Modalidade;
    // Detached before the delete, so that the query, which is still alive here, does not keep a
    // pointer to a deleted object.
    Q_Custo_Titulo_Pagar->setUpdateObject(nullptr);
    delete Upd_Custo_Titulo_Pagar;
}

// Returns 0 when there is no table, when it is closed or when it has no row. Zero thus means "no
// title", and callers may pass it on as a parameter without checking the table first.
qint64 TF_Titulo_Pagar_Detalhe::chave() const
{
    return MainTable && MainTable->Active() && !MainTable->IsEmpty()
               ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger()
               : 0;
}

// Both changing a stored title and inserting a new one count as editing. The rules use this to
// leave a merely browsed record alone.
bool TF_Titulo_Pagar_Detalhe::emEdicao() const
{
    return MainTable && (MainTable->State() == cg::dsEdit || MainTable->State() == cg::dsInsert);
}

// A field holds one exit handler: linking it again replaces the earlier rule.
void TF_Titulo_Pagar_Detalhe::ligaSaida(cg::DBEdit* edit, std::function<void()> regra)
{
    edit->OnExit = [regra = std::move(regra)](QWidget*) { regra(); };
}

// Takes a snapshot of the row's terms. Rules change the copy, never the dataset, and a second copy
// kept by the caller lets escreveTermos find what changed.
TermosTitulo TF_Titulo_Pagar_Detalhe::termos() const
{
    const cg::Query& q = *MainTable;
    TermosTitulo t;
    t.valor = valorDe(q, "VALOR");
    t.abatimento = valorDe(q, "ABATIMENTO");
    t.multa = valorDe(q, "MULTA");
    t.jurosMulta = valorDe(q, "JUROS_MULTA");
    t.moraDiaria = valorDe(q, "MORA_DIARIA");
    t.jurosMora = valorDe(q, "JUROS_MORA");
    t.valorJuros = valorDe(q, "VALOR_JUROS");
    t.desconto = valorDe(q, "DESCONTO");
    t.descTipoDesconto = q.FieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).AsString();
    t.descontoDiario = valorDe(q, "DESCONTO_DIARIO");
    t.taxaBoleto = valorDe(q, "TAXA_BOLETO");
    t.dataVencimentoOriginal = dataDe(q, "DATA_VENCIMENTO_ORIGINAL");
    t.dataVencimento = dataDe(q, "DATA_VENCIMENTO");
    t.dataDesconto = dataDe(q, "DATA_DESCONTO");
    t.dataBaixa = dataDe(q, "DATA_BAIXA");
    return t;
}

// Compares the two snapshots and writes the differences. Six amounts and the discount date can be
// written back; the remaining members, such as the value and the due dates, serve the rules as
// input only. If a rule turns MULTA from 0 into 20 and touches nothing else, one field is written.
void TF_Titulo_Pagar_Detalhe::escreveTermos(const TermosTitulo& antes, const TermosTitulo& depois)
{
    // Only what a rule changed is written, so a browsed record is not put into edit for nothing.
    const auto numeroMudou = [this](const char* campo, double a, double d) {
        if (a != d) {
            DS_TituloPagar->Edit();
            MainTable->FieldByName(QString::fromLatin1(campo)).setAsFloat(d);
        }
    };
    numeroMudou("MULTA", antes.multa, depois.multa);
    numeroMudou("MORA_DIARIA", antes.moraDiaria, depois.moraDiaria);
    numeroMudou("JUROS_MORA", antes.jurosMora, depois.jurosMora);
    numeroMudou("VALOR_JUROS", antes.valorJuros, depois.valorJuros);
    numeroMudou("DESCONTO", antes.desconto, depois.desconto);
    numeroMudou("DESCONTO_DIARIO", antes.descontoDiario, depois.descontoDiario);
    if (antes.dataDesconto != depois.dataDesconto) {
        DS_TituloPagar->Edit();
        MainTable->FieldByName(QStringLiteral("DATA_DESCONTO")).setAsDate(depois.dataDesconto);
    }
}

// Runs one rule over the terms. Outside editing the rule is skipped, both snapshots stay equal and
// nothing is written, but the recalculation still takes place.
void TF_Titulo_Pagar_Detalhe::aplicaRegra(void (*regra)(TermosTitulo&))
{
    TermosTitulo t = termos();
    const TermosTitulo antes = t;
    if (emEdicao())
        regra(t);
    escreveTermos(antes, t);
    Calcula_Valor_Liquido();
}

// Fills two figures from different sources. VALOR_ATUALIZADO comes from the server, which knows
// the stored title; VALOR_LIQUIDO is computed here from the terms on screen as of today, so it
// follows edits not yet saved. When the record is only browsed, the query is refreshed and the
// record stays untouched.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    Q_ValorAtualizado->Close();
    Q_ValorAtualizado->ParamByName(QStringLiteral("sequencial_titulo_pagar")).setAsInteger(chave());
    Q_ValorAtualizado->Open();
    if (!emEdicao())
        return;
    // No row comes back when the server has no such title, for instance while a new one is still
    // unsaved; the figure is then 0.
    const double servidor = Q_ValorAtualizado->IsEmpty() ? 0 : Q_ValorAtualizado->Fields(0).AsFloat();
    MainTable->FieldByName(QStringLiteral("VALOR_ATUALIZADO")).setAsFloat(servidor);
    MainTable->FieldByName(QStringLiteral("VALOR_LIQUIDO")).setAsFloat(CalculaValorAtualizado(termos(), QDate::currentDate()));
}

// The same formula as the net value in Calcula_Valor_Liquido, but it writes nothing, so it can be
// called in any record state that has a current row.
double TF_Titulo_Pagar_Detalhe::ValorAtualizadoCalculado() const
{
    return CalculaValorAtualizado(termos(), QDate::currentDate());
}

// Items are addressed by their position among the group's radio buttons. An index outside the list
// is ignored, so callers may loop over a fixed range even when the academic item is missing.
void TF_Titulo_Pagar_Detalhe::habilitaItemOrigem(int indice, bool habilita)
{
    const QList<QRadioButton*> itens = RG_Origem->findChildren<QRadioButton*>();
    if (indice >= 0 && indice < itens.size())
        itens[indice]->setEnabled(habilita);
}

// isEnabled() would answer false for each item of a disabled group. Qt sets WA_ForceDisabled only
// on a widget that was disabled itself, which tells the two cases apart.
bool TF_Titulo_Pagar_Detalhe::itemOrigemHabilitado(int indice) const
{
    const QList<QRadioButton*> itens = RG_Origem->findChildren<QRadioButton*>();
    // The item's own flag: the whole group may be disabled around it.
    return indice >= 0 && indice < itens.size() && !itens[indice]->testAttribute(Qt::WA_ForceDisabled);
}

// The query is closed first so that it runs again with the new key. The totals follow, because
// they describe the same title's lines.
void TF_Titulo_Pagar_Detalhe::abreCustos(qint64 titulo)
{
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
    Q_Custo_Titulo_Pagar->Open();
    atualizaTotais();
}

// The title's value comes from the current row, unsaved edits included, while the distributed and
// remaining amounts come from the totals query. Without a totals row, nothing counts as
// distributed: for a value of 1,000 the labels show 1,000, 0 and 1,000.
void TF_Titulo_Pagar_Detalhe::atualizaTotais()
{
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(chave());
    Q_Total_Custo->Open();
    const double valor = MainTable && MainTable->Active() ? valorDe(*MainTable, "VALOR") : 0;
    lblValorTitulo->setText(cg::formatFloat(kMascara, valor));
    lblDistribuido->setText(Q_Total_Custo->IsEmpty() ? cg::formatFloat(kMascara, 0)
                                                     : cg::formatFloat(kMascara, Q_Total_Custo->Fields(0).AsFloat()));
    lblADistribuir->setText(
        cg::formatFloat(kMascara, Q_Total_Custo->IsEmpty() ? valor : Q_Total_Custo->Fields(1).AsFloat()));
}

// Fills the window for the current row. Side queries open first, the origin-dependent controls
// follow, and the display steps come after both, because they need the results and must override
// the earlier settings. The base class's show comes last, when the controls have their final
// state.
void TF_Titulo_Pagar_Detalhe::FormShow()
{
    // The opening's reads go ahead together (unless the opener sent them); what the user does
    // once the window shows reads for itself.
    adiantaLeituras();
    // The answers read ahead are dropped on every way out, an exception included, so no later read
    // is served from this opening's answers.
    const auto fimLeituras = qScopeGuard([this] { adiante_.reset(); });
    const qint64 titulo = chave();
    // These flags tell what happened during one showing of the window; leftovers from the previous
    // title would mislead FormClose and the callers.
    aprovacao = false;
    gerou_parcela = 0;
    // The configuration row and what the control steps read of the title's rows, in one statement.
    const LinhasExibicaoTitulo linhas =
        LeLinhasExibicaoTitulo(titulo, MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger());
    plano_contas_unificado = linhas.planoContasUnificado;
    PageControl2->setCurrentIndex(0);
    PageControl1->setCurrentWidget(TabSheet1);

    // An advance shows its totals and is compensated; any other title lists its invoices.
    const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM")).AsString();
    const bool adiantamento = origem == QLatin1String("A");
    const TotaisAdiantamento totais = TotaisDoAdiantamento(titulo);
    p_Total->setVisible(adiantamento);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet6),
                             adiantamento ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
    lblTotalValor->setText(cg::formatFloat(kMascara, totais.valorAdiantamento));
    lblCompensado->setText(cg::formatFloat(kMascara, totais.compensado));
    lblRessarcido->setText(cg::formatFloat(kMascara, totais.resarcido));
    lblSaldo->setText(cg::formatFloat(kMascara, totais.saldo));

    abreCustos(titulo);
    abreCompensacoes(titulo, adiantamento);
    Baixas->Abre(titulo, MainTable->FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger());
    Modalidade->Abre(titulo);
    Ocorrencias->Abre(titulo);
    Anexos->Abre(titulo);
    // Abre reports whether this history has something to show, and that answer decides if its tab
    // appears.
    PageControl1->setTabVisible(PageControl1->indexOf(HistoricoPagFor), HistoricoPagFor->Abre(titulo));
    HistoricoAprovacao->Abre(titulo);
    Q_NotaEntrada->Close();
    Q_NotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
    Q_NotaEntrada->Open();
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))
        .setAsInteger(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger());
    Q_Parametros->Open();
    // The approval history appears only if the company's parameter row exists and its first field
    // is above 1; a value of 1, or no row, hides the tab.
    PageControl1->setTabVisible(PageControl1->indexOf(HistoricoAprovacao),
                                !Q_Parametros->IsEmpty() && Q_Parametros->Fields(0).AsInteger() > 1);
    AbreCotacao(*Q_Cotacao, RG_Origem->Value().toString(), valorDe(*MainTable, "VALOR_CAMBIO"),
                MainTable->FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger(), dataDe(*MainTable, "DATA_EMISSAO"));

    // A record being edited without an origin starts as "M". This must precede RG_OrigemChange,
    // which sets the controls from the origin chosen. The local variable still holds the empty
    // text, so the display input further down reads the field again.
    if (emEdicao() && origem.isEmpty())
        MainTable->FieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("M"));
    RG_OrigemChange();
    const QString& moedaNacional = linhas.moedaNacional;
    const QString& moedaEstrangeira = linhas.moedaEstrangeira1;
    const QString indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE")).AsString();
    // The day's quotation is shown only for a currency that is neither the national nor the first
    // foreign one. With those configured as "1" and "2", code "5" shows it, while "1", "2" and an
    // empty code do not.
    const bool cotacaoDia = !indice.isEmpty() && indice != moedaNacional && indice != moedaEstrangeira;
    Label45->setVisible(cotacaoDia);
    DBText28->setVisible(cotacaoDia);
    AtualizaFechamentoCambio();
    HistoricoCancelamento->Abre(titulo);
    // A cheque already asked for is told; a title paid by a compensation shows its sales order.
    const AberturaTitulo abertura = LeAberturaTitulo(titulo);
    if (abertura.pedidoCheque)
        cg::showMessage(AvisoPedidoCheque(), cg::MessageKind::Information, QMessageBox::Ok, this);
    pnlOrdemVenda->setVisible(abertura.titulosCompensados);

    // The focus starts on the first enabled control in this order; DBEdit15 is the fallback and is
    // not tested.
    FirstTabField = RG_Origem->isEnabled() ? static_cast<QWidget*>(RG_Origem)
                    : DBEdit13->isEnabled() ? static_cast<QWidget*>(DBEdit13)
                    : DBEdit20->isEnabled() ? static_cast<QWidget*>(DBEdit20)
                                            : static_cast<QWidget*>(DBEdit15);
    {
        // Collects everything the display rules depend on, so that ExibicaoDoTitulo can decide
        // from plain values. It is filled late on purpose: the origin and the record state may
        // have changed in the steps above.
        EntradaExibicaoTitulo e;
        e.modo = modo;
        e.ativaOuDesativa = AtivaOuDesativa;
        e.inserindo = MainTable->State() == cg::dsInsert;
        e.editando = MainTable->State() == cg::dsEdit;
        e.origem = MainTable->FieldByName(QStringLiteral("ORIGEM")).AsString();
        e.situacaoAprovacao = MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
        e.temBaixas = linhas.temBaixas;
        // Counts as integrated only with both marks present: a filled integration date and a
        // record number other than 0.
        e.integrado = !MainTable->FieldByName(QStringLiteral("DATA_INTEGRACAO")).IsNull()
                      && MainTable->FieldByName(QStringLiteral("NUMERO_RECNO_DATAFLEX")).AsInteger() != 0;
        e.listaNaTela = F_Titulo_Pagar && F_Titulo_Pagar->isVisible();
        e.dataEmissaoPermitida = e.inserindo && e.origem == QLatin1String("D");
        e.tributacaoEntrada = !MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).IsNull();
        e.aprovacaoPagamento = linhas.aprovacaoPagamento;
        e.utilizaReplicacao = linhas.utilizaReplicacao;
        e.planoContasUnificado = linhas.planoContasUnificado;
        e.cotacaoDia = cotacaoDia;
        e.alteraTituloPagar = linhas.alteraTituloPagar;
        e.alterarDistribuicao = linhas.alterarDistribuicao;
        e.alteraDistribuicao = altera_distribuicao;
        e.localCobranca = Cabecalho->DefineLocalCobranca(false);
        // The issue date is the movement date where invoicing follows method C.
        Label6->setText(linhas.calculoFaturamento == QLatin1String("METODO_C") ? QStringLiteral("Movimento")
                                                                                 : QStringLiteral("E&missão"));
        aplicaExibicao(ExibicaoDoTitulo(e));
    }
    // Remembered as the choice to go back to if the user picks another origin and then declines to
    // unlink the invoices.
    oldOrigem = RG_Origem->ItemIndex();
    // Both calls narrow or reopen controls for special origins, so they must run after
    // aplicaExibicao, whose steps could otherwise undo them.
    desabilita_origem_avulso();
    habilita_origem_previsao();
    TF_DetailGrid2::FormShow();
}

// Carries out the display decisions in list order, so when two steps set the same property of a
// control, the later one holds. The general read-only state is applied before them, which lets a
// step enable a single control again. A name that matches no object is skipped.
void TF_Titulo_Pagar_Detalhe::aplicaExibicao(const ExibicaoTitulo& x)
{
    if (x.somenteLeituraGeral)
        HabilitaControles(PageControl1, false);
    for (const ExibicaoTitulo::Passo& p : x.passos) {
        QObject* o = p.nome == QLatin1String("Novo1") ? static_cast<QObject*>(Novo1) : findChild<QObject*>(p.nome);
        if (!o)
            continue;
        // Actions are not widgets and know only visible and enabled, so they are handled before
        // the widget cast.
        if (auto* a = qobject_cast<QAction*>(o)) {
            (p.propriedade == Propriedade::Visivel ? a->setVisible(p.valor) : a->setEnabled(p.valor));
            continue;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        // For a page of PageControl1 the index is 0 or more, and the step acts on its tab. Hiding
        // or disabling only the page widget would leave the tab itself in place. For other widgets
        // indexOf gives -1 and the widget is set directly.
        const int aba = PageControl1->indexOf(w);
        switch (p.propriedade) {
        case Propriedade::Habilitado:
            if (aba >= 0)
                PageControl1->setTabEnabled(aba, p.valor);
            else
                w->setEnabled(p.valor);
            break;
        case Propriedade::Visivel:
            if (aba >= 0)
                PageControl1->setTabVisible(aba, p.valor);
            else
                w->setVisible(p.valor);
            break;
        // Read-only exists for line edits, memos and radio groups; on another kind of widget this
        // step has no effect.
        case Propriedade::SomenteLeitura:
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->setReadOnly(p.valor);
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
                memo->setReadOnly(p.valor);
            else if (auto* grupo = qobject_cast<cg::DBRadioGroup*>(w))
                grupo->ReadOnly = p.valor;
            break;
        }
    }
    // Kept in the member, because FormShow feeds it back into the next decision as
    // alteraDistribuicao.
    altera_distribuicao = x.alteraDistribuicao;
    PageControl1->setTabText(PageControl1->indexOf(TabSheet6), x.legendaNotaEntrada);
    DBGrid2->setColumns(colunasCusto(x.tituloColunaEmpenho));
}

void TF_Titulo_Pagar_Detalhe::RecarregaTitulo()
{
    // The guard runs when the method ends, after the reload and the return to edit, and also if
    // the reload throws. Either way the cost lines are read again and the main header fields end
    // up locked.
    auto trava = qScopeGuard([this] {
        abreCustos(chave());
        for (QWidget* w : std::initializer_list<QWidget*>{RG_Origem, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1,
                                                          DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2,
                                                          b_Fornecedor})
            w->setEnabled(false);
        Label32->hide();
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), false);
    });
    ::RecarregaTitulo(*MainTable);
    // The reload can leave the row in browse state; it goes back to edit so that the user can
    // carry on.
    if (MainTable->State() == cg::dsBrowse)
        MainTable->Edit();
}

// A window opened for an advance handles that one title, so the menu's "new" does nothing in both
// advance modes.
void TF_Titulo_Pagar_Detalhe::Novo1Click()
{
    if (modo == ModoTitulo::AdiantamentoNovo || modo == ModoTitulo::AdiantamentoExistente)
        return;
    TF_DetailGrid2::Novo1Click();
}

// ShowModal returns once the window is closed; an insert or edit still open at that point is then
// cancelled, so the shared query is left without a half-made row.
void TF_Titulo_Pagar_Detalhe::AbreAdiantamentoNovo()
{
    PreparaAdiantamentoNovo();
    ShowModal();
    cancelaPendente();
}

// Locks what an advance has fixed, namely origin, supplier and value, and switches off "new". The
// mode must be set before the window shows, because FormShow bases its display decisions on it.
void TF_Titulo_Pagar_Detalhe::PreparaAdiantamentoNovo()
{
    modo = ModoTitulo::AdiantamentoNovo;
    AtivaOuDesativa = true;
    RG_Origem->ReadOnly = true;
    RG_Origem->setEnabled(false);
    DBEdit2->setEnabled(false);
    b_Fornecedor->setEnabled(false);
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
    DBEdit7->setReadOnly(true);
    // The user's restrictions hold here too: without the right to insert the title is only shown.
    lePermissoes();
    restauraEstados();
    SaveObjectsNow = NO_Insert;
}

// Sets the mode that AbreTitulo afterwards leaves alone, so an existing advance keeps its own mode
// whether opened for edit or consultation.
void TF_Titulo_Pagar_Detalhe::PreparaAdiantamentoExistente()
{
    modo = ModoTitulo::AdiantamentoExistente;
    // No other title from here: "&Novo" hidden, its caption emptied, its menu item off.
    B_Novo->setText(QString());
    B_Novo->setVisible(false);
    Novo1->setVisible(false);
    Novo1->setEnabled(false);
    RG_Origem->ReadOnly = true;
}

// Setting canClose to false and returning keeps the window open with its record as it is. The
// steps run in this order because the later checks look at the row after the save or cancel, and
// the header is reset only when nothing has refused.
void TF_Titulo_Pagar_Detalhe::FormClose(bool& canClose)
{
    if (!MainTable)
        return;
    // 1. The save question: under NO_Update too for a title being inserted (its save refuses
    // what the user may not write).
    const bool novo = MainTable->State() == cg::dsInsert || MainTable->RowUpdateStatus() == cg::UpdateStatus::Inserted;
    if ((!NO_Update || novo) && MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable))) {
        const auto resposta = cg::showMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                              cg::MessageKind::Confirmation,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        if (resposta == QMessageBox::Cancel) {
            canClose = false;
            return;
        }
        if (resposta == QMessageBox::Yes) {
            Grava();
        } else {
            Cancela();
            nao_gravou = true;
        }
    }
    // 2. A title open for editing: its distribution and due term.
    if (AtivaOuDesativa) {
        // An Abort raised while the distribution is checked means that the user was already told
        // the reason, so the window just stays open.
        try {
            Verifica_Rateio();
        } catch (const cg::Abort&) {
            canClose = false;
            return;
        }
        // The term check is skipped when the aprovacao flag was set during this showing, or when
        // the table is closed.
        if (!aprovacao && MainTable->Active()) {
            bool modificado = false;
            // Looks for one changed field and stops at the first. Outside edit and insert the
            // answer stays false.
            if (MainTable->State() == cg::dsEdit || MainTable->State() == cg::dsInsert)
                for (int i = 0; i < MainTable->FieldCount() && !modificado; ++i)
                    modificado = MainTable->Fields(i).Modified();
            const std::optional<cg::Refusal> prazo = VerificaPrazoFechamento(
                chave(), MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsInteger(),
                dataDe(*MainTable, "DATA_EMISSAO"), dataDe(*MainTable, "DATA_VENCIMENTO"),
                MainTable->UpdatesPending() || RegistroAlterado(MainTable), modificado);
            if (prazo) {
                cg::showMessage(prazo->text, prazo->kind, QMessageBox::Ok, this);
                // Brings the user back to the first tab before the focus moves, since a field on a
                // hidden page could not be seen.
                PageControl1->setCurrentWidget(TabSheet1);
                DBDateEdit2->setFocus();
                canClose = false;
                return;
            }
        }
    }
    // 3. The header back to its base state for the next opening.
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBEdit1, DBEdit2, b_Fornecedor, DBEdit13, B_Local, DBEdit15, B_Especie, DBEdit18, B_Contrato, DBEdit20, b_Empresa,
             DBEdit4, b_indice, DBEdit7, dbMultaPerc, DBEdit8, dbMoraPerc, DBEdit9, DBEdit12, DBEdit14, DBEdit11, DBEdit16,
             DBEdit10, b_Banco, dbEdtTaxaBoleto, dbdtDocumento, b_Matricula, DBDateEdit2, DBDateEdit3, DBDateEdit4,
             edmObservacao, edmObservacaoPagEletronico, DBComboBox1, AdrockDBCalcEdit4, RG_Origem})
        w->setEnabled(true);
    // 4. A row still in insert or edit is cancelled.
    cancelaPendente();
}

// Opens the compensation and conversion queries for any title, advance or not; the argument only
// decides about the group box. Tabs without rows are hidden, so the calls also clear what the
// previous title left visible.
void TF_Titulo_Pagar_Detalhe::abreCompensacoes(qint64 titulo, bool adiantamento)
{
    gbTipoBaixa->setVisible(adiantamento);
    for (cg::Query* q : {Q_TipoBaixa, Q_TitulosAdiantamento}) {
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(titulo);
        q->Open();
    }
    PageControl1->setTabVisible(PageControl1->indexOf(tabTitulosAdiantamento), !Q_TitulosAdiantamento->IsEmpty());
    // The total is a column of the rows themselves, so it is read from the current row, and
    // without rows the label is emptied.
    lblTotalPago->setText(Q_TitulosAdiantamento->IsEmpty()
                              ? QString()
                              : cg::formatFloat(QStringLiteral(",0.00;-,0.00"),
                                                valorDe(*Q_TitulosAdiantamento, "TOTAL_PAGO")));
    const qint64 conversao = ConversaoDoTitulo(titulo);
    for (cg::Query* q : {Q_ConversaoOrigem, Q_ConversaoDestino}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).setAsInteger(conversao);
        q->Open();
    }
    // The destination rows alone decide whether the conversion counts as present; tab, number,
    // date and value all follow this one test, so the labels never keep another title's
    // conversion.
    const bool temConversao = !Q_ConversaoDestino->IsEmpty();
    PageControl1->setTabVisible(PageControl1->indexOf(tbs_Conversao), temConversao);
    lblConversao->setText(temConversao ? QString::number(conversao) : QString());
    lblDataConversao->setText(temConversao ? cg::dateToStr(dataDe(*Q_ConversaoDestino, "Data")) : QString());
    lblValorConversao->setText(temConversao ? cg::formatFloat(QStringLiteral(",0.00;-,0.00"),
                                                              valorDe(*Q_ConversaoDestino, "VALOR_CONVERSAO"))
                                            : QString());
}

// When the currency calls for exchange closing, the panel is shown and the data is left alone.
// Otherwise the panel is hidden and any closing date or value is cleared, which can put a browsed
// record into edit.
void TF_Titulo_Pagar_Detalhe::AtualizaFechamentoCambio()
{
    const bool mostra = MostraFechamentoCambio(MainTable->FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger());
    pnlFechamentoCambio->setVisible(mostra);
    if (mostra)
        return;
    const bool temFechamento = !MainTable->FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).IsNull()
                               || valorDe(*MainTable, "VALOR_FECHAMENTO_CAMBIO") != 0;
    if (!temFechamento)
        return; // nothing to clear: the record is not put into edit for it
    if (!emEdicao())
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).Clear();
    MainTable->FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).setAsFloat(0);
}

// The one path through which saves go. Without a linked register the base class saves in its own
// transaction; with one, the register does it and calls back through aposGravar.
void TF_Titulo_Pagar_Detalhe::gravaRegistro()
{
    if (!registro_) {
        transacaoGrava();
        return;
    }
    textoPendente();
    try {
        registro_->Grava();
    } catch (...) {
        // The row goes back to editing, so that the user can correct it; the save's error is the
        // one reported.
        try {
            // Only a row that dropped back to browse needs reopening. A failure here is swallowed,
            // because the save's own error matters more to the user.
            if (MainTable->State() == cg::dsBrowse)
                Altera();
        } catch (const std::exception&) {
        }
        // The inner handler has ended by now, so this rethrows the save's exception and not one
        // raised while reopening.
        throw;
    }
}

// Runs the exit rule first, because the user may save with the cursor still in a field; its result
// then belongs to the saved row.
void TF_Titulo_Pagar_Detalhe::Grava()
{
    ExecutaOnExit();
    gravaRegistro();
}

// Saves and goes straight back to editing. It leaves out the exit rule that Grava runs, which
// matters because it is reached from within one: DBEdit7Exit calls GeraCustoTituloPagar, which
// calls this.
void TF_Titulo_Pagar_Detalhe::Gravar()
{
    gravaRegistro();
    Altera();
}

// Does nothing when the distribution is accepted. On refusal the installment dialog's last key is
// cleared and the record is put into edit before the message, so that the user can correct it
// right away.
void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    const std::optional<cg::Refusal> recusa =
        VerificaRateio(chave(), MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString(),
                       valorDe(*MainTable, "VALOR"), AtivaOuDesativa);
    if (!recusa)
        return;
    F_GerarParcelasContasPagar->v_new_sequencial = 0;
    if (!emEdicao())
        MainTable->Edit();
    cg::showRefusal(*recusa, this);
}

// Generates the title's cost lines from its invoice when GeraCustoAplica agrees, and otherwise
// changes nothing. It is reached from the value's exit, the cost tab, "new", the installments
// button and after each save by the linked register, so it must tolerate repeated calls.
void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    // Moving the focus makes the value field run its exit, so the amount just typed is dealt with
    // before VALOR is read below. The exit calls this method again, but by then the focus is
    // elsewhere and the move is not repeated.
    if (focusWidget() == DBEdit7)
        dbMultaPerc->setFocus();
    const qint64 titulo = chave();
    const cg::Field& nota = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    const cg::Field& valor = MainTable->FieldByName(QStringLiteral("VALOR"));
    // A new title counts as changed whatever its value; a stored one only if the value differs
    // from the one it was loaded with.
    const bool valorAlterado = MainTable->State() == cg::dsInsert || valor.Value() != valor.OldValue();
    if (!GeraCustoAplica(titulo, !nota.IsNull(), valorAlterado, dataDe(*MainTable, "DATA_EMISSAO")))
        return;
    if (MainTable->State() == cg::dsEdit) {
        // The server reads the title's value: the value being edited is stored first, in the save's
        // transaction, so that a refused save leaves the stored value as it was.
        cg::Transaction transacao(MainTable->database());
        auto atualiza = std::make_unique<cg::Query>();
        atualiza->setDatabaseName(QStringLiteral("Data_Base"));
        atualiza->SQL().setText(QStringLiteral("UPDATE /*PRG #4044*/ TORVA_FIN.TITULO_PAGAR SET VALOR = :VALOR"
                                               " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));
        atualiza->ParamByName(QStringLiteral("VALOR")).setAsFloat(valor.AsFloat());
        atualiza->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsInteger(titulo);
        atualiza->ExecSQL();
        Gravar();
        // Reached only if both the update and the save succeeded, so the two are kept together or
        // not at all.
        transacao.commit();
    }
    // Prefers the date typed in the field, which may not have reached the record yet. If the text
    // is blank or not a date, the record's due date is used.
    const QDate vencimento = cg::tryStrToDate(DBDateEdit3->text().trimmed()).value_or(dataDe(*MainTable, "DATA_VENCIMENTO"));
    // An error from the generation comes back as text and is shown, not thrown; the lines are read
    // again in both cases, so the grid shows what is really stored.
    if (const std::optional<QString> erro = ::GeraCustoTituloPagar(nota.AsInteger(), titulo, vencimento))
        cg::showMessage(*erro, cg::MessageKind::Information, QMessageBox::Ok, this);
    abreCustos(titulo);
}

// The register is borrowed, and its callback captures this window, so it may save through this
// link only while the window exists. From here on, each save that reaches aposGravar generates the
// costs and reapplies the origin limits.
void TF_Titulo_Pagar_Detalhe::LigaRegistro(RegistroTituloPagar& registro)
{
    registro_ = &registro;
    registro.aposGravar = [this] {
        GeraCustoTituloPagar();
        desabilita_origem_avulso();
    };
}

// Runs when the title's value or the field sharing this handler is left. Costs are generated
// first, then the fine and daily interest are derived again from the new value, then the net
// value. A new title also gets its currency amounts.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit()
{
    GeraCustoTituloPagar();
    TermosTitulo t = termos();
    const TermosTitulo antes = t;
    if (emEdicao()) {
        SaiPercentualMulta(t);
        SaiPercentualMora(t);
    }
    escreveTermos(antes, t);
    Calcula_Valor_Liquido();
    if (MainTable->State() != cg::dsInsert)
        return;
    // Only a title being inserted has its amounts set from the value; a stored one keeps those it
    // has. The exchange value is passed to AbreCotacao before the result overwrites the same field
    // a few lines down.
    const qint64 indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger();
    const Cotacao cotacao = AbreCotacao(*Q_Cotacao, RG_Origem->Value().toString(), valorDe(*MainTable, "VALOR_CAMBIO"),
                                        indice, dataDe(*MainTable, "DATA_EMISSAO"));
    const ValoresMoeda v = ValoresNovoTitulo(indice, valorDe(*MainTable, "VALOR"), ValorIndiceHoje(indice));
    MainTable->FieldByName(QStringLiteral("VALOR_TOTAL")).setAsFloat(v.valorTotal);
    MainTable->FieldByName(QStringLiteral("VALOR_TITULO")).setAsFloat(v.valorTitulo);
    MainTable->FieldByName(QStringLiteral("VALOR_ATUALIZADO")).setAsFloat(v.valorAtualizado);
    MainTable->FieldByName(QStringLiteral("VALOR_ABERTO")).setAsFloat(v.valorAberto);
    MainTable->FieldByName(QStringLiteral("VALOR_CAMBIO")).setAsFloat(cotacao.valorCambio);
    MainTable->FieldByName(QStringLiteral("COTACAO_HOJE")).setAsFloat(cotacao.cotacaoHoje);
}

// Adjusts visibility only, so it can be called at any time, as FormShow and the click do. "M", "T"
// and "A" show the invoice tab, "T" also the contract fields, "C" the document fields; "D" shows
// none of them.
void TF_Titulo_Pagar_Detalhe::RG_OrigemChange()
{
    const QString codigo = RG_Origem->Value().toString();
    const bool notas = codigo == QLatin1String("M") || codigo == QLatin1String("T") || codigo == QLatin1String("A");
    Label32->setVisible(notas);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), notas);
    const cg::Field* cambio = MainTable->FindField(QStringLiteral("CONTRATO_CAMBIO"));
    // The contract fields are for contracts without an exchange contract: a missing column or the
    // value 0 both count as having none.
    const bool contrato = codigo == QLatin1String("T") && (!cambio || cambio->AsFloat() == 0);
    Label40->setVisible(contrato);
    DBEdit18->setVisible(contrato);
    B_Contrato->setVisible(contrato);
    const bool matricula = codigo == QLatin1String("C");
    lblDocumento->setVisible(matricula);
    dbdtDocumento->setVisible(matricula);
    b_Matricula->setVisible(matricula);
}

// Reacts to a choice by the user. An index above 2 lies past M, T and A, and moving there with
// linked invoices needs the user's consent. oldOrigem advances only once the change stands.
void TF_Titulo_Pagar_Detalhe::RG_OrigemClick()
{
    RG_OrigemChange();
    const int indice = RG_Origem->ItemIndex();
    const QString codigo = RG_Origem->Value().toString();
    const bool notas = codigo == QLatin1String("M") || codigo == QLatin1String("T") || codigo == QLatin1String("A");
    DBEdit20->setEnabled(!notas);
    b_Empresa->setEnabled(!notas);
    // While a stored title is edited, replication overrides the origin rule above: with it on, the
    // company field is locked, and with it off, it is open even for "M".
    if (MainTable->State() == cg::dsEdit) {
        const bool replicacao = LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1;
        DBEdit20->setEnabled(!replicacao);
        DBEdit20->setReadOnly(replicacao);
        b_Empresa->setEnabled(!replicacao);
    }
    // Leaving the invoice origins unlinks the title's invoices, on confirmation, in one transaction.
    if (indice > 2 && Q_NotaEntrada->Active() && !Q_NotaEntrada->IsEmpty()) {
        cg::DialogQuestions perguntas(this);
        if (DesvinculaNotasEntrada(chave(), perguntas)) {
            Q_NotaEntrada->Close();
            Q_NotaEntrada->Open();
        } else {
            // On refusal both the radio group and the field return to the previous origin. An
            // index of -1 means that nothing was chosen before, so there is no code to write back.
            RG_Origem->setItemIndex(oldOrigem);
            if (oldOrigem >= 0)
                MainTable->FieldByName(QStringLiteral("ORIGEM")).setAsString(RG_Origem->Value().toString());
            RG_Origem->setFocus();
            return;
        }
    }
    oldOrigem = indice;
}

// With the list on screen, a title of origin "D" or "P" may only be set to "D" (index 3). Without
// the listaNaTela function, which the factory supplies, the method does nothing.
void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    if (!listaNaTela || !listaNaTela() || !MainTable->Active())
        return;
    const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM")).AsString();
    if (origem != QLatin1String("D") && origem != QLatin1String("P"))
        return;
    for (int i = 0; i <= 6; ++i)
        habilitaItemOrigem(i, i == 3);
}

// Reopens a forecast for editing when its approval state is "N" or "V". "D" stays the only item to
// choose, so a forecast can be turned into an expense but not into another origin.
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    const QString situacao = MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
    if (MainTable->State() != cg::dsEdit || RG_Origem->Value().toString() != QLatin1String("P")
        || (situacao != QLatin1String("N") && situacao != QLatin1String("V")))
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15, B_Especie,
                                                      edmObservacao, edmObservacaoPagEletronico, b_adiciona,
                                                      b_modifica, b_exclui, RG_Origem})
        w->setEnabled(true);
    for (int i = 0; i <= 6; ++i)
        habilitaItemOrigem(i, i == 3);
}

// The title at hand must be in order before the next one starts, so its costs and distribution are
// settled first. The base class then moves on to the new record.
void TF_Titulo_Pagar_Detalhe::B_NovoClick()
{
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (!emEdicao())
        MainTable->Edit();
    TF_DetailGrid2::B_NovoClick();
    b_parcela->setEnabled(true);
}

void TF_Titulo_Pagar_Detalhe::b_parcelaClick()
{
    // Only an empty value is caught by this test; a zero passes it.
    if (MainTable->FieldByName(QStringLiteral("VALOR")).IsNull()) {
        DBEdit4->setFocus();
        cg::fail(QStringLiteral("Valor deve ser digitado !"), this);
    }
    GeraCustoTituloPagar();
    // The title is saved (committed) before anything of the installments is written.
    const auto gravaOrigem = [this] {
        // Saves only a title opened for editing, not yet paid off and still in an edit state. The
        // dialog receives the same function, so calling it again after a successful save finds the
        // row in browse and does nothing.
        if (AtivaOuDesativa && MainTable->FieldByName(QStringLiteral("DATA_BAIXA")).IsNull() && emEdicao())
            Grava();
        return true;
    };
    gravaOrigem();

    TF_GerarParcelasContasPagar& dialogo = *F_GerarParcelasContasPagar;
    // Filled after the save, so that a new title is described by its stored row. The dialog works
    // from this copy and not from the live query.
    ParcelasOrigem origem;
    origem.chave = chave();
    origem.valor = valorDe(*MainTable, "VALOR");
    origem.vencimentoOriginal = dataDe(*MainTable, "DATA_VENCIMENTO_ORIGINAL");
    origem.emissao = dataDe(*MainTable, "DATA_EMISSAO");
    origem.empresaLocal = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsString();
    origem.razaoSocialLocal = MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL")).AsString();
    origem.ativaOuDesativa = AtivaOuDesativa;
    dialogo.origem = origem;
    dialogo.gravaOrigem = gravaOrigem;
    // Prepares from the data assigned just above, so it must follow those assignments and precede
    // the showing.
    dialogo.Prepara();
    dialogo.ShowModal();

    // Afterwards the window shows the last installment generated, or the source again.
    const qint64 k = dialogo.v_new_sequencial != 0 ? dialogo.v_new_sequencial : origem.chave;
    if (dialogo.v_new_sequencial != 0)
        numero = dialogo.v_numero_titulo;
    // Reopening makes the new installments visible to the query. With a list, it is opened by key;
    // otherwise the same query runs again and Locate finds the row.
    MainTable->Close();
    if (lista)
        lista->AbrePorChave(k, 0);
    else
        MainTable->Open();
    MainTable->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), k);
    MainTable->Edit();
    abreCustos(k);
    PageControl1->setCurrentWidget(TabSheet1);
    if (DBDateEdit2->isEnabled())
        DBDateEdit2->setFocus();
    gerou_parcela = 1;
}

void TF_Titulo_Pagar_Detalhe::NovoTitulo()
{
    modo = ModoTitulo::Novo;
    AtivaOuDesativa = true;
    b_parcela->setEnabled(true);
    NovoRegistro(*MainTable);
}

// Opens the current title for edit or consultation. The mode is set first because FormShow reads
// it, and an advance keeps the mode that PreparaAdiantamentoExistente gave it.
void TF_Titulo_Pagar_Detalhe::AbreTitulo(bool edicao)
{
    if (modo != ModoTitulo::AdiantamentoExistente)
        modo = edicao ? ModoTitulo::Edicao : ModoTitulo::Consulta;
    AtivaOuDesativa = edicao;
    {
        // The edit's re-reads and the show's go ahead together; the show ends them (or this, when
        // the window never showed).
        abrindoParaEdicao_ = edicao;
        // Clears the flag and the held answers even when the opening throws, so a later
        // consultation does not read the edit's rights and state.
        const auto fim = qScopeGuard([this] {
            abrindoParaEdicao_ = false;
            adiante_.reset();
        });
        adiantaLeituras();
        if (edicao) {
            b_parcela->setEnabled(false);
            AlteraRegistro(*MainTable);
        } else {
            ShowModal();
        }
    }
    // Read after the inner block has dropped the held answers, so these totals reflect what was
    // done in the window, not what was fetched when it opened.
    const TotaisAdiantamento totais = TotaisDoAdiantamento(chave());
    lblTotalValor->setText(cg::formatFloat(kMascara, totais.valorAdiantamento));
    lblCompensado->setText(cg::formatFloat(kMascara, totais.compensado));
    lblRessarcido->setText(cg::formatFloat(kMascara, totais.resarcido));
    lblSaldo->setText(cg::formatFloat(kMascara, totais.saldo));
}

// Sets the text only; FormShow decides whether the panel around it is visible.
void TF_Titulo_Pagar_Detalhe::MostraOrdemVenda(const QString& descricao)
{
    lblOrdemVenda->setText(descricao);
}

// Installs static hooks, so the list window can open this detail and issue receipts without naming
// the classes behind them. It has to run before the list first uses either hook.
void RegistraJanelasTituloPagar()
{
    TF_Titulo_Pagar::FabricaDetalhe = [](TF_Titulo_Pagar& lista) -> std::unique_ptr<DetalheTituloPagar> {
        // The window has both a unique_ptr and a Qt parent. That works as long as the pointer is
        // released first, because a deleted child leaves its parent's list.
        auto detalhe = std::make_unique<TF_Titulo_Pagar_Detalhe>(*lista.Q_TituloPagar, &lista);
        detalhe->lista = lista.Lista.get();
        // Holds a reference to the list, which is also the window's parent; the question is
        // answered anew at each call.
        detalhe->listaNaTela = [&lista] { return lista.isVisible(); };
        detalhe->LigaRegistro(*lista.Registro);
        return detalhe;
    };
    TF_Titulo_Pagar::EmiteRecibos = [](TF_Titulo_Pagar& lista) {
        cg::Query& titulos = *lista.Q_TituloPagar;
        if (!titulos.Active() || titulos.IsEmpty())
            return;
        const qint64 corrente = titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        const QList<qint64> selecionados = lista.ChavesSelecionadas();
        // The current row must be among the selected ones, because number and company for the
        // receipt come from it. With 12 current and 10 and 11 selected, the message appears and
        // nothing is issued.
        if (!selecionados.contains(corrente)) {
            cg::showMessage(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"),
                            cg::MessageKind::Information, QMessageBox::Ok, &lista);
            lista.DBGrid1->setFocus();
            return;
        }
        // The prompt lives with the list and keeps the last date typed.
        auto* prompt = lista.findChild<TF_Titulo_Pagar_DataPagamento*>(QString(), Qt::FindDirectChildrenOnly);
        if (!prompt)
            prompt = new TF_Titulo_Pagar_DataPagamento(&lista);
        // Carries all selected keys, but the number and company of the current title alone.
        TF_Titulo_Pagar_DataPagamento::Selecao selecao;
        selecao.chaves = selecionados;
        selecao.chaveCorrente = corrente;
        selecao.numeroCorrente = titulos.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
        selecao.empresa = titulos.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger();
        prompt->Recibos(selecao, &lista);
    };
    // The payment modalities' "Cadastrar Bancos" opens the bank list.
    RegistraCadastroBancosTituloPagar();
}
