/*
 * Fills the tab pages of a purchase order window with the order's items, payment terms, negotiated
 * prices, discount table and ICMS guides, and runs their grids and buttons. One hidden widget
 * holds the datasets, reads the order from the window's record at each call, and gives the window
 * a set of function hooks for reloading and enabling these pages. An action checks the order
 * first, saves pending order edits where it needs a stored order, lets a dialog, a core function
 * or the dataset write, then reopens what changed. Code placed after a showRefusal call counts on
 * the refusal leaving the handler.
 */
#include "purchase_orders/U_OrdemCompraItensJanela.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_Rotinas.h"
#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Database.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_DisponibilidadeCaixaDetalhe.h"
#include "purchase_orders/U_OrdemCompraDetalheInsereTabelaDesconto.h"
#include "purchase_orders/U_OrdemCompraControles.h"
#include "purchase_orders/U_OrdemCompraItens.h"
#include "purchase_orders/U_TabelaDescontoDetalhe.h"
#include "purchase_orders/core/U_OrdemCompraItens.h"
#include "purchase_orders/core/U_OrdemCompraNegociacao.h"
#include "purchase_orders/core/U_OrdemCompraPagamento.h"
#include "purchase_orders/core/U_OrdemCompraRegistro.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"
#include "purchase_orders/core/U_OrdemCompraTabelaDesconto.h"
#include "purchase_orders/core/U_OrdemCompraVerificacoes.h"
#include "ui_U_OrdemCompraItensJanela.h"

#include <QBoxLayout>
#include <QPointer>
#include <QKeyEvent>
#include <QTabWidget>

namespace {

// Insert and edit count alike; in any other state the answer is false, and callers then skip the
// post or save, or call Edit first.
bool emEdicao(const cg::Query& q) { return q.State() == cg::dsEdit || q.State() == cg::dsInsert; }

// Puts a page's contents into the window's page, in place of its filler.
void poeNaPagina(QWidget* pagina, QWidget* conteudo)
{
    // The page must already have a box layout: the stretch factor given to addWidget below exists
    // only there.
    auto* layout = qobject_cast<QBoxLayout*>(pagina->layout());
    // Runs from the last item to the first, so that taking one out does not shift the indexes
    // still to be visited. With spacer, label, spacer, items 2 and 0 go and item 1 stays. takeAt
    // hands the item over to the caller, hence the delete.
    for (int i = layout->count() - 1; i >= 0; --i)
        if (layout->itemAt(i)->spacerItem())
            delete layout->takeAt(i);
    // Adding to the layout also makes the window's page the parent of the contents. From then on
    // they live and die with that page, and this class just points to them.
    layout->addWidget(conteudo, 1);
}

// The datasets, handlers and controls behind the order window's item pages. The widget itself
// shows nothing: its pages are moved into the window's tabs, while it stays on as a child of the
// window so that the datasets and the captured `this` of the handlers remain valid.
class PaginasItens : public QWidget, public Ui_PaginasItensOrdem {
public:
    explicit PaginasItens(TF_OrdemCompraDetalhe& j);

    TF_OrdemCompraDetalhe& j;
    cg::Query* Q_Item_Ordem_Compra_Gado;
    cg::Query* Q_Forma_Pagamento;
    cg::Query* QNegociacaoEspecie;
    cg::Query* QPrecoOriginacao;
    cg::Query* Q_TabelaDesconto;
    cg::Query* Qr_OrdemComprasGuia;
    // Write statements of the four datasets that are edited with cached updates. The constructor
    // hands the datasets the addresses of these members, so they must not be moved or replaced
    // while the datasets are in use.
    cg::UpdateSQL Upd_Item_Ordem_Compra, UpdForma_Pagamento, UpdateSQLNegociacaoEspecie, UDT_TabelaDesconto;
    // Carries one decision from the BeforePost of a payment term to its AfterPost: true means the
    // posted row was blank and is to be dropped instead of written.
    bool descartaTermo_ = false;
    double diasAnteriores_ = 0;

    // The order, its number and its company are read from the window's record at each call and
    // never copied here, so a change of record needs no update in this class.
    cg::Query& registro() { return j.registro(); }
    qint64 ordem() { return qint64(NumeroOrdem(registro())); }
    double empresa() { return registro().FieldByName(QStringLiteral("Empresa")).AsFloat(); }
    cg::Query* consulta(const QString& nome, const QStringList& sql, const char* fonte);

    void AtivaQuery();
    void abreFormaPagamento();
    void abrePrecosNegociados();
    void mostraTotais();
    void totaisGravados(const TotaisOrdem& t);
    void gravaPendente();
    void abreDialogo(bool novo);
    void SpeedButton6Click();
    void SpeedButton11Click();
    void SpeedButton13Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    void cxButtonAlteraPrecoNegociadoClick();
    void formaPagamentoDigitada(cg::Query& q);
    void especieTituloDigitada(cg::Query& q);
    void calculaCaixaDisponivelParcela(cg::Query& q);
    void view_FormaPagamentoCodigoPropertiesButtonClick();
    void view_FormaPagamentoEspeciePropertiesButtonClick();
    void view_FormaPagamentoFocusedItemChanged(const QString& anterior);
    void habilitaEdicaoAlcadaCompra();
    void liberaDadosNegociacao(bool libera);
    void pageControlItensChange();
};

cg::Query* PaginasItens::consulta(const QString& nome, const QStringList& sql, const char* fonte)
{
    // The data source is a child of this widget and bears the object name in `fonte`, so it can be
    // found by name. The constructor therefore creates the queries before it binds the controls.
    cg::Query* q = ConsultaOrdemCompra(this, nome, sql);
    auto* ds = new cg::DataSource(this, q);
    ds->setObjectName(QLatin1String(fonte));
    return q;
}

PaginasItens::PaginasItens(TF_OrdemCompraDetalhe& janela) : QWidget(&janela), j(janela)
{
    // The constructor's order matters: datasets and sources, then update statements, then the
    // controls and their binding, then the move into the window, and last the handlers and hooks.
    // No dataset is opened here; that happens later through the hooks, when the handlers are
    // already in place.
    setObjectName(QStringLiteral("PaginasItensOrdem"));
    Q_Item_Ordem_Compra_Gado = consulta(QStringLiteral("Q_Item_Ordem_Compra_Gado"), SqlItensOrdemCompra(), "DS_Item_Ordem_Compra_Gado");
    Q_Forma_Pagamento = consulta(QStringLiteral("Q_Forma_Pagamento"), SqlFormaPagamentoOrdem(), "DS_Forma_Pagamento");
    QNegociacaoEspecie = consulta(QStringLiteral("QNegociacaoEspecie"), SqlNegociacaoEspecie(), "DS_NegociacaoEspecie");
    QPrecoOriginacao = consulta(QStringLiteral("QPrecoOriginacao"), SqlPrecoOriginacao(), "DS_PrecoOriginacao");
    Q_TabelaDesconto = consulta(QStringLiteral("Q_TabelaDesconto"), SqlTabelaDescontoOrdem(), "DS_TabelaDesconto");
    Qr_OrdemComprasGuia = consulta(QStringLiteral("Qr_OrdemComprasGuia"), SqlGuiasIcmsOrdem(), "DS_OrdemComprasGuia");
    PreparaAtualizacaoItens(Upd_Item_Ordem_Compra);
    PreparaAtualizacaoFormaPagamento(UpdForma_Pagamento);
    PreparaAtualizacaoNegociacao(UpdateSQLNegociacaoEspecie);
    PreparaAtualizacaoTabelaDesconto(UDT_TabelaDesconto);
    // With cached updates a Post stays in memory until ApplyUpdates sends it through the update
    // object. QPrecoOriginacao and Qr_OrdemComprasGuia are left out because these pages just read
    // them.
    for (auto [q, u] : {std::pair{Q_Item_Ordem_Compra_Gado, &Upd_Item_Ordem_Compra}, std::pair{Q_Forma_Pagamento, &UpdForma_Pagamento},
                        std::pair{QNegociacaoEspecie, &UpdateSQLNegociacaoEspecie}, std::pair{Q_TabelaDesconto, &UDT_TabelaDesconto}}) {
        q->setCachedUpdates(true);
        q->setUpdateObject(u);
    }
    setupUi(this);
    cg::bindDataControls(this);
    // The pages are moved after bindDataControls, which is given this widget: once moved, they are
    // children of the window's tabs and no longer lie below it.
    poeNaPagina(j.tabItens, PaginaItens);
    poeNaPagina(j.TabSheetPrecosNegociados, PaginaPrecosNegociados);
    poeNaPagina(j.tabFormaPagamento, PaginaFormaPagamento);
    poeNaPagina(j.tabTabelaDesconto, PaginaTabelaDesconto);
    poeNaPagina(j.TbS_GuiaRecolhimentoICMS, PaginaGuiasIcms);
    // What remains is an empty child widget. Without an explicit hide Qt would show it together
    // with the window, on top of the window's own controls.
    hide();

    // Items: read only, 'A' items in red.
    DBGrid13->setReadOnly(true);
    DBGrid13->setColumns({{.fieldName = QStringLiteral("Código"), .caption = QStringLiteral("Código"), .width = 60},
                          {.fieldName = QStringLiteral("Espécie do Gado"), .caption = QStringLiteral("Espécie do Gado"), .width = 160},
                          {.fieldName = QStringLiteral("Quantidade"), .caption = QStringLiteral("Quantidade"), .width = 80,
                           .bold = true, .background = CorAmareloClaro()},
                          {.fieldName = QStringLiteral("Média de Peso"), .caption = QStringLiteral("Média de Peso"), .width = 100},
                          {.fieldName = QStringLiteral("Valor Pauta"), .caption = QStringLiteral("Valor Pauta"), .width = 100},
                          {.fieldName = QStringLiteral("Valor Arroba"), .caption = QStringLiteral("Valor Unitário"), .width = 100},
                          {.fieldName = QStringLiteral("DESCRICAO_SITUACAO"), .caption = QStringLiteral("Situação Preço"), .width = 150},
                          {.fieldName = QStringLiteral("ALIQUOTA_COMISSAO"), .caption = QStringLiteral("Comissão (%)"), .width = 90}});
    DBGrid13->setRowTextColor([](const cg::GridRow& linha) {
        return linha.value(QStringLiteral("SITUACAO")).toString() == QLatin1String("A") ? QColor(Qt::red) : QColor();
    });
    Q_Item_Ordem_Compra_Gado->AfterOpen = [](cg::Query& q) { FormatosItens(q); };
    // Fills what the user does not type in a new item. The key is drawn at the insert, not at the
    // post, so the row has its number and its link to the order before the dialog saves it.
    Q_Item_Ordem_Compra_Gado->AfterInsert = [this](cg::Query& q) {
        q.FieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).setAsFloat(ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO")));
        q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem()));
        q.FieldByName(QStringLiteral("FORMA_PAGAMENTO")).setAsString(QStringLiteral("VI"));
        q.FieldByName(QStringLiteral("USUARIO_CRIACAO")).setAsString(UsuarioBanco());
        q.FieldByName(QStringLiteral("DATA_CRIACAO")).setValue(DataHoraServidor());
        // A new item starts as 'O', so the red colour kept for 'A' rows does not apply to it.
        q.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("O"));
    };
    cg::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    cg::on(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
    cg::on(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
    // A double click on the grid does not pass through the button, so the button's disabled state
    // has to be tested here for both ways in to obey the same lock.
    cg::on(DBGrid13, &QAbstractItemView::doubleClicked, this, [this] {
        if (SpeedButton11->isEnabled())
            SpeedButton11Click();
    });

    // Payment terms: edited in the grid, each posted row written at once.
    view_FormaPagamento->setColumns({{.fieldName = QStringLiteral("Código"), .caption = QStringLiteral("Código"), .width = 80, .lookupButton = true},
                                     {.fieldName = QStringLiteral("Descrição"), .caption = QStringLiteral("Forma de Pagamento"), .width = 160},
                                     {.fieldName = QStringLiteral("ESPECIE_TITULO"), .caption = QStringLiteral("Espécie"), .width = 90, .lookupButton = true},
                                     {.fieldName = QStringLiteral("Data"), .caption = QStringLiteral("Vencimento Previsto"), .width = 140},
                                     {.fieldName = QStringLiteral("Percentual"), .caption = QStringLiteral("Percentual"), .width = 90},
                                     {.fieldName = QStringLiteral("VALOR_PARCELA"), .caption = QStringLiteral("Valor da Parcela"), .width = 110},
                                     {.fieldName = QStringLiteral("CAIXA_DISPONIVEL"), .caption = QStringLiteral("Caixa Disponível"), .width = 110},
                                     {.fieldName = QStringLiteral("STATUS_CX"), .caption = QStringLiteral("Status Cx"), .width = 80}});
    // The colour depends on the window's parameter at the time a row is drawn: with the purchase
    // authority off, a row marked "Excedido" keeps its normal colour.
    view_FormaPagamento->setRowTextColor([this](const cg::GridRow& linha) {
        return j.parametros.ativaAlcadaCompra == 1 && linha.value(QStringLiteral("STATUS_CX")).toString() == QLatin1String("Excedido")
                   ? QColor(Qt::red)
                   : QColor();
    });
    // Sets the company at every open of this dataset, so the code that reopens it has just the
    // order number to supply.
    Q_Forma_Pagamento->BeforeOpen = [this](cg::Query& q) { q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa()); };
    // Change handlers and read-only flags are set again after each open, so they still hold after
    // the many reloads made by abreFormaPagamento.
    Q_Forma_Pagamento->AfterOpen = [this](cg::Query& q) {
        FormatosFormaPagamento(q);
        q.FieldByName(QStringLiteral("Código")).OnChange = [this, &q](cg::Field&) { formaPagamentoDigitada(q); };
        q.FieldByName(QStringLiteral("ESPECIE_TITULO")).OnChange = [this, &q](cg::Field&) { especieTituloDigitada(q); };
        // Locks the fields the user may not type; the code still fills them itself. "Data" is
        // locked only to begin with, as formaPagamentoDigitada decides on it again when a payment
        // form is entered.
        for (const char* c : {"Descrição", "ESPECIE_TITULO", "VALOR_PARCELA", "CAIXA_DISPONIVEL", "STATUS_CX", "Data"})
            q.FieldByName(QString::fromUtf8(c)).setReadOnly(true);
        // Has to come after the loop, whose list also contains ESPECIE_TITULO: this line is what
        // leaves the title species open to typing.
        q.FieldByName(QStringLiteral("ESPECIE_TITULO")).setReadOnly(false);
    };
    // A new term gets its key and its order at once. Instalment and cash start at 0 and are worked
    // out when the percentage or the payment form is left, or at the latest when the row is
    // posted.
    Q_Forma_Pagamento->AfterInsert = [this](cg::Query& q) {
        q.FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA")).setAsFloat(ProximoSequencial(QStringLiteral("TORVA_PEC.SQ_FORMA_PAGAMENTO_COMPRA")));
        q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem()));
        q.FieldByName(QStringLiteral("VALOR_PARCELA")).setAsFloat(0);
        q.FieldByName(QStringLiteral("CAIXA_DISPONIVEL")).setAsFloat(0);
    };
    Q_Forma_Pagamento->BeforePost = [this](cg::Query& q) {
        // Cleared before anything else, so that a blank row dropped earlier cannot cause this one
        // to be dropped, not even by way of the early return below.
        descartaTermo_ = false;
        // While the window is changing the order's situation, the row goes through unchecked and
        // is applied as it stands.
        if (j.v_atualizando_situacao)
            return;
        TermoPagamento t = TermoDoRegistro(q);
        // A row with neither code nor percentage counts as never filled in: it is dropped without
        // a message. A blank code with a percentage of 50 is not such a row and goes on to
        // VerificaTermo.
        if ((t.codigo.isNull() || t.codigo.toString().trimmed().isEmpty()) && t.percentual.isNull()) {
            descartaTermo_ = true;
            return;
        }
        const VerificacaoTermo v = VerificaTermo(t);
        if (v.recusa) {
            // The row's edit is cancelled before the refusal is shown, because nothing after
            // showRefusal is reached.
            if (v.cancela)
                q.Cancel();
            cg::showRefusal(*v.recusa, &j);
        }
        q.FieldByName(QStringLiteral("FORMA_PAGAMENTO")).setAsString(t.formaPagamento);
        // Worked out once more at the post, so the stored instalment fits the row's final date and
        // percentage even when the user posts without leaving the cell or has changed just the
        // date.
        calculaCaixaDisponivelParcela(q);
    };
    // Second half of the post. A blank row is removed from the cache; another is written in a
    // transaction, and the cache is cleared after that transaction has returned, so a failed write
    // does not pass for a stored one.
    Q_Forma_Pagamento->AfterPost = [this](cg::Query& q) {
        if (descartaTermo_)
            q.CancelUpdates();
        else {
            EmTransacao([&] { q.ApplyUpdates(); });
            q.CommitUpdates();
        }
        // Reopened in both cases: a dropped row disappears from the grid, and a written one is
        // shown as the server holds it.
        abreFormaPagamento();
    };
    // Just two columns have a lookup button, so a field other than "Código" here is
    // ESPECIE_TITULO. A third lookup column would need its own branch.
    cg::on(view_FormaPagamento, &cg::GridView::lookupClicked, this, [this](const QString& campo) {
        if (campo == QStringLiteral("Código"))
            view_FormaPagamentoCodigoPropertiesButtonClick();
        else
            view_FormaPagamentoEspeciePropertiesButtonClick();
    });
    // Passes on the column being left, not the one entered, since the checks concern the cell just
    // finished.
    cg::on(view_FormaPagamento, &cg::GridView::currentColumnChanged, this,
           [this](const QString& anterior, const QString&) { view_FormaPagamentoFocusedItemChanged(anterior); });
    cg::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
    cg::on(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(); });
    j.gravaComOrdem(*Q_Forma_Pagamento);

    // Negotiated prices: only "Negociado" is typed; a row is written as it is posted.
    cxGridDBTableView1->setColumns({{.fieldName = QStringLiteral("id_especie_gado"), .caption = QStringLiteral("Espécie"), .width = 60},
                                    {.fieldName = QStringLiteral("descricao"), .caption = QStringLiteral("Descrição"), .width = 160},
                                    {.fieldName = QStringLiteral("unidade_compra"), .caption = QStringLiteral("Unidade"), .width = 60},
                                    {.fieldName = QStringLiteral("valor_tabela"), .caption = QStringLiteral("Tabela"), .width = 90},
                                    {.fieldName = QStringLiteral("valor_margem_negociacao"), .caption = QStringLiteral("Tolerância"), .width = 90},
                                    {.fieldName = QStringLiteral("valor_negociado"), .caption = QStringLiteral("Negociado"), .width = 90}});
    // A price negotiated above the table's plus its tolerance in red.
    cxGridDBTableView1->setRowTextColor([](const cg::GridRow& linha) {
        // The limit itself is still allowed. With a table price of 200 and a tolerance of 5, a
        // negotiated 205 stays black and 205.01 turns red. Empty values read as 0, so a row
        // without a table price and tolerance turns red as soon as it has a positive negotiated
        // price.
        const double tabela = linha.value(QStringLiteral("valor_tabela")).toDouble();
        const double tolerancia = linha.value(QStringLiteral("valor_margem_negociacao")).toDouble();
        return linha.value(QStringLiteral("valor_negociado")).toDouble() > tabela + tolerancia ? QColor(Qt::red) : QColor(Qt::black);
    });
    cxGridDBTableView1->setSelectionWhiteOnDarkBlue();
    // compare gives 0 for equal names, so a nonzero result locks the field. Case is ignored, and a
    // column added to the query later is locked unless it is named here.
    QNegociacaoEspecie->AfterOpen = [](cg::Query& q) {
        FormatosNegociacao(q);
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i).setReadOnly(q.Fields(i).FieldName().compare(QLatin1String("valor_negociado"), Qt::CaseInsensitive) != 0);
    };
    // The check looks at the order, not at the row typed. A refusal leaves the post before
    // AfterPost, so nothing is written.
    QNegociacaoEspecie->BeforePost = [this](cg::Query&) {
        if (const std::optional<cg::Refusal> r = VerificaNegociacaoEspecie(ordem()))
            cg::showRefusal(*r, &j);
    };
    // Unlike the payment terms, these rows are not reopened after the write, so the user stays on
    // the same row.
    QNegociacaoEspecie->AfterPost = [](cg::Query& q) {
        EmTransacao([&] { q.ApplyUpdates(); });
        q.CommitUpdates();
    };
    cg::on(cxButtonAlteraPrecoNegociado, &QPushButton::clicked, this, [this] { cxButtonAlteraPrecoNegociadoClick(); });

    // Discount table and ICMS guides: read only.
    tbvTabelaDesconto->setReadOnly(true);
    tbvTabelaDesconto->setColumns({{.fieldName = QStringLiteral("DESC_ESPECIE_GADO"), .caption = QStringLiteral("Espécie"), .width = 110},
                                   {.fieldName = QStringLiteral("DESC_CLASSIFICACAO_PESAGEM"), .caption = QStringLiteral("Classificação"), .width = 120},
                                   {.fieldName = QStringLiteral("PESO_INICIAL"), .caption = QStringLiteral("Peso Inicial"), .width = 80},
                                   {.fieldName = QStringLiteral("PESO_FINAL"), .caption = QStringLiteral("Peso Final"), .width = 80},
                                   {.fieldName = QStringLiteral("ID_TIPIFICACAO_GADO"), .caption = QStringLiteral("Tipificação"), .width = 70},
                                   {.fieldName = QStringLiteral("DESC_TIPIFICACAO_GADO"), .caption = QStringLiteral("Descrição Tipificação"), .width = 140},
                                   {.fieldName = QStringLiteral("DESC_QUALIDADE_CARCACA"), .caption = QStringLiteral("Qualidade"), .width = 110},
                                   {.fieldName = QStringLiteral("PERCENTUAL_DESCONTO"), .caption = QStringLiteral("% Desconto"), .width = 80},
                                   {.fieldName = QStringLiteral("DATA_ALTERACAO"), .caption = QStringLiteral("Data Alteração"), .width = 120},
                                   {.fieldName = QStringLiteral("USUARIO_ALTERACAO"), .caption = QStringLiteral("Usuário Alteração"), .width = 110},
                                   {.fieldName = QStringLiteral("DATA_CRIACAO"), .caption = QStringLiteral("Data Criação"), .width = 120},
                                   {.fieldName = QStringLiteral("USUARIO_CRIACAO"), .caption = QStringLiteral("Usuário Criação"), .width = 110}});
    Q_TabelaDesconto->AfterOpen = [](cg::Query& q) { FormatosTabelaDesconto(q); };
    cg::on(btnIncluirTabelaDesconto, &QToolButton::clicked, this, [this] {
        if (!btnIncluirTabelaDesconto->isEnabled())
            return;
        // The dialog receives the order and company numbers, not Q_TabelaDesconto, so the reload
        // after it closes is what brings the rows it wrote into the grid.
        auto dialogo = std::make_unique<TF_OrdemCompraDetalheInsereTabelaDesconto>(ordem(), empresa(), &j);
        dialogo->ShowModal();
        dialogo.reset();
        j.abreTabelaDesconto();
    });
    // Shared by the button and the double click. The tests are needed for the double click, which
    // can come while the button is disabled or the dataset is closed or empty.
    const auto alteraDesconto = [this] {
        if (!btnAlterarTabelaDesconto->isEnabled() || !Q_TabelaDesconto->Active() || Q_TabelaDesconto->IsEmpty())
            return;
        // This dialog works on the grid's own dataset and its current row. Its controls and its
        // aposGravar hook are set before AlteraRegistro, because the dialog is destroyed as soon
        // as that call returns.
        auto dialogo = std::make_unique<TF_TabelaDescontoDetalhe>(*Q_TabelaDesconto, &j);
        dialogo->Grava1->setVisible(false);
        dialogo->B_Novo->hide();
        dialogo->aposGravar = j.aposGravarLoteAbate;
        dialogo->AlteraRegistro(*Q_TabelaDesconto);
        dialogo.reset();
        j.abreTabelaDesconto();
    };
    cg::on(btnAlterarTabelaDesconto, &QToolButton::clicked, this, alteraDesconto);
    cg::on(tbvTabelaDesconto, &QAbstractItemView::doubleClicked, this, alteraDesconto);
    cg::on(btnDisponibilidadeCaixa, &QToolButton::clicked, this, [this] {
        auto consulta = std::make_unique<TF_DisponibilidadeCaixaDetalhe>(&j);
        consulta->vCodigoEmpresa = empresa();
        // The dialog starts from the due date of the current payment term. Without a term, or with
        // an empty date, the date it was created with stays.
        if (Q_Forma_Pagamento->Active() && !Q_Forma_Pagamento->IsEmpty() && !Q_Forma_Pagamento->FieldByName(QStringLiteral("Data")).IsNull())
            consulta->cxDatalInicioVigencia->setDate(Q_Forma_Pagamento->FieldByName(QStringLiteral("Data")).AsDate());
        // The search is run before the dialog is shown, so it opens with its results and the user
        // need not press the button first. Company and date must be set by then.
        consulta->B_LocalizaClick();
        consulta->ShowModal();
    });
    grdGuiasIcms->setReadOnly(true);
    grdGuiasIcms->setColumns({{.fieldName = QStringLiteral("NOTA_ENTRADA"), .caption = QStringLiteral("Nota Entrada"), .width = 90},
                              {.fieldName = QStringLiteral("CODIGO_PECUARISTA"), .caption = QStringLiteral("Pecuarista"), .width = 80},
                              {.fieldName = QStringLiteral("NOME_PECUARISTA"), .caption = QStringLiteral("Nome"), .width = 180},
                              {.fieldName = QStringLiteral("UF"), .caption = QStringLiteral("UF"), .width = 40},
                              {.fieldName = QStringLiteral("CFOP"), .caption = QStringLiteral("CFOP"), .width = 60},
                              {.fieldName = QStringLiteral("VALOR_ICMS"), .caption = QStringLiteral("Valor ICMS"), .width = 90, .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral("#,0.00")},
                              {.fieldName = QStringLiteral("NUMERO_GUIA"), .caption = QStringLiteral("Guia"), .width = 90},
                              {.fieldName = QStringLiteral("VALOR_PAGAMENTO"), .caption = QStringLiteral("Valor Pagamento"), .width = 100, .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral("#,0.00")},
                              {.fieldName = QStringLiteral("FRETE"), .caption = QStringLiteral("Frete"), .width = 80, .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral("#,0.00")},
                              {.fieldName = QStringLiteral("ICMS_PAUTA"), .caption = QStringLiteral("ICMS Pauta"), .width = 80, .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral("#,0.00")},
                              {.fieldName = QStringLiteral("TAXA"), .caption = QStringLiteral("Taxa"), .width = 70, .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral("#,0.00")},
                              {.fieldName = QStringLiteral("APROVEITAMENTO"), .caption = QStringLiteral("Aproveitamento"), .width = 100, .footer = cg::FooterKind::Sum, .footerFormat = QStringLiteral("#,0.00")}});
    Qr_OrdemComprasGuia->AfterOpen = [](cg::Query& q) { FormatosGuiasIcms(q); };

    // The window's hooks.
    const auto porOrdem = [this](cg::Query* q, const char* parametro) {
        // A new parameter value takes effect with the next open, hence close, set, open. The hooks
        // below share this for the datasets that depend on the order number alone.
        q->Close();
        q->ParamByName(QLatin1String(parametro)).setAsFloat(double(ordem()));
        q->Open();
    };
    // From here on the window reaches these pages through function members, as the class is
    // private to this unit. The lambdas capture `this`, which is a child of the window.
    j.AtivaQuery = [this] { AtivaQuery(); };
    j.abreFormaPagamento = [this] { abreFormaPagamento(); };
    j.abrePrecosNegociados = [this] { abrePrecosNegociados(); };
    // Reloads the negotiated rows and nothing else; abrePrecosNegociados also reads the origin
    // price and shows or hides the panel for the days.
    j.recarregaNegociacaoEspecie = [this, porOrdem] { porOrdem(QNegociacaoEspecie, "ID_ORDEM_COMPRA_GADO"); };
    j.abreTabelaDesconto = [this, porOrdem] { porOrdem(Q_TabelaDesconto, "ID_ORDEM_COMPRA_GADO"); };
    j.abreGuiasIcms = [this, porOrdem] { porOrdem(Qr_OrdemComprasGuia, "ID_ORDEM_COMPRA_GADO"); };
    j.atualizaComissaoItens = [this] {
        if (!registro().Active() || registro().IsEmpty())
            return;
        // The column and the reload come before the refusal, because showRefusal ends the hook and
        // items already changed must still appear. With no item changed the grid is left alone.
        const ResultadoComissao r = AtualizaComissaoItens(ordem(), j.vAssessorAnterior);
        DBGrid13->setColumnVisible(QStringLiteral("ALIQUOTA_COMISSAO"), r.colunaVisivel);
        if (r.alterados > 0)
            AtivaQuery();
        if (r.recusa)
            cg::showRefusal(*r.recusa, &j);
    };
    // What the show reads of these pages, for the opening: the terms, the items, the adviser's
    // commission check, the discount table, the ICMS guides and the negotiated prices.
    const auto copiaPorOrdem = [this](cg::Query* q, const char* parametro) {
        // The lambda copies the query pointer and the parameter name, since it runs long after
        // this loop; the name is a string literal and stays valid. The order number is read when
        // the lambda runs, because the record may not be there yet. The parameter is set on the
        // copy `c`, not on the page's query.
        return [this, q, parametro] {
            cg::OpenCopy(*q, [&](cg::Query& c) { c.ParamByName(QLatin1String(parametro)).setAsFloat(double(ordem())); });
        };
    };
    // The loop variable is a copy on purpose: elements of an initializer_list are const and could
    // not be moved into the window's list.
    for (std::function<void()> leitura : std::initializer_list<std::function<void()>>{
             copiaPorOrdem(Q_Forma_Pagamento, "ID_ORDEM_COMPRA_GADO"),
             copiaPorOrdem(Q_Item_Ordem_Compra_Gado, "ID_ORDEM_COMPRA_GADO"),
             copiaPorOrdem(Q_TabelaDesconto, "ID_ORDEM_COMPRA_GADO"),
             copiaPorOrdem(Qr_OrdemComprasGuia, "ID_ORDEM_COMPRA_GADO"),
             copiaPorOrdem(QNegociacaoEspecie, "ID_ORDEM_COMPRA_GADO"),
             [this] {
                 cg::OpenCopy(*QPrecoOriginacao, [this](cg::Query& c) {
                     c.ParamByName(QStringLiteral("id_preco_originacao"))
                         .setAsFloat(registro().FieldByName(QStringLiteral("id_preco_originacao")).AsFloat());
                 });
             },
             // As show step 6 runs it: its reads, never its writes (they stop it).
             [this] {
                 if (!registro().Active() || registro().IsEmpty())
                     return;
                 // A local variable stands in for the window's vAssessorAnterior, so whatever the
                 // call does with this argument leaves the window's value alone for the real run.
                 int anterior = int(registro().FieldByName(QStringLiteral("Código Assessor")).AsInteger());
                 AtualizaComissaoItens(ordem(), anterior);
             },
         })
        j.leiturasAbertura.push_back(std::move(leitura));
    j.liberaDadosNegociacao = [this](bool libera) { liberaDadosNegociacao(libera); };
    j.habilitaEdicaoAlcadaCompra = [this] { habilitaEdicaoAlcadaCompra(); };
    // Posting sets off BeforePost and AfterPost, so the term is checked and written here. A row
    // that has no payment code yet stays in edit and is not posted.
    j.postaEdicoesPagamento = [this] {
        if (emEdicao(*Q_Forma_Pagamento) && !Q_Forma_Pagamento->FieldByName(QStringLiteral("Código")).IsNull())
            Q_Forma_Pagamento->Post();
    };
    cg::on(j.pageControlItens, &QTabWidget::currentChanged, this, [this] { pageControlItensChange(); });
}

// Reloads the items. The totals shown afterwards come from the order's record, not from a sum of
// the items, so after an item was saved totaisGravados has to follow.
void PaginasItens::AtivaQuery()
{
    Q_Item_Ordem_Compra_Gado->Close();
    Q_Item_Ordem_Compra_Gado->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem()));
    Q_Item_Ordem_Compra_Gado->Open();
    mostraTotais();
}

void PaginasItens::abreFormaPagamento()
{
    Q_Forma_Pagamento->Close();
    Q_Forma_Pagamento->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem()));
    Q_Forma_Pagamento->Open();
}

void PaginasItens::abrePrecosNegociados()
{
    // The origin price is looked up by the id kept in the order's record, and its flag decides
    // whether the panel for the negotiated days is visible. The negotiated rows themselves are
    // read by order number.
    QPrecoOriginacao->Close();
    QPrecoOriginacao->ParamByName(QStringLiteral("id_preco_originacao"))
        .setAsFloat(registro().FieldByName(QStringLiteral("id_preco_originacao")).AsFloat());
    QPrecoOriginacao->Open();
    j.pnlPrecoNegociadoDiasPrazo->setVisible(QPrecoOriginacao->FieldByName(QStringLiteral("UTILIZA_PRECO_DIAS_PRAZO")).AsInteger() == 1);
    QNegociacaoEspecie->Close();
    QNegociacaoEspecie->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem()));
    QNegociacaoEspecie->Open();
}

void PaginasItens::mostraTotais()
{
    cg::Query& m = registro();
    // Without an order the labels keep their text; there is no record to read from.
    if (!m.Active() || m.IsEmpty())
        return;
    DBTextCabecas->setText(cg::formatFloat(QStringLiteral("#,##0"), m.FieldByName(QStringLiteral("CABECA")).AsFloat()));
    DBTextTotalCompra->setText(cg::formatFloat(QStringLiteral("#,##0.00"), m.FieldByName(QStringLiteral("Valor Total")).AsFloat()));
}

// The totals stored with an item: the record takes them as the server holds them, so neither a
// later save nor a discard changes them.
void PaginasItens::totaisGravados(const TotaisOrdem& t)
{
    cg::Query& m = registro();
    // Just dsEdit is remembered: an order being inserted has been stored by gravaPendente before
    // an item is written, and is in edit from then on.
    const bool editando = m.State() == cg::dsEdit;
    if (editando)
        m.Cancel(); // the order was saved before the item: nothing of it is pending
    // RefreshCurrentRow takes a value for each field, so the whole row is copied first and then
    // just the totals are replaced in the copy. Setting the fields directly would turn the totals
    // into an edit of the user's that a later save writes or a discard takes back.
    QVariantList valores;
    for (int i = 0; i < m.FieldCount(); ++i)
        valores << m.Fields(i).Value();
    const QStringList nomes = m.FieldNames();
    // Positions in `nomes` must match those in `valores`, as both follow the dataset's field
    // order. Names are compared without regard to case, and a name the dataset does not have
    // changes nothing.
    const auto poe = [&](const QString& campo, double valor) {
        for (int i = 0; i < nomes.size(); ++i)
            if (nomes[i].compare(campo, Qt::CaseInsensitive) == 0)
                valores[i] = valor;
    };
    poe(QStringLiteral("Valor Total"), t.valorTotal);
    poe(QStringLiteral("CABECA"), t.cabecas);
    poe(QStringLiteral("TOTAL_PAUTA"), t.valorPauta);
    poe(QStringLiteral("VALOR_ICMS"), t.valorIcms);
    poe(QStringLiteral("VALOR_FUNRURAL"), t.valorFunrural);
    poe(QStringLiteral("ALIQUOTA_ICMS"), 0);
    poe(QStringLiteral("REDUCAO_ICMS"), 0);
    poe(QStringLiteral("ALIQUOTA_FUNRURAL"), 0);
    m.RefreshCurrentRow(valores);
    // Puts the record back in edit if it was, so the user can go on typing where the item action
    // interrupted.
    if (editando)
        m.Edit();
    mostraTotais();
    // Saving an item also rewrites the order's instalments, so the terms on screen are out of date
    // until they are read again.
    abreFormaPagamento();
}

// Item actions work on the stored order, so edits still pending in the window are saved first. The
// record then returns to edit, also when it was being inserted, because by now it exists. A record
// that is merely being viewed is not saved.
void PaginasItens::gravaPendente()
{
    cg::Query& m = registro();
    if (emEdicao(m)) {
        j.Grava();
        m.Edit();
    }
}

void PaginasItens::SpeedButton6Click()
{
    cg::Query& m = registro();
    // The checks use the order as stored and run before gravaPendente, so a refused action saves
    // nothing and leaves the user's pending edits as they were.
    const OrdemItens antes = LeOrdemItens(ordem());
    if (const std::optional<cg::Refusal> r = VerificaSituacao(m, true, habilitaBotaoInclui(antes)))
        cg::showRefusal(*r, &j);
    if (!SpeedButton6->isEnabled())
        return;
    if (const std::optional<cg::Refusal> r = VerificaAcaoItem(antes))
        cg::showRefusal(*r, &j);
    gravaPendente();
    abreFormaPagamento();
    // Where prices must come from the table, an order whose negotiated prices were read and found
    // empty gets no new item. The user is warned, the prices are reloaded, and the dialog does not
    // open.
    if (j.parametros.informarPrecoTabelaOc == 1 && QNegociacaoEspecie->Active() && QNegociacaoEspecie->IsEmpty()) {
        cg::showMessage(QStringLiteral("Atenção! Preços negociados não informados!"), cg::MessageKind::Warning, QMessageBox::Ok, &j);
        abrePrecosNegociados();
        // isVisibleTo also notices a hidden parent, such as a panel switched off by the origin
        // price. Focus is given just when the field can take it.
        if (j.DBEditDiasPrazo->isEnabled() && j.DBEditDiasPrazo->isVisibleTo(&j))
            j.DBEditDiasPrazo->setFocus();
        return;
    }
    abreDialogo(true);
}

// The item dialog for a new item or the current one; after it, the advances, the items and the
// totals the save stored.
void PaginasItens::abreDialogo(bool novo)
{
    // Read again instead of taking the caller's `antes`, because gravaPendente may have changed
    // the stored order since then.
    const OrdemItens o = LeOrdemItens(ordem());
    auto dialogo = std::make_unique<TF_OrdemCompraItens>(*Q_Item_Ordem_Compra_Gado, o, j.vLiberandoFaturamento, &j);
    if (novo) {
        dialogo->NovoRegistro(*Q_Item_Ordem_Compra_Gado);
    } else {
        // Applies to changing an item, not to a new one, and comes before the dialog opens so that
        // a refusal leaves the item untouched.
        if (ExigeValidacaoAlteracao(o, SpeedButton6->isEnabled()))
            j.validaAlteracaoNegociacao(); // a refusal aborts; the dialog goes with this handler
        dialogo->AlteraRegistro(*Q_Item_Ordem_Compra_Gado);
    }
    // Copied out before the dialog is destroyed. It stays unset when the dialog is closed without
    // saving, and then the order's totals are left as they are.
    const std::optional<TotaisOrdem> totais = dialogo->totais;
    dialogo.reset();
    // The hook may not have been set, and calling an empty std::function throws.
    if (j.Ativa_Adiantamento)
        j.Ativa_Adiantamento();
    // AtivaQuery still shows the record's old totals; totaisGravados then puts the new ones into
    // the record and shows them. The other way round would just read the items later.
    AtivaQuery();
    if (totais)
        totaisGravados(*totais);
}

void PaginasItens::SpeedButton11Click()
{
    // This also runs from the grid's double click. With no items there is no row to change.
    if (!SpeedButton11->isEnabled() || Q_Item_Ordem_Compra_Gado->IsEmpty())
        return;
    const OrdemItens antes = LeOrdemItens(ordem());
    if (const std::optional<cg::Refusal> r = VerificaAcaoItem(antes))
        cg::showRefusal(*r, &j);
    gravaPendente();
    abreFormaPagamento();
    abreDialogo(false);
}

void PaginasItens::SpeedButton13Click()
{
    cg::Query& m = registro();
    if (Q_Item_Ordem_Compra_Gado->IsEmpty())
        return;
    // The same checks as for a new item, in the same order and on the stored order, all before
    // anything is saved or deleted.
    const OrdemItens antes = LeOrdemItens(ordem());
    if (const std::optional<cg::Refusal> r = VerificaSituacao(m, true, habilitaBotaoInclui(antes)))
        cg::showRefusal(*r, &j);
    if (!SpeedButton13->isEnabled())
        return;
    if (const std::optional<cg::Refusal> r = VerificaAcaoItem(antes))
        cg::showRefusal(*r, &j);
    gravaPendente();
    // ExcluiItem gets an object to ask its questions through, so the core can consult the user
    // without knowing the window.
    cg::DialogQuestions perguntas(&j);
    const ResultadoItem r =
        ExcluiItem(qint64(Q_Item_Ordem_Compra_Gado->FieldByName(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")).AsFloat()), perguntas);
    if (j.Ativa_Adiantamento)
        j.Ativa_Adiantamento();
    AtivaQuery();
    // gravado is false when the deletion did not go through, for example after a question was
    // declined; the record's totals then stay untouched.
    if (r.gravado)
        totaisGravados(r.totais);
}

void PaginasItens::SpeedButton15Click()
{
    view_FormaPagamento->setReadOnly(false);
    if (const std::optional<cg::Refusal> r = VerificaSituacao(registro(), false, false))
        cg::showRefusal(*r, &j);
    // A term is linked to its order by number, so a new order is stored first. An order in edit
    // already exists and, unlike in gravaPendente, its pending changes are not saved here.
    if (registro().State() == cg::dsInsert) {
        j.Grava();
        registro().Edit();
    }
    // Opened when closed or empty; a list that already has rows is kept and the new row goes to
    // its end. Append runs AfterInsert, which gives the row its key.
    if (!Q_Forma_Pagamento->Active() || Q_Forma_Pagamento->IsEmpty())
        abreFormaPagamento();
    Q_Forma_Pagamento->Append();
    view_FormaPagamento->setFocus();
}

// A payment form typed in its cell: its description, kind and days, and the due date when the days
// changed (the business day on or after it under the purchase authority).
void PaginasItens::formaPagamentoDigitada(cg::Query& q)
{
    const cg::Field& codigo = q.FieldByName(QStringLiteral("Código"));
    if (codigo.IsNull() || codigo.AsString().trimmed().isEmpty())
        return;
    // An unknown code ends the handler with the other fields unchanged; this handler does not
    // refuse it.
    const std::optional<FormaPagamentoCompra> forma = LeFormaPagamentoCompra(codigo.Value());
    if (!forma)
        return;
    // Both are read before the lines below overwrite DIAS; read later, the days would always seem
    // unchanged.
    const double diasAntes = q.FieldByName(QStringLiteral("DIAS")).AsFloat();
    const bool temData = !q.FieldByName(QStringLiteral("Data")).IsNull();
    q.FieldByName(QStringLiteral("Descrição")).setAsString(forma->descricao);
    q.FieldByName(QStringLiteral("FORMA_PAGAMENTO")).setAsString(forma->tipo);
    q.FieldByName(QStringLiteral("DIAS")).setAsFloat(forma->dias);
    q.FieldByName(QStringLiteral("DESCRICAO_FORMA_PAGAMENTO")).setAsString(DescricaoFormaPagamento(forma->tipo));
    // With the purchase authority on, the due date follows from the payment form and cannot be
    // typed. With it off, the field is opened for the user.
    q.FieldByName(QStringLiteral("Data")).setReadOnly(j.parametros.ativaAlcadaCompra != 0);
    // Keeps a date the user has set as long as the days stay the same. On a row with 30 days,
    // another form of 30 days leaves the date alone, while one of 45 works it out anew. A row
    // without a date gets one even when the days are equal, as with a form of 0 days on a new row.
    if (temData && diasAntes == forma->dias)
        return;
    const QDate abate = registro().FieldByName(QStringLiteral("Data Abate")).AsDate();
    const QDate vencimento = DataVencimentoTermo(j.codigoEmpresaLinha, abate, forma->dias, j.parametros.ativaAlcadaCompra);
    // If no valid due date results, the field keeps what it had.
    if (vencimento.isValid())
        q.FieldByName(QStringLiteral("Data")).setAsDate(vencimento);
}

void PaginasItens::especieTituloDigitada(cg::Query& q)
{
    cg::Field& especie = q.FieldByName(QStringLiteral("ESPECIE_TITULO"));
    if (especie.AsString().trimmed().isEmpty())
        return;
    const std::optional<EspecieTituloCompra> e = LeEspecieTitulo(especie.AsString());
    // An unknown species gets sequence 0, and the check at the end of the method judges that
    // value. The field is emptied before the check, since a refusal would leave the method.
    q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).setAsFloat(e ? e->sequencial : 0);
    if (!e)
        especie.setValue(QVariant());
    else if (especie.AsString() != e->codigo)
        especie.setAsString(e->codigo);
    if (const std::optional<cg::Refusal> r = VerificaEspecieTitulo(q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).Value()))
        cg::showRefusal(*r, &j);
}

// The instalment of the row being edited and the cash of its due date.
void PaginasItens::calculaCaixaDisponivelParcela(cg::Query& q)
{
    // The results are written into the row, so it must be in edit already. Moving through the
    // cells of a row that is just being viewed therefore changes nothing.
    if (!emEdicao(q))
        return;
    // The leading :: calls the core function; without it the member of the same name would hide
    // it. The order's total comes from the window's record, so that must be up to date.
    const CaixaParcela c = ::calculaCaixaDisponivelParcela(empresa(), q.FieldByName(QStringLiteral("Data")).AsDate(),
                                                         registro().FieldByName(QStringLiteral("Valor Total")).AsFloat(),
                                                         q.FieldByName(QStringLiteral("Percentual")).AsFloat());
    q.FieldByName(QStringLiteral("VALOR_PARCELA")).setAsFloat(c.valorParcela);
    q.FieldByName(QStringLiteral("CAIXA_DISPONIVEL")).setAsFloat(c.caixa);
    q.FieldByName(QStringLiteral("STATUS_CX")).setAsString(c.status);
}

// The payment form chosen from the list (only forms of at least the negotiated days when the order
// is priced by the table with them): as if typed, then the instalment and its cash.
void PaginasItens::view_FormaPagamentoCodigoPropertiesButtonClick()
{
    cg::Query& q = *Q_Forma_Pagamento;
    if (!F_PesquisaGlobal5 || !q.Active() || q.IsEmpty())
        return;
    // The cota setting is read afresh for the order's company, while the table price setting is
    // the one the window loaded.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        SqlPesquisaFormaPagamento(LeParametrosOrdemCompra(empresa()).validarCotaOc, j.parametros.informarPrecoTabelaOc,
                                  registro().FieldByName(QStringLiteral("DIAS_PRAZO_NEGOCIADO")).AsFloat()),
        1, 2, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    // The row enters edit after a choice has been made, so closing the search without one leaves
    // it as it was.
    if (!emEdicao(q))
        q.Edit();
    // Setting the code runs formaPagamentoDigitada through OnChange, which may change the due
    // date. The cash depends on that date, so it is worked out afterwards.
    q.FieldByName(QStringLiteral("Código")).setValue(escolha);
    calculaCaixaDisponivelParcela(q);
}

// The title species chosen from the list: as if its code were typed.
void PaginasItens::view_FormaPagamentoEspeciePropertiesButtonClick()
{
    cg::Query& q = *Q_Forma_Pagamento;
    if (!F_PesquisaGlobal5 || !q.Active() || q.IsEmpty())
        return;
    const QVariant escolha = F_PesquisaGlobal5->Open(SqlPesquisaEspecieTitulo(), 2, 3, 1, pgWordSearch);
    if (escolha.isNull() || escolha.toString().trimmed().isEmpty())
        return;
    if (!emEdicao(q))
        q.Edit();
    // The field's OnChange runs especieTituloDigitada, which fills in the sequence. No new
    // instalment is needed, as the species plays no part in its calculation.
    q.FieldByName(QStringLiteral("ESPECIE_TITULO")).setAsString(escolha.toString());
}

// Leaving a cell: a due date before the slaughter is refused and the date cell taken back; leaving
// the percentage or the payment form recomputes the instalment.
void PaginasItens::view_FormaPagamentoFocusedItemChanged(const QString& anterior)
{
    cg::Query& q = *Q_Forma_Pagamento;
    if (!q.Active() || q.IsEmpty())
        return;
    if (anterior == QLatin1String("Data") && !q.FieldByName(QStringLiteral("Data")).IsNull()) {
        if (const std::optional<cg::Refusal> r =
                VerificaDataTermo(q.FieldByName(QStringLiteral("Data")).AsDate(), registro().FieldByName(QStringLiteral("Data Abate")).AsDate())) {
            // The way back to the date cell is queued before the refusal, as nothing after
            // showRefusal runs. It is queued and not done at once because the grid is still in the
            // middle of its own change of cell. The QPointer covers a grid destroyed before the
            // event is delivered.
            const QModelIndex data = view_FormaPagamento->model()->index(view_FormaPagamento->currentIndex().row(),
                                                                         view_FormaPagamento->columnOf(QStringLiteral("Data")));
            QMetaObject::invokeMethod(view_FormaPagamento, [g = QPointer<cg::GridView>(view_FormaPagamento), data] {
                if (g)
                    g->setCurrentIndex(data);
            }, Qt::QueuedConnection);
            cg::showRefusal(*r, &j);
        }
    }
    // Leaving the date does not recompute the cash here; BeforePost does that when the row is
    // posted.
    if (anterior == QLatin1String("Percentual") || anterior == QStringLiteral("Código"))
        calculaCaixaDisponivelParcela(q);
}

void PaginasItens::SpeedButton16Click()
{
    if (const std::optional<cg::Refusal> r = VerificaSituacao(registro(), false, false))
        cg::showRefusal(*r, &j);
    if (!Q_Forma_Pagamento->Active() || Q_Forma_Pagamento->IsEmpty())
        return;
    // Ends an open edit so that the dataset is not left with a pending change when it is reopened
    // below.
    if (emEdicao(*Q_Forma_Pagamento))
        Q_Forma_Pagamento->Cancel();
    // The term is deleted by its key through the core, not through the dataset's cache, so the
    // grid shows the change after the reload.
    ExcluiTermo(qint64(Q_Forma_Pagamento->FieldByName(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA")).AsFloat()));
    abreFormaPagamento();
}

void PaginasItens::cxButtonAlteraPrecoNegociadoClick()
{
    cg::Query& m = registro();
    // Prices are loaded just while the order is being edited or inserted.
    if (!emEdicao(m))
        return;
    // The prices are loaded by order number, so the order must be stored first, with the data the
    // load relies on. Edit then gives the user back the state that saving ended.
    j.Grava();
    CarregaPrecosNegociacao(ordem());
    m.Edit();
    // Remembers the current row before the dataset is closed. Without a row the value is 0, and
    // the search after the reopening is skipped.
    const QVariant atual = QNegociacaoEspecie->Active() && !QNegociacaoEspecie->IsEmpty()
                               ? QNegociacaoEspecie->FieldByName(QStringLiteral("id_preco_originacao_item_oc")).Value()
                               : QVariant(0);
    QNegociacaoEspecie->Close();
    QNegociacaoEspecie->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem()));
    QNegociacaoEspecie->Open();
    if (atual.toDouble() > 0)
        QNegociacaoEspecie->Locate(QStringLiteral("id_preco_originacao_item_oc"), atual);
    // Opens the row for typing straight away; an empty list has no row to edit.
    if (!QNegociacaoEspecie->IsEmpty())
        QNegociacaoEspecie->Edit();
}

void PaginasItens::habilitaEdicaoAlcadaCompra()
{
    // With the authority off this method changes nothing, so whatever other code enabled or
    // disabled stays in force.
    if (j.parametros.ativaAlcadaCompra != 1)
        return;
    // Under the authority just an order in situation "PE" can be changed. Both grids and all six
    // buttons follow that one test, so they cannot disagree.
    const bool pendente = SituacaoOrdem(registro()) == QLatin1String("PE");
    view_FormaPagamento->setReadOnly(!pendente);
    cxGridDBTableView1->setReadOnly(!pendente);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton6, SpeedButton11, SpeedButton13, SpeedButton15, SpeedButton16,
                                                      cxButtonAlteraPrecoNegociado})
        w->setEnabled(pendente);
}

void PaginasItens::liberaDadosNegociacao(bool libera)
{
    // The core decides the state of the controls by name and without touching a widget; the loop
    // carries it over. A control for which no enabled state was decided keeps its own.
    ControlesOrdemDetalhe c;
    const bool semEscala = !VerificaExisteEscalaAbate(double(ordem()));
    LiberaDadosNegociacao(c, libera, semEscala);
    c.paraCada([this](const QString& nome, const EstadoControle& estado) {
        if (!estado.habilitado)
            return;
        // The search starts at the window, below which both its own controls and these pages lie.
        // A name that is not found is skipped.
        if (auto* w = j.findChild<QWidget*>(nome))
            w->setEnabled(*estado.habilitado);
    });
    // The advances page's buttons and grid follow the slaughter schedule alone: on once a lot of the
    // order has its closing date, whatever the negotiation's state.
    HabilitaControles(j.TabSheet5, !semEscala);
}

void PaginasItens::pageControlItensChange()
{
    // Runs at every change of tab, so the cash columns, the cash button and the edit locks follow
    // the window's parameters and the order's situation as they are at that moment.
    const bool alcada = j.parametros.ativaAlcadaCompra == 1;
    for (const char* c : {"VALOR_PARCELA", "CAIXA_DISPONIVEL", "STATUS_CX"})
        view_FormaPagamento->setColumnVisible(QLatin1String(c), alcada);
    btnDisponibilidadeCaixa->setVisible(alcada);
    habilitaEdicaoAlcadaCompra();
    // Compares the page itself and not its index, so reordering the tabs does no harm. Just the
    // origin price and its panel are refreshed; the negotiated rows are not reopened, so a row
    // being edited there is not disturbed.
    if (j.pageControlItens->currentWidget() == j.TabSheetPrecosNegociados) {
        QPrecoOriginacao->Close();
        QPrecoOriginacao->ParamByName(QStringLiteral("id_preco_originacao"))
            .setAsFloat(registro().FieldByName(QStringLiteral("id_preco_originacao")).AsFloat());
        QPrecoOriginacao->Open();
        j.pnlPrecoNegociadoDiasPrazo->setVisible(QPrecoOriginacao->FieldByName(QStringLiteral("UTILIZA_PRECO_DIAS_PRAZO")).AsInteger() == 1);
    }
}

} // namespace

// The new object is not kept because the window is its Qt parent and deletes it. The window's tabs
// must already exist when this is called, as the constructor fills them, and one call per window
// is enough.
void LigaItensOrdem(TF_OrdemCompraDetalhe& janela) { new PaginasItens(janela); }
